// What an analysis records (outputs of elements, across values of nodes):
// the probes of `.print` and their plot labels, the CSV header and rows of
// their values, and the file kept when the analysis ends.
#pragma once

#include <string>
#include <vector>

#include "circuit/Circuit.h"
#include "hostapi/Complex.h"
#include "netlist/Netlist.h"
#include "output/CsvWriter.h"
#include "output/Plot.h"

namespace engine {

struct Probe {
    std::string name;
    int instance = -1;  // an output: instance and node slot
    int slot = -1;
    int node = -1;  // or a node's across value
};

// The items of `.print KIND`, or every output of every element without one.
Error resolveProbes(const Netlist& netlist, const Circuit& circuit, AnalysisKind kind, std::vector<Probe>& out);

// What the models declare for each probe, for plot labels: an output's
// quantity type and unit; a node's nature (its across value).
std::vector<PlotItem> plotItems(const Circuit& circuit, const std::vector<Probe>& probes);

// Values of the probes at the present solution, as one row.
void recordProbes(CsvWriter& csv, const std::vector<Probe>& probes, const Circuit& circuit, const double* x);
void recordProbesC(CsvWriter& csv, const std::vector<Probe>& probes, const Circuit& circuit, const CComplex* x);
std::vector<std::string> probeHeader(const char* first, const std::vector<Probe>& probes, bool complex);
// Ends the CSV of an analysis (NAME.csv when ok, NAME.partial.csv
// otherwise) and adds a complete one to `kept` (the files to plot); returns
// its path.
std::string finishCsv(CsvWriter& csv, bool ok, std::vector<std::string>& kept);

}  // namespace engine
