// The velocity-domain spring kernel's simulate routines of transient and DC,
// inline: a spring's simulate function becomes one routine with them.
#pragma once

#include "hostapi/ModUser.h"

namespace domains {

// "ACROSS" the pins' velocity difference, "THROUGH" the force c times the
// deflection (variable `deflection`), "IACROSS" the deflection.
inline void WriteSpringStates(CModUser* u, double c, long deflection)
{
    u->SetValNode_State("ACROSS", u->GetSVVal(0) - u->GetSVVal(1));
    u->SetValNode_State("THROUGH", c * u->GetSVVal(deflection));
    u->SetValNode_State("IACROSS", u->GetSVVal(deflection));
}

// What the transient kernel writes into the state nodes, for a model to
// show as its outputs without reading them back.
struct SpringStates {
    double velocity, force, deflection;  // "ACROSS", "THROUGH", "IACROSS"
};

// Transient, rate c: pins +-c*x3; row 2 x2 - dx3/dt = 0; row 3
// x0 - x1 - x2 = 0 (x0 - x1 = 0 when `tied`: at the operating point without
// a given deflection).
[[gnu::always_inline]] inline SpringStates StampSpringV(CModUser* u, double c, bool tied)
{
    u->SetRealGSEntry(0, 3, c);
    u->SetRealGSEntry(1, 3, -c);
    u->SetRealGSEntry(2, 3, -getISIM_ECM_D_DT(u));
    u->SetRealGSEntry(3, 2, tied ? 0.0 : -1.0);
    for (long row = 0; row < 4; ++row)
        u->SetRealRSEntry(row, 0.0);
    const double deflection = u->GetSVVal(3);
    const SpringStates s{u->GetSVVal(0) - u->GetSVVal(1), c * deflection, deflection};
    u->SetValNode_State("ACROSS", s.velocity);
    u->SetValNode_State("THROUGH", s.force);
    u->SetValNode_State("IACROSS", s.deflection);
    return s;
}

// Without a given deflection the operating point ties both pins to one
// velocity (row 3: x0 - x1 = 0).
inline bool TiedSpringV(CModUser* u, int sInitGiven) { return sInitGiven == 0 && u->IsTransientOP() != 0; }

inline long Simulate_BASIC_SPRING_V(CModUser* u, double c, int sInitGiven)
{
    StampSpringV(u, c, TiedSpringV(u, sInitGiven));
    return 1;
}

// DC, rate c: pins +-c*x2.
inline long Simulate_BASIC_SPRING_V_DC(CModUser* u, double c)
{
    u->SetRealGSEntry(0, 2, c);
    u->SetRealGSEntry(1, 2, -c);
    WriteSpringStates(u, c, 2);
    return 1;
}

}  // namespace domains
