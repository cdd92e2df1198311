// Test helpers: unit libraries, instances, traces, amsrun runs and CSVs.
#include "RuntimeFixture.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace runtimetest {

namespace {

// Each call appends a new library to a static vector that never shrinks, and unique_ptr keeps each
// library's address fixed as the vector grows, so returned references stay valid until the program
// ends; a load failure prints its reason and aborts.
const vhdlrun::UnitLibrary& openUnit(const char* path)
{
    static std::vector<std::unique_ptr<vhdlrun::UnitLibrary>> kept;
    kept.push_back(std::make_unique<vhdlrun::UnitLibrary>());
    if (const vhdlrun::Error error = kept.back()->load(path)) {
        std::fprintf(stderr, "%s\n", error.text.c_str());
        std::abort();
    }
    return *kept.back();
}

std::filesystem::path scratchRoot()
{
    // The process id in the folder name keeps test programs running at once from sharing scratch
    // space.
    return std::filesystem::temp_directory_path() / ("amsrun_test_" + std::to_string(getpid()));
}

// The scratch folders of amsrun runs go when the test program ends.
struct ScratchCleanup {
    // As a namespace-scope object this runs at program exit; the error_code overload keeps a
    // missing or busy folder from throwing during shutdown.
    ~ScratchCleanup()
    {
        std::error_code ec;
        std::filesystem::remove_all(scratchRoot(), ec);
    }
} scratchCleanup;

// A file that cannot be opened yields an empty string.
std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

const vhdlrun::UnitLibrary& compUnit()
{
    // The function-local static opens the library once, on first use, and every later call returns
    // the same one.
    static const vhdlrun::UnitLibrary& unit = openUnit(VHDL_COMP_LIBRARY);
    return unit;
}

const vhdlrun::UnitLibrary& negUnit()
{
    static const vhdlrun::UnitLibrary& unit = openUnit(VHDL_NEG_LIBRARY);
    return unit;
}

CompPorts addComp(
    vhdlrun::Simulator& simulator, const std::string& name, const vhdlrun::Waveform& input, double thres, double ts)
{
    // Value-initialisation leaves every node pointer null before the nodes are made.
    CompPorts p{};
    p.input = simulator.newPortNode(name + ".input", 0.0);
    p.val1 = simulator.newPortNode(name + ".val1", 0.0);
    p.val2 = simulator.newPortNode(name + ".val2", 0.0);
    p.thres = simulator.newPortNode(name + ".thres", 0.0);
    p.val = simulator.newPortNode(name + ".val", 0.0);
    simulator.drive(p.input, input);
    simulator.drive(p.val1, vhdlrun::Waveform::constant(1.0));
    simulator.drive(p.val2, vhdlrun::Waveform::constant(-1.0));
    simulator.drive(p.thres, vhdlrun::Waveform::constant(thres));
    std::vector<vhdlrun::GenericValue> generics;
    // A negative ts passes no generic, so the unit's own default applies.
    if (ts >= 0.0)
        generics.push_back(vhdlrun::GenericValue::real("ts", ts));
    const vhdlrun::Error error
        = simulator.elaborate(name, compUnit(), "", {p.input, p.val1, p.val2, p.thres, p.val}, generics);
    // EXPECT rather than ASSERT, so the ports are still returned and the caller runs on with the
    // failure recorded.
    EXPECT_FALSE(error) << error.text;
    return p;
}

vhdl_node* addNeg(vhdlrun::Simulator& simulator, const std::string& name, vhdl_node* input, double ts)
{
    vhdl_node* val = simulator.newPortNode(name + ".val", 0.0);
    const vhdlrun::Error error
        = simulator.elaborate(name, negUnit(), "behav", {input, val}, {vhdlrun::GenericValue::real("ts", ts)});
    EXPECT_FALSE(error) << error.text;
    return val;
}

std::vector<double> Trace::changes(std::size_t column) const
{
    std::vector<double> out;
    // Each row is compared exactly with the one before it, and the later row's time is kept;
    // values 0, 0, 1, 1, 0 at t0 to t4 give {t2, t4}.
    for (std::size_t k = 1; k < rows.size(); ++k)
        if (rows[k][column] != rows[k - 1][column])
            out.push_back(time[k]);
    return out;
}

Column nodeColumn(const vhdl_node* node)
{
    // Captures only the pointer and reads value at each call, so the node must outlive every use
    // of the column.
    return [node] { return node->value; };
}

Column signalColumn(const vhdlrun::Simulator& simulator, const std::string& instance, const std::string& name)
{
    const vhdlrun::Signal* signal = simulator.signal(instance, name);
    EXPECT_NE(signal, nullptr) << instance << "." << name;
    // A signal that was not found reads as 0.0 at every sample, after the failed expectation
    // above.
    return [signal] { return signal ? static_cast<double>(signal->record.value) : 0.0; };
}

Trace runTransient(vhdlrun::Simulator& simulator, double tstep, double tstop, const std::vector<Column>& columns,
    const vhdlrun::SolverOptions& options)
{
    Trace trace;
    // The callback runs once per recorded point, storing the time and then each column's value in
    // the given order.
    const vhdlrun::Error error = simulator.transient(tstep, tstop, tstep, options, [&](double t) {
        trace.time.push_back(t);
        std::vector<double> row;
        for (const Column& c : columns)
            row.push_back(c());
        trace.rows.push_back(std::move(row));
    });
    EXPECT_FALSE(error) << error.text;
    return trace;
}

AmsrunResult runAmsrunFile(const std::string& benchPath, const std::string& outDir, const std::string& extraArguments)
{
    AmsrunResult result;
    result.dir = std::filesystem::path(benchPath).parent_path().string();
    const std::string messages = outDir + ".messages";
    std::filesystem::create_directories(std::filesystem::path(outDir).parent_path());
    // The paths are single-quoted but extraArguments is not, so it splits into separate words;
    // standard error goes to the messages file and standard input comes from /dev/null.
    const std::string command = std::string("'") + AMSRUN_PATH + "' -o '" + outDir + "' " + extraArguments + " '"
        + benchPath + "' 2>'" + messages + "' </dev/null";
    const int raw = std::system(command.c_str());
    // A run that did not exit normally, such as one killed by a signal, gets status -1.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.messages = readFile(messages);
    return result;
}

AmsrunResult runAmsrun(const std::string& benchText, const std::string& extraArguments)
{
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    // Each character that is not alphanumeric becomes '_', so "Periods/Chain" and "x/equal" give
    // the folder "Periods_Chain_x_equal".
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    const std::filesystem::path dir = scratchRoot() / name;
    // Removing the folder first keeps files from an earlier run of the same test out of this one.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string bench = (dir / "bench.tb").string();
    std::ofstream(bench) << benchText;
    return runAmsrunFile(bench, (dir / "out").string(), extraArguments);
}

std::string scratchDir(const std::string& name)
{
    const std::filesystem::path dir = scratchRoot() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

bool readCsv(const std::string& path, Csv& csv)
{
    csv = testing_support::readCsvTable(path);
    // An absent or empty file leaves the header empty, which gives false.
    return !csv.header.empty();
}

}  // namespace runtimetest
