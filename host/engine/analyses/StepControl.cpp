// The choice of each transient step and its trace.
#include "analyses/StepControl.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Instance.h"

namespace engine {

bool isMinimumStep(double t, double h, double hmin) { return h <= hmin + 4.0 * DBL_EPSILON * std::fabs(t + h); }

StepLimits stepLimits(const AnalysisLine& line, const Options& opt)
{
    StepLimits l;
    l.tstep = line.tstep;
    l.tstop = line.tstop;
    l.tmax = std::min(line.tmax, line.tstop);
    l.hmin = opt.hmin > 0.0 ? opt.hmin : line.tstop * 1e-9;
    l.h0 = std::min(l.hmin, line.tstep * 1e-6);
    l.first = opt.fixedstep ? 1.0 : 0.1;
    return l;
}

StepControl::StepControl(const Options& opt, const StepLimits& limits)
    : fixedStep_(opt.fixedstep), tstep_(limits.tstep), tmax_(limits.tmax), tstop_(limits.tstop), hmin_(limits.hmin),
      first_(limits.first), h_(first_ * std::min(limits.tstep, limits.tmax)),
      why_(first_ == 1.0 ? "first step (TSTEP)" : "first step (a fraction of TSTEP)"), nextSync_(INFINITY),
      rejectedAt_(INFINITY)
{
}

void StepControl::noteBoundary(const hostlink::SimContext& ctx, double t)
{
    if (ctx.syncBy != nullptr && ctx.syncWidth >= hmin_ && t + ctx.syncWidth < nextSync_) {
        nextSync_ = t + ctx.syncWidth;
        syncBy_ = ctx.syncBy->useName();
    }
}

StepControl::Step StepControl::plan(double t)
{
    if (h_ > tmax_) {
        h_ = tmax_;
        why_ = "TMAX";
    }
    h_ = std::max(h_, hmin_);
    const double target = std::min(tstop_, nextSync_);
    const double remaining = target - t;
    wanted_ = h_;
    bool land = false;
    if (remaining - h_ < hmin_ && (h_ >= remaining || remaining < 2.0 * hmin_)) {
        h_ = remaining;
        land = true;
        why_ = target == tstop_ ? "lands on TSTOP" : "lands on the boundary requested by " + syncBy_;
    } else if (remaining - h_ < hmin_ || (!fixedStep_ && remaining < 2.0 * h_)) {
        h_ = 0.5 * remaining;
        why_ += ", halfway to the next boundary";
    }
    // However small hmin, the step moves the time on.
    const double end = std::max(land ? target : t + h_, std::nextafter(t, INFINITY));
    h_ = end - t;
    step_.start = t;
    step_.end = end;
    step_.width = h_;
    // The minimum step, up to the rounding of t + hmin: reported as hmin,
    // and neither a rejection nor the local error shortens it further.
    step_.minimum = isMinimumStep(t, h_, hmin_);
    step_.modelWidth = step_.minimum ? std::min(h_, hmin_) : h_;
    step_.onBoundary = land && target == nextSync_;
    return step_;
}

bool StepControl::noConvergence()
{
    if (step_.minimum)
        return false;
    h_ = std::max(hmin_, h_ / 8.0);
    why_ = "no convergence with a longer step";
    rejectedAt_ = INFINITY;
    return true;
}

void StepControl::rejected(const std::string& by, double asked)
{
    rejectedAt_ = std::min(rejectedAt_, step_.end);
    rejectedBy_ = by;
    h_ = std::max(hmin_, std::min(asked, h_ / 2.0));
    why_ = "retry after rejection by " + by;
}

namespace {

// A step that may grow by less than this keeps its width.
constexpr double kHoldBelow = 1.2;
// A local error this many times its tolerance is not a smooth solution's:
// the step after one within tolerance is at most twice as long, which
// multiplies a smooth second-order error by 8 (by 4 at first order).
constexpr double kJump = 100.0;

}  // namespace

bool StepControl::localError(bool estimated, double q, int order)
{
    hNext_ = fixedStep_ ? tmax_ : h_;
    whyNext_ = fixedStep_ ? "fixed step (TMAX)" : "as the last step";
    jump_ = false;
    if (!estimated)
        return true;
    const double grow = q > 0.0 ? 0.9 * std::pow(q, -1.0 / (order + 1)) : 2.0;
    // A step that cannot be split further (landing within 2 hmin) is taken.
    if (q > 1.0 && !step_.minimum && h_ >= 2.0 * hmin_) {
        h_ = std::max(hmin_, h_ * std::max(0.1, grow));
        jump_ = q > kJump && order > 1;
        why_ = jump_ ? "local error of the rejected step (a jump: backward Euler)" : "local error of the rejected step";
        rejectedAt_ = INFINITY;
        return false;
    }
    if (grow >= 1.0 && grow < kHoldBelow) {
        // A growth of less than kHoldBelow is not worth its cost: a new
        // width changes the integration coefficient, so the matrix must be
        // refactored, and the models are called once more to look ahead.
        // The step stays as it is. (A step whose error wants it shorter is
        // shortened: holding it too would leave the error at its limit.)
        hNext_ = h_;
        whyNext_ = "local error (step held)";
        return true;
    }
    hNext_ = h_ * std::min(2.0, std::max(0.2, grow));
    whyNext_ = grow >= 2.0 ? "local error (growth limited to 2x)" : "local error";
    return true;
}

bool StepControl::accepted(double t)
{
    if (step_.onBoundary) {
        nextSync_ = INFINITY;
        // With step control a first-order step follows: a fraction of the
        // step before, which its local error then accepts or shortens.
        hNext_ = first_ * std::min(fixedStep_ ? tmax_ : wanted_, tstep_);
        whyNext_ = "first step after the boundary requested by " + syncBy_;
    }
    if (rejectedAt_ - t < 2.0 * hmin_) {
        rejectedAt_ = INFINITY;
    } else if (rejectedAt_ < INFINITY) {
        // After the retry of a rejected step, halve the distance to the
        // rejected end: with step control rather than growing again from
        // the retry's step, with fixed steps rather than taking TMAX across
        // the event again.
        const double half = 0.5 * (rejectedAt_ - t);
        if (fixedStep_ ? half < hNext_ : half > hNext_) {
            hNext_ = half;
            whyNext_ = "halfway to the step rejected by " + rejectedBy_;
        }
    }
    return step_.onBoundary;
}

bool StepControl::advance()
{
    const bool longer = hNext_ > h_ * (1.0 + 1e-12);
    h_ = hNext_;
    why_ = whyNext_;
    return longer;
}

bool StepTrace::open(const std::string& path)
{
    file_ = std::fopen(path.c_str(), "w");
    if (file_ != nullptr)
        std::fputs("time,step,order,iterations,outcome,reason\n", file_);
    return file_ != nullptr;
}

void StepTrace::record(double time, double h, int order, int iterations, const char* outcome, const std::string& reason)
{
    if (file_ != nullptr)
        std::fprintf(file_, "%.17g,%.17g,%d,%d,%s,%s\n", time, h, order, iterations, outcome, reason.c_str());
}

void StepTrace::close()
{
    if (file_ != nullptr)
        std::fclose(file_);
    file_ = nullptr;
}

}  // namespace engine
