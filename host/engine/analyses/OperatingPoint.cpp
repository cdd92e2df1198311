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

// How a message names an unknown whose equation cannot hold: a node with
// the elements on it, an internal variable with its element's model.
std::string rowName(const Equations& eq, int u)
{
    if (u < eq.nodes())
        return eq.unknownName(u) + " (elements: " + eq.elementsOf(u) + ")";
    return eq.unknownName(u) + " (" + eq.circuit().instance(static_cast<size_t>(eq.owner(u))).defName() + ")";
}

// The initial-value parameters that an instance declares and that were not
// given (nor counted as given by `uic`), as "V0" or "S0, V0".
std::string initialValuesNotGiven(const hostlink::Instance& in)
{
    std::string names;
    const hostlink::Schema& schema = in.schema();
    for (size_t slot = 0; slot < schema.nodes.size(); ++slot) {
        const hostlink::Decl& d = schema.decls[static_cast<size_t>(schema.nodes[slot])];
        if (d.kind == hostlink::DeclKind::Parameter && hostlink::isInitialValueName(d.name.c_str())
            && !in.isSet(static_cast<int>(slot)) && !in.context().uic)
            names += (names.empty() ? "" : ", ") + d.name;
    }
    return names;
}

// Whether an instance writes 0 into a derivative entry at the operating
// point: a storage element that asks for no inertia there because it was
// given no initial value.
bool takesStateFromNetwork(const hostlink::Instance& in)
{
    for (int k = 0; k < in.entryCount(); ++k)
        if (in.entryKind(k) == GS_ENTRY_DERIVATIVE && in.entryValues()[k] == 0.0)
            return true;
    return false;
}

// At the transient operating point a storage element whose initial value
// was not given takes its state from the network (a mass without "V0" puts
// no force into its pin). When nothing in the network fixes that state, the
// equations at fault are the ones of such an element or of the nodes it is
// on: the message says so and what to give, rather than what a singular DC
// network usually means.
std::string undeterminedState(const Equations& eq, const std::vector<int>& unknowns)
{
    const Circuit& circuit = eq.circuit();
    std::vector<size_t> named;
    std::string text;
    for (size_t i = 0; i < circuit.instanceCount(); ++i) {
        bool involved = false;
        for (const int u : unknowns) {
            if (u >= eq.nodes()) {
                involved = involved || eq.owner(u) == static_cast<int>(i);
                continue;
            }
            for (int p = 0; p < circuit.pinCount(i); ++p)
                involved = involved || circuit.pinNode(i, p) == u;
        }
        const hostlink::Instance& in = circuit.instance(i);
        const std::string missing = involved && takesStateFromNetwork(in) ? initialValuesNotGiven(in) : std::string();
        if (missing.empty())
            continue;
        text += (text.empty() ? "" : ", ") + in.useName() + " (" + in.defName() + ", without " + missing + ")";
    }
    if (text.empty())
        return {};
    std::string where;
    for (const int u : unknowns)
        where += (where.empty() ? "" : "; ") + rowName(eq, u);
    return "the state of " + text + " is not determined at the operating point: without its initial value it "
        + "takes its state from the network there, and nothing fixes it (" + where
        + "); give the initial value, or put .options uic=1 in the netlist";
}

// A factorisation found the system singular. Singular but consistent
// networks still have solutions: two across constraints that agree on a node
// (the quantity circulating between them is free), a stamp that leaves an
// internal variable out of every equation (a limit stop between its limits
// in DC). Newton again, each system solved by least change: an undetermined
// internal variable keeps its value, and the point is accepted only when it
// satisfies the system. A network whose equations contradict each other
// fails naming them; a floating node (which nothing may hold) keeps the
// singular error that names it.
Error solveSingular(
    Equations& eq, Newton& newton, const Options& opt, const double* hist, double gmin, Error singular, bool& converged)
{
    const bool transient = hist != nullptr;
    const int column = newton.klu().singularColumn();
    newton.setLeastChange(true);
    Error e = newton.solve(opt, hist, gmin, 0.0, converged);
    newton.setLeastChange(false);
    std::vector<int> rows;
    if (!e) {
        bool within = false;
        if (Error check = newton.residualWithin(opt, hist, 0.0, within))
            return check;
        converged = converged && within;
        if (within)
            return {};
        rows = newton.conflictingRows(opt);
    }
    const std::string prefix = std::string("singular network") + (transient ? " at time 0" : "") + ": ";
    if (rows.empty() && column >= 0 && column < eq.size())
        rows.push_back(column);
    if (transient) {
        const std::string state = undeterminedState(eq, rows);
        if (!state.empty())
            return failure(prefix + state);
    }
    if (e || rows.empty())
        return singular;
    std::string named;
    for (const int u : rows)
        named += (named.empty() ? "" : "; ") + rowName(eq, u);
    return failure(prefix + "no solution satisfies the equations of " + named + " together");
}

// Newton, and the singular fall-back when its factorisation fails.
Error solveNewton(Equations& eq, Newton& newton, const Options& opt, const double* hist, double gmin, bool& converged)
{
    Error e = newton.solve(opt, hist, gmin, 0.0, converged);
    if (e && newton.wasSingular())
        return solveSingular(eq, newton, opt, hist, gmin, std::move(e), converged);
    return e;
}

// gmin stepping from `start`: a conductance from every node to the
// reference, lowered decade by decade, each solve starting from the last,
// then Newton without it.
Error gminStepping(Equations& eq, Newton& newton, const Options& opt, const double* hist,
    const std::vector<double>& start, bool& converged)
{
    std::copy(start.begin(), start.end(), newton.x());
    bool path = true;
    for (double gmin = 1e-2; gmin >= 1e-13 && path; gmin *= 0.1) {
        if (Error e = solveNewton(eq, newton, opt, hist, gmin, converged))
            return e;
        path = converged;
    }
    if (path)
        return solveNewton(eq, newton, opt, hist, 0.0, converged);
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
    if (Error e = solveNewton(eq, newton, opt, h, 0.0, converged))
        return e;
    if (converged)
        return {};
    return gminStepping(eq, newton, opt, h, start, converged);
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
