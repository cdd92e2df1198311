// A repeating waveform whose repetition period "TPERIO" is not a whole number
// of its periods 1/"FREQ" restarts in mid-period: domsim shows one warning
// per instance naming both values, none where the period fits, and the
// waveform itself is the same as without the warning.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "support/DomsimRun.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class WaveformPeriod : public testing_support::NetlistRun {
protected:
    // How often the text occurs in what domsim printed on standard error.
    size_t Count(const std::string& text) const
    {
        size_t n = 0;
        for (size_t at = err_.find(text); at != std::string::npos; at = err_.find(text, at + 1))
            ++n;
        return n;
    }
};

struct PeriodCase {
    const char* what;
    const char* element;  // the source's line, instance V1, between a and 0
    const char* warning;  // the whole text after "warning: ", or empty: none
};

// A hydraulic resistance loads each source; every netlist runs 50 ms.
const PeriodCase kCases[] = {
    {"60 Hz sine, default TPERIO", "V1 PSINE a 0 FREQ=60 AMPL=1",
        "V1: TPERIO = 0.02 s is not a whole number of periods 1/FREQ = 0.0166667 s; the waveform restarts every "
        "TPERIO"},
    {"pulse shorter than one period", "V1 PPULSE a 0 FREQ=30",
        "V1: TPERIO = 0.02 s is not a whole number of periods 1/FREQ = 0.0333333 s; the waveform restarts every "
        "TPERIO"},
    {"triangle, 1.5 periods", "V1 PTRIANG a 0 FREQ=75 TPERIO=20m",
        "V1: TPERIO = 0.02 s is not a whole number of periods 1/FREQ = 0.0133333 s; the waveform restarts every "
        "TPERIO"},
    {"ramp, 2.5 periods", "V1 PST_RISE a 0 FREQ=250 TPERIO=0.01",
        "V1: TPERIO = 0.01 s is not a whole number of periods 1/FREQ = 0.004 s; the waveform restarts every TPERIO"},
    {"default 50 Hz, one period", "V1 PSINE a 0", ""},
    {"two whole periods", "V1 PSINE a 0 FREQ=100", ""},
    {"three whole periods, inexact in binary", "V1 PST_FALL a 0 FREQ=30 TPERIO=0.1", ""},
    {"one-period mode", "V1 PSINE a 0 FREQ=60 PERIO=0", ""},
    {"trapezoid: its period is TPERIO", "V1 PTRAPEZ a 0 TPERIO=0.013", ""},
    {"constant source", "V1 P a 0 VALUE=3", ""},
};

TEST_F(WaveformPeriod, WarnsOnceWhenTheRepetitionPeriodCutsAPeriod)
{
    for (const PeriodCase& c : kCases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(run(std::string(c.element) + "\nR1 RHYD a 0 K=1e-3\n.tran 1m 50m\n"), 0) << err_;
        if (*c.warning != '\0') {
            EXPECT_EQ(Count("warning: " + (dir_ / "net.net").string() + ":1: " + c.warning + "\n"), 1u) << err_;
        } else {
            EXPECT_EQ(Count("TPERIO"), 0u) << err_;
        }
    }
}

// One warning per instance: two sources that cut their period are both
// named, once each, in a run with two transient analyses.
TEST_F(WaveformPeriod, NamesEveryInstanceOnce)
{
    ASSERT_EQ(run("VA PSINE a 0 FREQ=60\nRA RHYD a 0 K=1e-3\n"
                  "VB QSINE b 0 FREQ=70\nRB RHYD b 0 K=1e-3\n"
                  ".tran 1m 50m\n.tran 1m 30m\n"),
        0)
        << err_;
    EXPECT_EQ(Count("TPERIO = 0.02 s"), 2u) << err_;
    EXPECT_EQ(Count("VA: TPERIO = 0.02 s is not a whole number of periods 1/FREQ = 0.0166667 s"), 1u) << err_;
    EXPECT_EQ(Count("VB: TPERIO = 0.02 s is not a whole number of periods 1/FREQ = 0.0142857 s"), 1u) << err_;
}

// The warning changes nothing: a 60 Hz sine repeated every 20 ms is
// sin(2π·60·fmod(t, 0.02)), jumping back to 0 at each restart.
TEST_F(WaveformPeriod, TheWaveformStillRestartsEveryTperio)
{
    ASSERT_EQ(run("V1 PSINE a 0 FREQ=60 AMPL=2\nR1 RHYD a 0 K=1e-3\n.tran 0.5m 70m\n.print tran V1.P\n"), 0) << err_;
    const testing_support::CsvTable tran = result("tran");
    ASSERT_GT(tran.rows.size(), 100u);
    size_t compared = 0;
    double largestBeforeRestart = 0;
    for (size_t r = 0; r < tran.rows.size(); ++r) {
        const double t = tran.at(r, "time");
        const double p = std::fmod(t, 0.02);
        if (p < 1e-9 || 0.02 - p < 1e-9)
            continue;  // on a restart the value is either end of the jump
        EXPECT_NEAR(tran.at(r, "V1.P"), 2 * std::sin(2 * kPi * 60 * p), 1e-6) << "t = " << t;
        if (p > 0.019)
            largestBeforeRestart = std::max(largestBeforeRestart, std::fabs(tran.at(r, "V1.P")));
        ++compared;
    }
    EXPECT_GT(compared, 100u);
    // In the last millisecond before a restart the sine is far from the 0
    // it restarts at (2·sin(2π·60·0.019) ≈ 1.54, up to 1.9).
    EXPECT_GT(largestBeforeRestart, 1.4);
}

}  // namespace
