// The netlist reader: logical lines (comments, continuations), element and
// dot lines, includes with cycle detection. Every error names file and line.
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Netlist.h"
#include "Number.h"

namespace engine {

const char* analysisName(AnalysisKind kind)
{
    switch (kind) {
    case AnalysisKind::Op: return "op";
    case AnalysisKind::Tran: return "tran";
    case AnalysisKind::Ac: return "ac";
    }
    return "?";
}

namespace {

std::string lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

struct Line {
    std::string text;
    int number = 0;
};

// Splits a file's text into logical lines: comments dropped, '+' lines joined.
std::vector<Line> logicalLines(const std::string& text)
{
    std::vector<Line> lines;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        if (const size_t semi = raw.find(';'); semi != std::string::npos)
            raw.erase(semi);
        const size_t first = raw.find_first_not_of(" \t");
        if (first == std::string::npos)
            continue;
        if (raw[first] == '*')
            continue;
        if (raw[first] == '+') {
            if (lines.empty())
                lines.push_back({"+", number});  // reported as a continuation without a line
            else
                lines.back().text.append(" ").append(raw, first + 1, std::string::npos);
            continue;
        }
        lines.push_back({raw.substr(first), number});
    }
    return lines;
}

// Whitespace tokens, with "A = B", "A= B" and "A =B" joined into "A=B".
std::vector<std::string> tokens(const std::string& text)
{
    std::vector<std::string> raw;
    std::istringstream in(text);
    for (std::string t; in >> t;)
        raw.push_back(t);
    std::vector<std::string> out;
    for (size_t i = 0; i < raw.size(); ++i) {
        std::string t = raw[i];
        if (t == "=" && !out.empty() && i + 1 < raw.size()) {
            out.back() += "=" + raw[++i];
            continue;
        }
        if (t.back() == '=' && t.size() > 1 && i + 1 < raw.size() && raw[i + 1].find('=') == std::string::npos) {
            t += raw[++i];
        } else if (t.front() == '=' && t.size() > 1 && !out.empty() && out.back().find('=') == std::string::npos) {
            out.back() += t;
            continue;
        }
        out.push_back(t);
    }
    return out;
}

class Reader {
public:
    explicit Reader(Netlist& out) : out_(out) {}

    Error readFile(const std::string& path, const SourceLoc& from)
    {
        std::error_code ec;
        std::filesystem::path canonical = std::filesystem::weakly_canonical(path, ec);
        const std::string key = ec ? path : canonical.string();
        for (const std::string& open : stack_)
            if (open == key)
                return errorAt(from, "circular include of " + path);
        if (stack_.size() >= 32)
            return errorAt(from, "includes nested deeper than 32 files");
        if (std::filesystem::is_directory(path, ec))
            return errorAt(from, "cannot read " + path + ": it is a folder");
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return errorAt(from, "cannot read " + path);
        std::stringstream buffer;
        buffer << in.rdbuf();
        stack_.push_back(key);
        Error e = readText(buffer.str(), path);
        stack_.pop_back();
        return e;
    }

    Error readText(const std::string& text, const std::string& name)
    {
        for (const Line& line : logicalLines(text)) {
            if (ended_)
                break;
            const SourceLoc loc{name, line.number};
            if (Error e = statement(line.text, loc, name))
                return e;
        }
        return {};
    }

private:
    Error statement(const std::string& text, const SourceLoc& loc, const std::string& file)
    {
        if (text[0] == '+')
            return errorAt(loc, "continuation line without a line to continue");
        const std::vector<std::string> t = tokens(text);
        if (t.empty())
            return {};
        if (t[0][0] == '.')
            return dot(t, loc, file);
        return element(t, loc);
    }

    Error element(const std::vector<std::string>& t, const SourceLoc& loc)
    {
        if (t[0].find('=') != std::string::npos)
            return errorAt(loc, "an element line starts with its name, not \"" + t[0] + "\"");
        if (t.size() < 2 || t[1].find('=') != std::string::npos)
            return errorAt(loc, "element " + t[0] + " has no model name");
        Statement s;
        s.name = t[0];
        s.model = t[1];
        s.loc = loc;
        for (size_t i = 2; i < t.size(); ++i) {
            const size_t eq = t[i].find('=');
            if (eq == std::string::npos) {
                if (!s.params.empty())
                    return errorAt(loc, "node \"" + t[i] + "\" of " + s.name + " after its parameters");
                s.nodes.push_back(t[i]);
                continue;
            }
            Assignment a;
            if (Error e = assignment(t[i], loc, a))
                return e;
            s.params.push_back(std::move(a));
        }
        out_.statements.push_back(std::move(s));
        return {};
    }

    static Error assignment(const std::string& token, const SourceLoc& loc, Assignment& a)
    {
        const size_t eq = token.find('=');
        a.name = token.substr(0, eq);
        a.value = token.substr(eq + 1);
        if (a.name.empty())
            return errorAt(loc, "\"" + token + "\" assigns to no name");
        if (a.value.empty())
            return errorAt(loc, "\"" + token + "\" has no value");
        if (a.value.size() >= 2 && a.value.front() == '"' && a.value.back() == '"')
            a.value = a.value.substr(1, a.value.size() - 2);
        return {};
    }

    static Error number(const std::string& text, const SourceLoc& loc, const char* what, double& v)
    {
        const auto n = parseNumber(text);
        if (!n)
            return errorAt(loc, std::string("bad number \"") + text + "\" for " + what);
        v = *n;
        return {};
    }

    Error dot(const std::vector<std::string>& t, const SourceLoc& loc, const std::string& file)
    {
        const std::string cmd = lower(t[0]);
        const size_t n = t.size();
        if (cmd == ".end") {
            ended_ = true;
            return {};
        }
        if (cmd == ".include" || cmd == ".inc") {
            if (n != 2)
                return errorAt(loc, ".include takes one file name");
            std::string name = t[1];
            if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
                name = name.substr(1, name.size() - 2);
            std::filesystem::path p(name);
            if (p.is_relative())
                p = std::filesystem::path(file).parent_path() / p;
            return readFile(p.string(), loc);
        }
        if (cmd == ".set") {
            if (n < 3)
                return errorAt(loc, ".set takes an element name and at least one PARAM=VALUE");
            Statement s;
            s.isSet = true;
            s.name = t[1];
            s.loc = loc;
            for (size_t i = 2; i < n; ++i) {
                if (t[i].find('=') == std::string::npos)
                    return errorAt(loc, ".set expects PARAM=VALUE, not \"" + t[i] + "\"");
                Assignment a;
                if (Error e = assignment(t[i], loc, a))
                    return e;
                s.params.push_back(std::move(a));
            }
            out_.statements.push_back(std::move(s));
            return {};
        }
        if (cmd == ".op") {
            if (n != 1)
                return errorAt(loc, ".op takes no arguments");
            AnalysisLine a;
            a.kind = AnalysisKind::Op;
            a.loc = loc;
            out_.analyses.push_back(a);
            return {};
        }
        if (cmd == ".tran")
            return tran(t, loc);
        if (cmd == ".ac")
            return ac(t, loc);
        if (cmd == ".print")
            return print(t, loc);
        if (cmd == ".options" || cmd == ".option") {
            for (size_t i = 1; i < n; ++i) {
                if (t[i].find('=') == std::string::npos)
                    return errorAt(loc, ".options expects KEY=VALUE, not \"" + t[i] + "\"");
                Assignment a;
                if (Error e = assignment(t[i], loc, a))
                    return e;
                a.name = lower(a.name);
                out_.options.push_back({a, loc});
            }
            return {};
        }
        return errorAt(loc, "unknown command " + t[0]);
    }

    Error tran(const std::vector<std::string>& t, const SourceLoc& loc)
    {
        if (t.size() != 3 && t.size() != 4)
            return errorAt(loc, ".tran takes TSTEP TSTOP [TMAX]");
        AnalysisLine a;
        a.kind = AnalysisKind::Tran;
        a.loc = loc;
        if (Error e = number(t[1], loc, "TSTEP", a.tstep))
            return e;
        if (Error e = number(t[2], loc, "TSTOP", a.tstop))
            return e;
        a.tmax = a.tstep;
        if (t.size() == 4)
            if (Error e = number(t[3], loc, "TMAX", a.tmax))
                return e;
        if (!(a.tstep > 0.0) || !(a.tstop > 0.0) || !(a.tmax > 0.0))
            return errorAt(loc, ".tran needs TSTEP, TSTOP and TMAX greater than 0");
        if (a.tstep > a.tstop)
            return errorAt(loc, ".tran TSTEP is longer than TSTOP");
        out_.analyses.push_back(a);
        return {};
    }

    Error ac(const std::vector<std::string>& t, const SourceLoc& loc)
    {
        if (t.size() != 5)
            return errorAt(loc, ".ac takes dec|oct|lin N FSTART FSTOP");
        AnalysisLine a;
        a.kind = AnalysisKind::Ac;
        a.loc = loc;
        const std::string sweep = lower(t[1]);
        if (sweep == "dec")
            a.sweep = Sweep::Dec;
        else if (sweep == "oct")
            a.sweep = Sweep::Oct;
        else if (sweep == "lin")
            a.sweep = Sweep::Lin;
        else
            return errorAt(loc, ".ac sweep must be dec, oct or lin, not \"" + t[1] + "\"");
        double points = 0.0;
        if (Error e = number(t[2], loc, "N", points))
            return e;
        if (!(points >= 1.0) || points != std::floor(points) || points > 1e7)
            return errorAt(loc, ".ac N must be a whole number from 1 to 1e7");
        a.points = static_cast<long>(points);
        if (Error e = number(t[3], loc, "FSTART", a.fstart))
            return e;
        if (Error e = number(t[4], loc, "FSTOP", a.fstop))
            return e;
        if (!(a.fstart > 0.0) || !(a.fstop >= a.fstart))
            return errorAt(loc, ".ac needs 0 < FSTART <= FSTOP");
        if (a.sweep == Sweep::Lin && a.points == 1 && a.fstop != a.fstart)
            return errorAt(loc, ".ac lin with one point needs FSTART = FSTOP");
        out_.analyses.push_back(a);
        return {};
    }

    Error print(const std::vector<std::string>& t, const SourceLoc& loc)
    {
        if (t.size() < 3)
            return errorAt(loc, ".print takes op|tran|ac and at least one item");
        const std::string kind = lower(t[1]);
        int k = 0;
        if (kind == "op")
            k = static_cast<int>(AnalysisKind::Op);
        else if (kind == "tran")
            k = static_cast<int>(AnalysisKind::Tran);
        else if (kind == "ac")
            k = static_cast<int>(AnalysisKind::Ac);
        else
            return errorAt(loc, ".print analysis must be op, tran or ac, not \"" + t[1] + "\"");
        out_.hasPrint[k] = true;
        for (size_t i = 2; i < t.size(); ++i)
            out_.prints[k].push_back({t[i], loc});
        return {};
    }

    Netlist& out_;
    std::vector<std::string> stack_;
    bool ended_ = false;
};

}  // namespace

bool isGround(const std::string& node)
{
    return node == "0" || lower(node) == "gnd";
}

Error readNetlist(const std::string& path, Netlist& out)
{
    Reader reader(out);
    return reader.readFile(path, SourceLoc{path, 0});
}

Error readNetlistText(const std::string& text, const std::string& name, Netlist& out)
{
    Reader reader(out);
    return reader.readText(text, name);
}

}  // namespace engine
