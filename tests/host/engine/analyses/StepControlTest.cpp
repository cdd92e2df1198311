// The choice of transient steps: bounds, landing on TSTOP and on requested
// boundaries, retries after a rejection or a failed solve, the local error,
// and the minimum step, each with the reason the trace gives.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Instance.h"
#include "analyses/StepControl.h"

namespace {

using engine::StepControl;

engine::StepLimits limits(double tstep, double tstop, double tmax, double hmin)
{
    engine::AnalysisLine line;
    line.kind = engine::AnalysisKind::Tran;
    line.tstep = tstep;
    line.tstop = tstop;
    line.tmax = tmax;
    engine::Options opt;
    opt.hmin = hmin;
    engine::StepLimits l = engine::stepLimits(line, opt);
    l.first = 1.0;  // the cases below start from TSTEP
    return l;
}

// Steps of a run without local-error estimate (as at a start, or with a
// point too few for the predictor): each accepted step is followed by one
// of the same width unless a bound says otherwise.
class Steps : public ::testing::Test {
protected:
    // Plans from t, accepts, and moves on; returns the step taken.
    StepControl::Step take(StepControl& c, double t, bool estimated = false, double q = 0.0)
    {
        const StepControl::Step s = c.plan(t);
        reason_ = c.reason();
        EXPECT_TRUE(c.localError(estimated, q, 1));
        c.accepted(s.end);
        c.advance();
        return s;
    }
    // A model asking, at time t, for a boundary `width` ahead.
    void ask(StepControl& c, double t, double width)
    {
        ctx_.clearRequests();
        ctx_.syncWidth = width;
        ctx_.syncBy = &source_;
        c.noteBoundary(ctx_, t);
    }

    engine::Options opt_;
    hostlink::SimContext ctx_;
    hostlink::Instance source_{ctx_, "VSRC", "V1"};
    std::string reason_;
};

TEST(StepLimits, DefaultsFollowTstopAndTstep)
{
    const engine::StepLimits l = limits(1e-3, 2.0, 5.0, 0.0);
    EXPECT_EQ(l.tmax, 2.0);                              // TMAX no longer than TSTOP
    EXPECT_EQ(l.hmin, 2e-9);                             // TSTOP * 1e-9
    EXPECT_EQ(l.h0, 1e-9);                               // TSTEP * 1e-6, shorter than hmin
    EXPECT_EQ(limits(1e-3, 2.0, 5.0, 1e-12).h0, 1e-12);  // hmin when shorter
}

TEST(StepLimits, FirstStepIsAFractionOfTstepUnderStepControl)
{
    engine::AnalysisLine line;
    line.kind = engine::AnalysisKind::Tran;
    line.tstep = 0.5;
    line.tstop = 4.0;
    line.tmax = 0.25;
    for (const bool fixed : {false, true}) {
        engine::Options opt;
        opt.fixedstep = fixed;
        const engine::StepLimits l = engine::stepLimits(line, opt);
        EXPECT_EQ(l.first, fixed ? 1.0 : 0.1);
        StepControl c(opt, l);
        EXPECT_EQ(c.plan(0.0).width, fixed ? 0.25 : 0.025);  // of TMAX, shorter than TSTEP
        EXPECT_EQ(c.reason(), fixed ? "first step (TSTEP)" : "first step (a fraction of TSTEP)");
    }
}

TEST_F(Steps, FirstStepIsTstepThenTheRunLandsOnTstop)
{
    // 0.375 per step towards 1: from 0.375 a step of 0.375 would leave less
    // than a step, so what is left is halved, and the last step lands.
    StepControl c(opt_, limits(0.375, 1.0, 1.0, 1e-9));
    const struct {
        double end;
        const char* reason;
    } expected[] = {
        {0.375, "first step (TSTEP)"},
        {0.6875, "as the last step, halfway to the next boundary"},
        {1.0, "lands on TSTOP"},
    };
    double t = 0.0;
    for (const auto& e : expected) {
        const StepControl::Step s = take(c, t);
        EXPECT_EQ(s.end, e.end);
        EXPECT_EQ(s.width, s.end - t);
        EXPECT_EQ(reason_, e.reason);
        EXPECT_FALSE(s.minimum);
        EXPECT_FALSE(s.onBoundary);
        t = s.end;
    }
}

TEST_F(Steps, TstepLongerThanTmaxStartsAtTmax)
{
    StepControl c(opt_, limits(1.0, 10.0, 0.25, 1e-9));
    EXPECT_EQ(c.plan(0.0).width, 0.25);
}

TEST_F(Steps, GrowthIsBoundedByTmax)
{
    // A tiny local error asks for twice the step; TMAX caps it.
    StepControl c(opt_, limits(0.125, 10.0, 0.1875, 1e-9));
    take(c, 0.0, true, 1e-6);
    EXPECT_EQ(c.reason(), "local error (growth limited to 2x)");
    EXPECT_EQ(c.width(), 0.25);
    const StepControl::Step s = c.plan(0.125);
    EXPECT_EQ(s.width, 0.1875);
    EXPECT_EQ(c.reason(), "TMAX");
}

TEST_F(Steps, FixedStepTakesTmax)
{
    opt_.fixedstep = true;
    StepControl c(opt_, limits(0.0625, 1.0, 0.125, 1e-9));
    take(c, 0.0);
    EXPECT_EQ(c.reason(), "fixed step (TMAX)");
    EXPECT_EQ(c.plan(0.0625).width, 0.125);
}

TEST_F(Steps, RequestedBoundaryIsLandedOnAndRestartsFromTstep)
{
    StepControl c(opt_, limits(0.3, 10.0, 1.0, 1e-9));
    ask(c, 0.0, 0.25);
    const StepControl::Step s = take(c, 0.0);
    EXPECT_EQ(s.end, 0.25);
    EXPECT_TRUE(s.onBoundary);
    EXPECT_EQ(reason_, "lands on the boundary requested by V1");
    EXPECT_EQ(c.width(), 0.3);
    EXPECT_EQ(c.reason(), "first step after the boundary requested by V1");
    // Only the nearest boundary counts (a later request does not move it):
    // 0.75 is less than two steps away, so the first step goes halfway.
    ask(c, 0.25, 0.5);
    ask(c, 0.25, 0.7);
    EXPECT_EQ(take(c, 0.25).end, 0.5);
    EXPECT_EQ(reason_, "first step after the boundary requested by V1, halfway to the next boundary");
    EXPECT_EQ(take(c, 0.5).end, 0.75);
    EXPECT_EQ(reason_, "lands on the boundary requested by V1");
}

TEST_F(Steps, BoundaryCloserThanHminCountsAsReached)
{
    StepControl c(opt_, limits(0.3, 10.0, 1.0, 1e-6));
    ask(c, 0.0, 0.5e-6);
    const StepControl::Step s = c.plan(0.0);
    EXPECT_EQ(s.width, 0.3);
    EXPECT_FALSE(s.onBoundary);
}

TEST_F(Steps, RejectedStepIsRetriedShorterDownToHmin)
{
    const struct {
        const char* what;
        double asked;  // the width the model asks for (infinity: none)
        double retry;
    } cases[] = {
        {"half the step without a request", INFINITY, 0.05},
        {"the width asked for", 0.01, 0.01},
        {"never longer than half the step", 0.08, 0.05},
        {"never shorter than hmin", 1e-12, 1e-9},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        StepControl c(opt_, limits(0.1, 1.0, 1.0, 1e-9));
        c.plan(0.0);
        c.rejected("X1", k.asked);
        EXPECT_EQ(c.width(), k.retry);
        EXPECT_EQ(c.reason(), "retry after rejection by X1");
    }
}

TEST_F(Steps, StepsAfterARetryHalveTheDistanceToTheRejectedTime)
{
    StepControl c(opt_, limits(0.1, 1.0, 1.0, 1e-9));
    c.plan(0.0);
    c.rejected("X1", 0.01);
    take(c, 0.0);  // the retry, to 0.01
    EXPECT_DOUBLE_EQ(c.width(), 0.045);
    EXPECT_EQ(c.reason(), "halfway to the step rejected by X1");
    // Half of what is left is no longer than the last step: it stays.
    EXPECT_NEAR(take(c, 0.01).end, 0.055, 1e-15);
    EXPECT_EQ(c.reason(), "as the last step");
    EXPECT_NEAR(take(c, 0.055).end, 0.1, 1e-15);
}

TEST_F(Steps, FixedStepsAfterARetryHalveTheDistanceToTheRejectedTime)
{
    // Not TMAX again across the event: half of what is left, each step.
    opt_.fixedstep = true;
    StepControl c(opt_, limits(0.1, 1.0, 0.1, 1e-9));
    take(c, 0.0);
    c.plan(0.1);
    c.rejected("X1", 1e-9);
    const StepControl::Step retry = take(c, 0.1);
    EXPECT_TRUE(retry.minimum);
    double t = retry.end;
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(c.reason(), "halfway to the step rejected by X1");
        const StepControl::Step s = take(c, t);
        EXPECT_NEAR(s.width, 0.5 * (0.2 - t), 1e-15);
        t = s.end;
    }
    // Within 2 hmin of the rejected time, TMAX again.
    while (0.2 - t >= 2e-9)
        t = take(c, t).end;
    EXPECT_EQ(c.reason(), "fixed step (TMAX)");
    EXPECT_EQ(c.width(), 0.1);
}

TEST_F(Steps, FailedSolveRetriesAnEighthAndForgetsTheRejectedTime)
{
    StepControl c(opt_, limits(0.08, 1.0, 1.0, 1e-9));
    c.plan(0.0);
    c.rejected("X1", INFINITY);
    c.plan(0.0);
    ASSERT_TRUE(c.noConvergence());
    EXPECT_DOUBLE_EQ(c.width(), 0.005);
    EXPECT_EQ(c.reason(), "no convergence with a longer step");
    take(c, 0.0);
    EXPECT_EQ(c.reason(), "as the last step");  // no halving toward 0.08
}

TEST_F(Steps, LocalErrorRejectsAndShortensHoldsOrGrowsTheStep)
{
    const struct {
        double q;
        bool accepted;
        double next;  // the width of the next attempt, in steps of the last
        const char* reason;
    } cases[] = {
        {4.0, false, 0.9 / std::sqrt(4.0), "local error of the rejected step"},
        {1e6, false, 0.1, "local error of the rejected step"},  // at most a tenth
        {0.5, true, 0.9 / std::sqrt(0.5), "local error"},
        {0.9, true, 0.9 / std::sqrt(0.9), "local error"},  // a little shorter
        {0.6, true, 1.0, "local error (step held)"},       // it could grow by 1.16x
        {0.81, true, 1.0, "local error (step held)"},      // exactly 1x
        {0.01, true, 2.0, "local error (growth limited to 2x)"},
        {0.0, true, 2.0, "local error (growth limited to 2x)"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.q);
        StepControl c(opt_, limits(0.1, 10.0, 10.0, 1e-9));
        const StepControl::Step s = c.plan(0.0);
        EXPECT_EQ(c.localError(true, k.q, 1), k.accepted);
        if (k.accepted) {
            c.accepted(s.end);
            c.advance();
        }
        EXPECT_NEAR(c.width(), k.next * 0.1, 1e-15);
        EXPECT_EQ(c.reason(), k.reason);
    }
}

TEST_F(Steps, AFarLargerLocalErrorOfASecondOrderStepIsAJump)
{
    const struct {
        double q;
        int order;
        bool jump;
    } cases[] = {
        {150.0, 2, true},   // no smooth solution errs so far beyond a step within tolerance
        {150.0, 1, false},  // already backward Euler
        {50.0, 2, false},   // a sharp turn, still smooth enough for the second order
        {0.5, 2, false},    // accepted
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.q);
        StepControl c(opt_, limits(0.1, 10.0, 10.0, 1e-9));
        c.plan(0.0);
        EXPECT_EQ(c.localError(true, k.q, k.order), k.q <= 1.0);
        EXPECT_EQ(c.straddlesJump(), k.jump);
        if (k.jump) {
            EXPECT_EQ(c.reason(), "local error of the rejected step (a jump: backward Euler)");
        }
        // The retry's own outcome decides afresh.
        c.plan(0.0);
        c.localError(true, 2.0, 1);
        EXPECT_FALSE(c.straddlesJump());
    }
}

TEST_F(Steps, MinimumStepIsTakenWhateverHappens)
{
    StepControl c(opt_, limits(1e-9, 1.0, 1.0, 1e-9));
    const StepControl::Step s = c.plan(0.3);
    EXPECT_TRUE(s.minimum);
    EXPECT_GT(s.width, 1e-9);       // 0.3 + hmin rounds up
    EXPECT_EQ(s.modelWidth, 1e-9);  // the models see hmin, not its rounding
    EXPECT_TRUE(c.localError(true, 1e3, 1));
    EXPECT_FALSE(c.noConvergence());  // nothing shorter to try: the run fails
}

}  // namespace
