// What an analysis records (outputs of elements, across values of nodes) and
// the CSV file it goes to: written under a temporary name, renamed to
// NAME.csv when the analysis ends, or to NAME.partial.csv when it fails.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "Circuit.h"
#include "Netlist.h"

namespace engine {

struct Probe {
    std::string name;
    int instance = -1;  // an output: instance and node slot
    int slot = -1;
    int node = -1;      // or a node's across value
};

// The items of `.print KIND`, or every output of every element without one.
Error resolveProbes(const Netlist& netlist, const Circuit& circuit, AnalysisKind kind, std::vector<Probe>& out);

class CsvWriter {
public:
    CsvWriter() = default;
    ~CsvWriter();
    CsvWriter(const CsvWriter&) = delete;
    CsvWriter& operator=(const CsvWriter&) = delete;

    Error open(const std::string& dir, const std::string& name, const std::vector<std::string>& header);
    void value(double v);
    void endRow();
    // Renames the file: NAME.csv when ok, NAME.partial.csv otherwise.
    // Returns the final path (empty when nothing could be written).
    std::string finish(bool ok);
    long rows() const { return rows_; }

private:
    std::FILE* file_ = nullptr;
    std::string dir_, name_, temp_;
    bool first_ = true;
    long rows_ = 0;
    std::vector<char> buffer_;
};

}  // namespace engine
