// What the analyses record: the CSV header of their probes, the probes'
// values at a solution, and the file kept at the end.
#include "Analyses.h"

namespace engine {

// Writes one row in probeHeader's order. A node probe reads x at its index, and an output probe
// asks its instance for the slot's value.
void recordProbes(CsvWriter& csv, const std::vector<Probe>& probes, const Circuit& circuit, const double* x)
{
    for (const Probe& p : probes)
        csv.value(p.node >= 0 ? x[p.node] : circuit.instance(static_cast<size_t>(p.instance)).nodeValue(p.slot));
    csv.endRow();
}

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
    // A null `first` gives no leading column, so the row holds only probe values.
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

std::string finishCsv(RunEnv& env, CsvWriter& csv, bool ok)
{
    const std::string path = csv.finish(ok);
    // Only complete files are kept for plotting; a partial file is renamed but not listed.
    if (ok && !path.empty())
        env.csvs.push_back(path);
    return path;
}

}  // namespace engine
