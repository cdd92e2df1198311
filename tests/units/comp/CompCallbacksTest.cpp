// The comparator's callbacks and process bodies, driven through the
// stand-in runtime: equations, Jacobian entries, step control and events.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <complex>
#include <cstring>
#include <iterator>
#include <limits>

#include "UnitLibrary.h"

namespace {

using namespace unittest;
using vhdlrun::Design;

// Passed to setup; every Jacobian entry setup declares is expected to carry this mode back
// unchanged.
constexpr unsigned char kMode = 7;
// Byte offsets into an instance's state block as the tests use them: a double difference at 0, a
// 64-bit condition word at 8 and a flags byte at 16, where 0x40 marks a pending crossing and 0x80
// a committed one.
constexpr std::size_t kDifference = 0, kCondition = 8, kFlags = 16;

// Each test gets one freshly elaborated comparator with ts set to 1e-6, already set up, with
// pointers to the signals and nodes the assertions read.
class CompInstance : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(elaborateComp(design, ports, Generics().real("ts", 1e-6)), 1);
        instance = design.instances.at(0).get();
        crossing = design.signal("crossing");
        above = design.signal("input_attr_above1");
        tempVal = design.node("temp_val");
        // The record's third node is the hold, the node the second equation relates to val.
        hold = instance->record.nodes[2];
        design.setup(*instance, kMode);
    }

    // memcpy writes the value byte by byte, so the offset needs no alignment for a double.
    void setReal(std::vector<unsigned char>& block, std::size_t offset, double value)
    {
        std::memcpy(block.data() + offset, &value, sizeof value);
    }
    void setWord(std::vector<unsigned char>& block, std::size_t offset, int64_t value)
    {
        std::memcpy(block.data() + offset, &value, sizeof value);
    }
    // at() throws on a bad index instead of reading past the equation list.
    vhdl_equation& equation(int i) { return *instance->equations.at(static_cast<std::size_t>(i)); }

    Design design;
    CompPorts ports{design};
    vhdlrun::AnalogInstance* instance = nullptr;
    vhdlrun::Signal* crossing = nullptr;
    vhdlrun::Signal* above = nullptr;
    vhdl_node* tempVal = nullptr;
    vhdl_node* hold = nullptr;
};

TEST_F(CompInstance, SetupDeclaresTwoEquations)
{
    ASSERT_EQ(instance->equations.size(), 2u);
    EXPECT_EQ(instance->record.rhs[0], &equation(0));
    EXPECT_EQ(instance->record.rhs[1], &equation(1));
    struct Entry {
        int equation;
        const vhdl_node* node;
        bool constant;
        double value;
    };
    // Equation 0 has a constant 1 on temp_val and two variable entries on val1 and val2, declared
    // as 0 and filled at evaluation; equation 1 is val minus hold with constant +1 and -1.
    const Entry expected[] = {{0, tempVal, true, 1.0}, {0, ports.val1(), false, 0.0}, {0, ports.val2(), false, 0.0},
        {1, ports.val(), true, 1.0}, {1, hold, true, -1.0}};
    ASSERT_EQ(instance->entries.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const vhdlrun::JacobianEntry& entry = instance->entries[i];
        // Labels any failure inside the loop with the entry's index.
        SCOPED_TRACE(i);
        EXPECT_EQ(entry.equation, &equation(expected[i].equation));
        EXPECT_EQ(entry.node, expected[i].node);
        EXPECT_EQ(entry.constant, expected[i].constant);
        EXPECT_EQ(entry.value, expected[i].value);
        EXPECT_EQ(entry.mode, kMode);
    }
}

// crossing is the value placed on the crossing signal, flags the evaluation bits, and choosesVal1
// whether the condition word should read 1.
struct EvaluationCase {
    const char* label;
    int64_t crossing;
    double input, thres;
    int flags;
    bool choosesVal1;
};

class CompEvaluation : public CompInstance, public ::testing::WithParamInterface<EvaluationCase> { };

// Residual 1 is temp_val minus the chosen value, residual 2 val - hold; the
// updated entries are d/d val1 and d/d val2 of residual 1.
TEST_P(CompEvaluation, FillsTheChosenEquation)
{
    // The node values differ so that each residual is distinct: val1 chosen gives 0.25 - 1.5 =
    // -1.25, val2 gives 0.25 + 0.5 = 0.75, and the second residual is 0.7 - 0.2 = 0.5 either way.
    const EvaluationCase& c = GetParam();
    crossing->record.value = c.crossing;
    ports.input()->value = c.input;
    ports.thres()->value = c.thres;
    tempVal->value = 0.25;
    ports.val1()->value = 1.5;
    ports.val2()->value = -0.5;
    ports.val()->value = 0.7;
    hold->value = 0.2;
    design.evaluate(*instance, c.flags);

    // The condition is computed whatever the flags, even with flags 0.
    EXPECT_EQ(instance->stateWord(kCondition), c.choosesVal1 ? 1 : 0);
    // Bit 0 asks for residuals and bit 1 for Jacobian values; 0x7c has both clear, so only the
    // condition changes.
    const bool fill = c.flags & 1, update = c.flags & 2;
    EXPECT_EQ(equation(0).fills, fill ? 1 : 0);
    EXPECT_EQ(equation(1).fills, fill ? 1 : 0);
    if (fill) {
        EXPECT_DOUBLE_EQ(equation(0).rhs, c.choosesVal1 ? 0.25 - 1.5 : 0.25 + 0.5);
        EXPECT_DOUBLE_EQ(equation(1).rhs, 0.5);
    }
    const auto updated = instance->updatedEntries();
    ASSERT_EQ(updated.size(), 2u);
    EXPECT_EQ(updated[0]->updates, update ? 1 : 0);
    EXPECT_EQ(updated[1]->updates, update ? 1 : 0);
    if (update) {
        // The chosen node's derivative of temp_val minus that node is -1; the other one's is 0.
        EXPECT_EQ(updated[0]->value, c.choosesVal1 ? -1.0 : 0.0);
        EXPECT_EQ(updated[1]->value, c.choosesVal1 ? 0.0 : -1.0);
    }
    EXPECT_EQ(instance->strayUpdates, 0);
}

// Every comparison with NaN is false, so an unordered input never selects val1.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The expectations select val1 only when crossing is nonzero and input is strictly below thres:
// CrossingBelow (1, -1 < 0) picks val1, CrossingEqual (0.5 vs 0.5) and NoCrossingBelow (crossing
// 0) pick val2, and crossing 2 counts as true.
INSTANTIATE_TEST_SUITE_P(Conditions, CompEvaluation,
    ::testing::Values(EvaluationCase{"CrossingBelow", 1, -1.0, 0.0, 3, true},
        EvaluationCase{"CrossingAbove", 1, 1.0, 0.0, 3, false}, EvaluationCase{"CrossingEqual", 1, 0.5, 0.5, 3, false},
        EvaluationCase{"CrossingUnordered", 1, kNaN, 0.0, 3, false},
        EvaluationCase{"NoCrossingBelow", 0, -1.0, 0.0, 3, false},
        EvaluationCase{"NoCrossingAbove", 0, 2.0, 0.0, 3, false},
        EvaluationCase{"OtherValueIsTrue", 2, 1.0, 0.0, 3, true}, EvaluationCase{"RhsOnly", 1, -1.0, 0.0, 1, true},
        EvaluationCase{"JacobianOnly", 0, -1.0, 0.0, 2, false},
        EvaluationCase{"NothingButCondition", 1, -1.0, 0.0, 0, true},
        EvaluationCase{"HigherBitsIgnored", 1, -1.0, 0.0, 0x7c, true}),
    [](const auto& p) { return std::string(p.param.label); });

// AC reads the DC operating point, not the present values, and stores nothing.
TEST_F(CompInstance, AcFollowsTheDcOperatingPoint)
{
    struct Case {
        int64_t crossing;
        double dcInput;
        std::complex<double> val1, val2;
    };
    // In each case only the dc values select the side; the present input is set to the opposite
    // sign so a wrong read would flip the result.
    for (const Case& c : {Case{1, -1.0, {-1.0, 0.0}, {0.0, 0.0}}, Case{1, 1.0, {0.0, 0.0}, {-1.0, 0.0}},
             Case{0, -1.0, {0.0, 0.0}, {-1.0, 0.0}}}) {
        crossing->record.value = c.crossing;
        ports.input()->dcValue = c.dcInput;
        ports.input()->value = -c.dcInput;  // the opposite side at the present iterate
        ports.thres()->dcValue = 0.0;
        // A sentinel condition of 5 that AC must leave in place, showing it writes no state.
        setWord(instance->state, kCondition, 5);
        design.ac(*instance);
        const auto updated = instance->updatedEntries();
        EXPECT_EQ(updated[0]->ac, c.val1);
        EXPECT_EQ(updated[1]->ac, c.val2);
        EXPECT_EQ(instance->stateWord(kCondition), 5);
        EXPECT_EQ(equation(0).fills + equation(1).fills, 0);
    }
}

// saved and present are the input minus thres at the step's start and end, result is the expected
// accept (1) or reject (0), and pending whether 0x40 should be set afterwards.
struct StepCase {
    const char* label;
    double saved, present, step, tolerance;
    int result;
    bool pending;
    double proposed;  // checked when the step is rejected
};

class CompStepCheck : public CompInstance, public ::testing::WithParamInterface<StepCase> { };

TEST_P(CompStepCheck, LocatesTheCrossing)
{
    const StepCase& c = GetParam();
    setReal(instance->savedState, kDifference, c.saved);
    // 0x15 stands for bits this check must not touch; the preset 0x40 shows the pending bit is
    // cleared when no sign change is found.
    instance->state[kFlags] = 0x40 | 0x15;  // a pending bit from a rejected step, and others' bits
    ports.thres()->value = 0.25;
    // With thres at 0.25 the present difference equals c.present.
    ports.input()->value = c.present + 0.25;
    double proposed = -7.0;
    EXPECT_EQ(design.stepCheck(*instance, c.step, c.tolerance, &proposed), c.result);
    // The present difference is stored whether the step is accepted or rejected.
    EXPECT_DOUBLE_EQ(instance->stateReal(kDifference), c.present);
    EXPECT_EQ(instance->state[kFlags], (c.pending ? 0x40 : 0) | 0x15);
    if (c.result) {
        // An accepted step leaves the proposal at its sentinel.
        EXPECT_EQ(proposed, -7.0);
    } else {
        EXPECT_NEAR(proposed, c.proposed, 1e-14);  // finer than the 1e-10 margins
        EXPECT_GT(proposed, 0.0);
        EXPECT_LE(proposed, c.step);
    }
}

// RiseMidStep goes from -1 to 1 over 1e-3, crossing at 5e-4, and expects a step ending 1e-10
// (tolerance times 1e-4) short of it; RiseNearTheEnd crosses about 1e-6 before the end, inside
// tolerance 1e-5, so it is accepted with the crossing marked pending.
INSTANTIATE_TEST_SUITE_P(Steps, CompStepCheck,
    ::testing::Values(StepCase{"NoSignChange", -1.0, -0.5, 1e-3, 1e-6, 1, false, 0},
        StepCase{"StaysAbove", 0.5, 2.0, 1e-3, 1e-6, 1, false, 0},
        StepCase{"FallToZeroIsACrossing", 1.0, 0.0, 1e-3, 1e-6, 1, true, 0},
        StepCase{"RiseMidStep", -1.0, 1.0, 1e-3, 1e-6, 0, true, 5e-4 - 1e-10},
        StepCase{"FallMidStep", 1.0, -3.0, 4e-6, 1e-6, 0, true, 1e-6},
        StepCase{"RiseFromZero", 0.0, 0.5, 1e-3, 1e-6, 0, true, 1e-6 - 1e-10},
        StepCase{"RiseNearTheEnd", -1.0, 1e-3, 1e-3, 1e-5, 1, true, 0},
        // The crossing lies within tolerance * 1e-4 of the step's start: the
        // step ending before it would have a negative length.
        StepCase{"RiseRightAtTheStart", -1e-12, 1.0, 1e-3, 1e-6, 0, true, 1e-6 - 1e-10},
        StepCase{"RiseJustAfterTheStart", -1.5e-7, 1.0, 1e-3, 1e-6, 0, true, 1e-6 + 5e-11}),
    [](const auto& p) { return std::string(p.param.label); });

// A crossing halfway through an infinite step lies at infinity; the proposal is expected to stay
// finite at DBL_MAX.
TEST_F(CompInstance, StepCheckCapsTheProposalAtTheLargestDouble)
{
    setReal(instance->savedState, kDifference, -1.0);
    ports.input()->value = 1.0;
    double proposed = 0.0;
    EXPECT_EQ(design.stepCheck(*instance, std::numeric_limits<double>::infinity(), 1e-6, &proposed), 0);
    EXPECT_EQ(proposed, DBL_MAX);
}

TEST_F(CompInstance, AcceptedStepCommitsAPendingCrossing)
{
    struct Case {
        uint8_t flags;
        uint8_t flagsAfter;
        int merges;
        int64_t posted;
    };
    // Only a lone pending bit commits: 0x40 becomes 0x80 and posts 1 on above; pending and
    // committed together clear both and post 0; committed alone posts nothing; other bits survive
    // each case.
    for (const Case& c : {Case{0x40 | 0x15, 0x80 | 0x15, 1, 1}, Case{0xc0 | 0x2a, 0x2a, 1, 0},
             Case{0x80 | 0x01, 0x80 | 0x01, 0, 0}, Case{0x00, 0x00, 0, 0}}) {
        Design fresh;
        CompPorts freshPorts(fresh);
        ASSERT_EQ(elaborateComp(fresh, freshPorts), 1);
        vhdlrun::AnalogInstance& i = *fresh.instances[0];
        i.state[kFlags] = c.flags;
        // 2.5e-6 s is 2.5e9 fs, the time the posted transaction must carry.
        fresh.analogTime = 2.5e-6;
        fresh.accept(i);
        EXPECT_EQ(i.state[kFlags], c.flagsAfter);
        const vhdl_driver& driver = *fresh.signal("input_attr_above1")->record.driver;
        ASSERT_EQ(static_cast<int>(driver.merges.size()), c.merges);
        if (c.merges) {
            const vhdlrun::Merge& merge = driver.merges[0];
            ASSERT_EQ(merge.transactions.size(), 1u);
            EXPECT_EQ(merge.transactions[0].time, 2'500'000'000);  // 2.5 us in fs
            EXPECT_EQ(merge.transactions[0].value, c.posted);
            EXPECT_EQ(merge.time, 2'500'000'000);
            // Unlike the process assignment below, this merge carries its value only in the
            // transaction.
            EXPECT_FALSE(merge.hasValue);
        }
        // None of these cases touches the condition word, so no change may be reported.
        EXPECT_EQ(fresh.conditionChanges, 0);
    }
}

TEST_F(CompInstance, AcceptedStepReportsAChangedCondition)
{
    // The saved and present condition words differ, which accept reports as one change.
    setWord(instance->savedState, kCondition, 0);
    setWord(instance->state, kCondition, 1);
    design.accept(*instance);
    EXPECT_EQ(design.conditionChanges, 1);
    design.accept(*instance);  // the runtime saved the state: no change now
    EXPECT_EQ(design.conditionChanges, 1);
}

// Process 1 drives crossing with not above at the time it runs, and never drives above itself.
TEST_F(CompInstance, ProcessOneAssignsNotAbove)
{
    vhdlrun::Process& p1 = *design.processes.at(0);
    for (int64_t value : {0, 1}) {
        above->record.value = value;
        EXPECT_EQ(design.runProcess(p1, 42), 1);
        const vhdlrun::Merge& merge = crossing->record.driver->merges.back();
        ASSERT_EQ(merge.transactions.size(), 1u);
        EXPECT_EQ(merge.transactions[0].time, 42);
        EXPECT_EQ(merge.transactions[0].value, value ? 0 : 1);
        EXPECT_EQ(merge.time, 42);
        ASSERT_TRUE(merge.hasValue);
        EXPECT_EQ(merge.value, value ? 0 : 1);
    }
    EXPECT_TRUE(above->record.driver->merges.empty());
}

// Process 2 requests a break at its run time, naming its own record.
TEST_F(CompInstance, ProcessTwoBreaks)
{
    vhdlrun::Process& p2 = *design.processes.at(1);
    EXPECT_EQ(design.runProcess(p2, 99), 1);
    ASSERT_EQ(design.breaks.size(), 1u);
    EXPECT_EQ(design.breaks[0].process, &p2.record);
    EXPECT_EQ(design.breaks[0].time, 99);
}

// A rising input, solved point by point the way a runtime would: the
// crossing is located within tolerance, committed on above, turned into an
// event on crossing and a break, and the if condition flips.
TEST_F(CompInstance, ThresholdCrossingSequence)
{
    // The input rises from -1 at 2000 per second, so with thres at 0 it crosses zero at 5e-4 s.
    const double slope = 2000.0, tolerance = 1e-6;
    auto inputAt = [&](double t) { return -1.0 + slope * t; };
    auto evaluateAndAccept = [&](double t) {
        design.analogTime = t;
        ports.input()->value = inputAt(t);
        design.evaluate(*instance, 3);
        design.accept(*instance);
    };

    // Initialisation: every process runs once; crossing becomes not above.
    for (auto& process : design.processes)
        design.runProcess(*process, 0);
    // Applies the initial transactions, turning crossing to 1 because above starts false.
    design.advanceDigital(0);
    EXPECT_EQ(crossing->record.value, 1);
    evaluateAndAccept(0.0);
    EXPECT_EQ(instance->stateWord(kCondition), 1);  // thres > input: temp_val = val1

    double t = 0.0, step = 1e-3;
    int rejections = 0, points = 0;
    // Each rejected step is retried with the proposal; the attempt cap keeps a broken step check
    // from looping forever.
    while (!(instance->state[kFlags] & 0x80) && points + rejections < 100) {
        ports.input()->value = inputAt(t + step);
        double proposed = step;
        if (!design.stepCheck(*instance, step, tolerance, &proposed)) {
            ASSERT_GT(proposed, 0.0);
            ASSERT_LT(proposed, step);
            step = proposed;
            ++rejections;
            continue;
        }
        t += step;
        ++points;
        design.analogTime = t;
        design.accept(*instance);
        step = 1e-4;  // the runtime's next try after an accepted point
    }
    ASSERT_TRUE(instance->state[kFlags] & 0x80) << "crossing never committed";
    EXPECT_GE(rejections, 1);
    EXPECT_NEAR(t, 5e-4, tolerance);  // input crosses 0 at 0.5 ms

    // The committed crossing time in femtoseconds, at which the posted transactions mature.
    const int64_t now = vhdl_double_to_dig_time(t);
    const std::size_t breaksBefore = design.breaks.size();
    // above updates first, then process 1 reacts by driving crossing to 0 in the same advance, and
    // process 2 adds one break.
    EXPECT_EQ(design.advanceDigital(now), 2);  // above, then crossing
    EXPECT_EQ(above->record.value, 1);
    EXPECT_EQ(crossing->record.value, 0);
    ASSERT_EQ(design.breaks.size(), breaksBefore + 1);
    EXPECT_EQ(design.breaks.back().time, now);

    const int changes = design.conditionChanges;
    evaluateAndAccept(t);
    EXPECT_EQ(instance->stateWord(kCondition), 0);  // temp_val = val2 from now on
    EXPECT_EQ(design.conditionChanges, changes + 1);
}

}  // namespace
