// Position-force mechanics run end to end by domsim: the same network of
// mass, spring, damper and force source written in both formulations gives
// the same velocities and forces in transient and AC, with positions that
// are the integral of the velocities; a spacer holds its length and carries
// the force; a mass started with "S0" and "V0" starts at "V0"; a mass
// without "S0" holds its pin at 0 at the operating point with a reaction
// force, so a force on its node still has an operating point.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>

#include "support/DomsimRun.h"

namespace fs = std::filesystem;

namespace {

using cplx = std::complex<double>;
using Csv = testing_support::CsvTable;
constexpr double kPi = 3.14159265358979323846;

class PositionForce : public testing_support::NetlistRun {
protected:
    int Run(const std::string& netlist, const std::string& out)
    {
        const int status = runInto(out, netlist, out + ".net");
        stderr_ = err_;
        return status;
    }
    Csv Out(const std::string& file, const std::string& out) const
    {
        return testing_support::readCsvTable(dir_ / out / file);
    }

    std::string stderr_;
};

// m = 2, c = 50, b = 3, a force of 3 N from rest at the spring's rest
// position; in each formulation, with the names of its models.
std::string Network(bool positionForce, const std::string& analyses)
{
    const std::string k = positionForce ? "TRB" : "TR";
    std::string net = "M1 MASS_" + k + " a M=2 V0=0" + (positionForce ? " S0=0" : "") + "\n";
    net += "K1 SPRING_" + k + " a 0 C=50" + (positionForce ? "" : " S0=0") + "\n";
    net += "B1 DAMP_" + k + " a 0 DAMPING=3\n";
    net += "F1 F_" + k + " 0 a VALUE=3 AC_MAG=1\n";
    return net + analyses;
}

TEST_F(PositionForce, BothFormulationsGiveTheSameTransient)
{
    const std::string analyses = ".options fixedstep=1\n.tran 1m 2 1m\n.print tran M1.V M1.S K1.S K1.F B1.F\n";
    ASSERT_EQ(Run(Network(false, analyses), "v"), 0) << stderr_;
    ASSERT_EQ(Run(Network(true, analyses), "b"), 0) << stderr_;
    const Csv v = Out("tran.csv", "v"), b = Out("tran.csv", "b");
    ASSERT_EQ(v.rows.size(), b.rows.size());
    ASSERT_GT(b.rows.size(), 1000u);
    double integral = 0.0;
    for (size_t r = 0; r < b.rows.size(); ++r) {
        const double time = b.at(r, "time");
        ASSERT_NEAR(v.at(r, "time"), time, 1e-12);
        EXPECT_NEAR(b.at(r, "M1.V"), v.at(r, "M1.V"), 1e-4) << time;
        EXPECT_NEAR(b.at(r, "K1.F"), v.at(r, "K1.F"), 1e-3) << time;
        EXPECT_NEAR(b.at(r, "B1.F"), v.at(r, "B1.F"), 1e-3) << time;
        // The position-force mass and spring show the pin position; the
        // velocity-force spring its deflection, the integral of velocity.
        EXPECT_NEAR(b.at(r, "M1.S"), v.at(r, "K1.S"), 2e-5) << time;
        EXPECT_NEAR(b.at(r, "K1.S"), b.at(r, "M1.S"), 1e-12) << time;
        if (r > 0)
            integral += 0.5 * (b.at(r, "M1.V") + b.at(r - 1, "M1.V")) * (time - b.at(r - 1, "time"));
        EXPECT_NEAR(b.at(r, "M1.S"), integral, 2e-5) << time;
    }
    // Closed form: x = F/c (1 - exp(-a t)(cos wd t + a/wd sin wd t)).
    const double a = 3.0 / 4.0, wd = std::sqrt(25.0 - a * a);
    for (size_t r = 0; r < b.rows.size(); r += 100) {
        const double t = b.at(r, "time");
        const double x = 0.06 * (1 - std::exp(-a * t) * (std::cos(wd * t) + a / wd * std::sin(wd * t)));
        EXPECT_NEAR(b.at(r, "M1.S"), x, 2e-4) << t;
    }
}

// V = F / (j w m + b + c / (j w)) in both; S = V / (j w) in the
// position-force network.
TEST_F(PositionForce, BothFormulationsGiveTheSameAc)
{
    const std::string analyses = ".ac dec 5 0.1 100\n.print ac M1.V M1.S K1.F B1.F\n";
    ASSERT_EQ(Run(Network(false, analyses), "v"), 0) << stderr_;
    ASSERT_EQ(Run(Network(true, analyses), "b"), 0) << stderr_;
    const Csv v = Out("ac.csv", "v"), b = Out("ac.csv", "b");
    ASSERT_EQ(v.rows.size(), b.rows.size());
    ASSERT_GT(b.rows.size(), 10u);
    for (size_t r = 0; r < b.rows.size(); ++r) {
        const double f = b.at(r, "freq");
        const cplx jw(0.0, 2 * kPi * f);
        const cplx velocity = 1.0 / (jw * 2.0 + 3.0 + 50.0 / jw);
        const double tol = 1e-9 * (1 + std::abs(velocity));
        EXPECT_NEAR(std::abs(b.phasor(r, "M1.V") - velocity), 0.0, tol) << f;
        EXPECT_NEAR(std::abs(v.phasor(r, "M1.V") - velocity), 0.0, tol) << f;
        EXPECT_NEAR(std::abs(b.phasor(r, "M1.S") - velocity / jw), 0.0, tol) << f;
        for (const char* force : {"K1.F", "B1.F"})
            EXPECT_NEAR(std::abs(b.phasor(r, force) - v.phasor(r, force)), 0.0, 1e-9) << force << " " << f;
        EXPECT_NEAR(std::abs(b.phasor(r, "K1.F") - 50.0 * velocity / jw), 0.0, 1e-9) << f;
    }
}

// A mass at 0.2 m behind a spacer of 0.2 m on a spring of 10 N/m at rest,
// pushed with 4 N: the spring end swings as 0.4 (1 - cos(sqrt(10) t)), the
// mass 0.2 m ahead of it, and the spacer carries the spring's force.
TEST_F(PositionForce, SpacerHoldsItsLengthAndCarriesTheForce)
{
    ASSERT_EQ(Run("F1 F_TRB 0 a VALUE=4 AC_MAG=1\n"
                  "M1 MASS_TRB a M=1 S0=0.2 V0=0\n"
                  "D1 SPACER_TRB a b LEN=0.2\n"
                  "K1 SPRING_TRB b 0 C=10\n"
                  ".options reltol=1e-6 abstol=1e-12\n"
                  ".tran 1m 3 1m\n"
                  ".print tran M1.S D1.S D1.F D1.V K1.S K1.F\n"
                  ".op\n"
                  ".print op D1.S D1.F D1.V K1.S\n"
                  ".ac lin 3 1 3\n"
                  ".print ac D1.S D1.F K1.F\n",
                  "spacer"),
        0)
        << stderr_;
    const Csv t = Out("tran.csv", "spacer");
    for (size_t r = 0; r < t.rows.size(); ++r) {
        const double time = t.at(r, "time");
        const double x = 0.4 * (1 - std::cos(std::sqrt(10.0) * time));
        EXPECT_NEAR(t.at(r, "D1.S"), 0.2, 1e-9) << time;
        EXPECT_NEAR(t.at(r, "M1.S") - t.at(r, "K1.S"), 0.2, 1e-9) << time;
        EXPECT_NEAR(t.at(r, "K1.S"), x, 2e-3) << time;
        EXPECT_NEAR(std::fabs(t.at(r, "D1.F")), std::fabs(t.at(r, "K1.F")), 1e-6) << time;
        EXPECT_NEAR(t.at(r, "D1.V"), 0.0, 1e-6) << time;
    }
    // DC: at rest at the spring's deflection 4/10; the spacer reports no motion.
    const Csv op = Out("op.csv", "spacer");
    EXPECT_NEAR(op.at(0, "K1.S"), 0.4, 1e-12);
    EXPECT_NEAR(op.at(0, "D1.S"), 0.2, 1e-12);
    EXPECT_NEAR(std::fabs(op.at(0, "D1.F")), 4.0, 1e-9);
    EXPECT_EQ(op.at(0, "D1.V"), 0.0);
    // AC: the length does not vary; the spacer carries the spring's force.
    const Csv ac = Out("ac.csv", "spacer");
    for (size_t r = 0; r < ac.rows.size(); ++r) {
        EXPECT_NEAR(std::abs(ac.phasor(r, "D1.S")), 0.0, 1e-15);
        EXPECT_NEAR(std::abs(ac.phasor(r, "D1.F")), std::abs(ac.phasor(r, "K1.F")), 1e-9);
        EXPECT_GT(std::abs(ac.phasor(r, "K1.F")), 0.0);
    }
}

// "S0" and "V0" both given: the operating point starts the mass at "V0",
// not at twice it, with no acceleration; a free mass then moves uniformly.
TEST_F(PositionForce, MassStartsAtItsInitialPositionAndVelocity)
{
    ASSERT_EQ(Run("M1 MASS_TRB a M=1 S0=0.5 V0=2\n"
                  ".tran 1m 1 10m\n"
                  ".print tran M1.S M1.V M1.ACC M1.F\n",
                  "free"),
        0)
        << stderr_;
    const Csv t = Out("tran.csv", "free");
    EXPECT_NEAR(t.at(0, "M1.V"), 2.0, 1e-9);
    EXPECT_NEAR(t.at(0, "M1.ACC"), 0.0, 1e-6);
    for (size_t r = 0; r < t.rows.size(); ++r) {
        const double time = t.at(r, "time");
        EXPECT_NEAR(t.at(r, "M1.S"), 0.5 + 2 * time, 1e-9) << time;
        EXPECT_NEAR(t.at(r, "M1.V"), 2.0, 1e-9) << time;
        EXPECT_NEAR(t.at(r, "M1.F"), 0.0, 1e-6) << time;
    }
}

// Without "S0" the mass starts at rest at 0, whatever "V0" is; a force and
// a spring on its node still have an operating point (the mass takes the
// force), and from there the mass swings as F/c (1 - cos w t).
TEST_F(PositionForce, MassWithoutInitialPositionHoldsItsPinWithAReaction)
{
    for (const char* v0 : {"", " V0=3"}) {
        SCOPED_TRACE(v0);
        const std::string out = *v0 == '\0' ? "plain" : "v0";
        ASSERT_EQ(Run(std::string("M1 MASS_TRB a M=1") + v0
                          + "\n"
                            "K1 SPRING_TRB a 0 C=100\n"
                            "F1 F_TRB 0 a VALUE=2\n"
                            ".options reltol=1e-6 abstol=1e-12\n"
                            ".tran 1m 1 1m\n"
                            ".print tran M1.S M1.V K1.F\n",
                      out),
            0)
            << stderr_;
        const Csv t = Out("tran.csv", out);
        EXPECT_EQ(t.at(0, "M1.S"), 0.0);
        EXPECT_EQ(t.at(0, "M1.V"), 0.0);
        for (size_t r = 0; r < t.rows.size(); ++r) {
            const double time = t.at(r, "time");
            EXPECT_NEAR(t.at(r, "M1.S"), 0.02 * (1 - std::cos(10 * time)), 2e-4) << time;
        }
    }
}

// The rotational twins are the translational models with their names: the
// same numbers, step for step.
TEST_F(PositionForce, RotationalTwinsMatchTheTranslationalOnes)
{
    const std::string tail = ".tran 1m 0.5 1m\n";
    ASSERT_EQ(Run("M1 MASS_TRB a M=2 S0=0.1 V0=1\nK1 SPRING_TRB a b C=50\nB1 DAMP_TRB a b DAMPING=3\n"
                  "D1 SPACER_TRB b c LEN=0.1\nL1 LIMIT_TRB c 0 C=1e3 DAMPING=1 SUL=0.05 SLL=-0.05\n"
                      + tail + ".print tran M1.S M1.V K1.F B1.F D1.F L1.F L1.S\n",
                  "tr"),
        0)
        << stderr_;
    ASSERT_EQ(Run("M1 MASS_ROTB a J=2 PHI0=0.1 OMEGA0=1\nK1 SPRING_ROTB a b C=50\nB1 DAMP_ROTB a b DAMPING=3\n"
                  "D1 SPACER_ROTB b c LEN=0.1\nL1 LIMIT_ROTB c 0 C=1e3 DAMPING=1 PHIUL=0.05 PHILL=-0.05\n"
                      + tail + ".print tran M1.PHI M1.OMEGA K1.TORQUE B1.TORQUE D1.TORQUE L1.TORQUE L1.PHI\n",
                  "rot"),
        0)
        << stderr_;
    const Csv tr = Out("tran.csv", "tr"), rot = Out("tran.csv", "rot");
    ASSERT_EQ(tr.rows.size(), rot.rows.size());
    const std::pair<const char*, const char*> columns[] = {{"M1.S", "M1.PHI"}, {"M1.V", "M1.OMEGA"},
        {"K1.F", "K1.TORQUE"}, {"B1.F", "B1.TORQUE"}, {"D1.F", "D1.TORQUE"}, {"L1.F", "L1.TORQUE"}, {"L1.S", "L1.PHI"}};
    for (size_t r = 0; r < tr.rows.size(); ++r)
        for (const auto& [t, q] : columns)
            ASSERT_EQ(tr.at(r, t), rot.at(r, q)) << t << " row " << r;
    double most = 0.0;
    for (size_t r = 0; r < tr.rows.size(); ++r)
        most = std::fmax(most, std::fabs(tr.at(r, "L1.F")));
    EXPECT_GT(most, 0.0) << "the stop was reached";
}

}  // namespace
