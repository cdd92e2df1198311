// Position-force masses MASS_TRB ("M" in kg) and MASS_ROTB ("J" in kg m^2):
// the position-force mass kernel, whose pin is held at "S0"/"PHI0" and whose
// velocity at "V0"/"OMEGA0" at the operating point before time stepping; in
// DC its force variable has no row of its own (the host keeps it at 0); the
// DC run hands the mass over to AC.
#include <cstdio>

#include "Functions.h"
#include "MassHandOver.h"
#include "TwinShapes.h"
#include "domains/kernels/MechanicalKernels.h"
#include "domains/kernels/PassiveKernels.h"

using namespace domains;

namespace {

template <const MechanicalNames& N>
bool PositionGiven(CModUser* u)
{
    return u->IsParamSetFlag(N.initialPosition.name) != 0;
}

// "V0" counts only together with "S0": without a position the mass starts
// at rest at 0. Said once, at the start of the transient run.
template <const MechanicalNames& N>
long Initialize(CModUser* u)
{
    if (!PositionGiven<N>(u) && u->IsParamSetFlag(N.initialVelocity.name) != 0) {
        char message[512];
        std::snprintf(message, sizeof message, "%s: %s counts only with %s: it starts at rest at 0 (give %s as well)",
            u->GetUseName(), N.initialVelocity.name, N.initialPosition.name, N.initialPosition.name);
        Report2Sim(u, 2, message);
    }
    return Initialize_BASIC_MASS_S(u, u->GetValNode_nc(N.initialPosition.name),
        u->GetValNode_nc(N.initialVelocity.name), PositionGiven<N>(u), u->IsParamSetFlag(N.initialVelocity.name));
}

// At the operating point the mass holds its pin with a reaction force: at
// "S0" when the position is given, at rest at 0 otherwise (a pin held at 0
// without the reaction would leave a force on its node nowhere to go).
// The host solves that point as a step from the starting values, in which
// a derivative entry holds its variable's change: the velocity row, with
// right-hand side 0, keeps the velocity at its starting value, "V0" when
// both are given and 0 otherwise. (Holding it at "V0" with "V0" also preset
// would give 2 * "V0", and an acceleration of "V0" over that tiny step.)
template <const MechanicalNames& N>
long Simulate(CModUser* u)
{
    const bool given = PositionGiven<N>(u);
    const double s0 = given ? u->GetValNode_nc(N.initialPosition.name) : 0.0;
    Simulate_BASIC_MASS_S(u, u->GetValNode_nc(N.mass.name), 1, s0, 0.0);
    CopyOutputs(u, kMassBShape<N>);
    // The kernel's position copy is 0 there; the position is the pin's.
    if (u->IsTransientOP() != 0)
        u->SetValNode_nc(N.position.name, u->GetSVVal(0));
    return 1;
}

// DC: positions and forces only; the velocity shown is "V0", at rest.
template <const MechanicalNames& N>
long SimulateDC(CModUser* u)
{
    Simulate_BASIC_MASS_S_DC(u);
    CopyOutputs(u, kMassBShape<N>);
    u->SetValNode_nc(N.velocity.name, u->GetValNode_nc(N.initialVelocity.name));
    u->SetValNode_nc(N.acceleration.name, 0.0);
    return 1;
}

template <const MechanicalNames& N>
long SimulateAC(CModUser* u)
{
    double m = 0.0;
    if (!ReadHandOver(u, &m, 1))
        return 0;
    Simulate_BASIC_MASS_S_AC(u, CComplex(m, 0.0));
    CopyOutputsAC(u, kMassBShape<N>);
    return 1;
}

}  // namespace

DOMAINS_EXPORT long Prepare_MASS_TRB(CModUser* u) { return PrepareShape(u, kMassBShape<kTranslationB>); }
DOMAINS_EXPORT long Initialize_MASS_TRB(CModUser* u) { return Initialize<kTranslationB>(u); }
DOMAINS_EXPORT long Simulate_MASS_TRB(CModUser* u) { return Simulate<kTranslationB>(u); }
DOMAINS_EXPORT long Initialize_MASS_TRB_DC(CModUser* u) { return Initialize_BASIC_MASS_S_DC(u); }
DOMAINS_EXPORT long Simulate_MASS_TRB_DC(CModUser* u) { return SimulateDC<kTranslationB>(u); }
DOMAINS_EXPORT long Close_MASS_TRB_DC(CModUser* u) { return CloseMassDC<kTranslationB>(u); }
DOMAINS_EXPORT long Initialize_MASS_TRB_AC(CModUser* u) { return Initialize_BASIC_MASS_S_AC(u); }
DOMAINS_EXPORT long Simulate_MASS_TRB_AC(CModUser* u) { return SimulateAC<kTranslationB>(u); }
DOMAINS_EXPORT const char* SaveInitVal_MASS_TRB(CModUser* u, int index, double& value)
{
    return SaveMassInitVal<kTranslationB>(u, index, value);
}

DOMAINS_EXPORT long Prepare_MASS_ROTB(CModUser* u) { return PrepareShape(u, kMassBShape<kRotationB>); }
DOMAINS_EXPORT long Initialize_MASS_ROTB(CModUser* u) { return Initialize<kRotationB>(u); }
DOMAINS_EXPORT long Simulate_MASS_ROTB(CModUser* u) { return Simulate<kRotationB>(u); }
DOMAINS_EXPORT long Initialize_MASS_ROTB_DC(CModUser* u) { return Initialize_BASIC_MASS_S_DC(u); }
DOMAINS_EXPORT long Simulate_MASS_ROTB_DC(CModUser* u) { return SimulateDC<kRotationB>(u); }
DOMAINS_EXPORT long Close_MASS_ROTB_DC(CModUser* u) { return CloseMassDC<kRotationB>(u); }
DOMAINS_EXPORT long Initialize_MASS_ROTB_AC(CModUser* u) { return Initialize_BASIC_MASS_S_AC(u); }
DOMAINS_EXPORT long Simulate_MASS_ROTB_AC(CModUser* u) { return SimulateAC<kRotationB>(u); }
DOMAINS_EXPORT const char* SaveInitVal_MASS_ROTB(CModUser* u, int index, double& value)
{
    return SaveMassInitVal<kRotationB>(u, index, value);
}
