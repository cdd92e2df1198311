// The netlist reader: logical lines (comments, continuations), element and
// dot lines, includes with cycle detection. Every error names file and line.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <deque>
#include <filesystem>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "Netlist.h"
#include "Number.h"

namespace engine {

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

namespace {

std::string lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The white space that separates tokens.
// A number in a message: %g, never hundreds of digits.
std::string shortNumber(double v)
{
    char t[32];
    std::snprintf(t, sizeof t, "%g", v);
    return t;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool hasEquals(std::string_view t) { return t.find('=') != std::string_view::npos; }

// Whitespace tokens of a line, with "A = B", "A= B" and "A =B" joined into
// "A=B". Tokens are views of `text` or, when joined, of strings in `joined`.
class Tokenizer {
public:
    const std::vector<std::string_view>& split(std::string_view text)
    {
        raw_.clear();
        out_.clear();
        joined_.clear();
        for (size_t i = 0; i < text.size();) {
            while (i < text.size() && isSpace(text[i]))
                ++i;
            const size_t begin = i;
            while (i < text.size() && !isSpace(text[i]))
                ++i;
            if (i > begin)
                raw_.push_back(text.substr(begin, i - begin));
        }
        for (size_t i = 0; i < raw_.size(); ++i) {
            std::string_view t = raw_[i];
            if (t == "=" && !out_.empty() && i + 1 < raw_.size()) {
                out_.back() = join(out_.back(), "=", raw_[++i]);
                continue;
            }
            if (t.back() == '=' && t.size() > 1 && i + 1 < raw_.size() && !hasEquals(raw_[i + 1])) {
                t = join(t, "", raw_[++i]);
            } else if (t.front() == '=' && t.size() > 1 && !out_.empty() && !hasEquals(out_.back())) {
                out_.back() = join(out_.back(), "", t);
                continue;
            }
            out_.push_back(t);
        }
        return out_;
    }

private:
    std::string_view join(std::string_view a, std::string_view b, std::string_view c)
    {
        std::string& s = joined_.emplace_back();
        s.reserve(a.size() + b.size() + c.size());
        s.append(a).append(b).append(c);
        return s;
    }

    std::vector<std::string_view> raw_;
    std::vector<std::string_view> out_;
    std::deque<std::string> joined_;  // stays put while it grows
};

bool isSetCommand(std::string_view command)
{
    return command.size() == 4 && command[0] == '.' && std::tolower(static_cast<unsigned char>(command[1])) == 's'
        && std::tolower(static_cast<unsigned char>(command[2])) == 'e'
        && std::tolower(static_cast<unsigned char>(command[3])) == 't';
}

std::string_view unquoted(std::string_view v)
{
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
        return v.substr(1, v.size() - 2);
    return v;
}

// The statement of a checked element or .set line (all but its place).
void fill(const std::vector<std::string_view>& t, Statement& s)
{
    s.isSet = isSetCommand(t[0]);
    const size_t first = s.isSet ? 1 : 0;
    s.name.assign(t[first]);
    if (s.isSet)
        s.model.clear();
    else
        s.model.assign(t[1]);
    size_t i = 2;
    while (i < t.size() && !hasEquals(t[i]))
        ++i;
    s.nodes.resize(i - 2);
    for (size_t k = 2; k < i; ++k)
        s.nodes[k - 2].assign(t[k]);
    s.params.resize(t.size() - i);
    for (size_t k = i; k < t.size(); ++k) {
        const size_t eq = t[k].find('=');
        Assignment& a = s.params[k - i];
        a.name.assign(t[k].substr(0, eq));
        a.value.assign(unquoted(t[k].substr(eq + 1)));
    }
}

class Reader {
public:
    Reader(Netlist& out, bool asLines) : out_(out), asLines_(asLines) { }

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
        if (++filesRead_ > kMaxFilesRead)
            return errorAt(from, "more than " + std::to_string(kMaxFilesRead) + " files read (includes repeated)");
        std::string text;
        if (Error e = readRegularFile(path, from, text))
            return e;
        if (std::find(out_.files.begin(), out_.files.end(), key) == out_.files.end())
            out_.files.push_back(key);
        stack_.push_back(key);
        Error e = readText(text, path);
        stack_.pop_back();
        return e;
    }

    // Splits the text into logical lines (comments dropped, '+' lines
    // joined to the line before) and reads each.
    Error readText(std::string_view text, const std::string& name)
    {
        const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
        if (asLines_) {
            out_.lines.lines.reserve(out_.lines.lines.size() + lines);
            out_.lines.text.reserve(out_.lines.text.size() + text.size());
        } else if (out_.statements.capacity() < out_.statements.size() + lines) {
            out_.statements.reserve(out_.statements.size() + lines);
        }
        std::string logical;  // the line being continued
        int logicalNumber = 0;
        bool pending = false;
        int number = 0;
        for (size_t pos = 0; pos < text.size() && !ended_;) {
            size_t end = text.find('\n', pos);
            if (end == std::string_view::npos)
                end = text.size();
            std::string_view raw = text.substr(pos, end - pos);
            pos = end + 1;
            ++number;
            if (!raw.empty() && raw.back() == '\r')
                raw.remove_suffix(1);
            if (raw.find('\0') != std::string_view::npos)
                return errorAt(SourceLoc{name, number}, "a NUL byte in the line (is this a text file?)");
            if (const size_t semi = raw.find(';'); semi != std::string_view::npos)
                raw = raw.substr(0, semi);
            const size_t first = raw.find_first_not_of(" \t");
            if (first == std::string_view::npos || raw[first] == '*')
                continue;
            if (raw[first] == '+') {
                if (pending) {
                    logical.append(" ").append(raw.substr(first + 1));
                } else {
                    logical.assign("+");  // reported as a continuation without a line
                    logicalNumber = number;
                    pending = true;
                }
                continue;
            }
            if (pending)
                if (Error e = statement(logical, SourceLoc{name, logicalNumber}, name))
                    return e;
            logical.assign(raw.substr(first));
            logicalNumber = number;
            pending = true;
        }
        if (pending && !ended_)
            return statement(logical, SourceLoc{name, logicalNumber}, name);
        return {};
    }

private:
    // Only a regular file of a sane size is read: a device (/dev/zero), a
    // FIFO or a folder would never end or cannot be read. The file is opened
    // without blocking, so that a FIFO is refused rather than waited on.
    Error readRegularFile(const std::string& path, const SourceLoc& from, std::string& text)
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return errorAt(from, "cannot read " + path + ": " + std::strerror(errno));
        struct FdCloser {
            int fd;
            ~FdCloser() { ::close(fd); }
        } closer{fd};
        struct stat st { };
        if (::fstat(fd, &st) != 0)
            return errorAt(from, "cannot read " + path + ": " + std::strerror(errno));
        if (S_ISDIR(st.st_mode))
            return errorAt(from, "cannot read " + path + ": it is a folder");
        if (!S_ISREG(st.st_mode))
            return errorAt(from, "cannot read " + path + ": not a regular file (a device, a FIFO or a socket)");
        const auto size = static_cast<uint64_t>(st.st_size);
        if (bytesRead_ + size > kMaxTotalBytes)
            return errorAt(from,
                "cannot read " + path + ": " + std::to_string(size) + " bytes; a netlist and "
                    + "what it includes may hold at most " + std::to_string(kMaxTotalBytes) + " bytes");
        text.resize(static_cast<size_t>(size));
        size_t got = 0;
        while (got < text.size()) {
            const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return errorAt(from, "cannot read " + path + ": " + std::strerror(errno));
            if (n == 0)
                break;  // shorter than it was a moment ago
            got += static_cast<size_t>(n);
        }
        text.resize(got);
        bytesRead_ += got;
        return {};
    }

    Error statement(const std::string& text, const SourceLoc& loc, const std::string& file)
    {
        if (text[0] == '+')
            return errorAt(loc, "continuation line without a line to continue");
        const std::vector<std::string_view>& t = tokenizer_.split(text);
        if (t.empty())
            return {};
        const bool set = isSetCommand(t[0]);
        if (t[0][0] == '.' && !set)
            return dot(std::vector<std::string>(t.begin(), t.end()), loc, file);
        if (Error e = set ? checkSet(t, loc) : checkElement(t, loc))
            return e;
        if (asLines_) {
            keep(text, loc);
            return {};
        }
        Statement& s = out_.statements.emplace_back();
        s.loc = loc;
        fill(t, s);
        return {};
    }

    // Kept as text: read into a statement again when the circuit is built.
    void keep(std::string_view text, const SourceLoc& loc)
    {
        StatementLines& k = out_.lines;
        size_t file = k.files.size();
        while (file > 0 && k.files[file - 1] != loc.file)
            --file;
        if (file == 0) {
            k.files.push_back(loc.file);
            file = k.files.size();
        }
        k.lines.push_back({static_cast<uint32_t>(file - 1), loc.line, k.text.size()});
        k.text.append(text);
    }

    static Error checkElement(const std::vector<std::string_view>& t, const SourceLoc& loc)
    {
        if (hasEquals(t[0]))
            return errorAt(loc, "an element line starts with its name, not \"" + std::string(t[0]) + "\"");
        if (Error e = checkName(t[0], "element", loc))
            return e;
        if (t.size() < 2 || hasEquals(t[1]))
            return errorAt(loc, "element " + std::string(t[0]) + " has no model name");
        size_t nodes = 0;
        for (size_t i = 2; i < t.size(); ++i) {
            if (!hasEquals(t[i])) {
                if (nodes + 2 < i)
                    return errorAt(
                        loc, "node \"" + std::string(t[i]) + "\" of " + std::string(t[0]) + " after its parameters");
                if (Error e = checkName(t[i], "node", loc))
                    return e;
                ++nodes;
            } else if (Error e = checkAssignment(t, i, 2 + nodes, loc)) {
                return e;
            }
        }
        return {};
    }

    // Names become CSV column names: a comma in one would split its column.
    static Error checkName(std::string_view name, const char* what, const SourceLoc& loc)
    {
        if (name.find(',') != std::string_view::npos)
            return errorAt(loc, std::string(what) + " name \"" + std::string(name) + "\" holds a comma");
        return {};
    }

    static Error checkSet(const std::vector<std::string_view>& t, const SourceLoc& loc)
    {
        if (t.size() < 3)
            return errorAt(loc, ".set takes an element name and at least one PARAM=VALUE");
        for (size_t i = 2; i < t.size(); ++i) {
            if (!hasEquals(t[i]))
                return errorAt(loc, ".set expects PARAM=VALUE, not \"" + std::string(t[i]) + "\"");
            if (Error e = checkAssignment(t, i, 2, loc))
                return e;
        }
        return {};
    }

    // Token t[i] is PARAM=VALUE, the first such token of the line is t[first];
    // a name given twice on one line is refused rather than the last taken.
    static Error checkAssignment(const std::vector<std::string_view>& t, size_t i, size_t first, const SourceLoc& loc)
    {
        const std::string_view token = t[i];
        const size_t eq = token.find('=');
        if (eq == 0)
            return errorAt(loc, "\"" + std::string(token) + "\" assigns to no name");
        if (eq + 1 == token.size())
            return errorAt(loc, "\"" + std::string(token) + "\" has no value");
        const std::string_view name = token.substr(0, eq);
        for (size_t k = first; k < i; ++k)
            if (t[k].substr(0, t[k].find('=')) == name)
                return errorAt(loc,
                    "parameter " + std::string(name) + " is given twice on the line of "
                        + std::string(t[isSetCommand(t[0]) ? 1 : 0]));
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
        if (cmd == ".step")
            return step(t, loc);
        if (cmd == ".options" || cmd == ".option") {
            const size_t firstOption = out_.options.size();
            for (size_t i = 1; i < n; ++i) {
                if (t[i].find('=') == std::string::npos)
                    return errorAt(loc, ".options expects KEY=VALUE, not \"" + t[i] + "\"");
                Assignment a;
                if (Error e = assignment(t[i], loc, a))
                    return e;
                a.name = lower(a.name);
                for (size_t k = out_.options.size(); k-- > firstOption;)
                    if (out_.options[k].first.name == a.name)
                        return errorAt(loc, "option " + a.name + " is given twice on one line");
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
        // Beyond these, products of times and of integration coefficients
        // leave the range of doubles.
        for (const double v : {a.tstep, a.tstop, a.tmax})
            if (v < kShortestTime || v > kLongestTime)
                return errorAt(loc,
                    ".tran times must lie between " + shortNumber(kShortestTime) + " and " + shortNumber(kLongestTime)
                        + " s, not " + shortNumber(v));
        // Every step is at most TMAX long.
        const double points = a.tstop / std::min(a.tmax, a.tstop);
        if (points > kMostPoints)
            return errorAt(loc,
                ".tran would take at least " + shortNumber(points) + " steps (TSTOP/TMAX), more than "
                    + shortNumber(kMostPoints) + ": give a longer TMAX (or TSTEP)");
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
        // The sweep counts its points from FSTOP/FSTART: both the ratio and
        // the count must be finite and the count reasonable.
        double count = static_cast<double>(a.points);
        if (a.sweep != Sweep::Lin) {
            const double span = std::log(a.fstop / a.fstart) / std::log(a.sweep == Sweep::Dec ? 10.0 : 2.0);
            if (!std::isfinite(span))
                return errorAt(loc,
                    ".ac FSTOP/FSTART = " + shortNumber(a.fstop) + "/" + shortNumber(a.fstart)
                        + " is beyond the range of numbers");
            count = std::floor(span * static_cast<double>(a.points) + 1e-9) + 2.0;
        }
        if (count > kMostPoints)
            return errorAt(
                loc, ".ac would take " + shortNumber(count) + " frequencies, more than " + shortNumber(kMostPoints));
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

    // .step NAME.PARAM lin START STOP STEP | dec START STOP N | list V1 V2 ...
    Error step(const std::vector<std::string>& t, const SourceLoc& loc)
    {
        const char* usage = ".step takes NAME.PARAM lin START STOP STEP, dec START STOP N or list V1 V2 ...";
        if (t.size() < 3)
            return errorAt(loc, usage);
        StepLine s;
        s.loc = loc;
        const size_t dot = t[1].find('.');
        if (dot == 0 || dot == std::string::npos || dot + 1 == t[1].size())
            return errorAt(loc, ".step names a parameter as NAME.PARAM, not \"" + t[1] + "\"");
        s.element = t[1].substr(0, dot);
        s.param = t[1].substr(dot + 1);
        for (const StepLine& other : out_.steps)
            if (other.element == s.element && other.param == s.param)
                return errorAt(
                    loc, t[1] + " is already stepped at " + other.loc.file + ":" + std::to_string(other.loc.line));
        const std::string kind = lower(t[2]);
        std::vector<double> v;
        for (size_t i = 3; i < t.size(); ++i) {
            v.emplace_back();
            if (Error e = number(t[i], loc, ".step", v.back()))
                return e;
        }
        if (kind == "list") {
            if (v.empty())
                return errorAt(loc, ".step list needs at least one value");
            s.values = v;
        } else if (kind == "lin" || kind == "dec") {
            if (v.size() != 3)
                return errorAt(loc, usage);
            if (Error e = stepRange(kind == "dec", v[0], v[1], v[2], loc, s.values))
                return e;
        } else {
            return errorAt(loc, ".step sweep must be lin, dec or list, not \"" + t[2] + "\"");
        }
        out_.steps.push_back(s);
        return {};
    }

    // The values of a lin or dec .step, counted before they are made.
    static Error stepRange(
        bool dec, double start, double stop, double by, const SourceLoc& loc, std::vector<double>& out)
    {
        double count = 0.0;
        if (dec) {
            if (!(start > 0.0) || !(stop >= start))
                return errorAt(loc, ".step dec needs 0 < START <= STOP");
            if (!(by >= 1.0) || by != std::floor(by))
                return errorAt(loc, ".step dec N (points per decade) must be a whole number from 1");
            count = std::floor(std::log10(stop / start) * by + 1e-9) + 1.0;
        } else {
            if (!(by > 0.0) || !(stop >= start))
                return errorAt(loc, ".step lin needs START <= STOP and a STEP greater than 0");
            count = std::floor((stop - start) / by + 1e-9) + 1.0;
        }
        if (!(count <= kMostStepValues))
            return errorAt(
                loc, ".step would take " + shortNumber(count) + " values, more than " + shortNumber(kMostStepValues));
        for (long i = 0; i < static_cast<long>(count); ++i) {
            const double k = static_cast<double>(i);
            out.push_back(dec ? start * std::pow(10.0, k / by) : start + k * by);
        }
        return {};
    }

    // Bounds on what a netlist with its includes may read: a file included
    // from many lines of many files would otherwise be read without end.
    static constexpr uint64_t kMaxTotalBytes = uint64_t{1} << 30;
    static constexpr long kMaxFilesRead = 10000;
    // Bounds on analyses: the times of .tran, and the points of a sweep or a
    // transient (at least TSTOP/TMAX), beyond which a run would not end or
    // would fill the disk.
    static constexpr double kShortestTime = 1e-100, kLongestTime = 1e100;
    static constexpr double kMostPoints = 1e8;
    // Values of one .step line (the grid of all of them is bounded where it
    // is planned).
    static constexpr double kMostStepValues = 1e5;

    Netlist& out_;
    bool asLines_ = false;
    Tokenizer tokenizer_;
    std::vector<std::string> stack_;
    bool ended_ = false;
    uint64_t bytesRead_ = 0;
    long filesRead_ = 0;
};

}  // namespace

bool isGround(const std::string& node)
{
    if (node.size() == 1)
        return node[0] == '0';
    return node.size() == 3 && std::tolower(static_cast<unsigned char>(node[0])) == 'g'
        && std::tolower(static_cast<unsigned char>(node[1])) == 'n'
        && std::tolower(static_cast<unsigned char>(node[2])) == 'd';
}

Error readNetlist(const std::string& path, Netlist& out, bool asLines)
{
    Reader reader(out, asLines);
    return reader.readFile(path, SourceLoc{path, 0});
}

Error readNetlistText(const std::string& text, const std::string& name, Netlist& out)
{
    Reader reader(out, false);
    return reader.readText(text, name);
}

Error forEachStatement(const Netlist& netlist, const std::function<Error(const Statement&)>& use)
{
    for (const Statement& s : netlist.statements)
        if (Error e = use(s))
            return e;
    const StatementLines& k = netlist.lines;
    Tokenizer tokenizer;
    Statement s;  // one, filled anew for each line
    for (size_t i = 0; i < k.lines.size(); ++i) {
        const size_t end = i + 1 < k.lines.size() ? k.lines[i + 1].begin : k.text.size();
        const std::string_view text = std::string_view(k.text).substr(k.lines[i].begin, end - k.lines[i].begin);
        s.loc.file.assign(k.files[k.lines[i].file]);
        s.loc.line = k.lines[i].number;
        fill(tokenizer.split(text), s);
        if (Error e = use(s))
            return e;
    }
    return {};
}

}  // namespace engine
