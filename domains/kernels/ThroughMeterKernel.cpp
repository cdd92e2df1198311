// Through meter BASIC_AM: the flow x2 passes from the node of pin 0 to the
// node of pin 1 with no across drop (x0 = x1).
#include "MeterKernels.h"

using namespace domains;

namespace {

void DeclarePath(CModUser* u)
{
    u->SetSymbolicGSEntry(0, 2);
    u->SetSymbolicGSEntry(1, 2);
    u->SetSymbolicGSEntry(2, 0);
    u->SetSymbolicGSEntry(2, 1);
}

}  // namespace

DOMAINS_EXPORT long Initialize_BASIC_AM(CModUser* u)
{
    DeclarePath(u);
    u->SetRealGSEntry(0, 2, 1.0);
    u->SetRealGSEntry(1, 2, -1.0);
    u->SetRealGSEntry(2, 0, 1.0);
    u->SetRealGSEntry(2, 1, -1.0);
    return 1;
}

DOMAINS_EXPORT long Initialize_BASIC_AM_AC(CModUser* u)
{
    DeclarePath(u);
    u->SetCplxGSEntry(0, 2, CComplex(1.0, 0.0));
    u->SetCplxGSEntry(1, 2, CComplex(-1.0, 0.0));
    u->SetCplxGSEntry(2, 0, CComplex(1.0, 0.0));
    u->SetCplxGSEntry(2, 1, CComplex(-1.0, 0.0));
    return 1;
}

long domains::Simulate_BASIC_AM(CModUser* u)
{
    u->SetRealRSEntry(0, 0.0);
    u->SetRealRSEntry(1, 0.0);
    u->SetRealRSEntry(2, 0.0);
    u->SetValNode_State("THROUGH", u->GetSVVal(2));
    return 1;
}

long domains::Simulate_BASIC_AM_AC(CModUser* u)
{
    u->SetValNode_State("THROUGH", u->GetCplxSVVal(2));
    return 1;
}
