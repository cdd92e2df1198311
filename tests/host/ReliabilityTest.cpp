// domsim under faults and interruptions, run as a process: input that would
// crash, hang or fill the disk is refused at its line; failed writes, values
// that are not finite and signals end the run with a clear status while
// every row computed before is kept whole; the output folder always tells
// which run wrote what, and never loses a file the run read.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A CSV file as its header and rows of numbers; `whole` is false when the
// text does not end with a complete line.
struct Table {
    std::vector<std::string> header;
    std::vector<std::vector<double>> rows;
    bool whole = true;
};

Table readTable(const fs::path& path)
{
    Table t;
    const std::string text = readFile(path);
    t.whole = text.empty() || text.back() == '\n';
    std::stringstream in(text);
    std::string line;
    if (!std::getline(in, line))
        return t;
    std::stringstream h(line);
    for (std::string c; std::getline(h, c, ',');)
        t.header.push_back(c);
    while (std::getline(in, line)) {
        std::stringstream r(line);
        std::vector<double> row;
        for (std::string v; std::getline(r, v, ',');)
            row.push_back(std::strtod(v.c_str(), nullptr));
        t.rows.push_back(row);
    }
    return t;
}

// Hidden temporary files left in a folder.
std::vector<std::string> temporaries(const fs::path& dir)
{
    std::vector<std::string> left;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.path().filename().string().find(".tmp") != std::string::npos)
            left.push_back(entry.path().filename().string());
    return left;
}

struct Outcome {
    int status = -1;  // exit status, -1 when ended by a signal
    int signal = 0;   // the signal that ended it
    std::string err;
};

// domsim started directly (no shell), with the default action for the
// signals it catches, an optional limit on the size of the files it writes,
// and standard error kept in a file.
class Process {
public:
    Process(const std::vector<std::string>& args, const fs::path& errFile, rlim_t fileLimit = RLIM_INFINITY,
        const fs::path& outFile = "/dev/null", uid_t user = ::geteuid())
        : errFile_(errFile)
    {
        pid_ = ::fork();
        if (pid_ != 0)
            return;
        if (user != ::geteuid() && (::setgid(user) != 0 || ::setuid(user) != 0))
            ::_exit(126);
        for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ})
            std::signal(s, SIG_DFL);
        const rlimit noCore{0, 0};  // a crash under test leaves no core file
        ::setrlimit(RLIMIT_CORE, &noCore);
        if (fileLimit != RLIM_INFINITY) {
            const rlimit limit{fileLimit, fileLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            std::signal(SIGXFSZ, SIG_IGN);  // as a shell under a limit often leaves it
        }
        if (!std::freopen(errFile.c_str(), "w", stderr) || !std::freopen(outFile.c_str(), "w", stdout))
            ::_exit(127);
        std::vector<char*> argv{const_cast<char*>(DOMSIM)};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(DOMSIM, argv.data());
        ::_exit(127);
    }

    pid_t pid() const { return pid_; }

    // Waits for the end; a process still running after `limit` is killed
    // and reported as such (a hung run fails the test instead of blocking it).
    Outcome wait(std::chrono::seconds limit = std::chrono::seconds(120))
    {
        Outcome o;
        int raw = 0;
        const auto until = std::chrono::steady_clock::now() + limit;
        while (::waitpid(pid_, &raw, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &raw, 0);
                ADD_FAILURE() << "domsim did not end; killed";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (WIFEXITED(raw))
            o.status = WEXITSTATUS(raw);
        if (WIFSIGNALED(raw))
            o.signal = WTERMSIG(raw);
        o.err = readFile(errFile_);
        return o;
    }

private:
    pid_t pid_ = -1;
    fs::path errFile_;
};

class Reliability : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path()
            / ("domsim-reliability-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        out_ = dir_ / "out";
    }
    void TearDown() override
    {
        if (!HasFailure())
            fs::remove_all(dir_);
    }

    fs::path write(const std::string& name, const std::string& text) const
    {
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return dir_ / name;
    }
    // Runs a netlist with the toy models (or `library`) into out_.
    Outcome run(const std::string& text, const std::string& library = TOY_LIBRARY, rlim_t fileLimit = RLIM_INFINITY)
    {
        const fs::path net = write("net.net", text);
        return Process({"--lib", library, "-o", out_.string(), net.string()}, dir_ / "stderr.txt", fileLimit).wait();
    }
    // The Domains library when it is built and has the models.
    bool domainsWith(const std::vector<std::string>& models)
    {
        if (!fs::exists(DOMAINS_LIBRARY))
            return false;
        const fs::path listing = dir_ / "models.txt";
        if (Process({"--lib", DOMAINS_LIBRARY, "--list-models"}, dir_ / "stderr.txt", RLIM_INFINITY, listing)
                .wait()
                .status
            != 0)
            return false;
        const std::string all = "\n" + readFile(listing);
        for (const std::string& m : models)
            if (all.find("\n" + m + "\n") == std::string::npos)
                return false;
        return true;
    }

    fs::path dir_, out_;
};

const char* kRc = "R1 RES a 0 R=1k\nC1 CAPG a C=1u V0=2\n";  // a = 2 exp(-t / 1 ms)

// Input that would crash, hang, never end or fill the disk: exit 2 naming the
// line, before anything is written.
TEST_F(Reliability, InputThatCannotRunSensiblyIsRefusedAtItsLine)
{
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    struct Case {
        std::string text;
        std::string where;
        std::string says;
    } cases[] = {
        {std::string(kRc) + ".ac dec 1 1e-300 1e300\n", "net.net:3:", "beyond the range of numbers"},
        {std::string(kRc) + ".ac dec 1e7 1e-150 1e150\n", "net.net:3:", "3e+09 frequencies"},
        {std::string(kRc) + ".ac oct 1e7 1 1e100\n", "net.net:3:", "frequencies, more than"},
        {std::string(kRc) + ".tran 1m 1e12\n", "net.net:3:", "at least 1e+15 steps"},
        {std::string(kRc) + ".tran 1e167 1e170\n", "net.net:3:", "must lie between"},
        {std::string(kRc) + ".tran 1e-300 1e-297\n", "net.net:3:", "must lie between"},
        {std::string(kRc) + ".options hmin=1e300\n.tran 1m 10m\n", "net.net:4:", "hmin=1e+300 ("},
        {std::string(kRc) + ".options hmin=2m\n.tran 1m 10m\n", "net.net:4:", "no step could respect both"},
        {"R1 RES t,x 0 R=1\n.op\n", "net.net:1:", "node name \"t,x\" holds a comma"},
        {"R,1 RES a 0 R=1\n.op\n", "net.net:1:", "element name \"R,1\" holds a comma"},
        {"R1 RES a 0 R=1 R=2\n.op\n", "net.net:1:", "parameter R is given twice on the line of R1"},
        {"R1 RES a 0 R=1\n.set R1 R=1 R=2\n.op\n", "net.net:2:", "parameter R is given twice"},
        {"R1 RES a 0 R=1\n.options reltol=1e-3 reltol=1e-4\n.op\n", "net.net:2:", "option reltol is given twice"},
        {std::string("R1 RES a 0 R=1\nR2 RES a") + '\0' + "b 0 R=1\n.op\n", "net.net:2:", "NUL byte"},
        {"R1 RES a 0 R=+-1\n.op\n", "net.net:1:", "bad number \"+-1\" for R"},
        {"R1 RES a 0 R=1\n.include /dev/zero\n.op\n", "net.net:2:", "not a regular file"},
        {"R1 RES a 0 R=1\n.include /dev/urandom\n.op\n", "net.net:2:", "not a regular file"},
        {"R1 RES a 0 R=1\n.include fifo\n.op\n", "net.net:2:", "not a regular file"},
    };
    for (const Case& c : cases) {
        fs::remove_all(out_);
        const Outcome o = run(c.text);
        EXPECT_EQ(o.status, 2) << c.says << "\n" << o.err;
        EXPECT_NE(o.err.find(c.where), std::string::npos) << o.err;
        EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
        EXPECT_FALSE(fs::exists(out_)) << c.says;
    }
    // The netlist itself must be a regular file.
    const Outcome o = Process({"--lib", TOY_LIBRARY, "-o", out_.string(), "/dev/zero"}, dir_ / "stderr.txt").wait();
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find("/dev/zero: not a regular file"), std::string::npos) << o.err;
}

// A first step that hmin overrides is said, and the run goes on.
TEST_F(Reliability, AnHminLongerThanTstepIsSaidAndTaken)
{
    const Outcome o = run(std::string(kRc) + ".options hmin=1u\n.tran 1n 1m 10u\n.print tran a\n");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.err.find("net.net:4: hmin=1e-06 (" + (dir_ / "net.net").string()
                  + ":3) is longer than TSTEP=1e-09: the first step is hmin"),
        std::string::npos)
        << o.err;
    const Table t = readTable(out_ / "tran.csv");
    ASSERT_GT(t.rows.size(), 2u);
    EXPECT_NEAR(t.rows[1][0], 1e-6, 1e-12);
}

// Past a file-size limit the write fails: exit 1 naming tran.csv, and the
// partial file holds whole rows that are the solution, nothing cut.
TEST_F(Reliability, AFailedWriteIsAFailureAndKeepsWholeRows)
{
    const Outcome o = run(std::string(kRc) + ".tran 1u 10m\n.print tran a\n", TOY_LIBRARY, 20 * 1024);
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_NE(o.err.find("cannot write " + (out_ / "tran.csv").string() + ": File too large"), std::string::npos)
        << o.err;
    EXPECT_EQ(o.err.find("tran analysis done"), std::string::npos) << o.err;
    EXPECT_FALSE(fs::exists(out_ / "tran.csv"));
    EXPECT_TRUE(temporaries(out_).empty());
    const Table t = readTable(out_ / "tran.partial.csv");
    EXPECT_TRUE(t.whole);
    ASSERT_GT(t.rows.size(), 100u);
    EXPECT_LE(fs::file_size(out_ / "tran.partial.csv"), 20u * 1024u);
    for (size_t r = 0; r < t.rows.size(); ++r) {
        ASSERT_EQ(t.rows[r].size(), 2u) << "row " << r;
        EXPECT_NEAR(t.rows[r][1], 2.0 * std::exp(-t.rows[r][0] / 1e-3), 2e-3) << "row " << r;
    }
    EXPECT_NE(readFile(out_ / "manifest.txt").find("status: failed"), std::string::npos);
}

// A folder where a result goes: exit 1 naming it, before the run, the folder
// left as it was.
TEST_F(Reliability, AFolderInTheWayOfAResultIsNamed)
{
    fs::create_directories(out_ / "op.csv" / "inside");
    const Outcome o = run(std::string(kRc) + ".op\n");
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_NE(o.err.find((out_ / "op.csv").string() + " is in the way"), std::string::npos) << o.err;
    EXPECT_TRUE(fs::is_directory(out_ / "op.csv" / "inside"));
    EXPECT_TRUE(temporaries(out_).empty());
}

// An output folder that cannot be written is named (as an ordinary user:
// root writes anywhere).
TEST_F(Reliability, AnUnwritableFolderIsNamed)
{
    const uid_t nobody = 65534;
    const fs::path net = write("net.net", std::string(kRc) + ".op\n");
    fs::create_directories(out_);
    fs::permissions(out_,
        fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read | fs::perms::others_exec
            | fs::perms::group_read | fs::perms::group_exec);
    fs::permissions(dir_, fs::perms::others_all, fs::perm_options::add);
    const Outcome o = Process({"--lib", TOY_LIBRARY, "-o", out_.string(), net.string()}, dir_ / "stderr.txt",
        RLIM_INFINITY, "/dev/null", ::geteuid() == 0 ? nobody : ::geteuid())
                          .wait();
    fs::permissions(out_, fs::perms::owner_all);
    if (o.status == 126)
        GTEST_SKIP() << "cannot run as another user";
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_NE(o.err.find("cannot write in the output folder " + out_.string()), std::string::npos) << o.err;
    EXPECT_TRUE(temporaries(out_).empty());
}

// Recorded values that are not finite: exit 1 naming the item and the time
// or frequency; the rows before are kept.
TEST_F(Reliability, RecordedValuesThatAreNotFiniteStopTheAnalysis)
{
    if (!domainsWith({"P", "PSINE", "WM_HYD", "RHYD", "MMF", "WM_MAG", "RMAG", "H", "CTH", "RTH"}))
        GTEST_SKIP() << "the Domains models are not built";
    {
        const Outcome o = run("P1 P a 0 VALUE=1e160\nW1 WM_HYD a 0 a b\nR1 RHYD b 0 K=1\n.op\n", DOMAINS_LIBRARY);
        EXPECT_EQ(o.status, 1) << o.err;
        EXPECT_NE(o.err.find("op analysis (" + (dir_ / "net.net").string() + ":4): W1.POWER is not finite (inf)"),
            std::string::npos)
            << o.err;
        const Table t = readTable(out_ / "op.partial.csv");
        EXPECT_EQ(t.header.size(), 7u);
        EXPECT_TRUE(t.rows.empty());
        EXPECT_FALSE(fs::exists(out_ / "op.csv"));
    }
    {
        // POWER = a^2/K passes the largest double when a = 1e155 sin(2 pi t)
        // passes 1.34e154, at t = 21.4 ms.
        const Outcome o = run("P1 PSINE a 0 AMPL=1e155 FREQ=1 TPERIO=1\nW1 WM_HYD a 0 a b\nR1 RHYD b 0 K=1\n"
                              ".options fixedstep=1\n.tran 1m 1\n.print tran a W1.POWER\n",
            DOMAINS_LIBRARY);
        EXPECT_EQ(o.status, 1) << o.err;
        EXPECT_NE(o.err.find("W1.POWER is not finite (inf) at time 0.022"), std::string::npos) << o.err;
        const Table t = readTable(out_ / "tran.partial.csv");
        ASSERT_EQ(t.rows.size(), 22u);
        for (const auto& row : t.rows) {
            EXPECT_NEAR(row[1], 1e155 * std::sin(2 * M_PI * row[0]), 1e-6 * 1e155);
            EXPECT_NEAR(row[2], row[1] * row[1], 1e-6 * std::max(1.0, row[1] * row[1]));
        }
    }
    {
        const Outcome o
            = run("F1 MMF 0 a AC_MAG=1\nW1 WM_MAG a 0 a b\nR1 RMAG b 0 K=1\n.ac lin 2 1e307 1e308\n", DOMAINS_LIBRARY);
        EXPECT_EQ(o.status, 1) << o.err;
        EXPECT_NE(o.err.find("is not finite"), std::string::npos) << o.err;
        EXPECT_NE(o.err.find("at frequency 1e+307"), std::string::npos) << o.err;
        EXPECT_EQ(o.err.find("0000000000"), std::string::npos) << "frequencies as %g: " << o.err;
        EXPECT_TRUE(fs::exists(out_ / "ac.partial.csv"));
    }
    {
        // A frequency in the engine's own messages is a %g number too.
        const Outcome o
            = run("H1 H 0 t AC_MAG=1\nC1 CTH t C_TH=1\nR1 RTH t 0 K=1\n.ac lin 1 1e308 1e308\n", DOMAINS_LIBRARY);
        EXPECT_EQ(o.status, 1) << o.err;
        EXPECT_NE(o.err.find("at frequency 1e+308"), std::string::npos) << o.err;
        EXPECT_EQ(o.err.find("0000000000"), std::string::npos) << o.err;
    }
}

// A netlist (or an include) that is also a result of the run is refused
// before anything is written, and stays as it was.
TEST_F(Reliability, AFileTheRunReadsIsNeverWrittenOver)
{
    const std::string net = std::string(kRc) + ".tran 10u 1m\n";
    write("final.net", net);
    {
        const Outcome o
            = Process({"--lib", TOY_LIBRARY, "-o", dir_.string(), (dir_ / "final.net").string()}, dir_ / "stderr.txt")
                  .wait();
        EXPECT_EQ(o.status, 2) << o.err;
        EXPECT_NE(o.err.find("is read by this run and is also its result final.net"), std::string::npos) << o.err;
        EXPECT_EQ(readFile(dir_ / "final.net"), net);
        EXPECT_FALSE(fs::exists(dir_ / "tran.csv"));
    }
    {
        ASSERT_EQ(run(net).status, 0);
        const std::string end = readFile(out_ / "final.net");
        ASSERT_NE(end.find(".set C1"), std::string::npos);
        const Outcome o = run(std::string(kRc) + ".include out/final.net\n.tran 10u 1m\n");
        EXPECT_EQ(o.status, 2) << o.err;
        EXPECT_EQ(readFile(out_ / "final.net"), end);
    }
}

// Three runs into one folder: each leaves only its own results, and the
// manifest says which run wrote them and how it ended.
TEST_F(Reliability, AFolderHoldsTheResultsOfOneRunAndSaysWhich)
{
    ASSERT_EQ(run(std::string(kRc) + ".op\n.tran 10u 1m\n.ac dec 2 1 1k\n").status, 0);
    for (const char* f : {"op.csv", "tran.csv", "ac.csv", "final.net"})
        EXPECT_TRUE(fs::exists(out_ / f)) << f;
    std::string manifest = readFile(out_ / "manifest.txt");
    EXPECT_NE(manifest.find("status: finished"), std::string::npos) << manifest;
    EXPECT_NE(manifest.find("netlist: " + (dir_ / "net.net").string()), std::string::npos) << manifest;
    EXPECT_NE(
        manifest.find("tran (" + (dir_ / "net.net").string() + ":4): done; tran.csv final.net"), std::string::npos)
        << manifest;

    // Fails in the transient, after its operating point.
    Outcome o = run(std::string(kRc) + "B1 BAD a T=0.5m\n.op\n.tran 10u 1m\n.ac dec 2 1 1k\n");
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_TRUE(fs::exists(out_ / "op.csv"));
    EXPECT_TRUE(fs::exists(out_ / "tran.partial.csv"));
    manifest = readFile(out_ / "manifest.txt");
    EXPECT_FALSE(fs::exists(out_ / "ac.csv"));
    EXPECT_FALSE(fs::exists(out_ / "final.net"));
    EXPECT_FALSE(fs::exists(out_ / "tran.csv"));
    EXPECT_NE(manifest.find("ac ("), std::string::npos);
    EXPECT_NE(manifest.find("): not run"), std::string::npos) << manifest;
    EXPECT_EQ(manifest.find("status: finished"), std::string::npos) << manifest;

    // Fails at the operating point: only its partial file and the manifest.
    o = run("V1 VSRC a 0 V=1\nV2 VSRC a 0 V=2\n.op\n.tran 10u 1m\n");
    EXPECT_EQ(o.status, 1) << o.err;
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(out_))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"manifest.txt", "op.partial.csv"}));
    manifest = readFile(out_ / "manifest.txt");
    EXPECT_NE(manifest.find("status: failed"), std::string::npos) << manifest;
    EXPECT_NE(manifest.find(":3): failed; op.partial.csv; "), std::string::npos) << manifest;
    EXPECT_NE(manifest.find(":4): not run"), std::string::npos) << manifest;
}

// SIGINT and SIGTERM: the run ends by the signal, its partial file holds the
// solution computed so far in whole rows, and no temporary is left.
TEST_F(Reliability, ASignalKeepsWhatWasComputedAndEndsByThatSignal)
{
    const fs::path net = write("net.net", std::string(kRc) + ".op\n.tran 1n 10m\n.print tran a\n");
    for (const int sig : {SIGINT, SIGTERM}) {
        fs::remove_all(out_);
        Process p({"--lib", TOY_LIBRARY, "-o", out_.string(), net.string()}, dir_ / "stderr.txt");
        // Wait until the transient has written rows to its temporary file.
        bool writing = false;
        for (int i = 0; i < 6000 && !writing; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            for (const std::string& f : temporaries(out_))
                writing = writing || (f.find(".tran.csv.tmp") == 0 && fs::file_size(out_ / f) > 4096);
        }
        ASSERT_TRUE(writing);
        ::kill(p.pid(), sig);
        const Outcome o = p.wait();
        EXPECT_EQ(o.signal, sig) << o.err;
        EXPECT_NE(o.err.find("interrupted by " + std::string(sig == SIGINT ? "SIGINT" : "SIGTERM")), std::string::npos)
            << o.err;
        EXPECT_TRUE(temporaries(out_).empty());
        EXPECT_TRUE(fs::exists(out_ / "op.csv"));
        EXPECT_FALSE(fs::exists(out_ / "tran.csv"));
        const Table t = readTable(out_ / "tran.partial.csv");
        EXPECT_TRUE(t.whole);
        ASSERT_GT(t.rows.size(), 64u);
        for (size_t r = 0; r < t.rows.size(); r += 97) {
            ASSERT_EQ(t.rows[r].size(), 2u);
            EXPECT_NEAR(t.rows[r][1], 2.0 * std::exp(-t.rows[r][0] / 1e-3), 2e-3) << "row " << r;
        }
        const std::string manifest = readFile(out_ / "manifest.txt");
        EXPECT_NE(manifest.find("status: interrupted by"), std::string::npos) << manifest;
        EXPECT_NE(manifest.find("): interrupted by"), std::string::npos) << manifest;
    }
}

// A model that crashes (a segmentation fault, an abort inside the plug-in):
// the run ends by that signal with a message naming the instance and its
// function, the rows computed before are kept whole as the partial file,
// the manifest says which instance crashed in which function, and neither a
// temporary nor the folder's lock stays.
TEST_F(Reliability, AModelThatCrashesKeepsWhatWasComputedAndNamesItself)
{
    const std::string net = (dir_ / "net.net").string();
    for (const int mode : {1, 2}) {
        fs::remove_all(out_);
        const Outcome o = run(std::string(kRc) + "X1 CRASH a T=0.5m MODE=" + std::to_string(mode)
            + "\n.op\n.tran 1u 1m\n.ac dec 2 1 1k\n.print tran a\n");
        const int crash = mode == 1 ? SIGSEGV : SIGABRT;
        SCOPED_TRACE(o.err);
        EXPECT_EQ(o.signal, crash);
        EXPECT_NE(o.err.find("domsim: error: X1 (CRASH) crashed in its simulate function ("
                      + std::string(mode == 1 ? "SIGSEGV" : "SIGABRT") + ", "),
            std::string::npos);
        EXPECT_NE(o.err.find("during the tran analysis (" + net + ":5)"), std::string::npos);
        EXPECT_TRUE(temporaries(out_).empty());
        EXPECT_FALSE(fs::exists(out_ / ".run.lock"));
        EXPECT_TRUE(fs::exists(out_ / "op.csv"));
        EXPECT_FALSE(fs::exists(out_ / "tran.csv"));
        EXPECT_FALSE(fs::exists(out_ / "ac.partial.csv"));
        const Table t = readTable(out_ / "tran.partial.csv");
        EXPECT_TRUE(t.whole);
        ASSERT_GT(t.rows.size(), 100u);  // more than the rows written before the last flush
        EXPECT_LT(t.rows.back()[0], 0.5e-3);
        EXPECT_GT(t.rows.back()[0], 0.49e-3);  // the buffered rows were kept too
        for (size_t r = 0; r < t.rows.size(); r += 7) {
            ASSERT_EQ(t.rows[r].size(), 2u);
            EXPECT_NEAR(t.rows[r][1], 2.0 * std::exp(-t.rows[r][0] / 1e-3), 2e-3) << "row " << r;
        }
        const std::string manifest = readFile(out_ / "manifest.txt");
        EXPECT_NE(manifest.find("status: crashed\n"), std::string::npos) << manifest;
        EXPECT_NE(manifest.find("op (" + net + ":4): done; op.csv\n"), std::string::npos) << manifest;
        EXPECT_NE(manifest.find("tran (" + net + ":5): crashed; tran.partial.csv\n"), std::string::npos) << manifest;
        EXPECT_NE(manifest.find("ac (" + net + ":6): not run\n"), std::string::npos) << manifest;
        EXPECT_NE(manifest.find("crash: X1 (CRASH) crashed in its simulate function"), std::string::npos) << manifest;
    }
}

// A sweep goes on past a point whose model crashes: the point is reported
// as crashed with the instance named, the others finish.
TEST_F(Reliability, ASweepGoesOnPastAPointThatCrashes)
{
    const Outcome o = run(std::string(kRc) + "X1 CRASH a T=0.5m\n.step X1.T list 0.5m 2m\n.tran 1u 1m\n");
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_NE(o.err.find("point step-0001 (X1.T=0.0005) failed (crashed by signal " + std::to_string(SIGSEGV)),
        std::string::npos)
        << o.err;
    EXPECT_NE(o.err.find("X1 (CRASH) crashed in its simulate function"), std::string::npos) << o.err;
    EXPECT_TRUE(fs::exists(out_ / "step-0001" / "tran.partial.csv"));
    EXPECT_TRUE(fs::exists(out_ / "step-0002" / "tran.csv"));
    EXPECT_NE(readFile(out_ / "step-0001" / "manifest.txt").find("status: crashed"), std::string::npos);
    const std::string summary = readFile(out_ / "sweep-tran.csv");
    EXPECT_NE(summary.find("step-0002,ok,"), std::string::npos) << summary;
}

// A model that hangs: the first signal cannot stop the run between points,
// a second one ends it at once; the manifest then says the run was
// interrupted, and no temporary or lock stays.
TEST_F(Reliability, ASecondSignalEndsAHungRunWithoutAStaleClaim)
{
    const fs::path net = write("net.net", std::string(kRc) + "X1 CRASH a T=0.5m MODE=3\n.op\n.tran 1u 1m\n");
    Process p({"--lib", TOY_LIBRARY, "-o", out_.string(), net.string()}, dir_ / "stderr.txt");
    bool hung = false;  // the transient's rows up to 0.5 ms are written out, then nothing
    for (int i = 0; i < 6000 && !hung; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        hung = fs::exists(out_ / "op.csv") && !temporaries(out_).empty();
    }
    ASSERT_TRUE(hung);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::kill(p.pid(), SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::kill(p.pid(), SIGTERM);
    const Outcome o = p.wait();
    EXPECT_EQ(o.signal, SIGTERM) << o.err;
    EXPECT_TRUE(temporaries(out_).empty());
    EXPECT_FALSE(fs::exists(out_ / ".run.lock"));
    const std::string manifest = readFile(out_ / "manifest.txt");
    EXPECT_NE(manifest.find("status: interrupted by SIGTERM\n"), std::string::npos) << manifest;
    EXPECT_NE(manifest.find(":5): interrupted by SIGTERM\n"), std::string::npos) << manifest;
    EXPECT_NE(manifest.find(":4): done; op.csv\n"), std::string::npos) << manifest;
}

}  // namespace
