// The waveform generator: time base, phase write-back, activity windows, the
// six shapes and the step synchronisation of the trapezoid and the sine.
#include <gtest/gtest.h>

#include <cmath>

#include "domains/kernels/Waveform.h"
#include "domains/sources/SourceKind.h"
#include "support/ModelHarness.h"

namespace {

using testing_support::ModelHarness;
using namespace domains;

// The transient value of a waveform source at time t with step h; the step
// the source asks for (infinite when none) lands in `sync`.
double ValueAt(ModelHarness& h, Waveform w, double t, double step = 1e-3, double* sync = nullptr)
{
    h.ctx.clearRequests();
    h.at(t, step, 1.0 / step);
    h.ctx.x = h.x.data();
    const double v = WaveformValue(h.user(), w);
    if (sync)
        *sync = h.ctx.syncWidth;
    return v;
}

struct ShapeCase {
    const char* model;
    Waveform w;
    double t;
    double expected;
};

TEST(Waveform, ShapesAtKnownPhases)
{
    // AMPL 326, OFF 0, FREQ 50, PERIO 1 unless changed below; O = 10 here.
    const double A = 326, O = 10;
    const ShapeCase cases[] = {
        // At t = 0 with no delay and no phase.
        {"PPULSE", Waveform::Pulse, 0.0, O},
        {"PTRIANG", Waveform::Triang, 0.0, O - A},
        {"PSINE", Waveform::Sine, 0.0, O},
        {"PST_RISE", Waveform::StRise, 0.0, O - A},
        {"PST_FALL", Waveform::StFall, 0.0, O + A},
        {"PTRAPEZ", Waveform::Trapez, 0.0, O},
        // Half a period: the pulse is still high; a full period: low again.
        {"PPULSE", Waveform::Pulse, 0.01, O + A},
        {"PPULSE", Waveform::Pulse, 0.02, O - A},
        {"PPULSE", Waveform::Pulse, 0.015, O - A},
        // Triangle: +A at the half period, back to -A at the end.
        {"PTRIANG", Waveform::Triang, 0.01, O + A},
        {"PTRIANG", Waveform::Triang, 0.005, O},
        {"PTRIANG", Waveform::Triang, 0.015, O},
        {"PTRIANG", Waveform::Triang, 0.02, O - A},
        // Sine at a quarter period; ramps at a quarter period.
        {"PSINE", Waveform::Sine, 0.005, O + A},
        {"PST_RISE", Waveform::StRise, 0.005, O - A / 2},
        {"PST_FALL", Waveform::StFall, 0.005, O + A / 2},
        // Trapezoid: rise 5 ms, width 5 ms, fall 10 ms, period 20 ms.
        {"PTRAPEZ", Waveform::Trapez, 0.0025, O + A / 2},
        {"PTRAPEZ", Waveform::Trapez, 0.0075, O + A},
        {"PTRAPEZ", Waveform::Trapez, 0.0125, O + 3 * A / 4},
        {"PTRAPEZ", Waveform::Trapez, 0.0225, O + A / 2},
    };
    for (const ShapeCase& c : cases) {
        ModelHarness h(c.model);
        h.set("OFF", O);
        ASSERT_EQ(h.initialize(), 1);
        EXPECT_NEAR(ValueAt(h, c.w, c.t), c.expected, 1e-9) << c.model << " at " << c.t;
        EXPECT_EQ(h.fault(), "") << c.model;
    }
}

TEST(Waveform, TimeBaseEndsAPeriodAtItsBoundary)
{
    ModelHarness h("PPULSE");
    ASSERT_EQ(h.initialize(), 1);
    h.at(0.0, 1e-3, 1e3);
    PhaseTime pt = Waveform_TIMEBASE(h.user(), 0.0);
    EXPECT_EQ(pt.tau, 0.0);
    EXPECT_EQ(pt.q, 0.02);
    h.at(0.02, 1e-3, 1e3);
    pt = Waveform_TIMEBASE(h.user(), 0.0);
    EXPECT_EQ(pt.tau, pt.q) << "at a boundary after the start the phase time is q, not 0";
}

TEST(Waveform, TrapezoidPeriodIsTperio)
{
    ModelHarness h("QTRAPEZ");
    h.set("TPERIO", 0.5);
    ASSERT_EQ(h.initialize(), 1);
    h.at(0.6, 1e-3, 1e3);
    const PhaseTime pt = Waveform_TIMEBASE(h.user(), 0.0);
    EXPECT_EQ(pt.q, 0.5);
    EXPECT_NEAR(pt.tau, 0.1, 1e-12);
    EXPECT_EQ(h.fault(), "") << "the trapezoid declares no FREQ and must not read it";
}

TEST(Waveform, NegativePhaseIsWrittenBackOnce)
{
    {
        ModelHarness h("TSINE");
        h.set("PHASE", -90);
        ASSERT_EQ(h.initialize(), 1);
        ValueAt(h, Waveform::Sine, 0.001);
        EXPECT_EQ(h.out("PHASE"), 270.0);
        ValueAt(h, Waveform::Sine, 0.002);
        EXPECT_EQ(h.out("PHASE"), 270.0);
    }
    {
        ModelHarness h("TSINE");
        h.set("PHASE", -400);
        ASSERT_EQ(h.initialize(), 1);
        ValueAt(h, Waveform::Sine, 0.001);
        EXPECT_EQ(h.out("PHASE"), -40.0);
        ValueAt(h, Waveform::Sine, 0.002);
        EXPECT_EQ(h.out("PHASE"), 320.0);
    }
}

TEST(Waveform, PhaseShiftsTheWaveform)
{
    ModelHarness h("PSINE");
    h.set("PHASE", 90);
    ASSERT_EQ(h.initialize(), 1);
    EXPECT_NEAR(ValueAt(h, Waveform::Sine, 0.0), 326.0, 1e-9) << "a cosine";
}

TEST(Waveform, OnePeriodModeRunsOneWindowOnly)
{
    ModelHarness h("PTRIANG");
    h.set("PERIO", 0);
    h.set("TDELAY", 0.5);
    h.set("TPERIO", 0.25);
    h.set("FREQ", 4);
    h.set("OFF", 7);
    ASSERT_EQ(h.initialize(), 1);
    EXPECT_EQ(ValueAt(h, Waveform::Triang, 0.2), 7.0) << "OFF before the delay";
    EXPECT_EQ(ValueAt(h, Waveform::Triang, 0.49), 7.0);
    EXPECT_NEAR(ValueAt(h, Waveform::Triang, 0.5), 7.0 - 326.0, 1e-9);
    EXPECT_NEAR(ValueAt(h, Waveform::Triang, 0.625), 7.0 + 326.0, 1e-9);
    EXPECT_EQ(ValueAt(h, Waveform::Triang, 0.75), 0.0) << "0 after the single period";
    EXPECT_EQ(ValueAt(h, Waveform::Triang, 3.0), 0.0);
}

TEST(Waveform, PulseIsInactiveAtItsDelay)
{
    ModelHarness h("QPULSE");
    h.set("TDELAY", 0.1);
    h.set("OFF", 2);
    ASSERT_EQ(h.initialize(), 1);
    EXPECT_EQ(ValueAt(h, Waveform::Pulse, 0.1), 2.0);
    EXPECT_EQ(ValueAt(h, Waveform::Pulse, 0.1005), 2.0 + 326.0);
}

TEST(Waveform, DampedSineRestartsEachPeriod)
{
    ModelHarness h("HSINE");
    h.set("DAMPING", 100);
    ASSERT_EQ(h.initialize(), 1);
    const double first = ValueAt(h, Waveform::Sine, 0.005);
    const double third = ValueAt(h, Waveform::Sine, 0.045);
    EXPECT_NEAR(first, 326 * std::exp(-0.5), 1e-9);
    EXPECT_NEAR(third, first, 1e-9);
}

TEST(Waveform, TrapezoidWithoutRiseOrFallHasNoSlopes)
{
    ModelHarness h("PTRAPEZ");
    h.set("TRISE", 0);
    h.set("TFALL", 0);
    ASSERT_EQ(h.initialize(), 1);
    EXPECT_EQ(ValueAt(h, Waveform::Trapez, 0.0), 326.0);
    EXPECT_EQ(ValueAt(h, Waveform::Trapez, 0.004), 326.0);
    EXPECT_EQ(ValueAt(h, Waveform::Trapez, 0.006), 0.0);
    EXPECT_TRUE(std::isfinite(ValueAt(h, Waveform::Trapez, 0.005)));
}

TEST(Waveform, TrapezoidRequestsItsNextCornerOnlyWhenTheStepWouldPassIt)
{
    ModelHarness h("PTRAPEZ");
    ASSERT_EQ(h.initialize(), 1);
    double sync = 0;
    ValueAt(h, Waveform::Trapez, 0.004, 0.0005, &sync);
    EXPECT_TRUE(std::isinf(sync)) << "a short step is left alone";
    ValueAt(h, Waveform::Trapez, 0.004, 0.003, &sync);
    EXPECT_NEAR(sync, 0.001, 1e-12);
    ValueAt(h, Waveform::Trapez, 0.006, 0.01, &sync);
    EXPECT_NEAR(sync, 0.004, 1e-12) << "end of the flat top at 10 ms";
    ValueAt(h, Waveform::Trapez, 0.012, 0.01, &sync);
    EXPECT_NEAR(sync, 0.008, 1e-12) << "end of the fall at 20 ms";
}

// Every corner is asked for: the ends of the rise, the flat top and the
// fall, the period's end where the next rise starts, and before the delay
// the delay itself, where the first rise starts. Rise 5 ms, width 5 ms,
// fall 10 ms; a period of 30 ms leaves 10 ms at OFF after the fall.
TEST(Waveform, TrapezoidRequestsEveryCorner)
{
    struct CornerCase {
        const char* what;
        double tdelay, perio, t, step;
        double sync;  // infinity: no request
    };
    const CornerCase cases[] = {
        {"after the fall: the next rise", 0.0, 1, 0.022, 0.01, 0.008},
        {"after the fall, a short step", 0.0, 1, 0.022, 0.001, INFINITY},
        {"on the next rise: its end", 0.0, 1, 0.03, 0.01, 0.005},
        {"a later period", 0.0, 1, 0.085, 0.05, 0.005},
        {"before the delay: the delay", 0.1, 1, 0.07, 0.05, 0.03},
        {"before the delay, a short step", 0.1, 1, 0.07, 0.01, INFINITY},
        {"on the delay: the end of the first rise", 0.1, 1, 0.1, 0.05, 0.005},
        {"one period: after the fall, the window's end", 0.0, 0, 0.022, 0.05, 0.008},
        {"one period: after the window, nothing", 0.0, 0, 0.035, 0.05, INFINITY},
    };
    for (const CornerCase& c : cases) {
        SCOPED_TRACE(c.what);
        ModelHarness h("QTRAPEZ");
        h.set("TPERIO", 0.03);
        h.set("TDELAY", c.tdelay);
        h.set("PERIO", c.perio);
        ASSERT_EQ(h.initialize(), 1);
        double sync = 0;
        ValueAt(h, Waveform::Trapez, c.t, c.step, &sync);
        if (std::isinf(c.sync)) {
            EXPECT_TRUE(std::isinf(sync)) << sync;
        } else {
            EXPECT_NEAR(sync, c.sync, 1e-12);
        }
    }
}

// Segments longer than the period end with it, where the waveform restarts;
// a period of 0 never restarts, and nothing follows the fall.
TEST(Waveform, TrapezoidCornersWithinThePeriod)
{
    ModelHarness shortPeriod("PTRAPEZ");
    shortPeriod.set("TPERIO", 0.012);
    ASSERT_EQ(shortPeriod.initialize(), 1);
    double sync = 0;
    ValueAt(shortPeriod, Waveform::Trapez, 0.011, 0.01, &sync);
    EXPECT_NEAR(sync, 0.001, 1e-12) << "the fall is cut at the period's end";

    ModelHarness noPeriod("PTRAPEZ");
    noPeriod.set("TPERIO", 0);
    ASSERT_EQ(noPeriod.initialize(), 1);
    ValueAt(noPeriod, Waveform::Trapez, 0.012, 0.01, &sync);
    EXPECT_NEAR(sync, 0.008, 1e-12);
    ValueAt(noPeriod, Waveform::Trapez, 0.03, 0.01, &sync);
    EXPECT_TRUE(std::isinf(sync));
}

TEST(Waveform, SineRequestsHalfPeriodsEvenWhenInactive)
{
    ModelHarness h("PSINE");
    h.set("TDELAY", 1.0);
    ASSERT_EQ(h.initialize(), 1);
    double sync = 0;
    ValueAt(h, Waveform::Sine, 1.002, 0.05, &sync);
    EXPECT_NEAR(sync, 0.008, 1e-12);
    ValueAt(h, Waveform::Sine, 1.012, 0.05, &sync);
    EXPECT_NEAR(sync, 0.008, 1e-12);
    // Before the delay the phase time is negative: the boundary is further away.
    ValueAt(h, Waveform::Sine, 0.5, 0.001, &sync);
    EXPECT_TRUE(std::isinf(sync));
}

TEST(Waveform, SourceSimulateForwardsTheSyncRequest)
{
    ModelHarness h("V_TRSINE");
    ASSERT_EQ(h.initialize(), 1);
    h.at(0.003, 0.01, 100);
    h.ctx.clearRequests();
    ASSERT_EQ(h.simulate(), 1);
    EXPECT_NEAR(h.ctx.syncWidth, 0.007, 1e-12);
    EXPECT_EQ(h.ctx.syncBy, &h.inst());
    EXPECT_NEAR(h.rhs(2), 326 * std::sin(2 * M_PI * 50 * 0.003), 1e-9);
}

TEST(Waveform, ZeroFrequencyOrPeriodGivesFiniteValues)
{
    ModelHarness sine("PSINE");
    sine.set("FREQ", 0);
    ASSERT_EQ(sine.initialize(), 1);
    EXPECT_TRUE(std::isfinite(ValueAt(sine, Waveform::Sine, 0.3)));
    ModelHarness trap("PTRAPEZ");
    trap.set("TPERIO", 0);
    ASSERT_EQ(trap.initialize(), 1);
    EXPECT_TRUE(std::isfinite(ValueAt(trap, Waveform::Trapez, 0.3)));
    ModelHarness pulse("PPULSE");
    pulse.set("TPERIO", 0);
    ASSERT_EQ(pulse.initialize(), 1);
    EXPECT_TRUE(std::isfinite(ValueAt(pulse, Waveform::Pulse, 0.3)));
}

}  // namespace
