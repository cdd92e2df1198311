// Inductive kernel BASIC_L: x2 integrates the across difference x0 - x1 and
// the flow through the element is x2/L (a short circuit in DC).
#include "PassiveKernels.h"
#include "SourceKernels.h"

using namespace domains;

namespace {

// Rows 0 and 1: the flow x2/L leaves pin 1 and enters pin 2; row 2 starts
// with (x0 - x1).
void DeclareBranch(CModUser* u)
{
    u->SetSymbolicGSEntry(0, 2);
    u->SetSymbolicGSEntry(1, 2);
    u->SetSymbolicGSEntry(2, 0);
    u->SetSymbolicGSEntry(2, 1);
}

void WriteStateNodes(CModUser* u, double L)
{
    const double x2 = u->GetSVVal(2);
    u->SetValNode_State("ACROSS", AcrossOf(u));
    u->SetValNode_State("THROUGH", x2 / L);
    u->SetValNode_State("IACROSS", x2);
}

}  // namespace

// Starts the flow at F0: x2 = L*F0.
long domains::Initialize_BASIC_L(CModUser* u, double L, double F0)
{
    if (!UsableDivisor(u, L, "inductance") || !UsableValue(u, L * F0, "initial flow"))
        return 0;
    DeclareBranch(u);
    u->SetSymbolicGSEntry(2, 2, 0, GS_ENTRY_DERIVATIVE);
    u->SetRealGSEntry(2, 0, 1.0);
    u->SetRealGSEntry(2, 1, -1.0);
    u->SetSVVal(2, L * F0);
    return 1;
}

long domains::Simulate_BASIC_L(CModUser* u, double L)
{
    if (!UsableDivisor(u, L, "inductance"))
        return 0;
    u->SetRealGSEntry(0, 2, 1.0 / L);
    u->SetRealGSEntry(1, 2, -1.0 / L);
    u->SetRealGSEntry(2, 2, -getISIM_ECM_D_DT(u));
    u->SetRealRSEntry(0, 0.0);
    u->SetRealRSEntry(1, 0.0);
    u->SetRealRSEntry(2, 0.0);
    WriteStateNodes(u, L);
    return 1;
}

// Row 2: x0 - x1 = 0.
DOMAINS_EXPORT long Initialize_BASIC_L_DC(CModUser* u)
{
    DeclareBranch(u);
    u->SetRealGSEntry(2, 0, 1.0);
    u->SetRealGSEntry(2, 1, -1.0);
    return 1;
}

long domains::Simulate_BASIC_L_DC(CModUser* u, double L)
{
    if (!UsableDivisor(u, L, "inductance"))
        return 0;
    u->SetRealGSEntry(0, 2, 1.0 / L);
    u->SetRealGSEntry(1, 2, -1.0 / L);
    WriteStateNodes(u, L);
    return 1;
}

// Row 2: (X0 - X1) - P*X2 = 0.
DOMAINS_EXPORT long Initialize_BASIC_L_AC(CModUser* u)
{
    DeclareBranch(u);
    u->SetSymbolicGSEntry(2, 2);
    u->SetCplxGSEntry(2, 0, CComplex(1.0, 0.0));
    u->SetCplxGSEntry(2, 1, CComplex(-1.0, 0.0));
    return 1;
}

long domains::Simulate_BASIC_L_AC(CModUser* u, const CComplex& L)
{
    if (!UsableDivisor(u, L, "inductance"))
        return 0;
    const CComplex y = 1.0 / L;
    u->SetCplxGSEntry(0, 2, y);
    u->SetCplxGSEntry(1, 2, -y);
    u->SetCplxGSEntry(2, 2, -getISIM_ECM_P(u));
    const CComplex x2 = u->GetCplxSVVal(2);
    u->SetValNode_State("ACROSS", AcrossPhasorOf(u));
    u->SetValNode_State("THROUGH", x2 / L);
    u->SetValNode_State("IACROSS", x2);
    return 1;
}
