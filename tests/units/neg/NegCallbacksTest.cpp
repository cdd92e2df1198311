// The inverter's callbacks, driven through the stand-in runtime; a Newton
// step over the declared entries checks that entries and residuals agree.
#include <gtest/gtest.h>

#include "UnitLibrary.h"

namespace {

using namespace unittest;
using vhdlrun::Design;

class NegInstance : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(negLibrary().elaborate()(
                      design.newScope("n1"), "behav", ports, 2, kNegCodes, &names, 1, tsName, tsSize, &ts),
            1);
        instance = design.instances.at(0).get();
        tempVal = design.node("temp_val");
        hold = instance->record.nodes[2];
        design.setup(*instance, 3);
    }

    // One Newton step for the unknown each equation states (its first
    // entry's node), using only the declared entries and filled residuals.
    void newtonStep()
    {
        design.evaluate(*instance, 1);
        for (const auto& equation : instance->equations) {
            const vhdlrun::JacobianEntry* diagonal = nullptr;
            for (const auto& entry : instance->entries)
                if (entry.equation == equation.get() && !diagonal)
                    diagonal = &entry;
            ASSERT_NE(diagonal, nullptr);
            diagonal->node->value -= equation->rhs / diagonal->value;
        }
    }

    Design design;
    vhdl_node* ports[2] = {design.newNode("in", 2.5), design.newNode("out", 0.0)};
    const char* const* names = nullptr;
    const char* tsName[1] = {"ts"};
    int tsSize[1] = {8};
    double ts = 1e-3;
    vhdlrun::AnalogInstance* instance = nullptr;
    vhdl_node* tempVal = nullptr;
    vhdl_node* hold = nullptr;
};

TEST_F(NegInstance, SetupDeclaresConstantEntries)
{
    ASSERT_EQ(instance->equations.size(), 2u);
    EXPECT_EQ(instance->record.rhs[0], instance->equations[0].get());
    EXPECT_EQ(instance->record.rhs[1], instance->equations[1].get());
    const vhdl_node* nodes[] = {tempVal, ports[0], ports[1], hold};
    const double values[] = {1.0, 1.0, 1.0, -1.0};
    ASSERT_EQ(instance->entries.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(instance->entries[i].equation, instance->equations[i / 2].get());
        EXPECT_EQ(instance->entries[i].node, nodes[i]);
        EXPECT_EQ(instance->entries[i].value, values[i]);
        EXPECT_TRUE(instance->entries[i].constant);
        EXPECT_EQ(instance->entries[i].mode, 3);
    }
    EXPECT_EQ(hold->period, 1e-3);
}

TEST_F(NegInstance, EvaluationFillsResiduals)
{
    tempVal->value = -1.0;
    hold->value = 0.75;
    ports[1]->value = 2.0;
    design.evaluate(*instance, 3);
    EXPECT_DOUBLE_EQ(instance->equations[0]->rhs, -1.0 + 2.5);
    EXPECT_DOUBLE_EQ(instance->equations[1]->rhs, 2.0 - 0.75);
    EXPECT_EQ(instance->strayUpdates, 0);
}

TEST_F(NegInstance, EvaluationWithoutBitZeroWritesNothing)
{
    for (int flags : {0, 2, 4, 0x7e}) {
        design.evaluate(*instance, flags);
        EXPECT_EQ(instance->equations[0]->fills + instance->equations[1]->fills, 0) << flags;
    }
}

TEST_F(NegInstance, AcChangesNothing)
{
    const auto calls = design.calls.size();
    design.ac(*instance);
    EXPECT_EQ(design.calls.size(), calls);
}

// Input held at 2.5: temp_val settles at -2.5, and val takes -2.5 once the
// hold samples temp_val.
TEST_F(NegInstance, InvertsAndHolds)
{
    newtonStep();
    EXPECT_DOUBLE_EQ(tempVal->value, -2.5);
    EXPECT_DOUBLE_EQ(ports[1]->value, 0.0);  // the hold has not sampled yet
    hold->value = tempVal->value;            // the runtime's sample at the next period
    newtonStep();
    EXPECT_DOUBLE_EQ(tempVal->value, -2.5);
    EXPECT_DOUBLE_EQ(ports[1]->value, -2.5);
    design.evaluate(*instance, 1);
    EXPECT_DOUBLE_EQ(instance->equations[0]->rhs, 0.0);
    EXPECT_DOUBLE_EQ(instance->equations[1]->rhs, 0.0);
}

}  // namespace
