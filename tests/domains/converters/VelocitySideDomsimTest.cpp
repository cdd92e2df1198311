// The position/velocity converters driven from their velocity side, run by
// domsim against closed forms for both twins. In DC the converter holds its
// velocity side at 0; a velocity source of 0 there agrees, so the network is
// consistent: no force through the converter, the position spring behind it
// at rest. AC then makes the position the integral of the source's velocity,
// S = V/P, and the spring's force C S goes back through the converter. A
// source of another value contradicts the converter and the error names both.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>

#include "support/DomsimRun.h"

namespace {

using cplx = std::complex<double>;
using Csv = testing_support::CsvTable;
constexpr double kPi = 3.14159265358979323846;

struct Twin {
    const char *converter, *source, *spring, *s, *f, *v;
};
constexpr Twin kTwins[] = {
    {"TRB_TR", "V_TR", "SPRING_TRB", "S", "F", "V"},
    {"ROTB_ROT", "V_ROT", "SPRING_ROTB", "PHI", "TORQUE", "OMEGA"},
};

using VelocitySide = testing_support::NetlistRun;

TEST_F(VelocitySide, SourceOfZeroAgreesWithTheConverterInDcAndDrivesTheSpringInAc)
{
    const double C = 100;
    for (const Twin& t : kTwins) {
        SCOPED_TRACE(t.converter);
        const std::string c1 = std::string("C1.");
        const std::string net = std::string("V1 ") + t.source + " v 0 VALUE=0 AC_MAG=1\nC1 " + t.converter + " s v\nK1 "
            + t.spring + " s 0 C=100\n.op\n.ac dec 2 1 100\n.print op s v C1." + t.s + " C1." + t.f + " C1." + t.v
            + " K1." + t.f + "\n.print ac C1." + t.s + " C1." + t.f + " C1." + t.v + " K1." + t.f + "\n";
        ASSERT_EQ(run(net), 0) << err_;
        EXPECT_EQ(occurrences("C1: Velocity will be set to zero for DC simulation!"), 1u) << err_;
        const Csv op = result("op");
        for (const std::string& item :
            {std::string("s"), std::string("v"), c1 + t.s, c1 + t.f, c1 + t.v, std::string("K1.") + t.f})
            EXPECT_EQ(op.at(0, item), 0.0) << item;
        const Csv ac = result("ac");
        ASSERT_EQ(ac.rows.size(), 5u);
        for (size_t r = 0; r < ac.rows.size(); ++r) {
            const cplx P(0.0, 2 * kPi * ac.at(r, "freq"));
            const cplx S = 1.0 / P;
            EXPECT_LT(std::abs(ac.phasor(r, c1 + t.v) - 1.0), 1e-12) << r;
            EXPECT_LT(std::abs(ac.phasor(r, c1 + t.s) - S), 1e-12 * std::abs(S)) << r;
            EXPECT_LT(std::abs(ac.phasor(r, std::string("K1.") + t.f) - C * S), 1e-9 * C * std::abs(S)) << r;
            EXPECT_LT(std::abs(ac.phasor(r, c1 + t.f) + C * S), 1e-9 * C * std::abs(S)) << r;
        }
    }
}

TEST_F(VelocitySide, SourceOfAnotherValueContradictsTheConverter)
{
    for (const Twin& t : kTwins) {
        SCOPED_TRACE(t.converter);
        EXPECT_EQ(run(std::string("V1 ") + t.source + " v 0 VALUE=1\nC1 " + t.converter + " s v\nK1 " + t.spring
                      + " s 0 C=100\n.op\n"),
            1);
        EXPECT_NE(err_.find("no common solution"), std::string::npos) << err_;
        EXPECT_NE(err_.find("C1"), std::string::npos) << err_;
        EXPECT_NE(err_.find("V1"), std::string::npos) << err_;
    }
}

}  // namespace
