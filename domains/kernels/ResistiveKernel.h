// The resistive kernel's simulate routines of transient and DC, inline: they
// run at every evaluation of every resistance and damper, and a model that
// calls them with its element value becomes one routine with them.
#pragma once

#include "ElementValues.h"
#include "SourceKernels.h"
#include "hostapi/ModUser.h"

namespace domains {

// The conductance G between the two pins: (0,0) and (1,1) G, (0,1) and
// (1,0) -G.
inline void WriteConductance(CModUser* u, double G)
{
    u->SetRealGSEntry(0, 0, G);
    u->SetRealGSEntry(0, 1, -G);
    u->SetRealGSEntry(1, 0, -G);
    u->SetRealGSEntry(1, 1, G);
}

// What the transient kernel writes into the state nodes, for a model to
// show as its outputs without reading them back.
struct ResistiveStates {
    double across, through, dacross, iacross;  // "ACROSS", "THROUGH", "DACROSS", "IACROSS"
};

// Transient, conductance G: the conductance; row 2 holds x2 at 0 at the
// operating point and makes it the integral of x0 - x1 afterwards. False
// (reported) for a conductance that is not finite.
[[gnu::always_inline]] inline bool StampR(CModUser* u, double G, ResistiveStates& s)
{
    if (!UsableValue(u, G, "conductance"))
        return false;
    WriteConductance(u, G);
    if (u->IsTransientOP() != 0) {
        // x2 = 0 at the operating point.
        u->SetRealGSEntry(2, 0, 0.0);
        u->SetRealGSEntry(2, 1, 0.0);
        u->SetRealGSEntry(2, 2, 1.0);
    } else {
        u->SetRealGSEntry(2, 0, 1.0);
        u->SetRealGSEntry(2, 1, -1.0);
        u->SetRealGSEntry(2, 2, -getISIM_ECM_D_DT(u));
    }
    u->SetRealRSEntry(0, 0.0);
    u->SetRealRSEntry(1, 0.0);
    u->SetRealRSEntry(2, 0.0);
    const double a = AcrossOf(u);
    s = {a, G * a, DAcrossOf(u), u->GetSVVal(2)};
    u->SetValNode_State("ACROSS", s.across);
    u->SetValNode_State("THROUGH", s.through);
    u->SetValNode_State("DACROSS", s.dacross);
    u->SetValNode_State("IACROSS", s.iacross);
    return true;
}

inline long Simulate_BASIC_R(CModUser* u, double G)
{
    ResistiveStates s;
    return StampR(u, G, s) ? 1 : 0;
}

// DC: the conductance alone.
inline long Simulate_BASIC_R_DC(CModUser* u, double G)
{
    if (!UsableValue(u, G, "conductance"))
        return 0;
    WriteConductance(u, G);
    const double a = AcrossOf(u);
    u->SetValNode_State("ACROSS", a);
    u->SetValNode_State("THROUGH", G * a);
    u->SetValNode_State("DACROSS", 0.0);
    return 1;
}

}  // namespace domains
