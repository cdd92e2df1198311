// The comparator in transient runs of the simulator: events at the exact
// crossing times of a sine, output changes on the sample grid only, long
// runs without missed or doubled crossings, touches, and crossings that
// fall exactly on a sample instant.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "RuntimeFixture.h"

namespace {

using namespace runtimetest;
using vhdlrun::Simulator;
using vhdlrun::Waveform;

constexpr double kPi = std::numbers::pi;

// Crossing times of sin(2 pi f t) through level in [0, tstop], in order,
// each with its direction (true rising).
std::vector<std::pair<double, bool>> sineCrossings(double f, double level, double tstop)
{
    std::vector<std::pair<double, bool>> out;
    const double a = std::asin(level);
    for (long k = 0;; ++k) {
        const double rise = (a + 2 * kPi * static_cast<double>(k)) / (2 * kPi * f);
        const double fall = (kPi - a + 2 * kPi * static_cast<double>(k)) / (2 * kPi * f);
        if (rise >= tstop * (1 - 1e-12))
            break;
        if (rise >= 0)
            out.push_back({rise, true});
        if (fall < tstop * (1 - 1e-12))
            out.push_back({fall, false});
    }
    return out;
}

// Columns of a comparator trace.
enum { kInput, kVal, kAbove, kCrossing };

struct SineCase {
    const char* label;
    double frequency, thres, ts, tstep;
    int periods;
};

class CompSine : public ::testing::TestWithParam<SineCase> { };

// Every crossing of the sine becomes one event on input'above(thres), within
// the step-check tolerance after the exact time, alternating rising and
// falling, and crossing follows as not above. Nothing is missed or doubled.
TEST_P(CompSine, EventsAtExactCrossings)
{
    const SineCase& c = GetParam();
    const double tstop = c.periods / c.frequency;
    vhdlrun::SolverOptions options;
    options.crosstol = 1e-9 / c.frequency;
    Simulator simulator;
    const CompPorts ports
        = addComp(simulator, "U1", {Waveform::Shape::Sine, {0.0, 1.0, c.frequency}, {}}, c.thres, c.ts);
    const Trace trace = runTransient(simulator, c.tstep, tstop,
        {nodeColumn(ports.input), nodeColumn(ports.val), signalColumn(simulator, "U1", "input_attr_above1"),
            signalColumn(simulator, "U1", "crossing")},
        options);
    const auto expected = sineCrossings(c.frequency, c.thres, tstop);
    const std::vector<double> events = trace.changes(kAbove);
    ASSERT_EQ(events.size(), expected.size());
    ASSERT_EQ(static_cast<long>(expected.size()), 2L * c.periods);
    for (std::size_t k = 0; k < events.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_GE(events[k], expected[k].first - 1e-15);
        EXPECT_LE(events[k], expected[k].first + options.crosstol * (1 + 1e-9));
    }
    std::size_t next = 0;
    for (std::size_t k = 1; k < trace.rows.size(); ++k) {
        if (trace.rows[k][kAbove] != trace.rows[k - 1][kAbove]) {
            ASSERT_LT(next, expected.size());
            EXPECT_EQ(trace.rows[k][kAbove] == 1.0, expected[next].second) << "at " << trace.time[k];
            ++next;
        }
        EXPECT_EQ(trace.rows[k][kCrossing], 1.0 - trace.rows[k][kAbove]) << "at " << trace.time[k];
    }
}

// val changes only at sample instants k * ts, and there takes val2 when the
// input at the instant is at or above thres, val1 otherwise.
TEST_P(CompSine, OutputOnTheSampleGrid)
{
    const SineCase& c = GetParam();
    const double tstop = std::min(c.periods, 5) / c.frequency;
    Simulator simulator;
    const CompPorts ports
        = addComp(simulator, "U1", {Waveform::Shape::Sine, {0.0, 1.0, c.frequency}, {}}, c.thres, c.ts);
    const Trace trace = runTransient(simulator, c.tstep, tstop, {nodeColumn(ports.input), nodeColumn(ports.val)});
    const std::vector<double> changes = trace.changes(kVal);
    EXPECT_GE(changes.size(), 2u * static_cast<std::size_t>(std::min(c.periods, 5)) - 1);
    for (double t : changes) {
        const double k = std::round(t / c.ts);
        EXPECT_NEAR(t, k * c.ts, c.ts * 1e-9) << "val changed off the grid";
    }
    for (std::size_t k = 0; k < trace.rows.size(); ++k) {
        if (k + 1 < trace.rows.size() && trace.time[k + 1] == trace.time[k])
            continue;  // the last row of a time
        const double instant = std::floor(trace.time[k] / c.ts + 1e-9) * c.ts;
        const double input = std::sin(2 * kPi * c.frequency * instant);
        EXPECT_EQ(trace.rows[k][kVal], input >= c.thres ? -1.0 : 1.0) << "at " << trace.time[k];
    }
}

INSTANTIATE_TEST_SUITE_P(Sines, CompSine,
    ::testing::Values(SineCase{"quarter_threshold", 1e3, 0.25, 50e-6, 10e-6, 5},
        SineCase{"zero_threshold_fine_grid", 1e3, 0.0, 7e-6, 20e-6, 5},
        SineCase{"thousand_periods", 1e3, 0.3, 40e-6, 50e-6, 1000},
        SineCase{"negative_threshold_slow", 2.0, -0.6, 0.013, 0.02, 50}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.label); });

// An input that reaches thres without passing it causes no event, whether
// it touches between time points or exactly on one.
TEST(CompTouch, FromBelowDoesNotSwitch)
{
    struct Case {
        const char* label;
        Waveform input;
        double thres;
    };
    const Case cases[] = {
        {"sine_peak_at_thres", {Waveform::Shape::Sine, {0.0, 1.0, 1e3}, {}}, 1.0},
        {"pwl_corner_on_a_step", {Waveform::Shape::Pwl, {0.0, -1.0, 0.5e-3, 0.0, 1e-3, -1.0}, {}}, 0.0},
        {"pwl_plateau_at_thres", {Waveform::Shape::Pwl, {0.0, -1.0, 0.25e-3, 0.0, 0.75e-3, 0.0, 1e-3, -1.0}, {}}, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Simulator simulator;
        const CompPorts ports = addComp(simulator, "U1", c.input, c.thres, 0.1e-3 / 3);
        const Trace trace = runTransient(simulator, 10e-6, 3e-3,
            {nodeColumn(ports.input), nodeColumn(ports.val), signalColumn(simulator, "U1", "input_attr_above1")});
        EXPECT_TRUE(trace.changes(kAbove).empty());
        EXPECT_EQ(trace.rows.back()[kAbove], 0.0);
    }
}

// A difference of exactly 0 is not above. A rising input that meets thres
// on a sample instant samples val2 there (the input is at thres) and
// becomes above one tolerance later, when the input is past thres; a
// falling one becomes not above at the instant itself.
TEST(CompExactCrossing, OnASampleInstant)
{
    struct Case {
        const char* label;
        double from, to;
        double eventAfter;  // event time minus 0.5, in tolerances
        double valBefore, valAtHalf, valAfter;
    };
    const double tol = 1e-6;
    const Case cases[] = {
        {"rising", -1.0, 1.0, 1.0 - 1e-4, 1.0, -1.0, -1.0},
        {"falling", 1.0, -1.0, 0.0, -1.0, -1.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Simulator simulator;
        // Crosses 0 exactly at t = 0.5, a sample instant of ts = 0.125.
        const CompPorts ports
            = addComp(simulator, "U1", {Waveform::Shape::Pwl, {0.0, c.from, 1.0, c.to}, {}}, 0.0, 0.125);
        vhdlrun::SolverOptions options;
        options.crosstol = tol;
        const Trace trace = runTransient(simulator, 0.01, 1.0,
            {nodeColumn(ports.input), nodeColumn(ports.val), signalColumn(simulator, "U1", "input_attr_above1")},
            options);
        const std::vector<double> events = trace.changes(kAbove);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_NEAR(events[0] - 0.5, c.eventAfter * tol, 1e-12);
        auto valAt = [&](double t) {  // the last row at or before t
            double v = 0.0;
            for (std::size_t k = 0; k < trace.rows.size() && trace.time[k] <= t; ++k)
                v = trace.rows[k][kVal];
            return v;
        };
        EXPECT_EQ(valAt(0.49), c.valBefore);
        EXPECT_EQ(valAt(0.5), c.valAtHalf);
        EXPECT_EQ(valAt(0.6), c.valAtHalf);
        EXPECT_EQ(valAt(0.7), c.valAfter);
    }
}

// A hold of period 0 follows its quantity at every analog point, so val
// switches where the crossing is located.
TEST(CompPeriodZero, OutputFollowsAtTheCrossing)
{
    const double f = 1e3, thres = 0.25, tol = 1e-12;
    Simulator simulator;
    const CompPorts ports = addComp(simulator, "U1", {Waveform::Shape::Sine, {0.0, 1.0, f}, {}}, thres, -1.0);
    vhdlrun::SolverOptions options;
    options.crosstol = tol;
    const Trace trace = runTransient(simulator, 20e-6, 2e-3, {nodeColumn(ports.input), nodeColumn(ports.val)}, options);
    const auto expected = sineCrossings(f, thres, 2e-3);
    const std::vector<double> changes = trace.changes(kVal);
    ASSERT_EQ(changes.size(), expected.size());
    for (std::size_t k = 0; k < changes.size(); ++k)
        EXPECT_NEAR(changes[k], expected[k].first, 2 * tol);
}

}  // namespace
