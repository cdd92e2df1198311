// The DC operating point analysis (.op).
#include "Analyses.h"

namespace engine {

// Resolves probes, sets up DC equations, prepares Newton and opens the CSV, all before solving.
// Values are recorded and close runs only on success. finishCsv runs either way and is told
// whether the run succeeded.
Error runOp(RunEnv& env, const AnalysisLine& line)
{
    std::vector<Probe> probes;
    if (Error e = resolveProbes(env.netlist, env.circuit, AnalysisKind::Op, probes))
        return e;
    Equations eq(env.circuit);
    if (Error e = eq.setup(ANLS_DC))
        return e;
    Newton newton(eq);
    if (Error e = newton.prepare())
        return e;
    CsvWriter csv;
    if (Error e = csv.open(env.outDir, "op", probeHeader(nullptr, probes, false)))
        return e;
    Error e = solveDc(eq, newton, env.options);
    if (!e)
        recordProbes(csv, probes, env.circuit, newton.x());
    if (!e)
        e = eq.close();
    finishCsv(env, csv, !e);
    return e ? atLine(line, e) : e;
}

}  // namespace engine
