// Probes and CSV files.
#include "Output.h"

#include <unistd.h>

#include <charconv>
#include <filesystem>

namespace engine {

// Without a .print line for this kind, every Output slot of every instance becomes a probe named
// USE.SLOT. Otherwise each item is tried first as INSTANCE.OUTPUT and then as a node name. The
// first bad item returns its error, and `out` keeps the probes resolved before it.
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
        // The split is at the last dot, so "a.b.v" looks for instance "a.b" and slot "v". A
        // leading dot (dot == 0) never names an instance.
        const size_t dot = item.text.rfind('.');
        if (dot != std::string::npos && dot > 0) {
            const int i = circuit.findInstance(item.text.substr(0, dot));
            if (i >= 0) {
                const hostlink::Instance& in = circuit.instance(static_cast<size_t>(i));
                const std::string output = item.text.substr(dot + 1);
                const int slot = in.schema().nodeIndex.findSlow(output.c_str());
                // Only Text slots are refused, so parameters and states can be printed as well as
                // outputs.
                if (slot < 0 || in.schema().node(slot).kind == hostlink::DeclKind::Text)
                    return errorAt(item.loc, in.useName() + " (" + in.defName() + ") has no output or parameter " + output);
                out.push_back({item.text, i, slot, -1});
                continue;
            }
        }
        // An item whose prefix names no instance falls through to here, so a node name that
        // contains a dot still resolves. -2 marks the reference node; any other negative value
        // means no node has that name.
        const int node = circuit.findNode(item.text);
        if (node == -2)
            return errorAt(item.loc, "the reference node " + item.text + " has no value to print");
        if (node < 0)
            return errorAt(item.loc, ".print item " + item.text + " is neither NAME.OUTPUT of an element nor a node");
        out.push_back({item.text, -1, -1, node});
    }
    return {};
}

// A writer dropped without finish keeps what it wrote as NAME.partial.csv.
CsvWriter::~CsvWriter()
{
    if (file_ != nullptr)
        finish(false);
}

Error CsvWriter::open(const std::string& dir, const std::string& name, const std::vector<std::string>& header)
{
    dir_ = dir;
    name_ = name;
    // The leading dot hides the file, and the pid suffix keeps two runs writing to one folder
    // apart: dir out/x, name tran, pid 4242 gives out/x/.tran.csv.tmp4242.
    temp_ = (std::filesystem::path(dir) / ("." + name + ".csv.tmp" + std::to_string(getpid()))).string();
    file_ = std::fopen(temp_.c_str(), "wb");
    if (file_ == nullptr)
        return failure("cannot write " + temp_);
    // The 64 KB buffer belongs to the writer and stays alive until finish closes the file.
    buffer_.resize(1 << 16);
    std::setvbuf(file_, buffer_.data(), _IOFBF, buffer_.size());
    for (size_t i = 0; i < header.size(); ++i) {
        if (i)
            std::fputc(',', file_);
        std::fputs(header[i].c_str(), file_);
    }
    std::fputc('\n', file_);
    first_ = true;
    return {};
}

void CsvWriter::value(double v)
{
    char text[40];
    char* p = text;
    if (!first_)
        *p++ = ',';
    first_ = false;
    // With 17 significant digits every double reads back exactly. A comma, a sign, 17 digits, a
    // point and an exponent still fit in 40 characters.
    const auto result = std::to_chars(p, text + sizeof text, v, std::chars_format::general, 17);
    std::fwrite(text, 1, static_cast<size_t>(result.ptr - text), file_);
}

void CsvWriter::endRow()
{
    std::fputc('\n', file_);
    first_ = true;
    ++rows_;
    if (rows_ % 64 == 0)
        std::fflush(file_);  // a crash or a kill keeps most of what was computed
}

std::string CsvWriter::finish(bool ok)
{
    if (file_ == nullptr)
        return {};
    // Buffered rows reach the disk only at fclose, so its result decides whether the file counts
    // as written.
    const bool written = std::fclose(file_) == 0;
    file_ = nullptr;
    const std::string target = (std::filesystem::path(dir_) / (name_ + (ok ? ".csv" : ".partial.csv"))).string();
    std::error_code ec;
    // A stale file of the other kind from an earlier run would mislead.
    std::filesystem::remove(std::filesystem::path(dir_) / (name_ + (ok ? ".partial.csv" : ".csv")), ec);
    // A failed rename is only noted in `ec`, and the empty return tells the caller.
    std::filesystem::rename(temp_, target, ec);
    if (ec || !written)
        return {};
    return target;
}

}  // namespace engine
