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
double last_at(const Trace& trace, std::size_t column, double t)
{
    double v = std::nan("");
    for (std::size_t k = 0; k < trace.rows.size() && trace.time[k] <= t; ++k)
        v = trace.rows[k][column];
    return v;
}

// The first row at t (to rounding), or NaN.
double first_at(const Trace& trace, std::size_t column, double t)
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
        vhdl_node* input = simulator.new_port_node("N1.input", 0.0);
        const Waveform ramp{Waveform::Shape::Pwl, {0.0, 2.5, 1e-3, -1.5, 2e-3, 0.5}, {}};
        simulator.drive(input, ramp);
        vhdl_node* val = add_neg(simulator, "N1", input, ts);
        const Trace trace = run_transient(simulator, 30e-6, 2e-3, {node_column(input), node_column(val)});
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
        vhdl_node* input = simulator.new_port_node("N1.input", 0.0);
        Waveform source = Waveform::constant(0.7);
        source.ac = {1.0, 0.0};
        simulator.drive(input, source);
        vhdl_node* val = add_neg(simulator, "N1", input, 1e-3);
        std::string error;
        int points = 0;
        ASSERT_TRUE(simulator.ac(
            {1.0, 1e3, 1e6}, {},
            [&](double, const std::vector<std::complex<double>>& x) {
                ++points;
                EXPECT_EQ(x[static_cast<std::size_t>(val->index)], std::complex<double>(-1.0, 0.0));
            },
            error))
            << error;
        EXPECT_EQ(points, 3);
        EXPECT_NEAR(val->dc_value, -0.7, 1e-12);
    }
    for (double level : {-0.5, 0.5}) {
        SCOPED_TRACE(level);
        Simulator simulator;
        std::vector<vhdl_node*> ports;
        for (const char* name : {"input", "val1", "val2", "thres", "val"})
            ports.push_back(simulator.new_port_node(std::string("U1.") + name, 0.0));
        Waveform val1 = Waveform::constant(1.0), val2 = Waveform::constant(-1.0);
        val1.ac = {1.0, 0.0};
        val2.ac = {0.0, 2.0};
        simulator.drive(ports[0], Waveform::constant(level));
        simulator.drive(ports[1], val1);
        simulator.drive(ports[2], val2);
        simulator.drive(ports[3], Waveform::constant(0.0));
        std::string error;
        ASSERT_TRUE(
            simulator.elaborate("U1", comp_unit(), "", ports, {vhdlrun::GenericValue::real("ts", 1e-3)}, error));
        ASSERT_TRUE(simulator.ac(
            {10.0, 1e4}, {},
            [&](double, const std::vector<std::complex<double>>& x) {
                EXPECT_EQ(x[static_cast<std::size_t>(ports[4]->index)], level < 0.0 ? val1.ac : val2.ac);
            },
            error))
            << error;
        EXPECT_EQ(ports[4]->dc_value, level < 0.0 ? 1.0 : -1.0);
    }
}

struct ChainCase {
    const char* label;
    double comp_ts, neg_ts;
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
    const CompPorts comp = add_comp(simulator, "U1", {Waveform::Shape::Sine, {0.0, 1.0, 1e3}, {}}, 0.2, c.comp_ts);
    vhdl_node* out = add_neg(simulator, "U2", comp.val, c.neg_ts);
    const Trace trace = run_transient(simulator, 10e-6, 3e-3, {node_column(comp.val), node_column(out)});
    ASSERT_GT(trace.changes(0).size(), 4u);
    ASSERT_EQ(trace.changes(1).size(), trace.changes(0).size());
    for (std::size_t k = 0; k < trace.rows.size(); ++k) {
        if (k + 1 < trace.rows.size() && trace.time[k + 1] == trace.time[k])
            continue;
        const double t = trace.time[k];
        double expected;
        if (c.neg_ts > 0.0) {
            const double instant = std::floor(t / c.neg_ts + 1e-9) * c.neg_ts;
            // The comparator's output just before the instant: the first row there.
            expected = instant == 0.0 ? -last_at(trace, 0, 0.0) : -first_at(trace, 0, instant);
        } else {
            expected = -trace.rows[k][0];
        }
        EXPECT_EQ(trace.rows[k][1], expected) << "at " << t;
    }
    if (c.comp_ts == c.neg_ts) {
        for (double t : trace.changes(0))
            EXPECT_EQ(last_at(trace, 1, t + c.neg_ts * (1 + 1e-9)), -last_at(trace, 0, t));
        const std::vector<double> comp_changes = trace.changes(0), neg_changes = trace.changes(1);
        for (std::size_t k = 0; k < comp_changes.size(); ++k)
            EXPECT_NEAR(neg_changes[k] - comp_changes[k], c.neg_ts, c.neg_ts * 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(Periods, Chain,
    ::testing::Values(ChainCase{"equal", 50e-6, 50e-6}, ChainCase{"inverter_faster", 50e-6, 20e-6},
        ChainCase{"inverter_slower", 30e-6, 70e-6}, ChainCase{"inverter_continuous", 50e-6, 0.0}),
    [](const auto& param_info) { return std::string(param_info.param.label); });

}  // namespace
