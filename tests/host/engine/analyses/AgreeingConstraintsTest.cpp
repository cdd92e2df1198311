// Constraints that agree, whatever sets them: two across constraints on one
// node that agree are a consistent network (host voltage sources, library
// velocity sources, a spring's DC tie), solved with the quantity circulating
// between them kept at 0; ones that disagree fail naming them. At the start
// of a transient run an initial value that a constraint contradicts starts
// where it is held, with no impulse and one warning naming both, while a
// storage element that starts free moves from its initial value as its
// closed form says.
#include <cmath>
#include <string>

#include "support/DomsimRun.h"

namespace {
using Constraints = testing_support::NetlistRun;
}  // namespace

TEST_F(Constraints, AgreeingAcrossConstraintsSolveDisagreeingOnesNameTheirElements)
{
    const struct {
        const char* what;
        std::string netlist;
        const char* node;
        double value;
        std::vector<std::string> named;  // empty: it solves
    } cases[] = {
        {"two equal voltage sources", "V1 a 0 DC 1\nV2 a 0 DC 1\nR1 a 0 1k\n.op\n.print op a\n", "a", 1.0, {}},
        {"two equal velocity sources",
            "V1 V_TR a 0 VALUE=2\nV2 V_TR a 0 VALUE=2\nD1 DAMP_TR a 0 DAMPING=3\n.op\n.print op a\n", "a", 2.0, {}},
        {"a velocity source and a spring to a second one",
            "V1 V_TR a 0 VALUE=2\nK1 SPRING_TR a b C=10\nV2 V_TR b 0 VALUE=2\nD1 DAMP_TR b 0 DAMPING=3\n.op\n.print op "
            "b\n",
            "b", 2.0, {}},
        {"two different voltage sources", "V1 a 0 DC 1\nV2 a 0 DC 2\nR1 a 0 1k\n.op\n", "a", 0.0, {"V1", "V2"}},
        {"a velocity source against a spring's tie", "V1 V_TR a 0 VALUE=2\nK1 SPRING_TR a 0 C=10\n.op\n", "a", 0.0,
            {"V1", "K1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.named.empty()) {
            ASSERT_EQ(run(c.netlist), 0) << err_;
            EXPECT_NEAR(result("op").at(0, c.node), c.value, 1e-12 * c.value);
            continue;
        }
        EXPECT_EQ(run(c.netlist), 1);
        EXPECT_NE(err_.find("no common solution"), std::string::npos) << err_;
        for (const std::string& name : c.named)
            EXPECT_NE(err_.find(name), std::string::npos) << err_;
    }
}

// Two equal sources share a load: the force (current) circulating between
// them keeps 0, so each carries half of the load's.
TEST_F(Constraints, EqualSourcesShareTheirLoadEvenly)
{
    ASSERT_EQ(run("V1 a 0 DC 1\nV2 a 0 DC 1\nR1 a 0 1k\n.op\n.print op V1.I V2.I R1.I\n"), 0) << err_;
    const auto op = result("op");
    EXPECT_NEAR(op.at(0, "R1.I"), 1e-3, 1e-15);
    EXPECT_NEAR(op.at(0, "V1.I"), -0.5e-3, 1e-15);
    EXPECT_NEAR(op.at(0, "V2.I"), -0.5e-3, 1e-15);
}

// A capacitor given IC=1 on a 2 V source starts at 2 V with no current (the
// impulse C (2 - 1) / h0 would be 1e8 A); one warning names both. A
// capacitor given IC=0 and charged by 1 mA starts free: 0 V, then I t / C.
TEST_F(Constraints, AContradictedInitialValueStartsWhereItIsHeldAndAFreeOneWhereItWasGiven)
{
    ASSERT_EQ(run("V1 a 0 DC 2\nC1 a 0 1u IC=1\n.tran 1u 10u\n.print tran a V1.I C1.I\n"), 0) << err_;
    EXPECT_EQ(occurrences("C1: its initial state conflicts with V1"), 1u) << err_;
    const auto held = result("tran");
    for (size_t r = 0; r < held.rows.size(); ++r) {
        EXPECT_EQ(held.at(r, "a"), 2.0) << r;
        EXPECT_EQ(held.at(r, "V1.I"), 0.0) << r;
        EXPECT_EQ(held.at(r, "C1.I"), 0.0) << r;
    }

    ASSERT_EQ(run("I1 0 a DC 1m\nC1 a 0 1u IC=0\n.tran 1u 10u\n.print tran a C1.I\n"), 0) << err_;
    EXPECT_EQ(occurrences("its initial state"), 0u) << err_;
    const auto free = result("tran");
    ASSERT_GT(free.rows.size(), 5u);
    EXPECT_LT(std::fabs(free.at(0, "a")), 1e-9);
    for (size_t r = 0; r < free.rows.size(); ++r)
        EXPECT_NEAR(free.at(r, "a"), 1e3 * free.at(r, "time"), 1e-9) << r;
}
