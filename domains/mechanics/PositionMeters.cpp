// Position meters: SM_TRB and SM_ROTB show the across position of their pins
// (the across kernel); SM_TR and SM_ROT the integral of the velocity between
// theirs from "S0"/"PHI0" (transient, AC), which is undefined in DC: it
// reads 0 there and the DC close warns.
#include <string>

#include "Functions.h"
#include "MeterShapes.h"
#include "domains/kernels/MeterKernels.h"

using namespace domains;

namespace {

// Transient entry of SM_TRB and SM_ROTB: RunKernel gets the same kPositionMeter<N> shape that the
// matching Prepare lays out, so the kernel works on the pins and outputs that were prepared.
template <const MechanicalNames& N>
long SimulateAcross(CModUser* u)
{
    return RunKernel(u, kPositionMeter<N>, Simulate_BASIC_VM);
}

template <const MechanicalNames& N>
long SimulateAcrossAC(CModUser* u)
{
    // The AC path pairs that same shape with the AC form of the across-meter kernel through
    // RunKernelAC.
    return RunKernelAC(u, kPositionMeter<N>, Simulate_BASIC_VM_AC);
}

template <const MechanicalNames& N>
long SimulateIntegral(CModUser* u)
{
    // SM_TR and SM_ROT use the integral-meter kernel over kIntegralMeter<N>, the shape their own
    // Prepare uses.
    return RunKernel(u, kIntegralMeter<N>, Simulate_BASIC_IVM);
}

template <const MechanicalNames& N>
long SimulateIntegralDC(CModUser* u)
{
    // No kernel runs here. The position output is written as 0 directly, and returning 1 keeps the
    // DC run going, so the user learns of it only at the DC close.
    u->SetValNode_nc(N.meterPosition.name, 0.0);
    return 1;
}

template <const MechanicalNames& N>
long SimulateIntegralAC(CModUser* u)
{
    return RunKernelAC(u, kIntegralMeter<N>, Simulate_BASIC_IVM_AC);
}

long WarnPositionUndefined(CModUser* u, const char* domain)
{
    // With use name "SM1" and domain "velocity-force" the text reads "SM1- Warning: DC-Position
    // information is undefined in velocity-force domain. Use position-force domain", with no space
    // before the hyphen.
    const std::string text = std::string(u->GetUseName()) + "- Warning: DC-Position information is undefined in "
        + domain + " domain. Use position-force domain";
    Report2Sim(u, 2, text.c_str());
    // Returns 1 so that the close still succeeds after the warning is reported.
    return 1;
}

}  // namespace

// Only SM_TR and SM_ROT export DC and DC-close entries; the position-force meters export prepare,
// transient and AC only.
DOMAINS_EXPORT long Prepare_SM_TRB(CModUser* u) { return PrepareShape(u, kPositionMeter<kTranslationB>); }
DOMAINS_EXPORT long Simulate_SM_TRB(CModUser* u) { return SimulateAcross<kTranslationB>(u); }
DOMAINS_EXPORT long Simulate_SM_TRB_AC(CModUser* u) { return SimulateAcrossAC<kTranslationB>(u); }

DOMAINS_EXPORT long Prepare_SM_ROTB(CModUser* u) { return PrepareShape(u, kPositionMeter<kRotationB>); }
DOMAINS_EXPORT long Simulate_SM_ROTB(CModUser* u) { return SimulateAcross<kRotationB>(u); }
DOMAINS_EXPORT long Simulate_SM_ROTB_AC(CModUser* u) { return SimulateAcrossAC<kRotationB>(u); }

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
