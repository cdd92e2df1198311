// Test helpers: a netlist in a temporary folder, run through the engine with
// the toy model library, and its CSV results by column.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Simulator.h"

// Each column's values are stored under its header name; rows() takes the length of the
// alphabetically first column, so it is 0 when there are no columns.
struct Csv {
    std::vector<std::string> header;
    std::map<std::string, std::vector<double>> col;
    size_t rows() const { return col.empty() ? 0 : col.begin()->second.size(); }
};

inline Csv readCsv(const std::filesystem::path& path)
{
    Csv csv;
    std::ifstream in(path);
    std::string line;
    // An empty or unopenable file gives a Csv with no header and no columns.
    if (!std::getline(in, line))
        return csv;
    std::stringstream h(line);
    for (std::string c; std::getline(h, c, ',');)
        csv.header.push_back(c);
    while (std::getline(in, line)) {
        std::stringstream r(line);
        size_t i = 0;
        // Fields past the header's count are dropped, and a short row leaves its later columns
        // shorter; std::stod throws on a field that is not a number.
        for (std::string v; std::getline(r, v, ',') && i < csv.header.size(); ++i)
            csv.col[csv.header[i]].push_back(std::stod(v));
    }
    return csv;
}

class NetlistRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Joining suite, test and process id keeps runs that go on at the same time apart;
        // remove_all clears what an earlier run under the same name left.
        dir_ = std::filesystem::temp_directory_path() /
               ("domsim-test-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override
    {
        // A failed test keeps its folder, so its netlist and outputs can be looked at.
        if (!HasFailure())
            std::filesystem::remove_all(dir_);
    }
    // Runs the netlist text; returns the exit status, keeps stderr in err_.
    int run(const std::string& text, const std::string& name = "net")
    {
        const std::filesystem::path file = dir_ / (name + ".net");
        // The temporary stream closes at the end of this statement, so the file is written out
        // before the engine reads it.
        std::ofstream(file) << text;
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
    // For example, result("op") reads out/op.csv.
    Csv result(const std::string& analysis) const { return readCsv(dir_ / "out" / (analysis + ".csv")); }
    bool exists(const std::string& file) const { return std::filesystem::exists(dir_ / "out" / file); }
    std::filesystem::path dir_;
    std::string err_;
};
