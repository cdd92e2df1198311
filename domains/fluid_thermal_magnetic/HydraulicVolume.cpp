// Compressible fluid volume CHYD: pressure x0 (Pa) at its one pin against the
// reference, stored volume x1 = C*x0 (m^3) with C = "VOL"/"B" (m^3/Pa). Below
// -1E5 Pa the volume holds the pressure: its capacity grows 1E9 + 1 times, and
// a step that crosses the limit is retried at the minimum step width.
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "Functions.h"
#include "domains/frame/ModelShape.h"
#include "domains/kernels/PassiveKernels.h"

using namespace domains;

namespace {

constexpr double kLowPressure = -1e5;        // Pa
constexpr double kLowPressureGain = 1e9;     // extra capacity below the limit, times C
constexpr double kSmallestCapacity = 1e-16;  // used for a volume of exactly 0

// C = "VOL"/"B"; a zero volume gives the smallest capacity, a zero bulk
// modulus is refused.
bool Capacity(CModUser* u, double& C)
{
    C = u->GetValNode_nc("VOL") / u->GetValNode_nc("B");
    return UsableValue(u, C, "capacity VOL/B");
}

// The extra capacity Cx and its offset Qx = -1E5*Cx below the limit; both
// 0 above it and at it.
struct LowPressureTerms {
    double Cx = 0.0;
    double Qx = 0.0;
};

LowPressureTerms LowPressureTermsAt(double C, double p)
{
    LowPressureTerms x;
    if (p < kLowPressure) {
        x.Cx = kLowPressureGain * C;
        x.Qx = kLowPressure * x.Cx;
    }
    return x;
}

// The stored volume at pressure p by the volume's own law, on p's side of
// the limit: C*p above it, C*p + 1E9*C*(p + 1E5) below it (p + 1E5 is exact
// near the limit, where the two terms of Cx*p - Qx would cancel).
double StoredVolume(double C, double p)
{
    const double q = C * p;
    return p < kLowPressure ? q + LowPressureTermsAt(C, p).Cx * (p - kLowPressure) : q;
}

// The relation between pressure p and stored volume q: q = C*p above the
// limit, q = C*p + 1E9*C*(p + 1E5) below it. Writes the row's Jacobian
// (1,1) and returns the residual p - (q + Qx)/(C + Cx).
double StorageResidual(CModUser* u, double C, double p, double q)
{
    const LowPressureTerms x = LowPressureTermsAt(C, p);
    const double Cx = x.Cx, Qx = x.Qx;
    if (C == 0.0)
        C = kSmallestCapacity;
    // The slope of the residual in q is -1/(C + Cx) in either region.
    u->SetRealGSEntry(1, 1, -1.0 / (C + Cx));
    return p - (q + Qx) / (C + Cx);
}

void WriteOutputs(CModUser* u, double C, double p, double flow, double q)
{
    u->SetValNode_nc("C", C == 0.0 ? kSmallestCapacity : C);
    u->SetValNode_nc("P", p);
    u->SetValNode_nc("Q", flow);
    u->SetValNode_nc("CHARGE", q);
}

// A step is wider than the minimum only by more than the rounding of the
// present time: a retry at the minimum width lands on t + hmin, which in
// floating point can differ from hmin by a few units of t's last place.
bool WiderThanMinimum(CModUser* u)
{
    const double slack = 8.0 * DBL_EPSILON * std::fabs(getISIM_BASE(u));
    return getISIM_BASE_STEP(u) > getISIM_BASE_MIN(u) + slack;
}

}  // namespace

DOMAINS_EXPORT long Prepare_CHYD(CModUser* u) { return PrepareShape(u, kShapeCHYD); }

// Row 0: the flow out of the pin is dq/dt; row 1: the storage relation. Both
// are written as residuals with their Jacobian. The volume starts at the one
// its law gives for "P0" on P0's side of the limit, so that a run continued
// from a pressure below -1E5 Pa (a final.net of a drained volume) starts
// where the last one ended.
DOMAINS_EXPORT long Initialize_CHYD(CModUser* u)
{
    double C = 0.0;
    if (!Capacity(u, C))
        return 0;
    u->SetSymbolicGSEntry(0, 1, 0, GS_ENTRY_JACOBIAN_ONLY);
    u->SetSymbolicGSEntry(1, 0, 0, GS_ENTRY_JACOBIAN_ONLY);
    u->SetSymbolicGSEntry(1, 1, 0, GS_ENTRY_JACOBIAN_ONLY);
    u->SetRealGSEntry(1, 0, 1.0);
    u->SetSVVal(1, StoredVolume(C, u->GetValNode_nc("P0")));
    return 1;
}

DOMAINS_EXPORT long Simulate_CHYD(CModUser* u)
{
    double C = 0.0;
    if (!Capacity(u, C))
        return 0;
    const double p = u->GetSVVal(0);
    const double q = u->GetSVVal(1);
    const double flow = u->GetDSVVal(1);
    const double pOld = u->GetValNode_State("P_OLD");
    // A step that crosses the limit is retried at the minimum width; the
    // operating point before time stepping is no step to retry.
    const bool crossed = (p < kLowPressure && pOld > kLowPressure) || (p > kLowPressure && pOld < kLowPressure);
    if (crossed && u->IsTransientOP() == 0 && WiderThanMinimum(u)) {
        setOSIM_ECM_REJECT(u);
        setOSIM_ECM_SYNC(u, getISIM_BASE_MIN(u));
    }
    u->SetRealGSEntry(0, 1, getISIM_ECM_D_DT(u));
    const double residual = StorageResidual(u, C, p, q);
    u->SetRealRSEntry(0, -flow);
    u->SetRealRSEntry(1, -residual);
    WriteOutputs(u, C, p, flow, q);
    return 1;
}

// Remembers the accepted pressure for the crossing test of the next step.
DOMAINS_EXPORT long Validate_CHYD(CModUser* u)
{
    u->SetValNode_State("P_OLD", u->GetValNode_nc("P"));
    return 1;
}

DOMAINS_EXPORT const char* SaveInitVal_CHYD(CModUser* u, int index, double& value)
{
    return SaveOneInitialValue(u, index, value, "P", "P0");
}

// DC: no flow; the stored volume follows the pressure the network imposes.
DOMAINS_EXPORT long Initialize_CHYD_DC(CModUser* u)
{
    u->SetSymbolicGSEntry(1, 0, 0, GS_ENTRY_JACOBIAN_ONLY);
    u->SetSymbolicGSEntry(1, 1, 0, GS_ENTRY_JACOBIAN_ONLY);
    u->SetRealGSEntry(1, 0, 1.0);
    return 1;
}

DOMAINS_EXPORT long Simulate_CHYD_DC(CModUser* u)
{
    double C = 0.0;
    if (!Capacity(u, C))
        return 0;
    const double p = u->GetSVVal(0);
    const double q = u->GetSVVal(1);
    const double residual = StorageResidual(u, C, p, q);
    u->SetRealRSEntry(0, 0.0);
    u->SetRealRSEntry(1, -residual);
    WriteOutputs(u, C, p, 0.0, q);
    return 1;
}

// A pressure below the limit at the end of DC is reported at level 1; if the
// host stops, nothing is handed over.
DOMAINS_EXPORT long Close_CHYD_DC(CModUser* u)
{
    if (u->GetSVVal(0) < kLowPressure) {
        char message[512];
        std::snprintf(message, sizeof message, "%s: Pressure lower than -1E5 Pa", u->GetUseName());
        if (Report2Sim(u, 1, message) != 0)
            return 0;
    }
    double C = 0.0;
    if (!Capacity(u, C))
        return 0;
    return Close_BASIC_C2_DC(u, C == 0.0 ? kSmallestCapacity : C);
}

// The stamp uses the capacity handed over at the end of DC; the outputs "C"
// and "CHARGE" the present parameters.
DOMAINS_EXPORT long Simulate_CHYD_AC(CModUser* u)
{
    double C = 0.0;
    if (Simulate_BASIC_C2_AC(u) == 0 || !Capacity(u, C))
        return 0;
    const CComplex p = u->GetValNode_StateCplx("ACROSS");
    u->SetValNode_nc("P", p);
    u->SetValNode_nc("Q", u->GetValNode_StateCplx("THROUGH"));
    u->SetValNode_nc("C", C);
    u->SetValNode_nc("CHARGE", C * p);
    return 1;
}
