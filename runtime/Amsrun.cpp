// amsrun: runs a test bench of compiled VHDL-AMS units (operating point,
// transient, AC) and writes CSVs, in the manner of domsim.
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include "Bench.h"
#include "output/CsvWriter.h"

namespace {

const char* kUsage = "usage: amsrun [OPTIONS] TESTBENCH\n"
                     "  -o DIR             output folder (default out/<test bench name>)\n"
                     "  --units DIR        also search DIR for unit libraries lib<unit>.so (repeatable)\n"
                     "  --describe UNIT    print what a unit library (name or file) declares and exit\n"
                     "  --plot             also write a PNG plot per analysis\n"
                     "  -q, --quiet        print only errors\n"
                     "  --version          print the version and exit\n"
                     "  -h, --help         this text\n"
                     "How to write and run a test bench: docs/vhdl-units.md of the source tree.\n";

#ifndef DOMAINS_VERSION
#define DOMAINS_VERSION "unknown"
#endif

int usage(const std::string& problem)
{
    std::fprintf(stderr, "amsrun: error: %s\n%s", problem.c_str(), kUsage);
    return 2;
}

// The folders of the unit libraries built with amsrun, then amsrun's own folder.
std::vector<std::string> defaultUnitDirs()
{
    std::vector<std::string> dirs;
#ifdef AMSRUN_UNIT_DIRS
    const std::string built = AMSRUN_UNIT_DIRS;
    for (std::size_t start = 0; start <= built.size();) {
        const std::size_t end = std::min(built.find(':', start), built.size());
        if (end > start)
            dirs.push_back(built.substr(start, end - start));
        start = end + 1;
    }
#endif
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        self[n] = '\0';
        dirs.push_back(std::filesystem::path(self).parent_path().string());
    }
    return dirs;
}

}  // namespace

int main(int argc, char** argv)
{
    vhdlrun::BenchOptions options;
    std::vector<std::string> extraDirs;
    std::string bench, describe;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-h" || a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--version") {
            std::printf("amsrun %s\n", DOMAINS_VERSION);
            return 0;
        } else if (a == "-o") {
            if (i + 1 >= argc)
                return usage("-o needs a folder");
            options.outDir = argv[++i];
        } else if (a == "--units") {
            if (i + 1 >= argc)
                return usage("--units needs a folder");
            extraDirs.push_back(argv[++i]);
        } else if (a == "--describe") {
            if (i + 1 >= argc)
                return usage("--describe needs a unit name or library file");
            describe = argv[++i];
        } else if (a == "--plot") {
            options.plot = true;
        } else if (a == "-q" || a == "--quiet") {
            options.quiet = true;
        } else if (!a.empty() && a[0] == '-' && a != "-") {
            return usage("unknown option " + a);
        } else if (bench.empty()) {
            bench = a;
        } else {
            return usage("more than one test bench given");
        }
    }
    options.unitDirs = extraDirs;
    for (const std::string& dir : defaultUnitDirs())
        options.unitDirs.push_back(dir);
    if (!describe.empty())
        return vhdlrun::describeUnit(describe, options);
    if (bench.empty())
        return usage("no test bench given");
    // SIGINT, SIGTERM, SIGHUP: the analysis stops after the point it is
    // computing, keeping what it computed as a partial file, and the run ends
    // by that signal once its output folder is released; a second signal ends
    // it at once, removing its temporary files and its lock.
    engine::catchStopSignals([](int) noexcept { engine::removeTemporariesNow(); });
    const int status = vhdlrun::runTestBench(bench, options);
    if (const int signal = engine::stopRequested()) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    return status;
}
