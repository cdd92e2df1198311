// A test bench for amsrun as read from its file: the units to load, the
// instances with their generics, sources on input ports, connections from
// outputs to inputs, the analyses and what each records.
#pragma once

#include <string>
#include <vector>

#include "Result.h"
#include "SolverOptions.h"
#include "Waveform.h"

namespace vhdlrun {

struct BenchUnit {
    std::string spec;  // a unit name to search for, or a library file
    Place place;
};

struct BenchGeneric {
    std::string name, value;
    Place place;
};

struct BenchInstance {
    std::string name, unit, architecture;
    std::vector<BenchGeneric> generics;
    Place place;
};

struct BenchSource {
    std::string instance, port;
    Waveform waveform;
    Place place;
};

struct BenchConnection {
    std::string fromInstance, fromPort, toInstance, toPort;
    Place place;
};

struct BenchAnalysis {
    enum class Kind { Op, Tran, Ac } kind = Kind::Op;
    double tstep = 0.0, tstop = 0.0, tmax = 0.0;  // .tran
    std::string sweep;                            // .ac: dec, oct or lin
    int points = 0;
    double fstart = 0.0, fstop = 0.0;
    Place place;
};

struct BenchItem {
    std::string instance, name;
    Place place;
};

struct TestBench {
    std::string path;
    std::vector<BenchUnit> units;
    std::vector<BenchInstance> instances;
    std::vector<BenchSource> sources;
    std::vector<BenchConnection> connections;
    std::vector<BenchAnalysis> analyses;
    std::vector<BenchItem> prints[3];  // op, tran, ac
    bool hasPrint[3] = {false, false, false};
    SolverOptions options;
    Place optionsPlace;
};

// Reads a test bench; an error names the file and line at fault.
Error readTestBench(const std::string& path, TestBench& bench);

// A number with an optional scale suffix (f p n u m k meg g t, any case).
bool parseNumber(const std::string& text, double& value);

}  // namespace vhdlrun
