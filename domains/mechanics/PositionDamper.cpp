// Position-force dampers DAMP_TRB ("DAMPING" in Ns/m) and DAMP_ROTB
// (Nms/rad): the capacitive kernel with the damping as coefficient on
// positions; DC carries no force and reports velocity 0; the DC run hands
// the damping over to AC.
#include "Functions.h"
#include "TwinShapes.h"
#include "domains/kernels/PassiveKernels.h"

using namespace domains;

namespace {

template <const MechanicalNames& N>
double Damping(CModUser* u)
{
    return u->GetValNode_nc(N.damping.name);
}

template <const MechanicalNames& N>
long Simulate(CModUser* u)
{
    // A zero from the kernel is returned at once, so the outputs are copied only after a
    // successful step.
    if (Simulate_BASIC_C(u, Damping<N>(u)) == 0)
        return 0;
    CopyOutputs(u, kDamperBShape<N>);
    return 1;
}

template <const MechanicalNames& N>
long SimulateDC(CModUser* u)
{
    if (Simulate_BASIC_C_DC(u, Damping<N>(u)) == 0)
        return 0;
    CopyOutputs(u, kDamperBShape<N>);
    // Written after CopyOutputs so that this 0 is the velocity left in DC, where positions do not
    // change.
    u->SetValNode_nc(N.velocity.name, 0.0);
    return 1;
}

template <const MechanicalNames& N>
long CloseDC(CModUser* u)
{
    // Stores the damping for the AC run. SimulateAC reads it back with ReadHandOver and returns 0
    // without it, so this DC close has to run before AC.
    return HandOverParameter(u, N.damping.name);
}

template <const MechanicalNames& N>
long SimulateAC(CModUser* u)
{
    double damping = 0.0;
    // The || short-circuits: if the hand-over read fails, the AC kernel never runs. The damping
    // enters AC as a purely real coefficient.
    if (!ReadHandOver(u, &damping, 1) || Simulate_BASIC_C_AC(u, CComplex(damping, 0.0)) == 0)
        return 0;
    CopyOutputsAC(u, kDamperBShape<N>);
    return 1;
}

}  // namespace

DOMAINS_EXPORT long Prepare_DAMP_TRB(CModUser* u) { return PrepareShape(u, kDamperBShape<kTranslationB>); }
DOMAINS_EXPORT long Simulate_DAMP_TRB(CModUser* u) { return Simulate<kTranslationB>(u); }
DOMAINS_EXPORT long Simulate_DAMP_TRB_DC(CModUser* u) { return SimulateDC<kTranslationB>(u); }
DOMAINS_EXPORT long Close_DAMP_TRB_DC(CModUser* u) { return CloseDC<kTranslationB>(u); }
// The AC initialize is the plain capacitive one, matching the C kernel that the simulate functions
// use.
DOMAINS_EXPORT long Initialize_DAMP_TRB_AC(CModUser* u) { return Initialize_BASIC_C_AC(u); }
DOMAINS_EXPORT long Simulate_DAMP_TRB_AC(CModUser* u) { return SimulateAC<kTranslationB>(u); }

DOMAINS_EXPORT long Prepare_DAMP_ROTB(CModUser* u) { return PrepareShape(u, kDamperBShape<kRotationB>); }
DOMAINS_EXPORT long Simulate_DAMP_ROTB(CModUser* u) { return Simulate<kRotationB>(u); }
DOMAINS_EXPORT long Simulate_DAMP_ROTB_DC(CModUser* u) { return SimulateDC<kRotationB>(u); }
DOMAINS_EXPORT long Close_DAMP_ROTB_DC(CModUser* u) { return CloseDC<kRotationB>(u); }
DOMAINS_EXPORT long Initialize_DAMP_ROTB_AC(CModUser* u) { return Initialize_BASIC_C_AC(u); }
DOMAINS_EXPORT long Simulate_DAMP_ROTB_AC(CModUser* u) { return SimulateAC<kRotationB>(u); }
