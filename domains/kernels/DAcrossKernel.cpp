// DACROSS kernel: imposes the time derivative of the across quantity (the
// velocity between two position pins) and, at the transient operating
// point, the across quantity itself (the initial position).
#include "SourceKernels.h"

using namespace domains;

namespace {

// Rows and variables of the transient stamp: x0, x1 the pins, x2 the
// velocity, x3 the force from the first pin through the source to the
// second.
constexpr long kVelocity = 2;
constexpr long kForce = 3;

}  // namespace

// Every entry is Jacobian-only: the simulate routine writes each row's
// residual into the right-hand side, so the rows switch between the
// operating point and time stepping without new entries.
long domains::Initialize_DACROSS(CModUser* u, double velocity, double s0)
{
    const long cells[][2] = {{0, kForce}, {1, kForce}, {kVelocity, 0}, {kVelocity, 1}, {kVelocity, kVelocity},
        {kForce, 0}, {kForce, 1}, {kForce, kVelocity}};
    for (const auto& c : cells)
        u->SetSymbolicGSEntry(c[0], c[1], 0, GS_ENTRY_JACOBIAN_ONLY);
    u->SetRealGSEntry(0, kForce, 1.0);
    u->SetRealGSEntry(1, kForce, -1.0);
    u->SetRealGSEntry(kForce, kVelocity, 1.0);
    u->SetValNode_State("ACROSS", s0);
    u->SetValNode_State("DACROSS", velocity);
    return 1;
}

long domains::Simulate_DACROSS(CModUser* u, double velocity, double s0)
{
    // The operating point is a state of rest at the initial position: the
    // position's derivative there is 0. (The host computes it as a tiny
    // step from zero initial values, whose derivative s0 / h0 would make
    // the velocity huge at time 0 and then jump.)
    const bool operatingPoint = u->IsTransientOP() != 0;
    const double a = AcrossOf(u);
    const double da = operatingPoint ? 0.0 : DAcrossOf(u);
    const double v = u->GetSVVal(kVelocity);
    const double f = u->GetSVVal(kForce);
    const double D = operatingPoint ? 0.0 : getISIM_ECM_D_DT(u);
    if (operatingPoint) {
        // Row 2: x0 - x1 = s0.
        u->SetRealGSEntry(kVelocity, 0, 1.0);
        u->SetRealGSEntry(kVelocity, 1, -1.0);
        u->SetRealGSEntry(kVelocity, kVelocity, 0.0);
        u->SetRealRSEntry(kVelocity, s0 - a);
    } else {
        // Row 2: x2 = u.
        u->SetRealGSEntry(kVelocity, 0, 0.0);
        u->SetRealGSEntry(kVelocity, 1, 0.0);
        u->SetRealGSEntry(kVelocity, kVelocity, 1.0);
        u->SetRealRSEntry(kVelocity, velocity - v);
    }
    // Pin rows: x3 leaves the first pin and enters the second.
    u->SetRealRSEntry(0, -f);
    u->SetRealRSEntry(1, f);
    // Row 3: x2 = d(x0 - x1)/dt.
    u->SetRealRSEntry(kForce, da - v);
    u->SetRealGSEntry(kForce, 0, -D);
    u->SetRealGSEntry(kForce, 1, D);
    u->SetValNode_State("ACROSS", a);
    u->SetValNode_State("THROUGH", f);
    u->SetValNode_State("DACROSS", da);
    return 1;
}

// On the across kernel's AC stamp, whose row 2 sets the across phasor to
// its right-hand side: the position is the velocity divided by P. The state
// nodes move up one order: "ACROSS" is the velocity, "IACROSS" the position.
long domains::Simulate_DACROSS_AC(CModUser* u, const CComplex& velocity)
{
    const CComplex p = getISIM_ECM_P(u);
    // At zero frequency a velocity moves the position without bound; the
    // position phasor is reported as 0 rather than a division by zero.
    const bool still = p == CComplex();
    u->SetCplxRSEntry(2, still ? CComplex() : velocity / p);
    const CComplex a = AcrossPhasorOf(u);
    u->SetValNode_State("ACROSS", a * p);
    u->SetValNode_State("THROUGH", u->GetCplxSVVal(2));
    u->SetValNode_State("DACROSS", a * p * p);
    u->SetValNode_State("IACROSS", a);
    return 1;
}
