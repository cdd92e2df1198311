// Statements of a read netlist: element and .set lines seen as names,
// nodes and parameters, whether they were kept as words or read at once.
#include <cctype>
#include <functional>

#include "netlist/Netlist.h"

namespace engine {

// "?" covers a value outside the three enumerators.
const char* analysisName(AnalysisKind kind)
{
    switch (kind) {
    case AnalysisKind::Op:
        return "op";
    case AnalysisKind::Tran:
        return "tran";
    case AnalysisKind::Ac:
        return "ac";
    }
    return "?";
}

// Only "0" and "gnd" in any case are ground. "00" and "gnd1" are not.
bool isGround(std::string_view node)
{
    if (node.size() == 1)
        return node[0] == '0';
    return node.size() == 3 && std::tolower(static_cast<unsigned char>(node[0])) == 'g'
        && std::tolower(static_cast<unsigned char>(node[1])) == 'n'
        && std::tolower(static_cast<unsigned char>(node[2])) == 'd';
}

// The view points into `s` and into the caller's two vectors, which are refilled here. It stays
// valid only while `s` lives and until those vectors are refilled for the next statement.
StatementView viewOf(
    const Statement& s, std::vector<std::string_view>& nodes, std::vector<StatementView::Param>& params)
{
    nodes.assign(s.nodes.begin(), s.nodes.end());
    params.clear();
    for (const Assignment& a : s.params)
        params.push_back({a.name, a.value});
    StatementView v;
    v.isSet = s.isSet;
    v.name = s.name;
    v.model = s.model;
    v.nodes = nodes;
    v.params = params;
    // copyStatement dereferences this pointer, so every view must carry a file.
    v.file = &s.loc.file;
    v.line = s.loc.line;
    return v;
}

// Copies every field into strings owned by `out`, reusing its storage through assign and resize.
// This lets forEachStatement refill a single Statement for each line.
void copyStatement(const StatementView& v, Statement& out)
{
    out.isSet = v.isSet;
    out.name.assign(v.name);
    out.model.assign(v.model);
    out.nodes.resize(v.nodes.size());
    for (size_t k = 0; k < v.nodes.size(); ++k)
        out.nodes[k].assign(v.nodes[k]);
    out.params.resize(v.params.size());
    for (size_t k = 0; k < v.params.size(); ++k) {
        out.params[k].name.assign(v.params[k].name);
        out.params[k].value.assign(v.params[k].value);
    }
    out.loc.file.assign(*v.file);
    out.loc.line = v.line;
}

namespace {

// The kept lines, their words as Reader::keep wrote them.
Error forEachKeptLine(const StatementLines& k, const std::function<Error(const StatementView&)>& use)
{
    std::vector<std::string_view> nodes;
    std::vector<StatementView::Param> params;
    StatementView v;
    // Each line's words are NUL-terminated runs in k.text. A line starts at its `begin` and ends
    // where the next line begins, or at the end of the text.
    for (size_t i = 0; i < k.lines.size(); ++i) {
        const char* p = k.text.data() + k.lines[i].begin;
        const char* const end = k.text.data() + (i + 1 < k.lines.size() ? k.lines[i + 1].begin : k.text.size());
        // Reads up to the next NUL and steps past it, which relies on every word being
        // NUL-terminated inside the text.
        const auto word = [&p]() {
            const std::string_view w(p);
            p += w.size() + 1;
            return w;
        };
        nodes.clear();
        params.clear();
        const std::string_view first = word();
        // An empty first word marks a .set line, laid out as: empty word, name, empty word, then
        // name/value pairs. An element line is laid out as: name, model, nodes ended by an empty
        // word, then pairs.
        v.isSet = first.empty();
        v.name = v.isSet ? word() : first;
        v.model = v.isSet ? std::string_view("") : word();
        for (std::string_view node = v.isSet ? std::string_view() : word(); !node.empty(); node = word())
            nodes.push_back(node);
        if (v.isSet)
            (void)word();  // the empty word after the name
        // For example, the words "Q1", "npn", "c", "b", "e", "", "area", "2" give name Q1, model
        // npn, nodes c b e and one parameter area=2.
        while (p < end) {
            const std::string_view name = word();
            params.push_back({name, word()});
        }
        v.nodes = nodes;
        v.params = params;
        v.file = &k.files[k.lines[i].file];
        v.line = k.lines[i].number;
        // Points at the next line's first word, or is null on the last line.
        v.nextWords = i + 1 < k.lines.size() ? end : nullptr;
        if (Error e = use(v))
            return e;
    }
    return {};
}

}  // namespace

// Statements already parsed are visited first, then the kept lines, each in stored order. The
// first error `use` returns stops the walk and is returned.
Error forEachStatementView(const Netlist& netlist, const std::function<Error(const StatementView&)>& use)
{
    // These vectors are shared by every view, so `use` must not keep a view after it returns.
    std::vector<std::string_view> nodes;
    std::vector<StatementView::Param> params;
    for (const Statement& s : netlist.statements)
        if (Error e = use(viewOf(s, nodes, params)))
            return e;
    return forEachKeptLine(netlist.lines, use);
}

Error forEachStatement(const Netlist& netlist, const std::function<Error(const Statement&)>& use)
{
    for (const Statement& s : netlist.statements)
        if (Error e = use(s))
            return e;
    Statement s;  // one, filled anew for each line
    // The lambda turns each view into a Statement. Since `use` receives the same object every
    // time, it must copy whatever it keeps.
    return forEachKeptLine(netlist.lines, [&s, &use](const StatementView& v) -> Error {
        copyStatement(v, s);
        return use(s);
    });
}

}  // namespace engine
