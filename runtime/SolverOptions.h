// The settings of the runtime's analyses, as a test bench's .options gives them.
#pragma once

namespace vhdlrun {

struct SolverOptions {
    double reltol = 1e-9;
    double abstol = 1e-12;
    int maxiter = 50;
    double crosstol = 0.0;  // time within which a step check locates an event; 0: TMAX * 1e-6
    double hmin = 0.0;      // smallest step; 0: TSTOP * 1e-13
};

}  // namespace vhdlrun
