// The transient analysis: the operating point as one backward-Euler step of
// length h0 from the initial values, then time stepping with backward Euler
// after each discontinuity and the chosen second-order method otherwise,
// steps limited by TMAX, the local error, synchronisation and rejection
// requests and hmin; validate after each accepted point; final.net at the end.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>

#include "analyses/Analyses.h"
#include "output/FinalNet.h"
#include "output/Recording.h"
#include "analyses/Integration.h"
#include "analyses/StepControl.h"

namespace engine {

namespace {

class Progress {
public:
    Progress(bool on, double tstop) : on_(on), tstop_(tstop) { }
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

// Where a point did not converge, for a message.
std::string where(const std::string& unknown)
{
    return unknown.empty() ? std::string() : ", last changing most at " + unknown;
}

// One transient run: its equations, its CSV and trace, the accepted points
// and the step control.
class TransientRun {
public:
    TransientRun(RunEnv& env, const AnalysisLine& line)
        : env_(env), line_(line), opt_(env.options), ctx_(env.circuit.context()), system_(env.circuit),
          limits_(stepLimits(line, opt_)), steps_(opt_, limits_), progress_(env.progress, limits_.tstop)
    {
    }
    Error run();

private:
    Error setUp();
    Error operatingPoint();
    void allocateSteps();
    Error attempt();  // one step tried from the accepted time
    Error noConvergence(const StepControl::Step& s, int order, int iterations);
    void rejected(const StepControl::Step& s, int order, int iterations);
    bool withinLocalError(const StepControl::Step& s, int order, int iterations, bool predicted);
    Error accept(const StepControl::Step& s, int order, int iterations, double D);
    // The accepted point's derivative and its place in the history, over
    // the unknowns [begin, end): left for the pass that starts the next
    // step (pushPending_), or done on its own before the history is read.
    void pushRange(size_t begin, size_t end);
    void pushPending();
    Error probe(double width);  // the models at the accepted point, asked about a longer step
    Error slopeAfterDiscontinuity();
    Error finish();
    Error fail(Error e);
    void printStatistics() const;

    RunEnv& env_;
    const AnalysisLine& line_;
    const Options& opt_;
    hostlink::SimContext& ctx_;
    RealSystem system_;
    Equations& eq_ = system_.eq;
    Newton& newton_ = system_.newton;
    size_t n_ = 0;
    const StepLimits limits_;
    StepControl steps_;
    std::vector<Probe> probes_;
    CsvWriter csv_;
    StepTrace trace_;
    Progress progress_;
    // pred_ and slopeHist_ serve the step control only.
    std::vector<double> hist_, pred_, slopeHist_;
    History past_;
    bool pushPending_ = false;  // the history is rotated, the accepted point not yet stored
    double pushD_ = 0.0;        // the integration coefficient of the step that reached it
    double t_ = 0.0;            // the last accepted time
    bool watching_ = false;     // derivative reads are noted (until the first step is taken)
    long accepted_ = 0;
    std::chrono::steady_clock::time_point started_;
};

Error TransientRun::run()
{
    if (Error e = setUp())
        return e;
    if (Error e = operatingPoint())
        return fail(e);
    if (Error e = probe(steps_.width()))
        return fail(e);
    while (t_ < limits_.tstop)
        if (Error e = attempt())
            return fail(e);
    return finish();
}

// The failures before the run starts are labelled as they come: the items
// to record and the CSV file name no time.
Error TransientRun::setUp()
{
    if (Error e = resolveProbes(env_.netlist, env_.circuit, AnalysisKind::Tran, probes_))
        return e;
    if (Error e = system_.setUp(ANLS_TRANSIENT))
        return atLine(line_, e);
    n_ = static_cast<size_t>(eq_.size());
    // The operating point, the slope after it and the first step show which
    // unknowns the models integrate themselves.
    watching_ = !opt_.fixedstep;
    eq_.watchDerivativeReads(watching_);
    started_ = std::chrono::steady_clock::now();
    ctx_.hmin = limits_.hmin;
    if (Error e = csv_.open(env_.outDir, "tran", probeHeader("time", probes_, false)))
        return e;
    if (opt_.trace)
        trace_.open((std::filesystem::path(env_.outDir) / "tran.trace.csv").string());
    return {};
}

// The vectors only the steps use, made once the operating point is solved:
// in the room its first factorisation worked in and gave back, rather than
// under it (the peak of a large network's memory).
void TransientRun::allocateSteps()
{
    if (!opt_.fixedstep) {
        pred_.assign(n_ + 1, 0.0);
        slopeHist_.assign(n_ + 1, 0.0);
    }
    past_.resize(n_, !opt_.fixedstep);
}

// One backward-Euler step of length h0 from the initial values.
Error TransientRun::operatingPoint()
{
    const double h0 = limits_.h0;
    bool converged = false;
    if (Error e = solveOperatingPoint(eq_, newton_, opt_, h0, hist_, converged))
        return e;
    if (!converged)
        return failure("no convergence of the operating point at time 0" + where(newton_.unconverged()));
    allocateSteps();
    const double* x = newton_.x();
    steps_.noteBoundary(ctx_, 0.0);
    csv_.value(0.0);
    recordProbes(csv_, probes_, env_.circuit, x);
    if (Error e = eq_.validate())
        return e;
    trace_.record(0.0, h0, 1, newton_.lastIterations(), "accepted", "operating point");
    past_.push(0.0, x, n_);
    past_.restart();
    ctx_.transientOP = false;
    return slopeAfterDiscontinuity();
}

// With step control, the first step after a discontinuity is predicted, and
// its local error estimated, along the slope of the integrated unknowns just
// after it: one backward-Euler step of length h0 from the accepted point,
// not taken. (The derivative of the step that reached the point is the one
// before it: a source that jumps there changes it; the operating point's is
// that of the jump from the initial values.) The models are then back at
// the accepted point, with the last step's derivative, and what they asked
// during the trial is forgotten.
Error TransientRun::slopeAfterDiscontinuity()
{
    if (opt_.fixedstep)
        return {};
    const double end = std::max(t_ + limits_.h0, std::nextafter(t_, INFINITY));
    const double D = integrationStep(Method::BE, 1, end - t_, past_, slopeHist_.data(), n_);
    slopeHist_[n_] = 0.0;
    double* x = newton_.x();
    std::copy(past_.x[0].begin(), past_.x[0].begin() + static_cast<long>(n_), x);
    x[n_] = 0.0;
    const double savedD = ctx_.D, savedStep = ctx_.step;
    ctx_.time = end;
    ctx_.step = end - t_;
    ctx_.D = D;
    ctx_.hist = slopeHist_.data();
    ctx_.clearRequests();
    bool converged = false;
    const Error e = newton_.solve(opt_, slopeHist_.data(), 0.0, end, converged);
    if (watching_)
        eq_.noteIntegratedReads();
    // A trial that fails leaves the slope unknown (0): the first step is
    // then predicted as constant.
    x = newton_.x();
    for (size_t i = 0; i < n_; ++i)
        past_.xdot[i] = !e && converged ? D * x[i] + slopeHist_[i] : 0.0;
    std::copy(past_.x[0].begin(), past_.x[0].begin() + static_cast<long>(n_), x);
    ctx_.time = t_;
    ctx_.step = savedStep;
    ctx_.D = savedD;
    ctx_.hist = hist_.data();
    ctx_.clearRequests();
    return {};
}

Error TransientRun::attempt()
{
    const StepControl::Step s = steps_.plan(t_);
    const int order = stepOrder(opt_.method, past_, !opt_.fixedstep);
    // The last accepted point's place in the history, the history of the
    // step, and Newton's start (the predictor through the last points, or
    // the last point): in one pass over each share of the unknowns, each
    // unknown read before it is overwritten. With fixed steps the predictor
    // goes straight into Newton's start; the step control keeps it for the
    // local error.
    const Method method = opt_.method;
    const bool slope = !opt_.fixedstep;
    const char* integrated = eq_.integrated().data();
    const double D = integrationStep(method, order, s.width, past_, hist_.data(), 0, 0);
    double* x = newton_.x();
    double* pred = opt_.fixedstep ? x : pred_.data();
    const bool predicted = predict(order, s.end, past_, integrated, pred, 0, 0, slope);
    const bool push = pushPending_;
    pushPending_ = false;
    // The usual step under step control, in one pass per share.
    const TrapStart fused{method, order, s.end, D, pushD_, integrated, slope};
    if (push && predicted && pred != x && startTrapStep(fused, past_, x, hist_.data(), pred, 0, 0)) {
        eq_.forShares(
            [&](size_t, size_t begin, size_t end) { startTrapStep(fused, past_, x, hist_.data(), pred, begin, end); });
    } else {
        eq_.forShares([&](size_t, size_t begin, size_t end) {
            if (push)
                pushRange(begin, end);
            integrationStep(method, order, s.width, past_, hist_.data(), begin, end);
            if (predicted)
                predict(order, s.end, past_, integrated, pred, begin, end, slope);
            const double* start = predicted ? pred : past_.x[0].data();
            if (start != x)
                std::copy(start + begin, start + end, x + begin);
        });
    }
    hist_[n_] = 0.0;
    x[n_] = 0.0;
    ctx_.time = s.end;
    ctx_.step = s.modelWidth;
    ctx_.D = D;
    ctx_.clearRequests();
    bool converged = false;
    if (Error e = newton_.solve(opt_, hist_.data(), 0.0, s.end, converged))
        return e;
    const int iterations = newton_.lastIterations();
    if (!converged)
        return noConvergence(s, order, iterations);
    if (watching_)
        eq_.noteIntegratedReads();
    if (ctx_.reject && !s.minimum) {
        rejected(s, order, iterations);
        return {};
    }
    if (!withinLocalError(s, order, iterations, predicted))
        return {};
    return accept(s, order, iterations, D);
}

Error TransientRun::noConvergence(const StepControl::Step& s, int order, int iterations)
{
    trace_.record(s.end, s.width, order, iterations, "rejected", "no convergence");
    if (!steps_.noConvergence())
        return failure("no convergence at time " + messageNumber(s.end) + " with the smallest step "
            + messageNumber(limits_.hmin) + where(newton_.unconverged()));
    past_.restart();
    return {};
}

void TransientRun::rejected(const StepControl::Step& s, int order, int iterations)
{
    const std::string by = ctx_.rejectBy ? ctx_.rejectBy->useName() : std::string("a model");
    trace_.record(s.end, s.width, order, iterations, "rejected", "rejected by " + by);
    steps_.rejected(by, ctx_.syncBy != nullptr ? ctx_.syncWidth : INFINITY);
    past_.restart();
}

bool TransientRun::withinLocalError(const StepControl::Step& s, int order, int iterations, bool predicted)
{
    const bool estimated = !opt_.fixedstep && predicted;
    const double q = estimated
        ? errorRatio(opt_.method, order, s.width, past_, newton_.x(), pred_.data(), eq_.integrated().data(), n_, opt_)
        : 0.0;
    if (steps_.localError(estimated, q, order))
        return true;
    // The unknown that erred most, for the trace, before the history changes.
    size_t worstAt = 0;
    if (estimated)
        errorRatio(
            opt_.method, order, s.width, past_, newton_.x(), pred_.data(), eq_.integrated().data(), n_, opt_, worstAt);
    if (steps_.straddlesJump())
        past_.restart();
    trace_.record(s.end, s.width, order, iterations, "rejected",
        "local error " + messageNumber(q) + " x tolerance at " + eq_.unknownName(static_cast<int>(worstAt)));
    return false;
}

Error TransientRun::accept(const StepControl::Step& s, int order, int iterations, double D)
{
    trace_.record(s.end, s.width, order, iterations, "accepted", steps_.reason());
    t_ = s.end;
    ++accepted_;
    if (watching_) {
        watching_ = false;
        eq_.watchDerivativeReads(false);
    }
    const double* x = newton_.x();
    csv_.value(t_);
    recordProbes(csv_, probes_, env_.circuit, x);
    if (Error e = eq_.validate())
        return e;
    past_.rotate(t_);
    pushPending_ = true;
    pushD_ = D;
    const bool boundary = steps_.accepted(t_);
    if (boundary)
        past_.restart();  // a boundary a model asked for: a discontinuity
    steps_.noteBoundary(ctx_, t_);
    if (boundary && t_ < limits_.tstop) {
        pushPending();
        if (Error e = slopeAfterDiscontinuity())
            return e;
    }
    progress_.update(t_, accepted_);
    if (t_ >= limits_.tstop)
        return {};
    if (steps_.advance())
        return probe(steps_.width());
    return {};
}

void TransientRun::pushRange(size_t begin, size_t end)
{
    // Newton's point is still the accepted one, and hist_ the history of
    // the step that reached it.
    const double* x = newton_.x();
    const double D = pushD_;
    double* xdot = past_.xdot.data();
    for (size_t i = begin; i < end; ++i)
        xdot[i] = D * x[i] + hist_[i];
    past_.store(x, begin, end);
}

void TransientRun::pushPending()
{
    if (!pushPending_)
        return;
    pushPending_ = false;
    eq_.forShares([this](size_t, size_t begin, size_t end) { pushRange(begin, end); });
}

Error TransientRun::probe(double width)
{
    ctx_.step = width;
    ctx_.clearRequests();
    if (Error e = eq_.simulate())
        return e;
    steps_.noteBoundary(ctx_, t_);
    return {};
}

Error TransientRun::finish()
{
    progress_.clear();
    if (env_.statistics)
        printStatistics();
    if (Error e = eq_.close())
        return fail(e);
    finishCsv(csv_, true, env_.csvs);
    if (Error e = writeFinalNet(env_.circuit, env_.outDir))
        return atLine(line_, e);
    return {};
}

// The time of the failure is named, and what was computed kept.
Error TransientRun::fail(Error e)
{
    progress_.clear();
    if (e.text.find(" at time ") == std::string::npos)
        e.text += " at time " + messageNumber(ctx_.time);
    finishCsv(csv_, false, env_.csvs);
    return atLine(line_, e);
}

void TransientRun::printStatistics() const
{
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    const NewtonStats& st = newton_.stats();
    const double instances = static_cast<double>(env_.circuit.instanceCount());
    std::fprintf(stderr,
        "domsim: tran: %zu instances, %zu unknowns, %ld steps, %ld Newton iterations, %ld factorisations, "
        "%ld refactorisations, %.3f s (%.1f ns per iteration and instance)\n",
        env_.circuit.instanceCount(), n_, accepted_, st.iterations, newton_.klu().factorCount(),
        newton_.klu().refactorCount(), seconds,
        1e9 * seconds / std::max<double>(1.0, static_cast<double>(st.iterations) * instances));
}

}  // namespace

Error runTran(RunEnv& env, const AnalysisLine& line)
{
    TransientRun run(env, line);
    return run.run();
}

}  // namespace engine
