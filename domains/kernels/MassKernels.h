// The velocity-force mass kernel's simulate routines of transient and DC,
// inline: a mass's simulate function becomes one routine with them.
#pragma once

#include "hostapi/ModUser.h"

namespace domains {

// What the transient kernel writes into the state nodes: "ACROSS" the
// velocity, "THROUGH" the force m times the acceleration, "DACROSS" the
// acceleration, "IACROSS" the position. A model shows them as its outputs
// straight from here rather than reading the state nodes back.
struct MassStates {
    double velocity, force, acceleration, position;
};

// Transient, mass m: (0,2) D (0 when `free`: no force into the pin, at the
// operating point when no initial velocity is given), (1,1) -D, (2,0) -m.
[[gnu::always_inline]] inline MassStates StampMassV(CModUser* u, double m, bool free)
{
    const double D = getISIM_ECM_D_DT(u);
    u->SetRealGSEntry(0, 2, free ? 0.0 : D);
    u->SetRealGSEntry(1, 1, -D);
    u->SetRealGSEntry(2, 0, -m);
    const double acceleration = u->GetDSVVal(0);
    const MassStates s{u->GetSVVal(0), m * acceleration, acceleration, u->GetSVVal(1)};
    u->SetValNode_State("ACROSS", s.velocity);
    u->SetValNode_State("THROUGH", s.force);
    u->SetValNode_State("DACROSS", s.acceleration);
    u->SetValNode_State("IACROSS", s.position);
    return s;
}

// Without a given velocity the network decides it at the operating point.
inline bool FreeMassV(CModUser* u, int vInitGiven) { return vInitGiven == 0 && u->IsTransientOP() != 0; }

inline long Simulate_BASIC_MASS_V(CModUser* u, double m, int vInitGiven)
{
    StampMassV(u, m, FreeMassV(u, vInitGiven));
    return 1;
}

// DC: at rest at sInit, no force.
inline long Simulate_BASIC_MASS_V_DC(CModUser* u, double sInit)
{
    u->SetRealRSEntry(0, 0.0);
    u->SetRealRSEntry(1, sInit);
    u->SetRealRSEntry(2, 0.0);
    u->SetValNode_State("ACROSS", u->GetSVVal(0));
    u->SetValNode_State("THROUGH", 0.0);
    u->SetValNode_State("DACROSS", u->GetDSVVal(0));
    u->SetValNode_State("IACROSS", u->GetSVVal(1));
    return 1;
}

}  // namespace domains
