// Solver settings of a run (.options) and how the engine reports.
#pragma once

#include <string>
#include <vector>

#include "Diagnostic.h"
#include "netlist/Netlist.h"

namespace engine {

enum class Method { BE, Trap, Gear2 };

struct Options {
    double reltol = 1e-3;  // relative tolerance of Newton and of the local error
    double abstol = 1e-9;  // absolute tolerance, in the unit of each unknown and row
    double trtol = 1.0;    // local error allowed per step, in units of reltol/chgtol
    double chgtol = 1e-9;  // absolute floor of the local error of integrated unknowns (see parseOptions)
    double hmin = 0.0;     // smallest step; 0: 1e-9 of TSTOP
    int maxiter = 100;     // Newton iterations per point
    Method method = Method::Trap;
    bool fixedstep = false;
    bool level1Stop = false;
    bool trace = false;          // write the step controller's decisions to tran.trace.csv
    bool uic = false;            // every initial-value parameter counts as given
    bool danglingError = false;  // a node with one connection is an error, not a warning
};

// Reads the .options of a netlist; unknown keys and bad values are errors.
Error parseOptions(const Netlist& netlist, Options& out);

}  // namespace engine
