// The operating point at time 0, shared by the DC analysis and the start of
// the transient one: the initial values as starting point, Newton, and gmin
// stepping when Newton alone does not converge; a singular system solved
// again with its undetermined internal variables kept where they are.
#include <algorithm>
#include <utility>

#include "analyses/Analyses.h"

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

// A factorisation found the system singular. Singular but consistent
// networks (two equal across sources joined by an element whose DC stamp
// ties its pins together: the quantity circulating in the loop is free)
// still have solutions: Newton again with a tiny regularisation on the
// internal variables' diagonals, which keeps an undetermined one at its
// value and vanishes at a converged point, and that point is accepted only
// when it satisfies the system without the regularisation. Otherwise (an
// inconsistent system, a floating node, which the regularisation never
// touches) the singular error stands.
Error solveSingular(
    Newton& newton, const Options& opt, const double* hist, double gmin, Error singular, bool& converged)
{
    constexpr double kRegularisation = 1e-12;
    newton.setRegularisation(kRegularisation);
    Error e = newton.solve(opt, hist, gmin, 0.0, converged);
    newton.setRegularisation(0.0);
    if (e || !converged)
        return singular;
    bool within = false;
    if (Error check = newton.residualWithin(opt, hist, 0.0, within))
        return check;
    converged = within;
    return within ? Error{} : singular;
}

// Newton, and the singular fall-back when its factorisation fails.
Error solveNewton(Newton& newton, const Options& opt, const double* hist, double gmin, bool& converged)
{
    Error e = newton.solve(opt, hist, gmin, 0.0, converged);
    if (e && newton.wasSingular())
        return solveSingular(newton, opt, hist, gmin, std::move(e), converged);
    return e;
}

// gmin stepping from `start`: a conductance from every node to the
// reference, lowered decade by decade, each solve starting from the last,
// then Newton without it.
Error gminStepping(
    Newton& newton, const Options& opt, const double* hist, const std::vector<double>& start, bool& converged)
{
    std::copy(start.begin(), start.end(), newton.x());
    bool path = true;
    for (double gmin = 1e-2; gmin >= 1e-13 && path; gmin *= 0.1) {
        if (Error e = solveNewton(newton, opt, hist, gmin, converged))
            return e;
        path = converged;
    }
    if (path)
        return solveNewton(newton, opt, hist, 0.0, converged);
    return {};
}

}  // namespace

Error solveOperatingPoint(
    Equations& eq, Newton& newton, const Options& opt, double h0, std::vector<double>& hist, bool& converged)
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
    if (Error e = solveNewton(newton, opt, h, 0.0, converged))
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
        return failure("DC analysis: no convergence within " + std::to_string(opt.maxiter)
            + " Newton iterations, also with gmin stepping"
            + (at.empty() ? std::string() : ", last changing most at " + at));
    }
    return eq.validate();
}

}  // namespace engine
