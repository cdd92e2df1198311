// One run of domsim: read the netlist, load the library, build the circuit,
// run the analyses in order, plot; and the catalogue queries.
#pragma once

#include <iosfwd>
#include <string>

#include "circuit/ModelLibrary.h"
#include "run/ParameterSweep.h"

namespace engine {

struct RunRequest {
    std::string netlist;  // "-": the netlist is read from standard input
    std::string library;
    std::string outDir;  // empty: out/<netlist name without extension>
    bool plot = false;
    bool quiet = false;
    // One point of a sweep: the .set lines of this file apply after the
    // netlist, whose .step lines are then ignored.
    std::string point;
    SweepMode sweepMode = SweepMode::Run;  // for a netlist with .step lines
    int jobs = 0;                          // points of a sweep at once; 0: the machine's cores
    std::string self;                      // the domsim executable, which runs the points
    // The run's circuit is not taken apart when it ends (domsim: the
    // process ends with it).
    bool leaveToExit = false;
};

// Exit status: 0 all analyses ran, 1 an analysis failed, 2 the input is wrong.
int runSimulation(const RunRequest& request);
int listModels(const std::string& library, std::ostream& out);
int describeModel(const std::string& library, const std::string& model, std::ostream& out);

}  // namespace engine
