// The mechanical meters run by domsim against closed forms: the integrating
// position meter from its initial value, its DC warning, force and power
// meters in series with a damper, and the power meter's AC linearisation.
#include <gtest/gtest.h>

#include <complex>
#include <string>

#include "support/DomsimRun.h"

namespace {

using cplx = std::complex<double>;
using Csv = testing_support::CsvTable;

using Meters = testing_support::NetlistRun;

TEST_F(Meters, PositionMeterIntegratesTheVelocityFromItsInitialValue)
{
    ASSERT_EQ(run("V1 V_TR a 0 VALUE=2\n"
                  "SM1 SM_TR a 0 S0=0.5\n"
                  "SM2 SM_ROT r 0 PHI0=-1\n"
                  "V2 V_ROT r 0 VALUE=3\n"
                  ".tran 10m 1\n"
                  ".print tran SM1.S SM2.PHI\n"),
        0)
        << err_;
    const Csv t = result("tran");
    // The operating point is a backward-Euler step of 1 ns (TSTOP 1e-9)
    // that the velocity already acts on: v * 1 ns is the meter's offset.
    for (size_t r = 0; r < t.rows.size(); ++r) {
        const double time = t.at(r, "time");
        EXPECT_NEAR(t.at(r, "SM1.S"), 0.5 + 2 * time, 1e-8) << time;
        EXPECT_NEAR(t.at(r, "SM2.PHI"), -1 + 3 * time, 1e-8) << time;
    }
}

TEST_F(Meters, PositionMeterReadsZeroInDcAndWarnsOncePerInstance)
{
    ASSERT_EQ(run("V1 V_TR a 0 VALUE=2\n"
                  "SM1 SM_TR a 0 S0=0.5\n"
                  "SM2 SM_ROT r 0\n"
                  "V2 V_ROT r 0 VALUE=1\n"
                  ".op\n"
                  ".print op SM1.S SM2.PHI\n"),
        0)
        << err_;
    const Csv op = result("op");
    EXPECT_EQ(op.at(0, "SM1.S"), 0.0);
    EXPECT_EQ(op.at(0, "SM2.PHI"), 0.0);
    EXPECT_EQ(occurrences("SM1- Warning: DC-Position information is undefined in velocity-force domain. Use "
                          "position-force domain"),
        1u)
        << err_;
    EXPECT_EQ(occurrences("SM2- Warning: DC-Position information is undefined in velocity-torque domain. Use "
                          "position-force domain"),
        1u)
        << err_;
}

// A velocity source of 2 m/s drives a damper of 3 Ns/m through a force meter
// and a power meter: F = 6 N, power 12 W; inserting the meters changes
// nothing of the damper's own reading.
TEST_F(Meters, ForceAndPowerMetersReadAcrossTimesThrough)
{
    ASSERT_EQ(run("V1 V_TR a 0 VALUE=2 AC_MAG=0.1\n"
                  "F1 FM_TR a b\n"
                  "W1 WM_TR b 0 b c\n"
                  "B1 DAMP_TR c 0 DAMPING=3\n"
                  ".op\n"
                  ".ac lin 2 1 2\n"
                  ".print op F1.F W1.V W1.F W1.POWER B1.F\n"
                  ".print ac W1.V W1.F W1.POWER\n"),
        0)
        << err_;
    const Csv op = result("op");
    EXPECT_NEAR(op.at(0, "F1.F"), 6.0, 1e-12);
    EXPECT_NEAR(op.at(0, "B1.F"), 6.0, 1e-12);
    EXPECT_NEAR(op.at(0, "W1.V"), 2.0, 1e-12);
    EXPECT_NEAR(op.at(0, "W1.F"), 6.0, 1e-12);
    EXPECT_NEAR(op.at(0, "W1.POWER"), 12.0, 1e-12);
    // AC: dP = V0 dF + F0 dV around V0 = 2, F0 = 6, with dV = 0.1, dF = 0.3.
    const Csv ac = result("ac");
    for (size_t r = 0; r < ac.rows.size(); ++r) {
        EXPECT_LT(std::abs(ac.phasor(r, "W1.V") - cplx(0.1, 0)), 1e-12);
        EXPECT_LT(std::abs(ac.phasor(r, "W1.F") - cplx(0.3, 0)), 1e-12);
        EXPECT_LT(std::abs(ac.phasor(r, "W1.POWER") - cplx(2 * 0.3 + 6 * 0.1, 0)), 1e-12);
    }
}

}  // namespace
