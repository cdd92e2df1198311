// The storage kernel's simulate routines of transient and DC, inline: they
// run at every evaluation of every thermal capacitance, and the model that
// calls them with its capacity becomes one routine with them.
#pragma once

#include "ElementValues.h"
#include "hostapi/ModUser.h"

namespace domains {

// What the transient kernel writes into the state nodes, for a model to
// show as its outputs without reading them back.
struct StorageStates {
    double across, through;  // "ACROSS", "THROUGH"
};

// Transient, capacity C: the pin's flow is dx1/dt (entry (0,1) D), row 1
// x0 - x1/C = 0. False (reported) for a capacity that is zero or not finite.
[[gnu::always_inline]] inline bool StampC2(CModUser* u, double C, StorageStates& s)
{
    if (!UsableDivisor(u, C, "capacity"))
        return false;
    u->SetRealGSEntry(0, 1, getISIM_ECM_D_DT(u), 0);
    u->SetRealGSEntry(1, 1, -1.0 / C);
    u->SetRealRSEntry(0, 0.0);
    u->SetRealRSEntry(1, 0.0);
    s = {u->GetSVVal(0), u->GetDSVVal(1)};
    u->SetValNode_State("ACROSS", s.across);
    u->SetValNode_State("THROUGH", s.through);
    return true;
}

inline long Simulate_BASIC_C2(CModUser* u, double C)
{
    StorageStates s;
    return StampC2(u, C, s) ? 1 : 0;
}

// DC: row 1 alone; no flow.
inline long Simulate_BASIC_C2_DC(CModUser* u, double C)
{
    if (!UsableDivisor(u, C, "capacity"))
        return 0;
    u->SetRealGSEntry(1, 1, -1.0 / C);
    u->SetRealRSEntry(0, 0.0);
    u->SetRealRSEntry(1, 0.0);
    u->SetValNode_State("ACROSS", u->GetSVVal(0));
    u->SetValNode_State("THROUGH", 0.0);
    return 1;
}

}  // namespace domains
