// The output folder on a user's bad day, domsim, amsrun and sweeps run as
// processes: a disk that fills up at any point of a run leaves no temporary
// file, no lock and no manifest that claims a run still going; two runs into
// one folder do not mix their files, the second is refused at once naming
// the run that holds it; the lock goes on every way a run ends, and one left
// by a process that has ended is taken over.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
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

struct Outcome {
    int status = -1;  // exit status, -1 when ended by a signal
    int signal = 0;
    std::string err;
};

// A command started directly, standard error in a file, an optional limit on
// the size of the files it writes.
class Process {
public:
    Process(const std::string& program, const std::vector<std::string>& args, const fs::path& errFile,
        rlim_t fileLimit = RLIM_INFINITY)
        : errFile_(errFile)
    {
        pid_ = ::fork();
        if (pid_ != 0)
            return;
        for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ})
            std::signal(s, SIG_DFL);
        if (fileLimit != RLIM_INFINITY) {
            const rlimit limit{fileLimit, fileLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            std::signal(SIGXFSZ, SIG_IGN);
        }
        if (!std::freopen(errFile.c_str(), "w", stderr) || !std::freopen("/dev/null", "w", stdout))
            ::_exit(127);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }

    pid_t pid() const { return pid_; }
    bool running() const { return ::kill(pid_, 0) == 0 && !ended_; }

    Outcome wait()
    {
        Outcome o;
        int raw = 0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (::waitpid(pid_, &raw, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &raw, 0);
                ADD_FAILURE() << "the process did not end; killed";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ended_ = true;
        if (WIFEXITED(raw))
            o.status = WEXITSTATUS(raw);
        if (WIFSIGNALED(raw))
            o.signal = WTERMSIG(raw);
        o.err = readFile(errFile_);
        return o;
    }

private:
    pid_t pid_ = -1;
    bool ended_ = false;
    fs::path errFile_;
};

// Hidden files a run may leave (temporaries, the lock) anywhere in a folder,
// and manifests that still say a run is going.
std::vector<std::string> leftovers(const fs::path& dir)
{
    std::vector<std::string> left;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().filename().string();
        if (name[0] == '.')
            left.push_back(it->path().string());
        if (name == "manifest.txt" && readFile(it->path()).find("status: running") != std::string::npos)
            left.push_back(it->path().string() + " says running");
    }
    return left;
}

// Every CSV in a folder ends with a whole line.
std::vector<std::string> cutFiles(const fs::path& dir)
{
    std::vector<std::string> cut;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator(); ++it) {
        if (it->path().extension() != ".csv" || !it->is_regular_file())
            continue;
        const std::string text = readFile(it->path());
        if (!text.empty() && text.back() != '\n')
            cut.push_back(it->path().string());
    }
    return cut;
}

const char* kRc = "R1 RES a 0 R=1k\nC1 CAPG a C=1u V0=2\n";  // a = 2 exp(-t / 1 ms)

class OutputFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path()
            / ("domsim-output-folder-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        out_ = dir_ / "out";
    }
    void TearDown() override
    {
        unmount();
        if (!HasFailure())
            fs::remove_all(dir_);
    }

    fs::path write(const std::string& name, const std::string& text) const
    {
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return dir_ / name;
    }
    Process domsim(const fs::path& net, const fs::path& out, const std::string& err = "stderr.txt",
        rlim_t fileLimit = RLIM_INFINITY) const
    {
        return Process(DOMSIM, {"--lib", TOY_LIBRARY, "-o", out.string(), net.string()}, dir_ / err, fileLimit);
    }
    Process amsrun(const fs::path& bench, const fs::path& out, const std::string& err = "stderr.txt") const
    {
        return Process(AMSRUN, {"-o", out.string(), bench.string()}, dir_ / err);
    }
    // A fresh tmpfs of `pages` pages at dir_/disk; false where mounting is
    // not allowed.
    bool mountDisk(int pages)
    {
        unmount();
        disk_ = dir_ / "disk";
        fs::create_directories(disk_);
        const std::string options = "size=" + std::to_string(pages * 4) + "k";
        mounted_ = ::mount("tmpfs", disk_.c_str(), "tmpfs", 0, options.c_str()) == 0;
        return mounted_;
    }
    void unmount()
    {
        if (mounted_)
            ::umount2(disk_.c_str(), MNT_DETACH);
        mounted_ = false;
    }
    // Waits until a file appears (at most a minute).
    static bool appears(const fs::path& path)
    {
        for (int i = 0; i < 6000; ++i) {
            if (fs::exists(path) && fs::file_size(path) > 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    fs::path dir_, out_, disk_;
    bool mounted_ = false;
};

// A disk that fills up at every point of a run in turn (one more page each
// time): the run ends 0 or 1, never by a crash; a failure names the file;
// no temporary or lock stays, no manifest says the run is still going, a
// manifest that is there says how it ended, and every CSV holds whole rows.
TEST_F(OutputFolder, AFullDiskAtAnyPointLeavesNothingTemporaryNorAStaleClaim)
{
    const fs::path net = write("net.net", std::string(kRc) + ".op\n.tran 10u 3m\n.ac dec 5 1 1k\n.print tran a\n");
    int failures = 0;
    for (int pages = 1; pages <= 14; ++pages) {
        if (!mountDisk(pages))
            GTEST_SKIP() << "cannot mount a tmpfs here (see the RLIMIT_FSIZE cases)";
        const Outcome o = domsim(net, disk_ / "out").wait();
        SCOPED_TRACE(std::to_string(pages) + " pages: " + o.err);
        ASSERT_TRUE(o.status == 0 || o.status == 1);
        EXPECT_EQ(leftovers(disk_), std::vector<std::string>());
        EXPECT_EQ(cutFiles(disk_), std::vector<std::string>());
        const fs::path manifest = disk_ / "out" / "manifest.txt";
        if (o.status == 1) {
            ++failures;
            EXPECT_NE(o.err.find("No space left on device"), std::string::npos);
            EXPECT_NE(o.err.find("cannot write " + (disk_ / "out").string()), std::string::npos);
            if (fs::exists(manifest)) {
                EXPECT_NE(readFile(manifest).find("status: failed"), std::string::npos);
            }
        } else {
            EXPECT_NE(readFile(manifest).find("status: finished"), std::string::npos);
        }
    }
    EXPECT_GE(failures, 4);  // the manifest, op, tran, final.net or ac each in turn
}

// The same for amsrun: its CSV, its partial file.
TEST_F(OutputFolder, AFullDiskUnderAmsrunLeavesNothingTemporary)
{
    const fs::path bench = write("bench.tb",
        ".unit comp\nU1 comp ts=50u\n.source U1.input sine 0 1 1k\n"
        ".source U1.thres const 0.25\n.op\n.tran 1u 3m\n.print tran U1.val\n");
    for (int pages = 1; pages <= 6; ++pages) {
        if (!mountDisk(pages))
            GTEST_SKIP() << "cannot mount a tmpfs here";
        const Outcome o = amsrun(bench, disk_ / "out").wait();
        SCOPED_TRACE(std::to_string(pages) + " pages: " + o.err);
        ASSERT_TRUE(o.status == 0 || o.status == 1);
        EXPECT_EQ(leftovers(disk_), std::vector<std::string>());
        EXPECT_EQ(cutFiles(disk_), std::vector<std::string>());
        if (o.status == 1) {
            EXPECT_NE(o.err.find("No space left on device"), std::string::npos);
        }
    }
}

// A sweep's points and summaries on a disk that fills up.
TEST_F(OutputFolder, AFullDiskUnderASweepLeavesNothingTemporaryNorAStaleClaim)
{
    const fs::path net = write("net.net", std::string(kRc) + ".step R1.R list 1k 2k\n.op\n.tran 10u 1m\n");
    for (int pages = 1; pages <= 16; pages += 1) {
        if (!mountDisk(pages))
            GTEST_SKIP() << "cannot mount a tmpfs here";
        const Outcome o = domsim(net, disk_ / "out").wait();
        SCOPED_TRACE(std::to_string(pages) + " pages: " + o.err);
        ASSERT_TRUE(o.status == 0 || o.status == 1 || o.status == 2);
        EXPECT_EQ(leftovers(disk_), std::vector<std::string>());
        EXPECT_EQ(cutFiles(disk_), std::vector<std::string>());
    }
}

// Without a mount: a file-size limit fails every write of a run, from its
// manifest on, or only the larger files.
TEST_F(OutputFolder, AFileSizeLimitLeavesNothingTemporaryNorAStaleClaim)
{
    const fs::path net = write("net.net", std::string(kRc) + ".op\n.tran 1u 5m\n.print tran a\n");
    for (const rlim_t limit : {rlim_t{64}, rlim_t{400}, rlim_t{8192}}) {
        fs::remove_all(out_);
        const Outcome o = domsim(net, out_, "stderr.txt", limit).wait();
        SCOPED_TRACE(std::to_string(limit) + " bytes: " + o.err);
        EXPECT_EQ(o.status, 1);
        if (limit > 1024) {  // the limit holds for standard error's file too
            EXPECT_NE(o.err.find("cannot write " + (out_ / "tran.csv").string()), std::string::npos);
        }
        EXPECT_EQ(leftovers(out_), std::vector<std::string>());
        EXPECT_EQ(cutFiles(out_), std::vector<std::string>());
    }
}

// A second run into a folder in use is refused at once with exit 2, naming
// the folder and the run that holds it, and touches nothing there; the
// holder goes on, and after it the folder is free again.
TEST_F(OutputFolder, ASecondRunIntoAFolderInUseIsRefused)
{
    const fs::path slow = write("slow.net", std::string(kRc) + ".op\n.tran 1n 10m\n.print tran a\n");
    const fs::path quick = write("quick.net", std::string(kRc) + ".op\n");
    const fs::path bench = write("bench.tb", ".unit comp\nU1 comp ts=50u\n.source U1.input sine 0 1 1k\n.op\n");
    Process holder = domsim(slow, out_, "holder.txt");
    ASSERT_TRUE(appears(out_ / "op.csv"));
    const std::string holds = "process " + std::to_string(holder.pid()) + ": domsim " + slow.string();
    for (const bool withAmsrun : {false, true}) {
        const Outcome o = withAmsrun ? amsrun(bench, out_).wait() : domsim(quick, out_).wait();
        EXPECT_EQ(o.status, 2) << o.err;
        EXPECT_NE(
            o.err.find("the output folder " + out_.string() + " is in use by another run (" + holds), std::string::npos)
            << o.err;
        EXPECT_TRUE(holder.running());
        EXPECT_TRUE(fs::exists(out_ / "op.csv"));  // the holder's, not removed
    }
    ::kill(holder.pid(), SIGTERM);
    EXPECT_EQ(holder.wait().signal, SIGTERM);
    EXPECT_FALSE(fs::exists(out_ / ".run.lock"));
    EXPECT_EQ(domsim(quick, out_).wait().status, 0);
    EXPECT_EQ(amsrun(bench, out_).wait().status, 0);
    EXPECT_EQ(leftovers(out_), std::vector<std::string>());
}

// An amsrun run holds its folder too.
TEST_F(OutputFolder, AnAmsrunRunHoldsItsFolder)
{
    const fs::path bench = write("bench.tb",
        ".unit comp\nU1 comp ts=50u\n.source U1.input sine 0 1 1k\n"
        ".source U1.thres const 0.25\n.tran 1n 50m\n.print tran U1.val\n");
    Process holder = amsrun(bench, out_, "holder.txt");
    ASSERT_TRUE(appears(out_ / ".run.lock"));
    const Outcome o = domsim(write("quick.net", std::string(kRc) + ".op\n"), out_).wait();
    EXPECT_EQ(o.status, 2) << o.err;
    EXPECT_NE(o.err.find("is in use by another run (process " + std::to_string(holder.pid()) + ": amsrun "),
        std::string::npos)
        << o.err;
    EXPECT_TRUE(holder.running());
    ::kill(holder.pid(), SIGKILL);
    holder.wait();
    EXPECT_EQ(domsim(write("quick.net", std::string(kRc) + ".op\n"), out_).wait().status, 0);
}

// A signal stops amsrun as it stops domsim: its partial file holds whole
// rows, its temporaries and its lock go, and it ends by that signal.
TEST_F(OutputFolder, ASignalStopsAmsrunKeepingWholeRowsAndLeavingNothing)
{
    const fs::path bench = write("bench.tb",
        ".unit comp\nU1 comp ts=50u\n.source U1.input sine 0 1 1k\n"
        ".source U1.thres const 0.25\n.tran 1n 50m\n.op\n.print tran U1.val\n");
    for (const int sig : {SIGINT, SIGTERM}) {
        fs::remove_all(out_);
        Process p = amsrun(bench, out_);
        ASSERT_TRUE(appears(out_ / ".run.lock"));
        bool writing = false;
        for (int i = 0; i < 6000 && !writing; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::error_code ec;
            for (const auto& entry : fs::directory_iterator(out_, ec))
                writing = writing
                    || (entry.path().filename().string().rfind(".tran.csv.tmp", 0) == 0 && entry.file_size(ec) > 4096);
        }
        ASSERT_TRUE(writing);
        ::kill(p.pid(), sig);
        const Outcome o = p.wait();
        EXPECT_EQ(o.signal, sig) << o.err;
        EXPECT_EQ(leftovers(out_), std::vector<std::string>());
        EXPECT_EQ(cutFiles(out_), std::vector<std::string>());
        EXPECT_TRUE(fs::exists(out_ / "tran.partial.csv"));
        EXPECT_FALSE(fs::exists(out_ / "op.csv"));  // the analysis after the signal does not start
    }
}

// Two sweeps into one folder: the second is refused; a run of its own in a
// point's folder refuses the sweep before it writes anything there.
TEST_F(OutputFolder, SweepsAndTheirPointsHoldTheirFolders)
{
    const fs::path slow = write("slow.net", std::string(kRc) + ".step R1.R list 1k 2k\n.tran 1n 10m\n");
    Process first = domsim(slow, out_, "first.txt");
    ASSERT_TRUE(appears(out_ / ".run.lock"));
    const Outcome o = domsim(slow, out_).wait();
    EXPECT_EQ(o.status, 2) << o.err;
    EXPECT_NE(o.err.find("the output folder " + out_.string() + " is in use by another run (process "
                  + std::to_string(first.pid())),
        std::string::npos)
        << o.err;
    ::kill(first.pid(), SIGTERM);
    first.wait();
    EXPECT_EQ(leftovers(out_), std::vector<std::string>());

    fs::remove_all(out_);
    Process single = domsim(write("single.net", std::string(kRc) + ".tran 1n 10m\n"), out_ / "step-0002", "one.txt");
    ASSERT_TRUE(appears(out_ / "step-0002" / ".run.lock"));
    const Outcome s = domsim(write("sweep.net", std::string(kRc) + ".step R1.R list 1k 2k\n.op\n"), out_).wait();
    EXPECT_EQ(s.status, 2) << s.err;
    EXPECT_NE(s.err.find("the folder " + (out_ / "step-0002").string() + " of point 2 is in use by another run"),
        std::string::npos)
        << s.err;
    EXPECT_TRUE(fs::exists(out_ / "step-0002" / "manifest.txt"));  // the single run's, untouched
    ::kill(single.pid(), SIGTERM);
    single.wait();
}

// The lock goes however the run ends: finished, failed, stopped by a signal;
// a process killed outright leaves its file, whose lock ended with it, and
// the next run takes it over (as it does a file a crash left).
TEST_F(OutputFolder, TheLockIsReleasedOnEveryExitPathAndAStaleOneTakenOver)
{
    struct Case {
        std::string text;
        int signal;  // sent once the run writes its transient
        int status;
    } cases[] = {
        {std::string(kRc) + ".op\n", 0, 0},
        {std::string(kRc) + "B1 BAD a T=0.5m\n.tran 10u 1m\n", 0, 1},
        {std::string(kRc) + ".tran 1n 10m\n", SIGINT, -1},
        {std::string(kRc) + ".tran 1n 10m\n", SIGTERM, -1},
    };
    for (const Case& c : cases) {
        fs::remove_all(out_);
        Process p = domsim(write("net.net", c.text), out_);
        if (c.signal != 0) {
            ASSERT_TRUE(appears(out_ / ".run.lock"));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            ::kill(p.pid(), c.signal);
        }
        const Outcome o = p.wait();
        EXPECT_EQ(o.status, c.status) << o.err;
        EXPECT_EQ(o.signal, c.signal) << o.err;
        EXPECT_FALSE(fs::exists(out_ / ".run.lock")) << c.text;
        EXPECT_EQ(leftovers(out_), std::vector<std::string>()) << c.text;
    }
    // Killed outright: the file stays, its lock does not.
    fs::remove_all(out_);
    Process killed = domsim(write("net.net", std::string(kRc) + ".tran 1n 10m\n"), out_);
    ASSERT_TRUE(appears(out_ / ".run.lock"));
    ::kill(killed.pid(), SIGKILL);
    killed.wait();
    const std::string stale = readFile(out_ / ".run.lock");
    EXPECT_NE(stale.find("process " + std::to_string(killed.pid())), std::string::npos) << stale;
    const fs::path quick = write("quick.net", std::string(kRc) + ".op\n");
    Outcome o = domsim(quick, out_).wait();
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.err.find("took over the lock of " + out_.string() + " left by a run that has ended (process "
                  + std::to_string(killed.pid())),
        std::string::npos)
        << o.err;
    EXPECT_FALSE(fs::exists(out_ / ".run.lock"));
    // amsrun takes over such a file too.
    std::ofstream(out_ / ".run.lock") << "process 999999: domsim gone.net, started 2000-01-01 00:00:00 UTC\n";
    o = amsrun(write("bench.tb", ".unit comp\nU1 comp ts=50u\n.source U1.input sine 0 1 1k\n.op\n"), out_).wait();
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.err.find("took over the lock"), std::string::npos) << o.err;
    EXPECT_FALSE(fs::exists(out_ / ".run.lock"));
}

}  // namespace
