// The three analyses over a built circuit. Each writes its CSV (and keeps a
// partial one when it fails) and returns an error that names where it failed.
#pragma once

#include <string>
#include <vector>

#include "circuit/Circuit.h"
#include "solver/Equations.h"
#include "solver/Newton.h"
#include "netlist/Options.h"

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

// The equations of a real analysis (DC or transient) with their solver.
struct RealSystem {
    explicit RealSystem(Circuit& circuit) : eq(circuit), newton(eq) { }
    // Binds and initializes every instance, numbers the unknowns and
    // analyses the pattern.
    Error setUp(eAnlsType type)
    {
        if (Error e = eq.setup(type))
            return e;
        return newton.prepare();
    }
    Equations eq;
    Newton newton;
};

Error runOp(RunEnv& env, const AnalysisLine& line);
Error runTran(RunEnv& env, const AnalysisLine& line);
Error runAc(RunEnv& env, const AnalysisLine& line);

// The error as the analysis of `line` reports it: "tran analysis
// (file:line): " in front of what went wrong.
inline Error atLine(const AnalysisLine& line, Error e)
{
    e.text = std::string(analysisName(line.kind)) + " analysis (" + line.loc.file + ":" + std::to_string(line.loc.line)
        + "): " + e.text;
    return e;
}

// The operating point at time 0 of the bound and initialized equations,
// from the initial values the models set (every other unknown 0): Newton,
// then gmin stepping when Newton alone does not converge. h0 = 0: DC;
// h0 > 0: one backward-Euler step of length h0, whose derivative history
// goes into `hist` (size()+1 values). converged false without an error:
// neither converged.
Error solveOperatingPoint(
    Equations& eq, Newton& newton, const Options& opt, double h0, std::vector<double>& hist, bool& converged);
// The DC solution: the operating point, then validate.
Error solveDc(Equations& eq, Newton& newton, const Options& opt);

}  // namespace engine
