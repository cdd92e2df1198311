// Velocity-force dampers DAMP_TR ("DAMPING" in Ns/m) and DAMP_ROT (Nms/rad):
// the resistive kernel with the damping as conductance; the DC run hands the
// damping over to AC.
#include "Functions.h"
#include "TwinShapes.h"
#include "domains/kernels/PassiveKernels.h"

using namespace domains;

namespace {

template <const MechanicalNames& N>
long Simulate(CModUser* u)
{
    ResistiveStates s;
    if (!StampR(u, u->GetValNode_nc(N.damping.name), s))
        return 0;
    // The outputs of kDamperShape, from the values just written to the states.
    u->SetValNode_nc(N.velocity.name, s.across);
    u->SetValNode_nc(N.force.name, s.through);
    return 1;
}

template <const MechanicalNames& N>
long SimulateDC(CModUser* u)
{
    if (Simulate_BASIC_R_DC(u, u->GetValNode_nc(N.damping.name)) == 0)
        return 0;
    CopyOutputs(u, kDamperShape<N>);
    return 1;
}

template <const MechanicalNames& N>
long CloseDC(CModUser* u)
{
    return HandOverParameter(u, N.damping.name);
}

// The AC stamp is the conductance "DAMPING" of the DC run, as the
// impedance 1/"DAMPING". A damping of 0 is a damper that carries no force:
// it is stamped as the admittance 0 instead of the impedance 1/0.
long InitializeAC(CModUser* u)
{
    double damping = 0.0;
    if (!ReadHandOver(u, &damping, 1))
        return 0;
    if (damping == 0.0)
        return Initialize_BASIC_R_AC_Y(u, CComplex(0.0, 0.0));
    return Initialize_BASIC_R_AC_VAL(u, 1.0 / CComplex(damping, 0.0));
}

template <const MechanicalNames& N>
long SimulateAC(CModUser* u)
{
    double damping = 0.0;
    if (!ReadHandOver(u, &damping, 1))
        return 0;
    const long result = damping == 0.0 ? Simulate_BASIC_R_AC_Y(u, CComplex(0.0, 0.0))
                                       : Simulate_BASIC_R_AC_VAL(u, 1.0 / CComplex(damping, 0.0));
    if (result == 0)
        return 0;
    CopyOutputsAC(u, kDamperShape<N>);
    return 1;
}

}  // namespace

DOMAINS_EXPORT long Prepare_DAMP_TR(CModUser* u) { return PrepareShape(u, kDamperShape<kTranslationV>); }
DOMAINS_EXPORT long Simulate_DAMP_TR(CModUser* u) { return Simulate<kTranslationV>(u); }
DOMAINS_EXPORT long Simulate_DAMP_TR_DC(CModUser* u) { return SimulateDC<kTranslationV>(u); }
DOMAINS_EXPORT long Close_DAMP_TR_DC(CModUser* u) { return CloseDC<kTranslationV>(u); }
DOMAINS_EXPORT long Initialize_DAMP_TR_AC(CModUser* u) { return InitializeAC(u); }
DOMAINS_EXPORT long Simulate_DAMP_TR_AC(CModUser* u) { return SimulateAC<kTranslationV>(u); }

DOMAINS_EXPORT long Prepare_DAMP_ROT(CModUser* u) { return PrepareShape(u, kDamperShape<kRotationV>); }
DOMAINS_EXPORT long Simulate_DAMP_ROT(CModUser* u) { return Simulate<kRotationV>(u); }
DOMAINS_EXPORT long Simulate_DAMP_ROT_DC(CModUser* u) { return SimulateDC<kRotationV>(u); }
DOMAINS_EXPORT long Close_DAMP_ROT_DC(CModUser* u) { return CloseDC<kRotationV>(u); }
DOMAINS_EXPORT long Initialize_DAMP_ROT_AC(CModUser* u) { return InitializeAC(u); }
DOMAINS_EXPORT long Simulate_DAMP_ROT_AC(CModUser* u) { return SimulateAC<kRotationV>(u); }
