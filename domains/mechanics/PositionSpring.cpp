// Position-force springs SPRING_TRB ("C" in N/m) and SPRING_ROTB (Nm/rad):
// the resistive kernel with the spring rate as conductance on positions; the
// DC run hands the reciprocal of the rate over to AC.
#include <initializer_list>

#include "Functions.h"
#include "TwinShapes.h"
#include "domains/kernels/PassiveKernels.h"
#include "domains/kernels/SourceKernels.h"

using namespace domains;

namespace {

template <const MechanicalNames& N>
double Rate(CModUser* u)
{
    return u->GetValNode_nc(N.springRate.name);
}

template <const MechanicalNames& N>
long Simulate(CModUser* u)
{
    if (Simulate_BASIC_R(u, Rate<N>(u)) == 0)
        return 0;
    CopyOutputs(u, kSpringBShape<N>);
    return 1;
}

template <const MechanicalNames& N>
long SimulateDC(CModUser* u)
{
    if (Simulate_BASIC_R_DC(u, Rate<N>(u)) == 0)
        return 0;
    CopyOutputs(u, kSpringBShape<N>);
    return 1;
}

template <const MechanicalNames& N>
long CloseDC(CModUser* u)
{
    const double compliance = 1.0 / Rate<N>(u);
    StoreHandOver(u, &compliance, 1);
    return 1;
}

// The conductance 1/R; a rate of 0 travels as R = inf and comes back as 0.
long InitializeAC(CModUser* u)
{
    double R = 0.0;
    if (!ReadHandOver(u, &R, 1))
        return 0;
    const CComplex g(1.0 / R, 0.0);
    for (long row : {0, 1})
        for (long col : {0, 1})
            u->SetSymbolicGSEntry(row, col);
    u->SetCplxGSEntry(0, 0, g);
    u->SetCplxGSEntry(0, 1, -g);
    u->SetCplxGSEntry(1, 0, -g);
    u->SetCplxGSEntry(1, 1, g);
    return 1;
}

// The outputs straight from the pin phasors; the state nodes stay as they are.
template <const MechanicalNames& N>
long SimulateAC(CModUser* u)
{
    double R = 0.0;
    if (!ReadHandOver(u, &R, 1))
        return 0;
    const CComplex X = AcrossPhasorOf(u);
    u->SetValNode_nc(N.position.name, X);
    u->SetValNode_nc(N.force.name, X * (1.0 / R));
    u->SetValNode_nc(N.velocity.name, getISIM_ECM_P(u) * X);
    return 1;
}

}  // namespace

DOMAINS_EXPORT long Prepare_SPRING_TRB(CModUser* u) { return PrepareShape(u, kSpringBShape<kTranslationB>); }
DOMAINS_EXPORT long Simulate_SPRING_TRB(CModUser* u) { return Simulate<kTranslationB>(u); }
DOMAINS_EXPORT long Simulate_SPRING_TRB_DC(CModUser* u) { return SimulateDC<kTranslationB>(u); }
DOMAINS_EXPORT long Close_SPRING_TRB_DC(CModUser* u) { return CloseDC<kTranslationB>(u); }
DOMAINS_EXPORT long Initialize_SPRING_TRB_AC(CModUser* u) { return InitializeAC(u); }
DOMAINS_EXPORT long Simulate_SPRING_TRB_AC(CModUser* u) { return SimulateAC<kTranslationB>(u); }

DOMAINS_EXPORT long Prepare_SPRING_ROTB(CModUser* u) { return PrepareShape(u, kSpringBShape<kRotationB>); }
DOMAINS_EXPORT long Simulate_SPRING_ROTB(CModUser* u) { return Simulate<kRotationB>(u); }
DOMAINS_EXPORT long Simulate_SPRING_ROTB_DC(CModUser* u) { return SimulateDC<kRotationB>(u); }
DOMAINS_EXPORT long Close_SPRING_ROTB_DC(CModUser* u) { return CloseDC<kRotationB>(u); }
DOMAINS_EXPORT long Initialize_SPRING_ROTB_AC(CModUser* u) { return InitializeAC(u); }
DOMAINS_EXPORT long Simulate_SPRING_ROTB_AC(CModUser* u) { return SimulateAC<kRotationB>(u); }
