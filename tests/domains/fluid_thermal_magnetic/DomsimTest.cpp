// Hydraulic, thermal and magnetic networks run end to end by the host
// simulator, against closed-form results: charging and discharging thermal
// capacitances, a thermal RC ladder in time and frequency, reluctances,
// pipe inertance, the compressible volume at its low-pressure limit, and the
// power meters with their AC linearisation.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "support/DomsimRun.h"

namespace fs = std::filesystem;

namespace {

using cplx = std::complex<double>;
constexpr double kPi = 3.14159265358979323846;

using Csv = testing_support::CsvTable;

// Networks of Domains models run through domsim.
using Network = testing_support::NetlistRun;

TEST_F(Network, ThermalCapacitanceChargedByAConstantHeatFlow)
{
    ASSERT_EQ(run("C1 CTH n C_TH=10 T0=293\n"
                  "H1 H 0 n VALUE=5\n"
                  ".tran 0.01 1\n"
                  ".print tran C1.T C1.H\n"),
        0)
        << err_;
    const Csv tran = result("tran");
    ASSERT_FALSE(tran.rows.empty());
    EXPECT_NEAR(tran.at(0, "C1.T"), 293.0, 1e-6);
    EXPECT_EQ(tran.last("time"), 1.0);
    EXPECT_NEAR(tran.last("C1.T"), 293.5, 1e-6);
    EXPECT_NEAR(tran.last("C1.H"), 5.0, 1e-6);
    // The final temperature becomes the next run's initial one.
    std::ifstream final(dir_ / "out" / "final.net");
    std::string text((std::istreambuf_iterator<char>(final)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(".set C1 T0=293.5"), std::string::npos) << text;
}

// Source (293 K) - R1 - node 1 (C1) - R2 - node 2 (C2), both capacitances
// starting at 393 K: the response of the ladder to a 100 K step down at its
// input. With R1 = R2 = 1 K/W and C1 = C2 = 1 Ws/K the deviations x from
// 293 K obey x' = A x with A = [[-2, 1], [1, -1]].
TEST_F(Network, ThermalLadderStepResponse)
{
    ASSERT_EQ(run("T1 T src 0 VALUE=293\n"
                  "R1 RTH src n1 K=1\n"
                  "C1 CTH n1 C_TH=1 T0=393\n"
                  "R2 RTH n1 n2 K=1\n"
                  "C2 CTH n2 C_TH=1 T0=393\n"
                  "M2 THM n2 0\n"
                  ".options reltol=1e-6 method=trap\n"
                  ".tran 1m 4 10m\n"
                  ".print tran C1.T C2.T M2.T\n"),
        0)
        << err_;
    const Csv tran = result("tran");
    ASSERT_GT(tran.rows.size(), 100u);
    // Eigen decomposition of A: eigenvalues l = (-3 -+ sqrt5)/2, eigenvectors
    // (1, 2 + l).
    const double s5 = std::sqrt(5.0);
    const double l1 = (-3.0 - s5) / 2.0, l2 = (-3.0 + s5) / 2.0;
    const double v1 = 2.0 + l1, v2 = 2.0 + l2;
    // 100*(1, 1) = a*(1, v1) + b*(1, v2)
    const double b = 100.0 * (1.0 - v1) / (v2 - v1), a = 100.0 - b;
    for (size_t r = 0; r < tran.rows.size(); r += 25) {
        const double t = tran.at(r, "time");
        const double x1 = a * std::exp(l1 * t) + b * std::exp(l2 * t);
        const double x2 = a * v1 * std::exp(l1 * t) + b * v2 * std::exp(l2 * t);
        SCOPED_TRACE("t = " + std::to_string(t));
        EXPECT_NEAR(tran.at(r, "C1.T"), 293.0 + x1, 0.05);
        EXPECT_NEAR(tran.at(r, "C2.T"), 293.0 + x2, 0.05);
        EXPECT_NEAR(tran.at(r, "M2.T"), tran.at(r, "C2.T"), 1e-9);
    }
}

// 5 W through a heat-flow meter into 2 K/W: the meter reads the flow, the
// temperature meter 10 K, in every analysis.
TEST_F(Network, ThermalMetersReadFlowAndTemperature)
{
    ASSERT_EQ(run("H1 H 0 a VALUE=5 AC_MAG=1\n"
                  "F1 HFM a b\n"
                  "R1 RTH b 0 K=2\n"
                  "M1 THM a 0\n"
                  ".op\n"
                  ".tran 1m 3m\n"
                  ".ac lin 1 10 10\n"
                  ".print op F1.H M1.T R1.H\n"
                  ".print tran F1.H M1.T\n"
                  ".print ac F1.H M1.T\n"),
        0)
        << err_;
    const Csv op = result("op");
    EXPECT_NEAR(op.at(0, "F1.H"), 5.0, 1e-12);
    EXPECT_NEAR(op.at(0, "R1.H"), 5.0, 1e-12);
    EXPECT_NEAR(op.at(0, "M1.T"), 10.0, 1e-12);
    const Csv tran = result("tran");
    EXPECT_NEAR(tran.last("F1.H"), 5.0, 1e-12);
    EXPECT_NEAR(tran.last("M1.T"), 10.0, 1e-12);
    const Csv ac = result("ac");
    EXPECT_NEAR(std::abs(ac.phasor(0, "F1.H") - cplx(1.0)), 0.0, 1e-12);
    EXPECT_NEAR(std::abs(ac.phasor(0, "M1.T") - cplx(2.0)), 0.0, 1e-12);
}

TEST_F(Network, ThermalLadderTransferFunction)
{
    ASSERT_EQ(run("T1 T src 0 VALUE=293 AC_MAG=1\n"
                  "R1 RTH src n1 K=2\n"
                  "C1 CTH n1 C_TH=0.5\n"
                  "R2 RTH n1 n2 K=1\n"
                  "C2 CTH n2 C_TH=3\n"
                  ".ac dec 5 0.01 10\n"
                  ".print ac C2.T C1.H\n"),
        0)
        << err_;
    const Csv ac = result("ac");
    ASSERT_EQ(ac.rows.size(), 16u);
    const double R1 = 2, C1 = 0.5, R2 = 1, C2 = 3;
    for (size_t r = 0; r < ac.rows.size(); ++r) {
        const double f = ac.at(r, "freq");
        const cplx s(0.0, 2 * kPi * f);
        // Node 2 follows node 1 through R2 C2; node 1 balances the rest.
        const cplx k2 = 1.0 / (1.0 + s * R2 * C2);
        const cplx t1 = (1.0 / R1) / (1.0 / R1 + s * C1 + (1.0 - k2) / R2);
        const cplx t2 = t1 * k2;
        SCOPED_TRACE("f = " + std::to_string(f));
        EXPECT_NEAR(std::abs(ac.phasor(r, "C2.T") - t2), 0.0, 1e-9 + 1e-9 * std::abs(t2));
        EXPECT_NEAR(std::abs(ac.phasor(r, "C1.H") - s * C1 * t1), 0.0, 1e-9);
    }
}

TEST_F(Network, ReluctanceCarriesTheFluxOfItsMagneticVoltage)
{
    ASSERT_EQ(run("M1 MMF a 0 VALUE=1\n"
                  "F1 FLUXM a b\n"
                  "R1 RMAG b 0 K=1000\n"
                  "V1 VM_MAG b 0\n"
                  ".op\n"
                  ".tran 1m 5m\n"
                  ".print op R1.FLUX R1.MV F1.FLUX V1.MV\n"
                  ".print tran R1.FLUX F1.FLUX\n"),
        0)
        << err_;
    const Csv op = result("op");
    EXPECT_NEAR(op.at(0, "R1.FLUX"), 0.001, 1e-15);
    EXPECT_NEAR(op.at(0, "F1.FLUX"), 0.001, 1e-15);
    EXPECT_NEAR(op.at(0, "R1.MV"), 1.0, 1e-12);
    EXPECT_NEAR(op.at(0, "V1.MV"), 1.0, 1e-12);
    const Csv tran = result("tran");
    EXPECT_NEAR(tran.last("R1.FLUX"), 0.001, 1e-15);
    EXPECT_NEAR(tran.last("F1.FLUX"), 0.001, 1e-15);
}

// A pipe inertance discharging its initial flow through a hydraulic
// conductance G: Q = Q0 exp(-t/(L G)).
TEST_F(Network, PipeInertanceStartsAtItsInitialFlow)
{
    ASSERT_EQ(run("L1 LHYD h 0 Q0=2e-3\n"
                  "R1 RHYD h 0 K=1e-4\n"
                  ".options reltol=1e-6 method=trap\n"
                  ".tran 1m 2 5m\n"
                  ".print tran L1.Q L1.P R1.Q\n"),
        0)
        << err_;
    const Csv tran = result("tran");
    const double L = 0.001 * 900.0 / (0.01 * 0.01 * kPi / 4.0);
    const double tau = L * 1e-4;
    EXPECT_NEAR(tran.at(0, "L1.Q"), 2e-3, 1e-9);
    for (size_t r = 0; r < tran.rows.size(); r += 20) {
        const double t = tran.at(r, "time");
        SCOPED_TRACE("t = " + std::to_string(t));
        EXPECT_NEAR(tran.at(r, "L1.Q"), 2e-3 * std::exp(-t / tau), 2e-6);
        // The flow leaves h into the pipe and comes back through R1.
        EXPECT_NEAR(tran.at(r, "R1.Q"), -tran.at(r, "L1.Q"), 1e-9);
    }
}

// A volume of C = 1e-13 m^3/Pa drained by 1e-8 m^3/s falls 1e5 Pa/s and
// reaches -1E5 Pa at t = 1 s; below, it falls 1E9 + 1 times more slowly.
TEST_F(Network, VolumeDrainedThroughTheLowPressureLimit)
{
    ASSERT_EQ(run("V1 CHYD h\n"
                  "Q1 Q h 0 VALUE=1e-8\n"
                  ".options hmin=1e-9 trace=1\n"
                  ".tran 10m 1.5 50m\n"
                  ".print tran V1.P V1.Q V1.CHARGE\n"),
        0)
        << err_;
    const Csv tran = result("tran");
    const double C = 1e-13, Q = 1e-8;
    bool sawAbove = false, sawBelow = false;
    for (size_t r = 0; r < tran.rows.size(); ++r) {
        const double t = tran.at(r, "time");
        // The stored volume falls with the flow drawn in either region.
        EXPECT_NEAR(tran.at(r, "V1.CHARGE"), -Q * t, 1e-12) << "t = " << t;
        if (t > 0.1 && t < 0.95) {
            sawAbove = true;
            EXPECT_NEAR(tran.at(r, "V1.P"), -Q * t / C, 1.0) << "t = " << t;
        }
        if (t > 1.1) {
            sawBelow = true;
            // q = C p + 1E9 C (p + 1E5)
            const double p = (-Q * t - 1e9 * C * 1e5) / (C * (1e9 + 1.0));
            EXPECT_NEAR(tran.at(r, "V1.P"), p, 1e-5) << "t = " << t;
        }
    }
    EXPECT_TRUE(sawAbove && sawBelow);
    EXPECT_NEAR(tran.last("V1.P"), -1e5 - 0.5 * Q / (C * (1e9 + 1.0)), 1e-5);

    // A step that crossed the limit was rejected by V1 and retried at hmin.
    const fs::path trace = dir_ / "out" / "tran.trace.csv";
    ASSERT_TRUE(fs::exists(trace));
    std::ifstream in(trace);
    std::string line, previous;
    int retriedAtMinimum = 0;
    while (std::getline(in, line)) {
        if (previous.find("rejected by V1") != std::string::npos && line.find("accepted") != std::string::npos) {
            std::stringstream cells(line);
            std::string time, step;
            std::getline(cells, time, ',');
            std::getline(cells, step, ',');
            if (std::abs(std::stod(step) - 1e-9) < 1e-12)
                ++retriedAtMinimum;
        }
        previous = line;
    }
    EXPECT_GT(retriedAtMinimum, 0);
}

// A volume of C = 1e-13 m^3/Pa drained at 1e-9 m^3/s for 15 s, then by a
// flow falling linearly to -1e-9 m^3/s over 2 s (0 at 16 s), then refilled
// at 1e-9 m^3/s. At 16 s it stores -15.5e-9 m^3, below the limit
// (p = -1E5 - 5.5e-9/(C (1E9 + 1)), about -100000.000055 Pa); it is back at
// C*(-1E5) = -1e-8 m^3, leaving the limit, at 22 s, and at 0 Pa at 32 s. A
// run of the first 16 s continued from its final.net, whose P0 lies below
// the limit, with the waveform shifted by those 16 s, gives the results of
// one run of the whole 32 s.
TEST_F(Network, VolumeContinuedFromBelowItsLimitRunsAsOneRun)
{
    const double C = 1e-13, Q = 1e-9;
    // The stored volume and the pressure of the one run at time t.
    auto volume = [&](double t) {
        if (t < 15.0)
            return -Q * t;
        if (t < 17.0)
            return -15e-9 - Q * (16.0 * (t - 15.0) - (t * t - 225.0) / 2.0);
        return -15e-9 + Q * (t - 17.0);
    };
    auto pressure = [&](double t) {
        const double q = volume(t);
        return q >= -C * 1e5 ? q / C : (q - 1e9 * C * 1e5) / (C * (1e9 + 1.0));
    };
    // The moment the pressure last rose to -1E5 Pa or above.
    auto leftTheLimit = [](const Csv& tran) {
        double t = NAN;
        for (size_t r = 1; r < tran.rows.size(); ++r)
            if (tran.at(r - 1, "V1.P") < -1e5 && tran.at(r, "V1.P") >= -1e5)
                t = tran.at(r, "time");
        return t;
    };
    const std::string flow = "Q1 QTRAPEZ h 0 OFF=-1e-9 AMPL=2e-9 TRISE=0 PWIDTH=15 TFALL=2 TPERIO=64";
    const std::string record = ".print tran V1.P V1.CHARGE\n";

    ASSERT_EQ(runInto("whole", "V1 CHYD h\n" + flow + "\n.tran 10m 32 50m\n" + record, "whole.net"), 0) << err_;
    ASSERT_EQ(runInto("first", "V1 CHYD h\n" + flow + "\n.tran 10m 16 50m\n" + record, "first.net"), 0) << err_;
    const fs::path finalNet = dir_ / "first" / "final.net";
    ASSERT_TRUE(fs::exists(finalNet));
    ASSERT_EQ(runInto("continued",
                  "V1 CHYD h\n" + flow + " PHASE=90\n.include " + finalNet.string() + "\n.tran 10m 16 50m\n" + record,
                  "continued.net"),
        0)
        << err_;
    const Csv whole = resultOf("whole", "tran"), first = resultOf("first", "tran");
    const Csv continued = resultOf("continued", "tran");
    ASSERT_FALSE(whole.rows.empty() || first.rows.empty() || continued.rows.empty());
    EXPECT_NEAR(first.last("V1.CHARGE"), -15.5e-9, 1e-13);
    EXPECT_NEAR(first.last("V1.P"), pressure(16.0), 1e-6);

    // Both follow the law on either side of the limit; the continued run
    // starts where the first ended, below the limit.
    EXPECT_NEAR(continued.at(0, "V1.CHARGE"), -15.5e-9, 1e-13);
    EXPECT_NEAR(continued.at(0, "V1.P"), pressure(16.0), 1e-6);
    const struct {
        const Csv& tran;
        double start;
    } runs[] = {{whole, 0.0}, {continued, 16.0}};
    for (const auto& run : runs) {
        for (size_t r = 0; r < run.tran.rows.size(); ++r) {
            const double t = run.start + run.tran.at(r, "time");
            EXPECT_NEAR(run.tran.at(r, "V1.CHARGE"), volume(t), 1e-13) << "t = " << t;
            // Below the limit the pressure moves 1E9 + 1 times less with the
            // volume; above it 1e-13 m^3 is 1 Pa.
            // (Near the crossings at 10 s and 22 s neither holds.)
            if (std::fabs(t - 10.0) > 0.1 && std::fabs(t - 22.0) > 0.1) {
                const bool below = t > 10.0 && t < 22.0;
                EXPECT_NEAR(run.tran.at(r, "V1.P"), pressure(t), below ? 1e-6 : 1.0) << "t = " << t;
            }
        }
    }
    EXPECT_NEAR(leftTheLimit(whole), 22.0, 0.06);
    EXPECT_NEAR(leftTheLimit(continued), 6.0, 0.06);
    EXPECT_NEAR(continued.last("V1.P"), whole.last("V1.P"), 1.0);
    EXPECT_NEAR(continued.last("V1.CHARGE"), whole.last("V1.CHARGE"), 1e-13);
}

TEST_F(Network, LowPressureAtTheEndOfDcIsALevelOneMessage)
{
    const std::string net = "P1 P h 0 VALUE=-2e5\n"
                            "R1 RHYD h h2 K=1e-9\n"
                            "V1 CHYD h2\n";
    ASSERT_EQ(run(net + ".op\n.ac lin 1 1 1\n.print op V1.P V1.CHARGE\n.print ac V1.Q\n"), 0) << err_;
    EXPECT_NE(
        err_.find("warning: " + (dir_ / "net.net").string() + ":3: V1: Pressure lower than -1E5 Pa"), std::string::npos)
        << err_;
    const Csv op = result("op");
    EXPECT_NEAR(op.at(0, "V1.P"), -2e5, 1e-6);
    // Below the limit: q = C p + 1E9 C (p + 1E5).
    EXPECT_NEAR(op.at(0, "V1.CHARGE"), 1e-13 * -2e5 + 1e-4 * -1e5, 1e-9);
    EXPECT_TRUE(exists("ac.csv"));

    ASSERT_EQ(run(net + ".options level1=stop\n.op\n"), 1);
    EXPECT_NE(err_.find("V1: Pressure lower than -1E5 Pa"), std::string::npos) << err_;
    EXPECT_FALSE(exists("op.csv"));

    ASSERT_EQ(run("P1 P h 0 VALUE=-1e5\nV1 CHYD h\n.options level1=stop\n.op\n"), 0) << err_;
    EXPECT_EQ(err_.find("Pressure lower"), std::string::npos) << "exactly -1E5 Pa is not below";
}

// Hydraulic power: 2E5 Pa across a conductance of 1E-9 m^3/(Pa s).
TEST_F(Network, HydraulicPowerMeterAndItsLinearisation)
{
    ASSERT_EQ(run("P1 P h 0 VALUE=2e5 AC_MAG=1\n"
                  "W1 WM_HYD h 0 h h2\n"
                  "Q1 QM h2 h3\n"
                  "R1 RHYD h3 0 K=1e-9\n"
                  "M1 PM h 0\n"
                  ".op\n"
                  ".ac lin 2 1 10\n"
                  ".print op W1.P W1.Q W1.POWER M1.P Q1.Q\n"
                  ".print ac W1.POWER W1.Q W1.P\n"),
        0)
        << err_;
    const Csv op = result("op");
    EXPECT_NEAR(op.at(0, "W1.P"), 2e5, 1e-6);
    EXPECT_NEAR(op.at(0, "W1.Q"), 2e-4, 1e-15);
    EXPECT_NEAR(op.at(0, "W1.POWER"), op.at(0, "W1.P") * op.at(0, "W1.Q"), 1e-9);
    EXPECT_NEAR(op.at(0, "W1.POWER"), 40.0, 1e-9);
    EXPECT_NEAR(op.at(0, "M1.P"), 2e5, 1e-6);
    EXPECT_NEAR(op.at(0, "Q1.Q"), 2e-4, 1e-15);
    const Csv ac = result("ac");
    ASSERT_EQ(ac.rows.size(), 2u);
    for (size_t r = 0; r < 2; ++r) {
        // A = 1 Pa, F = 1E-9 m^3/s: A0 F + F0 A.
        EXPECT_NEAR(std::abs(ac.phasor(r, "W1.P") - cplx(1.0)), 0.0, 1e-12);
        EXPECT_NEAR(std::abs(ac.phasor(r, "W1.Q") - cplx(1e-9)), 0.0, 1e-20);
        EXPECT_NEAR(std::abs(ac.phasor(r, "W1.POWER") - cplx(2e5 * 1e-9 + 2e-4 * 1.0)), 0.0, 1e-15);
    }
}

// Magnetic power: magnetic voltage times the rate of change of the flux.
TEST_F(Network, MagneticPowerMeterInDcAndAc)
{
    ASSERT_EQ(run("M1 MMF m 0 VALUE=2 AC_MAG=1\n"
                  "W1 WM_MAG m 0 m m2\n"
                  "R1 RMAG m2 0 K=4\n"
                  ".op\n"
                  ".ac lin 3 1 3\n"
                  ".print op W1.MV W1.dFLUX W1.POWER R1.FLUX\n"
                  ".print ac W1.MV W1.dFLUX W1.POWER\n"),
        0)
        << err_;
    const Csv op = result("op");
    EXPECT_NEAR(op.at(0, "W1.MV"), 2.0, 1e-12);
    EXPECT_NEAR(op.at(0, "R1.FLUX"), 0.5, 1e-12);
    EXPECT_EQ(op.at(0, "W1.dFLUX"), 0.0);
    EXPECT_EQ(op.at(0, "W1.POWER"), 0.0);
    const Csv ac = result("ac");
    ASSERT_EQ(ac.rows.size(), 3u);
    for (size_t r = 0; r < 3; ++r) {
        const cplx s(0.0, 2 * kPi * ac.at(r, "freq"));
        const cplx dflux = s * 0.25;  // P times a flux phasor of 1/4
        EXPECT_NEAR(std::abs(ac.phasor(r, "W1.MV") - cplx(1.0)), 0.0, 1e-12);
        EXPECT_NEAR(std::abs(ac.phasor(r, "W1.dFLUX") - dflux), 0.0, 1e-12);
        EXPECT_NEAR(std::abs(ac.phasor(r, "W1.POWER") - 2.0 * dflux), 0.0, 1e-12);
    }
}

// A magnetic power meter on a network at rest reads no rate of change of
// flux and no power from the first row on: the operating point sets up the
// flux of 2 A over 4 A/Wb = 0.5 Vs, which is not a change. After it the
// meter reads the rate of change: for a magnetomotive force
// 2 sin(2 pi 50 t) A over 4 A/Wb, 0.5*2*pi*50 cos(2 pi 50 t) V.
TEST_F(Network, MagneticPowerMeterStartsAtRest)
{
    ASSERT_EQ(runInto("rest",
                  "M1 MMF m 0 VALUE=2\n"
                  "W1 WM_MAG m 0 m m2\n"
                  "R1 RMAG m2 0 K=4\n"
                  ".tran 1m 10m\n"
                  ".print tran W1.MV W1.dFLUX W1.POWER R1.FLUX\n"),
        0)
        << err_;
    const Csv rest = resultOf("rest", "tran");
    ASSERT_GT(rest.rows.size(), 5u);
    EXPECT_EQ(rest.at(0, "time"), 0.0);
    for (size_t r = 0; r < rest.rows.size(); ++r) {
        SCOPED_TRACE("t = " + std::to_string(rest.at(r, "time")));
        EXPECT_NEAR(rest.at(r, "R1.FLUX"), 0.5, 1e-12);
        EXPECT_NEAR(rest.at(r, "W1.MV"), 2.0, 1e-12);
        EXPECT_NEAR(rest.at(r, "W1.dFLUX"), 0.0, 1e-9);
        EXPECT_NEAR(rest.at(r, "W1.POWER"), 0.0, 1e-9);
    }

    ASSERT_EQ(runInto("sine",
                  "M1 MMFSINE m 0 AMPL=2 FREQ=50\n"
                  "W1 WM_MAG m 0 m m2\n"
                  "R1 RMAG m2 0 K=4\n"
                  ".options reltol=1e-6\n"
                  ".tran 0.1m 20m 0.1m\n"
                  ".print tran W1.MV W1.dFLUX W1.POWER\n"),
        0)
        << err_;
    const Csv sine = resultOf("sine", "tran");
    ASSERT_GT(sine.rows.size(), 100u);
    EXPECT_EQ(sine.at(0, "W1.dFLUX"), 0.0);
    EXPECT_EQ(sine.at(0, "W1.POWER"), 0.0);
    const double w = 2 * kPi * 50;
    for (size_t r = 1; r < sine.rows.size(); ++r) {
        const double t = sine.at(r, "time");
        SCOPED_TRACE("t = " + std::to_string(t));
        const double dflux = 0.5 * w * std::cos(w * t);
        EXPECT_NEAR(sine.at(r, "W1.dFLUX"), dflux, 1e-3 * 0.5 * w);
        EXPECT_NEAR(sine.at(r, "W1.POWER"), sine.at(r, "W1.MV") * sine.at(r, "W1.dFLUX"), 1e-9);
    }
}

}  // namespace
