// Power meters: WM_TR and WM_ROT multiply the across velocity of their first
// pin pair by the force (torque) through their second; WM_TRB and WM_ROTB
// take the velocity as the rate of change of the position across theirs.
#include "Functions.h"
#include "MeterShapes.h"
#include "domains/kernels/MeterKernels.h"

using namespace domains;

namespace {

// WM_TR and WM_ROT run kPowerMeter<N> through the basic power-meter kernel in transient and
// through its AC form below; they export no DC entry.
template <const MechanicalNames& N>
long Simulate(CModUser* u)
{
    return RunKernel(u, kPowerMeter<N>, Simulate_BASIC_WM);
}

template <const MechanicalNames& N>
long SimulateAC(CModUser* u)
{
    return RunKernelAC(u, kPowerMeter<N>, Simulate_BASIC_WM_AC);
}

template <const MechanicalNames& N>
long SimulateRate(CModUser* u)
{
    // The position-force meters swap in kRatePowerMeter<N> with their own kernel, so their Prepare
    // must lay out that shape and not kPowerMeter<N>.
    return RunKernel(u, kRatePowerMeter<N>, Simulate_BASIC_DWM);
}

template <const MechanicalNames& N>
long SimulateRateDC(CModUser* u)
{
    // Unlike the velocity meters, which write 0 in DC, the rate power meter has a DC kernel of its
    // own, run through the transient helper RunKernel rather than RunKernelAC.
    return RunKernel(u, kRatePowerMeter<N>, Simulate_BASIC_DWM_DC);
}

template <const MechanicalNames& N>
long SimulateRateAC(CModUser* u)
{
    return RunKernelAC(u, kRatePowerMeter<N>, Simulate_BASIC_DWM_AC);
}

}  // namespace

// Each Prepare names the shape its Simulate entries run, twin by twin: kTranslationV here,
// kRotationV for WM_ROT, and the B name sets for the rate meters.
DOMAINS_EXPORT long Prepare_WM_TR(CModUser* u) { return PrepareShape(u, kPowerMeter<kTranslationV>); }
DOMAINS_EXPORT long Simulate_WM_TR(CModUser* u) { return Simulate<kTranslationV>(u); }
DOMAINS_EXPORT long Simulate_WM_TR_AC(CModUser* u) { return SimulateAC<kTranslationV>(u); }

DOMAINS_EXPORT long Prepare_WM_ROT(CModUser* u) { return PrepareShape(u, kPowerMeter<kRotationV>); }
DOMAINS_EXPORT long Simulate_WM_ROT(CModUser* u) { return Simulate<kRotationV>(u); }
DOMAINS_EXPORT long Simulate_WM_ROT_AC(CModUser* u) { return SimulateAC<kRotationV>(u); }

DOMAINS_EXPORT long Prepare_WM_TRB(CModUser* u) { return PrepareShape(u, kRatePowerMeter<kTranslationB>); }
DOMAINS_EXPORT long Simulate_WM_TRB(CModUser* u) { return SimulateRate<kTranslationB>(u); }
DOMAINS_EXPORT long Simulate_WM_TRB_DC(CModUser* u) { return SimulateRateDC<kTranslationB>(u); }
DOMAINS_EXPORT long Simulate_WM_TRB_AC(CModUser* u) { return SimulateRateAC<kTranslationB>(u); }

DOMAINS_EXPORT long Prepare_WM_ROTB(CModUser* u) { return PrepareShape(u, kRatePowerMeter<kRotationB>); }
DOMAINS_EXPORT long Simulate_WM_ROTB(CModUser* u) { return SimulateRate<kRotationB>(u); }
DOMAINS_EXPORT long Simulate_WM_ROTB_DC(CModUser* u) { return SimulateRateDC<kRotationB>(u); }
DOMAINS_EXPORT long Simulate_WM_ROTB_AC(CModUser* u) { return SimulateRateAC<kRotationB>(u); }
