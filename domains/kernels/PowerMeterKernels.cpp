// Power meters BASIC_WM, BASIC_DWM and BASIC_DWM2: the across difference of
// pins 0 and 1 (an ideal probe), the flow x4 along the path from pin 2 to
// pin 3 (no across drop), and their product.
#include "MeterKernels.h"
#include "PassiveKernels.h"
#include "SourceKernels.h"

using namespace domains;

namespace {

// The measured flow x4 passes from pin 2 to pin 3 with no across drop.
long InitializePath(CModUser* u)
{
    StampBranch(u, 2, 3, 4, false);
    return 1;
}

long InitializePathAC(CModUser* u)
{
    StampBranch(u, 2, 3, 4, true);
    return 1;
}

void ClearRightHandSide(CModUser* u)
{
    for (long row = 0; row <= 4; ++row)
        u->SetRealRSEntry(row, 0.0);
}

}  // namespace

// --- BASIC_WM: across * through ------------------------------------------

DOMAINS_EXPORT long Initialize_BASIC_WM(CModUser* u) { return InitializePath(u); }

DOMAINS_EXPORT long Initialize_BASIC_WM_AC(CModUser* u) { return InitializePathAC(u); }

long domains::Simulate_BASIC_WM(CModUser* u)
{
    ClearRightHandSide(u);
    const double a = AcrossOf(u);
    const double f = u->GetSVVal(4);
    u->SetValNode_State("ACROSS", a);
    u->SetValNode_State("THROUGH", f);
    u->SetValNode_State("POWER", f * a);
    return 1;
}

// Hands over the DC point: across difference A0, flow F0.
DOMAINS_EXPORT long Close_BASIC_WM_DC(CModUser* u)
{
    const double point[2] = {AcrossOf(u), u->GetSVVal(4)};
    StoreHandOver(u, point, 2);
    return 1;
}

// Small-signal power around the DC point: A0*F + F0*A.
long domains::Simulate_BASIC_WM_AC(CModUser* u)
{
    double point[2] = {0.0, 0.0};
    if (!ReadHandOver(u, point, 2))
        return 0;
    const CComplex a = AcrossPhasorOf(u);
    const CComplex f = u->GetCplxSVVal(4);
    u->SetValNode_State("ACROSS", a);
    u->SetValNode_State("THROUGH", f);
    u->SetValNode_State("POWER", point[0] * f + point[1] * a);
    return 1;
}

// --- BASIC_DWM: rate of change of the across difference * through ---------

DOMAINS_EXPORT long Initialize_BASIC_DWM(CModUser* u) { return InitializePath(u); }

DOMAINS_EXPORT long Initialize_BASIC_DWM_AC(CModUser* u) { return InitializePathAC(u); }

long domains::Simulate_BASIC_DWM(CModUser* u)
{
    ClearRightHandSide(u);
    const double v = getISIM_BASE(u) != 0.0 ? DAcrossOf(u) : 0.0;
    const double f = u->GetSVVal(4);
    u->SetValNode_State("DACROSS", v);
    u->SetValNode_State("THROUGH", f);
    u->SetValNode_State("POWER", f * v);
    return 1;
}

long domains::Simulate_BASIC_DWM_DC(CModUser* u)
{
    ClearRightHandSide(u);
    const double f = u->GetSVVal(4);
    u->SetValNode_State("DACROSS", 0.0);
    u->SetValNode_State("THROUGH", f);
    u->SetValNode_State("POWER", f * 0.0);
    return 1;
}

// Hands over the DC flow F0.
DOMAINS_EXPORT long Close_BASIC_DWM_DC(CModUser* u)
{
    const double f = u->GetSVVal(4);
    StoreHandOver(u, &f, 1);
    return 1;
}

long domains::Simulate_BASIC_DWM_AC(CModUser* u)
{
    double f0 = 0.0;
    if (!ReadHandOver(u, &f0, 1))
        return 0;
    const CComplex v = getISIM_ECM_P(u) * AcrossPhasorOf(u);
    u->SetValNode_State("DACROSS", v);
    u->SetValNode_State("THROUGH", u->GetCplxSVVal(4));
    u->SetValNode_State("POWER", v * f0);
    return 1;
}

// --- BASIC_DWM2: across * rate of change of the through quantity ----------

DOMAINS_EXPORT long Initialize_BASIC_DWM2(CModUser* u) { return InitializePath(u); }

DOMAINS_EXPORT long Initialize_BASIC_DWM2_AC(CModUser* u) { return InitializePathAC(u); }

// Transient and DC (where the host reports no derivative). At time 0 the
// flux is the one the operating point established, not one that changes:
// the host's derivative there is the jump from the initial values over the
// operating point's tiny step, and the meter reads 0, as the other
// differentiating meters do.
long domains::Simulate_BASIC_DWM2(CModUser* u)
{
    ClearRightHandSide(u);
    const double a = AcrossOf(u);
    const double df = getISIM_BASE(u) != 0.0 ? u->GetDSVVal(4) : 0.0;
    u->SetValNode_State("ACROSS", a);
    u->SetValNode_State("DTHROUGH", df);
    u->SetValNode_State("POWER", df * a);
    return 1;
}

// Hands over the DC across difference A0 (and a second, unused, 0).
DOMAINS_EXPORT long Close_BASIC_DWM2_DC(CModUser* u)
{
    const double point[2] = {AcrossOf(u), 0.0};
    StoreHandOver(u, point, 2);
    return 1;
}

long domains::Simulate_BASIC_DWM2_AC(CModUser* u)
{
    double point[2] = {0.0, 0.0};
    if (!ReadHandOver(u, point, 2))
        return 0;
    const CComplex df = getISIM_ECM_P(u) * u->GetCplxSVVal(4);
    u->SetValNode_State("ACROSS", AcrossPhasorOf(u));
    u->SetValNode_State("DTHROUGH", df);
    u->SetValNode_State("POWER", point[0] * df);
    return 1;
}
