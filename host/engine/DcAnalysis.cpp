// The DC operating point (.op) and the DC solve that AC analyses start from.
#include <cmath>

#include "Analyses.h"

namespace engine {

void recordProbes(CsvWriter& csv, const std::vector<Probe>& probes, const Circuit& circuit, const double* x)
{
    for (const Probe& p : probes)
        csv.value(p.node >= 0 ? x[p.node] : circuit.instance(static_cast<size_t>(p.instance)).nodeValue(p.slot));
    csv.endRow();
}

void recordProbesC(CsvWriter& csv, const std::vector<Probe>& probes, const Circuit& circuit, const CComplex* x)
{
    for (const Probe& p : probes) {
        const CComplex v = p.node >= 0 ? x[p.node] : circuit.instance(static_cast<size_t>(p.instance)).nodeValueC(p.slot);
        csv.value(v.re);
        csv.value(v.im);
    }
    csv.endRow();
}

std::vector<std::string> probeHeader(const char* first, const std::vector<Probe>& probes, bool complex)
{
    std::vector<std::string> header;
    if (first != nullptr)
        header.emplace_back(first);
    for (const Probe& p : probes) {
        if (complex) {
            header.push_back(p.name + ".re");
            header.push_back(p.name + ".im");
        } else {
            header.push_back(p.name);
        }
    }
    return header;
}

namespace {
void setInitialGuess(Circuit& circuit, double* x)
{
    for (size_t i = 0; i < circuit.instanceCount(); ++i) {
        const hostlink::Instance& in = circuit.instance(i);
        for (int v = 0; v < in.varCount(); ++v)
            if (in.hasInitial(v))
                x[in.varMap()[v]] = in.initial(v);
    }
}
}  // namespace

Error solveDc(Equations& eq, Newton& newton, const Options& opt)
{
    hostlink::SimContext& ctx = eq.circuit().context();
    ctx.time = 0.0;
    ctx.step = 0.0;
    ctx.D = 0.0;
    ctx.hist = nullptr;
    ctx.transientOP = false;
    ctx.clearRequests();
    double* x = newton.x();
    std::fill(x, x + newton.size() + 1, 0.0);
    setInitialGuess(eq.circuit(), x);
    x[newton.size()] = 0.0;
    std::vector<double> start(x, x + newton.size() + 1);
    bool converged = false;
    if (Error e = newton.solve(opt, nullptr, 0.0, 0.0, converged))
        return e;
    if (!converged) {
        // gmin stepping: a conductance from every node to the reference,
        // lowered decade by decade, each solve starting from the last.
        std::copy(start.begin(), start.end(), x);
        bool path = true;
        for (double gmin = 1e-2; gmin >= 1e-13 && path; gmin *= 0.1) {
            if (Error e = newton.solve(opt, nullptr, gmin, 0.0, converged))
                return e;
            path = converged;
        }
        if (path)
            if (Error e = newton.solve(opt, nullptr, 0.0, 0.0, converged))
                return e;
        if (!converged)
            return failure("DC analysis: no convergence within " + std::to_string(opt.maxiter) +
                           " Newton iterations, also with gmin stepping");
    }
    return eq.validate();
}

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
    const std::string path = csv.finish(!e);
    if (!e && !path.empty())
        env.csvs.push_back(path);
    if (e)
        e.text = "op analysis (" + line.loc.file + ":" + std::to_string(line.loc.line) + "): " + e.text;
    return e;
}

}  // namespace engine
