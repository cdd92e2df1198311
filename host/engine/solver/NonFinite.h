// What made a system or its solution leave the range of numbers, named as
// a user can act on it.
#pragma once

#include "Diagnostic.h"
#include "solver/Equations.h"

namespace engine {

// Names the instance whose values made the system non-finite, and the
// unknown whose equation it is: a value it wrote, a term of its row (an
// entry times the present point or the derivative history), a history that
// is itself beyond the range of numbers, or a row whose terms add up beyond
// it. x and hist as given to assembleRhs (either may be null).
Error nonFiniteSystem(const Equations& eq, double time, const double* x = nullptr, const double* hist = nullptr);
// A solution that is not finite at unknown u: what is on it.
Error nonFiniteSolution(const Equations& eq, int u, double time);

}  // namespace engine
