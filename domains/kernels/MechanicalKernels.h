// Mass kernels of both mechanical formulations and the velocity-domain
// spring kernel. The models pass their element values in and copy the state
// nodes the kernels write into their outputs.
#pragma once

#include "MassKernels.h"
#include "SpringKernel.h"
#include "domains/frame/Export.h"
#include "hostapi/ModUser.h"

// Velocity-domain spring: bound directly as the springs' initialize functions.
DOMAINS_EXPORT long Initialize_BASIC_SPRING_V(CModUser* u);
DOMAINS_EXPORT long Initialize_BASIC_SPRING_V_DC(CModUser* u);
DOMAINS_EXPORT long Initialize_BASIC_SPRING_V_AC(CModUser* u);

namespace domains {

// Velocity-force mass m on one pin: x0 pin velocity, x1 position, x2
// momentum m*x0 (transient); x2 the force it carries, 0 (DC); x1 the force
// phasor (AC). Without a given initial velocity the mass puts no force into
// its pin at the transient operating point.
long Initialize_BASIC_MASS_V(CModUser* u, double sInit, double vInit, double m, int vInitGiven);
long Initialize_BASIC_MASS_V_DC(CModUser* u, double sInit);
// (Simulate_BASIC_MASS_V and Simulate_BASIC_MASS_V_DC: MassKernels.h.)
long Initialize_BASIC_MASS_V_AC(CModUser* u);
long Simulate_BASIC_MASS_V_AC(CModUser* u, const CComplex& m);

// Position-force mass m on one pin: x0 pin position, x1 its copy, x2
// velocity, x3 force (transient); x1 the force (DC, AC).
long Initialize_BASIC_MASS_S(CModUser* u, double sInit, double vInit, int sInitGiven, int vInitGiven);
long Simulate_BASIC_MASS_S(CModUser* u, double m, int sInitGiven, double sInit, double vInit);
long Initialize_BASIC_MASS_S_DC(CModUser* u);
long Simulate_BASIC_MASS_S_DC(CModUser* u);
long Initialize_BASIC_MASS_S_AC(CModUser* u);
long Simulate_BASIC_MASS_S_AC(CModUser* u, const CComplex& m);

// Velocity-domain spring of rate c: x2 relative velocity and x3 deflection
// (transient), x2 deflection (DC, AC); force c times the deflection leaves
// pin 1 and enters pin 2.
// (Simulate_BASIC_SPRING_V and Simulate_BASIC_SPRING_V_DC: SpringKernel.h.)
long Simulate_BASIC_SPRING_V_AC(CModUser* u, const CComplex& c);

}  // namespace domains
