// A trapezoid source of every kind ends a time step on each of its corners:
// the start of each rise (the delay, then every period after it), the end of
// the rise, of the flat top and of the fall, however long the steps may be
// otherwise.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/DomsimRun.h"

namespace {

using TrapezoidCorners = testing_support::NetlistRun;

struct KindCase {
    const char* model;
    const char* load;  // an element between a and 0 that the source drives
};

const KindCase kKinds[] = {
    {"PTRAPEZ", "RHYD a 0 K=1e-3"},
    {"QTRAPEZ", "RHYD a 0 K=1e-3"},
    {"TTRAPEZ", "RTH a 0 K=1"},
    {"HTRAPEZ", "RTH a 0 K=1"},
    {"MMFTRAPEZ", "RMAG a 0 K=1"},
    {"FLUXTRAPEZ", "RMAG a 0 K=1"},
    {"F_TRTRAPEZ", "DAMP_TR a 0"},
    {"V_TRTRAPEZ", "DAMP_TR a 0"},
    {"F_ROTTRAPEZ", "DAMP_ROT a 0"},
    {"V_ROTTRAPEZ", "DAMP_ROT a 0"},
    {"F_TRBTRAPEZ", "SPRING_TRB a 0 C=10"},
    {"S_TRBTRAPEZ", "SPRING_TRB a 0 C=10"},
    {"V_TRBTRAPEZ", "SPRING_TRB a 0 C=10"},
    {"F_ROTBTRAPEZ", "SPRING_ROTB a 0 C=10"},
    {"S_ROTBTRAPEZ", "SPRING_ROTB a 0 C=10"},
    {"V_ROTBTRAPEZ", "SPRING_ROTB a 0 C=10"},
};

// Delay 3 ms, rise 2 ms, flat top 3 ms, fall 4 ms, period 20 ms; steps of up
// to 10 ms would pass every corner but those the source asks for.
TEST_F(TrapezoidCorners, EveryCornerOfEveryKindIsATimePoint)
{
    std::vector<double> corners;
    for (double start = 3e-3; start < 50e-3; start += 20e-3)
        for (const double offset : {0.0, 2e-3, 5e-3, 9e-3})
            if (start + offset <= 50e-3)
                corners.push_back(start + offset);
    ASSERT_EQ(corners.size(), 11u);
    for (const KindCase& k : kKinds) {
        SCOPED_TRACE(k.model);
        const std::string net = std::string("V1 ") + k.model
            + " a 0 AMPL=1 TDELAY=3m TRISE=2m PWIDTH=3m TFALL=4m TPERIO=20m\nL1 " + k.load
            + "\n.tran 1m 50m 10m\n.print tran a\n";
        ASSERT_EQ(runInto(k.model, net, std::string(k.model) + ".net"), 0) << err_;
        const testing_support::CsvTable tran = resultOf(k.model, "tran");
        ASSERT_FALSE(tran.rows.empty());
        const std::vector<double> times = tran.column("time");
        for (const double corner : corners) {
            bool found = false;
            for (const double t : times)
                found = found || std::fabs(t - corner) <= 1e-15;
            EXPECT_TRUE(found) << "no time point at " << corner;
        }
    }
}

}  // namespace
