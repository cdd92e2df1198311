// Parameter sweeps run as domsim processes: a thermal RC stepped over its
// resistance and heat flow gives each point's closed form, the summaries list
// every point, a failing point is reported while the others finish, and
// wrong .step lines are refused at their line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Reads the whole file as raw bytes; a file that cannot be opened reads as an empty string, so the
// checks that search it fail instead of the helper throwing.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Splits each line on commas with no quoting, which is enough for the summaries domsim writes
// here; row 0 is the header.
std::vector<std::vector<std::string>> readCsv(const fs::path& path)
{
    std::vector<std::vector<std::string>> rows;
    std::stringstream in(readFile(path));
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> cells;
        std::stringstream ss(line);
        for (std::string c; std::getline(ss, c, ',');)
            cells.push_back(c);
        // getline drops an empty last field, so a line ending in a comma gets it back:
        // "step-0002,failed (exit status 1),0," gives four cells, as many as its header.
        if (!line.empty() && line.back() == ',')
            cells.emplace_back();
        rows.push_back(cells);
    }
    return rows;
}

// Linear search of the header; a missing name records a failure and returns 0, so the caller reads
// column 0 instead of indexing out of range.
int column(const std::vector<std::string>& header, const std::string& name)
{
    for (size_t i = 0; i < header.size(); ++i)
        if (header[i] == name)
            return static_cast<int>(i);
    ADD_FAILURE() << "no column " << name;
    return 0;
}

// Status stays -1 when the process did not exit normally, for example when a signal ended it.
struct Outcome {
    int status = -1;
    std::string err;
};

class SweepTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test name and process id keep each test's folder apart from other tests and other
        // runs.
        dir_ = fs::temp_directory_path()
            / ("domsim-sweep-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-"
                + std::to_string(getpid()));
        // Clears any folder left by an earlier failed run, which TearDown keeps, so old outputs
        // cannot satisfy the checks.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override
    {
        // A failed test keeps its folder so its outputs and err.txt can be inspected.
        if (!HasFailure())
            fs::remove_all(dir_);
    }

    // The netlist is always written as rc.net, so error messages name it as "rc.net:N"; stderr
    // goes to err.txt, and extra options come before -o.
    Outcome run(const std::string& netlist, const std::string& options = "")
    {
        const fs::path net = dir_ / "rc.net";
        std::ofstream(net) << netlist;
        const std::string cmd = std::string(DOMSIM) + " --lib " + DOMAINS_LIBRARY + " " + options + " -o "
            + (dir_ / "out").string() + " " + net.string() + " 2>" + (dir_ / "err.txt").string();
        const int raw = std::system(cmd.c_str());
        Outcome o;
        o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        o.err = readFile(dir_ / "err.txt");
        return o;
    }

    fs::path out() const { return dir_ / "out"; }

    fs::path dir_;
};

// Heat flow Q into a thermal capacitance C with a resistance K to 293 K:
// the temperature settles at 293 + Q·K with the time constant K·C.
const char* kRc = "H1 H   0 t   VALUE=10\n"
                  "C1 CTH t     C_TH=1e-3 T0=293\n"
                  "R1 RTH t amb K=2\n"
                  "T1 T   amb 0 VALUE=293\n";

// Four points, 0.5 to 2 in steps of 0.5 with both ends included. For K=2 the time constant is 2
// ms, so at 2 ms the temperature is 293 + 20(1 - e^-1), about 305.64 K; the 0.01 tolerance covers
// the integration error.
TEST_F(SweepTest, EachPointHasTheClosedFormOfItsResistance)
{
    // Up to 2 ms, at most 10 us a step: the temperature at 2 ms is
    // 293 + 10 K (1 - exp(-2 ms / (K * 1 ms))).
    const Outcome o = run(
        std::string(kRc) + ".step R1.K lin 0.5 2 0.5\n.op\n.tran 1u 2m 10u\n.print op t\n.print tran t\n", "-j 2");
    ASSERT_EQ(o.status, 0) << o.err;
    const std::vector<double> ks = {0.5, 1.0, 1.5, 2.0};
    const auto op = readCsv(out() / "sweep-op.csv");
    const auto tran = readCsv(out() / "sweep-tran.csv");
    // One header row plus one row per point.
    ASSERT_EQ(op.size(), ks.size() + 1);
    ASSERT_EQ(tran.size(), ks.size() + 1);
    EXPECT_EQ(op[0], (std::vector<std::string>{"point", "outcome", "R1.K", "t"}));
    for (size_t i = 0; i < ks.size(); ++i) {
        SCOPED_TRACE("K=" + std::to_string(ks[i]));
        char folder[32];
        // Point folders are numbered from 1 and padded to four digits: the first point is
        // "step-0001".
        std::snprintf(folder, sizeof folder, "step-%04zu", i + 1);
        EXPECT_EQ(op[i + 1][0], folder);
        EXPECT_EQ(op[i + 1][1], "ok");
        EXPECT_DOUBLE_EQ(std::strtod(op[i + 1][2].c_str(), nullptr), ks[i]);
        EXPECT_NEAR(std::strtod(op[i + 1][3].c_str(), nullptr), 293.0 + 10.0 * ks[i], 1e-6);
        const double end = std::strtod(tran[i + 1][column(tran[0], "time")].c_str(), nullptr);
        const double t = std::strtod(tran[i + 1][column(tran[0], "t")].c_str(), nullptr);
        EXPECT_DOUBLE_EQ(end, 2e-3);
        EXPECT_NEAR(t, 293.0 + 10.0 * ks[i] * (1.0 - std::exp(-2e-3 / (ks[i] * 1e-3))), 0.01);
        // The point's own folder holds its full results and says its value.
        EXPECT_TRUE(fs::exists(out() / folder / "tran.csv"));
        // The overlay's value must be the same text as the summary cell, so the two cannot
        // disagree in how the value is formatted.
        EXPECT_NE(readFile(out() / folder / "point.net").find(".set R1 K=" + op[i + 1][2]), std::string::npos);
        EXPECT_NE(readFile(out() / folder / "manifest.txt").find("status: finished"), std::string::npos);
    }
}

TEST_F(SweepTest, TwoStepLinesFormAGridTheFirstVaryingSlowest)
{
    // The first .step is the outer loop: the rows run (10,1), (10,2), (10,3), (20,1), and so on.
    const Outcome o
        = run(std::string(kRc) + ".step H1.VALUE list 10 20\n.step R1.K list 1 2 3\n.op\n.print op t\n", "--plot");
    ASSERT_EQ(o.status, 0) << o.err;
    const auto op = readCsv(out() / "sweep-op.csv");
    // 2 heat flows times 3 resistances give 6 points, plus the header.
    ASSERT_EQ(op.size(), 7u);
    EXPECT_EQ(op[0], (std::vector<std::string>{"point", "outcome", "H1.VALUE", "R1.K", "t"}));
    const double q[] = {10, 10, 10, 20, 20, 20}, k[] = {1, 2, 3, 1, 2, 3};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_DOUBLE_EQ(std::strtod(op[i + 1][2].c_str(), nullptr), q[i]);
        EXPECT_DOUBLE_EQ(std::strtod(op[i + 1][3].c_str(), nullptr), k[i]);
        // At the operating point no current flows into C1, so t = 293 + Q·K; the sixth point gives
        // 293 + 20·3 = 353.
        EXPECT_NEAR(std::strtod(op[i + 1][4].c_str(), nullptr), 293.0 + q[i] * k[i], 1e-6);
    }
    const std::string points = readFile(out() / "points.txt");
    EXPECT_NE(points.find("step-0006\tH1.VALUE=20\tR1.K=3\n"), std::string::npos) << points;
    // The operating point over R1.K, one curve per heat flow.
    EXPECT_GT(fs::file_size(out() / "sweep-op.png"), 1000u);
}

// A failed point makes the run exit with status 1, while refused input exits with 2.
TEST_F(SweepTest, AFailingPointIsReportedAndTheOthersFinish)
{
    // A resistance of 0 makes the model report an error.
    const Outcome o = run(std::string(kRc) + ".step R1.K list 1 0 2\n.op\n.print op t\n");
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_NE(o.err.find("point step-0002 (R1.K=0) failed (exit status 1)"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("resistance K is zero"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("1 of 3 points failed"), std::string::npos) << o.err;
    const auto op = readCsv(out() / "sweep-op.csv");
    ASSERT_EQ(op.size(), 4u);
    EXPECT_EQ(op[1][1], "ok");
    EXPECT_EQ(op[2][1], "failed (exit status 1)");
    // The failed row keeps every column and leaves its values empty.
    EXPECT_EQ(op[2].size(), op[0].size());
    EXPECT_EQ(op[2].back(), "");
    EXPECT_EQ(op[3][1], "ok");
    // The third point, K=2, still finishes: 293 + 10·2 = 313.
    EXPECT_NEAR(std::strtod(op[3][3].c_str(), nullptr), 313.0, 1e-6);
}

// The plan only lays out the point folders and their point.net files and runs nothing, which is
// why op.csv is missing afterwards.
TEST_F(SweepTest, PlanRunAndMergeApartGiveTheSameSummary)
{
    // What a cluster does: the plan, each point as its own domsim run with
    // its overlay, then the merge.
    const std::string net = std::string(kRc) + ".step R1.K list 1 2\n.op\n.print op t\n";
    ASSERT_EQ(run(net, "--sweep-plan").status, 0);
    EXPECT_FALSE(fs::exists(out() / "step-0001" / "op.csv"));
    for (const char* p : {"step-0001", "step-0002"}) {
        const std::string cmd = std::string(DOMSIM) + " -q --lib " + DOMAINS_LIBRARY + " --point "
            + (out() / p / "point.net").string() + " -o " + (out() / p).string() + " " + (dir_ / "rc.net").string();
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    ASSERT_EQ(run(net, "--sweep-merge").status, 0);
    const auto op = readCsv(out() / "sweep-op.csv");
    ASSERT_EQ(op.size(), 3u);
    // K=1 gives 293 + 10 = 303.
    EXPECT_NEAR(std::strtod(op[1][3].c_str(), nullptr), 303.0, 1e-6);
    EXPECT_NEAR(std::strtod(op[2][3].c_str(), nullptr), 313.0, 1e-6);
}

// kRc takes four lines and .op the fifth, so each .step line is the sixth.
TEST_F(SweepTest, WrongStepLinesAreRefusedAtTheirLine)
{
    struct Case {
        const char* step;
        const char* message;
    };
    const Case cases[] = {
        {".step R9.K list 1 2", ".step: no element R9"},
        {".step R1.X list 1 2", "has no parameter X"},
        {".step R1 list 1 2", "NAME.PARAM"},
        {".step R1.K list", "at least one value"},
        {".step R1.K lin 2 1 1", "START <= STOP"},
        {".step R1.K lin 1 2 0", "STEP greater than 0"},
        {".step R1.K dec 0 10 5", "0 < START"},
        {".step R1.K lin 1 1e9 1", "more than 100000"},
        {".step R1.K log 1 2 3", "must be lin, dec or list"},
        {".step R1.K list 1 x", "bad number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        const Outcome o = run(std::string(kRc) + ".op\n" + c.step + "\n");
        EXPECT_EQ(o.status, 2);
        EXPECT_NE(o.err.find("rc.net:6"), std::string::npos) << o.err;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    }
    // A grid too large only as a whole is refused at the line that makes it so.
    const Outcome o = run(std::string(kRc) + ".op\n.step R1.K lin 1 1000 1\n.step H1.VALUE lin 1 1000 1\n");
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find("rc.net:7"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("1000000 points"), std::string::npos) << o.err;
}

TEST_F(SweepTest, ASignalStopsTheSweepAndItsRunningPoints)
{
    // Points of millions of fixed steps: SIGTERM arrives while the first two run.
    const fs::path net = dir_ / "rc.net";
    // 30 s at fixed 1 us steps is 30 million steps per point, so no point can finish before the
    // signal arrives.
    std::ofstream(net) << kRc << ".step R1.K list 1 2 3 4\n.tran 1u 30 1u\n.options fixedstep=1\n.print tran t\n";
    // fork and execl instead of system, so the pid is domsim's own and SIGTERM reaches it
    // directly, not a shell.
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open((dir_ / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The child's stderr goes to err.txt for the assertion message below.
        dup2(fd, 2);
        execl(DOMSIM, DOMSIM, "-q", "--lib", DOMAINS_LIBRARY, "-j", "2", "-o", (dir_ / "out").c_str(), net.c_str(),
            static_cast<char*>(nullptr));
        // Reached only if execl fails; _exit leaves the child without running the parent's exit
        // handlers or test framework.
        _exit(127);
    }
    // Wait until both points have started writing, then stop the sweep.
    for (int i = 0; i < 500
         && !(fs::exists(out() / "step-0001" / "manifest.txt") && fs::exists(out() / "step-0002" / "manifest.txt"));
         ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Polls for at most 500 × 20 ms = 10 s; the extra 300 ms lets both points get past their start
    // before the signal.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The sweep must end by the signal itself, not by an exit status.
    ASSERT_TRUE(WIFSIGNALED(status)) << readFile(dir_ / "err.txt");
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    const auto tran = readCsv(out() / "sweep-tran.csv");
    ASSERT_EQ(tran.size(), 5u);
    EXPECT_EQ(tran[1][1], "failed (ended by signal 15)");
    // With -j 2 only the first two points had started, so points 3 and 4 are reported as not run.
    EXPECT_EQ(tran[3][1], "not run");
    EXPECT_EQ(tran[4][1], "not run");
    // The running points stopped as a single run does, keeping their rows.
    EXPECT_NE(readFile(out() / "step-0001" / "manifest.txt").find("status: interrupted by SIGTERM"), std::string::npos);
    EXPECT_TRUE(fs::exists(out() / "step-0001" / "tran.partial.csv"));
    // A point that never started writes no manifest.
    EXPECT_FALSE(fs::exists(out() / "step-0003" / "manifest.txt"));
}

TEST_F(SweepTest, FamilyPlotsDrawEveryPoint)
{
    // --plot draws the family over all points and also each point's own plot.
    const Outcome o = run(std::string(kRc) + ".step R1.K list 1 2\n.tran 10u 1m 0.1m\n.print tran t C1.H\n", "--plot");
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(fs::exists(out() / "sweep-tran.png"));
    EXPECT_TRUE(fs::exists(out() / "step-0001" / "tran.png"));
    EXPECT_GT(fs::file_size(out() / "sweep-tran.png"), 1000u);
}

}  // namespace
