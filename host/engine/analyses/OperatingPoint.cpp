// The operating point at time 0, shared by the DC analysis and the start of
// the transient one: the initial values as starting point, Newton, and gmin
// stepping when Newton alone does not converge; a singular system solved
// again by least change, its undetermined internal variables kept where
// they are (and a dead zone searched when that contradicts the equations);
// at the start of a transient run, initial values that the network holds
// elsewhere start where they are held, without an impulse.
#include <algorithm>
#include <cmath>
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

// How a message names an unknown whose equation cannot hold: a node, or an
// internal variable with its element's model.
std::string rowName(const Equations& eq, int u)
{
    if (u < eq.nodes())
        return eq.unknownName(u);
    return eq.unknownName(u) + " (" + eq.circuit().instance(static_cast<size_t>(eq.owner(u))).defName() + ")";
}

// The instances on the nodes among `unknowns` and the owners of the
// internal variables among them, in instance order.
std::vector<size_t> instancesOf(const Equations& eq, const std::vector<int>& unknowns)
{
    const Circuit& circuit = eq.circuit();
    std::vector<size_t> found;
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
        if (involved)
            found.push_back(i);
    }
    return found;
}

// "node a; internal variable 2 of L1 (LIMIT_TR)", and "elements: F1, L1, D1".
std::string rowsText(const Equations& eq, const std::vector<int>& unknowns)
{
    std::string text;
    for (const int u : unknowns)
        text += (text.empty() ? "" : "; ") + rowName(eq, u);
    return text;
}

std::string elementsText(const Equations& eq, const std::vector<int>& unknowns)
{
    std::string elements;
    for (const size_t i : instancesOf(eq, unknowns))
        elements += (elements.empty() ? "" : ", ") + eq.circuit().instance(i).useName();
    return "elements: " + elements;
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
    std::string text;
    for (const size_t i : instancesOf(eq, unknowns)) {
        const hostlink::Instance& in = eq.circuit().instance(i);
        const std::string missing = takesStateFromNetwork(in) ? initialValuesNotGiven(in) : std::string();
        if (!missing.empty())
            text += (text.empty() ? "" : ", ") + in.useName() + " (" + in.defName() + ", without " + missing + ")";
    }
    if (text.empty())
        return {};
    return "the state of " + text + " is not determined at the operating point: without its initial value it "
        + "takes its state from the network there, and nothing fixes it (" + rowsText(eq, unknowns) + "; "
        + elementsText(eq, unknowns) + "); give the initial value, or put .options uic=1 in the netlist";
}

// Newton with every system solved by least change, from the present point;
// `within`: the point it ends at satisfies the system (models evaluated
// afresh there).
Error solveLeastChange(
    Newton& newton, const Options& opt, const double* hist, double gmin, bool& converged, bool& within)
{
    within = false;
    newton.setLeastChange(true);
    Error e = newton.solve(opt, hist, gmin, 0.0, converged);
    // Each least-change solve takes the point only part of the way to the
    // nearest solution (the rest shrinks by the weight of the change against
    // the equations' at each one), so a converged point is solved again,
    // a few times, until it no longer changes.
    constexpr int kRefinements = 4;
    const int n = newton.size();
    std::vector<double> before;
    for (int k = 0; k < kRefinements && !e && converged; ++k) {
        before.assign(newton.x(), newton.x() + n + 1);
        bool again = false;
        if (Error refined = newton.solve(opt, hist, gmin, 0.0, again); refined || !again) {
            std::copy(before.begin(), before.end(), newton.x());
            break;
        }
        if (std::equal(before.begin(), before.end(), newton.x()))
            break;
    }
    newton.setLeastChange(false);
    if (e)
        return e;
    if (Error check = newton.residualWithin(opt, hist, 0.0, within))
        return check;
    converged = converged && within;
    return {};
}

// A least-change point satisfies the system within tolerance. Where the
// system is regular there (a stop found in contact), plain Newton from it
// solves it exactly; where it is still singular, the point stays.
Error polish(Newton& newton, const Options& opt, const double* hist, double gmin, bool& converged)
{
    const std::vector<double> point(newton.x(), newton.x() + newton.size() + 1);
    bool plain = false;
    if (Error e = newton.solve(opt, hist, gmin, 0.0, plain); !e && plain)
        return {};
    std::copy(point.begin(), point.end(), newton.x());
    bool within = false;
    if (Error check = newton.residualWithin(opt, hist, 0.0, within))
        return check;
    converged = within;
    return {};
}

// A point that leaves an internal variable out of every equation and
// contradicts itself there may lie in a dead zone: a velocity-force limit
// stop between its limits carries no force and keeps its relative position,
// while the network needs the stop to carry one (a force through the stop
// and a damper beside it), which it does only beyond a limit. Each such
// variable (its column empty at that point; eight at most) is moved from
// its value by 1e-4 to 1e4, a decade at a time, up and down, and Newton is
// run again from there; the first point that satisfies the system is taken.
Error searchDeadZones(Newton& newton, const Options& opt, const double* hist, double gmin, bool& converged)
{
    converged = false;
    constexpr size_t kVariables = 8;
    std::vector<int> dead = newton.emptyColumns();
    if (dead.size() > kVariables)
        dead.resize(kVariables);
    if (dead.empty())
        return {};
    const std::vector<double> point(newton.x(), newton.x() + newton.size() + 1);
    Options trial = opt;
    trial.maxiter = std::min(opt.maxiter, 30);
    for (const int u : dead)
        for (double step = 1e-4; step <= 1e4 * 1.5; step *= 10.0)
            for (const double sign : {1.0, -1.0}) {
                std::copy(point.begin(), point.end(), newton.x());
                newton.x()[u] += sign * step * std::max(1.0, std::fabs(point[static_cast<size_t>(u)]));
                bool within = false;
                if (Error e = solveLeastChange(newton, trial, hist, gmin, converged, within); !e && converged)
                    return {};
            }
    std::copy(point.begin(), point.end(), newton.x());
    converged = false;
    return {};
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
    bool within = false;
    Error e = solveLeastChange(newton, opt, hist, gmin, converged, within);
    std::vector<int> rows;
    if (!e) {
        if (within)
            return polish(newton, opt, hist, gmin, converged);
        rows = newton.conflictingRows(opt);
        if (Error search = searchDeadZones(newton, opt, hist, gmin, converged))
            return search;
        if (converged)
            return polish(newton, opt, hist, gmin, converged);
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
    return failure(prefix + "the equations of " + rowsText(eq, rows) + " have no common solution ("
        + elementsText(eq, rows) + ")");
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

// Newton from `start`, then gmin stepping when it does not converge.
Error solveFrom(Equations& eq, Newton& newton, const Options& opt, const double* hist, const std::vector<double>& start,
    bool& converged)
{
    std::copy(start.begin(), start.end(), newton.x());
    if (Error e = solveNewton(eq, newton, opt, hist, 0.0, converged))
        return e;
    if (converged)
        return {};
    return gminStepping(eq, newton, opt, hist, start, converged);
}

// Per unknown, whether a model set its initial value.
std::vector<char> givenUnknowns(const Circuit& circuit, int n)
{
    std::vector<char> given(static_cast<size_t>(n), 0);
    for (size_t i = 0; i < circuit.instanceCount(); ++i) {
        const hostlink::Instance& in = circuit.instance(i);
        for (int v = 0; v < in.varCount(); ++v)
            if (in.hasInitial(v) && in.varMap()[v] < n)
                given[static_cast<size_t>(in.varMap()[v])] = 1;
    }
    return given;
}

// The same step of length h: its solution in `y` (n + 1 values), false when
// it fails; the models are left wherever it ended.
bool solveShorterStep(
    Equations& eq, const Options& opt, double h, const std::vector<double>& start, std::vector<double>& y)
{
    const size_t n = start.size() - 1;
    std::vector<double> hist(n + 1, 0.0);
    for (size_t u = 0; u < n; ++u)
        hist[u] = -start[u] / h;
    Newton probe(eq);
    if (Error e = probe.prepare())
        return false;
    setTimeZero(eq.circuit().context(), h, hist.data());
    bool converged = false;
    if (Error e = solveFrom(eq, probe, opt, hist.data(), start, converged); e || !converged)
        return false;
    y.assign(probe.x(), probe.x() + n + 1);
    return true;
}

// The transient operating point is one backward-Euler step of a tiny length
// h0 from the initial values. An unknown that starts at a value a model set
// and that the network leaves free moves by h0 times its rate in that step;
// one that the network holds elsewhere (a mass given "V0" on a spring that
// ties its pins, having no "S0") jumps to the held value, and its storage
// term turns the jump into an impulse of jump/h0 that the holding elements
// absorb. The two are told apart by the same step of a thousandth of the
// length: a free unknown moves a thousand times less, a held one jumps as
// far (its initial value is contradicted), and what absorbs the impulse
// grows (those are the holders). Only when some unknown moved beyond the
// tolerance is the second step solved, by a solver of its own, and the
// models are then evaluated again at the operating point, so that nothing
// of a network without such a jump changes.
Error findContradicted(Equations& eq, Newton& newton, const Options& opt, double h0, const std::vector<double>& hist,
    const std::vector<double>& start, std::vector<int>& contradicted, std::vector<int>& holders)
{
    const int n = newton.size();
    const std::vector<char> given = givenUnknowns(eq.circuit(), n);
    const std::vector<double> point(newton.x(), newton.x() + n + 1);
    auto jump = [&](const std::vector<double>& x, int u) {
        return std::fabs(x[static_cast<size_t>(u)] - start[static_cast<size_t>(u)]);
    };
    auto beyond = [&](int u) {
        const double a = std::fabs(point[static_cast<size_t>(u)]), b = std::fabs(start[static_cast<size_t>(u)]);
        return jump(point, u) > opt.reltol * std::max(a, b) + opt.abstol;
    };
    bool moved = false;
    for (int u = 0; u < n && !moved; ++u)
        moved = given[static_cast<size_t>(u)] && beyond(u);
    if (!moved)
        return {};

    hostlink::SimContext& ctx = eq.circuit().context();
    const double syncWidth = ctx.syncWidth;
    const hostlink::Instance *syncBy = ctx.syncBy, *rejectBy = ctx.rejectBy;
    const bool reject = ctx.reject;
    constexpr double kShorter = 1e-3;
    std::vector<double> y;
    if (solveShorterStep(eq, opt, h0 * kShorter, start, y))
        for (int u = 0; u < n; ++u) {
            if (!beyond(u))
                continue;
            const double full = jump(point, u), shorter = jump(y, u);
            if (given[static_cast<size_t>(u)] && shorter > 0.1 * full && shorter < 10.0 * full)
                contradicted.push_back(u);
            else if (shorter > 10.0 * full)
                holders.push_back(u);
        }
    // The models back at the operating point, as its solve left them.
    setTimeZero(ctx, h0, hist.data());
    ctx.syncWidth = syncWidth;
    ctx.syncBy = syncBy;
    ctx.reject = reject;
    ctx.rejectBy = rejectBy;
    std::copy(point.begin(), point.end(), newton.x());
    ctx.x = newton.x();
    ctx.matrixChanged = true;
    return eq.simulate();
}

// Whether two instances share a node.
bool neighbours(const Circuit& circuit, size_t a, size_t b)
{
    for (int p = 0; p < circuit.pinCount(a); ++p)
        for (int q = 0; q < circuit.pinCount(b); ++q)
            if (circuit.pinNode(a, p) >= 0 && circuit.pinNode(a, p) == circuit.pinNode(b, q))
                return true;
    return false;
}

// One warning per instance whose initial state was contradicted, naming the
// holders on its nodes (or the first of them), for ten instances at most
// and then how many more there are.
void warnContradicted(Equations& eq, const std::vector<int>& contradicted, const std::vector<int>& holders)
{
    constexpr size_t kWarnings = 10, kNames = 3;
    Circuit& circuit = eq.circuit();
    std::vector<size_t> owners;
    for (size_t i = 0; i < circuit.instanceCount(); ++i) {
        const hostlink::Instance& in = circuit.instance(i);
        bool owns = false;
        for (int v = 0; v < in.varCount(); ++v)
            owns = owns
                || (in.hasInitial(v)
                    && std::find(contradicted.begin(), contradicted.end(), in.varMap()[v]) != contradicted.end());
        if (owns)
            owners.push_back(i);
    }
    std::vector<size_t> by;
    for (const size_t i : instancesOf(eq, holders))
        if (!std::binary_search(owners.begin(), owners.end(), i))
            by.push_back(i);
    for (size_t k = 0; k < owners.size() && k < kWarnings; ++k) {
        std::vector<size_t> near;
        for (const size_t i : by)
            if (neighbours(circuit, owners[k], i))
                near.push_back(i);
        const std::vector<size_t>& named = near.empty() ? by : near;
        std::string names;
        for (size_t j = 0; j < named.size() && j < kNames; ++j)
            names += (names.empty() ? "" : ", ") + circuit.instance(named[j]).useName();
        if (named.size() > kNames)
            names += " and " + std::to_string(named.size() - kNames) + " more";
        hostlink::Instance& in = circuit.instance(owners[k]);
        const std::string text = in.useName() + ": its initial state conflicts with "
            + (names.empty() ? std::string("the network") : names)
            + " at the operating point; it starts where the network holds it, without an impulse";
        circuit.context().deliver(in, 2, text.c_str());
    }
    if (owners.size() > kWarnings) {
        hostlink::Instance& in = circuit.instance(owners[kWarnings]);
        const std::string text = std::to_string(owners.size() - kWarnings)
            + " more elements start where the network holds them, not from their initial state";
        circuit.context().deliver(in, 2, text.c_str());
    }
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
    if (Error e = solveFrom(eq, newton, opt, h, start, converged))
        return e;
    if (!transient || !converged)
        return {};
    // Initial values that the network contradicts start where it allows.
    std::vector<int> contradicted, holders;
    if (Error e = findContradicted(eq, newton, opt, h0, hist, start, contradicted, holders))
        return e;
    if (contradicted.empty())
        return {};
    std::vector<double> rebased = start;
    for (const int u : contradicted) {
        rebased[static_cast<size_t>(u)] = newton.x()[u];
        hist[static_cast<size_t>(u)] = -newton.x()[u] / h0;
    }
    setTimeZero(eq.circuit().context(), h0, h);
    if (Error e = solveFrom(eq, newton, opt, h, rebased, converged))
        return e;
    warnContradicted(eq, contradicted, holders);
    return {};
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
