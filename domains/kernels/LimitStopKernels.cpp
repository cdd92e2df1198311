// Limit-stop kernels: no force between the limits "LL" and "UL" of the
// relative position, a spring C in parallel with a damper B beyond them. The
// force enters the pin rows through the right-hand side (-f at pin 1, +f at
// pin 2) and its derivatives through Jacobian-only entries. The contact
// state changes only between steps (validate); a step that carries the
// relative position across a limit is retried at the minimum step width.
#include "LimitStopKernels.h"

#include <initializer_list>

#include "ModelChoices.h"
#include "PassiveKernels.h"
#include "SourceKernels.h"

using namespace domains;

namespace {

void DeclareJacobian(CModUser* u, long row, long col) { u->SetSymbolicGSEntry(row, col, 0, GS_ENTRY_JACOBIAN_ONLY); }
void DeclareDerivative(CModUser* u, long row, long col) { u->SetSymbolicGSEntry(row, col, 0, GS_ENTRY_DERIVATIVE); }

// Contact from a relative position; the upper stop is tested first.
double ContactOf(double s, double upper, double lower)
{
    if (s > upper)
        return kUpperStop;
    if (s < lower)
        return kLowerStop;
    return kFree;
}

// A relative position that lies strictly on the other side of a limit than
// the last accepted one. Reaching a limit exactly is no crossing.
bool Crosses(double s, double old, double upper, double lower)
{
    return (s > upper && old < upper) || (s < upper && old > upper) || (s < lower && old > lower)
        || (s > lower && old < lower);
}

// On a crossing the step is thrown away and retried at the minimum width,
// so that contact begins and ends within one minimum step. The operating
// point before time stepping is no step and is never rejected.
void ControlStep(CModUser* u, double s, const char* oldNode)
{
    if (u->IsTransientOP() != 0)
        return;
    const double upper = u->GetValNode_State("UL"), lower = u->GetValNode_State("LL");
    if (!Crosses(s, u->GetValNode_State(oldNode), upper, lower))
        return;
    const double minimum = getISIM_BASE_MIN(u);
    if (getISIM_BASE_STEP(u) > minimum) {
        setOSIM_ECM_REJECT(u);
        setOSIM_ECM_SYNC(u, minimum);
    }
}

// The force law of the contact state left by the last validate call:
// force f, stiffness k and damping d of the linearisation.
struct Law {
    double f, k, d;
};

Law ForceLaw(CModUser* u, double s, double v, double C, double B)
{
    const double flag = u->GetValNode_State("FLAG");
    if (flag == kUpperStop)
        return {(s - u->GetValNode_State("UL")) * C + v * B, C, B};
    if (flag == kLowerStop)
        return {(s - u->GetValNode_State("LL")) * C + v * B, C, B};
    return {0.0, 0.0, 0.0};
}

void StampPinPair(CModUser* u, long col, double value)
{
    u->SetRealGSEntry(0, col, value, 0);
    u->SetRealGSEntry(1, col, -value, 0);
}

void Switch(CModUser* u, const char* position, const char* oldNode)
{
    const double s = u->GetValNode_State(position);
    u->SetValNode_State("FLAG", ContactOf(s, u->GetValNode_State("UL"), u->GetValNode_State("LL")));
    u->SetValNode_State(oldNode, s);
}

}  // namespace

// --- record ----------------------------------------------------------------

void domains::StoreLimitRecord(CModUser* u, double relativePosition)
{
    const double upper = u->GetValNode_State("UL"), lower = u->GetValNode_State("LL");
    const double record[kLimitRecordLength] = {u->GetValNode_nc("C"), u->GetValNode_nc("DAMPING"), upper, lower,
        ContactOf(relativePosition, upper, lower), 0.0, 0.0};
    StoreHandOver(u, record, kLimitRecordLength);
}

bool domains::RestoreLimitRecord(CModUser* u, LimitRecord& record)
{
    double slots[kLimitRecordLength] = {};
    if (!ReadHandOver(u, slots, kLimitRecordLength))
        return false;
    record = {slots[0], slots[1], slots[2], slots[3], slots[4]};
    u->SetValNode_State("UL", record.upper);
    u->SetValNode_State("LL", record.lower);
    u->SetValNode_State("FLAG", record.contact);
    return true;
}

// --- BASIC_LIMIT: position-force ---------------------------------------------

// Rows 0, 1: the stop force; row 2: d(x0 - x1)/dt - x2 = 0.
DOMAINS_EXPORT long Initialize_BASIC_LIMIT(CModUser* u)
{
    for (long row : {0, 1})
        for (long col : {0, 1, 2})
            DeclareJacobian(u, row, col);
    DeclareDerivative(u, 2, 0);
    DeclareDerivative(u, 2, 1);
    u->SetSymbolicGSEntry(2, 2);
    u->SetRealGSEntry(2, 2, -1.0);
    return 1;
}

long domains::Simulate_BASIC_LIMIT(CModUser* u, double C, double B)
{
    const double s = AcrossOf(u);
    // At time 0 the relative velocity is that of the operating point's
    // tiny step, not a motion: no damping force from it.
    const double v = getISIM_BASE(u) == 0.0 ? 0.0 : u->GetSVVal(2);
    ControlStep(u, s, "ACROSS_OLD");
    const Law law = ForceLaw(u, s, v, C, B);
    u->SetRealGSEntry(0, 0, law.k, 0);
    u->SetRealGSEntry(0, 1, -law.k, 0);
    u->SetRealGSEntry(1, 0, -law.k, 0);
    u->SetRealGSEntry(1, 1, law.k, 0);
    StampPinPair(u, 2, law.d);
    const double D = getISIM_ECM_D_DT(u);
    u->SetRealGSEntry(2, 0, D);
    u->SetRealGSEntry(2, 1, -D);
    u->SetRealRSEntry(0, -law.f);
    u->SetRealRSEntry(1, law.f);
    u->SetRealRSEntry(2, 0.0);
    u->SetValNode_State("ACROSS", s);
    u->SetValNode_State("THROUGH", law.f);
    u->SetValNode_State("DACROSS", v);
    return 1;
}

DOMAINS_EXPORT long Validate_BASIC_LIMIT(CModUser* u)
{
    Switch(u, "ACROSS", "ACROSS_OLD");
    return 1;
}

DOMAINS_EXPORT long Initialize_BASIC_LIMIT_DC(CModUser* u)
{
    for (long row : {0, 1})
        for (long col : {0, 1})
            DeclareJacobian(u, row, col);
    return 1;
}

// DC decides contact from the present iterate; no damping.
long domains::Simulate_BASIC_LIMIT_DC(CModUser* u, double C)
{
    const double s = AcrossOf(u);
    const double contact = ContactOf(s, u->GetValNode_State("UL"), u->GetValNode_State("LL"));
    double f = 0.0, k = 0.0;
    if (contact == kUpperStop) {
        f = (s - u->GetValNode_State("UL")) * C;
        k = C;
    } else if (contact == kLowerStop) {
        f = (s - u->GetValNode_State("LL")) * C;
        k = C;
    }
    u->SetRealGSEntry(0, 0, k, 0);
    u->SetRealGSEntry(0, 1, -k, 0);
    u->SetRealGSEntry(1, 0, -k, 0);
    u->SetRealGSEntry(1, 1, k, 0);
    u->SetRealRSEntry(0, -f);
    u->SetRealRSEntry(1, f);
    u->SetValNode_State("ACROSS", s);
    u->SetValNode_State("THROUGH", f);
    u->SetValNode_State("DACROSS", 0.0);
    return 1;
}

long domains::Initialize_BASIC_LIMIT_AC(CModUser* u) { return Initialize_BASIC_LIMIT_DC(u); }

// In contact the stop is the admittance C + P*B between the pins; its force
// at the present phasors goes to the right-hand side, as in transient.
long domains::Simulate_BASIC_LIMIT_AC(CModUser* u, double C, double B)
{
    const CComplex P = getISIM_ECM_P(u);
    const CComplex X = AcrossPhasorOf(u);
    const double flag = u->GetValNode_State("FLAG");
    const bool contact = flag == kUpperStop || flag == kLowerStop;
    const CComplex Y = contact ? CComplex(C, 0.0) + P * B : CComplex();
    u->SetCplxGSEntry(0, 0, Y, 0);
    u->SetCplxGSEntry(0, 1, -Y, 0);
    u->SetCplxGSEntry(1, 0, -Y, 0);
    u->SetCplxGSEntry(1, 1, Y, 0);
    const CComplex F = Y * X;
    u->SetCplxRSEntry(0, CComplex() - F);
    u->SetCplxRSEntry(1, F);
    u->SetValNode_State("ACROSS", X);
    u->SetValNode_State("THROUGH", F);
    u->SetValNode_State("DACROSS", P * X);
    return 1;
}

// --- BASIC_LIMIT2: velocity-force --------------------------------------------

// Rows 0, 1: the stop force; row 2: x0 - x1 - dx2/dt = 0.
DOMAINS_EXPORT long Initialize_BASIC_LIMIT2(CModUser* u)
{
    for (long row : {0, 1})
        for (long col : {0, 1, 2})
            DeclareJacobian(u, row, col);
    u->SetSymbolicGSEntry(2, 0);
    u->SetSymbolicGSEntry(2, 1);
    DeclareDerivative(u, 2, 2);
    u->SetRealGSEntry(2, 0, 1.0);
    u->SetRealGSEntry(2, 1, -1.0);
    u->SetSVVal(2, u->GetValNode_nc(LimitPositionParameter(u)));
    return 1;
}

long domains::Simulate_BASIC_LIMIT2(CModUser* u, double C, double B)
{
    const double v = AcrossOf(u);
    const double s = u->GetSVVal(2);
    ControlStep(u, s, "IACROSS_OLD");
    const Law law = ForceLaw(u, s, v, C, B);
    u->SetRealGSEntry(0, 0, law.d, 0);
    u->SetRealGSEntry(0, 1, -law.d, 0);
    u->SetRealGSEntry(1, 0, -law.d, 0);
    u->SetRealGSEntry(1, 1, law.d, 0);
    StampPinPair(u, 2, law.k);
    u->SetRealGSEntry(2, 2, -getISIM_ECM_D_DT(u));
    u->SetRealRSEntry(0, -law.f);
    u->SetRealRSEntry(1, law.f);
    u->SetRealRSEntry(2, 0.0);
    u->SetValNode_State("IACROSS", s);
    u->SetValNode_State("THROUGH", law.f);
    u->SetValNode_State("ACROSS", v);
    return 1;
}

DOMAINS_EXPORT long Validate_BASIC_LIMIT2(CModUser* u)
{
    Switch(u, "IACROSS", "IACROSS_OLD");
    return 1;
}

// Row 2: x0 - x1 = 0, one velocity on both pins, as for a spring in DC;
// in contact the relative position x2 carries the force.
DOMAINS_EXPORT long Initialize_BASIC_LIMIT2_DC(CModUser* u)
{
    DeclareJacobian(u, 0, 2);
    DeclareJacobian(u, 1, 2);
    u->SetSymbolicGSEntry(2, 0);
    u->SetSymbolicGSEntry(2, 1);
    u->SetRealGSEntry(2, 0, 1.0);
    u->SetRealGSEntry(2, 1, -1.0);
    return 1;
}

// The lower stop is tested last and prevails when the limits are reversed.
// Row 2 keeps x0 - x1 = 0 at every iteration: in DC nothing moves, so both
// pins have one velocity whether the stop touches or not. Between the limits
// column 2 is empty: no equation fixes the relative position, and the host
// keeps it at its value (0 at the start); beyond a limit the force balance
// of the pin rows fixes it.
long domains::Simulate_BASIC_LIMIT2_DC(CModUser* u, double C)
{
    const double s = u->GetSVVal(2);
    const double upper = u->GetValNode_State("UL"), lower = u->GetValNode_State("LL");
    double f = 0.0, k = 0.0;
    if (s > upper) {
        f = (s - upper) * C;
        k = C;
    }
    if (s < lower) {
        f = (s - lower) * C;
        k = C;
    }
    StampPinPair(u, 2, k);
    u->SetRealRSEntry(0, -f);
    u->SetRealRSEntry(1, f);
    u->SetRealRSEntry(2, 0.0);
    u->SetValNode_State("IACROSS", s);
    u->SetValNode_State("THROUGH", f);
    u->SetValNode_State("ACROSS", AcrossOf(u));
    return 1;
}

DOMAINS_EXPORT long Close_BASIC_LIMIT2_DC(CModUser* u)
{
    StoreLimitRecord(u, u->GetValNode_State("IACROSS"));
    return 1;
}

DOMAINS_EXPORT long Initialize_BASIC_LIMIT2_AC(CModUser* u)
{
    LimitRecord record{};
    if (!RestoreLimitRecord(u, record))
        return 0;
    for (long row : {0, 1})
        for (long col : {0, 1, 2})
            DeclareJacobian(u, row, col);
    for (long col : {0, 1, 2})
        u->SetSymbolicGSEntry(2, col);
    u->SetCplxGSEntry(2, 0, CComplex(1.0, 0.0));
    u->SetCplxGSEntry(2, 1, CComplex(-1.0, 0.0));
    return 1;
}

// Rows 0, 1: d*(X0 - X1) + k*S; row 2: X0 - X1 - P*S = 0.
long domains::Simulate_BASIC_LIMIT2_AC(CModUser* u)
{
    LimitRecord record{};
    if (!RestoreLimitRecord(u, record))
        return 0;
    const CComplex X = AcrossPhasorOf(u);
    const CComplex S = u->GetCplxSVVal(2);
    const bool contact = record.contact == kUpperStop || record.contact == kLowerStop;
    const double k = contact ? record.c : 0.0, d = contact ? record.damping : 0.0;
    u->SetCplxGSEntry(0, 0, CComplex(d, 0.0), 0);
    u->SetCplxGSEntry(0, 1, CComplex(-d, 0.0), 0);
    u->SetCplxGSEntry(1, 0, CComplex(-d, 0.0), 0);
    u->SetCplxGSEntry(1, 1, CComplex(d, 0.0), 0);
    u->SetCplxGSEntry(0, 2, CComplex(k, 0.0), 0);
    u->SetCplxGSEntry(1, 2, CComplex(-k, 0.0), 0);
    u->SetCplxGSEntry(2, 2, -getISIM_ECM_P(u));
    const CComplex F = S * k + X * d;
    u->SetCplxRSEntry(0, CComplex() - F);
    u->SetCplxRSEntry(1, F);
    u->SetCplxRSEntry(2, CComplex());
    u->SetValNode_State("IACROSS", S);
    u->SetValNode_State("THROUGH", F);
    u->SetValNode_State("ACROSS", X);
    return 1;
}

// --- velocity-force spacer ----------------------------------------------------

long domains::Simulate_BASIC_SPACER_V(CModUser* u, double L)
{
    u->SetRealGSEntry(2, 2, -getISIM_ECM_D_DT(u));
    u->SetRealRSEntry(0, 0.0);
    u->SetRealRSEntry(1, 0.0);
    u->SetRealRSEntry(2, 0.0);
    u->SetRealRSEntry(3, -L);
    u->SetValNode_State("ACROSS", u->GetSVVal(1) - u->GetSVVal(0));
    u->SetValNode_State("THROUGH", u->GetSVVal(3));
    u->SetValNode_State("IACROSS", -u->GetSVVal(2));
    return 1;
}
