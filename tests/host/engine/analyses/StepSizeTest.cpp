// Step counts and results of smooth networks of the Domains models whose
// unknowns include derivatives of integrated ones (a velocity that is the
// derivative of a position, a jump at the operating point), and of
// fixed-step runs that a limit stop rejects.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "support/DomsimRun.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
using Csv = testing_support::CsvTable;
using StepSize = testing_support::NetlistRun;

// Lines of the trace whose outcome is `outcome`.
size_t traced(const std::filesystem::path& trace, const std::string& outcome)
{
    std::ifstream in(trace);
    size_t count = 0;
    for (std::string line; std::getline(in, line);)
        count += line.find("," + outcome + ",") != std::string::npos ? 1 : 0;
    return count;
}

}  // namespace

TEST_F(StepSize, VelocityOfASinePositionFollowsTheCosine)
{
    // C1.V is the derivative of the position 0.1 sin(2 pi t): 0.2 pi cos(2 pi t).
    const struct {
        const char* options;
        size_t maxSteps;
    } cases[] = {
        {"", 4000},
        {"reltol=1e-6", 8000},
        {"method=gear2", 4000},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.options);
        ASSERT_EQ(run(std::string("S1 S_TRBSINE p 0 AMPL=0.1 FREQ=1 TPERIO=1 OFF=0\nC1 TRB_TR p v\n"
                                  "B1 DAMP_TR v 0 DAMPING=3\n.options trace=1 ")
                      + k.options + "\n.tran 1m 2 1m\n.print tran C1.S C1.V C1.F\n"),
            0)
            << err_;
        const Csv tr = result("tran");
        const std::vector<double> t = tr.column("time");
        ASSERT_GE(t.size(), 2001u);  // at most TMAX apart
        EXPECT_LE(t.size(), k.maxSteps);
        EXPECT_EQ(t.back(), 2.0);
        for (size_t i = 0; i < t.size(); ++i) {
            EXPECT_NEAR(tr.at(i, "C1.S"), 0.1 * std::sin(2 * kPi * t[i]), 1e-9) << t[i];
            if (t[i] < 5e-3)
                continue;  // the first steps are backward Euler
            const double v = 0.2 * kPi * std::cos(2 * kPi * t[i]);
            EXPECT_NEAR(tr.at(i, "C1.V"), v, 1e-3) << t[i];
            EXPECT_NEAR(tr.at(i, "C1.F"), 3.0 * v, 3e-3) << t[i];  // the damper's force
        }
        EXPECT_LE(traced(dir_ / "out" / "tran.trace.csv", "rejected"), 50u);
    }
}

TEST_F(StepSize, AngleThatJumpsAtTheOperatingPointDoesNotShrinkTheSteps)
{
    // The angle goes from its initial 0 to 2 within the operating point's
    // tiny step; from then on it stands still.
    ASSERT_EQ(run("S2 S_ROTB q 0 VALUE=2\nC2 ROTB_ROT q w\nB2 DAMP_ROT w 0\n.tran 1m 0.01 1m\n"
                  ".print tran C2.PHI C2.OMEGA B2.TORQUE\n"),
        0)
        << err_;
    const Csv tr = result("tran");
    const std::vector<double> t = tr.column("time");
    EXPECT_LE(t.size(), 20u);
    EXPECT_EQ(t.back(), 0.01);
    for (size_t i = 1; i < t.size(); ++i) {
        EXPECT_NEAR(tr.at(i, "C2.PHI"), 2.0, 1e-12) << t[i];
        EXPECT_NEAR(tr.at(i, "C2.OMEGA"), 0.0, 1e-9) << t[i];
        EXPECT_NEAR(tr.at(i, "B2.TORQUE"), 0.0, 1e-9) << t[i];
    }
}

TEST_F(StepSize, FixedStepsAfterARejectionApproachTheRejectedTime)
{
    // A mass at 1 m/s reaches the stop at 0.1 m after 0.1 s; the stop
    // rejects steps that cross its limit. Both step modes stay close to the
    // TMAX count and move freely (S = t) until the contact.
    for (const char* fixed : {"0", "1"}) {
        SCOPED_TRACE(fixed);
        ASSERT_EQ(run(std::string("M1 MASS_TR v M=1 V0=1\nL1 LIMIT_TR v 0 C=1e4 DAMPING=10 SUL=0.1 SLL=-0.1\n"
                                  ".options trace=1 fixedstep=")
                      + fixed + "\n.tran 1m 0.5 1m\n.print tran v L1.S\n"),
            0)
            << err_;
        const Csv tr = result("tran");
        const std::vector<double> t = tr.column("time");
        EXPECT_LE(t.size(), 2000u);
        EXPECT_LE(traced(dir_ / "out" / "tran.trace.csv", "rejected"), 500u);
        EXPECT_EQ(t.back(), 0.5);
        double contact = 0.0;
        for (size_t i = 0; i < t.size() && contact == 0.0; ++i) {
            if (tr.at(i, "L1.S") < 0.1 - 1e-9)
                EXPECT_NEAR(tr.at(i, "L1.S"), t[i], 1e-6) << t[i];
            else
                contact = t[i];
        }
        EXPECT_NEAR(contact, 0.1, 1e-3);
    }
}
