// A sweep: the grid of .step values, one domsim process per point (its
// results in OUT/step-NNNN/), then per analysis a summary CSV of every point
// and a family plot.
#include "run/ParameterSweep.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "output/CsvWriter.h"
#include "output/FolderLock.h"

// The process's own environment, copied for each point in pointEnvironment.
extern char** environ;

namespace engine {

namespace fs = std::filesystem;

std::string stepValueText(double v)
{
    char text[40];
    // Twelve significant digits in the shortest form: 0.001 gives "0.001", 1e-9 gives "1e-09".
    std::snprintf(text, sizeof text, "%.12g", v);
    return text;
}

Error planSweep(const Netlist& netlist, const Circuit& circuit, std::vector<SweepPoint>& points)
{
    // Kept as a double so that the product of the value counts cannot overflow before it is
    // compared with kMostSweepPoints.
    double count = 1.0;
    for (const StepLine& s : netlist.steps) {
        const int i = circuit.findInstance(s.element);
        if (i < 0)
            return errorAt(s.loc, ".step: no element " + s.element);
        const hostlink::Instance& in = circuit.instance(static_cast<size_t>(i));
        const int d = in.schema().findDecl(s.param);
        if (d < 0)
            return errorAt(s.loc, ".step: " + s.element + ": " + noSuchParameter(in.schema(), in.defName(), s.param));
        if (in.schema().decls[static_cast<size_t>(d)].kind != hostlink::DeclKind::Parameter)
            return errorAt(s.loc, ".step: " + s.element + "." + s.param + " is not a number parameter");
        // A .step line with no values makes the count 0, and then the plan has no points.
        count *= static_cast<double>(s.values.size());
        if (count > kMostSweepPoints)
            return errorAt(s.loc,
                ".step: the grid of the .step lines up to this one has " + stepValueText(count) + " points, more than "
                    + stepValueText(kMostSweepPoints));
    }
    points.clear();
    const size_t n = static_cast<size_t>(count);
    for (size_t k = 0; k < n; ++k) {
        SweepPoint p;
        char folder[32];
        // Numbered from 1 and padded to four digits: k=0 gives "step-0001". Past 9999 the names
        // grow longer.
        std::snprintf(folder, sizeof folder, "step-%04zu", k + 1);
        p.folder = folder;
        p.values.resize(netlist.steps.size());
        // Mixed-radix digits of k. With two lines of 2 and 3 values, k=4 gives 4%3=1 for the last
        // line, then rest=1 and 1%2=1 for the first, so point 5 takes the second value of each
        // line.
        size_t rest = k;  // the last .step line varies fastest
        for (size_t j = netlist.steps.size(); j-- > 0;) {
            const std::vector<double>& v = netlist.steps[j].values;
            p.values[j] = stepValueText(v[rest % v.size()]);
            rest /= v.size();
        }
        points.push_back(p);
    }
    return {};
}

namespace {

// "R1.K=2 C1.C_TH=0.001"; with the parameters' units, "R1.K=2 K/W ...".
std::string pointLabel(const Netlist& netlist, const SweepPoint& p, const std::vector<std::string>& units = {})
{
    std::string label;
    for (size_t j = 0; j < p.values.size(); ++j) {
        // Also used without units for the overlay's comment line and the progress messages.
        label += (j ? ", " : "") + netlist.steps[j].element + "." + netlist.steps[j].param + "=" + p.values[j];
        if (j < units.size() && !units[j].empty())
            label += " " + units[j];
    }
    return label;
}

Error writeText(const fs::path& path, const std::string& text)
{
    // The temporary sits beside the target with the pid in its name, so the rename stays on one
    // file system and replaces the target whole.
    const fs::path temp = path.parent_path() / ("." + path.filename().string() + ".tmp" + std::to_string(getpid()));
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out) {
            // A full disk: no temporary stays behind, nor an earlier
            // version that would pass for this sweep's.
            const std::string why = std::strerror(errno);
            std::error_code ec;
            fs::remove(temp, ec);
            fs::remove(path, ec);
            return failure("cannot write " + path.string() + ": " + why);
        }
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) {
        fs::remove(temp, ec);
        return failure("cannot write " + path.string() + ": " + ec.message());
    }
    return {};
}

// OUT/step-NNNN/point.net (the .set overlay of each point) and
// OUT/points.txt (one line a point: its folder and values, tab-separated).
Error writePlan(const SweepRequest& request, const Netlist& netlist, const std::vector<SweepPoint>& points)
{
    std::string list;
    for (size_t k = 0; k < points.size(); ++k) {
        const SweepPoint& p = points[k];
        const fs::path folder = fs::path(request.dir) / p.folder;
        // A run of its own in a point's folder keeps it until it ends.
        if (const std::string holder = FolderLock::holderOf(folder.string()); !holder.empty())
            return inputError("the folder " + folder.string() + " of point " + std::to_string(k + 1)
                + " is in use by another run (" + holder + "): wait for it to end or write to another folder (-o DIR)");
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec)
            return failure("cannot create the folder " + folder.string() + ": " + ec.message());
        // Reads netlist.files.front(), so the netlist must name at least one file.
        std::string text = "* point " + std::to_string(k + 1) + " of " + std::to_string(points.size())
            + " of the sweep of " + netlist.files.front() + ": " + pointLabel(netlist, p) + "\n";
        list += p.folder;
        for (size_t j = 0; j < p.values.size(); ++j) {
            const StepLine& s = netlist.steps[j];
            // Each point's overlay sets every stepped parameter to that point's value.
            text += ".set " + s.element + " " + s.param + "=" + p.values[j] + "\n";
            list += "\t" + s.element + "." + s.param + "=" + p.values[j];
        }
        list += "\n";
        if (Error e = writeText(folder / "point.net", text))
            return e;
        // A manifest of an earlier sweep would make the merge take this
        // point as run.
        fs::remove(folder / "manifest.txt", ec);
    }
    // points.txt is written only after every point's folder and overlay.
    return writeText(fs::path(request.dir) / "points.txt", list);
}

// A point's process: domsim on the netlist with the point's overlay, its
// messages in the point's log.txt.
struct Launch {
    std::vector<std::string> args;
    std::string log;
};

Launch launchOf(const SweepRequest& request, const SweepPoint& p)
{
    const fs::path folder = fs::path(request.dir) / p.folder;
    Launch l;
    l.args
        = {request.self, "--lib", request.library, "--point", (folder / "point.net").string(), "-o", folder.string()};
    if (request.plot)
        l.args.push_back("--plot");
    l.args.push_back(request.netlist);
    l.log = (folder / "log.txt").string();
    return l;
}

// The environment of the points: one thread each unless DOMSIM_THREADS says
// otherwise, since the points themselves fill the cores.
std::vector<std::string> pointEnvironment()
{
    std::vector<std::string> env;
    bool threads = false;
    for (char** e = environ; *e != nullptr; ++e) {
        env.emplace_back(*e);
        // rfind from position 0 is a prefix test, so a user's DOMSIM_THREADS is kept rather than
        // overridden.
        threads = threads || env.back().rfind("DOMSIM_THREADS=", 0) == 0;
    }
    if (!threads)
        env.emplace_back("DOMSIM_THREADS=1");
    return env;
}

pid_t start(const Launch& l, const std::vector<std::string>& env)
{
    // The argument and environment arrays are built before fork, so the child allocates nothing
    // before execve.
    std::vector<char*> argv, envp;
    for (const std::string& a : l.args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // A group of its own: a Ctrl-C reaches the sweep alone, which passes
        // it on once, so that each point stops as a single run does.
        setpgid(0, 0);
        // Only the duplicates on 1 and 2 outlive execve, since dup2 does not copy O_CLOEXEC. If
        // the log cannot be opened, the point writes to the sweep's own streams.
        const int fd = open(l.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
        }
        execve(argv[0], argv.data(), envp.data());
        // Reached only when execve fails; the parent then reports "exit status 127".
        _exit(127);
    }
    // Negative when fork failed; runPoints records this as the point's outcome.
    return pid;
}

// The error lines a failed point wrote, for the sweep's own message.
std::string errorsOf(const std::string& log)
{
    std::ifstream in(log);
    std::string errors;
    for (std::string line; std::getline(in, line);)
        if (line.find("error: ") != std::string::npos)
            errors += "\n  " + line;
    // A failed point with no "error: " lines is reported by pointing to its log.
    return errors.empty() ? "\n  (see " + log + ")" : errors;
}

std::string describeStatus(int status)
{
    if (WIFEXITED(status))
        return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        const bool crash
            = signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE || signal == SIGILL || signal == SIGABRT;
        if (crash)
            return "crashed by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
        return "ended by signal " + std::to_string(signal);
    }
    // Neither exited nor ended by a signal.
    return "status " + std::to_string(status);
}

struct Running {
    pid_t pid;
    size_t index;
};

// Runs the points, at most `jobs` at once; a signal stops new points from
// starting and is passed on to those running. Returns each point's outcome
// ("ok" or why it failed).
std::vector<std::string> runPoints(
    const SweepRequest& request, const Netlist& netlist, const std::vector<SweepPoint>& points)
{
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    // With no -j count, one job per online core, at least one; this also covers sysconf returning
    // -1.
    const size_t jobs = static_cast<size_t>(request.jobs > 0 ? request.jobs : std::max(1L, cores));
    const std::vector<std::string> env = pointEnvironment();
    // Points never started, for example after a stop, keep "not run".
    std::vector<std::string> outcome(points.size(), "not run");
    std::vector<Running> running;
    size_t next = 0, finished = 0;
    bool passedOn = false;
    // After a stop, no point is started, but the loop goes on until every running point has been
    // reaped.
    while ((next < points.size() && stopRequested() == 0) || !running.empty()) {
        // `passedOn` makes each running point receive the signal once, as a single Ctrl-C would
        // give a single run.
        if (const int signal = stopRequested(); signal != 0 && !passedOn) {
            for (const Running& r : running)
                kill(r.pid, signal);
            passedOn = true;
        }
        // Refills the free slots up to `jobs`. A point that cannot start still advances `next` and
        // counts as failed.
        while (stopRequested() == 0 && running.size() < jobs && next < points.size()) {
            const pid_t pid = start(launchOf(request, points[next]), env);
            if (pid < 0)
                outcome[next] = std::string("failed: cannot start domsim: ") + std::strerror(errno);
            else
                running.push_back({pid, next});
            ++next;
        }
        bool reaped = false;
        for (size_t r = 0; r < running.size(); ++r) {
            int status = 0;
            // WNOHANG polls: 0 means the point is still running.
            if (waitpid(running[r].pid, &status, WNOHANG) != running[r].pid)
                continue;
            const SweepPoint& p = points[running[r].index];
            const std::string label = p.folder + " (" + pointLabel(netlist, p) + ")";
            ++finished;
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
                outcome[running[r].index] = "ok";
                if (!request.quiet)
                    std::fprintf(stderr, "domsim: point %s done [%zu/%zu]\n", label.c_str(), finished, points.size());
            } else {
                outcome[running[r].index] = "failed (" + describeStatus(status) + ")";
                const std::string log = (fs::path(request.dir) / p.folder / "log.txt").string();
                std::fprintf(stderr, "domsim: error: point %s failed (%s):%s\n", label.c_str(),
                    describeStatus(status).c_str(), errorsOf(log).c_str());
            }
            running.erase(running.begin() + static_cast<long>(r));
            // Because r is unsigned, it wraps at 0 and the loop's ++r brings it back, so the
            // element moved into this slot is checked next.
            --r;
            reaped = true;
        }
        if (!reaped) {
            // Sleeps 10 ms only when nothing ended in this pass, so finished points are reaped at
            // once and an idle pass does not spin.
            const timespec pause{0, 10'000'000};
            nanosleep(&pause, nullptr);
        }
    }
    return outcome;
}

// The outcome of a point run elsewhere, from the manifest in its folder.
std::string outcomeFromManifest(const fs::path& folder)
{
    // Without a manifest the point counts as not run.
    std::ifstream in(folder / "manifest.txt");
    if (!in)
        return "not run";
    for (std::string line; std::getline(in, line);)
        if (line.rfind("status: ", 0) == 0)
            return line == "status: finished" ? "ok" : line.substr(8);
    return "unknown";
}

// The row of a point's CSV that its summary keeps: the operating point, the
// last time point, the first (lowest) frequency.
bool summaryRow(const fs::path& csv, AnalysisKind kind, std::string& header, std::string& row)
{
    std::ifstream in(csv);
    if (!std::getline(in, header))
        return false;
    std::string line;
    bool any = false;
    // For op and ac the first data row is kept; for tran the loop reads to the end and keeps the
    // last row. A file with only a header gives false.
    while (std::getline(in, line)) {
        row = line;
        any = true;
        if (kind != AnalysisKind::Tran)
            break;
    }
    return any;
}

std::string csvCell(std::string text)
{
    // Commas and newlines become ';', so an outcome stays one cell on one line.
    for (char& c : text)
        if (c == ',' || c == '\n')
            c = ';';
    return text;
}

// OUT/sweep-KIND.csv: point, outcome, the stepped values, then the kept row
// of the point's KIND.csv (empty cells for a point without one).
Error writeSummary(const SweepRequest& request, const Netlist& netlist, const std::vector<SweepPoint>& points,
    const std::vector<std::string>& outcome, AnalysisKind kind)
{
    std::vector<std::string> rows(points.size());
    std::string header;
    size_t columns = 0;
    for (size_t k = 0; k < points.size(); ++k) {
        std::string h, row;
        const fs::path csv = fs::path(request.dir) / points[k].folder / (std::string(analysisName(kind)) + ".csv");
        // The first ok point with a row sets the header; a point whose header differs gets empty
        // cells instead of misaligned ones.
        if (outcome[k] == "ok" && summaryRow(csv, kind, h, row)) {
            if (header.empty()) {
                header = h;
                // Cells are counted from the commas: "time,v" gives 2.
                columns = static_cast<size_t>(std::count(h.begin(), h.end(), ',')) + 1;
            }
            if (h == header)
                rows[k] = row;
        }
    }
    std::string text = "point,outcome";
    for (const StepLine& s : netlist.steps)
        text += "," + s.element + "." + s.param;
    text += (header.empty() ? "" : "," + header) + "\n";
    for (size_t k = 0; k < points.size(); ++k) {
        text += points[k].folder + "," + csvCell(outcome[k]);
        for (const std::string& v : points[k].values)
            text += "," + v;
        if (!header.empty())
            text += "," + (rows[k].empty() ? std::string(columns - 1, ',') : rows[k]);
        text += "\n";
    }
    return writeText(fs::path(request.dir) / ("sweep-" + std::string(analysisName(kind)) + ".csv"), text);
}

// The family plot of an analysis: every point's curve (at most about 40,
// evenly chosen), or for an operating point its values over the last
// stepped parameter, one curve per value of the others.
Error plotFamily(const SweepRequest& request, const Netlist& netlist, const std::vector<SweepPoint>& points,
    const std::vector<std::string>& outcome, AnalysisKind kind, const std::vector<PlotItem>& items)
{
    const std::string name = analysisName(kind);
    PlotSpec spec;
    spec.png = (fs::path(request.dir) / ("sweep-" + name + ".png")).string();
    spec.items = items;
    if (kind == AnalysisKind::Op) {
        // The last step line varies fastest, so each run of n consecutive points shares the other
        // values and forms one curve over the last parameter.
        const StepLine& x = netlist.steps.back();
        spec.xColumn = x.element + "." + x.param;
        spec.xLabel = request.lastStepLabel.empty() ? spec.xColumn : request.lastStepLabel;
        spec.points = true;
        const size_t n = x.values.size();
        // gnuplot counts the header as line 0 of the file.
        const std::string csv = (fs::path(request.dir) / "sweep-op.csv").string();
        for (size_t first = 0; first < points.size(); first += n) {
            SweepPoint others = points[first];
            // The label names only the other stepped values; with a single step line it is empty,
            // and the curve takes the x column's name instead.
            others.values.pop_back();
            const std::string label = pointLabel(netlist, others, request.stepUnits);
            spec.curves.push_back({csv, label.empty() ? spec.xColumn : label,
                "::" + std::to_string(first + 1) + "::" + std::to_string(first + n)});
        }
        return plotSpec(spec);
    }
    spec.ac = kind == AnalysisKind::Ac;
    spec.xColumn = spec.ac ? "freq" : "time";
    spec.xLabel = spec.ac ? "frequency (Hz)" : "time (s)";
    // The stride is ceil(points/40). For 100 points it is 3, which picks k=0,3,…,99: 34
    // candidates, of which only ok points are drawn.
    const size_t stride = (points.size() + 39) / 40;
    for (size_t k = 0; k < points.size(); k += stride)
        if (outcome[k] == "ok")
            spec.curves.push_back({(fs::path(request.dir) / points[k].folder / (name + ".csv")).string(),
                pointLabel(netlist, points[k], request.stepUnits), ""});
    // With no ok point in the sample, no plot is made and no error is reported.
    if (spec.curves.empty())
        return {};
    return plotSpec(spec);
}

}  // namespace

int runSweep(
    const SweepRequest& request, const Netlist& netlist, const std::vector<SweepPoint>& points, const SweepItems& items)
{
    // Merge only reads points already run, so it writes no plan. Plan stops once the plan is
    // written.
    if (request.mode != SweepMode::Merge) {
        if (Error e = writePlan(request, netlist, points)) {
            std::fprintf(stderr, "domsim: error: %s\n", e.text.c_str());
            // An unwritable plan ends the sweep with status 2 before any point runs.
            return 2;
        }
        if (!request.quiet)
            std::fprintf(stderr, "domsim: %zu points in %s (points.txt)\n", points.size(), request.dir.c_str());
        if (request.mode == SweepMode::Plan)
            return 0;
    }
    std::vector<std::string> outcome;
    if (request.mode == SweepMode::Run) {
        outcome = runPoints(request, netlist, points);
    } else {
        for (const SweepPoint& p : points)
            outcome.push_back(outcomeFromManifest(fs::path(request.dir) / p.folder));
    }
    // One entry per analysis kind, so several lines of the same kind give one summary and one
    // plot.
    bool seen[3] = {false, false, false};
    bool summaryFailed = false;
    for (const AnalysisLine& line : netlist.analyses) {
        const int k = static_cast<int>(line.kind);
        if (seen[k])
            continue;
        seen[k] = true;
        if (Error e = writeSummary(request, netlist, points, outcome, line.kind)) {
            std::fprintf(stderr, "domsim: error: %s\n", e.text.c_str());
            summaryFailed = true;
        }
        // After a stop, summaries are still written, but no plots.
        if (request.plot && stopRequested() == 0)
            if (Error e = plotFamily(request, netlist, points, outcome, line.kind, items[k]); e && !request.quiet)
                std::fprintf(stderr, "domsim: warning: %s\n", e.text.c_str());
    }
    if (const int signal = stopRequested())
        return 128 + signal;
    size_t failed = 0;
    for (const std::string& o : outcome)
        failed += o == "ok" ? 0 : 1;
    if (failed != 0)
        std::fprintf(stderr, "domsim: %zu of %zu points failed\n", failed, points.size());
    else if (!request.quiet)
        std::fprintf(stderr, "domsim: all %zu points done\n", points.size());
    // Any failed or unrun point, or any summary that could not be written, gives status 1.
    return failed != 0 || summaryFailed ? 1 : 0;
}

}  // namespace engine
