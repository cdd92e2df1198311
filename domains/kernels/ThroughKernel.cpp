// Through kernel: u leaves the first pin into the element and enters the
// second; in transient x2 integrates the across quantity.
#include "SourceKernels.h"

using namespace domains;

DOMAINS_EXPORT long Initialize_THROUGH(CModUser* u)
{
    // Row 2: (x0 - x1) - dx2/dt = 0.
    u->SetSymbolicGSEntry(2, 0);
    u->SetSymbolicGSEntry(2, 1);
    u->SetSymbolicGSEntry(2, 2, 0, GS_ENTRY_DERIVATIVE);
    u->SetRealGSEntry(2, 0, 1.0);
    u->SetRealGSEntry(2, 1, -1.0);
    return 1;
}

long domains::Simulate_THROUGH(CModUser* u, double value)
{
    u->SetRealGSEntry(2, 2, -getISIM_ECM_D_DT(u));
    u->SetRealRSEntry(0, -value);
    u->SetRealRSEntry(1, value);
    u->SetRealRSEntry(2, 0.0);
    u->SetValNode_State("ACROSS", AcrossOf(u));
    u->SetValNode_State("THROUGH", value);
    u->SetValNode_State("DACROSS", DAcrossOf(u));
    u->SetValNode_State("IACROSS", u->GetSVVal(2));
    return 1;
}

// DC and AC: no entries; the source adds to the right-hand side only.
DOMAINS_EXPORT long Initialize_THROUGH_DC(CModUser*) { return 1; }

long domains::Simulate_THROUGH_DC(CModUser* u, double value)
{
    u->SetRealRSEntry(0, -value);
    u->SetRealRSEntry(1, value);
    u->SetValNode_State("ACROSS", AcrossOf(u));
    u->SetValNode_State("THROUGH", value);
    u->SetValNode_State("DACROSS", 0.0);
    return 1;
}

long domains::Simulate_THROUGH_AC(CModUser* u, const CComplex& value)
{
    u->SetCplxRSEntry(0, -value);
    u->SetCplxRSEntry(1, value);
    const CComplex a = AcrossPhasorOf(u);
    u->SetValNode_State("ACROSS", a);
    u->SetValNode_State("THROUGH", value);
    u->SetValNode_State("DACROSS", getISIM_ECM_P(u) * a);
    return 1;
}
