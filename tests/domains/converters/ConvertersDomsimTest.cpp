// The converters between domains run by domsim against closed forms: the
// coil's current rise with its time constant and its power balance, the
// position/velocity converter differentiating a position, its DC warning,
// and the domain connector's nature check.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>

#include "support/DomsimRun.h"

namespace {

using cplx = std::complex<double>;
using Csv = testing_support::CsvTable;
constexpr double kPi = 3.14159265358979323846;

using Converters = testing_support::NetlistRun;

// A 10 V step on a coil of W = 100 turns and R = 2 Ohm around a reluctance
// of 1e6 A/Wb: inductance W^2/Rm = 10 mH, time constant 5 ms, final current
// 5 A. The magnetomotive force is W I, and the electrical power V I is the
// winding loss R I^2 plus the magnetic power MV dFlux/dt.
TEST_F(Converters, CoilCurrentRisesWithItsTimeConstantAndPowerBalances)
{
    // The electrical side is driven through a domain connector from a
    // pressure source: 1 Pa on the fluidic net is 1 V on the electrical one.
    ASSERT_EQ(run("P1 P e1 0 VALUE=10\n"
                  "J1 D2D e1 e NATURE_1=FLUIDIC NATURE_2=ELECTRICAL\n"
                  "K1 ELTOMAG e 0 a 0 R=2 W=100\n"
                  "RM RMAG a b K=1e6\n"
                  "W1 WM_MAG a 0 b 0\n"
                  ".options reltol=1e-6\n"
                  ".tran 10u 25m 100u\n"
                  ".print tran K1.V K1.I K1.MV K1.FLUX W1.POWER\n"),
        0)
        << err_;
    const Csv t = result("tran");
    ASSERT_GT(t.rows.size(), 100u);
    const double tau = 0.01 / 2;
    for (size_t r = 1; r < t.rows.size(); ++r) {
        const double time = t.at(r, "time"), v = t.at(r, "K1.V"), i = t.at(r, "K1.I");
        EXPECT_NEAR(i, 5 * (1 - std::exp(-time / tau)), 5e-3) << time;
        EXPECT_NEAR(t.at(r, "K1.MV"), 100 * i, 1e-9 * std::fabs(100 * i) + 1e-12) << time;
        EXPECT_NEAR(std::fabs(t.at(r, "K1.FLUX")), 100 * i / 1e6, 1e-9) << time;
        EXPECT_NEAR(v * i, 2 * i * i + t.at(r, "W1.POWER"), 1e-9 * (v * i) + 1e-12) << time;
    }
    EXPECT_NEAR(t.last("K1.I"), 5 * (1 - std::exp(-5.0)), 5e-3);
}

// S = 0.1 sin(2 pi t) on the position side; the velocity side reads its
// derivative, and in AC V = P S. A constant angle on a rotational converter
// gives no angular velocity.
TEST_F(Converters, PositionVelocityConverterDifferentiatesThePosition)
{
    ASSERT_EQ(run("S1 S_TRBSINE p 0 AMPL=0.1 FREQ=1 TPERIO=1 OFF=0 AC_MAG=1\n"
                  "C1 TRB_TR p v\n"
                  "B1 DAMP_TR v 0 DAMPING=3\n"
                  "S2 S_ROTB q 0 VALUE=2\n"
                  "C2 ROTB_ROT q w\n"
                  "B2 DAMP_ROT w 0\n"
                  ".options reltol=1e-6\n"
                  ".tran 1m 2 1m\n"
                  ".ac lin 3 1 3\n"
                  ".print tran C1.S C1.V C1.F C2.OMEGA\n"
                  ".print ac C1.V C1.S\n"),
        0)
        << err_;
    const Csv t = result("tran");
    for (size_t r = 10; r < t.rows.size(); ++r) {
        const double time = t.at(r, "time");
        EXPECT_NEAR(t.at(r, "C1.V"), 0.2 * kPi * std::cos(2 * kPi * time), 2e-3) << time;
        EXPECT_NEAR(t.at(r, "C1.F"), 3 * t.at(r, "C1.V"), 1e-9) << time;
        // A constant angle has no angular velocity, after the operating point
        // too, where the angle is set from its initial 0 in one tiny step.
        EXPECT_NEAR(t.at(r, "C2.OMEGA"), 0.0, 1e-9) << time;
    }
    EXPECT_LT(t.rows.size(), 20000u);  // a smooth network: no collapse of the step
    const Csv ac = result("ac");
    ASSERT_EQ(ac.rows.size(), 3u);
    for (size_t r = 0; r < ac.rows.size(); ++r) {
        const cplx P(0, 2 * kPi * ac.at(r, "freq"));
        EXPECT_LT(std::abs(ac.phasor(r, "C1.V") - P * ac.phasor(r, "C1.S")), 1e-9 * std::abs(P));
    }
}

// In DC the velocity side is held at 0 and each converter warns at the end
// of every DC run (the operating point and the one ahead of AC); domsim
// prints each distinct message once a run.
TEST_F(Converters, PositionVelocityConvertersHoldTheVelocityAtZeroInDc)
{
    ASSERT_EQ(run("S1 S_TRB p 0 VALUE=0.5\n"
                  "C1 TRB_TR p v\n"
                  "F1 F_TR 0 v VALUE=1\n"
                  "S2 S_ROTB q 0 VALUE=2\n"
                  "C2 ROTB_ROT q w\n"
                  "B2 DAMP_ROT w 0\n"
                  ".op\n"
                  ".ac lin 2 1 2\n"
                  ".print op C1.S C1.V C1.F C2.OMEGA C2.PHI\n"),
        0)
        << err_;
    const Csv op = result("op");
    EXPECT_EQ(op.at(0, "C1.S"), 0.5);
    EXPECT_EQ(op.at(0, "C1.V"), 0.0);
    EXPECT_NEAR(std::fabs(op.at(0, "C1.F")), 1.0, 1e-12);  // the force passes on
    EXPECT_EQ(op.at(0, "C2.OMEGA"), 0.0);
    EXPECT_EQ(op.at(0, "C2.PHI"), 2.0);
    EXPECT_EQ(occurrences("C1: Velocity will be set to zero for DC simulation!"), 1u) << err_;
    EXPECT_EQ(occurrences("C2: Velocity will be set to zero for DC simulation!"), 1u) << err_;
}

TEST_F(Converters, DomainConnectorRefusesTwoMechanicalNatures)
{
    EXPECT_EQ(run("V1 V_TR a 0 VALUE=1\n"
                  "J1 D2D a b NATURE_1=TRANSLATIONAL_V NATURE_2=TRANSLATIONAL\n"
                  "S1 SM_TRB b 0\n"
                  ".op\n"),
        1);
    EXPECT_NE(err_.find("This combination of Natures is not allowed."), std::string::npos) << err_;
}

// A temperature of 300 K on the thermal side is a pressure of 300 Pa on the
// fluidic side; the flow through the hydraulic resistor comes back as the
// heat flow of the thermal source.
TEST_F(Converters, DomainConnectorJoinsOtherNatures)
{
    ASSERT_EQ(run("T1 T t 0 VALUE=300\n"
                  "J1 D2D t h NATURE_1=thermal NATURE_2=FLUIDIC\n"
                  "R1 RHYD h 0 K=2\n"
                  ".op\n"
                  ".print op R1.P R1.Q T1.H\n"),
        0)
        << err_;
    const Csv op = result("op");
    EXPECT_NEAR(op.at(0, "R1.P"), 300.0, 1e-9);
    EXPECT_NEAR(op.at(0, "R1.Q"), 600.0, 1e-9);
    EXPECT_NEAR(std::fabs(op.at(0, "T1.H")), 600.0, 1e-9);
}

}  // namespace
