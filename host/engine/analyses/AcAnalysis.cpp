// The small-signal analysis: its own DC analysis (type-1 bindings, close
// included, so that each instance stores its DC hand-over), then the AC
// bindings and one complex solve per frequency. The frequencies are solved
// on the machine's threads: the models are called at one frequency at a time,
// in frequency order (at the first three only, when what they write follows
// a law of the frequency that the host can write itself; each thread then
// writes its frequency's system from the law on its own), and each thread
// factors and solves its own copy of the system meanwhile, with its own
// factorisation of the one pattern; rows are recorded as they complete, in
// frequency order.
#include <cmath>

#include "analyses/Analyses.h"
#include "analyses/FrequencySweep.h"
#include "output/Recording.h"

namespace engine {

namespace {
std::vector<double> frequencies(const AnalysisLine& line)
{
    std::vector<double> f;
    if (line.sweep == Sweep::Lin) {
        for (long i = 0; i < line.points; ++i)
            f.push_back(line.points == 1 ? line.fstart
                                         : line.fstart
                        + (line.fstop - line.fstart) * static_cast<double>(i) / static_cast<double>(line.points - 1));
        return f;
    }
    const double perUnit = static_cast<double>(line.points);
    const double ratio = line.sweep == Sweep::Dec ? 10.0 : 2.0;
    const double units = std::log(line.fstop / line.fstart) / std::log(ratio);
    const long count = static_cast<long>(std::floor(units * perUnit + 1e-9)) + 1;
    for (long i = 0; i < count; ++i)
        f.push_back(line.fstart * std::pow(ratio, static_cast<double>(i) / perUnit));
    if (!f.empty() && f.back() < line.fstop * (1 - 1e-12))
        f.push_back(line.fstop);
    return f;
}

// The DC analysis the sweep starts from, with type-1 bindings and close
// included, so that each instance stores its DC hand-over; `counts`: how
// many values its instances wrote.
Error solveDcHandOver(RunEnv& env, Equations::Counts& counts)
{
    RealSystem dc(env.circuit);
    if (Error e = dc.setUp(ANLS_DC))
        return e;
    counts = dc.eq.counts();
    if (Error e = solveDc(dc.eq, dc.newton, env.options))
        return e;
    return dc.eq.close();
}

}  // namespace

Error runAc(RunEnv& env, const AnalysisLine& line)
{
    std::vector<Probe> probes;
    if (Error e = resolveProbes(env.netlist, env.circuit, AnalysisKind::Ac, probes))
        return e;
    Equations::Counts counts;
    if (Error e = solveDcHandOver(env, counts))
        return atLine(line, e);
    // The AC system is built in the memory the DC system freed: handing that
    // back to the kernel first would lower no peak (the sweep's factors come
    // later and are larger) and would cost a page fault per page again.
    // Its value arrays start at the size of DC's (the same entries mostly,
    // and those only AC declares), so that the blocks that follow lie as
    // they did at the heap's top.
    Equations eq(env.circuit);
    eq.expect(counts);
    if (Error e = eq.setup(ANLS_AC))
        return atLine(line, e);
    hostlink::SimContext& ctx = env.circuit.context();
    ctx.x = nullptr;
    ctx.time = 0.0;
    ctx.D = 0.0;
    CsvWriter csv;
    if (Error e = csv.open(env.outDir, "ac", probeHeader("freq", probes, true)))
        return e;
    bool needOutputs = false;
    for (const Probe& p : probes)
        needOutputs = needOutputs || p.instance >= 0;
    const std::vector<double> freqs = frequencies(line);
    FrequencySweep sweep(eq, freqs, needOutputs);
    Error e = sweep.run([&](double f, const CComplex* x) {
        csv.value(f);
        recordProbesC(csv, probes, env.circuit, x);
    });
    if (!e)
        e = eq.close();
    finishCsv(csv, !e, env.csvs);
    ctx.xc = nullptr;
    return e ? atLine(line, e) : e;
}

}  // namespace engine
