// Running an amsrun test bench: loading its units, checking its instances,
// sources and connections against the units' interfaces, and for each
// analysis elaborating a fresh design, running it and writing its CSV.
#pragma once

#include <string>
#include <vector>

namespace vhdlrun {

struct BenchOptions {
    std::string outDir;                 // default out/<bench name>
    std::vector<std::string> unitDirs;  // where unit names are searched, in order
    bool plot = false;
    bool quiet = false;
};

// Exit status: 0 every analysis ran, 1 an analysis failed, 2 the test bench
// (or a unit library it names) is wrong. Messages go to standard error.
int runTestBench(const std::string& path, const BenchOptions& options);

// Prints what a unit library declares (unit, format, compilation time,
// dependencies, architectures, ports with modes and defaults, generics);
// spec is a unit name searched in the unit folders or a library file.
// Exit status 0, or 2 when the library is refused.
int describeUnit(const std::string& spec, const BenchOptions& options);

}  // namespace vhdlrun
