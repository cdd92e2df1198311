// Parameter sweeps (.step): the grid of points, each run as a domsim process
// of its own with a .set overlay (at most as many at once as asked), and the
// summary of every point per analysis with the family plots.
#pragma once

#include <string>
#include <vector>

#include "circuit/Circuit.h"
#include "netlist/Netlist.h"
#include "output/Plot.h"

namespace engine {

// One point of the grid: its folder (step-0001, ...) and the text of each
// stepped parameter's value, in the order of the .step lines.
struct SweepPoint {
    std::string folder;
    std::vector<std::string> values;
};

// The grid of the netlist's .step lines, the first line varying slowest;
// an element or parameter that the circuit does not have, or a grid of more
// than kMostSweepPoints points, is an error at its line.
constexpr double kMostSweepPoints = 100000;
Error planSweep(const Netlist& netlist, const Circuit& circuit, std::vector<SweepPoint>& points);

enum class SweepMode {
    Run,    // plan, run every point, merge
    Plan,   // only write the points' overlays and points.txt
    Merge,  // only gather the points' results into the summaries (and plots)
};

struct SweepRequest {
    std::string netlist;  // as given on the command line
    std::string library;
    std::string self;  // the domsim executable that runs each point
    std::string dir;
    SweepMode mode = SweepMode::Run;
    int jobs = 0;  // points at once; 0: the machine's cores
    bool plot = false;
    bool quiet = false;
    std::string lastStepLabel;           // x axis of the operating point's family: "R1.K (K/W)"
    std::vector<std::string> stepUnits;  // of each .step line's parameter, as the legends write it ("K/W")
};

// The items each analysis records, with their quantities and units.
using SweepItems = std::vector<PlotItem>[3];

// Exit status: 0 every point ran, 1 a point failed, 2 the output folder
// cannot be written; 128 + signal when a signal stopped the sweep.
int runSweep(const SweepRequest& request, const Netlist& netlist, const std::vector<SweepPoint>& points,
    const SweepItems& items);

// The text of a stepped value, as the overlays and summaries write it.
std::string stepValueText(double v);

}  // namespace engine
