// Velocity-force mechanics where a constraint and a storage element meet,
// run by domsim against closed forms, for both twins. In DC a limit stop
// ties its pins whether it touches or not: free, it passes a velocity
// without force and keeps its relative position; pushed by a force that
// only contact can take, it is found in contact where it carries that
// force; with both limits on one side of 0 it is in contact from the start,
// and AC linearises around that contact. At the start of a transient run a
// mass given V0 that a spring without S0 (or a velocity source) holds starts
// where it is held, with no impulse: no velocity and no energy beyond what
// it started with, one warning naming both. A mass without V0 that only a
// force drives has no starting velocity: the error names the mass and what
// to give. A position-force mass given V0 without S0 starts at rest and says
// so once.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>

#include "support/DomsimRun.h"

namespace {

using cplx = std::complex<double>;
using Csv = testing_support::CsvTable;
constexpr double kPi = 3.14159265358979323846;

// The names of one member of a twin pair.
struct Twin {
    const char *mass, *spring, *stop, *damper, *velocity, *force;
    const char *inertia, *v0, *s0, *upper, *lower;  // parameters
    const char *v, *f, *s;                          // outputs
    const char *massB, *springB;                    // position-force members
};
constexpr Twin kTranslation{"MASS_TR", "SPRING_TR", "LIMIT_TR", "DAMP_TR", "V_TR", "F_TR", "M", "V0", "S0", "SUL",
    "SLL", "V", "F", "S", "MASS_TRB", "SPRING_TRB"};
constexpr Twin kRotation{"MASS_ROT", "SPRING_ROT", "LIMIT_ROT", "DAMP_ROT", "V_ROT", "F_ROT", "J", "OMEGA0", "PHI0",
    "PHIUL", "PHILL", "OMEGA", "TORQUE", "PHI", "MASS_ROTB", "SPRING_ROTB"};
constexpr Twin kTwins[] = {kTranslation, kRotation};

class HeldAndFree : public testing_support::NetlistRun {
protected:
    std::string item(const char* element, const char* output) const { return std::string(element) + "." + output; }
};

// A velocity source of 1 through a free stop (limits +-0.5) into a mass: in
// DC the mass moves with the source and the stop carries nothing; its
// relative position keeps 0. In AC the free stop transmits no force, so the
// mass keeps still and the stop's relative position is the source's
// velocity integrated, 1/P.
TEST_F(HeldAndFree, FreeStopPassesTheVelocityWithoutForce)
{
    for (const Twin& t : kTwins) {
        SCOPED_TRACE(t.stop);
        const std::string net = std::string("V1 ") + t.velocity + " a 0 VALUE=1 AC_MAG=1\n" + "L1 " + t.stop
            + " a b C=100 DAMPING=1 " + t.upper + "=0.5 " + t.lower + "=-0.5\n" + "M1 " + t.mass + " b " + t.inertia
            + "=2\n.op\n.ac dec 2 1 100\n.print op a b L1." + t.f + " L1." + t.s + " L1." + t.v + " M1." + t.v
            + "\n.print ac M1." + t.v + " L1." + t.s + " L1." + t.f + "\n";
        ASSERT_EQ(run(net), 0) << err_;
        const Csv op = result("op");
        EXPECT_EQ(op.at(0, "a"), 1.0);
        EXPECT_EQ(op.at(0, "b"), 1.0);
        EXPECT_EQ(op.at(0, item("M1", t.v)), 1.0);
        EXPECT_EQ(op.at(0, item("L1", t.f)), 0.0);
        EXPECT_EQ(op.at(0, item("L1", t.s)), 0.0);
        EXPECT_EQ(op.at(0, item("L1", t.v)), 0.0);
        const Csv ac = result("ac");
        ASSERT_EQ(ac.rows.size(), 5u);
        for (size_t r = 0; r < ac.rows.size(); ++r) {
            const cplx P(0.0, 2 * kPi * ac.at(r, "freq"));
            EXPECT_LT(std::abs(ac.phasor(r, item("M1", t.v))), 1e-12) << r;
            EXPECT_LT(std::abs(ac.phasor(r, item("L1", t.f))), 1e-12) << r;
            EXPECT_LT(std::abs(ac.phasor(r, item("L1", t.s)) - 1.0 / P), 1e-9 * std::abs(1.0 / P)) << r;
        }
    }
}

// 30 N into a stop (C = 100, limits +-0.5) in parallel with a damper. The
// stop starts free, where it would hold the node at rest but carry nothing;
// the only steady state is in contact, the stop carrying all 30 N beyond its
// limit by 30/100: s = +-0.8, the node at rest and the damper without force.
TEST_F(HeldAndFree, ForceThroughAFreeStopFindsTheContactThatCarriesIt)
{
    for (const Twin& t : kTwins)
        for (const double force : {30.0, -30.0}) {
            SCOPED_TRACE(std::string(t.stop) + " " + std::to_string(force));
            const std::string net = std::string("F1 ") + t.force + " 0 a VALUE=" + std::to_string(force)
                + " AC_MAG=1\nL1 " + t.stop + " a 0 C=100 DAMPING=1 " + t.upper + "=0.5 " + t.lower + "=-0.5\nD1 "
                + t.damper + " a 0 DAMPING=5\n.op\n.ac dec 2 1 100\n.print op a L1." + t.f + " L1." + t.s + " D1." + t.f
                + "\n.print ac a\n";
            ASSERT_EQ(run(net), 0) << err_;
            const Csv op = result("op");
            EXPECT_NEAR(op.at(0, item("L1", t.s)), force > 0 ? 0.8 : -0.8, 1e-12);
            EXPECT_NEAR(op.at(0, item("L1", t.f)), force, 1e-12);
            EXPECT_NEAR(op.at(0, "a"), 0.0, 1e-15);
            EXPECT_NEAR(op.at(0, item("D1", t.f)), 0.0, 1e-12);
            // AC around the contact found: the stop C/P + B beside the
            // damper D, under an AC force of 1.
            const Csv ac = result("ac");
            ASSERT_EQ(ac.rows.size(), 5u);
            for (size_t r = 0; r < ac.rows.size(); ++r) {
                const cplx P(0.0, 2 * kPi * ac.at(r, "freq"));
                const cplx X = 1.0 / (5.0 + 1.0 + 100.0 / P);
                EXPECT_LT(std::abs(ac.phasor(r, "a") - X), 1e-12 * std::abs(X)) << r;
            }
        }
}

// A stop that nothing can bring into contact: the velocity source holds the
// node at 2, the stop (between the node and the reference) holds it at rest.
// The error names the stop and the source.
TEST_F(HeldAndFree, StopThatNoContactSatisfiesNamesItsEquations)
{
    for (const Twin& t : kTwins) {
        SCOPED_TRACE(t.stop);
        const std::string net = std::string("V1 ") + t.velocity + " a 0 VALUE=2\nL1 " + t.stop + " a 0 C=100 " + t.upper
            + "=0.5 " + t.lower + "=-0.5\n.op\n";
        EXPECT_EQ(run(net), 1);
        EXPECT_NE(err_.find("L1"), std::string::npos) << err_;
        EXPECT_NE(err_.find("V1"), std::string::npos) << err_;
        EXPECT_NE(err_.find("no common solution"), std::string::npos) << err_;
    }
}

// Limits -1 and -0.5: the relative position 0 is beyond the upper one, so
// the stop is in contact from the start. 30 N keep it there at
// s = -0.5 + 30/100 = -0.2, carried by the stop alone. AC around that
// contact: the stop is C/P + B in parallel with the damper D, so the node
// moves at X = 1 / (D + B + C/P) under an AC force of 1, and the stop takes
// (C/P + B) X of it.
TEST_F(HeldAndFree, StopInContactFromTheStartCarriesTheForceInDcAndAc)
{
    const double C = 100, B = 1, D = 5;
    for (const Twin& t : kTwins) {
        SCOPED_TRACE(t.stop);
        const std::string net = std::string("F1 ") + t.force + " 0 a VALUE=30 AC_MAG=1\nL1 " + t.stop
            + " a 0 C=100 DAMPING=1 " + t.upper + "=-0.5 " + t.lower + "=-1\nD1 " + t.damper
            + " a 0 DAMPING=5\n.op\n.ac dec 3 0.1 100\n.print op a L1." + t.f + " L1." + t.s + "\n.print ac a L1." + t.f
            + " D1." + t.f + "\n";
        ASSERT_EQ(run(net), 0) << err_;
        const Csv op = result("op");
        EXPECT_NEAR(op.at(0, item("L1", t.s)), -0.2, 1e-12);
        EXPECT_NEAR(op.at(0, item("L1", t.f)), 30.0, 1e-12);
        EXPECT_NEAR(op.at(0, "a"), 0.0, 1e-15);
        const Csv ac = result("ac");
        ASSERT_EQ(ac.rows.size(), 10u);
        for (size_t r = 0; r < ac.rows.size(); ++r) {
            const cplx P(0.0, 2 * kPi * ac.at(r, "freq"));
            const cplx X = 1.0 / (D + B + C / P);
            EXPECT_LT(std::abs(ac.phasor(r, "a") - X), 1e-12 * std::abs(X)) << r;
            EXPECT_LT(std::abs(ac.phasor(r, item("L1", t.f)) - (C / P + B) * X), 1e-9) << r;
            EXPECT_LT(std::abs(ac.phasor(r, item("L1", t.f)) + ac.phasor(r, item("D1", t.f)) - 1.0), 1e-9) << r;
        }
    }
}

// M = 1 given V0 = 1 on a spring of C = 100 without S0: the spring ties the
// mass to the reference at the operating point, so the mass starts at rest,
// and nothing moves it afterwards. No velocity beyond V0 and no energy
// beyond M V0^2 / 2 at any time; one warning naming the mass and the spring.
// With S0 given, or with uic=1, the same network starts at V0 and swings
// as v = V0 cos(10 t) with its energy kept.
TEST_F(HeldAndFree, MassGivenV0OnASpringWithoutS0StartsAtRestWithoutImpulse)
{
    for (const Twin& t : kTwins) {
        SCOPED_TRACE(t.mass);
        const std::string elements
            = std::string("M1 ") + t.mass + " a " + t.inertia + "=1 " + t.v0 + "=1\nK1 " + t.spring + " a 0 C=100";
        const std::string analysis = "\n.options reltol=1e-6 abstol=1e-12\n.tran 1m 1 1m\n.print tran M1."
            + std::string(t.v) + " K1." + t.s + " K1." + t.f + "\n";
        ASSERT_EQ(run(elements + analysis), 0) << err_;
        EXPECT_EQ(occurrences("M1: its initial state conflicts with K1"), 1u) << err_;
        const Csv held = result("tran");
        ASSERT_GT(held.rows.size(), 10u);
        for (size_t r = 0; r < held.rows.size(); ++r) {
            const double v = held.at(r, item("M1", t.v)), s = held.at(r, item("K1", t.s));
            EXPECT_LE(0.5 * v * v + 0.5 * 100 * s * s, 0.5) << r;
            EXPECT_EQ(v, 0.0) << r;
            EXPECT_EQ(s, 0.0) << r;
            EXPECT_EQ(held.at(r, item("K1", t.f)), 0.0) << r;
        }

        for (const std::string& start : {std::string(" ") + t.s0 + "=0", std::string("\n.options uic=1")}) {
            SCOPED_TRACE(start);
            ASSERT_EQ(run(elements + start + analysis), 0) << err_;
            EXPECT_EQ(occurrences("its initial state"), 0u) << err_;
            const Csv free = result("tran");
            EXPECT_NEAR(free.at(0, item("M1", t.v)), 1.0, 1e-12);
            for (size_t r = 0; r < free.rows.size(); ++r) {
                const double time = free.at(r, "time");
                const double v = free.at(r, item("M1", t.v)), s = free.at(r, item("K1", t.s));
                EXPECT_NEAR(v, std::cos(10 * time), 2e-3) << time;
                EXPECT_NEAR(0.5 * v * v + 0.5 * 100 * s * s, 0.5, 1e-3) << time;
            }
        }
    }
}

// A mass given V0 = 1 on a velocity source of 2: it starts at 2 with no
// impulse, M (2 - 1) / h0 = 3e11 at the default h0 of 1e-11 s: the source
// delivers no force at time 0 beyond the rounding of the momentum over h0,
// nor after.
TEST_F(HeldAndFree, MassGivenV0OnAVelocitySourceStartsAtItsVelocityWithoutImpulse)
{
    for (const Twin& t : kTwins) {
        SCOPED_TRACE(t.mass);
        ASSERT_EQ(run(std::string("V1 ") + t.velocity + " a 0 VALUE=2\nM1 " + t.mass + " a " + t.inertia + "=3 " + t.v0
                      + "=1\n.tran 1m 10m\n.print tran V1." + t.f + " M1." + t.v + " M1." + t.f + "\n"),
            0)
            << err_;
        EXPECT_EQ(occurrences("M1: its initial state conflicts with V1"), 1u) << err_;
        const Csv tran = result("tran");
        for (size_t r = 0; r < tran.rows.size(); ++r) {
            EXPECT_EQ(tran.at(r, item("M1", t.v)), 2.0) << r;
            EXPECT_LT(std::fabs(tran.at(r, item("V1", t.f))), 1e-3) << r;
            EXPECT_LT(std::fabs(tran.at(r, item("M1", t.f))), 1e-3) << r;
        }
    }
}

// A mass without V0 driven only by a force source: at the operating point
// it takes its velocity from the network, which has none to give.
TEST_F(HeldAndFree, MassWithoutV0DrivenOnlyByAForceNamesTheMassAndWhatToGive)
{
    for (const Twin& t : kTwins) {
        SCOPED_TRACE(t.mass);
        EXPECT_EQ(run(std::string("F1 ") + t.force + " 0 a VALUE=1\nM1 " + t.mass + " a\n.tran 1m 10m\n"), 1);
        EXPECT_NE(err_.find("the state of M1 (" + std::string(t.mass)), std::string::npos) << err_;
        EXPECT_NE(err_.find(t.v0), std::string::npos) << err_;
        EXPECT_NE(err_.find("uic=1"), std::string::npos) << err_;
        EXPECT_EQ(err_.find("across sources in parallel"), std::string::npos) << err_;
        // Given V0, it accelerates as F/M from there.
        ASSERT_EQ(run(std::string("F1 ") + t.force + " 0 a VALUE=1\nM1 " + t.mass + " a " + t.inertia + "=2 " + t.v0
                      + "=0.5\n.tran 1m 10m\n.print tran M1." + t.v + "\n"),
            0)
            << err_;
        const Csv tran = result("tran");
        for (size_t r = 0; r < tran.rows.size(); ++r)
            EXPECT_NEAR(tran.at(r, item("M1", t.v)), 0.5 + 0.5 * tran.at(r, "time"), 1e-9) << r;
    }
}

// The position-force mass takes V0 only with S0: given alone, the mass
// starts at rest at 0 (on a spring it then stays there) and says so once.
TEST_F(HeldAndFree, PositionMassGivenV0WithoutS0StartsAtRestAndSaysSoOnce)
{
    for (const Twin& t : kTwins) {
        SCOPED_TRACE(t.massB);
        const std::string elements
            = std::string("M1 ") + t.massB + " a " + t.inertia + "=1 " + t.v0 + "=1\nK1 " + t.springB + " a 0 C=100";
        const std::string analysis = "\n.tran 1m 0.1\n.print tran M1." + std::string(t.v) + " M1." + t.s + "\n";
        ASSERT_EQ(run(elements + analysis), 0) << err_;
        const std::string warning = std::string("M1: ") + t.v0 + " counts only with " + t.s0;
        EXPECT_EQ(occurrences(warning), 1u) << err_;
        const Csv rest = result("tran");
        for (size_t r = 0; r < rest.rows.size(); ++r) {
            EXPECT_EQ(rest.at(r, item("M1", t.v)), 0.0) << r;
            EXPECT_EQ(rest.at(r, item("M1", t.s)), 0.0) << r;
        }
        // With S0 it starts at V0, without a word.
        ASSERT_EQ(run(std::string("M1 ") + t.massB + " a " + t.inertia + "=1 " + t.v0 + "=1 " + t.s0 + "=0\nK1 "
                      + t.springB + " a 0 C=100" + analysis),
            0)
            << err_;
        EXPECT_EQ(occurrences("counts only with"), 0u) << err_;
        EXPECT_EQ(result("tran").at(0, item("M1", t.v)), 1.0);
    }
}

}  // namespace
