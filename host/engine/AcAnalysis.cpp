// The small-signal analysis: its own DC analysis (type-1 bindings, close
// included, so that each instance stores its DC hand-over), then the AC
// bindings and one complex solve per frequency.
#include <cmath>

#include "Analyses.h"

namespace engine {

namespace {
std::vector<double> frequencies(const AnalysisLine& line)
{
    std::vector<double> f;
    if (line.sweep == Sweep::Lin) {
        for (long i = 0; i < line.points; ++i)
            f.push_back(line.points == 1 ? line.fstart
                                         : line.fstart + (line.fstop - line.fstart) * static_cast<double>(i) /
                                                             static_cast<double>(line.points - 1));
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
// included, so that each instance stores its DC hand-over.
Error solveDcHandOver(RunEnv& env)
{
    RealSystem dc(env.circuit);
    if (Error e = dc.setUp(ANLS_DC))
        return e;
    if (Error e = solveDc(dc.eq, dc.newton, env.options))
        return e;
    return dc.eq.close();
}

// One frequency: the models at P = j*2*pi*f, the complex solve, and the
// models once more at the solution when an output of theirs is recorded.
Error solveAt(double f, Equations& eq, KluSolver& klu, std::vector<CComplex>& A, std::vector<CComplex>& xc,
              bool needOutputs)
{
    hostlink::SimContext& ctx = eq.circuit().context();
    ctx.P = CComplex(0.0, 2.0 * M_PI * f);
    std::fill(xc.begin(), xc.end(), CComplex());
    if (Error e = eq.simulate())
        return e;
    if (!eq.assemble(A.data(), xc.data())) {
        Error e = eq.nonFinite(0.0);
        e.text += " at frequency " + std::to_string(f);
        return e;
    }
    if (klu.factor(A.data()) != Factor::Ok)
        return failure("singular network at frequency " + std::to_string(f) + ": " +
                       eq.describeSingular(klu.singularColumn()));
    klu.solve(xc.data());
    xc[static_cast<size_t>(eq.size())] = CComplex();
    return needOutputs ? eq.simulate() : Error{};
}

}  // namespace

Error runAc(RunEnv& env, const AnalysisLine& line)
{
    std::vector<Probe> probes;
    if (Error e = resolveProbes(env.netlist, env.circuit, AnalysisKind::Ac, probes))
        return e;
    if (Error e = solveDcHandOver(env))
        return atLine(line, e);
    Equations eq(env.circuit);
    if (Error e = eq.setup(ANLS_AC))
        return atLine(line, e);
    hostlink::SimContext& ctx = env.circuit.context();
    const size_t n = static_cast<size_t>(eq.size());
    std::vector<CComplex> A(static_cast<size_t>(eq.pattern().nnz()) + 1), xc(n + 1);
    KluSolver klu(true);
    if (!klu.analyze(eq.pattern()))
        return atLine(line, failure("the sparse solver could not analyse the matrix"));
    ctx.xc = xc.data();
    ctx.x = nullptr;
    ctx.time = 0.0;
    ctx.D = 0.0;
    CsvWriter csv;
    if (Error e = csv.open(env.outDir, "ac", probeHeader("freq", probes, true)))
        return e;
    bool needOutputs = false;
    for (const Probe& p : probes)
        needOutputs = needOutputs || p.instance >= 0;
    Error e;
    for (const double f : frequencies(line)) {
        if ((e = solveAt(f, eq, klu, A, xc, needOutputs)))
            break;
        csv.value(f);
        recordProbesC(csv, probes, env.circuit, xc.data());
    }
    if (!e)
        e = eq.close();
    finishCsv(env, csv, !e);
    ctx.xc = nullptr;
    return e ? atLine(line, e) : e;
}

}  // namespace engine
