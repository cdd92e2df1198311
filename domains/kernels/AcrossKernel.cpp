// Across kernel: imposes the across quantity x0 - x1 = u; x2 carries the
// through quantity, and in transient x3 integrates the across quantity.
#include "SourceKernels.h"

using namespace domains;

void domains::StampBranch(CModUser* u, long from, long to, long flow, bool ac)
{
    u->SetSymbolicGSEntry(from, flow);
    u->SetSymbolicGSEntry(to, flow);
    u->SetSymbolicGSEntry(flow, from);
    u->SetSymbolicGSEntry(flow, to);
    if (ac) {
        u->SetCplxGSEntry(from, flow, CComplex(1.0, 0.0));
        u->SetCplxGSEntry(to, flow, CComplex(-1.0, 0.0));
        u->SetCplxGSEntry(flow, from, CComplex(1.0, 0.0));
        u->SetCplxGSEntry(flow, to, CComplex(-1.0, 0.0));
    } else {
        u->SetRealGSEntry(from, flow, 1.0);
        u->SetRealGSEntry(to, flow, -1.0);
        u->SetRealGSEntry(flow, from, 1.0);
        u->SetRealGSEntry(flow, to, -1.0);
    }
}

// Rows 0 and 1: the through quantity x2 leaves pin 1 and enters pin 2.
// Row 2: x0 - x1 = u.
DOMAINS_EXPORT long Initialize_ACROSS(CModUser* u)
{
    StampBranch(u, 0, 1, 2, false);
    // Row 3: (x0 - x1) - dx3/dt = 0.
    u->SetSymbolicGSEntry(3, 0);
    u->SetSymbolicGSEntry(3, 1);
    u->SetSymbolicGSEntry(3, 3, 0, GS_ENTRY_DERIVATIVE);
    u->SetRealGSEntry(3, 0, 1.0);
    u->SetRealGSEntry(3, 1, -1.0);
    return 1;
}

long domains::Simulate_ACROSS(CModUser* u, double value)
{
    u->SetRealGSEntry(3, 3, -getISIM_ECM_D_DT(u));
    u->SetRealRSEntry(0, 0.0);
    u->SetRealRSEntry(1, 0.0);
    u->SetRealRSEntry(2, value);
    u->SetRealRSEntry(3, 0.0);
    u->SetValNode_State("ACROSS", AcrossOf(u));
    u->SetValNode_State("THROUGH", u->GetSVVal(2));
    u->SetValNode_State("DACROSS", DAcrossOf(u));
    u->SetValNode_State("IACROSS", u->GetSVVal(3));
    return 1;
}

DOMAINS_EXPORT long Initialize_ACROSS_DC(CModUser* u)
{
    StampBranch(u, 0, 1, 2, false);
    return 1;
}

long domains::Simulate_ACROSS_DC(CModUser* u, double value)
{
    u->SetRealRSEntry(0, 0.0);
    u->SetRealRSEntry(1, 0.0);
    u->SetRealRSEntry(2, value);
    u->SetValNode_State("ACROSS", AcrossOf(u));
    u->SetValNode_State("THROUGH", u->GetSVVal(2));
    u->SetValNode_State("DACROSS", 0.0);
    u->SetValNode_State("IACROSS", 0.0);
    return 1;
}

DOMAINS_EXPORT long Initialize_ACROSS_AC(CModUser* u)
{
    StampBranch(u, 0, 1, 2, true);
    return 1;
}

DOMAINS_EXPORT long Initialize_DACROSS_AC(CModUser* u) { return Initialize_ACROSS_AC(u); }

long domains::Simulate_ACROSS_AC(CModUser* u, const CComplex& value)
{
    u->SetCplxRSEntry(2, value);
    const CComplex a = AcrossPhasorOf(u);
    const CComplex p = getISIM_ECM_P(u);
    u->SetValNode_State("ACROSS", a);
    u->SetValNode_State("THROUGH", u->GetCplxSVVal(2));
    u->SetValNode_State("DACROSS", a * p);
    // At zero frequency the integral of a phasor is undefined; report 0
    // rather than a division by zero.
    u->SetValNode_State("IACROSS", p == CComplex() ? CComplex() : a / p);
    return 1;
}

// Integral-across stamp: x3 is the through quantity, x2 integrates the
// across quantity and row 3 holds x2 at the right-hand side its simulate
// routine writes.
DOMAINS_EXPORT long Initialize_IACROSS(CModUser* u)
{
    u->SetSymbolicGSEntry(0, 3);
    u->SetSymbolicGSEntry(1, 3);
    u->SetSymbolicGSEntry(2, 0);
    u->SetSymbolicGSEntry(2, 1);
    u->SetSymbolicGSEntry(3, 2);
    u->SetSymbolicGSEntry(2, 2, 0, GS_ENTRY_DERIVATIVE);
    u->SetRealGSEntry(0, 3, 1.0);
    u->SetRealGSEntry(1, 3, -1.0);
    u->SetRealGSEntry(2, 0, 1.0);
    u->SetRealGSEntry(2, 1, -1.0);
    u->SetRealGSEntry(3, 2, 1.0);
    return 1;
}

DOMAINS_EXPORT long Validate_BASIC(CModUser*) { return 1; }

DOMAINS_EXPORT long Close_BASIC(CModUser*) { return 1; }
