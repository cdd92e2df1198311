// Mass kernels BASIC_MASS_V (velocity-force: the pin carries velocity, m/s or
// rad/s) and BASIC_MASS_S (position-force: the pin carries position, m or
// rad). Momentum or force are internal variables; masses in kg or kg m^2.
// The velocity-force simulate routines of transient and DC are inline
// (MassKernels.h).
#include "MechanicalKernels.h"

using namespace domains;

namespace {

void DeclareOrdinary(CModUser* u, long row, long col) { u->SetSymbolicGSEntry(row, col); }
void DeclareDerivative(CModUser* u, long row, long col) { u->SetSymbolicGSEntry(row, col, 0, GS_ENTRY_DERIVATIVE); }

}  // namespace

// --- velocity-force ------------------------------------------------------

// Rows: pin + dp/dt; row 1: v - ds/dt = 0; row 2: p - m*v = 0.
long domains::Initialize_BASIC_MASS_V(CModUser* u, double sInit, double vInit, double m, int vInitGiven)
{
    DeclareDerivative(u, 0, 2);
    DeclareOrdinary(u, 1, 0);
    DeclareDerivative(u, 1, 1);
    DeclareOrdinary(u, 2, 0);
    DeclareOrdinary(u, 2, 2);
    u->SetRealGSEntry(1, 0, 1.0);
    u->SetRealGSEntry(2, 2, 1.0);
    u->SetSVVal(1, sInit);
    if (vInitGiven != 0) {
        u->SetSVVal(0, vInit);
        u->SetSVVal(2, vInit * m);
    }
    return 1;
}

// Rows: pin + x2; row 1: x1 = sInit; row 2: x2 = 0. At rest, no force.
long domains::Initialize_BASIC_MASS_V_DC(CModUser* u, double sInit)
{
    DeclareOrdinary(u, 0, 2);
    DeclareOrdinary(u, 1, 1);
    DeclareOrdinary(u, 2, 2);
    u->SetRealGSEntry(0, 2, 1.0);
    u->SetRealGSEntry(1, 1, 1.0);
    u->SetRealGSEntry(2, 2, 1.0);
    u->SetRealRSEntry(1, sInit);
    u->SetSVVal(1, sInit);
    return 1;
}

// Rows: pin + x1; row 1: x1 - P*m*x0 = 0.
long domains::Initialize_BASIC_MASS_V_AC(CModUser* u)
{
    DeclareOrdinary(u, 0, 1);
    DeclareOrdinary(u, 1, 0);
    DeclareOrdinary(u, 1, 1);
    u->SetCplxGSEntry(0, 1, CComplex(1.0, 0.0));
    u->SetCplxGSEntry(1, 1, CComplex(1.0, 0.0));
    return 1;
}

long domains::Simulate_BASIC_MASS_V_AC(CModUser* u, const CComplex& m)
{
    const CComplex P = getISIM_ECM_P(u);
    u->SetCplxGSEntry(1, 0, -P * m);
    const CComplex v = u->GetCplxSVVal(0);
    u->SetValNode_State("ACROSS", v);
    u->SetValNode_State("THROUGH", u->GetCplxSVVal(1));
    u->SetValNode_State("DACROSS", P * v);
    u->SetValNode_State("IACROSS", v / P);
    return 1;
}

// --- position-force ------------------------------------------------------

// Rows: pin + F; row 1: s - x1 = 0; row 2: F - m*dv/dt = 0; row 3: v - ds/dt = 0.
long domains::Initialize_BASIC_MASS_S(CModUser* u, double sInit, double vInit, int sInitGiven, int vInitGiven)
{
    DeclareOrdinary(u, 0, 3);
    DeclareOrdinary(u, 1, 0);
    DeclareOrdinary(u, 1, 1);
    DeclareDerivative(u, 2, 2);
    DeclareOrdinary(u, 2, 3);
    DeclareDerivative(u, 3, 0);
    DeclareOrdinary(u, 3, 1);
    DeclareOrdinary(u, 3, 2);
    if (sInitGiven == 0) {
        u->SetSVVal(2, 0.0);
        return 1;
    }
    u->SetSVVal(0, sInit);
    u->SetSVVal(1, sInit);
    if (vInitGiven != 0)
        u->SetSVVal(2, vInit);
    return 1;
}

namespace {

// The operating point: the pin held at sInit and the velocity at vInit when
// the position is given; otherwise position and velocity 0 and no force.
void StampMassAtOperatingPoint(CModUser* u, int sInitGiven, double sInit, double vInit)
{
    u->SetRealGSEntry(1, 0, 1.0);
    u->SetRealGSEntry(1, 1, -1.0);
    u->SetRealGSEntry(2, 2, 1.0);
    u->SetRealGSEntry(2, 3, 0.0);
    u->SetRealGSEntry(3, 0, 0.0);
    u->SetRealGSEntry(3, 1, 1.0);
    u->SetRealGSEntry(3, 2, 0.0);
    const bool given = sInitGiven != 0;
    u->SetRealGSEntry(0, 3, given ? 1.0 : 0.0);
    u->SetRealRSEntry(0, given ? sInit : 0.0);
    u->SetRealRSEntry(1, given ? sInit : 0.0);
    u->SetRealRSEntry(2, given ? vInit : 0.0);
    u->SetRealRSEntry(3, 0.0);
}

}  // namespace

long domains::Simulate_BASIC_MASS_S(CModUser* u, double m, int sInitGiven, double sInit, double vInit)
{
    if (u->IsTransientOP() != 0) {
        StampMassAtOperatingPoint(u, sInitGiven, sInit, vInit);
    } else {
        const double D = getISIM_ECM_D_DT(u);
        u->SetRealGSEntry(0, 3, 1.0);
        u->SetRealGSEntry(1, 0, 1.0);
        u->SetRealGSEntry(1, 1, -1.0);
        u->SetRealGSEntry(2, 2, -D * m);
        u->SetRealGSEntry(2, 3, 1.0);
        u->SetRealGSEntry(3, 0, -D);
        u->SetRealGSEntry(3, 1, 0.0);
        u->SetRealGSEntry(3, 2, 1.0);
        for (long row = 0; row < 4; ++row)
            u->SetRealRSEntry(row, 0.0);
    }
    const double acceleration = u->GetDSVVal(2);
    u->SetValNode_State("ACROSS", u->GetSVVal(1));
    u->SetValNode_State("THROUGH", m * acceleration);
    u->SetValNode_State("DACROSS", u->GetSVVal(2));
    u->SetValNode_State("DDACROSS", acceleration);
    return 1;
}

// Pin row + x1 and nothing else: the force variable has no row of its own.
long domains::Initialize_BASIC_MASS_S_DC(CModUser* u)
{
    DeclareOrdinary(u, 0, 1);
    u->SetRealGSEntry(0, 1, 1.0);
    return 1;
}

long domains::Simulate_BASIC_MASS_S_DC(CModUser* u)
{
    u->SetValNode_State("ACROSS", u->GetSVVal(0));
    u->SetValNode_State("THROUGH", u->GetSVVal(1));
    return 1;
}

// Rows: pin + x1; row 1: x1 - P^2*m*x0 = 0.
long domains::Initialize_BASIC_MASS_S_AC(CModUser* u) { return Initialize_BASIC_MASS_V_AC(u); }

long domains::Simulate_BASIC_MASS_S_AC(CModUser* u, const CComplex& m)
{
    const CComplex P = getISIM_ECM_P(u);
    u->SetCplxGSEntry(1, 0, (-P) * P * m);
    const CComplex s = u->GetCplxSVVal(0);
    u->SetValNode_State("ACROSS", s);
    u->SetValNode_State("DACROSS", P * s);
    u->SetValNode_State("DDACROSS", P * (P * s));
    u->SetValNode_State("THROUGH", u->GetCplxSVVal(1));
    return 1;
}
