// The low-pressure check of the flow sources: reported once, at level 1,
// with the instance name, and the host's answer decides the result.
#include <gtest/gtest.h>

#include "support/ModelHarness.h"

namespace {

using testing_support::ModelHarness;

TEST(LowPressure, ReportedOnceWhenTheHostGoesOn)
{
    ModelHarness h("QPULSE", ANLS_TRANSIENT, "Q7");
    ASSERT_EQ(h.initialize(), 1);
    // A pressure of -2e5 Pa on the first pin is below the -1e5 Pa limit. Five validations still
    // give one message and FLAG ends at 1, so once the flag is set the check stays silent while
    // the host lets the run go on.
    h.x[0] = -2e5;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(h.validate(), 1);
    ASSERT_EQ(h.ctx.messages.size(), 1u);
    EXPECT_EQ(h.ctx.messages[0].level, 1);
    EXPECT_EQ(h.ctx.messages[0].text, "Low Pressure at Q7! (P < -1E5Pa)");
    EXPECT_EQ(h.state("FLAG"), 1.0);
}

TEST(LowPressure, HostAnswerStopsTheRunAndKeepsTheFlag)
{
    ModelHarness h("Q", ANLS_DC, "QSRC");
    // An answer of 1 to the level-1 message makes validate return 0 and leaves FLAG at 0, so each
    // later validation asks again: two calls give two messages.
    h.ctx.level1Answer = 1;
    ASSERT_EQ(h.initialize(), 1);
    h.x[1] = -1.5e5;
    EXPECT_EQ(h.validate(), 0);
    EXPECT_EQ(h.state("FLAG"), 0.0);
    EXPECT_EQ(h.validate(), 0) << "the flag stayed 0, so it asks again";
    EXPECT_EQ(h.ctx.messages.size(), 2u);
}

TEST(LowPressure, ExactlyTheLimitIsNotLow)
{
    ModelHarness h("QSINE");
    ASSERT_EQ(h.initialize(), 1);
    // Both pins sit exactly at -1e5 Pa, so the comparison with the limit is strict.
    h.x = {-1e5, -1e5, 0.0};
    EXPECT_EQ(h.validate(), 1);
    EXPECT_TRUE(h.ctx.messages.empty());
    EXPECT_EQ(h.state("FLAG"), 0.0);
}

TEST(LowPressure, LongNamesAreCutNotOverrun)
{
    // Only the start of the text is checked: the fixed prefix followed by the name's first
    // letters.
    const std::string name(2000, 'N');
    ModelHarness h("Q", ANLS_TRANSIENT, name);
    ASSERT_EQ(h.initialize(), 1);
    h.x[0] = -1e6;
    EXPECT_EQ(h.validate(), 1);
    ASSERT_EQ(h.ctx.messages.size(), 1u);
    EXPECT_EQ(h.ctx.messages[0].text.rfind("Low Pressure at NNN", 0), 0u);
}

}  // namespace
