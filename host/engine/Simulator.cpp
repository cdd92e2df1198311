// The run of a netlist and the catalogue queries, with messages on stderr.
#include "Simulator.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <unordered_set>

#include "Analyses.h"
#include "Circuit.h"
#include "Plot.h"

namespace engine {

namespace {

// Shared with the models' message sink through sinkContext.
struct MessagePrinter {
    bool quiet = false;
    long answer1 = 0;
    std::unordered_set<std::string> seen;  // each distinct message once
    long repeats = 0;
};

long printMessage(void* context, hostlink::Instance&, int level, const char* text)
{
    auto& p = *static_cast<MessagePrinter*>(context);
    // The key puts the level in front of the text, so the same text at two levels counts as two
    // messages.
    const std::string key = std::to_string(level) + text;
    // A repeated message only adds to the count and is never printed again. Errors (level 0) print
    // even when quiet. The return value answers only level 1, with the level1Stop option.
    if (!p.seen.insert(key).second) {
        ++p.repeats;
    } else if (level == 0) {
        std::fprintf(stderr, "error: %s\n", text);
    } else if (!p.quiet) {
        std::fprintf(stderr, "warning: %s\n", text);
    }
    return level == 1 ? p.answer1 : 0;
}

int report(const Error& e)
{
    std::fprintf(stderr, "domsim: error: %s\n", e.format().c_str());
    return e.status;
}

}  // namespace

// Reads the netlist, the options and the library, builds the circuit, checks the print items, then
// runs the analyses in netlist order and plots. The return value is the first error's status, or
// 0.
int runSimulation(const RunRequest& request)
{
    Netlist netlist;
    if (Error e = readNetlist(request.netlist, netlist, true))
        return report(e);
    Options options;
    if (Error e = parseOptions(netlist, options))
        return report(e);
    if (netlist.analyses.empty() && !request.quiet)
        std::fprintf(stderr, "domsim: warning: %s has no analysis line (.op, .tran, .ac)\n", request.netlist.c_str());
    ModelLibrary library;
    if (Error e = library.load(request.library))
        return report(e);
    Circuit circuit;
    MessagePrinter printer;
    printer.quiet = request.quiet;
    printer.answer1 = options.level1Stop ? 1 : 0;
    hostlink::SimContext& ctx = circuit.context();
    // The sink is set before build, so messages raised while the circuit is built pass through the
    // printer too.
    ctx.sink = printMessage;
    ctx.sinkContext = &printer;
    ctx.keepMessages = false;
    ctx.level1Answer = printer.answer1;
    if (Error e = circuit.build(netlist, library))
        return report(e);
    // The element lines live on in the circuit: their text is not needed,
    // and the memory it took goes back to the system.
    std::vector<Statement>().swap(netlist.statements);
    netlist.lines = StatementLines();
    malloc_trim(0);
    // Print items are checked before anything runs (without them every
    // output is recorded, which cannot fail).
    for (const AnalysisKind k : {AnalysisKind::Op, AnalysisKind::Tran, AnalysisKind::Ac}) {
        if (!netlist.hasPrint[static_cast<int>(k)])
            continue;
        std::vector<Probe> probes;
        // The probes resolved here are thrown away; these calls only check the items.
        if (Error e = resolveProbes(netlist, circuit, k, probes))
            return report(e);
    }
    std::string dir = request.outDir;
    if (dir.empty())
        dir = (std::filesystem::path("out") / std::filesystem::path(request.netlist).stem()).string();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir))
        return report(inputError("cannot create the output folder " + dir));
    // The first flag is true only when the run is not quiet and stderr is a terminal.
    RunEnv env{circuit, netlist, options, dir, !request.quiet && isatty(2) != 0, !request.quiet, {}};
    for (const AnalysisLine& line : netlist.analyses) {
        Error e;
        switch (line.kind) {
        case AnalysisKind::Op: e = runOp(env, line); break;
        case AnalysisKind::Tran: e = runTran(env, line); break;
        case AnalysisKind::Ac: e = runAc(env, line); break;
        }
        // The first failing analysis ends the run: later analyses and the plots are skipped.
        if (e) {
            report(e);
            if (!request.quiet)
                std::fprintf(stderr, "domsim: what was computed is in %s/%s.partial.csv\n", dir.c_str(),
                             analysisName(line.kind));
            return e.status;
        }
        if (!request.quiet)
            std::fprintf(stderr, "domsim: %s analysis done\n", analysisName(line.kind));
    }
    // A plot that fails is only a warning, and the run still returns 0.
    if (request.plot) {
        for (const std::string& csv : env.csvs)
            if (Error e = plotCsv(csv); e && !request.quiet)
                std::fprintf(stderr, "domsim: warning: %s\n", e.text.c_str());
    }
    return 0;
}

int listModels(const std::string& libraryPath, std::ostream& out)
{
    ModelLibrary library;
    if (Error e = library.load(libraryPath))
        return report(e);
    for (const std::string& m : library.models())
        out << m << "\n";
    return 0;
}

// Builds a standalone instance in a DC binding and runs its prepare function to fill its schema.
// It then prints each declaration with the details of its kind.
int describeModel(const std::string& libraryPath, const std::string& model, std::ostream& out)
{
    ModelLibrary library;
    if (Error e = library.load(libraryPath))
        return report(e);
    if (!library.has(model)) {
        const std::string near = library.closest(model);
        return report(inputError("unknown model " + model + (near.empty() ? "" : " (did you mean " + near + "?)")));
    }
    hostlink::SimContext ctx;
    ctx.keepMessages = false;
    hostlink::Instance in(ctx, model, model);
    in.beginBinding(ANLS_DC);
    library.bind(&in);
    if (in.prepareFn() == nullptr)
        return report(failure("the library binds no prepare function for " + model));
    in.beginPrepare(nullptr);
    const long ok = in.prepareFn()(&in);
    const std::string fault = in.endPrepare();
    // Prepare counts as failed when it returns 0 or when endPrepare reports a fault.
    if (!fault.empty() || ok == 0)
        return report(failure(model + ": prepare " + (fault.empty() ? std::string("failed") : fault)));
    out << model << "\n";
    for (const hostlink::Decl& d : in.schema().decls) {
        out << "  " << hostlink::declKindName(d.kind) << " " << d.name;
        switch (d.kind) {
        case hostlink::DeclKind::Pin: out << "  nature " << (d.nature.empty() ? "(any)" : d.nature); break;
        case hostlink::DeclKind::Parameter:
        case hostlink::DeclKind::Output:
        case hostlink::DeclKind::State: out << "  default " << d.defaultValue; break;
        case hostlink::DeclKind::Text: out << "  default \"" << d.defaultText << "\""; break;
        }
        if (d.hasUnit && !d.unit.empty())
            out << "  unit " << d.unit;
        if (d.hasQuantityType && !d.quantityType.empty())
            out << "  quantity " << d.quantityType;
        if (d.hasInfo && !d.info.empty())
            out << "  -- " << d.info;
        out << "\n";
    }
    return 0;
}

}  // namespace engine
