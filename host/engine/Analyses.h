// The three analyses over a built circuit. Each writes its CSV (and keeps a
// partial one when it fails) and returns an error that names where it failed.
#pragma once

#include <string>
#include <vector>

#include "Circuit.h"
#include "Equations.h"
#include "Newton.h"
#include "Options.h"
#include "Output.h"

namespace engine {

struct RunEnv {
    Circuit& circuit;
    const Netlist& netlist;
    Options options;
    std::string outDir;
    bool progress = false;          // progress line on standard error
    bool statistics = false;        // a summary line per analysis on standard error
    std::vector<std::string> csvs;  // files written, for plotting
};

Error runOp(RunEnv& env, const AnalysisLine& line);
Error runTran(RunEnv& env, const AnalysisLine& line);
Error runAc(RunEnv& env, const AnalysisLine& line);

// DC solution of the bound and initialized equations: Newton, then gmin
// stepping when Newton alone does not converge; then validate.
Error solveDc(Equations& eq, Newton& newton, const Options& opt);

// Values of the probes at the present solution.
void recordProbes(CsvWriter& csv, const std::vector<Probe>& probes, const Circuit& circuit, const double* x);
void recordProbesC(CsvWriter& csv, const std::vector<Probe>& probes, const Circuit& circuit, const CComplex* x);
std::vector<std::string> probeHeader(const char* first, const std::vector<Probe>& probes, bool complex);

}  // namespace engine
