// A netlist as read from its files: elements and .set lines in file order,
// analyses in order, print lists and options, each with the line it came from.
// Values stay text until the model's declarations say what they are.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Diagnostic.h"
#include "Pages.h"

namespace engine {

struct Assignment {
    std::string name;
    std::string value;
};

// An element line (isSet false) or a .set line (isSet true, model and nodes empty).
struct Statement {
    bool isSet = false;
    std::string name;
    std::string model;
    std::vector<std::string> nodes;
    std::vector<Assignment> params;
    SourceLoc loc;
};

enum class AnalysisKind { Op, Tran, Ac };
enum class Sweep { Dec, Oct, Lin };

struct AnalysisLine {
    AnalysisKind kind = AnalysisKind::Op;
    double tstep = 0.0, tstop = 0.0, tmax = 0.0;  // .tran
    Sweep sweep = Sweep::Dec;                     // .ac
    long points = 0;
    double fstart = 0.0, fstop = 0.0;
    SourceLoc loc;
};

// A `.step NAME.PARAM ...` line: the values a parameter takes in a sweep.
// Several lines form a grid, the first line varying slowest.
struct StepLine {
    std::string element;
    std::string param;
    std::vector<double> values;
    SourceLoc loc;
};

struct PrintItem {
    std::string text;
    SourceLoc loc;
};

// An element or .set line as views of what the netlist holds, valid while
// the call that receives it runs.
struct StatementView {
    struct Param {
        std::string_view name;
        std::string_view value;
    };
    bool isSet = false;
    std::string_view name;
    std::string_view model;  // empty for .set
    std::span<const std::string_view> nodes;
    std::span<const Param> params;
    const std::string* file = nullptr;
    int line = 0;
    // Of a kept line, the words of the kept line after it, each followed by
    // a NUL (NAME MODEL NODE... "" ... for an element, "" NAME ... for a
    // .set line), null after the last one: to fetch what the next line will
    // look up while this one is at work.
    const char* nextWords = nullptr;
    SourceLoc loc() const { return SourceLoc{*file, line}; }
};

// Element and .set lines kept as their checked words, to be read one at a
// time: a large netlist then costs little more than its text while the
// circuit is built.
struct StatementLines {
    struct Line {
        uint32_t file;  // into files
        int32_t number;
        size_t begin;  // into text; the line ends where the next begins
    };
    std::vector<std::string> files;
    // Large for a large netlist and dropped once the circuit is built: in
    // pages of their own.
    std::vector<Line, PageAllocator<Line>> lines;
    std::basic_string<char, std::char_traits<char>, PageAllocator<char>> text;
};

struct Netlist {
    std::vector<Statement> statements;
    StatementLines lines;  // instead of statements, when read as lines
    std::vector<AnalysisLine> analyses;
    std::vector<PrintItem> prints[3];  // indexed by AnalysisKind
    bool hasPrint[3] = {false, false, false};
    std::vector<std::pair<Assignment, SourceLoc>> options;
    std::vector<StepLine> steps;
    std::vector<std::string> files;  // every file read, the netlist first (canonical paths)
};

const char* analysisName(AnalysisKind kind);
bool isGround(std::string_view node);

// Reads `path` and what it includes. Returns the first error found. With
// `asLines`, element and .set lines go to out.lines, not out.statements.
Error readNetlist(const std::string& path, Netlist& out, bool asLines = false);
// Reads netlist text as if it were the file `name` (includes resolve against
// the current directory); `asLines` as for readNetlist.
Error readNetlistText(const std::string& text, const std::string& name, Netlist& out, bool asLines = false);

// Calls `use` with each element and .set statement in file order (those of
// out.statements, then those kept as lines); stops at the first error.
Error forEachStatement(const Netlist& netlist, const std::function<Error(const Statement&)>& use);
// The same as views, without copying a word.
Error forEachStatementView(const Netlist& netlist, const std::function<Error(const StatementView&)>& use);
// A view of `s`; `nodes` and `params` hold what its spans show.
StatementView viewOf(
    const Statement& s, std::vector<std::string_view>& nodes, std::vector<StatementView::Param>& params);
// The statement a view shows, copied into `out`.
void copyStatement(const StatementView& view, Statement& out);

}  // namespace engine
