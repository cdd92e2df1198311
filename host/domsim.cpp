// domsim: runs a netlist of Domains models (DC, AC, transient) and writes CSVs.
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "circuit/ModelLibrary.h"
#include "netlist/Spelling.h"
#include "output/CsvWriter.h"
#include "run/CrashReport.h"
#include "run/Simulator.h"

namespace {

// The leak checker does not look for pointers in the instances' arenas
// (mapped, not allocated), so a checked build takes the circuit apart to
// keep what the instances hold from reading as lost.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLeakChecked = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports the address sanitizer through __has_feature rather than __SANITIZE_ADDRESS__, so
// this branch marks a checked Clang build.
constexpr bool kLeakChecked = true;
#else
constexpr bool kLeakChecked = false;
#endif
#else
// Without either way to detect the sanitizer, the build counts as unchecked and the circuit is
// left to process exit.
constexpr bool kLeakChecked = false;
#endif

// Printed in full for -h and --help, and after the error line of every command-line mistake.
const char* kUsage = "usage: domsim [OPTIONS] NETLIST\n"
                     "  -o DIR             output folder (default out/<netlist name>)\n"
                     "  --lib FILE         model library (default libDomains.so beside domsim)\n"
                     "  --list-models      print the catalogue and exit\n"
                     "  --describe MODEL   print what MODEL declares and exit\n"
                     "  --plot             also write a PNG plot per analysis\n"
                     "  -j N               points of a sweep (.step) run at once (default: the cores)\n"
                     "  --sweep-plan       write the points of a sweep (OUT/points.txt, OUT/step-*/point.net)\n"
                     "                     without running them\n"
                     "  --sweep-merge      gather the points' results into OUT/sweep-*.csv (and plots)\n"
                     "  --point FILE       run once with the .set lines of FILE after the netlist\n"
                     "                     (one point of a sweep; .step lines are ignored)\n"
                     "  -q, --quiet        print only errors\n"
                     "  --version          print the version and exit\n"
                     "  -h, --help         this text\n"
                     "NETLIST is a file, or - to read the netlist from standard input.\n"
                     "How to write and run a netlist: docs/netlist.md of the source tree (the models:\n"
                     "docs/models.md, or domsim --describe MODEL; sweeps: docs/sweeps.md).\n";

#ifndef DOMAINS_VERSION
// The build normally defines the version; without it, --version still prints a line.
#define DOMAINS_VERSION "unknown"
#endif

// The options, for suggestions when one is misspelt.
const std::vector<std::string> kOptions = {"-o", "--lib", "--list-models", "--describe", "--plot", "-j", "--sweep-plan",
    "--sweep-merge", "--point", "-q", "--quiet", "--version", "-h", "--help"};

// Used to fill the run request's path of the running executable; an empty string means
// /proc/self/exe could not be read.
std::string selfPath()
{
    char self[PATH_MAX];
    // readlink writes no terminating NUL, so one byte is kept free for the one written below.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return "";
    self[n] = '\0';
    return self;
}

// The library beside the executable, e.g. /opt/x/bin/domsim gives /opt/x/bin/libDomains.so; the
// bare file name when the executable's path can't be read.
std::string defaultLibrary()
{
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return "libDomains.so";
    self[n] = '\0';
    return (std::filesystem::path(self).parent_path() / "libDomains.so").string();
}

// Every command-line error ends main with this status 2, after the message and the usage text.
int usage(const std::string& problem)
{
    std::fprintf(stderr, "domsim: error: %s\n%s", problem.c_str(), kUsage);
    return 2;
}

// A model library named without a folder is a file of the working folder,
// as a user reads it (dlopen would search the system's library path).
std::string libraryPath(const std::string& given)
{
    // For example "libX.so" becomes "./libX.so", while "lib/libX.so" and "/usr/lib/libX.so" pass
    // unchanged.
    return given.find('/') == std::string::npos ? "./" + given : given;
}

// Exits 0 even when the library fails to load; its load error is printed instead of its version
// and model count.
int printVersion(const std::string& library)
{
    std::printf("domsim %s\n", DOMAINS_VERSION);
    engine::ModelLibrary models;
    if (engine::Error e = models.load(library))
        std::printf("model library: %s\n", e.text.c_str());
    else
        std::printf("model library %s, version %s, %zu models\n", library.c_str(), models.version().c_str(),
            models.models().size());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    engine::RunRequest request;
    bool list = false, version = false;
    std::string describe;
    // Options and the netlist may come in any order; a repeated option such as -o keeps its last
    // value.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the argument after the option and advances i so the loop does not read it again as
        // an option; nullptr when the option is last.
        auto value = [&](const char* option) -> const char* {
            if (i + 1 >= argc)
                return nullptr;
            (void)option;
            return argv[++i];
        };
        if (a == "-h" || a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "-o") {
            const char* v = value("-o");
            if (v == nullptr)
                return usage("-o needs a folder");
            request.outDir = v;
        } else if (a == "--lib") {
            const char* v = value("--lib");
            if (v == nullptr)
                return usage("--lib needs a file");
            request.library = libraryPath(v);
        } else if (a == "--list-models") {
            list = true;
        } else if (a == "--describe") {
            const char* v = value("--describe");
            if (v == nullptr)
                return usage("--describe needs a model name");
            describe = v;
        } else if (a == "-j") {
            const char* v = value("-j");
            char* end = nullptr;
            // The end check rejects "4x", and an empty value leaves jobs 0, which fails the range
            // check from 1 to 4096.
            const long jobs = v == nullptr ? 0 : std::strtol(v, &end, 10);
            if (v == nullptr || *end != '\0' || jobs < 1 || jobs > 4096)
                return usage("-j needs a number of points from 1 to 4096");
            request.jobs = static_cast<int>(jobs);
        } else if (a == "--point") {
            const char* v = value("--point");
            if (v == nullptr)
                return usage("--point needs a file of .set lines");
            request.point = v;
        } else if (a == "--sweep-plan") {
            // --sweep-plan and --sweep-merge set one field, so the later of the two wins.
            request.sweepMode = engine::SweepMode::Plan;
        } else if (a == "--sweep-merge") {
            request.sweepMode = engine::SweepMode::Merge;
        } else if (a == "--plot") {
            request.plot = true;
        } else if (a == "-q" || a == "--quiet") {
            request.quiet = true;
        } else if (a == "--version") {
            version = true;
        } else if (!a.empty() && a[0] == '-' && a != "-") {
            return usage("unknown option " + a + engine::didYouMean(a, kOptions));
        } else if (request.netlist.empty()) {
            request.netlist = a;
        } else {
            return usage("more than one netlist given");
        }
    }
    // Resolved only after the loop, so --lib given anywhere on the line takes precedence.
    if (request.library.empty())
        request.library = defaultLibrary();
    request.self = selfPath();
    // Version, then the catalogue, then a description: each of these exits before a netlist is
    // required.
    if (version)
        return printVersion(request.library);
    if (list)
        return engine::listModels(request.library, std::cout);
    if (!describe.empty())
        return engine::describeModel(request.library, describe, std::cout);
    if (request.netlist.empty())
        return usage("no netlist given");
    // SIGINT, SIGTERM, SIGHUP: the run stops after the point it is computing,
    // keeping what it computed; a second signal ends it at once (the manifest
    // says so, temporaries and the lock go).
    engine::catchStopSignals(engine::endRunNow);
    // A leak-checked build takes the circuit apart before returning; otherwise its teardown is
    // left to process exit.
    request.leaveToExit = !kLeakChecked;
    const int status = engine::runSimulation(request);
    // Nonzero is the number of the stop signal that was caught.
    if (const int signal = engine::stopRequested()) {
        // Stopped by a signal: end as that signal ends a process.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    // Reached when no signal stopped the run, or when the raised signal did not end the process.
    return status;
}
