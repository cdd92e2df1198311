// Across, through and DACROSS source kernels: the stamps of every ideal
// source, the integral-across stamp, and the default validate and close
// functions.
#pragma once

#include "domains/frame/Export.h"
#include "hostapi/ModUser.h"

DOMAINS_EXPORT long Initialize_ACROSS(CModUser* u);
DOMAINS_EXPORT long Initialize_ACROSS_DC(CModUser* u);
DOMAINS_EXPORT long Initialize_ACROSS_AC(CModUser* u);
DOMAINS_EXPORT long Initialize_DACROSS_AC(CModUser* u);
DOMAINS_EXPORT long Initialize_THROUGH(CModUser* u);
DOMAINS_EXPORT long Initialize_THROUGH_DC(CModUser* u);
DOMAINS_EXPORT long Initialize_IACROSS(CModUser* u);
DOMAINS_EXPORT long Validate_BASIC(CModUser* u);
DOMAINS_EXPORT long Close_BASIC(CModUser* u);

namespace domains {

// Source value u imposed between the pins (across) or through the element
// (through), for the analysis named.
long Simulate_ACROSS(CModUser* u, double value);
long Simulate_ACROSS_DC(CModUser* u, double value);
long Simulate_ACROSS_AC(CModUser* u, const CComplex& value);
long Simulate_THROUGH(CModUser* u, double value);
long Simulate_THROUGH_DC(CModUser* u, double value);
long Simulate_THROUGH_AC(CModUser* u, const CComplex& value);

// DACROSS kernel of the position-domain velocity sources. Transient: x2 is
// the velocity, x3 the force carried from the first pin to the second; the
// operating point holds x0 - x1 at s0, time stepping x2 at u, and x2 is
// always the time derivative of x0 - x1. AC (on the across kernel's stamp):
// the position phasor is u / P.
long Initialize_DACROSS(CModUser* u, double velocity, double s0);
long Simulate_DACROSS(CModUser* u, double velocity, double s0);
long Simulate_DACROSS_AC(CModUser* u, const CComplex& velocity);

// A branch stamp: the flow variable `flow` leaves node `from` into the
// element and enters node `to`, and its own row reads x_from - x_to = rhs.
// Declares the four entries and writes them (complex in AC).
void StampBranch(CModUser* u, long from, long to, long flow, bool ac);

// Across difference of the first two pins, its derivative and its phasor.
inline double AcrossOf(CModUser* u) { return u->GetSVVal(0) - u->GetSVVal(1); }
inline double DAcrossOf(CModUser* u) { return u->GetDSVVal(0) - u->GetDSVVal(1); }
inline CComplex AcrossPhasorOf(CModUser* u) { return u->GetCplxSVVal(0) - u->GetCplxSVVal(1); }

}  // namespace domains
