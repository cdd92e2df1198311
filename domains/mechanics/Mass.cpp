// Velocity-force masses MASS_TR ("M" in kg) and MASS_ROT ("J" in kg m^2): the
// mass kernel on the pin's velocity, started at "S0"/"PHI0" and, when
// given, at "V0"/"OMEGA0"; the DC run hands the mass over to AC.
#include "Functions.h"
#include "MassHandOver.h"
#include "TwinShapes.h"
#include "domains/kernels/MechanicalKernels.h"
#include "domains/kernels/PassiveKernels.h"

using namespace domains;

namespace {

template <const MechanicalNames& N>
long Initialize(CModUser* u)
{
    // The initial velocity is passed even when unset. The last argument, the set flag, lets the
    // kernel tell an unset velocity from one given as 0.
    return Initialize_BASIC_MASS_V(u, u->GetValNode_nc(N.initialPosition.name),
        u->GetValNode_nc(N.initialVelocity.name), u->GetValNode_nc(N.mass.name),
        u->IsParamSetFlag(N.initialVelocity.name));
}

template <const MechanicalNames& N>
long Simulate(CModUser* u)
{
    // Whether "V0" was given matters only at the operating point: asked there only.
    const bool free = u->IsTransientOP() != 0 && u->IsParamSetFlag(N.initialVelocity.name) == 0;
    // free is true only at the transient operating point with no initial velocity given. At every
    // other step the mass kernel gets false.
    const MassStates s = StampMassV(u, u->GetValNode_nc(N.mass.name), free);
    // The outputs of kMassShape, from the values just written to the states.
    u->SetValNode_nc(N.position.name, s.position);
    u->SetValNode_nc(N.force.name, s.force);
    u->SetValNode_nc(N.velocity.name, s.velocity);
    u->SetValNode_nc(N.acceleration.name, s.acceleration);
    return 1;
}

template <const MechanicalNames& N>
long InitializeDC(CModUser* u)
{
    // DC starts from the initial position only; neither "M" nor the initial velocity is read here.
    return Initialize_BASIC_MASS_V_DC(u, u->GetValNode_nc(N.initialPosition.name));
}

template <const MechanicalNames& N>
long SimulateDC(CModUser* u)
{
    // The initial position is passed again on every DC step. The outputs are then copied from this
    // step's states through kMassShape.
    Simulate_BASIC_MASS_V_DC(u, u->GetValNode_nc(N.initialPosition.name));
    CopyOutputs(u, kMassShape<N>);
    return 1;
}

template <const MechanicalNames& N>
long SimulateAC(CModUser* u)
{
    // The AC mass comes from the DC close's hand-over, not from the current "M". Without it the AC
    // run returns 0 before stamping. A handed-over 2 kg enters as the complex value (2, 0).
    double m = 0.0;
    if (!ReadHandOver(u, &m, 1))
        return 0;
    Simulate_BASIC_MASS_V_AC(u, CComplex(m, 0.0));
    CopyOutputsAC(u, kMassShape<N>);
    return 1;
}

}  // namespace

DOMAINS_EXPORT long Prepare_MASS_TR(CModUser* u) { return PrepareShape(u, kMassShape<kTranslationV>); }
DOMAINS_EXPORT long Initialize_MASS_TR(CModUser* u) { return Initialize<kTranslationV>(u); }
DOMAINS_EXPORT long Simulate_MASS_TR(CModUser* u) { return Simulate<kTranslationV>(u); }
DOMAINS_EXPORT long Initialize_MASS_TR_DC(CModUser* u) { return InitializeDC<kTranslationV>(u); }
DOMAINS_EXPORT long Simulate_MASS_TR_DC(CModUser* u) { return SimulateDC<kTranslationV>(u); }
// CloseMassDC and SaveMassInitVal come from MassHandOver.h. The translational and rotational forms
// share them, told apart only by the names set.
DOMAINS_EXPORT long Close_MASS_TR_DC(CModUser* u) { return CloseMassDC<kTranslationV>(u); }
// The AC Initialize is the kernel's own and takes no parameter, so the mass enters AC only through
// Simulate_MASS_TR_AC.
DOMAINS_EXPORT long Initialize_MASS_TR_AC(CModUser* u) { return Initialize_BASIC_MASS_V_AC(u); }
DOMAINS_EXPORT long Simulate_MASS_TR_AC(CModUser* u) { return SimulateAC<kTranslationV>(u); }
DOMAINS_EXPORT const char* SaveInitVal_MASS_TR(CModUser* u, int index, double& value)
{
    return SaveMassInitVal<kTranslationV>(u, index, value);
}

DOMAINS_EXPORT long Prepare_MASS_ROT(CModUser* u) { return PrepareShape(u, kMassShape<kRotationV>); }
DOMAINS_EXPORT long Initialize_MASS_ROT(CModUser* u) { return Initialize<kRotationV>(u); }
DOMAINS_EXPORT long Simulate_MASS_ROT(CModUser* u) { return Simulate<kRotationV>(u); }
DOMAINS_EXPORT long Initialize_MASS_ROT_DC(CModUser* u) { return InitializeDC<kRotationV>(u); }
DOMAINS_EXPORT long Simulate_MASS_ROT_DC(CModUser* u) { return SimulateDC<kRotationV>(u); }
DOMAINS_EXPORT long Close_MASS_ROT_DC(CModUser* u) { return CloseMassDC<kRotationV>(u); }
DOMAINS_EXPORT long Initialize_MASS_ROT_AC(CModUser* u) { return Initialize_BASIC_MASS_V_AC(u); }
DOMAINS_EXPORT long Simulate_MASS_ROT_AC(CModUser* u) { return SimulateAC<kRotationV>(u); }
DOMAINS_EXPORT const char* SaveInitVal_MASS_ROT(CModUser* u, int index, double& value)
{
    return SaveMassInitVal<kRotationV>(u, index, value);
}
