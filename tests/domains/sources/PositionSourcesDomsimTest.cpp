// The position-force sources run end to end by the host simulator against
// closed forms: a velocity source starting from its initial position, its
// DC warning, the angular-velocity source in AC, and the displacement
// source's velocity in DC and transient.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <string>

#include "support/DomsimRun.h"

namespace {

using cplx = std::complex<double>;
using Csv = testing_support::CsvTable;
constexpr double kPi = 3.14159265358979323846;

const std::string kWarning
    = "- WARNING: The displacement-force domain does not support non-zero velocity values in DC-simulation. "
      "Please use velocity-force domain!";

using PositionSources = testing_support::NetlistRun;

// A velocity source between a free pin and the fixed reference, loaded by a
// force source: the position is held at S0 at the operating point and then
// grows at the imposed velocity; the velocity source carries the force the
// force source draws out of the pin.
TEST_F(PositionSources, VelocitySourceMovesFromItsInitialPosition)
{
    ASSERT_EQ(run("V1 V_TRB a 0 VALUE=2 S0=0.1\n"
                  "F1 F_TRB a 0 VALUE=3\n"
                  ".op\n"
                  ".tran 10m 1\n"
                  ".print op V1.S V1.V V1.F\n"
                  ".print tran V1.S V1.V V1.F a\n"),
        0)
        << err_;
    const Csv op = result("op");
    EXPECT_NEAR(op.at(0, "V1.S"), 0.1, 1e-12);
    EXPECT_EQ(op.at(0, "V1.V"), 0.0);
    EXPECT_NEAR(op.at(0, "V1.F"), -3.0, 1e-9);
    EXPECT_EQ(occurrences(kWarning), 1u) << err_;
    EXPECT_EQ(occurrences("V1" + kWarning), 1u) << "the instance name comes first";

    const Csv tran = result("tran");
    ASSERT_GT(tran.rows.size(), 10u);
    EXPECT_EQ(tran.at(0, "time"), 0.0);
    EXPECT_NEAR(tran.at(0, "V1.S"), 0.1, 1e-12);
    EXPECT_TRUE(std::isfinite(tran.at(0, "V1.V")));
    EXPECT_NEAR(tran.last("time"), 1.0, 1e-12);
    for (size_t r = 1; r < tran.rows.size(); ++r) {
        const double t = tran.at(r, "time");
        SCOPED_TRACE("t = " + std::to_string(t));
        EXPECT_NEAR(tran.at(r, "V1.S"), 0.1 + 2.0 * t, 1e-9);
        EXPECT_NEAR(tran.at(r, "a"), 0.1 + 2.0 * t, 1e-9);
        EXPECT_NEAR(tran.at(r, "V1.V"), 2.0, 1e-9);
        EXPECT_NEAR(tran.at(r, "V1.F"), -3.0, 1e-9);
    }
}

// A sine velocity OFF + AMPL sin(w t) from S0: the position is its
// integral, S0 + OFF t + AMPL (1 - cos(w t)) / w, within the integration
// error of 1 ms steps; the velocity is imposed exactly.
TEST_F(PositionSources, SineVelocityIntegratesToThePosition)
{
    ASSERT_EQ(run("V1 V_TRBSINE a 0 OFF=0.5 AMPL=2 FREQ=5 TPERIO=0.2 S0=0.1\n"
                  ".tran 1m 0.4 1m\n"
                  ".print tran V1.S V1.V\n"),
        0)
        << err_;
    const Csv tran = result("tran");
    ASSERT_GT(tran.rows.size(), 300u);
    EXPECT_NEAR(tran.at(0, "V1.S"), 0.1, 1e-12);
    const double w = 2 * kPi * 5;
    for (size_t r = 1; r < tran.rows.size(); ++r) {
        const double t = tran.at(r, "time");
        SCOPED_TRACE("t = " + std::to_string(t));
        EXPECT_NEAR(tran.at(r, "V1.V"), 0.5 + 2 * std::sin(w * t), 1e-9);
        EXPECT_NEAR(tran.at(r, "V1.S"), 0.1 + 0.5 * t + 2 * (1 - std::cos(w * t)) / w, 2e-4);
    }
}

TEST_F(PositionSources, DcWarnsOnlyOfANonzeroVelocity)
{
    const struct {
        const char* element;
        size_t warnings;
    } cases[] = {
        {"V1 V_TRB a 0 VALUE=0 S0=0.1", 0},
        {"V1 V_TRB a 0 VALUE=2 S0=0.1", 1},
        {"V1 V_TRBSINE a 0 OFF=0 AMPL=5 S0=0.1", 0},
        {"V1 V_TRBSINE a 0 OFF=1 S0=0.1", 1},
        {"V1 V_ROTBPULSE a 0 OFF=-1 PHI0=0.1", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        ASSERT_EQ(run(std::string(c.element) + "\n.op\n.print op a\n"), 0) << err_;
        EXPECT_EQ(occurrences(kWarning), c.warnings) << err_;
        // The position is held at its initial value whatever the velocity.
        const Csv op = result("op");
        EXPECT_NEAR(op.at(0, "a"), 0.1, 1e-12);
    }
}

TEST_F(PositionSources, AngularVelocitySourceInAc)
{
    ASSERT_EQ(run("W1 V_ROTB r 0 AC_MAG=1 VALUE=0\n"
                  ".ac dec 5 1 1k\n"
                  ".print ac W1.OMEGA W1.PHI W1.TORQUE r\n"),
        0)
        << err_;
    const Csv ac = result("ac");
    ASSERT_EQ(ac.rows.size(), 16u);
    for (size_t r = 0; r < ac.rows.size(); ++r) {
        const double f = ac.at(r, "freq");
        SCOPED_TRACE("f = " + std::to_string(f));
        const cplx p(0, 2 * kPi * f);
        EXPECT_NEAR(std::abs(ac.phasor(r, "W1.OMEGA") - cplx(1, 0)), 0.0, 1e-12);
        EXPECT_NEAR(std::abs(ac.phasor(r, "W1.PHI") - 1.0 / p), 0.0, 1e-12 / std::abs(p));
        EXPECT_NEAR(std::abs(ac.phasor(r, "r") - 1.0 / p), 0.0, 1e-12 / std::abs(p));
        EXPECT_NEAR(std::abs(ac.phasor(r, "W1.TORQUE")), 0.0, 1e-12);
    }
}

// S = OFF + AMPL sin(2 pi f t): the velocity output is the host's derivative
// of the position, within the integration error of the steps taken.
TEST_F(PositionSources, DisplacementSourceShowsItsDerivative)
{
    ASSERT_EQ(run("S1 S_TRBSINE s 0 OFF=0.5 AMPL=0.2 FREQ=5 TPERIO=0.2\n"
                  "S2 S_TRB d 0 VALUE=0.3\n"
                  ".op\n"
                  ".tran 1m 0.4 1m\n"
                  ".print op S1.S S1.V S2.S S2.V\n"
                  ".print tran S1.S S1.V S2.V\n"),
        0)
        << err_;
    const Csv op = result("op");
    EXPECT_EQ(op.at(0, "S1.S"), 0.5) << "a waveform source is at its offset in DC";
    EXPECT_EQ(op.at(0, "S1.V"), 0.0);
    EXPECT_EQ(op.at(0, "S2.S"), 0.3);
    EXPECT_EQ(op.at(0, "S2.V"), 0.0);

    const Csv tran = result("tran");
    ASSERT_GT(tran.rows.size(), 300u);
    EXPECT_EQ(tran.at(0, "S1.V"), 0.0) << "at rest at the operating point";
    const double w = 2 * kPi * 5;
    for (size_t r = 1; r < tran.rows.size(); ++r) {
        const double t = tran.at(r, "time");
        SCOPED_TRACE("t = " + std::to_string(t));
        EXPECT_NEAR(tran.at(r, "S1.S"), 0.5 + 0.2 * std::sin(w * t), 1e-12);
        // 1 ms steps: a backward-Euler derivative is off by about w h / 2 of
        // the amplitude 0.2 w, a second-order one by far less.
        EXPECT_NEAR(tran.at(r, "S1.V"), 0.2 * w * std::cos(w * t), 0.02);
        EXPECT_NEAR(tran.at(r, "S2.V"), 0.0, 1e-9);
    }
}

}  // namespace
