// domsim as a user runs it: exit status, messages naming file and line,
// output files, and the source models of Domains.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/DomsimRun.h"

namespace fs = std::filesystem;

namespace {

using Csv = testing_support::CsvTable;

// domsim on netlists of the toy models, with errors only on standard error.
class Domsim : public testing_support::NetlistRun {
protected:
    // The base SetUp runs first. Every test of this fixture then runs against the toy model
    // library in quiet mode.
    void SetUp() override
    {
        NetlistRun::SetUp();
        library_ = TOY_LIBRARY;
        quiet_ = true;
    }
};

}  // namespace

// Exit status 2 marks a netlist that could not be read. Each case also requires a "file:line:"
// prefix and a fragment of the message.
TEST_F(Domsim, MalformedNetlistsExitTwoNamingFileAndLine)
{
    const struct {
        const char* what;
        const char* text;
        int line;
        const char* says;
    } cases[] = {
        {"unknown model", "V1 VSRC a 0\nR1 RESS a 0\n.op\n", 2, "unknown model RESS (did you mean RES?)"},
        {"too few pins", "R1 RES a\n.op\n", 1, "has 2 pins (A B), the line gives 1 node"},
        {"missing node before parameters", "V1 VSRC a V=1\n.op\n", 1, "the line gives 1 node"},
        {"too many pins", "R1 RES a b c\n.op\n", 1, "the line gives 3 nodes"},
        {"unknown parameter", "R1 RES a 0 X=1\n.op\n", 1, "has no parameter X"},
        {"bad number", "R1 RES a 0 R=1x\n.op\n", 1, "bad number \"1x\" for R"},
        {"output given as parameter", "R1 RES a 0 I=1\n.op\n", 1, "I is an output of RES"},
        {"duplicate name", "R1 RES a 0\n* c\nR1 RES a b\n.op\n", 3, "used twice"},
        {"bad analysis line", "R1 RES a 0\n.tran 1m\n", 2, ".tran takes TSTEP TSTOP [TMAX]"},
        {"bad ac sweep", ".ac log 10 1 1k\n", 1, "dec, oct or lin"},
        {"mixed natures", "R1 RES a 0\nR2 RTHT a 0\n.op\n", 2, "node a mixes natures"},
        {"unknown command", ".probe a\n", 1, "unknown command .probe"},
        {"set before element", ".set R1 R=2\nR1 RES a 0\n", 1, "which no element line before it declares"},
        {"print of unknown item", "R1 RES a 0\n.op\n.print op zz\n", 3, "neither NAME.OUTPUT"},
        {"print of unknown output", "R1 RES a 0\n.op\n.print op R1.Q\n", 3, "has no output or parameter Q"},
        {"unknown option", ".options speed=11\n", 1, "unknown option speed"},
        {"bad option value", ".options method=euler\n", 1, "method must be be, trap or gear2"},
        {"continuation first", "+ R=1\n", 1, "continuation"},
        {"missing include", "\n.include nothere.net\n", 2, "cannot read"},
        {"text for a number", "V1 VSRC a 0 V=high\n.op\n", 1, "bad number \"high\""},
        {"parameter without a value", "K1 CONN a b NATURE_1\n.op\n", 1, "the line gives 3 nodes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run(c.text, "bad.net"), 2) << err_;
        // For the duplicate-name case this looks for "bad.net:3:".
        EXPECT_NE(err_.find("bad.net:" + std::to_string(c.line) + ":"), std::string::npos) << err_;
        EXPECT_NE(err_.find(c.says), std::string::npos) << err_;
    }
}

TEST_F(Domsim, CircularIncludeNamesTheIncludeLine)
{
    write("a.net", "R1 RES x 0\n.include b.net\n");
    write("b.net", "* loops back\n.include a.net\n");
    EXPECT_EQ(runFile(dir_ / "a.net"), 2);
    EXPECT_NE(err_.find("b.net:2: circular include"), std::string::npos) << err_;
}

// Each mistake must end with status 2: an unknown flag, no arguments, a netlist that does not
// exist, a library that cannot be loaded, and --describe of an unknown model. Only the library
// failure's message is checked.
TEST_F(Domsim, CommandLineMistakesExitTwo)
{
    EXPECT_EQ(domsim("--frobnicate x.net"), 2);
    EXPECT_EQ(domsim(""), 2);
    EXPECT_EQ(domsim("--lib " + std::string(TOY_LIBRARY) + " " + (dir_ / "none.net").string()), 2);
    const fs::path net = write("ok.net", "R1 RES a 0\n.op\n");
    EXPECT_EQ(domsim("--lib /nonexistent/lib.so " + net.string()), 2);
    EXPECT_NE(err_.find("cannot load model library"), std::string::npos);
    EXPECT_EQ(domsim("--lib " + std::string(TOY_LIBRARY) + " --describe RESX"), 2);
}

// Status 1, unlike 2, marks a netlist that was read but could not be solved. Both voltage sources
// forcing node a must be named, as "V1, V2", and the second netlist must name the floating node f.
TEST_F(Domsim, SingularNetworksExitOneNamingNodeOrElements)
{
    EXPECT_EQ(run("V1 VSRC a 0 V=1\nV2 VSRC a 0 V=2\nR1 RES a 0\n.op\n", "par.net"), 1);
    EXPECT_NE(err_.find("singular network"), std::string::npos) << err_;
    EXPECT_NE(err_.find("V1, V2"), std::string::npos) << err_;
    EXPECT_EQ(run("V1 VSRC a 0 V=1\nR1 RES a 0\nC1 CAPG f\n.op\n", "float.net"), 1);
    EXPECT_NE(err_.find("node f is floating"), std::string::npos) << err_;
}

// With R=0 the resistor writes a non-finite value. The run must stop with status 1, name both
// instance and model, and still leave op.partial.csv.
TEST_F(Domsim, NonFiniteStampStopsNamingInstanceAndTime)
{
    EXPECT_EQ(run("V1 VSRC a 0 V=1\nR1 RES a 0 R=0\n.op\n", "nan.net"), 1);
    EXPECT_NE(err_.find("R1 (RES) wrote the non-finite value"), std::string::npos) << err_;
    EXPECT_TRUE(exists("op.partial.csv"));
}

TEST_F(Domsim, OutputsListingAndPlots)
{
    // --list-models writes one model per line to stdout.txt in the test directory, and RES must be
    // the first line.
    EXPECT_EQ(domsim("--lib " + std::string(TOY_LIBRARY) + " --list-models"), 0);
    std::ifstream listing(dir_ / "stdout.txt");
    std::string first;
    std::getline(listing, first);
    EXPECT_EQ(first, "RES");
    const fs::path net = write("rc.net",
        "V1 VSRC in 0 V=1 ACMAG=1\nR1 RES in out R=1k\nC1 CAPG out C=1u\n"
        ".op\n.tran 0.1m 2m\n.ac dec 3 10 10k\n");
    // With --plot, each of the three analyses must leave both a CSV and a PNG, and final.net must
    // be written too.
    ASSERT_EQ(domsim("-q --plot --lib " + std::string(TOY_LIBRARY) + " -o " + out().string() + " " + net.string()), 0)
        << err_;
    for (const char* f : {"op.csv", "tran.csv", "ac.csv", "final.net", "tran.png", "ac.png", "op.png"})
        EXPECT_TRUE(exists(f)) << f;
    const Csv tran = result("tran");
    EXPECT_EQ(tran.header.front(), "time");
    // The last transient row must sit at TSTOP, the 2 ms of ".tran 0.1m 2m", to within 1e-18 s.
    EXPECT_NEAR(tran.rows.back().front(), 2e-3, 1e-18);
}

// Forty random netlists of six lines each, built from a list mixing valid and broken tokens. Any
// status outside 0, 1 and 2, such as death by a signal, fails the test.
TEST_F(Domsim, RandomNetlistsNeverCrash)
{
    const char* words[] = {"R1", "RES", "VSRC", "CAPG", "DIODE", "a", "b", "0", "R=0", "R=1k", "V=1", "C=1u", ".op",
        ".tran", "1m", "0", ".ac", "dec", "3", ".print", "tran", "a", "+", "K1", "CONN", "NATURE_1=THERMAL", ".set",
        "R1", "R=-1", "1e308", "=", "\"", "V0=1e300"};
    uint32_t seed = 7;
    // A linear congruential generator with fixed seed 7 that wraps modulo 2^32 through uint32_t,
    // so every run builds the same forty netlists.
    auto next = [&seed]() { return seed = seed * 1103515245u + 12345u; };
    for (int round = 0; round < 40; ++round) {
        std::string text;
        for (int l = 0; l < 6; ++l) {
            // next() % 6 gives 0 to 5, and the loop runs down to 0 inclusive, so each line has 1
            // to 6 words. The word index uses next() >> 8, which drops the low bits, whose period
            // is short in a power-of-two LCG.
            for (int w = static_cast<int>(next() % 6); w >= 0; --w)
                text += std::string(words[(next() >> 8) % (sizeof words / sizeof words[0])]) + " ";
            text += "\n";
        }
        const int status = run(text, "fuzz.net");
        EXPECT_TRUE(status == 0 || status == 1 || status == 2) << text << "\n" << err_;
    }
}

// The source models of Domains, when the library has been built beside domsim.
class DomainsSources : public Domsim {
protected:
    // Skips the test, rather than failing it, when the Domains library file is missing or its
    // model list lacks any of five models these tests use. library_ then replaces the toy library
    // that Domsim::SetUp chose.
    void SetUp() override
    {
        Domsim::SetUp();
        library_ = DOMAINS_LIBRARY;
        if (!fs::exists(DOMAINS_LIBRARY))
            GTEST_SKIP() << "libDomains.so not built";
        domsim("--lib " + std::string(DOMAINS_LIBRARY) + " --list-models");
        std::ifstream in(dir_ / "stdout.txt");
        std::stringstream s;
        s << in.rdbuf();
        // A name counts only as a whole line, found either after a newline or at the very start
        // (rfind at position 0 is a prefix test). This way P is not matched inside PSINE.
        for (const char* m : {"P", "PSINE", "QPULSE", "RHYD", "PTRAPEZ"})
            if (s.str().find(std::string("\n") + m + "\n") == std::string::npos
                && s.str().rfind(std::string(m) + "\n", 0) != 0)
                GTEST_SKIP() << "model " << m << " not in the library yet";
    }
};

// Without VALUE, P imposes its default 1e6 on h in DC and at every transient point. The flow is
// whatever R1 draws, so it must be nonzero and must end the transient equal to the DC flow within
// 1e-9 relative.
TEST_F(DomainsSources, DefaultPressureSourceInDcAndTransient)
{
    ASSERT_EQ(
        run("P1 P h 0\nR1 RHYD h 0 K=2\n.op\n.tran 1m 5m\n.print op P1.P P1.Q\n.print tran P1.P P1.Q\n", "src.net"), 0)
        << err_;
    const Csv op = result("op");
    EXPECT_NEAR(op.at(0, "P1.P"), 1e6, 1e-6);
    const Csv tran = result("tran");
    for (size_t r = 0; r < tran.rows.size(); ++r)
        EXPECT_NEAR(tran.at(r, "P1.P"), 1e6, 1e-6);
    // The flow is the one the resistor draws: the same in DC and transient.
    EXPECT_NE(op.at(0, "P1.Q"), 0.0);
    EXPECT_NEAR(tran.at(tran.rows.size() - 1, "P1.Q"), op.at(0, "P1.Q"), 1e-9 * std::fabs(op.at(0, "P1.Q")));
}

// DC sees only OFF, so op gives 5. At FREQ=100 a half period is 5 ms, and the transient must have
// a time point within 1e-12 s of each of 5, 10, 15, 20 and 25 ms, even though steps may reach 3
// ms.
TEST_F(DomainsSources, SineIsItsOffsetInDcAndLandsOnHalfPeriodsInTransient)
{
    ASSERT_EQ(run("S1 PSINE h 0 OFF=5 AMPL=2 FREQ=100\nR1 RHYD h 0\n.op\n.tran 1m 30m 3m\n"
                  ".print op S1.P\n.print tran S1.P\n",
                  "src.net"),
        0)
        << err_;
    EXPECT_NEAR(result("op").at(0, "S1.P"), 5.0, 1e-12);
    const std::vector<double> t = result("tran").column("time");
    for (int k = 1; k <= 5; ++k) {
        // 1 s exceeds any gap in a 30 ms run, so the first time point always replaces it.
        double nearest = 1;
        for (double ti : t)
            nearest = std::min(nearest, std::fabs(ti - 5e-3 * k));
        EXPECT_LT(nearest, 1e-12) << "half period " << k;
    }
}

TEST_F(DomainsSources, TrapezoidLandsOnItsCorners)
{
    ASSERT_EQ(run("S1 PTRAPEZ h 0 AMPL=1 TRISE=1m PWIDTH=2m TFALL=1m TPERIO=10m\nR1 RHYD h 0\n"
                  ".tran 0.5m 10m 2.5m\n.print tran S1.P\n",
                  "src.net"),
        0)
        << err_;
    const std::vector<double> t = result("tran").column("time");
    for (const double corner : {1e-3, 3e-3, 4e-3}) {
        double nearest = 1;
        for (double ti : t)
            nearest = std::min(nearest, std::fabs(ti - corner));
        EXPECT_LT(nearest, 1e-12) << "corner " << corner;
    }
}

// A unit magnitude at 90 degrees is the phasor 0 + 1j. Because P imposes the value of h against
// ground, h must equal that phasor at each of the three frequencies, whatever R1 is.
TEST_F(DomainsSources, AcPhaseOfNinetyDegreesGivesJ)
{
    ASSERT_EQ(run("P1 P h 0 AC_MAG=1 AC_PHASE=90\nR1 RHYD h 0\n.ac lin 3 1 100\n.print ac h\n", "src.net"), 0) << err_;
    const Csv ac = result("ac");
    for (size_t r = 0; r < ac.rows.size(); ++r) {
        EXPECT_NEAR(ac.at(r, "h.re"), 0.0, 1e-12);
        EXPECT_NEAR(ac.at(r, "h.im"), 1.0, 1e-12);
    }
}

// The first row must be at time exactly 0, and with OFF=0 the pulse's flow there must be 0, not
// AMPL.
TEST_F(DomainsSources, FlowPulseIsOffAtTimeZero)
{
    ASSERT_EQ(run("S1 QPULSE h 0 OFF=0 AMPL=1 FREQ=10\nR1 RHYD h 0\n.tran 1m 20m\n.print tran S1.Q\n", "src.net"), 0)
        << err_;
    const Csv tran = result("tran");
    EXPECT_EQ(tran.at(0, "time"), 0.0);
    EXPECT_NEAR(tran.at(0, "S1.Q"), 0.0, 1e-15);
}

// The transient operating point is a backward-Euler step of about 1e-9 of
// TSTEP or less: a storage element's flow row then carries its stored
// quantity times 1e9 or more, and a meter's flow determined by that row is
// resolved only to the rounding of it. The run must still start, at the
// storage's initial state.
TEST_F(DomainsSources, MeterInSeriesWithAStorageStartsAtItsInitialState)
{
    // across must follow start + slope·t within 1e-9 relative, and flow must stay at flowValue
    // within flowTol. For the heat case, 5 W into C_TH=10 gives 0.5 K/s from 293 K. A pressure
    // source at P0 moves nothing, so the slope is 0. For the charging case, VOL/B = 1e-2/1e9 =
    // 1e-11, so 1e-3 gives 1e8 Pa/s, or 1000 Pa over the 10 µs run.
    const struct {
        const char* what;
        const char* net;
        const char* across;
        const char* flow;
        double start, slope, flowValue, flowTol;
    } cases[] = {
        {"heat flow into a thermal capacitance",
            "H1 H 0 a VALUE=5\nHF1 HFM a b\nC1 CTH b C_TH=10 T0=293\n.tran 0.01 1\n.print tran b HF1.H\n", "b", "HF1.H",
            293.0, 0.5, 5.0, 1e-6},
        {"volume held at its initial pressure",
            "P1 P a 0 VALUE=7.3e5\nQM1 QM a b\nV1 CHYD b VOL=1e-2 B=1e9 P0=7.3e5\n.tran 1u 10u\n.print tran b QM1.Q\n",
            "b", "QM1.Q", 7.3e5, 0.0, 0.0, 1e-6},
        {"volume charged by a flow source",
            "Q1 Q 0 a VALUE=1e-3\nQM1 QM a b\nV1 CHYD b VOL=1e-2 B=1e9 P0=7.3e5\n.tran 1u 10u\n.print tran b QM1.Q\n",
            "b", "QM1.Q", 7.3e5, 1e-3 / 1e-11, 1e-3, 1e-9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(run(c.net, "src.net"), 0) << err_;
        const Csv tran = result("tran");
        ASSERT_GT(tran.rows.size(), 2u);
        for (size_t r = 0; r < tran.rows.size(); ++r) {
            const double t = tran.at(r, "time");
            const double expected = c.start + c.slope * t;
            // The tolerance scales with expected, which is at least 293 in every case.
            EXPECT_NEAR(tran.at(r, c.across), expected, 1e-9 * expected) << "t=" << t;
            EXPECT_NEAR(tran.at(r, c.flow), c.flowValue, c.flowTol) << "t=" << t;
        }
    }
}
