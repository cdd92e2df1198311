// Test helpers: the unit libraries opened by the runtime, comparator and
// inverter instances in a Simulator, transient traces, and amsrun runs.
#pragma once

#include "support/DomsimRun.h"

#include <functional>
#include <string>
#include <vector>

#include "Simulator.h"
#include "UnitLibrary.h"

namespace runtimetest {

const vhdlrun::UnitLibrary& compUnit();
const vhdlrun::UnitLibrary& negUnit();

// A comparator's port nodes: input, val1, val2, thres (driven) and val.
struct CompPorts {
    vhdl_node *input, *val1, *val2, *thres, *val;
};

// Elaborates U<name> of comp with the input waveform, thres, and generic ts
// (none when ts is negative); val1 1.0 and val2 -1.0.
CompPorts addComp(
    vhdlrun::Simulator& simulator, const std::string& name, const vhdlrun::Waveform& input, double thres, double ts);
// An inverter whose input is the given node (driven by someone else).
vhdl_node* addNeg(vhdlrun::Simulator& simulator, const std::string& name, vhdl_node* input, double ts);

// One row per recorded point: time, then the columns' values.
struct Trace {
    std::vector<double> time;
    std::vector<std::vector<double>> rows;
    // Times at which column k changed from one row to the next.
    std::vector<double> changes(std::size_t column) const;
};

using Column = std::function<double()>;
Column nodeColumn(const vhdl_node* node);
Column signalColumn(const vhdlrun::Simulator& simulator, const std::string& instance, const std::string& name);

// Runs a transient; fails the test when the analysis fails.
Trace runTransient(vhdlrun::Simulator& simulator, double tstep, double tstop, const std::vector<Column>& columns,
    const vhdlrun::SolverOptions& options = {});

// amsrun on a test bench text written to a fresh folder.
struct AmsrunResult {
    int status = -1;
    std::string messages;  // standard error
    std::string dir;       // the test bench's folder; results in dir/out
};
AmsrunResult runAmsrun(const std::string& benchText, const std::string& extraArguments = "");
// A fresh folder of this test program's scratch space, removed when it ends.
std::string scratchDir(const std::string& name);
AmsrunResult runAmsrunFile(
    const std::string& benchPath, const std::string& outDir, const std::string& extraArguments = "");

// A CSV file: header and rows of numbers (the reader every test uses).
using Csv = testing_support::CsvTable;
// Reads the file into csv; false when it is absent or empty.
bool readCsv(const std::string& path, Csv& csv);

}  // namespace runtimetest
