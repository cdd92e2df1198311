// Force and torque meters FM_TR, FM_ROT, FM_TRB and FM_ROTB: in series, the
// through kernel's flow shown as the force (torque) in every analysis.
#include "Functions.h"
#include "MeterShapes.h"
#include "domains/kernels/MeterKernels.h"

using namespace domains;

namespace {

// For the transient run RunKernel gets the shape kForceMeter<N> and the kernel Simulate_BASIC_AM,
// which writes 0 to the right-hand side of rows 0, 1 and 2 and puts the flow x2 into the "THROUGH"
// state.
template <const MechanicalNames& N>
long Simulate(CModUser* u)
{
    return RunKernel(u, kForceMeter<N>, Simulate_BASIC_AM);
}

// Simulate_BASIC_AM_AC adds no entries and no right-hand side; it only copies the complex flow x2
// into "THROUGH".
template <const MechanicalNames& N>
long SimulateAC(CModUser* u)
{
    return RunKernelAC(u, kForceMeter<N>, Simulate_BASIC_AM_AC);
}

}  // namespace

// No force meter exports a DC function, and none exports an Initialize here.
DOMAINS_EXPORT long Prepare_FM_TR(CModUser* u) { return PrepareShape(u, kForceMeter<kTranslationV>); }
DOMAINS_EXPORT long Simulate_FM_TR(CModUser* u) { return Simulate<kTranslationV>(u); }
DOMAINS_EXPORT long Simulate_FM_TR_AC(CModUser* u) { return SimulateAC<kTranslationV>(u); }

DOMAINS_EXPORT long Prepare_FM_ROT(CModUser* u) { return PrepareShape(u, kForceMeter<kRotationV>); }
DOMAINS_EXPORT long Simulate_FM_ROT(CModUser* u) { return Simulate<kRotationV>(u); }
DOMAINS_EXPORT long Simulate_FM_ROT_AC(CModUser* u) { return SimulateAC<kRotationV>(u); }

// The position-force forms use the same kernel and shape template; only the names set,
// kTranslationB or kRotationB, differ.
DOMAINS_EXPORT long Prepare_FM_TRB(CModUser* u) { return PrepareShape(u, kForceMeter<kTranslationB>); }
DOMAINS_EXPORT long Simulate_FM_TRB(CModUser* u) { return Simulate<kTranslationB>(u); }
DOMAINS_EXPORT long Simulate_FM_TRB_AC(CModUser* u) { return SimulateAC<kTranslationB>(u); }

DOMAINS_EXPORT long Prepare_FM_ROTB(CModUser* u) { return PrepareShape(u, kForceMeter<kRotationB>); }
DOMAINS_EXPORT long Simulate_FM_ROTB(CModUser* u) { return Simulate<kRotationB>(u); }
DOMAINS_EXPORT long Simulate_FM_ROTB_AC(CModUser* u) { return SimulateAC<kRotationB>(u); }
