// Capacitive kernel BASIC_C: flow d * d(x0 - x1)/dt between two pins; in DC
// the element carries no flow.
#include "ModelChoices.h"
#include "PassiveKernels.h"
#include "SourceKernels.h"

using namespace domains;

DOMAINS_EXPORT long Initialize_BASIC_C(CModUser* u)
{
    u->SetSymbolicGSEntry(0, 0, 0, GS_ENTRY_JACOBIAN_ONLY);
    u->SetSymbolicGSEntry(0, 1, 0, GS_ENTRY_JACOBIAN_ONLY);
    u->SetSymbolicGSEntry(1, 0, 0, GS_ENTRY_JACOBIAN_ONLY);
    u->SetSymbolicGSEntry(1, 1, 0, GS_ENTRY_JACOBIAN_ONLY);
    return 1;
}

long domains::Simulate_BASIC_C(CModUser* u, double d)
{
    if (!UsableValue(u, d, "element value"))
        return 0;
    // At time 0 the host's derivative is not yet one of this element's flow.
    const double e = getISIM_BASE(u) != 0.0 ? DAcrossOf(u) : 0.0;
    const double Dd = getISIM_ECM_D_DT(u) * d;
    u->SetRealGSEntry(0, 0, Dd, 0);
    u->SetRealGSEntry(0, 1, -Dd, 0);
    u->SetRealGSEntry(1, 0, -Dd, 0);
    u->SetRealGSEntry(1, 1, Dd, 0);
    u->SetRealRSEntry(0, -d * e);
    u->SetRealRSEntry(1, d * e);
    u->SetValNode_State("ACROSS", AcrossOf(u));
    u->SetValNode_State("THROUGH", d * e);
    u->SetValNode_State("DACROSS", e);
    return 1;
}

// Row 2: x2 = d*(x0 - x1), written as (x0 - x1) - x2/d = 0; x2 is coupled to
// nothing else, the pins get no entries.
DOMAINS_EXPORT long Initialize_BASIC_C_DC(CModUser* u)
{
    u->SetSymbolicGSEntry(2, 0);
    u->SetSymbolicGSEntry(2, 1);
    u->SetSymbolicGSEntry(2, 2);
    u->SetRealGSEntry(2, 0, 1.0);
    u->SetRealGSEntry(2, 1, -1.0);
    return 1;
}

long domains::Simulate_BASIC_C_DC(CModUser* u, double d)
{
    if (!UsableValue(u, d, "element value"))
        return 0;
    if (d == 0.0) {
        // No coefficient: x2 = 0 keeps the row regular.
        u->SetRealGSEntry(2, 0, 0.0);
        u->SetRealGSEntry(2, 1, 0.0);
        u->SetRealGSEntry(2, 2, -1.0);
    } else {
        u->SetRealGSEntry(2, 0, 1.0);
        u->SetRealGSEntry(2, 1, -1.0);
        u->SetRealGSEntry(2, 2, -1.0 / d);
    }
    u->SetValNode_State("ACROSS", AcrossOf(u));
    u->SetValNode_State("THROUGH", 0.0);
    return 1;
}

// Hands the thermal capacitance "C_TH" over to the AC analysis.
DOMAINS_EXPORT long Close_BASIC_C_DC(CModUser* u)
{
    const double c = HandedOverCapacitance(u);
    StoreHandOver(u, &c, 1);
    return 1;
}

long domains::Initialize_BASIC_C_AC(CModUser* u)
{
    u->SetSymbolicGSEntry(0, 0);
    u->SetSymbolicGSEntry(0, 1);
    u->SetSymbolicGSEntry(1, 0);
    u->SetSymbolicGSEntry(1, 1);
    return 1;
}

long domains::Simulate_BASIC_C_AC(CModUser* u, const CComplex& d)
{
    const CComplex P = getISIM_ECM_P(u);
    u->SetCplxGSEntry(0, 0, P * d);
    u->SetCplxGSEntry(0, 1, (-P) * d);
    u->SetCplxGSEntry(1, 0, (-P) * d);
    u->SetCplxGSEntry(1, 1, P * d);
    const CComplex a = AcrossPhasorOf(u);
    u->SetValNode_State("ACROSS", a);
    u->SetValNode_State("DACROSS", P * a);
    u->SetValNode_State("THROUGH", d * P * a);
    return 1;
}
