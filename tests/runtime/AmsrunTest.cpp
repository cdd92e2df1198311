// amsrun end to end: the examples run and their CSVs hold what the units
// define; wrong test benches and unit libraries are refused with file, line
// and exit status 2; a failing analysis keeps its partial CSV (exit 1).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "RuntimeFixture.h"

namespace {

using namespace runtimetest;
namespace fs = std::filesystem;

// EXAMPLES_DIR is a compile-time macro; the result is that directory joined with the given file
// name.
std::string example(const char* name) { return std::string(EXAMPLES_DIR) + "/" + name; }

// The per-test directory is named examples_<name>, and the run writes its CSVs to its out
// subdirectory.
std::string scratch(const char* name) { return scratchDir(std::string("examples_") + name) + "/out"; }

TEST(AmsrunExamples, ComparatorOnASine)
{
    const std::string out = scratch("comp_sine");
    const AmsrunResult r = runAmsrunFile(example("comp_sine.tb"), out, "-q");
    ASSERT_EQ(r.status, 0) << r.messages;
    EXPECT_EQ(r.messages, "");  // -q: errors only
    Csv csv;
    ASSERT_TRUE(readCsv(out + "/tran.csv", csv));
    // find returns a negative index for a missing column. time must be column 0, because the loop
    // reads the time as rows[k][0].
    const int val = csv.find("U1.val"), crossing = csv.find("U1.crossing"), time = csv.find("time");
    ASSERT_GE(val, 0);
    ASSERT_GE(crossing, 0);
    ASSERT_EQ(time, 0);
    int valChanges = 0, crossingChanges = 0;
    // Starting at row 1, each row is compared with the one before it, so a change counts once at
    // the row where it first appears.
    for (std::size_t k = 1; k < csv.rows.size(); ++k) {
        const double t = csv.rows[k][0];
        if (csv.rows[k][static_cast<std::size_t>(val)] != csv.rows[k - 1][static_cast<std::size_t>(val)]) {
            ++valChanges;
            // t/50e-6 must be within 1e-9 of an integer. For example, t = 150e-6 gives 3.
            EXPECT_NEAR(t / 50e-6, std::round(t / 50e-6), 1e-9) << "val changed off the 50 us grid at " << t;
        }
        if (csv.rows[k][static_cast<std::size_t>(crossing)] != csv.rows[k - 1][static_cast<std::size_t>(crossing)]) {
            ++crossingChanges;
            // sin(2 pi 1k t) = 0.25 at these times
            const double phase = std::fmod(2 * M_PI * 1e3 * t, 2 * M_PI);
            EXPECT_NEAR(std::sin(phase), 0.25, 1e-5) << "at " << t;
        }
        // Time may repeat from one row to the next, but it must never decrease.
        EXPECT_GE(t, csv.rows[k - 1][0]);
    }
    // Two crossings per period over three periods give 6 changes.
    EXPECT_EQ(crossingChanges, 6);  // three periods
    EXPECT_EQ(valChanges, 6);
    EXPECT_FALSE(fs::exists(out + "/tran.partial.csv"));
    // The directory is removed only when no ASSERT has returned early, so a failing run leaves its
    // output behind.
    fs::remove_all(out);
}

TEST(AmsrunExamples, InverterTransientAndAc)
{
    const std::string out = scratch("neg_ramp");
    const AmsrunResult r = runAmsrunFile(example("neg_ramp.tb"), out, "-q");
    ASSERT_EQ(r.status, 0) << r.messages;
    Csv ac;
    ASSERT_TRUE(readCsv(out + "/ac.csv", ac));
    const int re = ac.find("N1.val.re"), im = ac.find("N1.val.im");
    ASSERT_GE(re, 0);
    ASSERT_GE(im, 0);
    ASSERT_FALSE(ac.rows.empty());
    // Every AC frequency must show a gain of exactly −1 with no imaginary part.
    for (const auto& row : ac.rows) {
        EXPECT_EQ(row[static_cast<std::size_t>(re)], -1.0);
        EXPECT_EQ(row[static_cast<std::size_t>(im)], 0.0);
    }
    Csv op;
    ASSERT_TRUE(readCsv(out + "/op.csv", op));
    ASSERT_EQ(op.rows.size(), 1u);
    // At the operating point, the inverter output must be the exact negation of its input.
    EXPECT_EQ(op.rows[0][static_cast<std::size_t>(op.find("N1.val"))],
        -op.rows[0][static_cast<std::size_t>(op.find("N1.input"))]);
    Csv tran;
    ASSERT_TRUE(readCsv(out + "/tran.csv", tran));
    EXPECT_GT(tran.rows.size(), 10u);
    fs::remove_all(out);
}

TEST(AmsrunExamples, ChainedPair)
{
    const std::string out = scratch("comp_neg_chain");
    const AmsrunResult r = runAmsrunFile(example("comp_neg_chain.tb"), out, "-q");
    ASSERT_EQ(r.status, 0) << r.messages;
    Csv csv;
    ASSERT_TRUE(readCsv(out + "/tran.csv", csv));
    const auto comp = static_cast<std::size_t>(csv.find("U1.val")), neg = static_cast<std::size_t>(csv.find("U2.val"));
    std::vector<double> compChanges, negChanges;
    // The times at which each unit's output changes are collected, so the two lists can be paired
    // in order.
    for (std::size_t k = 1; k < csv.rows.size(); ++k) {
        if (csv.rows[k][comp] != csv.rows[k - 1][comp])
            compChanges.push_back(csv.rows[k][0]);
        if (csv.rows[k][neg] != csv.rows[k - 1][neg])
            negChanges.push_back(csv.rows[k][0]);
    }
    // Each change of U1 must reach U2, so the counts must match, and at least 4 changes must exist
    // for the pairing to mean anything.
    ASSERT_EQ(compChanges.size(), negChanges.size());
    ASSERT_GE(compChanges.size(), 4u);
    for (std::size_t k = 0; k < compChanges.size(); ++k)  // both sample every 100 us
        EXPECT_NEAR(negChanges[k] - compChanges[k], 100e-6, 1e-12);
    // After the last change, U2 holds the negation of U1.
    EXPECT_EQ(csv.rows.back()[neg], -csv.rows.back()[comp]);
    fs::remove_all(out);
}

TEST(AmsrunExamples, PlotsWhenAsked)
{
    // The test is skipped when the shell finds no gnuplot on the PATH.
    if (std::system("command -v gnuplot >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "gnuplot is not installed";
    const std::string out = scratch("plot");
    // With --plot, the run also writes tran.png beside the CSVs.
    const AmsrunResult r = runAmsrunFile(example("comp_sine.tb"), out, "-q --plot");
    ASSERT_EQ(r.status, 0) << r.messages;
    EXPECT_TRUE(fs::exists(out + "/tran.png"));
    fs::remove_all(out);
}

// label names the generated test. text is the whole bench file. line is the 1-based line expected
// in the "bench.tb:<line>: error: " prefix. message is a substring the output must contain.
struct BadBench {
    const char* label;
    std::string text;
    int line;
    const char* message;
};

class AmsrunRefuses : public ::testing::TestWithParam<BadBench> { };

TEST_P(AmsrunRefuses, NamingFileAndLine)
{
    const BadBench& c = GetParam();
    const AmsrunResult r = runAmsrun(c.text);
    EXPECT_EQ(r.status, 2) << r.messages;
    // The expectation takes the bench file to be named bench.tb, and every refusal must name its
    // file and line.
    EXPECT_NE(r.messages.find("bench.tb:" + std::to_string(c.line) + ": error: "), std::string::npos) << r.messages;
    EXPECT_NE(r.messages.find(c.message), std::string::npos) << r.messages;
    // A refused bench must not produce a transient result.
    EXPECT_FALSE(fs::exists(r.dir + "/out/tran.csv"));
}

// A valid analysis line is appended to most benches, so the only error is the one the case is
// about.
const std::string kTran = ".tran 1u 10u\n";

INSTANTIATE_TEST_SUITE_P(Benches, AmsrunRefuses,
    ::testing::Values(
        BadBench{"wrong_format_version", "* v2\n.unit " FAKE_UNIT_V2 "\n" + kTran, 2, "format 2.0 is not supported"},
        BadBench{"missing_export", ".unit " FAKE_UNIT_NO_LOOKUP "\n" + kTran, 1,
            "lacks the export pkg_dllif_lookup_identifier"},
        BadBench{"foreign_dependency", ".unit " FAKE_UNIT_FOREIGN "\n" + kTran, 1, "needs package ieee.math_real"},
        BadBench{"port_names_disagree", ".unit " FAKE_UNIT_OTHER_PORTS "\nB1 buffer\n.source B1.input 1\n" + kTran, 2,
            "B1: unit buffer names its ports differently from its declarations"},
        BadBench{"runtime_is_no_unit", ".unit " VHDLRUN_LIBRARY "\n" + kTran, 1, "is not a VHDL-AMS unit library"},
        BadBench{"no_such_unit", "U1 nosuch\n" + kTran, 1, "no unit library libnosuch.so"},
        BadBench{"unit_loaded_twice", ".unit comp\n.unit comp\n" + kTran, 2, "unit comp is loaded twice"},
        BadBench{"no_architecture", "U1 comp(rtl) ts=1u\n" + kTran, 1, "request for non-existent architecture"},
        BadBench{"unknown_generic", "U1 comp tss=1u\n" + kTran, 1, "unit comp has no generic tss (it has ts)"},
        BadBench{"generic_not_a_number", "U1 comp ts=fast\n" + kTran, 1, "generic ts takes a number, not fast"},
        BadBench{"negative_period", "\nU1 comp ts=-1u\n" + kTran, 2, "zero-order hold of temp_val has period"},
        BadBench{"input_without_default", "N1 neg ts=1u\n" + kTran, 1, "N1.input (neg) has no default value"},
        BadBench{"source_on_output", "U1 comp\n.source U1.val const 1\n" + kTran, 2, "U1.val is an output"},
        BadBench{"driven_twice", "U1 comp\n.source U1.input 1\n.source U1.input sine 0 1 1k\n" + kTran, 3,
            "driven twice (first at"},
        BadBench{"connect_backwards", "U1 comp\nN1 neg\n.connect N1.input U1.val\n" + kTran, 3, "is not an output"},
        BadBench{"unknown_port", "U1 comp\n.source U1.inp 1\n" + kTran, 2, "U1 (comp) has no port inp"},
        BadBench{"bad_waveform", "U1 comp\n.source U1.input square 1\n" + kTran, 2, "unknown waveform 'square'"},
        BadBench{"pwl_backwards", "U1 comp\n.source U1.input pwl 0 0 2u 1 1u 0\n" + kTran, 2, "must not decrease"},
        BadBench{"bad_tran", "U1 comp\n.tran 1u\n", 2, ".tran takes TSTEP TSTOP [TMAX]"},
        BadBench{"bad_number", "U1 comp\n.tran 1u 10x\n", 2, "TSTOP '10x' is not a number"},
        BadBench{"unknown_print", "U1 comp\n" + kTran + ".print tran U1.nothing\n", 3,
            "U1 (comp) has no port, quantity or signal nothing"},
        BadBench{"signal_in_ac", "U1 comp\n.ac dec 1 1 10\n.print ac U1.crossing\n", 3, "has no small-signal value"},
        BadBench{"unknown_option", ".options speed=1\nU1 comp\n" + kTran, 1, "unknown option speed"},
        BadBench{"unknown_statement", "U1 comp\n.tarn 1u 1m\n", 2, "unknown statement .tarn"},
        BadBench{"twice_declared", "U1 comp\nU1 neg\n" + kTran, 2, "instance U1 is declared twice"},
        BadBench{"lonely_continuation", "+ ts=1u\n", 1, "continues nothing"}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.label); });

// The unit asserts with severity error from 3 us on: the analysis stops
// there, keeping what it computed, and the run ends with status 1.
TEST(AmsrunFails, KeepsThePartialResult)
{
    const AmsrunResult r
        = runAmsrun(".unit " FAKE_UNIT_ASSERT "\nB1 buffer\n.source B1.input sine 0 1 10k\n.tran 1u 10u\n");
    EXPECT_EQ(r.status, 1) << r.messages;
    EXPECT_NE(r.messages.find("bench.tb:4: error: .tran failed: assertion error in buffer: buffer overflow"),
        std::string::npos)
        << r.messages;
    Csv csv;
    // A failed analysis writes tran.partial.csv and no tran.csv.
    ASSERT_TRUE(readCsv(r.dir + "/out/tran.partial.csv", csv));
    EXPECT_FALSE(fs::exists(r.dir + "/out/tran.csv"));
    ASSERT_GE(csv.rows.size(), 3u);
    // At least 3 rows are kept, and all of them come before the 3 us stop.
    EXPECT_LT(csv.rows.back()[0], 3e-6);
    for (const auto& row : csv.rows)
        EXPECT_NEAR(row[2], std::sin(2 * M_PI * 1e4 * row[0]), 1e-12);  // val = input
}

// Without generic ts the hold has period 0 and follows at every point;
// a fake unit loaded by file runs beside the compiled ones.
TEST(AmsrunRuns, PeriodZeroAndAFileUnit)
{
    // The pwl input rises from −1 at t = 0 to 1 at 10 us and crosses 0 at 5 us. U1.val drives
    // B1.input directly.
    const AmsrunResult r = runAmsrun(
        ".unit " FAKE_UNIT "\nU1 comp\nB1 buffer\n.connect U1.val B1.input\n.source U1.input pwl 0 -1 10u 1\n"
        ".tran 1u 10u\n.print tran U1.input U1.val B1.val\n");
    ASSERT_EQ(r.status, 0) << r.messages;
    Csv csv;
    ASSERT_TRUE(readCsv(r.dir + "/out/tran.csv", csv));
    for (const auto& row : csv.rows) {
        // Rows between −1e-9 and 1e-6 are not checked, which leaves room around the crossing.
        // Below it val is 1, above it val is −1.
        if (row[1] < -1e-9) {
            EXPECT_EQ(row[2], 1.0) << "at " << row[0];
        }
        if (row[1] > 1e-6) {
            EXPECT_EQ(row[2], -1.0) << "at " << row[0];
        }
        // The buffer output follows the comparator output at every printed point.
        EXPECT_EQ(row[3], row[2]);
    }
}

// Standard output and exit status of an amsrun command line.
std::pair<std::string, int> amsrunOutput(const std::string& arguments)
{
    std::string out;
    // 2>&1 merges standard error into the captured text. arguments reaches the shell unquoted, so
    // callers must quote paths themselves.
    std::FILE* pipe = popen((std::string("'") + AMSRUN_PATH + "' " + arguments + " 2>&1").c_str(), "r");
    // A pipe that cannot be opened is reported as empty output with status −1.
    if (!pipe)
        return {"", -1};
    char buffer[512];
    // The loop reads in 512-byte chunks until fread returns 0.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    const int raw = pclose(pipe);
    // A process that did not exit normally, for example one killed by a signal, gives status −1.
    return {out, WIFEXITED(raw) ? WEXITSTATUS(raw) : -1};
}

TEST(AmsrunCommandLine, Describe)
{
    // A unit can be described by name (comp) or by library path (neg). A format 2.0 library is
    // refused with status 2.
    const auto [comp, compStatus] = amsrunOutput("--describe comp");
    EXPECT_EQ(compStatus, 0);
    for (const char* line :
        {"unit comp (", "format 1.9, compiled 2013-08-15 19:00:28 UTC", "uses std.standard", "architecture behav",
            "port val2 in, default -1", "port val out, default none", "generic ts : real, default 0"})
        EXPECT_NE(comp.find(line), std::string::npos) << line << " in\n" << comp;
    const auto [neg, negStatus] = amsrunOutput(std::string("--describe ") + VHDL_NEG_LIBRARY);
    EXPECT_EQ(negStatus, 0);
    EXPECT_NE(neg.find("port input in, default none"), std::string::npos) << neg;
    const auto [v2, v2Status] = amsrunOutput(std::string("--describe ") + FAKE_UNIT_V2);
    EXPECT_EQ(v2Status, 2);
    EXPECT_NE(v2.find("format 2.0 is not supported"), std::string::npos) << v2;
}

TEST(AmsrunCommandLine, Usage)
{
    // An unknown option and a missing bench file both end with status 2; standard error is thrown
    // away.
    const std::string command = std::string("'") + AMSRUN_PATH + "' --frobnicate x.tb 2>/dev/null";
    const int raw = std::system(command.c_str());
    EXPECT_EQ(WEXITSTATUS(raw), 2);
    const int missing = std::system((std::string("'") + AMSRUN_PATH + "' -q /nonexistent/x.tb 2>/dev/null").c_str());
    EXPECT_EQ(WEXITSTATUS(missing), 2);
}

}  // namespace

namespace {

using namespace runtimetest;

// Inputs that are wrong in size rather than in form end with a message and
// exit status 1 or 2, never with a crash or a run without end.
TEST(AmsrunRefuses, Extremes)
{
    // Like BadBench, but each case carries its own expected status and no line number.
    struct Case {
        const char* label;
        std::string text;
        int status;
        const char* message;
    };
    // endless_tran and tiny_period end with status 1, like a failing analysis; the others end with
    // 2, like a refused bench. binary_noise passes an explicit length so the embedded NUL bytes
    // stay in the string. dense_pulse expects an empty message, which find always matches, so only
    // its status 0 is checked.
    const Case cases[] = {
        {"endless_tran", "U1 comp ts=1u\n.tran 1 1e300\n", 1, "would never end"},
        {"tiny_period", "U1 comp ts=1e-300\n.tran 1u 1m\n", 1, "too short for the smallest step"},
        {"huge_sweep", "N1 neg\n.source N1.input 0 ac=1\n.ac dec 1000000 1 1e300\n", 2,
            "more than 1000000 frequencies"},
        {"nan_generic", "U1 comp ts=nan\n.tran 1u 1m\n", 2, "takes a number"},
        {"binary_noise", std::string("\x01\x02\xff\xfe U1 \x7f comp\n\0\0\0.tran", 24), 2, "error"},
        {"dense_pulse", "U1 comp ts=1u\n.source U1.input pulse -1 1 0 1e-300 1e-300 1e-300 1e-299\n.tran 1u 20u\n", 0,
            ""},
    };
    for (const Case& c : cases) {
        // Each failure is labelled with the case it came from, because all cases run inside one
        // test.
        SCOPED_TRACE(c.label);
        const AmsrunResult r = runAmsrun(c.text);
        EXPECT_EQ(r.status, c.status) << r.messages;
        EXPECT_NE(r.messages.find(c.message), std::string::npos) << r.messages;
    }
}

}  // namespace
