// DC networks whose matrix is singular: consistent ones solve with the free
// internal quantity kept at 0, inconsistent ones and floating nodes fail
// naming the elements or the node, and regular networks are not touched.
#include <cmath>
#include <string>

#include "support/DomsimRun.h"

namespace {
using Singular = testing_support::NetlistRun;

// Two velocity sources joined by a spring, whose DC row ties its pins to one
// velocity.
std::string springBetween(const std::string& v1, const std::string& v2)
{
    return "V1 V_TR a 0 VALUE=" + v1 + "\nV2 V_TR b 0 VALUE=" + v2
        + "\nK1 SPRING_TR a b C=10\n.op\n.print op a b K1.F K1.V\n";
}
}  // namespace

TEST_F(Singular, EqualSourcesAcrossASpringLeaveItWithoutForce)
{
    // The force circulating in the loop V1-K1-V2 is free; it keeps 0.
    ASSERT_EQ(run(springBetween("2", "2")), 0) << err_;
    const auto op = result("op");
    EXPECT_NEAR(op.at(0, "a"), 2.0, 1e-12);
    EXPECT_NEAR(op.at(0, "b"), 2.0, 1e-12);
    EXPECT_NEAR(op.at(0, "K1.F"), 0.0, 1e-9);
    EXPECT_NEAR(op.at(0, "K1.V"), 0.0, 1e-12);
}

TEST_F(Singular, EqualSourcesAcrossASpringAlsoStartATransient)
{
    ASSERT_EQ(run("V1 V_TR a 0 VALUE=2\nV2 V_TR b 0 VALUE=2\nK1 SPRING_TR a b C=10\n"
                  ".tran 1m 10m\n.print tran K1.F K1.V\n"),
        0)
        << err_;
    const auto tran = result("tran");
    ASSERT_GT(tran.rows.size(), 1u);
    for (size_t r = 0; r < tran.rows.size(); ++r) {
        EXPECT_NEAR(tran.at(r, "K1.F"), 0.0, 1e-9) << "row " << r;
        EXPECT_NEAR(tran.at(r, "K1.V"), 0.0, 1e-12) << "row " << r;
    }
}

// Inconsistent networks and floating nodes fail, naming what is at fault.
TEST_F(Singular, UnsolvableNetworksNameTheirElementsOrNode)
{
    const struct {
        const char* what;
        std::string netlist;
        std::vector<std::string> named;
    } cases[] = {
        {"different sources across a spring", springBetween("1", "2"), {"K1"}},
        {"different sources in parallel", "V1 V_TR a 0 VALUE=1\nV2 V_TR a 0 VALUE=2\nD1 DAMP_TR a 0 DAMPING=1\n.op\n",
            {"V1", "V2"}},
        {"a floating node", "V1 V_TR a 0 VALUE=1\nD1 DAMP_TR a 0 DAMPING=1\nK1 SPRING_TR b c C=10\n.op\n", {"b"}},
    };
    for (const auto& c : cases) {
        EXPECT_NE(run(c.netlist), 0) << c.what;
        for (const std::string& name : c.named)
            EXPECT_NE(err_.find(name), std::string::npos) << c.what << ": " << err_;
    }
}

TEST_F(Singular, FloatingNodeIsReportedAsFloating)
{
    EXPECT_NE(run("V1 V_TR a 0 VALUE=1\nD1 DAMP_TR a 0 DAMPING=1\nF1 F_TR b 0 VALUE=1\n.op\n"), 0);
    EXPECT_NE(err_.find("b is floating"), std::string::npos) << err_;
}

TEST_F(Singular, RegularNetworkKeepsItsClosedForm)
{
    // A force source through a damper and a spring in series: v = F/d, the
    // spring carries F and its velocity difference is 0 in DC.
    ASSERT_EQ(run("F1 F_TR 0 a VALUE=3\nD1 DAMP_TR a 0 DAMPING=2\nK1 SPRING_TR a b C=10\nD2 DAMP_TR b 0 DAMPING=1\n"
                  ".op\n.print op a b K1.V\n"),
        0)
        << err_;
    const auto op = result("op");
    EXPECT_NEAR(std::fabs(op.at(0, "a")), 1.0, 1e-12);
    EXPECT_NEAR(op.at(0, "a"), op.at(0, "b"), 1e-12);
    EXPECT_NEAR(op.at(0, "K1.V"), 0.0, 1e-12);
}
