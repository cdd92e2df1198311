// What the analyses record: the items of `.print` (or every output) as
// probes, their plot labels, the CSV header of the probes, their values at
// a solution, and the file kept at the end.
#include "output/Recording.h"

namespace engine {

// Turns this analysis's .print items into probes in their order; with no .print for it, every
// Output declaration of every instance becomes a probe named USE.NAME. A probe holds its name,
// then either an instance and slot (node -1) or a node (instance and slot -1).
Error resolveProbes(const Netlist& netlist, const Circuit& circuit, AnalysisKind kind, std::vector<Probe>& out)
{
    out.clear();
    const int k = static_cast<int>(kind);
    if (!netlist.hasPrint[k]) {
        for (size_t i = 0; i < circuit.instanceCount(); ++i) {
            const hostlink::Instance& in = circuit.instance(i);
            const hostlink::Schema& s = in.schema();
            for (size_t slot = 0; slot < s.nodes.size(); ++slot)
                if (s.node(static_cast<int>(slot)).kind == hostlink::DeclKind::Output)
                    out.push_back({in.useName() + "." + s.node(static_cast<int>(slot)).name, static_cast<int>(i),
                        static_cast<int>(slot), -1});
        }
        return {};
    }
    for (const PrintItem& item : netlist.prints[k]) {
        // Split at the last dot, so "X1.R2.i" tries instance "X1.R2" and output "i"; a leading dot
        // is not a split.
        const size_t dot = item.text.rfind('.');
        if (dot != std::string::npos && dot > 0) {
            const int i = circuit.findInstance(item.text.substr(0, dot));
            // A text whose prefix names no instance falls through to the node lookup, so a node
            // whose name holds a dot still resolves.
            if (i >= 0) {
                const hostlink::Instance& in = circuit.instance(static_cast<size_t>(i));
                const std::string output = item.text.substr(dot + 1);
                const int slot = in.schema().nodeIndex.findSlow(output.c_str());
                // Text declarations are rejected: they are not values to record.
                if (slot < 0 || in.schema().node(slot).kind == hostlink::DeclKind::Text)
                    return errorAt(
                        item.loc, in.useName() + " (" + in.defName() + ") has no output or parameter " + output);
                out.push_back({item.text, i, slot, -1});
                continue;
            }
        }
        const int node = circuit.findNode(item.text);
        // -2 marks the reference node; any other negative value means no such node.
        if (node == -2)
            return errorAt(item.loc, "the reference node " + item.text + " has no value to print");
        if (node < 0)
            return errorAt(item.loc, ".print item " + item.text + " is neither NAME.OUTPUT of an element nor a node");
        out.push_back({item.text, -1, -1, node});
    }
    return {};
}

namespace {

// The nature of a node: that of the first pin found on it.
std::string natureOf(const Circuit& circuit, int node)
{
    // Pins are searched in instance order, then pin order; a pin whose declaration names no nature
    // is skipped. Empty when no pin on the node declares one.
    for (size_t i = 0; i < circuit.instanceCount(); ++i)
        for (int p = 0; p < circuit.pinCount(i); ++p) {
            if (circuit.pinNode(i, p) != node)
                continue;
            for (const hostlink::Decl& d : circuit.instance(i).schema().decls)
                if (d.kind == hostlink::DeclKind::Pin && d.slot == p && !d.nature.empty())
                    return d.nature;
        }
    return "";
}

}  // namespace

// One item per probe, in probe order, named as its CSV column so that the plot finds it.
std::vector<PlotItem> plotItems(const Circuit& circuit, const std::vector<Probe>& probes)
{
    std::vector<PlotItem> items;
    for (const Probe& p : probes) {
        PlotItem item{p.name, "", ""};
        if (p.node >= 0) {
            // The across quantity of the natures whose name says it.
            const std::string nature = natureOf(circuit, p.node);
            // Only thermal and electrical natures get a quantity and unit; any other gets
            // NATURE_ACROSS with no unit.
            if (nature == "THERMAL")
                item = {p.name, "TEMPERATURE", "K"};
            else if (nature == "ELECTRICAL")
                item = {p.name, "VOLTAGE", "V"};
            else if (!nature.empty())
                item.quantity = nature + "_ACROSS";
        } else {
            // Each of the declaration's quantity type, unit and info is copied only where the
            // declaration carries it.
            const hostlink::Decl& d = circuit.instance(static_cast<size_t>(p.instance)).schema().node(p.slot);
            if (d.hasQuantityType)
                item.quantity = d.quantityType;
            if (d.hasUnit)
                item.unit = d.unit;
            if (d.hasInfo)
                item.description = d.info;
        }
        items.push_back(item);
    }
    return items;
}

// Writes one value per probe in probe order, matching probeHeader with complex false; node probes
// read x at their node.
void recordProbes(CsvWriter& csv, const std::vector<Probe>& probes, const Circuit& circuit, const double* x)
{
    for (const Probe& p : probes)
        csv.value(p.node >= 0 ? x[p.node] : circuit.instance(static_cast<size_t>(p.instance)).nodeValue(p.slot));
    csv.endRow();
}

// Writes the real and then the imaginary part of each probe, matching the NAME.re, NAME.im columns
// of a complex header.
void recordProbesC(CsvWriter& csv, const std::vector<Probe>& probes, const Circuit& circuit, const CComplex* x)
{
    for (const Probe& p : probes) {
        const CComplex v
            = p.node >= 0 ? x[p.node] : circuit.instance(static_cast<size_t>(p.instance)).nodeValueC(p.slot);
        csv.value(v.re);
        csv.value(v.im);
    }
    csv.endRow();
}

std::vector<std::string> probeHeader(const char* first, const std::vector<Probe>& probes, bool complex)
{
    std::vector<std::string> header;
    // A null `first` leaves out the leading column, such as time or freq.
    if (first != nullptr)
        header.emplace_back(first);
    for (const Probe& p : probes) {
        if (complex) {
            header.push_back(p.name + ".re");
            header.push_back(p.name + ".im");
        } else {
            header.push_back(p.name);
        }
    }
    return header;
}

// The path is returned whether or not the run succeeded; it joins `kept` only on success and when
// non-empty.
std::string finishCsv(CsvWriter& csv, bool ok, std::vector<std::string>& kept)
{
    const std::string path = csv.finish(ok);
    if (ok && !path.empty())
        kept.push_back(path);
    return path;
}

}  // namespace engine
