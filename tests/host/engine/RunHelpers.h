// Test helpers: a netlist in a temporary folder, run through the engine with
// the toy model library, and its CSV results by column.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Simulator.h"
#include "support/DomsimRun.h"

struct Csv {
    std::vector<std::string> header;
    std::map<std::string, std::vector<double>> col;
    size_t rows() const { return col.empty() ? 0 : col.begin()->second.size(); }
};

inline Csv readCsv(const std::filesystem::path& path)
{
    const testing_support::CsvTable table = testing_support::readCsvTable(path);
    Csv csv;
    csv.header = table.header;
    for (const std::vector<double>& row : table.rows)
        for (size_t i = 0; i < row.size() && i < csv.header.size(); ++i)
            csv.col[csv.header[i]].push_back(row[i]);
    return csv;
}

class NetlistRun : public testing_support::TempFolderTest {
protected:
    // Runs the netlist text; returns the exit status, keeps stderr in err_.
    int run(const std::string& text, const std::string& name = "net")
    {
        const std::filesystem::path file = write(name + ".net", text);
        engine::RunRequest request;
        request.netlist = file.string();
        request.library = TOY_LIBRARY;
        request.outDir = (dir_ / "out").string();
        request.quiet = false;
        ::testing::internal::CaptureStderr();
        const int status = engine::runSimulation(request);
        err_ = ::testing::internal::GetCapturedStderr();
        return status;
    }
    Csv result(const std::string& analysis) const { return readCsv(dir_ / "out" / (analysis + ".csv")); }
    bool exists(const std::string& file) const { return std::filesystem::exists(dir_ / "out" / file); }
    std::string err_;
};
