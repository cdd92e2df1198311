// The transient analysis: the operating point as one backward-Euler step of
// length h0 from the initial values, then time stepping with backward Euler
// after each discontinuity and the chosen second-order method otherwise,
// steps limited by TMAX, the local error, synchronisation and rejection
// requests and hmin; validate after each accepted point; final.net at the end.
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "Analyses.h"
#include "StepControl.h"

namespace engine {

namespace {

// Formats a number with 9 significant digits for messages.
std::string num(double v)
{
    char t[64];
    std::snprintf(t, sizeof t, "%.9g", v);
    return t;
}

// Progress line on stderr. The clock is read only on every 16th update, and the line is redrawn at
// most every 200 ms. clear() blanks the line, also on destruction.
class Progress {
public:
    Progress(bool on, double tstop) : on_(on), tstop_(tstop) {}
    ~Progress() { clear(); }
    void update(double t, long steps)
    {
        if (!on_ || (++calls_ & 15) != 0)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (now - last_ < std::chrono::milliseconds(200))
            return;
        last_ = now;
        std::fprintf(stderr, "\rtran %5.1f%%  t=%-12.6g steps=%ld ", 100.0 * t / tstop_, t, steps);
        shown_ = true;
    }
    void clear()
    {
        if (shown_)
            std::fprintf(stderr, "\r%60s\r", "");
        shown_ = false;
    }

private:
    bool on_;
    double tstop_;
    long calls_ = 0;
    bool shown_ = false;
    std::chrono::steady_clock::time_point last_{};
};

// Keeps the earliest synchronisation boundary a model has asked for, measured from t. For example,
// t = 1e-6 with syncWidth = 2e-9 sets nextSync to 1.002e-6 unless an earlier boundary is pending.
void noteSync(const hostlink::SimContext& ctx, double t, double hmin, double& nextSync, std::string& syncBy)
{
    // A boundary less than hmin away is already reached.
    if (ctx.syncBy != nullptr && ctx.syncWidth >= hmin && t + ctx.syncWidth < nextSync) {
        nextSync = t + ctx.syncWidth;
        syncBy = ctx.syncBy->useName();
    }
}

Error writeFinalNet(Circuit& circuit, const std::string& dir)
{
    const std::filesystem::path target = std::filesystem::path(dir) / "final.net";
    const std::filesystem::path temp = std::filesystem::path(dir) / (".final.net.tmp" + std::to_string(getpid()));
    {
        std::ofstream out(temp);
        out << "* End state of the transient analysis: .include it to start from here.\n";
        for (size_t i = 0; i < circuit.instanceCount(); ++i) {
            hostlink::Instance& in = circuit.instance(i);
            if (in.saveInitValFn() == nullptr)
                continue;
            bool any = false;
            // Index 0, 1, ... until the function names no parameter (an
            // empty text past its last index).
            for (int index = 0; index < 64; ++index) {
                double value = 0.0;
                const char* name = in.saveInitValFn()(&in, index, value);
                if (name == nullptr || *name == '\0')
                    break;
                char v[40];
                std::snprintf(v, sizeof v, "%.17g", value);
                out << (any ? "" : ".set " + in.useName()) << ' ' << name << '=' << v;
                any = true;
            }
            if (any)
                out << '\n';
        }
        if (!out)
            return failure("cannot write " + temp.string());
    }
    std::error_code ec;
    std::filesystem::rename(temp, target, ec);
    if (ec)
        return failure("cannot write " + target.string());
    return {};
}

}  // namespace

Error runTran(RunEnv& env, const AnalysisLine& line)
{
    std::vector<Probe> probes;
    if (Error e = resolveProbes(env.netlist, env.circuit, AnalysisKind::Tran, probes))
        return e;
    const Options& opt = env.options;
    Circuit& circuit = env.circuit;
    hostlink::SimContext& ctx = circuit.context();
    Equations eq(circuit);
    // Prefixes an error with the location of the analysis line.
    auto where = [&line](Error e) {
        e.text = "tran analysis (" + line.loc.file + ":" + std::to_string(line.loc.line) + "): " + e.text;
        return e;
    };
    if (Error e = eq.setup(ANLS_TRANSIENT))
        return where(e);
    Newton newton(eq);
    if (Error e = newton.prepare())
        return where(e);
    const size_t n = static_cast<size_t>(eq.size());
    const auto started = std::chrono::steady_clock::now();
    const double tstop = line.tstop;
    const double tmax = std::min(line.tmax, tstop);
    // hmin defaults to tstop*1e-9. For example, tstop = 1e-3 gives hmin = 1e-12.
    const double hmin = opt.hmin > 0.0 ? opt.hmin : tstop * 1e-9;
    ctx.hmin = hmin;

    CsvWriter csv;
    if (Error e = csv.open(env.outDir, "tran", probeHeader("time", probes, false)))
        return e;
    StepTrace trace;
    if (opt.trace)
        trace.open((std::filesystem::path(env.outDir) / "tran.trace.csv").string());
    Progress progress(env.progress, tstop);
    // Used on errors once output has started. It clears the progress line, appends the time unless
    // the text already has one, and finishes the CSV as failed.
    auto fail = [&](Error e) {
        progress.clear();
        if (e.text.find(" at time ") == std::string::npos)
            e.text += " at time " + num(ctx.time);
        csv.finish(false);
        return where(e);
    };

    // hist and pred have one entry past the n unknowns, kept at zero like x[n].
    std::vector<double> hist(n + 1, 0.0), pred(n + 1, 0.0), xdot(n, 0.0);
    double* x = newton.x();
    History past;
    past.resize(n);

    // Operating point: one backward-Euler step of length h0 from the initial values.
    std::fill(x, x + n + 1, 0.0);
    for (size_t i = 0; i < circuit.instanceCount(); ++i) {
        const hostlink::Instance& in = circuit.instance(i);
        for (int v = 0; v < in.varCount(); ++v)
            if (in.hasInitial(v))
                x[in.varMap()[v]] = in.initial(v);
    }
    x[n] = 0.0;
    // With hist = -x/h0 the backward-Euler derivative becomes xdot = (x - xinit)/h0. The tiny h0
    // makes D = 1/h0 large.
    const double h0 = std::min(hmin, line.tstep * 1e-6);
    ctx.time = 0.0;
    ctx.step = h0;
    ctx.D = 1.0 / h0;
    ctx.transientOP = true;
    for (size_t i = 0; i < n; ++i)
        hist[i] = -x[i] / h0;
    ctx.hist = hist.data();
    ctx.clearRequests();
    std::vector<double> start(x, x + n + 1);
    bool converged = false;
    if (Error e = newton.solve(opt, hist.data(), 0.0, 0.0, converged))
        return fail(e);
    // Gmin stepping: a retry from the initial values with gmin from 1e-2 down by factors of ten,
    // each stage starting from the previous solution. It stops at the first stage that fails, and
    // the final solve without gmin runs only if every stage converged.
    if (!converged) {
        std::copy(start.begin(), start.end(), x);
        bool path = true;
        for (double gmin = 1e-2; gmin >= 1e-13 && path; gmin *= 0.1) {
            if (Error e = newton.solve(opt, hist.data(), gmin, 0.0, converged))
                return fail(e);
            path = converged;
        }
        if (path)
            if (Error e = newton.solve(opt, hist.data(), 0.0, 0.0, converged))
                return fail(e);
        if (!converged)
            return fail(failure("no convergence of the operating point at time 0"));
    }
    std::vector<double>().swap(start);  // needed no more
    double nextSync = INFINITY;
    std::string syncBy;
    noteSync(ctx, 0.0, hmin, nextSync, syncBy);
    csv.value(0.0);
    recordProbes(csv, probes, circuit, x);
    if (Error e = eq.validate())
        return fail(e);
    trace.record(0.0, h0, 1, newton.lastIterations(), "accepted", "operating point");
    // Restarting leaves one point in the history, so the first steps are first order.
    past.push(0.0, x, n);
    past.restart();
    ctx.transientOP = false;

    double t = 0.0;
    double h = std::min(line.tstep, tmax);
    std::string why = "first step (TSTEP)";
    long steps = 0;
    // A model rejected the step ending here: the event it waits for lies
    // before it, and the steps after the retry bisect toward it (until the
    // local error or a failed solve takes over the step length).
    double rejectedAt = INFINITY;
    std::string rejectedBy;
    // Growing the step: ask the models at the accepted point whether a
    // longer step would pass one of their boundaries.
    auto probeStep = [&](double hNext) -> Error {
        ctx.step = hNext;
        ctx.clearRequests();
        if (Error e = eq.simulate())
            return e;
        noteSync(ctx, t, hmin, nextSync, syncBy);
        return {};
    };
    if (Error e = probeStep(h))
        return fail(e);

    while (t < tstop) {
        if (h > tmax) {
            h = tmax;
            why = "TMAX";
        }
        h = std::max(h, hmin);
        const double target = std::min(tstop, nextSync);
        const double remaining = target - t;
        const double wanted = h;
        bool land = false;
        // Lands exactly on the target when less than hmin would otherwise remain and the step
        // reaches it, or the target is under 2 hmin away. For example, remaining = 1.5 hmin with h
        // = hmin gives h = 1.5 hmin. Otherwise two similar steps replace a long one followed by a
        // sliver: remaining = 3e-9 with h = 2e-9 gives h = 1.5e-9.
        if (remaining - h < hmin && (h >= remaining || remaining < 2.0 * hmin)) {
            h = remaining;
            land = true;
            why = target == tstop ? "lands on TSTOP" : "lands on the boundary requested by " + syncBy;
        } else if (remaining - h < hmin || (!opt.fixedstep && remaining < 2.0 * h)) {
            h = 0.5 * remaining;
            why += ", halfway to the next boundary";
        }
        // However small hmin, the step moves the time on.
        const double tn = std::max(land ? target : t + h, std::nextafter(t, INFINITY));
        h = tn - t;
        // The minimum step, up to the rounding of t + hmin: reported as hmin,
        // and neither a rejection nor the local error shortens it further.
        const bool atMinimum = isMinimumStep(t, h, hmin);
        const int order = stepOrder(opt.method, past);
        // integrationStep fills hist and returns D, so xdot = D*x + hist on this step.
        const double D = integrationStep(opt.method, order, h, past, hist.data(), n);
        hist[n] = 0.0;
        // The Newton start is the predictor's extrapolation, or the last accepted solution when
        // the history is too short.
        const bool predicted = predict(order, tn, past, pred.data(), n);
        if (predicted)
            std::copy(pred.begin(), pred.begin() + static_cast<long>(n), x);
        else
            std::copy(past.x[0].begin(), past.x[0].end(), x);
        x[n] = 0.0;
        ctx.time = tn;
        ctx.step = atMinimum ? std::min(h, hmin) : h;
        ctx.D = D;
        ctx.clearRequests();
        if (Error e = newton.solve(opt, hist.data(), 0.0, tn, converged))
            return fail(e);
        const int iterations = newton.lastIterations();
        // A failed solve cuts the step eightfold and restarts at first order. It forgets any
        // rejection point, since convergence now limits the step. At the minimum step the analysis
        // fails.
        if (!converged) {
            trace.record(tn, h, order, iterations, "rejected", "no convergence");
            if (atMinimum)
                return fail(failure("no convergence at time " + num(tn) + " with the smallest step " + num(hmin)));
            h = std::max(hmin, h / 8.0);
            why = "no convergence with a longer step";
            rejectedAt = INFINITY;
            past.restart();
            continue;
        }
        // On a model's rejection the earliest rejected end is remembered. The retry is half the
        // step, or the model's requested width when that is smaller, but never below hmin.
        if (ctx.reject && !atMinimum) {
            const std::string by = ctx.rejectBy ? ctx.rejectBy->useName() : std::string("a model");
            trace.record(tn, h, order, iterations, "rejected", "rejected by " + by);
            rejectedAt = std::min(rejectedAt, tn);
            rejectedBy = by;
            const double asked = ctx.syncBy != nullptr ? ctx.syncWidth : INFINITY;
            h = std::max(hmin, std::min(asked, h / 2.0));
            why = "retry after rejection by " + by;
            past.restart();
            continue;
        }
        double hNext = opt.fixedstep ? tmax : h;
        std::string whyNext = opt.fixedstep ? "fixed step (TMAX)" : "as the last step";
        if (!opt.fixedstep && predicted) {
            size_t worstAt = 0;
            const double q = errorRatio(opt.method, order, h, past, x, pred.data(), n, opt, worstAt);
            // Step factor from the error ratio. For order 2 with q = 8 it is 0.9 * 8^(-1/3) =
            // 0.45, and q = 0 gives 2.
            const double grow = q > 0.0 ? 0.9 * std::pow(q, -1.0 / (order + 1)) : 2.0;
            // A step that cannot be split further (landing within 2 hmin) is taken.
            if (q > 1.0 && !atMinimum && h >= 2.0 * hmin) {
                trace.record(tn, h, order, iterations, "rejected", "local error " + num(q) + " x tolerance at " +
                                                                     eq.unknownName(static_cast<int>(worstAt)));
                h = std::max(hmin, h * std::max(0.1, grow));
                why = "local error of the rejected step";
                rejectedAt = INFINITY;
                continue;
            }
            // The next step is limited to between 0.2 and 2 times this one.
            hNext = h * std::min(2.0, std::max(0.2, grow));
            whyNext = grow >= 2.0 ? "local error (growth limited to 2x)" : "local error";
        }
        // Accepted.
        trace.record(tn, h, order, iterations, "accepted", why);
        t = tn;
        ++steps;
        csv.value(t);
        recordProbes(csv, probes, circuit, x);
        if (Error e = eq.validate())
            return fail(e);
        // The derivative at the accepted point comes from the integration formula, kept for the
        // trapezoidal rule. Swapping it in avoids a copy.
        for (size_t i = 0; i < n; ++i)
            xdot[i] = D * x[i] + hist[i];
        past.push(t, x, n);
        std::swap(past.xdot, xdot);
        // Landing on a requested boundary counts as a discontinuity. The next step restarts at
        // first order and is no longer than TSTEP.
        if (land && target == nextSync) {
            nextSync = INFINITY;  // a synchronisation point: a discontinuity
            past.restart();
            hNext = std::min(opt.fixedstep ? tmax : wanted, line.tstep);
            whyNext = "first step after the boundary requested by " + syncBy;
        }
        // Once within 2 hmin of the rejected end, the steps stop bisecting toward it.
        if (rejectedAt - t < 2.0 * hmin) {
            rejectedAt = INFINITY;
        } else if (rejectedAt < INFINITY && 0.5 * (rejectedAt - t) > hNext) {
            // After the retry of a rejected step, halve the distance to the
            // rejected end rather than growing again from the retry's step.
            hNext = 0.5 * (rejectedAt - t);
            whyNext = "halfway to the step rejected by " + rejectedBy;
        }
        noteSync(ctx, t, hmin, nextSync, syncBy);
        progress.update(t, steps);
        if (t >= tstop)
            break;
        // Models are asked only when the step grows beyond a relative 1e-12.
        if (hNext > h * (1.0 + 1e-12))
            if (Error e = probeStep(hNext))
                return fail(e);
        h = hNext;
        why = whyNext;
    }
    progress.clear();
    if (env.statistics) {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const NewtonStats& st = newton.stats();
        std::fprintf(stderr,
                     "domsim: tran: %zu instances, %zu unknowns, %ld steps, %ld Newton iterations, %ld factorisations, "
                     "%ld refactorisations, %.3f s (%.1f ns per iteration and instance)\n",
                     circuit.instanceCount(), n, steps, st.iterations, newton.klu().factorCount(),
                     newton.klu().refactorCount(), seconds,
                     1e9 * seconds / std::max<double>(1.0, static_cast<double>(st.iterations) *
                                                              static_cast<double>(circuit.instanceCount())));
    }
    // The equations are closed before the CSV is finished, so a close error still marks the CSV as
    // failed.
    if (Error e = eq.close())
        return fail(e);
    const std::string path = csv.finish(true);
    if (!path.empty())
        env.csvs.push_back(path);
    // This error goes through where, not fail, since the CSV is already finished.
    if (Error e = writeFinalNet(circuit, env.outDir))
        return where(e);
    return {};
}

}  // namespace engine
