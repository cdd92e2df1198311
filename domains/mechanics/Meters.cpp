// The sixteen mechanical meters: the exported functions of MeterTable.def
// and its binding rows. The METER rows are made whole from their shapes;
// below are the functions of the integrating (SM_TR, SM_ROT),
// differentiating (VM_TRB, VM_ROTB) and rate-power (WM_TRB, WM_ROTB) meters.
#include <string>

#include "MeterShapes.h"
#include "domains/kernels/MeterKernels.h"
#include "domains/kernels/SourceKernels.h"

using namespace domains;

#include "domains/frame/DefineMeters.h"
#include "MeterTable.def"
#undef MODEL
#undef METER

namespace {

// Position from the integral of the velocity (transient, AC); undefined in DC,
// where it reads 0 and the DC close warns.
template <const MechanicalNames& N>
long SimulateIntegral(CModUser* u)
{
    // The shape must stay kIntegralMeter<N>, the one Prepare_SM_TR and Prepare_SM_ROT prepare,
    // whose position output is read from the "IACROSS" state.
    return RunKernel(u, kIntegralMeter<N>, Simulate_BASIC_IVM);
}

template <const MechanicalNames& N>
long SimulateIntegralDC(CModUser* u)
{
    // No kernel runs in DC: the position output is written as 0, and 1 reports success as
    // everywhere here.
    u->SetValNode_nc(N.meterPosition.name, 0.0);
    return 1;
}

template <const MechanicalNames& N>
long SimulateIntegralAC(CModUser* u)
{
    return RunKernelAC(u, kIntegralMeter<N>, Simulate_BASIC_IVM_AC);
}

// Shared by both DC closes; domain only fills the text, so "velocity-force" yields a warning
// ending "undefined in velocity-force domain. Use position-force domain" after the use name.
long WarnPositionUndefined(CModUser* u, const char* domain)
{
    const std::string text = std::string(u->GetUseName()) + "- Warning: DC-Position information is undefined in "
        + domain + " domain. Use position-force domain";
    // Level 2 matches the V0 warning of the position-force masses. text outlives the call, so its
    // c_str() pointer stays valid while Report2Sim runs.
    Report2Sim(u, 2, text.c_str());
    // The warning never fails the close: 1 is returned whatever was reported.
    return 1;
}

// Velocity as the derivative of the position (transient, AC); 0 in DC.
template <const MechanicalNames& N>
long SimulateDerivative(CModUser* u)
{
    return RunKernel(u, kVelocityMeter<N>, Simulate_BASIC_DVM);
}

template <const MechanicalNames& N>
long SimulateDerivativeDC(CModUser* u)
{
    // As in the integrating DC, the output is set without a kernel; a DC solution has no rate of
    // change to differentiate.
    u->SetValNode_nc(N.velocity.name, 0.0);
    return 1;
}

template <const MechanicalNames& N>
long SimulateDerivativeAC(CModUser* u)
{
    return RunKernelAC(u, kVelocityMeter<N>, Simulate_BASIC_DVM_AC);
}

}  // namespace

DOMAINS_EXPORT long Prepare_SM_TR(CModUser* u) { return PrepareShape(u, kIntegralMeter<kTranslationV>); }
DOMAINS_EXPORT long Simulate_SM_TR(CModUser* u) { return SimulateIntegral<kTranslationV>(u); }
DOMAINS_EXPORT long Simulate_SM_TR_DC(CModUser* u) { return SimulateIntegralDC<kTranslationV>(u); }
DOMAINS_EXPORT long Close_SM_TR_DC(CModUser* u) { return WarnPositionUndefined(u, "velocity-force"); }
DOMAINS_EXPORT long Simulate_SM_TR_AC(CModUser* u) { return SimulateIntegralAC<kTranslationV>(u); }

DOMAINS_EXPORT long Prepare_SM_ROT(CModUser* u) { return PrepareShape(u, kIntegralMeter<kRotationV>); }
DOMAINS_EXPORT long Simulate_SM_ROT(CModUser* u) { return SimulateIntegral<kRotationV>(u); }
DOMAINS_EXPORT long Simulate_SM_ROT_DC(CModUser* u) { return SimulateIntegralDC<kRotationV>(u); }
DOMAINS_EXPORT long Close_SM_ROT_DC(CModUser* u) { return WarnPositionUndefined(u, "velocity-torque"); }
DOMAINS_EXPORT long Simulate_SM_ROT_AC(CModUser* u) { return SimulateIntegralAC<kRotationV>(u); }

// VM_TRB and VM_ROTB reuse kVelocityMeter, the shape of the direct velocity meters, so only the
// kernel functions tell the two kinds apart.
DOMAINS_EXPORT long Prepare_VM_TRB(CModUser* u) { return PrepareShape(u, kVelocityMeter<kTranslationB>); }
DOMAINS_EXPORT long Simulate_VM_TRB(CModUser* u) { return SimulateDerivative<kTranslationB>(u); }
DOMAINS_EXPORT long Simulate_VM_TRB_DC(CModUser* u) { return SimulateDerivativeDC<kTranslationB>(u); }
DOMAINS_EXPORT long Simulate_VM_TRB_AC(CModUser* u) { return SimulateDerivativeAC<kTranslationB>(u); }

DOMAINS_EXPORT long Prepare_VM_ROTB(CModUser* u) { return PrepareShape(u, kVelocityMeter<kRotationB>); }
DOMAINS_EXPORT long Simulate_VM_ROTB(CModUser* u) { return SimulateDerivative<kRotationB>(u); }
DOMAINS_EXPORT long Simulate_VM_ROTB_DC(CModUser* u) { return SimulateDerivativeDC<kRotationB>(u); }
DOMAINS_EXPORT long Simulate_VM_ROTB_AC(CModUser* u) { return SimulateDerivativeAC<kRotationB>(u); }

// The rate-power meter has four power pins, the across pair then the through pair, and reads the
// velocity from "DACROSS" rather than "ACROSS".
DOMAINS_EXPORT long Prepare_WM_TRB(CModUser* u) { return PrepareShape(u, kRatePowerMeter<kTranslationB>); }
DOMAINS_EXPORT long Simulate_WM_TRB(CModUser* u)
{
    return RunKernel(u, kRatePowerMeter<kTranslationB>, Simulate_BASIC_DWM);
}
DOMAINS_EXPORT long Simulate_WM_TRB_DC(CModUser* u)
{
    // Unlike the integrating and differentiating meters, the rate-power DC runs a kernel of its
    // own instead of writing a 0.
    return RunKernel(u, kRatePowerMeter<kTranslationB>, Simulate_BASIC_DWM_DC);
}
DOMAINS_EXPORT long Simulate_WM_TRB_AC(CModUser* u)
{
    return RunKernelAC(u, kRatePowerMeter<kTranslationB>, Simulate_BASIC_DWM_AC);
}

DOMAINS_EXPORT long Prepare_WM_ROTB(CModUser* u) { return PrepareShape(u, kRatePowerMeter<kRotationB>); }
DOMAINS_EXPORT long Simulate_WM_ROTB(CModUser* u)
{
    return RunKernel(u, kRatePowerMeter<kRotationB>, Simulate_BASIC_DWM);
}
DOMAINS_EXPORT long Simulate_WM_ROTB_DC(CModUser* u)
{
    return RunKernel(u, kRatePowerMeter<kRotationB>, Simulate_BASIC_DWM_DC);
}
DOMAINS_EXPORT long Simulate_WM_ROTB_AC(CModUser* u)
{
    return RunKernelAC(u, kRatePowerMeter<kRotationB>, Simulate_BASIC_DWM_AC);
}

#include "domains/frame/ModelRows.h"

namespace domains {

namespace {

// MeterTable.def is included a second time. MODEL and METER were undefined after the first
// inclusion, so the definitions from ModelRows.h apply here and each entry becomes a binding row.
constexpr ModelBinding kRows[] = {
#include "MeterTable.def"
};

}  // namespace

constexpr BindingIndex kIndex = IndexRows(kRows);
// The row count is the array's size over one row's size: 16 for the sixteen meters, cast from
// size_t to int.
const BindingTable kMechanicalMeterBindings{kRows, static_cast<int>(sizeof kRows / sizeof kRows[0]), kIndex.cells};

}  // namespace domains
