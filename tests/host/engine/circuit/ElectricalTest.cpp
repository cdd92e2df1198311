// The host's electrical elements run through domsim with the Domains
// library: closed forms of RC and RL networks in the three analyses,
// waveforms that land on their corners, the end state in final.net, lines
// refused at their place, the coil ELTOMAG driven through its winding, and a
// series RLC circuit against ngspice in transient and AC.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <sstream>

#include "support/DomsimRun.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

using Csv = testing_support::CsvTable;
using Electrical = testing_support::NetlistRun;

// The largest |value| of a column.
double peak(const Csv& csv, const std::string& name)
{
    double m = 0.0;
    for (double v : csv.column(name))
        m = std::max(m, std::abs(v));
    return m;
}

// A recorded item over time, linear between the recorded points.
class Record {
public:
    Record(const Csv& csv, const std::string& name) : time_(csv.column("time")), v_(csv.column(name)) { }
    double at(double t) const
    {
        const auto hi = std::lower_bound(time_.begin(), time_.end(), t);
        if (hi == time_.end())
            return v_.back();
        const size_t k = static_cast<size_t>(hi - time_.begin());
        if (*hi == t || k == 0)
            return v_[k];
        return v_[k - 1] + (v_[k] - v_[k - 1]) * (t - time_[k - 1]) / (time_[k] - time_[k - 1]);
    }

private:
    std::vector<double> time_, v_;
};

bool recorded(const Csv& csv, double t)
{
    for (double x : csv.column("time"))
        if (std::abs(x - t) <= 1e-15 * std::max(1.0, std::abs(t)))
            return true;
    return false;
}

// ---------------------------------------------------------------- DC

TEST_F(Electrical, DcDividerAndCurrentSourceFollowOhmsLaw)
{
    ASSERT_EQ(run("V1 in 0 DC 6\n"
                  "R1 in mid 1k\n"
                  "R2 mid 0 2k\n"
                  "I1 0 x 1m\n"
                  "R3 x 0 3k\n"
                  "L1 mid m2 1m\n"
                  "R4 m2 0 1meg\n"
                  "C1 mid 0 1u\n"
                  ".op\n.print op mid x V1.I R1.I R1.V I1.I I1.V L1.I C1.I C1.V\n"),
        0)
        << err_;
    const Csv op = result("op");
    const double parallel = 2e3 * 1e6 / (2e3 + 1e6);
    const double mid = 6.0 * parallel / (1e3 + parallel);
    EXPECT_NEAR(op.at(0, "mid"), mid, 1e-12 * mid);
    EXPECT_NEAR(op.at(0, "R1.V"), 6.0 - mid, 1e-12);
    EXPECT_NEAR(op.at(0, "R1.I"), (6.0 - mid) / 1e3, 1e-15);
    // The current through a source flows from its first node through it to
    // the second: a source that delivers power carries a negative current.
    EXPECT_NEAR(op.at(0, "V1.I"), -(6.0 - mid) / 1e3, 1e-15);
    EXPECT_NEAR(op.at(0, "x"), 3.0, 1e-12);
    EXPECT_NEAR(op.at(0, "I1.I"), 1e-3, 0.0);
    EXPECT_NEAR(op.at(0, "I1.V"), -3.0, 1e-12);
    EXPECT_NEAR(op.at(0, "L1.I"), mid / 1e6, 1e-18);  // a short in DC
    EXPECT_EQ(op.at(0, "C1.I"), 0.0);                 // open in DC
    EXPECT_NEAR(op.at(0, "C1.V"), mid, 1e-12);
}

TEST_F(Electrical, DcValueOfAWaveformSourceIsItsValueAtZeroUnlessGiven)
{
    ASSERT_EQ(run("V1 a 0 SIN(1 2 1k 0 0 30)\nR1 a 0 1\nV2 b 0 DC 4 PULSE(0 1)\nR2 b 0 1\n"
                  "V3 c 0 PWL(0 -2 1 3)\nR3 c 0 1\n.op\n.print op a b c\n"),
        0)
        << err_;
    const Csv op = result("op");
    EXPECT_NEAR(op.at(0, "a"), 2.0, 1e-12);  // 1 + 2 sin(30 degrees)
    EXPECT_NEAR(op.at(0, "b"), 4.0, 1e-12);
    EXPECT_NEAR(op.at(0, "c"), -2.0, 1e-12);
}

// ---------------------------------------------------------------- transient

// RC with the capacitor starting at IC: v = V + (IC - V) exp(-t/RC), RC = 1 ms.
TEST_F(Electrical, RcChargesWithItsTimeConstant)
{
    ASSERT_EQ(run("V1 in 0 2\nR1 in out 1k\nC1 out 0 1u IC=-1\n"
                  ".options reltol=1e-6\n.tran 1u 5m 20u\n.print tran out C1.I R1.I\n"),
        0)
        << err_;
    const Csv tran = result("tran");
    ASSERT_GT(tran.rows.size(), 200u);
    // The operating point is one backward-Euler step of 1 ps from IC.
    EXPECT_NEAR(tran.at(0, "out"), -1.0, 1e-8);
    for (size_t r = 0; r < tran.rows.size(); ++r) {
        const double t = tran.at(r, "time");
        const double expected = 2.0 - 3.0 * std::exp(-t / 1e-3);
        EXPECT_NEAR(tran.at(r, "out"), expected, 3e-5) << "at " << t;
        if (r > 0) {  // the current charging the capacitor is the resistor's
            EXPECT_NEAR(tran.at(r, "C1.I"), tran.at(r, "R1.I"), 1e-9) << "at " << t;
        }
    }
    // The time constant read from the record: 1 - 1/e of the way at 1 ms.
    const std::vector<double> time = tran.column("time"), out = tran.column("out");
    const double target = -1.0 + 3.0 * (1.0 - std::exp(-1.0));
    size_t k = 1;
    while (k < out.size() && out[k] < target)
        ++k;
    ASSERT_LT(k, out.size());
    const double crossing = time[k - 1] + (target - out[k - 1]) * (time[k] - time[k - 1]) / (out[k] - out[k - 1]);
    EXPECT_NEAR(crossing, 1e-3, 2e-6);
}

// Without IC the transient starts from the DC solution, as in SPICE; with
// uic=1 a capacitor without IC starts at 0.
TEST_F(Electrical, CapacitorWithoutInitialValueStartsFromTheDcSolution)
{
    const std::string net = "V1 in 0 2\nR1 in out 1k\nC1 out 0 1u\n.tran 10u 2m\n.print tran out\n";
    ASSERT_EQ(run(net), 0) << err_;
    for (double v : result("tran").column("out"))
        EXPECT_NEAR(v, 2.0, 1e-9);
    ASSERT_EQ(run(net + ".options uic=1 reltol=1e-6\n"), 0) << err_;
    const Csv tran = result("tran");
    EXPECT_NEAR(tran.at(0, "out"), 0.0, 1e-8);
    EXPECT_NEAR(Record(tran, "out").at(1e-3), 2.0 * (1.0 - std::exp(-1.0)), 1e-4);
}

// RL: i = V/R (1 - exp(-t R/L)) from IC=0; an inductor without IC starts at
// its DC current.
TEST_F(Electrical, RlCurrentBuildsWithLOverR)
{
    ASSERT_EQ(run("V1 in 0 5\nR1 in a 10\nL1 a 0 10m IC=0\n"
                  ".options reltol=1e-6\n.tran 1u 5m 20u\n.print tran L1.I L1.V a\n"),
        0)
        << err_;
    const Csv tran = result("tran");
    for (size_t r = 0; r < tran.rows.size(); ++r) {
        const double t = tran.at(r, "time");
        EXPECT_NEAR(tran.at(r, "L1.I"), 0.5 * (1.0 - std::exp(-t / 1e-3)), 1e-5) << "at " << t;
        EXPECT_NEAR(tran.at(r, "L1.V"), tran.at(r, "a"), 1e-12);
    }
    ASSERT_EQ(run("V1 in 0 5\nR1 in a 10\nL1 a 0 10m\n.tran 10u 1m\n.print tran L1.I\n"), 0) << err_;
    for (double i : result("tran").column("L1.I"))
        EXPECT_NEAR(i, 0.5, 1e-9);
}

// Each source reproduces its waveform across a resistor, and every corner
// within the run is a recorded point.
TEST_F(Electrical, WaveformSourcesLandOnTheirCorners)
{
    ASSERT_EQ(run("V1 p 0 PULSE(0 10 1m 0.1m 0.2m 0.5m 2m)\nR1 p 0 1k\n"
                  "I1 0 w PWL(0 0 0.3m 2 1.7m 2 2.9m -1)\nR2 w 0 1\n"
                  "V3 s 0 SIN(1 3 1k 0.25m 100 45)\nR3 s 0 1\n"
                  ".tran 10u 5m 0.1m\n.print tran p w s\n"),
        0)
        << err_;
    const Csv tran = result("tran");
    for (double corner : {1e-3, 1.1e-3, 1.6e-3, 1.8e-3, 3e-3, 3.1e-3, 3.6e-3, 3.8e-3, 0.3e-3, 1.7e-3, 2.9e-3, 0.25e-3})
        EXPECT_TRUE(recorded(tran, corner)) << corner;
    for (size_t r = 0; r < tran.rows.size(); ++r) {
        const double t = tran.at(r, "time");
        double p = 0.0;
        const double tt = std::fmod(t - 1e-3, 2e-3);
        if (t > 1e-3)
            p = tt < 0.1e-3 ? 10 * tt / 0.1e-3 : tt <= 0.6e-3 ? 10 : tt < 0.8e-3 ? 10 - 10 * (tt - 0.6e-3) / 0.2e-3 : 0;
        EXPECT_NEAR(tran.at(r, "p"), p, 1e-9) << "at " << t;
        const double w = t < 0.3e-3 ? 2 * t / 0.3e-3 : t < 1.7e-3 ? 2 : t < 2.9e-3 ? 2 - 3 * (t - 1.7e-3) / 1.2e-3 : -1;
        EXPECT_NEAR(tran.at(r, "w"), w, 1e-9) << "at " << t;
        const double s = t <= 0.25e-3
            ? 1 + 3 * std::sin(kPi / 4)
            : 1 + 3 * std::exp(-100 * (t - 0.25e-3)) * std::sin(2 * kPi * 1e3 * (t - 0.25e-3) + kPi / 4);
        EXPECT_NEAR(tran.at(r, "s"), s, 1e-9) << "at " << t;
    }
}

// final.net carries the capacitor's voltage and the inductor's current;
// a run that includes it starts there.
TEST_F(Electrical, FinalNetCarriesTheStorageStateIntoTheNextRun)
{
    const std::string elements = "V1 in 0 1\nR1 in a 1k\nC1 a 0 1u IC=0\nR2 in b 10\nL1 b 0 10m IC=0\n";
    ASSERT_EQ(run(elements + ".tran 10u 0.5m\n.print tran a L1.I\n"), 0) << err_;
    const Csv first = result("tran");
    const std::string final = testing_support::readText(out() / "final.net");
    EXPECT_NE(final.find(".set C1 IC="), std::string::npos) << final;
    EXPECT_NE(final.find(".set L1 IC="), std::string::npos) << final;
    std::filesystem::copy_file(out() / "final.net", dir_ / "state.net");
    ASSERT_EQ(run(elements + ".include state.net\n.tran 10u 0.5m\n.print tran a L1.I\n"), 0) << err_;
    // (up to what the operating point's step of 0.5 ps moves them)
    const Csv second = result("tran");
    EXPECT_NEAR(second.at(0, "a"), first.last("a"), 1e-8);
    EXPECT_NEAR(second.at(0, "L1.I"), first.last("L1.I"), 1e-9);
}

TEST_F(Electrical, SetChangesTheValuesOfAnElementLine)
{
    ASSERT_EQ(run("V1 in 0 PULSE(0 1 1m 1u 1u 1m)\nR1 in a 1k\nR2 a 0 1k\n"
                  ".set R2 R=3k\n.set V1 V2=4 TD=0\n.tran 10u 0.5m\n.print tran a\n"),
        0)
        << err_;
    EXPECT_NEAR(result("tran").last("a"), 3.0, 1e-9);
}

// ---------------------------------------------------------------- AC

// RC low pass: H = 1/(1 + j w RC) at every frequency; the source's phase
// turns the phasor.
TEST_F(Electrical, AcOfAnRcLowPassIsItsTransferFunction)
{
    ASSERT_EQ(run("V1 in 0 AC 2 90\nR1 in out 1k\nC1 out 0 1u\nI1 0 x AC 1m\nL1 x 0 10m\n"
                  ".ac dec 7 1 1meg\n.print ac out V1.I x L1.V\n"),
        0)
        << err_;
    const Csv ac = result("ac");
    ASSERT_EQ(ac.rows.size(), 43u);
    for (size_t r = 0; r < ac.rows.size(); ++r) {
        const double f = ac.at(r, "freq");
        const std::complex<double> jw(0.0, 2 * kPi * f), v(0.0, 2.0);
        const std::complex<double> out = v / (1.0 + jw * 1e-3);
        EXPECT_LT(std::abs(ac.phasor(r, "out") - out), 1e-12 * std::abs(v)) << f;
        EXPECT_LT(std::abs(ac.phasor(r, "V1.I") + (v - out) / 1e3), 1e-12 * std::abs(v) / 1e3) << f;
        const std::complex<double> x = 1e-3 * jw * 1e-2;  // 1 mA into j w L
        EXPECT_LT(std::abs(ac.phasor(r, "x") - x), 1e-12 * std::abs(x)) << f;
        EXPECT_LT(std::abs(ac.phasor(r, "L1.V") - x), 1e-12 * std::abs(x)) << f;
    }
}

// ---------------------------------------------------------------- errors

TEST_F(Electrical, WrongElementLinesAreRefusedAtTheirLine)
{
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"R1 a b", "R1: as a resistor (NAME N1 N2 RESISTANCE): it has no value"},
        {"R1 a b 1k 2k", "\"2k\" after its value"},
        {"R1 a b 0", "a resistance of 0"},
        {"C1 a 0 1x", "\"1x\" is not a number"},
        {"C1 a 0 1u IC=1 ic=2", "IC is given twice"},
        {"L1 a", "it needs two nodes"},
        {"V1 a 0 PULSE(0 1 1m", "PULSE( without its closing parenthesis"},
        {"V1 a 0 PULSE(0 1) SIN(0 1 1k)", "a second waveform, SIN"},
        {"V1 a 0 PULSE(0)", "PULSE takes 2 to 7 values"},
        {"V1 a 0 PULSE(0 1 0 1 1 1 1)", "PER = 1 is shorter than TR + PW + TF = 3"},
        {"V1 a 0 SIN(0 1 -1k)", "FREQ = -1000 is negative"},
        {"I1 a 0 PWL(0 0 1m)", "PWL takes pairs of a time and a value, not 3 numbers"},
        {"I1 a 0 PWL(0 0 1m 1 1m 2)", "PWL times must increase"},
        {"V1 a 0 DC", "DC without a value"},
        {"V1 a 0 5 DC 6", "the DC value is given twice"},
        {"V1 a 0 FOO 1", "\"FOO\" is not a value, DC, AC, PULSE, SIN or PWL"},
        {"V1 a 0 1 ) 2", "a parenthesis without PULSE, SIN or PWL"},
        {"R1 RMAGG a 0", "unknown model RMAGG (did you mean RMAG?)"},
        {"R1 a 0 1k BOGUS=1", "has no parameter BOGUS"},
        {"R1 m 0 1k", "node m mixes natures"},
    };
    for (const Case& c : cases) {
        const int status = run(std::string("M1 RMAG m 0\n* the line under test\n") + c.line + "\n.op\n");
        EXPECT_EQ(status, 2) << c.line;
        EXPECT_NE(err_.find("net.net:3: "), std::string::npos) << c.line << "\n" << err_;
        EXPECT_NE(err_.find(c.message), std::string::npos) << c.line << "\n" << err_;
    }
}

// A .set that breaks a waveform stops the analysis with the element named.
TEST_F(Electrical, ValuesSetAfterTheLineAreCheckedWhenTheAnalysisStarts)
{
    ASSERT_EQ(run("V1 a 0 PWL(0 0 1m 1 2m 0)\nR1 a 0 1k\n.set V1 T3=0.5m\n.tran 10u 3m\n"), 1);
    EXPECT_NE(err_.find("V1: PWL times must increase: T3 = 0.0005 after T2 = 0.001"), std::string::npos) << err_;
    ASSERT_EQ(run("V1 a 0 1\nR1 a 0 1k\n.set R1 R=0\n.op\n"), 1);
    EXPECT_NE(err_.find("R1: resistance R = 0"), std::string::npos) << err_;
}

// ---------------------------------------------------------------- the coil

// A voltage step on ELTOMAG through its winding resistance R into a
// reluctance K: L = W^2/K, the current builds as V/R (1 - exp(-t R/L)), the
// magnetomotive force is W I, and at every point the electrical power V I
// is the winding loss R I^2 plus the magnetic power the meter reads.
TEST_F(Electrical, CoilBuildsItsCurrentWithLOverRAndBalancesItsPower)
{
    const double volts = 10.0, r = 10.0, w = 100.0, k = 1e6;
    const double tau = (w * w / k) / r;  // 1 ms
    std::ostringstream net;
    net << "V1 in 0 " << volts << "\n"
        << "X1 ELTOMAG in 0 a 0 R=" << r << " W=" << w << "\n"
        << "F1 FLUXM a b\n"
        << "P1 WM_MAG c 0 b c\n"
        << "K1 RMAG c 0 K=" << k << "\n"
        << ".options reltol=1e-6\n.tran 1u 5m 20u\n"
        << ".print tran X1.V X1.I X1.MV X1.FLUX F1.FLUX P1.POWER V1.I\n";
    ASSERT_EQ(run(net.str()), 0) << err_;
    const Csv tran = result("tran");
    ASSERT_GT(tran.rows.size(), 200u);
    const double pmax = volts * volts / r;
    for (size_t row = 0; row < tran.rows.size(); ++row) {
        const double t = tran.at(row, "time");
        const double i = tran.at(row, "X1.I");
        EXPECT_NEAR(i, volts / r * (1.0 - std::exp(-t / tau)), 1e-5) << "at " << t;
        EXPECT_NEAR(tran.at(row, "X1.MV"), w * i, 1e-9 * w) << "at " << t;
        EXPECT_NEAR(tran.at(row, "F1.FLUX"), w * i / k, 1e-12) << "at " << t;
        EXPECT_NEAR(tran.at(row, "X1.FLUX"), -tran.at(row, "F1.FLUX"), 1e-15) << "at " << t;
        EXPECT_NEAR(tran.at(row, "V1.I"), -i, 1e-12) << "at " << t;
        const double electrical = tran.at(row, "X1.V") * i;
        EXPECT_NEAR(electrical, r * i * i + tran.at(row, "P1.POWER"), 1e-9 * pmax) << "at " << t;
    }
    EXPECT_NEAR(tran.last("X1.I"), volts / r * (1.0 - std::exp(-5.0)), 1e-5);
}

// The same coil in AC: the impedance seen by the source is R + j w W^2/K.
TEST_F(Electrical, CoilImpedanceInAcIsItsWindingResistanceAndInductance)
{
    ASSERT_EQ(run("V1 in 0 AC 1\nX1 ELTOMAG in 0 a 0 R=10 W=100\nK1 RMAG a 0 K=1e6\n"
                  ".ac dec 5 10 100k\n.print ac X1.I\n"),
        0)
        << err_;
    const Csv ac = result("ac");
    for (size_t row = 0; row < ac.rows.size(); ++row) {
        const double f = ac.at(row, "freq");
        const std::complex<double> z(10.0, 2 * kPi * f * 1e-2);
        EXPECT_LT(std::abs(ac.phasor(row, "X1.I") - 1.0 / z), 1e-12 / std::abs(z)) << f;
    }
}

// ---------------------------------------------------------------- ngspice

// The program's path when it is on PATH; empty otherwise.
std::string onPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const std::filesystem::path p = std::filesystem::path(dir.empty() ? "." : dir) / program;
        if (::access(p.c_str(), X_OK) == 0)
            return p.string();
    }
    return {};
}

// ngspice's wrdata file: a header line, then rows of numbers.
std::vector<std::vector<double>> readColumns(const std::filesystem::path& path)
{
    std::vector<std::vector<double>> rows;
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::vector<double> row;
        for (double v; s >> v;)
            row.push_back(v);
        if (!row.empty())
            rows.push_back(row);
    }
    return rows;
}

// Series R-L-C driven by a pulse (ringing at 1.6 kHz, damping ratio 0.05):
// the capacitor's voltage and the source's current agree with ngspice within
// 1e-6 of their largest value at ngspice's time points (domsim's record
// interpolated), and the AC sweep within 1e-9 relative at every frequency.
// Both run with steps of 20 ns, where each one's own error is far below that.
TEST_F(Electrical, SeriesRlcAgreesWithNgspice)
{
    const std::string ngspice = onPath("ngspice");
    if (ngspice.empty())
        GTEST_SKIP() << "ngspice is not installed";
    const std::string circuit = "V1 in 0 AC 1 PULSE(0 1 0.1m 10u 10u 0.5m 0)\n"
                                "R1 in a 10\n"
                                "L1 a b 10m\n"
                                "C1 b 0 1u\n";
    write("rlc.cir",
        "series RLC\n" + circuit
            + ".options reltol=1e-9 abstol=1e-15 vntol=1e-12 chgtol=1e-20\n"
              ".control\nset wr_singlescale\nset wr_vecnames\nset numdgt=15\n"
              "tran 0.02u 1m 0 0.02u\nwrdata tran.txt v(b) i(v1)\n"
              "ac dec 10 10 100k\nwrdata ac.txt v(b) i(v1)\n"
              ".endc\n.end\n");
    const std::string command = "cd " + testing_support::shellQuoted(dir_) + " && "
        + testing_support::shellQuoted(ngspice) + " -b rlc.cir >ngspice.log 2>&1";
    // ngspice -b ends with status 1 after a .control block: its files tell.
    (void)std::system(command.c_str());
    ASSERT_TRUE(std::filesystem::exists(dir_ / "ac.txt")) << testing_support::readText(dir_ / "ngspice.log");
    ASSERT_EQ(run(circuit
                  + ".options reltol=1e-9 abstol=1e-15 fixedstep=1\n.tran 0.02u 1m 0.02u\n.ac dec 10 10 100k\n"
                    ".print tran b V1.I\n.print ac b V1.I\n"),
        0)
        << err_;

    const auto ngTran = readColumns(dir_ / "tran.txt");
    const Csv tran = result("tran");
    ASSERT_GT(ngTran.size(), 1000u);
    const struct {
        const char* item;
        size_t column;
    } items[] = {{"b", 1}, {"V1.I", 2}};
    for (const auto& item : items) {
        const Record record(tran, item.item);
        double scale = 0.0, worst = 0.0, at = 0.0;
        for (const auto& row : ngTran)
            scale = std::max(scale, std::abs(row[item.column]));
        for (const auto& row : ngTran) {
            const double d = std::abs(record.at(row[0]) - row[item.column]);
            if (d > worst) {
                worst = d;
                at = row[0];
            }
        }
        EXPECT_GT(scale, 0.0);
        EXPECT_LT(worst, 1e-6 * scale) << item.item << " differs most at " << at;
        EXPECT_NEAR(scale, peak(tran, item.item), 1e-6 * scale) << item.item;
    }

    const auto ngAc = readColumns(dir_ / "ac.txt");
    const Csv ac = result("ac");
    ASSERT_EQ(ngAc.size(), ac.rows.size());
    for (size_t r = 0; r < ngAc.size(); ++r) {
        EXPECT_NEAR(ac.at(r, "freq"), ngAc[r][0], 1e-9 * ngAc[r][0]);
        const std::complex<double> b(ngAc[r][1], ngAc[r][2]), i(ngAc[r][3], ngAc[r][4]);
        EXPECT_LT(std::abs(ac.phasor(r, "b") - b), 1e-9 * std::abs(b)) << ngAc[r][0];
        EXPECT_LT(std::abs(ac.phasor(r, "V1.I") - i), 1e-9 * std::abs(i)) << ngAc[r][0];
    }
}

}  // namespace
