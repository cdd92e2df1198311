// The run of a netlist and the catalogue queries, with messages on stderr;
// the output folder: the files a run reads kept apart from those it writes,
// stale results removed, and a manifest of what this run wrote.
#include "run/Simulator.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <unordered_set>

#include "analyses/Analyses.h"
#include "circuit/Circuit.h"
#include "Pages.h"
#include "output/FolderLock.h"
#include "output/Plot.h"
#include "output/Recording.h"
#include "output/Units.h"
#include "run/CrashReport.h"

namespace engine {

namespace {

constexpr const char* kStandardInput = "-";

// The netlist as messages name it.
std::string netlistName(const std::string& path) { return path == kStandardInput ? "<stdin>" : path; }

struct MessagePrinter {
    bool quiet = false;
    long answer1 = 0;
    const Circuit* circuit = nullptr;      // where the instances' element lines are
    std::unordered_set<std::string> seen;  // each distinct message once
    long repeats = 0;
};

// A model's message, with the file and line of the instance's element line.
long printMessage(void* context, hostlink::Instance& from, int level, const char* text)
{
    auto& p = *static_cast<MessagePrinter*>(context);
    const std::string key = std::to_string(level) + text;
    if (!p.seen.insert(key).second) {
        ++p.repeats;
    } else if (level == 0 || !p.quiet) {
        const SourceLoc place = p.circuit != nullptr ? p.circuit->placeOf(from) : SourceLoc{};
        const std::string where = place.file.empty() ? "" : place.file + ":" + std::to_string(place.line) + ": ";
        std::fprintf(stderr, "%s: %s%s\n", level == 0 ? "error" : "warning", where.c_str(), text);
    }
    return level == 1 ? p.answer1 : 0;
}

// Frequencies in messages as %g numbers, not as hundreds of digits.
std::string tidyNumbers(std::string text)
{
    const std::string mark = " frequency ";
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) {
        const size_t begin = at + mark.size();
        const size_t end = text.find_first_not_of("0123456789.eE+-", begin);
        const std::string number = text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        if (number.size() <= 12)
            continue;
        char* stop = nullptr;
        const double v = std::strtod(number.c_str(), &stop);
        if (stop != number.c_str())
            text.replace(begin, number.size(), messageNumber(v));
    }
    return text;
}

int report(const Error& e)
{
    std::fprintf(stderr, "domsim: error: %s\n", tidyNumbers(e.format()).c_str());
    return e.status;
}

void warn(bool quiet, const std::string& text)
{
    if (!quiet)
        std::fprintf(stderr, "domsim: warning: %s\n", text.c_str());
}

// The step settings of each .tran against the options, before anything
// runs: an hmin no step can respect is an error, one that overrides TSTEP is
// said. (TSTOP/TMAX is bounded by the reader, which keeps the default hmin,
// TSTOP*1e-9, below TMAX.)
Error checkStepSettings(const Netlist& netlist, const Options& options, bool quiet)
{
    SourceLoc hminAt;
    for (const auto& [a, loc] : netlist.options)
        if (a.name == "hmin")
            hminAt = loc;
    for (const AnalysisLine& line : netlist.analyses) {
        if (line.kind != AnalysisKind::Tran)
            continue;
        const double tmax = std::min(line.tmax, line.tstop);
        const bool given = options.hmin > 0.0;
        const double hmin = given ? options.hmin : line.tstop * 1e-9;
        const std::string where = given
            ? "hmin=" + messageNumber(hmin) + " (" + hminAt.file + ":" + std::to_string(hminAt.line) + ")"
            : "the default hmin=" + messageNumber(hmin) + " (TSTOP*1e-9)";
        if (hmin > tmax)
            return errorAt(line.loc,
                where + " is longer than " + (line.tmax < line.tstop ? "TMAX=" : "TSTOP=") + messageNumber(tmax)
                    + ": no step could respect both");
        if (line.tstop / tmax >= 1e7)
            warn(quiet,
                line.loc.file + ":" + std::to_string(line.loc.line) + ": at least "
                    + messageNumber(std::ceil(line.tstop / tmax))
                    + " time points (TSTOP/TMAX): tran.csv will be large");
        if (hmin > line.tstep)
            warn(quiet,
                line.loc.file + ":" + std::to_string(line.loc.line) + ": " + where
                    + " is longer than TSTEP=" + messageNumber(line.tstep) + ": the first step is hmin");
    }
    return {};
}

// Nodes with one connection: warned of, or with .options dangling=error
// refused, each at the line of the element on it.
Error checkLoneNodes(const Circuit& circuit, const Options& options, bool quiet)
{
    constexpr size_t kMostNamed = 10;
    const std::vector<Circuit::LoneNode> lone = circuit.loneNodes();
    for (size_t k = 0; k < lone.size(); ++k) {
        const hostlink::Instance& in = circuit.instance(lone[k].instance);
        const Error said = errorAt(circuit.placeOf(lone[k].instance),
            "node " + circuit.nodeName(lone[k].node) + " has only one connection (pin "
                + in.schema().pin(lone[k].pin).name + " of " + in.useName() + ")");
        if (options.danglingError)
            return errorAt(said.loc, said.text + " (refused by .options dangling=error)");
        if (quiet)
            return {};
        if (k == kMostNamed) {
            warn(false, std::to_string(lone.size() - k) + " more nodes have only one connection");
            break;
        }
        warn(false, said.format());
    }
    return {};
}

// The output folder, made with the folders above it; when it cannot be,
// the message says why: a file in the way, or what the system said.
Error makeOutputFolder(const std::string& dir)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!ec && fs::is_directory(dir, ec))
        return {};
    const std::string text = "cannot create the output folder " + dir + ": ";
    for (fs::path p = dir; !p.empty(); p = p.parent_path()) {
        std::error_code seen;
        const fs::file_status st = fs::status(p, seen);
        if (fs::exists(st) && !fs::is_directory(st))
            return inputError(text + p.string() + " is a file, not a folder");
        if (fs::exists(st) || p == p.parent_path())
            break;
    }
    return inputError(text + (ec ? ec.message() : std::string("it is not a folder")));
}

// What domsim writes into an output folder.
std::vector<std::string> resultNames()
{
    std::vector<std::string> names;
    for (const char* k : {"op", "tran", "ac"})
        for (const char* suffix : {".csv", ".partial.csv", ".png"})
            names.push_back(std::string(k) + suffix);
    names.insert(names.end(), {"tran.trace.csv", "final.net", "manifest.txt"});
    return names;
}

// The names this run will write: those of its analyses.
bool writesName(const Netlist& netlist, const std::string& name)
{
    for (const AnalysisLine& line : netlist.analyses) {
        const std::string k = analysisName(line.kind);
        if (name.rfind(k + ".", 0) == 0 || (line.kind == AnalysisKind::Tran && name == "final.net"))
            return true;
    }
    return name == "manifest.txt";
}

// No file the run reads (the netlist and what it includes) may be among its
// results: they would be written over or removed.
Error checkInputsApart(const Netlist& netlist, const std::string& dir)
{
    for (const std::string& file : netlist.files)
        for (const std::string& name : resultNames()) {
            std::error_code ec;
            if (std::filesystem::equivalent(file, std::filesystem::path(dir) / name, ec) && !ec)
                return inputError(file + " is read by this run and is also its result " + name + " in " + dir
                    + ": write the results to another folder (-o DIR)");
        }
    return {};
}

std::string signalName(int signal)
{
    switch (signal) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    }
    return "signal " + std::to_string(signal);
}

// Writes the manifest under a temporary name and renames it over the old
// one. Where that cannot be done (a full disk) the temporary goes, and the
// old manifest is written over in place (its blocks are free again) or,
// failing that, removed: a manifest never claims a run that has ended.
Error replaceManifest(const std::filesystem::path& temp, const std::filesystem::path& target, const std::string& text)
{
    std::error_code ec;
    std::string problem;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out)
            problem = std::strerror(errno);
    }
    if (problem.empty()) {
        std::filesystem::rename(temp, target, ec);
        if (!ec)
            return {};
        problem = ec.message();
    }
    std::filesystem::remove(temp, ec);
    {
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (out)
            return {};
    }
    std::filesystem::remove(target, ec);
    return failure("cannot write " + target.string() + ": " + problem + " (the manifest was removed)");
}

// manifest.txt of the output folder: the netlist, when the run started, its
// status and, per analysis, its outcome and the files it left. Results of an
// earlier run are removed when the run starts, so that every result in the
// folder is this run's.
class RunManifest {
public:
    RunManifest(std::string dir, const std::string& netlistPath, const Netlist& netlist)
        : dir_(std::move(dir)), netlist_(netlist), entries_(netlist.analyses.size())
    {
        std::error_code ec;
        const auto absolute = std::filesystem::absolute(netlistPath, ec);
        netlistPath_ = netlistPath == kStandardInput ? "(standard input)" : ec ? netlistPath : absolute.string();
        const std::time_t now = std::time(nullptr);
        char when[64];
        std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S UTC", std::gmtime(&now));
        started_ = when;
    }

    Error start()
    {
        for (const std::string& name : resultNames()) {
            const std::filesystem::path p = std::filesystem::path(dir_) / name;
            std::error_code ec;
            const auto type = std::filesystem::symlink_status(p, ec).type();
            if (ec || type == std::filesystem::file_type::not_found)
                continue;
            if (type == std::filesystem::file_type::regular || type == std::filesystem::file_type::symlink) {
                if (!std::filesystem::remove(p, ec) || ec)
                    return failure("cannot remove the earlier result " + p.string() + ": " + ec.message());
            } else if (writesName(netlist_, name)) {
                return failure(p.string() + " is in the way of this run's result: it is not a file");
            }
        }
        return write("running");
    }

    void ended(size_t analysis, const std::string& outcome, const std::string& error = {})
    {
        entries_[analysis] = {outcome, error};
    }

    Error write(const std::string& status)
    {
        const std::filesystem::path target = std::filesystem::path(dir_) / "manifest.txt";
        const std::filesystem::path temp
            = std::filesystem::path(dir_) / (".manifest.txt.tmp" + std::to_string(getpid()));
        return replaceManifest(temp, target, render(status));
    }

    // The manifest that a crash during analysis `running` (none past the
    // last) would leave, handed to the crash handler beforehand.
    void prepareCrash(size_t running)
    {
        if (running >= entries_.size()) {
            prepareCrashManifest(render(kStatusMarkText), "run", "");
            return;
        }
        const AnalysisLine& line = netlist_.analyses[running];
        const Entry kept = entries_[running];
        entries_[running] = {kOutcomeMarkText, ""};
        prepareCrashManifest(render(kStatusMarkText),
            std::string(analysisName(line.kind)) + " analysis (" + line.loc.file + ":" + std::to_string(line.loc.line)
                + ")",
            std::string(analysisName(line.kind)) + ".partial.csv");
        entries_[running] = kept;
    }

    std::string render(const std::string& status) const
    {
        std::string text = "* domsim run: the files of this folder that it wrote, and whether it finished\n";
        text += "netlist: " + netlistPath_ + "\nstarted: " + started_ + " (process " + std::to_string(getpid())
            + ")\nstatus: " + status + "\n";
        for (size_t i = 0; i < entries_.size(); ++i) {
            const AnalysisLine& line = netlist_.analyses[i];
            const std::string k = analysisName(line.kind);
            text += k + " (" + line.loc.file + ":" + std::to_string(line.loc.line) + "): " + entries_[i].outcome;
            std::string files;
            for (const std::string& name : resultNames())
                if (name != "manifest.txt" && writesName(netlist_, name)
                    && (name.rfind(k + ".", 0) == 0 || (k == "tran" && name == "final.net"))
                    && std::filesystem::exists(std::filesystem::path(dir_) / name))
                    files += " " + name;
            if (entries_[i].outcome == kOutcomeMarkText)
                files.clear();  // the handler says what it kept
            if (!files.empty())
                text += ";" + files;
            if (!entries_[i].error.empty())
                text += "; " + entries_[i].error;
            text += "\n";
        }
        return text;
    }

private:
    struct Entry {
        std::string outcome = "not run";
        std::string error;
    };
    std::string dir_;
    const Netlist& netlist_;
    std::string netlistPath_;
    std::string started_;
    std::vector<Entry> entries_;
};

// Temporary files of this process that the analyses may leave behind.
void removeTemporaries(const std::string& dir)
{
    std::error_code ec;
    std::filesystem::remove(std::filesystem::path(dir) / (".final.net.tmp" + std::to_string(getpid())), ec);
}

// Runs one analysis; `signal` receives the signal that stopped it.
Error runAnalysis(RunEnv& env, const AnalysisLine& line, int& signal)
{
    try {
        switch (line.kind) {
        case AnalysisKind::Op:
            return runOp(env, line);
        case AnalysisKind::Tran:
            return runTran(env, line);
        case AnalysisKind::Ac:
            return runAc(env, line);
        }
    } catch (const RunStopped& stopped) {
        signal = stopped.signal;
        if (stopped.error)
            return atLine(line, stopped.error);
    }
    return {};
}

}  // namespace

namespace {

// The .set lines of a point's overlay, appended to the netlist's element
// lines as if they followed them; anything else in the overlay is refused.
Error addPointOverlay(const std::string& path, Netlist& netlist)
{
    Netlist overlay;
    if (Error e = readNetlist(path, overlay, true))
        return e;
    if (!overlay.analyses.empty() || !overlay.options.empty() || !overlay.steps.empty() || overlay.hasPrint[0]
        || overlay.hasPrint[1] || overlay.hasPrint[2])
        return inputError(path + ": a point's overlay holds .set lines only");
    if (Error e = forEachStatement(overlay, [&](const Statement& s) -> Error {
            return s.isSet ? Error{} : errorAt(s.loc, "a point's overlay holds .set lines only, not element " + s.name);
        }))
        return e;
    StatementLines& to = netlist.lines;
    const uint32_t files = static_cast<uint32_t>(to.files.size());
    const size_t text = to.text.size();
    for (StatementLines::Line line : overlay.lines.lines) {
        line.file += files;
        line.begin += text;
        to.lines.push_back(line);
    }
    to.files.insert(to.files.end(), overlay.lines.files.begin(), overlay.lines.files.end());
    to.text += overlay.lines.text;
    netlist.files.insert(netlist.files.end(), overlay.files.begin(), overlay.files.end());
    netlist.steps.clear();
    return {};
}

// The netlist of the command line: a file, or "-" for standard input (whose
// includes are found from the current folder).
Error readRequestedNetlist(const std::string& path, Netlist& netlist)
{
    if (path != kStandardInput)
        return readNetlist(path, netlist, true);
    constexpr size_t kMostBytes = size_t{1} << 30;
    std::string text;
    char block[65536];
    for (size_t n; (n = std::fread(block, 1, sizeof block, stdin)) > 0;) {
        text.append(block, n);
        if (text.size() > kMostBytes)
            return inputError("more than 1 GiB of netlist text on standard input");
    }
    if (std::ferror(stdin))
        return inputError(std::string("cannot read the netlist from standard input: ") + std::strerror(errno));
    return readNetlistText(text, netlistName(path), netlist, true);
}

// The heap reserved for a run: a base and so much per element line (the
// chain's AC takes about 2 KB per element, the ladder's about 1 KB), or,
// before the netlist is read, per byte of it (an element line takes 25 to
// 35 bytes).
constexpr size_t kHeapBase = size_t{32} << 20;
constexpr size_t kHeapPerElement = size_t{4} << 10;
constexpr size_t kHeapPerByte = 128;
constexpr uintmax_t kMaxHeapGuess = uintmax_t{1} << 30;  // a larger file is refused when read

// Reads the netlist (and a point's overlay), its options, loads the library
// and builds the circuit; the print items are checked before anything runs
// (without them every output is recorded, which cannot fail).
Error loadRun(const RunRequest& request, Netlist& netlist, Options& options, ModelLibrary& library, Circuit& circuit,
    MessagePrinter& printer)
{
    // What the run reads and builds comes from a heap in huge pages, with
    // room for about as much per element as the largest analyses take:
    // guessed from the netlist's size, then (if its includes hold more)
    // from its element lines.
    std::error_code ec;
    const uintmax_t fileBytes = std::filesystem::file_size(request.netlist, ec);
    pages::hugeHeap(
        ec ? kHeapBase : static_cast<size_t>(std::min<uintmax_t>(fileBytes, kMaxHeapGuess)) * kHeapPerByte + kHeapBase);
    pages::alignHeapTop();
    if (Error e = readRequestedNetlist(request.netlist, netlist))
        return e;
    if (!request.point.empty())
        if (Error e = addPointOverlay(request.point, netlist))
            return e;
    pages::hugeHeap((netlist.lines.lines.size() + netlist.statements.size()) * kHeapPerElement + kHeapBase);
    if (Error e = parseOptions(netlist, options))
        return e;
    if (Error e = checkStepSettings(netlist, options, request.quiet))
        return e;
    if (Error e = library.load(request.library))
        return e;
    printer.quiet = request.quiet;
    printer.answer1 = options.level1Stop ? 1 : 0;
    hostlink::SimContext& ctx = circuit.context();
    ctx.sink = printMessage;
    ctx.sinkContext = &printer;
    ctx.keepMessages = false;
    ctx.level1Answer = printer.answer1;
    ctx.uic = options.uic;
    printer.circuit = &circuit;
    if (Error e = circuit.build(netlist, library))
        return e;
    if (Error e = checkLoneNodes(circuit, options, request.quiet))
        return e;
    if (netlist.analyses.empty())
        return inputError(netlistName(request.netlist) + " has no analysis line (.op, .tran or .ac): nothing to run");
    // The element lines live on in the circuit: their text is not needed,
    // and the memory it took goes back to the system.
    // (Swapped out, not assigned: a string assigned from an empty one keeps
    // its buffer.)
    std::vector<Statement>().swap(netlist.statements);
    {
        StatementLines dropped;
        std::swap(netlist.lines, dropped);
    }
    pages::trimHeap();
    for (const AnalysisKind k : {AnalysisKind::Op, AnalysisKind::Tran, AnalysisKind::Ac}) {
        if (!netlist.hasPrint[static_cast<int>(k)])
            continue;
        std::vector<Probe> probes;
        if (Error e = resolveProbes(netlist, circuit, k, probes))
            return e;
    }
    return {};
}

// What each analysis records, with the declarations that label its plots.
void collectPlotItems(const Netlist& netlist, const Circuit& circuit, SweepItems& items)
{
    for (const AnalysisKind k : {AnalysisKind::Op, AnalysisKind::Tran, AnalysisKind::Ac}) {
        std::vector<Probe> probes;
        if (!resolveProbes(netlist, circuit, k, probes))
            items[static_cast<int>(k)] = plotItems(circuit, probes);
    }
}

// The outcome of an analysis that ended with an error or a signal: said on
// standard error and in the manifest. Returns the run's exit status.
int endFailed(const Error& e, int signal, const AnalysisLine& line, size_t index, RunManifest& manifest,
    const std::string& dir, bool quiet)
{
    const std::filesystem::path partial
        = std::filesystem::path(dir) / (std::string(analysisName(line.kind)) + ".partial.csv");
    removeTemporaries(dir);
    if (signal != 0) {
        (void)manifest.write("interrupted by " + signalName(signal));
        std::fprintf(stderr, "domsim: interrupted by %s", signalName(signal).c_str());
        if (std::filesystem::exists(partial))
            std::fprintf(stderr, "; what was computed is in %s", partial.string().c_str());
        std::fputc('\n', stderr);
        return 128 + signal;
    }
    report(e);
    std::string what = tidyNumbers(e.text);
    const std::string prefix = std::string(analysisName(line.kind)) + " analysis (";
    if (what.rfind(prefix, 0) == 0 && what.find("): ") != std::string::npos)
        what.erase(0, what.find("): ") + 3);  // the manifest names the line already
    manifest.ended(index, "failed", what);
    (void)manifest.write("failed");
    if (!quiet && std::filesystem::exists(partial))
        std::fprintf(stderr, "domsim: what was computed is in %s\n", partial.string().c_str());
    return e.status;
}

// The analyses in the order of their lines, each one's outcome in the
// manifest; then the plots.
int runAnalyses(RunEnv& env, RunManifest& manifest, const RunRequest& request)
{
    const Netlist& netlist = env.netlist;
    for (size_t i = 0; i < netlist.analyses.size(); ++i) {
        const AnalysisLine& line = netlist.analyses[i];
        // A signal between analyses: this one does not start.
        int signal = stopRequested();
        Error e;
        manifest.prepareCrash(i);
        if (signal == 0) {
            e = runAnalysis(env, line, signal);
            if (signal != 0)
                manifest.ended(i, "interrupted by " + signalName(signal));
        }
        // A result file that could not be completed fails its analysis.
        if (Error out = takeOutputFailure()) {
            if (!e)
                e = atLine(line, out);
            else
                report(atLine(line, out));
        }
        if (signal != 0 || e)
            return endFailed(e, signal, line, i, manifest, env.outDir, request.quiet);
        manifest.ended(i, "done");
        if (Error m = manifest.write("running"))
            warn(request.quiet, m.text);
        if (!request.quiet)
            std::fprintf(stderr, "domsim: %s analysis done\n", analysisName(line.kind));
    }
    manifest.prepareCrash(netlist.analyses.size());
    if (request.plot) {
        SweepItems items;
        collectPlotItems(netlist, env.circuit, items);
        for (const std::string& csv : env.csvs) {
            const std::string stem = std::filesystem::path(csv).stem().string();
            const int k = stem == "op" ? 0 : stem == "tran" ? 1 : 2;
            if (Error e = plotCsv(csv, items[k]); e && !request.quiet)
                std::fprintf(stderr, "domsim: warning: %s\n", e.text.c_str());
        }
    }
    if (Error e = manifest.write("finished"))
        return report(e);
    return 0;
}

// A netlist with .step lines: its points, each run by a domsim process.
int sweep(const RunRequest& request, const Netlist& netlist, const Circuit& circuit, const std::string& dir)
{
    if (request.netlist == kStandardInput)
        return report(errorAt(netlist.steps.front().loc,
            "a sweep runs each point from the netlist's file: give the netlist as a file, not on standard input"));
    std::vector<SweepPoint> points;
    if (Error e = planSweep(netlist, circuit, points))
        return report(e);
    SweepRequest s;
    s.netlist = request.netlist;
    s.library = request.library;
    s.self = request.self;
    s.dir = dir;
    s.mode = request.sweepMode;
    s.jobs = request.jobs;
    s.plot = request.plot;
    s.quiet = request.quiet;
    if (s.self.empty() && s.mode == SweepMode::Run)
        return report(inputError("a sweep needs the domsim executable to run its points"));
    const StepLine& last = netlist.steps.back();
    const hostlink::Instance& in = circuit.instance(static_cast<size_t>(circuit.findInstance(last.element)));
    const hostlink::Decl& param = in.schema().decls[static_cast<size_t>(in.schema().findDecl(last.param))];
    for (const StepLine& step : netlist.steps) {
        const hostlink::Instance& stepped = circuit.instance(static_cast<size_t>(circuit.findInstance(step.element)));
        const hostlink::Decl& d = stepped.schema().decls[static_cast<size_t>(stepped.schema().findDecl(step.param))];
        s.stepUnits.push_back(d.hasUnit ? readableUnit(d.unit) : "");
    }
    s.lastStepLabel = last.element + "." + last.param;
    if (param.hasUnit && !param.unit.empty())
        s.lastStepLabel += " (" + readableUnit(param.unit) + ")";
    SweepItems items;
    collectPlotItems(netlist, circuit, items);
    return runSweep(s, netlist, points, items);
}

// One run at a time in an output folder, for the whole run: a second one is
// refused at once, before it removes or writes anything there.
Error lockOutputFolder(FolderLock& lock, const std::string& dir, const RunRequest& request)
{
    std::string stale;
    const std::string what = std::string(request.point.empty() ? "domsim " : "domsim point of ") + request.netlist;
    if (Error e = lock.acquire(dir, what, &stale))
        return e;
    if (!stale.empty())
        warn(request.quiet, "took over the lock of " + dir + " left by a run that has ended (" + stale + ")");
    return {};
}

// The circuit and its library, left to the end of the process: taking the
// instances apart frees their blocks one by one (at 10,000 ladder sections
// 3 % of the operating point's instructions), and the system takes back the
// memory at once. Reachable from here, they are not counted as leaks.
Circuit* volatile circuitLeft = nullptr;
ModelLibrary* volatile libraryLeft = nullptr;

void leaveToExit(std::unique_ptr<Circuit> circuit, std::unique_ptr<ModelLibrary> library)
{
    circuitLeft = circuit.release();
    libraryLeft = library.release();
}

}  // namespace

int runSimulation(const RunRequest& request)
{
    (void)takeOutputFailure();
    Netlist netlist;
    Options options;
    auto libraryKept = std::make_unique<ModelLibrary>();
    auto circuitKept = std::make_unique<Circuit>();
    ModelLibrary& library = *libraryKept;
    Circuit& circuit = *circuitKept;
    MessagePrinter printer;
    if (Error e = loadRun(request, netlist, options, library, circuit, printer))
        return report(e);
    std::string dir = request.outDir;
    if (dir.empty())
        dir = (std::filesystem::path("out")
            / (request.netlist == kStandardInput ? "stdin" : std::filesystem::path(request.netlist).stem()))
                  .string();
    if (Error e = checkInputsApart(netlist, dir))
        return report(e);
    if (Error e = makeOutputFolder(dir))
        return report(e);
    FolderLock lock;
    if (Error e = lockOutputFolder(lock, dir, request))
        return report(e);
    if (!netlist.steps.empty())
        return sweep(request, netlist, circuit, dir);
    if (request.sweepMode != SweepMode::Run)
        return report(inputError(netlistName(request.netlist) + " has no .step line to plan or merge"));
    RunManifest manifest(dir, request.netlist, netlist);
    if (Error e = manifest.start())
        return report(e);
    catchCrashes(dir);
    RunEnv env{circuit, netlist, options, dir, !request.quiet && isatty(2) != 0, !request.quiet, {}};
    const int status = runAnalyses(env, manifest, request);
    if (request.leaveToExit)
        leaveToExit(std::move(circuitKept), std::move(libraryKept));
    return status;
}

int listModels(const std::string& libraryPath, std::ostream& out)
{
    ModelLibrary library;
    if (Error e = library.load(libraryPath))
        return report(e);
    for (const std::string& m : library.models())
        out << m << "\n";
    return 0;
}

int describeModel(const std::string& libraryPath, const std::string& model, std::ostream& out)
{
    ModelLibrary library;
    if (Error e = library.load(libraryPath))
        return report(e);
    if (!library.has(model))
        return report(inputError(library.unknownModel(model)));
    hostlink::SimContext ctx;
    ctx.keepMessages = false;
    hostlink::Instance in(ctx, model, model);
    in.beginBinding(ANLS_DC);
    library.bind(&in);
    if (in.prepareFn() == nullptr)
        return report(failure("the library binds no prepare function for " + model));
    in.beginPrepare(nullptr);
    const long ok = in.prepareFn()(&in);
    const std::string fault = in.endPrepare();
    if (!fault.empty() || ok == 0)
        return report(failure(model + ": prepare " + (fault.empty() ? std::string("failed") : fault)));
    out << model << "\n";
    for (const hostlink::Decl& d : in.schema().decls) {
        out << "  " << hostlink::declKindName(d.kind) << " " << d.name;
        switch (d.kind) {
        case hostlink::DeclKind::Pin:
            out << "  nature " << (d.nature.empty() ? "(any)" : d.nature);
            break;
        case hostlink::DeclKind::Parameter:
        case hostlink::DeclKind::Output:
        case hostlink::DeclKind::State:
            out << "  default " << d.defaultValue;
            break;
        case hostlink::DeclKind::Text:
            out << "  default \"" << d.defaultText << "\"";
            break;
        }
        if (d.hasUnit && !d.unit.empty())
            out << "  unit " << readableUnit(d.unit);
        if (d.hasQuantityType && !d.quantityType.empty())
            out << "  quantity " << d.quantityType;
        if (d.hasInfo && !d.info.empty())
            out << "  -- " << d.info;
        out << "\n";
    }
    return 0;
}

}  // namespace engine
