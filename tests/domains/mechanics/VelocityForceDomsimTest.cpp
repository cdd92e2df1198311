// Velocity-force mechanics run end to end by domsim, against closed forms
// and conservation: a mass-spring oscillator keeps its energy, a damped one
// decays at the closed-form rate, a constant force accelerates a free mass
// linearly, the AC velocity of mass, spring and damper is the closed-form
// transfer function, a run continued from final.net equals one run, and two
// masses keep a force pulse's impulse the better the tighter reltol.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>

#include "support/DomsimRun.h"

namespace {

using cplx = std::complex<double>;
using Csv = testing_support::CsvTable;
constexpr double kPi = 3.14159265358979323846;

using Mechanics = testing_support::NetlistRun;

// m = 1 kg on a spring of (2 pi)^2 N/m: period 1 s; started at V0 = 1 m/s
// from the rest position, amplitude 1/(2 pi) m.
TEST_F(Mechanics, UndampedOscillatorKeepsItsPeriodAndEnergy)
{
    const double c = 4 * kPi * kPi;
    ASSERT_EQ(run("M1 MASS_TR a M=1 V0=1\n"
                  "K1 SPRING_TR a 0 C="
                  + std::to_string(c)
                  + " S0=0\n"
                    ".options method=trap reltol=1e-6 abstol=1e-12\n"
                    ".tran 1m 10 1m\n"
                    ".print tran M1.V K1.S K1.F\n"),
        0)
        << err_;
    const Csv t = result("tran");
    ASSERT_GT(t.rows.size(), 100u);
    EXPECT_NEAR(t.at(0, "M1.V"), 1.0, 1e-9);
    double worstDrift = 0.0;
    for (size_t r = 0; r < t.rows.size(); ++r) {
        const double v = t.at(r, "M1.V"), s = t.at(r, "K1.S");
        const double energy = 0.5 * v * v + 0.5 * c * s * s;
        worstDrift = std::fmax(worstDrift, std::fabs(energy - 0.5) / 0.5);
        // Closed form: v = cos(2 pi t); the spring's deflection is the
        // integral of the relative velocity, sin(2 pi t) / (2 pi).
        const double time = t.at(r, "time");
        EXPECT_NEAR(v, std::cos(2 * kPi * time), 2e-3) << "t = " << time;
        EXPECT_NEAR(s, std::sin(2 * kPi * time) / (2 * kPi), 2e-3 / (2 * kPi)) << "t = " << time;
    }
    EXPECT_LT(worstDrift, 1e-3);
    EXPECT_NEAR(t.last("M1.V"), 1.0, 2e-3);  // ten whole periods
}

// m = 1, c = (2 pi)^2, b = 0.4: the amplitude decays as exp(-b t / (2 m)).
TEST_F(Mechanics, DampedOscillatorDecaysAtTheClosedFormRate)
{
    const double c = 4 * kPi * kPi, b = 0.4;
    ASSERT_EQ(run("M1 MASS_TR a M=1 V0=1\n"
                  "K1 SPRING_TR a 0 C="
                  + std::to_string(c)
                  + " S0=0\n"
                    "B1 DAMP_TR a 0 DAMPING="
                  + std::to_string(b)
                  + "\n"
                    ".options reltol=1e-6 abstol=1e-12\n"
                    ".tran 1m 5 1m\n"
                    ".print tran M1.V K1.S\n"),
        0)
        << err_;
    const Csv t = result("tran");
    const double alpha = b / 2, wd = std::sqrt(c - alpha * alpha);
    for (size_t r = 0; r < t.rows.size(); r += 50) {
        const double time = t.at(r, "time");
        // v(0) = 1, s(0) = 0: v = exp(-a t) (cos wd t - a/wd sin wd t).
        const double v = std::exp(-alpha * time) * (std::cos(wd * time) - alpha / wd * std::sin(wd * time));
        EXPECT_NEAR(t.at(r, "M1.V"), v, 2e-3) << "t = " << time;
    }
}

TEST_F(Mechanics, ConstantForceAcceleratesAFreeMassLinearly)
{
    ASSERT_EQ(run("M1 MASS_TR a M=2 V0=0\n"
                  "F1 F_TR 0 a VALUE=3\n"
                  ".tran 1m 1\n"
                  ".print tran M1.V M1.S M1.F M1.ACC\n"),
        0)
        << err_;
    const Csv t = result("tran");
    ASSERT_GT(t.rows.size(), 10u);
    for (size_t r = 1; r < t.rows.size(); ++r) {
        const double time = t.at(r, "time");
        // The operating point is a step of hmin (1 ns) that the force
        // already acts on, and the first step is backward Euler: the
        // position carries its error of a^2 h^2 / 2 (0.75 um) from there on.
        EXPECT_NEAR(t.at(r, "M1.V"), 1.5 * time, 1e-8) << time;
        EXPECT_NEAR(t.at(r, "M1.S"), 0.75 * time * time, 1e-6) << time;
        EXPECT_NEAR(t.at(r, "M1.F"), 3.0, 1e-6) << time;
        EXPECT_NEAR(t.at(r, "M1.ACC"), 1.5, 1e-6) << time;
    }
}

// A 10 ms force pulse of 1 N pushes the first of two 1 kg masses joined by a
// stiff spring (a stretch of micrometres) and a damper: afterwards their
// momentum is the pulse's impulse, 0.01 N s, whatever they do between them.
// A tighter reltol must buy a smaller momentum error, which needs the
// stretch held to it too, and a step straddling the pulse's end controlled.
TEST_F(Mechanics, TighterReltolConservesAPulsesImpulseBetter)
{
    double last = INFINITY;
    for (const double reltol : {1e-4, 1e-5, 1e-6}) {
        SCOPED_TRACE(reltol);
        ASSERT_EQ(run("F1 F_TRPULSE 0 a AMPL=1 OFF=0 FREQ=50 TPERIO=0.01 PERIO=0 TDELAY=0\n"
                      "M1 MASS_TR a M=1\n"
                      "M2 MASS_TR b M=1\n"
                      "K1 SPRING_TR a b C=1e6 S0=0\n"
                      "D1 DAMP_TR a b DAMPING=100\n"
                      "D0 DAMP_TR a 0 DAMPING=1e-9\n"
                      ".options reltol="
                      + std::to_string(reltol)
                      + "\n"
                        ".tran 1m 20m\n"
                        ".print tran a b\n"),
            0)
            << err_;
        const Csv t = result("tran");
        const double error = std::fabs(t.last("a") + t.last("b") - 0.01) / 0.01;
        EXPECT_LT(error, 50 * reltol);
        EXPECT_LT(error, last / 3);
        last = error;
    }
}

// A force phasor F drives a mass m, a spring c to the reference and a damper
// b in parallel: V = F / (j w m + b + c / (j w)). The AC run reads m, c and b
// from the DC hand-over.
TEST_F(Mechanics, AcVelocityIsTheClosedFormTransferFunction)
{
    const double m = 2, c = 50, b = 3;
    ASSERT_EQ(run("F1 F_TR 0 a VALUE=0 AC_MAG=1\n"
                  "M1 MASS_TR a M=2\n"
                  "K1 SPRING_TR a 0 C=50\n"
                  "B1 DAMP_TR a 0 DAMPING=3\n"
                  ".ac dec 10 0.1 100\n"
                  ".print ac M1.V K1.F B1.F M1.F\n"),
        0)
        << err_;
    const Csv ac = result("ac");
    ASSERT_EQ(ac.rows.size(), 31u);
    for (size_t r = 0; r < ac.rows.size(); ++r) {
        const double w = 2 * kPi * ac.at(r, "freq");
        const cplx jw(0, w);
        const cplx v = 1.0 / (jw * m + b + c / jw);
        EXPECT_LT(std::abs(ac.phasor(r, "M1.V") - v), 1e-9 * std::abs(v)) << "f = " << ac.at(r, "freq");
        // The forces add up to the source's: mass, spring and damper.
        const cplx sum = ac.phasor(r, "M1.F") + ac.phasor(r, "K1.F") + ac.phasor(r, "B1.F");
        EXPECT_LT(std::abs(sum - 1.0), 1e-9);
    }
}

// DC: a mass carries no force and rests at S0; a spring ties its pins to
// one velocity and passes its check; a damper with no damping reaches AC as
// a damper without force.
TEST_F(Mechanics, DcRestsTheMassAndHandsOverToAc)
{
    ASSERT_EQ(run("V1 V_TR a 0 VALUE=2 AC_MAG=1\n"
                  "K1 SPRING_TR a b C=10\n"
                  "M1 MASS_TR b S0=0.25\n"
                  "B1 DAMP_TR a 0 DAMPING=0\n"
                  ".op\n"
                  ".ac lin 3 1 3\n"
                  ".print op M1.F M1.S M1.V K1.V\n"
                  ".print ac B1.F B1.V\n"),
        0)
        << err_;
    const Csv op = result("op");
    EXPECT_EQ(op.at(0, "M1.F"), 0.0);
    EXPECT_EQ(op.at(0, "M1.S"), 0.25);
    EXPECT_EQ(op.at(0, "M1.V"), 2.0);
    EXPECT_EQ(op.at(0, "K1.V"), 0.0);
    const Csv ac = result("ac");
    ASSERT_EQ(ac.rows.size(), 3u);
    for (size_t r = 0; r < ac.rows.size(); ++r) {
        EXPECT_EQ(ac.phasor(r, "B1.F"), cplx(0, 0));
        EXPECT_EQ(ac.phasor(r, "B1.V"), cplx(1, 0));
    }
}

TEST_F(Mechanics, SpringBetweenDifferentVelocitiesHasNoDcSolution)
{
    EXPECT_EQ(run("V1 V_TR a 0 VALUE=1\n"
                  "V2 V_TR b 0 VALUE=2\n"
                  "K1 SPRING_TR a b C=10\n"
                  ".op\n"),
        1);
    EXPECT_NE(err_.find("K1"), std::string::npos) << err_;
}

// A run of T/2 continued from its final.net reproduces a run of T.
TEST_F(Mechanics, RunContinuedFromFinalNetReproducesOneRun)
{
    const std::string network = "M1 MASS_TR a M=1 V0=1\n"
                                "K1 SPRING_TR a 0 C=39.47841760435743 S0=0\n"
                                "B1 DAMP_TR a 0 DAMPING=0.2\n"
                                ".options reltol=1e-7 abstol=1e-12\n";
    ASSERT_EQ(runInto("whole", network + ".tran 1m 1 1m\n.print tran M1.V M1.S K1.S\n"), 0) << err_;
    ASSERT_EQ(runInto("half", network + ".tran 1m 0.5 1m\n.print tran M1.V M1.S K1.S\n"), 0) << err_;
    const std::string final = testing_support::readText(dir_ / "half" / "final.net");
    EXPECT_NE(final.find(".set M1 S0="), std::string::npos) << final;
    EXPECT_NE(final.find("V0="), std::string::npos) << final;
    EXPECT_NE(final.find(".set K1 S0="), std::string::npos) << final;
    ASSERT_EQ(runInto("rest",
                  network + ".include " + (dir_ / "half" / "final.net").string()
                      + "\n.tran 1m 0.5 1m\n.print tran M1.V M1.S K1.S\n",
                  "rest.net"),
        0)
        << err_;
    const Csv whole = resultOf("whole", "tran"), rest = resultOf("rest", "tran");
    EXPECT_NEAR(rest.last("M1.V"), whole.last("M1.V"), 1e-4);
    EXPECT_NEAR(rest.last("K1.S"), whole.last("K1.S"), 1e-5);
    EXPECT_NEAR(rest.last("M1.S"), whole.last("M1.S"), 1e-5);
}

// A spring without "S0" ties its pins to one velocity at the operating
// point, so a mass started with "V0" on it starts at rest; with uic=1 every
// initial-value parameter counts as given and the mass starts at "V0".
TEST_F(Mechanics, UicStartsAMassOnASpringAtItsInitialVelocity)
{
    const std::string network = "M1 MASS_TR a M=1 V0=1\n"
                                "K1 SPRING_TR a 0 C=39.47841760435743\n"
                                ".tran 1m 0.25 1m\n"
                                ".print tran M1.V K1.S\n";
    ASSERT_EQ(runInto("plain", network), 0) << err_;
    EXPECT_NEAR(resultOf("plain", "tran").at(0, "M1.V"), 0.0, 1e-9);
    ASSERT_EQ(runInto("uic", network + ".options uic=1\n"), 0) << err_;
    const Csv t = resultOf("uic", "tran");
    EXPECT_NEAR(t.at(0, "M1.V"), 1.0, 1e-9);
    // A quarter period later the mass is at its amplitude 1/(2 pi), at rest.
    EXPECT_NEAR(t.last("M1.V"), 0.0, 1e-2);
    EXPECT_NEAR(t.last("K1.S"), 1 / (2 * kPi), 1e-3);
}

// The rotational twins behave as the translational ones with their names.
TEST_F(Mechanics, RotationalTwinsMatchTheTranslationalOnes)
{
    ASSERT_EQ(run("M1 MASS_ROT a J=1 OMEGA0=1\n"
                  "K1 SPRING_ROT a 0 C=39.47841760435743 PHI0=0\n"
                  "B1 DAMP_ROT a 0 DAMPING=0.4\n"
                  "M2 MASS_TR b M=1 V0=1\n"
                  "K2 SPRING_TR b 0 C=39.47841760435743 S0=0\n"
                  "B2 DAMP_TR b 0 DAMPING=0.4\n"
                  ".tran 1m 2 1m\n"
                  ".print tran M1.OMEGA K1.PHI B1.TORQUE M2.V K2.S B2.F\n"),
        0)
        << err_;
    const Csv t = result("tran");
    for (size_t r = 0; r < t.rows.size(); ++r) {
        EXPECT_EQ(t.at(r, "M1.OMEGA"), t.at(r, "M2.V"));
        EXPECT_EQ(t.at(r, "K1.PHI"), t.at(r, "K2.S"));
        EXPECT_EQ(t.at(r, "B1.TORQUE"), t.at(r, "B2.F"));
    }
}

}  // namespace
