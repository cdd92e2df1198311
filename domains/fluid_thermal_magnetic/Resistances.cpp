// The resistive elements: hydraulic conductance RHYD ("K" in m^3/(Pa s)),
// thermal resistance RTH ("K" in K/W) and reluctance RMAG ("K" in A/Wb).
#include "Functions.h"
#include "domains/frame/ModelShape.h"
#include "domains/kernels/PassiveKernels.h"
#include "domains/kernels/SourceKernels.h"

using namespace domains;

namespace {

// RTH and RMAG: "K" is a resistance, the kernel takes its reciprocal.
inline bool Conductance(CModUser* u, double& G)
{
    const double K = u->GetValNode_nc("K");
    if (!UsableDivisor(u, K, "resistance K"))
        return false;
    G = 1.0 / K;
    return true;
}

// RHYD: "K" is the conductance itself.
inline bool HydraulicConductance(CModUser* u, double& G)
{
    G = u->GetValNode_nc("K");
    return true;
}

// The hydraulic resistance handed over at the end of DC, 1/"K" (infinite for
// a closed element, whose conductance is 0).
bool HandedOverResistance(CModUser* u, double& R)
{
    return ReadHandOver(u, &R, 1) && UsableValue(u, 1.0 / R, "handed-over conductance");
}

// The transient call of a resistive element: its conductance, the kernel,
// then its outputs from the values the kernel wrote to the states.
template <const ModelShape& S, ElementValue Value>
long SimulateResistive(CModUser* u)
{
    return RunKernelShowing<S, Value, ResistiveStates, StampR>(u);
}

}  // namespace

DOMAINS_EXPORT long Prepare_RHYD(CModUser* u) { return PrepareShape(u, kShapeRHYD); }
DOMAINS_EXPORT long Simulate_RHYD(CModUser* u) { return SimulateResistive<kShapeRHYD, HydraulicConductance>(u); }
DOMAINS_EXPORT long Simulate_RHYD_DC(CModUser* u)
{
    return RunKernel(u, kShapeRHYD, HydraulicConductance, Simulate_BASIC_R_DC);
}

DOMAINS_EXPORT long Close_RHYD_DC(CModUser* u)
{
    const double R = 1.0 / u->GetValNode_nc("K");
    StoreHandOver(u, &R, 1);
    return 1;
}

DOMAINS_EXPORT long Initialize_RHYD_AC(CModUser* u)
{
    double R = 0.0;
    if (!HandedOverResistance(u, R))
        return 0;
    const double G = 1.0 / R;
    u->SetSymbolicGSEntry(0, 0);
    u->SetSymbolicGSEntry(0, 1);
    u->SetSymbolicGSEntry(1, 0);
    u->SetSymbolicGSEntry(1, 1);
    u->SetCplxGSEntry(0, 0, CComplex(G, 0.0));
    u->SetCplxGSEntry(0, 1, CComplex(-G, 0.0));
    u->SetCplxGSEntry(1, 0, CComplex(-G, 0.0));
    u->SetCplxGSEntry(1, 1, CComplex(G, 0.0));
    return 1;
}

DOMAINS_EXPORT long Simulate_RHYD_AC(CModUser* u)
{
    double R = 0.0;
    if (!HandedOverResistance(u, R))
        return 0;
    const CComplex a = AcrossPhasorOf(u);
    u->SetValNode_nc("P", a);
    u->SetValNode_nc("Q", a / R);
    return 1;
}

DOMAINS_EXPORT long Prepare_RTH(CModUser* u) { return PrepareShape(u, kShapeRTH); }
DOMAINS_EXPORT long Simulate_RTH(CModUser* u) { return SimulateResistive<kShapeRTH, Conductance>(u); }
DOMAINS_EXPORT long Simulate_RTH_DC(CModUser* u) { return RunKernel(u, kShapeRTH, Conductance, Simulate_BASIC_R_DC); }
DOMAINS_EXPORT long Simulate_RTH_AC(CModUser* u) { return RunKernelAC(u, kShapeRTH, Simulate_BASIC_R_AC); }

DOMAINS_EXPORT long Prepare_RMAG(CModUser* u) { return PrepareShape(u, kShapeRMAG); }
DOMAINS_EXPORT long Simulate_RMAG(CModUser* u) { return SimulateResistive<kShapeRMAG, Conductance>(u); }
DOMAINS_EXPORT long Simulate_RMAG_DC(CModUser* u) { return RunKernel(u, kShapeRMAG, Conductance, Simulate_BASIC_R_DC); }
DOMAINS_EXPORT long Simulate_RMAG_AC(CModUser* u) { return RunKernelAC(u, kShapeRMAG, Simulate_BASIC_R_AC); }
