// Running netlists the way a user does: a temporary folder for each test,
// domsim started as a process with its exit status and messages kept, and
// the CSV results read back by column name. NetlistRun is the fixture of the
// tests that run netlists; the pieces it is made of serve tests that need
// something else.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

// A CSV result file: the header line and the rows of numbers under it.
struct CsvTable {
    std::vector<std::string> header;
    std::vector<std::vector<double>> rows;

    // Position of a column; a missing one fails the test and gives npos.
    size_t index(const std::string& name) const
    {
        for (size_t i = 0; i < header.size(); ++i)
            if (header[i] == name)
                return i;
        ADD_FAILURE() << "no column " << name;
        return std::string::npos;
    }
    // Position of a column, or -1 without failing the test.
    int find(const std::string& name) const
    {
        for (size_t i = 0; i < header.size(); ++i)
            if (header[i] == name)
                return static_cast<int>(i);
        return -1;
    }
    // A missing column reads as NaN.
    double at(size_t row, const std::string& name) const
    {
        const size_t i = index(name);
        return i == std::string::npos ? NAN : rows.at(row).at(i);
    }
    double last(const std::string& name) const { return at(rows.size() - 1, name); }
    std::vector<double> column(const std::string& name) const
    {
        std::vector<double> v;
        for (size_t r = 0; r < rows.size(); ++r)
            v.push_back(at(r, name));
        return v;
    }
    // The AC result of an item, from its columns ITEM.re and ITEM.im.
    std::complex<double> phasor(size_t row, const std::string& item) const
    {
        return {at(row, item + ".re"), at(row, item + ".im")};
    }
};

// An absent or empty file gives a table without header.
inline CsvTable readCsvTable(const std::filesystem::path& path)
{
    CsvTable csv;
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line))
        return csv;
    std::stringstream h(line);
    for (std::string c; std::getline(h, c, ',');)
        csv.header.push_back(c);
    while (std::getline(in, line)) {
        std::stringstream r(line);
        std::vector<double> row;
        for (std::string v; std::getline(r, v, ',');)
            row.push_back(std::stod(v));
        csv.rows.push_back(row);
    }
    return csv;
}

inline std::string readText(const std::filesystem::path& path)
{
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A path quoted for the shell.
inline std::string shellQuoted(const std::filesystem::path& path)
{
    std::string q = "'";
    for (const char c : path.string())
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

struct DomsimOutcome {
    int status = -1;  // exit status; -1 when killed by a signal
    std::string err;
};

// Runs the program with the arguments (shell words, as typed), its standard
// output kept in dir/stdout.txt and its standard error in dir/stderr.txt.
inline DomsimOutcome runDomsim(const std::string& program, const std::string& args, const std::filesystem::path& dir)
{
    const std::filesystem::path err = dir / "stderr.txt";
    const std::string cmd
        = shellQuoted(program) + " " + args + " >" + shellQuoted(dir / "stdout.txt") + " 2>" + shellQuoted(err);
    const int raw = std::system(cmd.c_str());
    DomsimOutcome o;
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    o.err = readText(err);
    return o;
}

// A fixture with a folder of its own for each test, left in place when the
// test fails.
class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path()
            / ("domsim-test-" + std::string(info->test_suite_name()) + "-" + info->name() + "-"
                + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override
    {
        if (!HasFailure())
            std::filesystem::remove_all(dir_);
    }
    // Writes a file of the folder; returns its path.
    std::filesystem::path write(const std::string& name, const std::string& text) const
    {
        std::ofstream(dir_ / name) << text;
        return dir_ / name;
    }

    std::filesystem::path dir_;
};

#ifdef DOMSIM
// A fixture that runs netlists through domsim (DOMSIM, given by the test
// target) in a folder of its own: results go to out/ in it, standard error
// is kept in err_.
class NetlistRun : public TempFolderTest {
protected:
    // domsim with the arguments (shell words, as typed); its exit status.
    int domsim(const std::string& args)
    {
        const DomsimOutcome o = runDomsim(DOMSIM, args, dir_);
        err_ = o.err;
        return o.status;
    }
    // Writes the netlist text as `name` in the folder and runs it.
    int run(const std::string& text, const std::string& name = "net.net") { return runFile(write(name, text)); }
    // Runs a netlist file with the library and quietness chosen.
    int runFile(const std::filesystem::path& netlist)
    {
        const std::string library = library_.empty() ? "" : "--lib " + shellQuoted(library_) + " ";
        return domsim((quiet_ ? "-q " : "") + library + "-o " + shellQuoted(out()) + " " + shellQuoted(netlist));
    }
    // The same with the results in the folder `folder` of the test's folder
    // (for tests that compare several runs).
    int runInto(const std::string& folder, const std::string& text, const std::string& name = "net.net")
    {
        const std::filesystem::path netlist = write(name, text);
        return domsim(
            (quiet_ ? "-q " : "") + std::string("-o ") + shellQuoted(dir_ / folder) + " " + shellQuoted(netlist));
    }
    std::filesystem::path out() const { return dir_ / "out"; }
    // An analysis's result, out/ANALYSIS.csv ("tran", "op", "ac", "tran.partial").
    CsvTable result(const std::string& analysis) const { return readCsvTable(out() / (analysis + ".csv")); }
    CsvTable resultOf(const std::string& folder, const std::string& analysis) const
    {
        return readCsvTable(dir_ / folder / (analysis + ".csv"));
    }
    // How often a text occurs on standard error of the last run.
    size_t occurrences(const std::string& text) const
    {
        size_t n = 0;
        for (size_t at = err_.find(text); at != std::string::npos; at = err_.find(text, at + 1))
            ++n;
        return n;
    }
    bool exists(const std::string& file) const { return std::filesystem::exists(out() / file); }

    std::string library_;  // the model library; empty: the one beside domsim
    bool quiet_ = false;   // -q: errors only on standard error
    std::string err_;      // standard error of the last run
};
#endif

}  // namespace testing_support
