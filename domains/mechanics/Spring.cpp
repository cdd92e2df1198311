// Velocity-force springs SPRING_TR ("C" in N/m) and SPRING_ROT ("C" in
// Nm/rad): the velocity-domain spring kernel, whose deflection starts at
// "S0"/"PHI0" when given; DC ties both pins to one velocity and hands the
// rate over to AC.
#include <cmath>
#include <string>

#include "Functions.h"
#include "TwinShapes.h"
#include "domains/kernels/MechanicalKernels.h"
#include "domains/kernels/PassiveKernels.h"

using namespace domains;

namespace {

template <const MechanicalNames& N>
long Simulate(CModUser* u)
{
    // Whether "S0" was given matters only at the operating point: asked there only.
    const bool tied = u->IsTransientOP() != 0 && u->IsParamSetFlag(N.initialPosition.name) == 0;
    const SpringStates s = StampSpringV(u, u->GetValNode_nc(N.springRate.name), tied);
    // The outputs of kSpringShape, from the values just written to the states.
    u->SetValNode_nc(N.position.name, s.deflection);
    u->SetValNode_nc(N.force.name, s.force);
    u->SetValNode_nc(N.velocity.name, s.velocity);
    return 1;
}

template <const MechanicalNames& N>
long SimulateDC(CModUser* u)
{
    Simulate_BASIC_SPRING_V_DC(u, u->GetValNode_nc(N.springRate.name));
    CopyOutputs(u, kSpringShape<N>);
    return 1;
}

// The DC stamp makes both pins one velocity; a difference left at the end
// means the network forced two velocities on the spring. The solver gives
// that difference only up to its rounding, so a difference within the
// rounding of the velocities themselves counts as none.
bool SameVelocity(CModUser* u)
{
    const double difference = u->GetValNode_State("ACROSS");
    const double scale = std::fmax(std::fabs(u->GetSVVal(0)), std::fabs(u->GetSVVal(1)));
    return std::fabs(difference) <= 1e-12 * scale;  // false for NaN
}

template <const MechanicalNames& N>
long CloseDC(CModUser* u)
{
    if (!SameVelocity(u)) {
        const std::string text = std::string(u->GetUseName())
            + "- ERROR: There is no DC solution for a spring with different velocities on both pins";
        Report2Sim(u, 0, text.c_str());
        return 0;
    }
    const double c = u->GetValNode_nc(N.springRate.name);
    StoreHandOver(u, &c, 1);
    return 1;
}

template <const MechanicalNames& N>
long SimulateAC(CModUser* u)
{
    double c = 0.0;
    if (!ReadHandOver(u, &c, 1))
        return 0;
    Simulate_BASIC_SPRING_V_AC(u, CComplex(c, 0.0));
    CopyOutputsAC(u, kSpringShape<N>);
    return 1;
}

template <const MechanicalNames& N>
const char* SaveInitVal(CModUser* u, int index, double& value)
{
    return SaveOneInitialValue(u, index, value, N.position.name, N.initialPosition.name);
}

}  // namespace

DOMAINS_EXPORT long Prepare_SPRING_TR(CModUser* u) { return PrepareShape(u, kSpringShape<kTranslationV>); }
DOMAINS_EXPORT long Simulate_SPRING_TR(CModUser* u) { return Simulate<kTranslationV>(u); }
DOMAINS_EXPORT long Simulate_SPRING_TR_DC(CModUser* u) { return SimulateDC<kTranslationV>(u); }
DOMAINS_EXPORT long Close_SPRING_TR_DC(CModUser* u) { return CloseDC<kTranslationV>(u); }
DOMAINS_EXPORT long Simulate_SPRING_TR_AC(CModUser* u) { return SimulateAC<kTranslationV>(u); }
DOMAINS_EXPORT const char* SaveInitVal_SPRING_TR(CModUser* u, int index, double& value)
{
    return SaveInitVal<kTranslationV>(u, index, value);
}

DOMAINS_EXPORT long Prepare_SPRING_ROT(CModUser* u) { return PrepareShape(u, kSpringShape<kRotationV>); }
DOMAINS_EXPORT long Simulate_SPRING_ROT(CModUser* u) { return Simulate<kRotationV>(u); }
DOMAINS_EXPORT long Simulate_SPRING_ROT_DC(CModUser* u) { return SimulateDC<kRotationV>(u); }
DOMAINS_EXPORT long Close_SPRING_ROT_DC(CModUser* u) { return CloseDC<kRotationV>(u); }
DOMAINS_EXPORT long Simulate_SPRING_ROT_AC(CModUser* u) { return SimulateAC<kRotationV>(u); }
DOMAINS_EXPORT const char* SaveInitVal_SPRING_ROT(CModUser* u, int index, double& value)
{
    return SaveInitVal<kRotationV>(u, index, value);
}
