// Reading an amsrun test bench: line oriented, comments with '*' at the
// start and ';' to the end of a line, '+' continues the previous line.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "TestBench.h"

namespace vhdlrun {

namespace {

constexpr double kMaxFrequencies = 1e6;

std::string lower(std::string text)
{
    std::transform(
        text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// words holds every word of a statement, continuation lines included; place is the line where the
// statement began.
struct Line {
    std::vector<std::string> words;
    Place place;
};

// Splits INST.NAME; false when either side is empty.
bool splitItem(const std::string& text, std::string& instance, std::string& name)
{
    const std::size_t dot = text.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == text.size())
        return false;
    instance = text.substr(0, dot);
    name = lower(text.substr(dot + 1));
    return true;
}

class Reader {
public:
    explicit Reader(TestBench& bench) : bench_(bench) { }

    // k is the index of the word to read; reading past the end reports the value as missing, not
    // as malformed.
    Error number(const Line& line, std::size_t k, double& value, const char* what)
    {
        if (k >= line.words.size())
            return errorAt(line.place, std::string("missing ") + what);
        if (!parseNumber(line.words[k], value))
            return errorAt(line.place, std::string(what) + " '" + line.words[k] + "' is not a number");
        return {};
    }

    Error unit(const Line& line)
    {
        if (line.words.size() != 2)
            return errorAt(line.place, ".unit takes one unit name or library file");
        bench_.units.push_back({line.words[1], line.place});
        return {};
    }

    Error source(const Line& line)
    {
        BenchSource source;
        source.place = line.place;
        if (line.words.size() < 3 || !splitItem(line.words[1], source.instance, source.port))
            return errorAt(line.place, ".source takes INSTANCE.PORT and a waveform");
        // A leading number instead of a shape word leaves k at that number, so it becomes the
        // first argument and the waveform keeps its default shape.
        std::size_t k = 2;
        const std::string shape = lower(line.words[k]);
        double scratch = 0.0;
        if (shape == "const" || shape == "dc") {
            source.waveform.shape = Waveform::Shape::Constant;
            ++k;
        } else if (shape == "sine" || shape == "sin") {
            source.waveform.shape = Waveform::Shape::Sine;
            ++k;
        } else if (shape == "pulse") {
            source.waveform.shape = Waveform::Shape::Pulse;
            ++k;
        } else if (shape == "pwl") {
            source.waveform.shape = Waveform::Shape::Pwl;
            ++k;
        } else if (!parseNumber(line.words[k], scratch)) {
            return errorAt(line.place, "unknown waveform '" + line.words[k] + "' (const, sine, pulse or pwl)");
        }
        double magnitude = 0.0, phase = 0.0;
        // Bare numbers are positional arguments and KEY=VALUE words are AC settings; the two may
        // be mixed in any order.
        for (; k < line.words.size(); ++k) {
            const std::string& word = line.words[k];
            const std::size_t equals = word.find('=');
            if (equals == std::string::npos) {
                double value = 0.0;
                if (!parseNumber(word, value))
                    return errorAt(line.place, "waveform argument '" + word + "' is not a number");
                source.waveform.args.push_back(value);
                continue;
            }
            const std::string key = lower(word.substr(0, equals));
            double value = 0.0;
            if (!parseNumber(word.substr(equals + 1), value))
                return errorAt(line.place, "the value of " + key + " is not a number");
            if (key == "ac")
                magnitude = value;
            else if (key == "acphase")
                phase = value;
            else
                return errorAt(line.place, "unknown source setting " + key + " (ac, acphase)");
        }
        // acphase is in degrees; e.g. ac=2 acphase=90 gives a phasor of about 0+2j. Without ac=
        // the magnitude is 0.
        source.waveform.ac = std::polar(magnitude, phase * 3.14159265358979323846 / 180.0);
        if (Error problem = source.waveform.check())
            return errorAt(line.place, problem.text);
        bench_.sources.push_back(std::move(source));
        return {};
    }

    Error connect(const Line& line)
    {
        BenchConnection c;
        c.place = line.place;
        if (line.words.size() != 3 || !splitItem(line.words[1], c.fromInstance, c.fromPort)
            || !splitItem(line.words[2], c.toInstance, c.toPort))
            return errorAt(line.place, ".connect takes OUTPUT INPUT, each as INSTANCE.PORT");
        bench_.connections.push_back(c);
        return {};
    }

    Error tran(const Line& line)
    {
        BenchAnalysis a;
        a.kind = BenchAnalysis::Kind::Tran;
        a.place = line.place;
        if (line.words.size() < 3 || line.words.size() > 4)
            return errorAt(line.place, ".tran takes TSTEP TSTOP [TMAX]");
        if (Error e = number(line, 1, a.tstep, "TSTEP"))
            return e;
        if (Error e = number(line, 2, a.tstop, "TSTOP"))
            return e;
        // TMAX defaults to TSTEP when the fourth word is absent.
        a.tmax = a.tstep;
        if (line.words.size() == 4)
            if (Error e = number(line, 3, a.tmax, "TMAX"))
                return e;
        if (!(a.tstep > 0.0) || !(a.tstop > 0.0) || !(a.tmax > 0.0) || !std::isfinite(a.tstop))
            return errorAt(line.place, ".tran needs positive, finite times");
        bench_.analyses.push_back(a);
        return {};
    }

    Error ac(const Line& line)
    {
        BenchAnalysis a;
        a.kind = BenchAnalysis::Kind::Ac;
        a.place = line.place;
        if (line.words.size() != 5)
            return errorAt(line.place, ".ac takes dec|oct|lin N FSTART FSTOP");
        a.sweep = lower(line.words[1]);
        if (a.sweep != "dec" && a.sweep != "oct" && a.sweep != "lin")
            return errorAt(line.place, ".ac sweep must be dec, oct or lin");
        double points = 0.0;
        if (Error e = number(line, 2, points, "N"))
            return e;
        if (Error e = number(line, 3, a.fstart, "FSTART"))
            return e;
        if (Error e = number(line, 4, a.fstop, "FSTOP"))
            return e;
        // N is read as a double, so a fractional or huge value can be rejected before the
        // conversion to int.
        if (!(points >= 1.0 && points <= 1e6) || points != std::floor(points))
            return errorAt(line.place, ".ac needs a whole number of points from 1 to 1000000");
        a.points = static_cast<int>(points);
        if (!(a.fstart > 0.0) || !(a.fstop >= a.fstart) || !std::isfinite(a.fstop))
            return errorAt(line.place, ".ac needs 0 < FSTART <= FSTOP");
        // For dec and oct, N counts points per decade or octave; e.g. dec 10 from 1 to 1000 gives
        // 10 * ln(1000) / ln(10) + 1 = 31 frequencies. For lin, N is the total.
        const double per = a.sweep == "dec" ? std::log(10.0) : std::log(2.0);
        const double total = a.sweep == "lin" ? points : points * std::log(a.fstop / a.fstart) / per + 1.0;
        if (total > kMaxFrequencies)
            return errorAt(line.place, ".ac asks for more than 1000000 frequencies");
        bench_.analyses.push_back(a);
        return {};
    }

    Error print(const Line& line)
    {
        if (line.words.size() < 2)
            return errorAt(line.place, ".print takes op, tran or ac and the items");
        const std::string kind = lower(line.words[1]);
        // The index picks the slot in prints and hasPrint: 0 for op, 1 for tran, 2 for ac.
        const int index = kind == "op" ? 0 : kind == "tran" ? 1 : kind == "ac" ? 2 : -1;
        if (index < 0)
            return errorAt(line.place, ".print takes op, tran or ac, not " + line.words[1]);
        // A .print with no items still marks that analysis as printed.
        bench_.hasPrint[index] = true;
        for (std::size_t k = 2; k < line.words.size(); ++k) {
            BenchItem item;
            item.place = line.place;
            if (!splitItem(line.words[k], item.instance, item.name))
                return errorAt(line.place, ".print item " + line.words[k] + " is not INSTANCE.NAME");
            bench_.prints[index].push_back(item);
        }
        return {};
    }

    Error options(const Line& line)
    {
        SolverOptions& o = bench_.options;
        bench_.optionsPlace = line.place;
        for (std::size_t k = 1; k < line.words.size(); ++k) {
            const std::string& word = line.words[k];
            const std::size_t equals = word.find('=');
            double value = 0.0;
            if (equals == std::string::npos || !parseNumber(word.substr(equals + 1), value))
                return errorAt(line.place, ".options takes KEY=VALUE, not " + word);
            const std::string key = lower(word.substr(0, equals));
            if (!(value >= 0.0) || !std::isfinite(value))
                return errorAt(line.place, key + " must be a number of 0 or more");
            if (key == "reltol")
                o.reltol = value;
            else if (key == "abstol")
                o.abstol = value;
            else if (key == "crosstol")
                o.crosstol = value;
            else if (key == "hmin")
                o.hmin = value;
            else if (key == "maxiter") {
                // A fractional maxiter passes this check and is truncated by the cast.
                if (value < 2.0 || value > 1e6)
                    return errorAt(line.place, "maxiter must lie between 2 and 1000000");
                o.maxiter = static_cast<int>(value);
            } else {
                return errorAt(line.place, "unknown option " + key + " (reltol, abstol, maxiter, crosstol, hmin)");
            }
        }
        return {};
    }

    Error instance(const Line& line)
    {
        BenchInstance in;
        in.place = line.place;
        in.name = line.words[0];
        if (in.name.find('.') != std::string::npos || in.name.find('=') != std::string::npos)
            return errorAt(line.place, "instance name " + in.name + " may not hold '.' or '='");
        if (line.words.size() < 2)
            return errorAt(line.place, "instance " + in.name + " names no unit");
        std::string unit = line.words[1];
        // "amp(Behav)" gives unit "amp" and architecture "behav"; "amp()" gives an empty
        // architecture.
        if (const std::size_t open = unit.find('('); open != std::string::npos) {
            if (unit.back() != ')' || open == 0)
                return errorAt(line.place, "write a unit and architecture as UNIT(ARCH)");
            in.architecture = lower(unit.substr(open + 1, unit.size() - open - 2));
            unit = unit.substr(0, open);
        }
        in.unit = lower(unit);
        for (const BenchInstance& other : bench_.instances)
            if (other.name == in.name)
                return errorAt(
                    line.place, "instance " + in.name + " is declared twice (first at " + lineText(other.place) + ")");
        for (std::size_t k = 2; k < line.words.size(); ++k) {
            const std::string& word = line.words[k];
            const std::size_t equals = word.find('=');
            if (equals == std::string::npos || equals == 0 || equals + 1 == word.size())
                return errorAt(line.place, "generic " + word + " is not NAME=VALUE");
            // Generic names are lowercased, but their values keep their case as written.
            in.generics.push_back({lower(word.substr(0, equals)), word.substr(equals + 1), line.place});
        }
        bench_.instances.push_back(std::move(in));
        return {};
    }

    // Statement keywords are matched in any case; any line whose first word does not begin with
    // '.' is read as an instance.
    Error statement(const Line& line)
    {
        const std::string head = lower(line.words[0]);
        if (head == ".unit")
            return unit(line);
        if (head == ".source")
            return source(line);
        if (head == ".connect")
            return connect(line);
        if (head == ".tran")
            return tran(line);
        if (head == ".ac")
            return ac(line);
        if (head == ".op") {
            if (line.words.size() != 1)
                return errorAt(line.place, ".op takes nothing");
            BenchAnalysis a;
            a.place = line.place;
            bench_.analyses.push_back(a);
            return {};
        }
        if (head == ".print")
            return print(line);
        if (head == ".options")
            return options(line);
        if (head[0] == '.')
            return errorAt(line.place, "unknown statement " + line.words[0]);
        return instance(line);
    }

private:
    TestBench& bench_;
};

}  // namespace

// strtod reads the number, and the rest must equal one suffix exactly; e.g. "10meg" gives 1e7 and
// "1.5K" gives 1500, but "3mv" fails. Infinite or NaN results are refused.
bool parseNumber(const std::string& text, double& value)
{
    if (text.empty())
        return false;
    const char* begin = text.c_str();
    char* end = nullptr;
    const double number = std::strtod(begin, &end);
    if (end == begin)
        return false;
    const std::string suffix = lower(end);
    static const struct {
        const char* name;
        double scale;
    } kScales[] = {{"meg", 1e6}, {"f", 1e-15}, {"p", 1e-12}, {"n", 1e-9}, {"u", 1e-6}, {"m", 1e-3}, {"k", 1e3},
        {"g", 1e9}, {"t", 1e12}, {"", 1.0}};
    for (const auto& s : kScales)
        if (suffix == s.name) {
            value = number * s.scale;
            return std::isfinite(value);
        }
    return false;
}

Error readTestBench(const std::string& path, TestBench& bench)
{
    std::ifstream in(path);
    if (!in)
        return errorAt({path, 0}, "cannot read the test bench");
    bench.path = path;
    std::vector<Line> lines;
    std::string text;
    // The text after ';' is cut before the line is split, so a '*' or '+' after it counts for
    // nothing.
    for (int number = 1; std::getline(in, text); ++number) {
        if (const std::size_t semicolon = text.find(';'); semicolon != std::string::npos)
            text.erase(semicolon);
        std::istringstream words(text);
        std::vector<std::string> split;
        for (std::string word; words >> word;)
            split.push_back(word);
        if (split.empty() || split[0][0] == '*')
            continue;
        // A '+' may stand alone or touch the first word; e.g. "+ac=1" adds "ac=1" to the statement
        // above. A bare "+" becomes an empty word, which is dropped.
        if (split[0][0] == '+') {
            if (lines.empty())
                return errorAt({path, number}, "a continuation line continues nothing");
            split[0].erase(0, 1);
            for (std::string& word : split)
                if (!word.empty())
                    lines.back().words.push_back(word);
            continue;
        }
        // Lines after .end are never read.
        if (lower(split[0]) == ".end")
            break;
        lines.push_back({split, {path, number}});
    }
    // Statements are interpreted only after the whole file is read, because continuation lines
    // must be joined to their statement first.
    Reader reader(bench);
    for (const Line& line : lines)
        if (Error e = reader.statement(line))
            return e;
    return {};
}

}  // namespace vhdlrun
