// The inverter alone (transient and AC), the comparator in AC, and the
// chained pair comparator -> inverter with equal and different periods.
#include <gtest/gtest.h>

#include <cmath>

#include "RuntimeFixture.h"

namespace {

using namespace runtimetest;
using vhdlrun::Simulator;
using vhdlrun::Waveform;

// The last row at or before t of a column.
double lastAt(const Trace& trace, std::size_t column, double t)
{
    double v = std::nan("");
    for (std::size_t k = 0; k < trace.rows.size() && trace.time[k] <= t; ++k)
        v = trace.rows[k][column];
    return v;
}

// The first row at t (to rounding), or NaN.
double firstAt(const Trace& trace, std::size_t column, double t)
{
    for (std::size_t k = 0; k < trace.rows.size(); ++k)
        if (std::fabs(trace.time[k] - t) <= 1e-12 * t)
            return trace.rows[k][column];
    return std::nan("");
}

// val = -input at each sample instant, held between instants; with period
// 0 it follows at every point.
TEST(NegTransient, FollowsItsInput)
{
    for (double ts : {0.0, 0.25e-3, 0.1e-3}) {
        SCOPED_TRACE(ts);
        Simulator simulator;
        vhdl_node* input = simulator.newPortNode("N1.input", 0.0);
        const Waveform ramp{Waveform::Shape::Pwl, {0.0, 2.5, 1e-3, -1.5, 2e-3, 0.5}, {}};
        simulator.drive(input, ramp);
        vhdl_node* val = addNeg(simulator, "N1", input, ts);
        const Trace trace = runTransient(simulator, 30e-6, 2e-3, {nodeColumn(input), nodeColumn(val)});
        ASSERT_GT(trace.rows.size(), 60u);
        for (std::size_t k = 0; k < trace.rows.size(); ++k) {
            if (k + 1 < trace.rows.size() && trace.time[k + 1] == trace.time[k])
                continue;
            const double t = trace.time[k];
            const double instant = ts > 0.0 ? std::floor(t / ts + 1e-9) * ts : t;
            EXPECT_NEAR(trace.rows[k][1], -ramp.value(instant), 1e-12) << "at " << t;
        }
        EXPECT_NEAR(trace.rows.front()[1], -2.5, 1e-12);  // the operating point
    }
}

// The inverter is -1 at every frequency; the comparator passes val1 or val2
// as its operating point's condition selects.
TEST(SmallSignal, InverterAndComparator)
{
    {
        Simulator simulator;
        vhdl_node* input = simulator.newPortNode("N1.input", 0.0);
        Waveform source = Waveform::constant(0.7);
        source.ac = {1.0, 0.0};
        simulator.drive(input, source);
        vhdl_node* val = addNeg(simulator, "N1", input, 1e-3);
        int points = 0;
        const vhdlrun::Error error
            = simulator.ac({1.0, 1e3, 1e6}, {}, [&](double, const std::vector<std::complex<double>>& x) {
                  ++points;
                  EXPECT_EQ(x[static_cast<std::size_t>(val->index)], std::complex<double>(-1.0, 0.0));
              });
        ASSERT_FALSE(error) << error.text;
        EXPECT_EQ(points, 3);
        EXPECT_NEAR(val->dcValue, -0.7, 1e-12);
    }
    for (double level : {-0.5, 0.5}) {
        SCOPED_TRACE(level);
        Simulator simulator;
        std::vector<vhdl_node*> ports;
        for (const char* name : {"input", "val1", "val2", "thres", "val"})
            ports.push_back(simulator.newPortNode(std::string("U1.") + name, 0.0));
        Waveform val1 = Waveform::constant(1.0), val2 = Waveform::constant(-1.0);
        val1.ac = {1.0, 0.0};
        val2.ac = {0.0, 2.0};
        simulator.drive(ports[0], Waveform::constant(level));
        simulator.drive(ports[1], val1);
        simulator.drive(ports[2], val2);
        simulator.drive(ports[3], Waveform::constant(0.0));
        const vhdlrun::Error built
            = simulator.elaborate("U1", compUnit(), "", ports, {vhdlrun::GenericValue::real("ts", 1e-3)});
        ASSERT_FALSE(built) << built.text;
        const vhdlrun::Error error
            = simulator.ac({10.0, 1e4}, {}, [&](double, const std::vector<std::complex<double>>& x) {
                  EXPECT_EQ(x[static_cast<std::size_t>(ports[4]->index)], level < 0.0 ? val1.ac : val2.ac);
              });
        ASSERT_FALSE(error) << error.text;
        EXPECT_EQ(ports[4]->dcValue, level < 0.0 ? 1.0 : -1.0);
    }
}

struct ChainCase {
    const char* label;
    double compTs, negTs;
};

class Chain : public ::testing::TestWithParam<ChainCase> { };

// The inverter samples the comparator's output as it was just before each
// of its own instants: where both sample at the same instant the pair's
// output is the comparator's negated one sample later; with period 0 it
// follows at once.
TEST_P(Chain, InverterNegatesTheComparator)
{
    const ChainCase& c = GetParam();
    Simulator simulator;
    const CompPorts comp = addComp(simulator, "U1", {Waveform::Shape::Sine, {0.0, 1.0, 1e3}, {}}, 0.2, c.compTs);
    vhdl_node* out = addNeg(simulator, "U2", comp.val, c.negTs);
    const Trace trace = runTransient(simulator, 10e-6, 3e-3, {nodeColumn(comp.val), nodeColumn(out)});
    ASSERT_GT(trace.changes(0).size(), 4u);
    ASSERT_EQ(trace.changes(1).size(), trace.changes(0).size());
    for (std::size_t k = 0; k < trace.rows.size(); ++k) {
        if (k + 1 < trace.rows.size() && trace.time[k + 1] == trace.time[k])
            continue;
        const double t = trace.time[k];
        double expected;
        if (c.negTs > 0.0) {
            const double instant = std::floor(t / c.negTs + 1e-9) * c.negTs;
            // The comparator's output just before the instant: the first row there.
            expected = instant == 0.0 ? -lastAt(trace, 0, 0.0) : -firstAt(trace, 0, instant);
        } else {
            expected = -trace.rows[k][0];
        }
        EXPECT_EQ(trace.rows[k][1], expected) << "at " << t;
    }
    if (c.compTs == c.negTs) {
        for (double t : trace.changes(0))
            EXPECT_EQ(lastAt(trace, 1, t + c.negTs * (1 + 1e-9)), -lastAt(trace, 0, t));
        const std::vector<double> compChanges = trace.changes(0), negChanges = trace.changes(1);
        for (std::size_t k = 0; k < compChanges.size(); ++k)
            EXPECT_NEAR(negChanges[k] - compChanges[k], c.negTs, c.negTs * 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(Periods, Chain,
    ::testing::Values(ChainCase{"equal", 50e-6, 50e-6}, ChainCase{"inverter_faster", 50e-6, 20e-6},
        ChainCase{"inverter_slower", 30e-6, 70e-6}, ChainCase{"inverter_continuous", 50e-6, 0.0}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.label); });

}  // namespace
