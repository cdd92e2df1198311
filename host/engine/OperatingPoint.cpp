// The operating point at time 0, shared by the DC analysis and the start of
// the transient one: the initial values as starting point, Newton, and gmin
// stepping when Newton alone does not converge.
#include <algorithm>

#include "Analyses.h"

namespace engine {

namespace {

// The initial values the models set; every other unknown (and the
// reference, at index size()) 0.
void setInitialGuess(const Circuit& circuit, double* x, int size)
{
    std::fill(x, x + size + 1, 0.0);
    for (size_t i = 0; i < circuit.instanceCount(); ++i) {
        const hostlink::Instance& in = circuit.instance(i);
        for (int v = 0; v < in.varCount(); ++v)
            if (in.hasInitial(v))
                x[in.varMap()[v]] = in.initial(v);
    }
    x[size] = 0.0;
}

// Time 0 as the models see it: DC (h0 = 0: no step, D = 0, no derivative
// history) or one backward-Euler step of length h0 from the initial values.
void setTimeZero(hostlink::SimContext& ctx, double h0, const double* hist)
{
    ctx.time = 0.0;
    ctx.step = h0;
    ctx.D = h0 > 0.0 ? 1.0 / h0 : 0.0;
    ctx.transientOP = h0 > 0.0;
    ctx.hist = hist;
    ctx.clearRequests();
}

// gmin stepping from `start`: a conductance from every node to the
// reference, lowered decade by decade, each solve starting from the last,
// then Newton without it.
Error gminStepping(Newton& newton, const Options& opt, const double* hist, const std::vector<double>& start,
                   bool& converged)
{
    std::copy(start.begin(), start.end(), newton.x());
    bool path = true;
    for (double gmin = 1e-2; gmin >= 1e-13 && path; gmin *= 0.1) {
        if (Error e = newton.solve(opt, hist, gmin, 0.0, converged))
            return e;
        path = converged;
    }
    if (path)
        return newton.solve(opt, hist, 0.0, 0.0, converged);
    return {};
}

}  // namespace

Error solveOperatingPoint(Equations& eq, Newton& newton, const Options& opt, double h0, std::vector<double>& hist,
                          bool& converged)
{
    const int n = newton.size();
    double* x = newton.x();
    setInitialGuess(eq.circuit(), x, n);
    const bool transient = h0 > 0.0;
    if (transient) {
        hist.assign(static_cast<size_t>(n) + 1, 0.0);
        for (int i = 0; i < n; ++i)
            hist[static_cast<size_t>(i)] = -x[i] / h0;
    }
    const double* h = transient ? hist.data() : nullptr;
    setTimeZero(eq.circuit().context(), h0, h);
    const std::vector<double> start(x, x + n + 1);
    if (Error e = newton.solve(opt, h, 0.0, 0.0, converged))
        return e;
    if (converged)
        return {};
    return gminStepping(newton, opt, h, start, converged);
}

Error solveDc(Equations& eq, Newton& newton, const Options& opt)
{
    std::vector<double> noHistory;
    bool converged = false;
    if (Error e = solveOperatingPoint(eq, newton, opt, 0.0, noHistory, converged))
        return e;
    if (!converged) {
        const std::string at = newton.unconverged();
        return failure("DC analysis: no convergence within " + std::to_string(opt.maxiter) +
                       " Newton iterations, also with gmin stepping" +
                       (at.empty() ? std::string() : ", last changing most at " + at));
    }
    return eq.validate();
}

}  // namespace engine
