// A test bench from file to CSV: units loaded and checked, port drivers
// resolved (source, connection or the port's default), a fresh design
// elaborated per analysis, results recorded.
#include "Bench.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>

#include "Simulator.h"
#include "TestBench.h"
#include "UnitLibrary.h"
#include "output/CsvWriter.h"
#include "output/Plot.h"

namespace vhdlrun {

namespace {

namespace fs = std::filesystem;

// What drives an input port.
struct Driver {
    // checkInstances sets exactly one of these two pointers in each entry of drivers_ and refuses
    // a second driver for the same port, so build can test connection alone and otherwise read
    // source.
    const BenchSource* source = nullptr;
    const BenchConnection* connection = nullptr;
};

// One recorded column.
struct Probe {
    std::string label;
    std::string instance;
    // Index into the unit's ports, or -1 when the column instead reads the quantity or signal
    // named below.
    int port = -1;     // a port of the instance, or
    std::string name;  // a quantity or signal the instance created
    bool isSignal = false;
    // Where the column was asked for: the .print item, or the instance line when every port is
    // recorded by default.
    Place place;
};

// What an analysis records, column by column.
struct Columns {
    // The header starts with a time or freq column except for .op, and has two columns per item
    // for .ac; nodes, signals and plotItems hold one entry per item, in the same order.
    std::vector<std::string> header;
    std::vector<const vhdl_node*> nodes;      // null for a signal
    std::vector<const vhdl_signal*> signals;  // null for a quantity
    std::vector<engine::PlotItem> plotItems;  // signals drawn as steps
};

// The frequencies of an AC sweep: linear, or per decade or octave.
std::vector<double> frequenciesOf(const BenchAnalysis& a)
{
    // A linear sweep spaces points evenly and includes both ends, so fstart 1, fstop 3, points 3
    // gives 1, 2 and 3, and one point gives fstart alone; any sweep other than lin or dec steps by
    // octaves.
    std::vector<double> frequencies;
    if (a.sweep == "lin") {
        for (int k = 0; k < a.points; ++k)
            frequencies.push_back(a.points == 1 ? a.fstart : a.fstart + (a.fstop - a.fstart) * k / (a.points - 1));
        return frequencies;
    }
    const double per = a.sweep == "dec" ? std::log(10.0) : std::log(2.0);
    const double span = std::log(a.fstop / a.fstart) / per;
    // For dec from 10 to 1000 with 10 points, span is 2 and total is 20, so k runs 0..20 and gives
    // 21 frequencies ending at 1000; the 1e-9 keeps a product that rounding left just under a
    // whole number from losing the last point.
    const long total = static_cast<long>(std::floor(span * a.points + 1e-9));
    // The cap bounds the list however wide the span or dense the points.
    for (long k = 0; k <= total && k <= 10000000; ++k)
        frequencies.push_back(a.fstart * std::exp(per * static_cast<double>(k) / a.points));
    return frequencies;
}

// Generic values in the form the unit's declared types take: a real as a
// double, an integer as a 64-bit integer, an enumeration literal as its position.
Error genericValues(const BenchInstance& in, const UnitInfo& info, std::vector<GenericValue>& out)
{
    // Each generic of the instance is checked against the unit's declaration; generics the
    // instance leaves out add no value.
    for (const BenchGeneric& g : in.generics) {
        const GenericInfo* declared = info.generic(g.name);
        if (!declared) {
            // The refusal lists the generics the unit does declare, as a hint.
            std::string known;
            for (const GenericInfo& d : info.generics)
                known += (known.empty() ? "" : ", ") + d.name;
            return errorAt(g.place,
                "unit " + in.unit + " has no generic " + g.name + (known.empty() ? "" : " (it has " + known + ")"));
        }
        // Every value takes 8 bytes in host byte order: an int64_t for an enumeration position or
        // a whole number, or the double itself for a real.
        GenericValue value{g.name, std::vector<unsigned char>(8)};
        double number = 0.0;
        if (declared->typeClass == VHDL_TYPE_ENUMERATION) {
            // The literal is lowercased before it is compared, so the case of the value in the
            // bench file does not matter.
            std::string wanted = g.value;
            for (char& c : wanted)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            int64_t position = -1;
            // Without a break, the last matching index is kept.
            for (std::size_t k = 0; k < declared->literals.size(); ++k)
                if (declared->literals[k] == wanted)
                    position = static_cast<int64_t>(k);
            if (position < 0)
                return errorAt(
                    g.place, "generic " + g.name + " takes a literal of type " + declared->type + ", not " + g.value);
            std::memcpy(value.bytes.data(), &position, 8);
        } else if (!parseNumber(g.value, number)) {
            return errorAt(g.place, "generic " + g.name + " takes a number, not " + g.value);
        } else if (declared->typeClass == VHDL_TYPE_INTEGER) {
            // 9e15 lies just under 2^53, so every whole number accepted is exact both as a double
            // and after the cast; "3" passes and "1.5" is refused.
            if (number != std::floor(number) || std::fabs(number) > 9.0e15)
                return errorAt(
                    g.place, "generic " + g.name + " is of type " + declared->type + " and takes a whole number");
            const int64_t whole = static_cast<int64_t>(number);
            std::memcpy(value.bytes.data(), &whole, 8);
        } else {
            std::memcpy(value.bytes.data(), &number, 8);
        }
        out.push_back(std::move(value));
    }
    return {};
}

// run loads the units and checks the bench once, then gives each analysis a fresh Simulator that
// build fills; drivers_ is set once, while portNodes_ is rebuilt for each analysis.
class BenchRunner {
public:
    // Both are held by reference, so the bench and the options must outlive the runner.
    BenchRunner(const TestBench& bench, const BenchOptions& options) : bench_(bench), options_(options) { }

    int run();

private:
    // A fault of the test bench, with the line it names.
    static void report(const Error& error)
    {
        // The message starts with the file and line of the error's location.
        std::fprintf(stderr, "%s: error: %s\n", lineText(error.loc).c_str(), error.text.c_str());
    }
    void note(const std::string& text) const
    {
        // quiet silences these progress notes only; errors and warnings are always printed.
        if (!options_.quiet)
            std::fprintf(stderr, "%s\n", text.c_str());
    }

    Error loadUnits();
    Error load(const std::string& spec, const Place& place, const std::string& expected);
    Error checkInstances();
    // Linear search returning the first instance with that name.
    const BenchInstance* instance(const std::string& name) const
    {
        for (const BenchInstance& in : bench_.instances)
            if (in.name == name)
                return &in;
        return nullptr;
    }
    int portIndex(const BenchInstance& in, const std::string& port) const
    {
        // at() throws for a unit that is not loaded; loadUnits loads the unit of every instance
        // before any caller runs.
        const UnitInfo& info = units_.at(in.unit)->info();
        for (std::size_t k = 0; k < info.ports.size(); ++k)
            if (info.ports[k].name == port)
                return static_cast<int>(k);
        return -1;
    }
    Error build(Simulator& simulator);
    Error probes(Simulator& simulator, int kind, std::vector<Probe>& out);
    Columns columns(Simulator& simulator, const BenchAnalysis& a, const std::vector<Probe>& items);
    Error simulate(Simulator& simulator, const BenchAnalysis& a, const Columns& c, engine::CsvWriter& csv) const;
    int analysis(const BenchAnalysis& a);

    const TestBench& bench_;
    const BenchOptions& options_;
    // Keyed by the unit name read from the library, not by the spec that named it.
    std::map<std::string, std::unique_ptr<UnitLibrary>> units_;
    std::map<std::string, Driver> drivers_;  // "instance.port" of an input
    // One node per port index of each instance; a connected input holds the same pointer as the
    // output that drives it.
    std::map<std::string, std::vector<vhdl_node*>> portNodes_;
    // Set by run before the first analysis.
    std::string outDir_;
};

Error BenchRunner::load(const std::string& spec, const Place& place, const std::string& expected)
{
    std::string path;
    // A spec holding a '/' or ending in .so is a file, and a relative one is resolved against the
    // test bench's folder; any other spec is a unit name.
    const bool isFile = spec.find('/') != std::string::npos || spec.ends_with(".so");
    if (isFile) {
        path = fs::path(spec).is_absolute() ? spec : (fs::path(bench_.path).parent_path() / spec).string();
    } else {
        // The unit folders are searched in order and the first lib<name>.so found wins: "amp" with
        // folders a and b gives a/libamp.so when it exists, else b/libamp.so.
        for (const std::string& dir : options_.unitDirs) {
            const fs::path candidate = fs::path(dir) / ("lib" + spec + ".so");
            // With an error_code, a folder that cannot be read counts as not holding the file
            // instead of throwing.
            std::error_code ec;
            if (fs::exists(candidate, ec)) {
                path = candidate.string();
                break;
            }
        }
        if (path.empty())
            return errorAt(place, "no unit library lib" + spec + ".so in the unit folders (--units DIR)");
    }
    auto library = std::make_unique<UnitLibrary>();
    if (Error e = library->load(path))
        return errorAt(place, e.text);
    const UnitInfo& info = library->info();
    // expected is empty for a file spec, which then accepts whatever unit the library holds.
    if (!expected.empty() && info.name != expected)
        return errorAt(place, path + " holds unit " + info.name + ", not " + expected);
    // Two specs reaching the same unit, such as two files holding it, are refused rather than the
    // second replacing the first.
    if (units_.count(info.name))
        return errorAt(place, "unit " + info.name + " is loaded twice");
    std::string dependencies;
    for (const std::string& d : info.dependencies)
        dependencies += (dependencies.empty() ? "" : ", ") + d;
    note("amsrun: unit " + info.name + " from " + path + ": format " + std::to_string(info.major) + "."
        + std::to_string(info.minor) + ", compiled " + formatFiletime(info.compiled)
        + (dependencies.empty() ? "" : ", uses " + dependencies));
    units_[info.name] = std::move(library);
    return {};
}

Error BenchRunner::loadUnits()
{
    // Units the bench lists explicitly load first, and a bare name must yield that unit.
    for (const BenchUnit& unit : bench_.units) {
        const bool isFile = unit.spec.find('/') != std::string::npos || unit.spec.ends_with(".so");
        if (Error e = load(unit.spec, unit.place, isFile ? "" : unit.spec))
            return e;
    }
    // An instance whose unit is still missing is then loaded by its unit name.
    for (const BenchInstance& in : bench_.instances)
        if (!units_.count(in.unit))
            if (Error e = load(in.unit, in.place, in.unit))
                return e;
    return {};
}

Error BenchRunner::checkInstances()
{
    // Sources must name an existing instance and one of its input ports.
    for (const BenchSource& s : bench_.sources) {
        const BenchInstance* in = instance(s.instance);
        if (!in)
            return errorAt(s.place, "no instance " + s.instance);
        const int k = portIndex(*in, s.port);
        if (k < 0)
            return errorAt(s.place, s.instance + " (" + in->unit + ") has no port " + s.port);
        if (units_.at(in->unit)->info().ports[static_cast<std::size_t>(k)].mode != VHDL_MODE_IN)
            return errorAt(s.place, s.instance + "." + s.port + " is an output; sources drive inputs");
        // operator[] creates the entry; one that already has a driver means the port is driven
        // twice.
        Driver& d = drivers_[s.instance + "." + s.port];
        if (d.source || d.connection)
            return errorAt(s.place,
                s.instance + "." + s.port + " is driven twice (first at "
                    + lineText(d.source ? d.source->place : d.connection->place) + ")");
        d.source = &s;
    }
    // A connection must go from an output to an input, and the input joins the same one-driver
    // rule as sources.
    for (const BenchConnection& c : bench_.connections) {
        const BenchInstance* from = instance(c.fromInstance);
        const BenchInstance* to = instance(c.toInstance);
        if (!from)
            return errorAt(c.place, "no instance " + c.fromInstance);
        if (!to)
            return errorAt(c.place, "no instance " + c.toInstance);
        const int out = portIndex(*from, c.fromPort), in = portIndex(*to, c.toPort);
        if (out < 0)
            return errorAt(c.place, c.fromInstance + " (" + from->unit + ") has no port " + c.fromPort);
        if (in < 0)
            return errorAt(c.place, c.toInstance + " (" + to->unit + ") has no port " + c.toPort);
        if (units_.at(from->unit)->info().ports[static_cast<std::size_t>(out)].mode != VHDL_MODE_OUT)
            return errorAt(
                c.place, c.fromInstance + "." + c.fromPort + " is not an output; write .connect OUTPUT INPUT");
        if (units_.at(to->unit)->info().ports[static_cast<std::size_t>(in)].mode != VHDL_MODE_IN)
            return errorAt(c.place, c.toInstance + "." + c.toPort + " is not an input; write .connect OUTPUT INPUT");
        Driver& d = drivers_[c.toInstance + "." + c.toPort];
        if (d.source || d.connection)
            return errorAt(c.place,
                c.toInstance + "." + c.toPort + " is driven twice (first at "
                    + lineText(d.source ? d.source->place : d.connection->place) + ")");
        d.connection = &c;
    }
    // An input with neither a driver nor a default has nothing to take its value from.
    for (const BenchInstance& in : bench_.instances) {
        const UnitInfo& info = units_.at(in.unit)->info();
        for (const PortInfo& port : info.ports)
            if (port.mode == VHDL_MODE_IN && !drivers_.count(in.name + "." + port.name) && !port.initial)
                return errorAt(in.place,
                    in.name + "." + port.name + " (" + in.unit
                        + ") has no default value; drive it with .source or .connect");
        // Generics are converted here only to surface their errors before any analysis runs; build
        // converts them again for each design.
        std::vector<GenericValue> unused;
        if (Error e = genericValues(in, units_.at(in.unit)->info(), unused))
            return e;
    }
    if (bench_.analyses.empty())
        return errorAt({bench_.path, 0}, "the test bench asks for no analysis (.op, .tran or .ac)");
    return {};
}

// Nodes for every port (an input on a connection shares the output's node),
// sources on driven inputs and on inputs left to their defaults, then the
// instances in the order of the test bench.
Error BenchRunner::build(Simulator& simulator)
{
    // Cleared because each analysis builds into a fresh simulator.
    portNodes_.clear();
    for (const BenchInstance& in : bench_.instances) {
        const UnitInfo& info = units_.at(in.unit)->info();
        std::vector<vhdl_node*>& nodes = portNodes_[in.name];
        nodes.assign(info.ports.size(), nullptr);
        for (std::size_t k = 0; k < info.ports.size(); ++k) {
            const PortInfo& port = info.ports[k];
            // Every output gets a node in this first pass over all instances, so the connection
            // loop below finds it whatever the order of the instances.
            if (port.mode == VHDL_MODE_OUT) {
                nodes[k] = simulator.newPortNode(in.name + "." + port.name, 0.0);
                continue;
            }
            const auto driver = drivers_.find(in.name + "." + port.name);
            // A connected input gets no node of its own here; the loop below gives it the output's
            // node.
            if (driver != drivers_.end() && driver->second.connection)
                continue;
            nodes[k] = simulator.newPortNode(in.name + "." + port.name, 0.0);
            // Otherwise the port's own source drives it, or else a constant at its default, which
            // checkInstances required.
            simulator.drive(nodes[k],
                driver != drivers_.end() ? driver->second.source->waveform : Waveform::constant(*port.initial));
        }
    }
    for (const BenchConnection& c : bench_.connections) {
        const BenchInstance& from = *instance(c.fromInstance);
        const BenchInstance& to = *instance(c.toInstance);
        // The connected input is bound to the output's node itself, so both ports read one value.
        portNodes_[to.name][static_cast<std::size_t>(portIndex(to, c.toPort))]
            = portNodes_[from.name][static_cast<std::size_t>(portIndex(from, c.fromPort))];
    }
    // Instances elaborate only after every port node is wired, so each sees its final nodes.
    for (const BenchInstance& in : bench_.instances) {
        std::vector<GenericValue> generics;
        if (Error e = genericValues(in, units_.at(in.unit)->info(), generics))
            return e;
        if (Error e = simulator.elaborate(in.name, *units_.at(in.unit), in.architecture, portNodes_[in.name], generics))
            return errorAt(in.place, e.text);
    }
    return {};
}

// kind indexes hasPrint and prints in the order of kNames: 0 op, 1 tran, 2 ac.
Error BenchRunner::probes(Simulator& simulator, int kind, std::vector<Probe>& out)
{
    out.clear();
    // With no .print for this kind, every port of every instance is recorded, and for tran also
    // every signal whose parent scope carries the instance's name.
    if (!bench_.hasPrint[kind]) {
        for (const BenchInstance& in : bench_.instances) {
            const UnitInfo& info = units_.at(in.unit)->info();
            for (std::size_t k = 0; k < info.ports.size(); ++k)
                out.push_back({in.name + "." + info.ports[k].name, in.name, static_cast<int>(k), "", false, in.place});
            if (kind == 1)
                for (const auto& s : simulator.design().signals)
                    if (s->record.parent && s->record.parent->name == in.name)
                        out.push_back({in.name + "." + s->name, in.name, -1, s->name, true, in.place});
        }
        return {};
    }
    for (const BenchItem& item : bench_.prints[kind]) {
        const BenchInstance* in = instance(item.instance);
        if (!in)
            return errorAt(item.place, "no instance " + item.instance);
        // The port is tried first, so a port hides a signal or quantity of the same name.
        Probe probe{item.instance + "." + item.name, item.instance, portIndex(*in, item.name), "", false, item.place};
        if (probe.port < 0) {
            probe.name = item.name;
            // A name that is not a port is taken as a signal, or else as a quantity; anything else
            // is refused.
            if (simulator.signal(item.instance, item.name)) {
                probe.isSignal = true;
                if (kind == 2)
                    return errorAt(item.place, "signal " + probe.label + " has no small-signal value");
            } else if (!simulator.quantity(item.instance, item.name)) {
                return errorAt(
                    item.place, item.instance + " (" + in->unit + ") has no port, quantity or signal " + item.name);
            }
        }
        out.push_back(std::move(probe));
    }
    return {};
}

// The recorded columns of an analysis: the header, and for each item the
// node or the signal it reads.
Columns BenchRunner::columns(Simulator& simulator, const BenchAnalysis& a, const std::vector<Probe>& items)
{
    Columns c;
    if (a.kind != BenchAnalysis::Kind::Op)
        c.header.push_back(a.kind == BenchAnalysis::Kind::Tran ? "time" : "freq");
    for (const Probe& p : items) {
        // Signals are looked up again by name in this simulator's design.
        const Signal* s = p.isSignal ? simulator.signal(p.instance, p.name) : nullptr;
        c.signals.push_back(s ? &s->record : nullptr);
        // A port column reads the node bound in build, so a connected input reads its driving
        // output's node.
        c.nodes.push_back(p.isSignal ? nullptr
                : p.port >= 0        ? portNodes_[p.instance][static_cast<std::size_t>(p.port)]
                                     : simulator.quantity(p.instance, p.name));
        c.plotItems.push_back({p.label, "", "", p.isSignal});
        // AC values are complex, so each item takes a real and an imaginary column.
        if (a.kind == BenchAnalysis::Kind::Ac) {
            c.header.push_back(p.label + ".re");
            c.header.push_back(p.label + ".im");
        } else {
            c.header.push_back(p.label);
        }
    }
    return c;
}

// Runs the analysis, a row of the CSV file at each recorded point. A row
// the file refuses (a value that is not finite, a failed write) ends the
// analysis with that error.
Error BenchRunner::simulate(
    Simulator& simulator, const BenchAnalysis& a, const Columns& c, engine::CsvWriter& csv) const
{
    // One value per item: a signal's integer value as a double, or else the node's current value.
    const auto values = [&] {
        for (std::size_t k = 0; k < c.nodes.size(); ++k)
            csv.value(c.signals[k] ? static_cast<double>(c.signals[k]->value) : c.nodes[k]->value);
    };
    try {
        switch (a.kind) {
        case BenchAnalysis::Kind::Op: {
            const Error error = simulator.operatingPoint(bench_.options);
            // An operating point writes its single row only when it succeeded.
            if (!error) {
                values();
                csv.endRow();
            }
            return error;
        }
        case BenchAnalysis::Kind::Tran:
            // The callback writes a row each time the simulator reports a time point.
            return simulator.transient(a.tstep, a.tstop, a.tmax, bench_.options, [&](double t) {
                csv.value(t);
                values();
                csv.endRow();
            });
        case BenchAnalysis::Kind::Ac:
            return simulator.ac(
                frequenciesOf(a), bench_.options, [&](double f, const std::vector<std::complex<double>>& x) {
                    csv.value(f);
                    for (const vhdl_node* node : c.nodes) {
                        const std::complex<double> v = x[static_cast<std::size_t>(node->index)];
                        csv.value(v.real());
                        csv.value(v.imag());
                    }
                    csv.endRow();
                });
        }
    } catch (const engine::RunStopped& stop) {
        return stop.error ? stop.error : failure("stopped by signal " + std::to_string(stop.signal));
    }
    return {};
}

int BenchRunner::analysis(const BenchAnalysis& a)
{
    // Indexed by kind; these names are the CSV file names and the dot commands in messages.
    static const char* kNames[] = {"op", "tran", "ac"};
    const int kind = static_cast<int>(a.kind);
    // A fresh simulator per analysis, so no state of an earlier analysis carries over.
    Simulator simulator;
    std::vector<Probe> items;
    Error refused = build(simulator);
    if (!refused)
        refused = probes(simulator, kind, items);
    if (refused) {
        report(refused);
        // A build or probe failure is a fault of the test bench, hence status 2.
        return 2;
    }
    const Columns c = columns(simulator, a, items);
    std::error_code ec;
    // A failure here is ignored; opening the CSV file then reports it.
    fs::create_directories(outDir_, ec);
    engine::CsvWriter csv;
    if (Error e = csv.open(outDir_, kNames[kind], c.header)) {
        std::fprintf(stderr, "amsrun: error: %s\n", e.text.c_str());
        return 1;
    }
    Error error = simulate(simulator, a, c, csv);
    for (const std::string& warning : simulator.warnings())
        std::fprintf(stderr, "warning: %s\n", warning.c_str());
    // A failed analysis still keeps its rows, under a partial name, and the message below points
    // to them.
    const std::string path = csv.finish(!error);
    if (!error)
        error = engine::takeOutputFailure();
    if (error) {
        std::fprintf(stderr, "%s: error: .%s failed: %s%s\n", lineText(a.place).c_str(), kNames[kind],
            error.text.c_str(), path.empty() ? "" : ("; what it computed is in " + path).c_str());
        return 1;
    }
    const RunStatistics& s = simulator.statistics();
    note("amsrun: " + std::string(kNames[kind]) + ": " + path + " (" + std::to_string(s.points) + " points, "
        + std::to_string(s.rejections) + " rejected steps, " + std::to_string(s.restarts) + " restarts, "
        + std::to_string(s.events) + " events, " + std::to_string(s.conditionChanges) + " condition changes, "
        + std::to_string(s.iterations) + " Newton iterations)");
    // A plot is drawn only from a file that was written.
    if (options_.plot && !path.empty()) {
        if (Error e = engine::plotCsv(path, c.plotItems)) {
            std::fprintf(stderr, "amsrun: error: %s\n", e.text.c_str());
            return 1;
        }
    }
    return 0;
}

// Status 2 from any analysis stops the run; status 1 lets the remaining analyses run and makes the
// overall status 1.
int BenchRunner::run()
{
    Error error = loadUnits();
    if (!error)
        error = checkInstances();
    if (error) {
        report(error);
        return 2;
    }
    // By default the results go under out/ in a folder named after the bench file, so
    // tests/rc.bench writes into out/rc.
    outDir_ = options_.outDir.empty() ? (fs::path("out") / fs::path(bench_.path).stem()).string() : options_.outDir;
    int status = 0;
    for (const BenchAnalysis& a : bench_.analyses) {
        const int result = analysis(a);
        if (result == 2)
            return 2;
        if (result != 0)
            status = 1;
    }
    return status;
}

}  // namespace

int describeUnit(const std::string& spec, const BenchOptions& options)
{
    std::string path = spec;
    // The same search as the runner's for a bare unit name, but a file path is used as given
    // rather than against a test bench folder.
    if (spec.find('/') == std::string::npos && !spec.ends_with(".so")) {
        path.clear();
        for (const std::string& dir : options.unitDirs) {
            std::error_code ec;
            if (fs::exists(fs::path(dir) / ("lib" + spec + ".so"), ec)) {
                path = (fs::path(dir) / ("lib" + spec + ".so")).string();
                break;
            }
        }
        if (path.empty()) {
            std::fprintf(
                stderr, "amsrun: error: no unit library lib%s.so in the unit folders (--units DIR)\n", spec.c_str());
            return 2;
        }
    }
    UnitLibrary library;
    if (Error e = library.load(path)) {
        std::fprintf(stderr, "amsrun: error: %s\n", e.text.c_str());
        return 2;
    }
    const UnitInfo& info = library.info();
    // A missing default prints as none, a present one in %g form, such as 1e-06.
    auto number = [](const std::optional<double>& v) {
        if (!v)
            return std::string("none");
        char text[32];
        std::snprintf(text, sizeof text, "%g", *v);
        return std::string(text);
    };
    std::printf("unit %s (%s)\nformat %d.%d, compiled %s\n", info.name.c_str(), path.c_str(), info.major, info.minor,
        formatFiletime(info.compiled).c_str());
    for (const std::string& d : info.dependencies)
        std::printf("uses %s\n", d.c_str());
    for (const std::string& a : info.architectures)
        std::printf("architecture %s\n", a.c_str());
    for (const PortInfo& p : info.ports)
        std::printf("port %s %s, default %s\n", p.name.c_str(), p.mode == VHDL_MODE_OUT ? "out" : "in",
            number(p.initial).c_str());
    for (const GenericInfo& g : info.generics)
        std::printf("generic %s : %s, default %s\n", g.name.c_str(), g.type.c_str(), number(g.initial).c_str());
    return 0;
}

int runTestBench(const std::string& path, const BenchOptions& options)
{
    TestBench bench;
    // A test bench that cannot be read is a status 2 fault, like every other error in the bench.
    if (Error e = readTestBench(path, bench)) {
        std::fprintf(stderr, "%s\n", benchMessage(e).c_str());
        return 2;
    }
    BenchRunner runner(bench, options);
    return runner.run();
}

}  // namespace vhdlrun
