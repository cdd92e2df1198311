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

const vhdlrun::UnitLibrary& open_unit(const char* path)
{
    std::string error;
    static std::vector<std::unique_ptr<vhdlrun::UnitLibrary>> kept;
    kept.push_back(vhdlrun::UnitLibrary::open(path, error));
    if (!kept.back()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::abort();
    }
    return *kept.back();
}

std::filesystem::path scratch_root()
{
    return std::filesystem::temp_directory_path() / ("amsrun_test_" + std::to_string(getpid()));
}

// The scratch folders of amsrun runs go when the test program ends.
struct ScratchCleanup {
    ~ScratchCleanup()
    {
        std::error_code ec;
        std::filesystem::remove_all(scratch_root(), ec);
    }
} scratch_cleanup;

std::string read_file(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

const vhdlrun::UnitLibrary& comp_unit()
{
    static const vhdlrun::UnitLibrary& unit = open_unit(VHDL_COMP_LIBRARY);
    return unit;
}

const vhdlrun::UnitLibrary& neg_unit()
{
    static const vhdlrun::UnitLibrary& unit = open_unit(VHDL_NEG_LIBRARY);
    return unit;
}

CompPorts add_comp(
    vhdlrun::Simulator& simulator, const std::string& name, const vhdlrun::Waveform& input, double thres, double ts)
{
    CompPorts p{};
    p.input = simulator.new_port_node(name + ".input", 0.0);
    p.val1 = simulator.new_port_node(name + ".val1", 0.0);
    p.val2 = simulator.new_port_node(name + ".val2", 0.0);
    p.thres = simulator.new_port_node(name + ".thres", 0.0);
    p.val = simulator.new_port_node(name + ".val", 0.0);
    simulator.drive(p.input, input);
    simulator.drive(p.val1, vhdlrun::Waveform::constant(1.0));
    simulator.drive(p.val2, vhdlrun::Waveform::constant(-1.0));
    simulator.drive(p.thres, vhdlrun::Waveform::constant(thres));
    std::vector<vhdlrun::GenericValue> generics;
    if (ts >= 0.0)
        generics.push_back(vhdlrun::GenericValue::real("ts", ts));
    std::string error;
    EXPECT_TRUE(simulator.elaborate(name, comp_unit(), "", {p.input, p.val1, p.val2, p.thres, p.val}, generics, error))
        << error;
    return p;
}

vhdl_node* add_neg(vhdlrun::Simulator& simulator, const std::string& name, vhdl_node* input, double ts)
{
    vhdl_node* val = simulator.new_port_node(name + ".val", 0.0);
    std::string error;
    EXPECT_TRUE(
        simulator.elaborate(name, neg_unit(), "behav", {input, val}, {vhdlrun::GenericValue::real("ts", ts)}, error))
        << error;
    return val;
}

std::vector<double> Trace::changes(std::size_t column) const
{
    std::vector<double> out;
    for (std::size_t k = 1; k < rows.size(); ++k)
        if (rows[k][column] != rows[k - 1][column])
            out.push_back(time[k]);
    return out;
}

Column node_column(const vhdl_node* node)
{
    return [node] { return node->value; };
}

Column signal_column(const vhdlrun::Simulator& simulator, const std::string& instance, const std::string& name)
{
    const vhdlrun::Signal* signal = simulator.signal(instance, name);
    EXPECT_NE(signal, nullptr) << instance << "." << name;
    return [signal] { return signal ? static_cast<double>(signal->record.value) : 0.0; };
}

Trace run_transient(vhdlrun::Simulator& simulator, double tstep, double tstop, const std::vector<Column>& columns,
    const vhdlrun::SolverOptions& options)
{
    Trace trace;
    std::string error;
    const bool ok = simulator.transient(
        tstep, tstop, tstep, options,
        [&](double t) {
            trace.time.push_back(t);
            std::vector<double> row;
            for (const Column& c : columns)
                row.push_back(c());
            trace.rows.push_back(std::move(row));
        },
        error);
    EXPECT_TRUE(ok) << error;
    return trace;
}

AmsrunResult run_amsrun_file(
    const std::string& bench_path, const std::string& out_dir, const std::string& extra_arguments)
{
    AmsrunResult result;
    result.dir = std::filesystem::path(bench_path).parent_path().string();
    const std::string messages = out_dir + ".messages";
    std::filesystem::create_directories(std::filesystem::path(out_dir).parent_path());
    const std::string command = std::string("'") + AMSRUN_PATH + "' -o '" + out_dir + "' " + extra_arguments + " '"
        + bench_path + "' 2>'" + messages + "' </dev/null";
    const int raw = std::system(command.c_str());
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.messages = read_file(messages);
    return result;
}

AmsrunResult run_amsrun(const std::string& bench_text, const std::string& extra_arguments)
{
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    const std::filesystem::path dir = scratch_root() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string bench = (dir / "bench.tb").string();
    std::ofstream(bench) << bench_text;
    return run_amsrun_file(bench, (dir / "out").string(), extra_arguments);
}

std::string scratch_dir(const std::string& name)
{
    const std::filesystem::path dir = scratch_root() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

bool read_csv(const std::string& path, Csv& csv)
{
    csv = testing_support::readCsvTable(path);
    return !csv.header.empty();
}

}  // namespace runtimetest
