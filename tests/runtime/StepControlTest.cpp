// The runtime's side of step control, with an analog instance built in the
// test itself: a rejected step is repeated no longer than the proposal, the
// accepted-step callback runs once per accepted point, and the state block
// is copied to the saved one after it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "RuntimeFixture.h"

namespace {

using vhdlrun::Simulator;

// What the probe instance saw, shared with its callbacks.
struct Log {
    std::vector<double> tries;       // step lengths the step check was asked about
    std::vector<double> proposals;   // after each try: the proposal, or 0 when accepted
    std::vector<double> acceptedAt;  // analog times of accepted-step callbacks
    std::vector<int64_t> savedSeen;  // the saved state word at each accepted-step callback
    int64_t counter = 0;
};
Log* log_ = nullptr;

// Equation x - 1 = 0.
void setup(vhdl_analog_instance* instance, unsigned char mode)
{
    vhdl_setup_jacobian_contribution(mode, get_equation_node(instance), instance->nodes[0], 1, 1.0);
}
void evaluate(vhdl_analog_instance* instance, int flags)
{
    if (flags & VHDL_EVAL_FILL_RHS)
        vhdl_fill_rhs_entry(instance->rhs[0], vhdl_get_analog_node_value(instance->nodes[0]) - 1.0);
}
// Steps longer than 3 us are rejected with proposals that shrink by thirds.
int stepCheck(vhdl_analog_instance*, double step, double, double* proposed)
{
    log_->tries.push_back(step);
    if (step <= 3e-6) {
        log_->proposals.push_back(0.0);
        return 1;
    }
    *proposed = step * 2.0 / 3.0;
    log_->proposals.push_back(*proposed);
    return 0;
}
void accepted(vhdl_analog_instance* instance)
{
    log_->acceptedAt.push_back(vhdl_get_analog_time());
    int64_t saved = 0;
    std::memcpy(&saved, instance->saved_state, sizeof saved);
    log_->savedSeen.push_back(saved);
    ++log_->counter;
    std::memcpy(instance->state, &log_->counter, sizeof log_->counter);
}

TEST(StepControl, RejectedStepsAndAcceptedPoints)
{
    Log log;
    log_ = &log;
    Simulator simulator;
    vhdl_node* x = vhdl_new_node(0, "x", simulator.design().newScope("P1"), 1);
    vhdl_analog_instance* instance = vhdl_new_analog_instance(1, 0, 8, nullptr, 0);
    ASSERT_NE(instance, nullptr);
    instance->setup = setup;
    instance->evaluate = evaluate;
    instance->step_check = stepCheck;
    instance->accepted = accepted;
    instance->nodes[0] = x;
    const vhdlrun::Error error
        = simulator.transient(10e-6, 100e-6, 10e-6, {}, [&](double) { EXPECT_EQ(x->value, 1.0); });
    ASSERT_FALSE(error) << error.text;
    log_ = nullptr;

    ASSERT_EQ(log.tries.size(), log.proposals.size());
    int rejections = 0;
    for (std::size_t k = 0; k + 1 < log.tries.size(); ++k) {
        if (log.proposals[k] > 0.0) {
            ++rejections;
            EXPECT_LE(log.tries[k + 1], log.proposals[k]) << "try " << k + 1;
        }
    }
    EXPECT_GT(rejections, 10);
    EXPECT_EQ(simulator.statistics().rejections, rejections);
    // One accepted-step callback per accepted point (the first at time 0),
    // each seeing the state the previous one wrote.
    ASSERT_GE(log.acceptedAt.size(), 34u);  // 100 us in steps of at most 3 us
    EXPECT_EQ(log.acceptedAt.front(), 0.0);
    EXPECT_NEAR(log.acceptedAt.back(), 100e-6, 1e-18);
    for (std::size_t k = 1; k < log.acceptedAt.size(); ++k) {
        EXPECT_GT(log.acceptedAt[k], log.acceptedAt[k - 1]);
        EXPECT_EQ(log.savedSeen[k], static_cast<int64_t>(k));
    }
}

}  // namespace

namespace {

// A hold with a delay holds the quiescent value until its first instant,
// then samples at delay + k * period.
TEST(ZeroOrderHold, DelayAndPeriod)
{
    struct Case {
        double period, delay;
    };
    for (const Case c : {Case{1e-3, 0.25e-3}, Case{0.3e-3, 0.0}, Case{0.5e-3, 1.2e-3}}) {
        SCOPED_TRACE(c.delay);
        Simulator simulator;
        vhdl_node* q = simulator.newPortNode("q", 0.0);
        const vhdlrun::Waveform ramp{vhdlrun::Waveform::Shape::Pwl, {0.0, 1.0, 4e-3, 5.0}, {}};
        simulator.drive(q, ramp);
        vhdl_node* hold = vhdl_create_quantity_zoh(q, nullptr, c.period, c.delay);
        ASSERT_NE(hold, nullptr);
        // A hold made outside elaborate is registered by hand.
        std::vector<double> times, values;
        const vhdlrun::Error registered = simulator.addHold(hold);
        ASSERT_FALSE(registered) << registered.text;
        const vhdlrun::Error error = simulator.transient(0.07e-3, 4e-3, 0.07e-3, {}, [&](double t) {
            times.push_back(t);
            values.push_back(hold->value);
        });
        ASSERT_FALSE(error) << error.text;
        for (std::size_t k = 0; k < times.size(); ++k) {
            if (k + 1 < times.size() && times[k + 1] == times[k])
                continue;
            const double t = times[k];
            const double instant = t < c.delay ? 0.0 : c.delay + std::floor((t - c.delay) / c.period + 1e-9) * c.period;
            EXPECT_NEAR(values[k], ramp.value(instant), 1e-12) << "at " << t;
        }
    }
}

}  // namespace
