// Through meter BASIC_AM: the flow x2 passes from the node of pin 0 to the
// node of pin 1 with no across drop (x0 = x1).
#include "MeterKernels.h"
#include "SourceKernels.h"

using namespace domains;

// The flow x2 leaves the node of pin 0 into the meter and enters the node of
// pin 1; row 2 forces x0 - x1 = 0.
DOMAINS_EXPORT long Initialize_BASIC_AM(CModUser* u)
{
    StampBranch(u, 0, 1, 2, false);
    return 1;
}

DOMAINS_EXPORT long Initialize_BASIC_AM_AC(CModUser* u)
{
    StampBranch(u, 0, 1, 2, true);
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
