// The DC operating point analysis (.op).
#include "analyses/Analyses.h"
#include "output/Recording.h"

namespace engine {

Error runOp(RunEnv& env, const AnalysisLine& line)
{
    std::vector<Probe> probes;
    if (Error e = resolveProbes(env.netlist, env.circuit, AnalysisKind::Op, probes))
        return e;
    RealSystem dc(env.circuit);
    if (Error e = dc.setUp(ANLS_DC))
        return e;
    CsvWriter csv;
    // The CSV opens only after setUp succeeds, so a setup error returns before any file exists.
    if (Error e = csv.open(env.outDir, "op", probeHeader(nullptr, probes, false)))
        return e;
    Error e = solveDc(dc.eq, dc.newton, env.options);
    if (!e)
        recordProbes(csv, probes, env.circuit, dc.newton.x());
    // The equations are closed only when solving and recording succeeded.
    if (!e)
        e = dc.eq.close();
    // This runs on failure too, with a flag that is false when any earlier step failed.
    finishCsv(csv, !e, env.csvs);
    return e ? atLine(line, e) : e;
}

}  // namespace engine
