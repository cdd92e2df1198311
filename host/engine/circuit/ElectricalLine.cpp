// Element lines of the native electrical elements, written as in SPICE,
// read into statements of their models:
//   R1 a b 1k              C1 a 0 1u IC=2          L1 a b 10m
//   V1 in 0 DC 1 AC 1 0 PULSE(0 10 1m 1u 1u 5m 10m)
//   I1 0 a SIN(0 1m 1k)    V2 x 0 PWL(0 0 1m 5 2m 5)
#include <cctype>
#include <cstdio>

#include "netlist/Spelling.h"
#include "circuit/Electrical.h"
#include "circuit/ElectricalModel.h"
#include "circuit/ModelLibrary.h"
#include "netlist/Netlist.h"
#include "netlist/Number.h"

namespace engine::electrical {

namespace {

std::string upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

const char* elementWord(char letter)
{
    switch (letter) {
    case 'R':
        return "resistor";
    case 'C':
        return "capacitor";
    case 'L':
        return "inductor";
    case 'V':
        return "voltage source";
    default:
        return "current source";
    }
}

const char* usage(char letter)
{
    switch (letter) {
    case 'R':
        return "NAME N1 N2 RESISTANCE";
    case 'C':
        return "NAME N1 N2 CAPACITANCE [IC=VOLTAGE]";
    case 'L':
        return "NAME N1 N2 INDUCTANCE [IC=CURRENT]";
    default:
        return "NAME N1 N2 [[DC] VALUE] [AC [MAG [PHASE]]] [PULSE(...) | SIN(...) | PWL(...)]";
    }
}

// A word that reads like a model of a library (upper case, starting with a
// letter): the user may have meant one.
bool looksLikeModel(const std::string& word)
{
    if (word.empty() || !std::isupper(static_cast<unsigned char>(word[0])))
        return false;
    for (char c : word)
        if (std::islower(static_cast<unsigned char>(c)))
            return false;
    return true;
}

std::string text(double v)
{
    char t[40];
    std::snprintf(t, sizeof t, "%.17g", v);
    return t;
}

// The words of a source's value: parentheses are words of their own, so that
// "PULSE(0 1", "PULSE (0 1" and "PULSE ( 0 1" read alike.
std::vector<std::string> specWords(const std::vector<std::string>& tokens, size_t first)
{
    std::vector<std::string> words;
    for (size_t i = first; i < tokens.size(); ++i) {
        std::string word;
        for (char c : tokens[i]) {
            if (c == '(' || c == ')') {
                if (!word.empty())
                    words.push_back(word);
                word.clear();
                words.emplace_back(1, c);
            } else {
                word += c;
            }
        }
        if (!word.empty())
            words.push_back(word);
    }
    return words;
}

class LineReader {
public:
    LineReader(const Statement& line, const Netlist& netlist, const ModelLibrary& library)
        : line_(line), netlist_(netlist), library_(library),
          letter_(static_cast<char>(std::toupper(static_cast<unsigned char>(line.name[0]))))
    {
        words_.push_back(line.model);
        words_.insert(words_.end(), line.nodes.begin(), line.nodes.end());
    }

    Error read(Statement& out)
    {
        if (words_.size() < 2)
            return fail("it needs two nodes");
        Kind kind;
        kind.letter = letter_;
        std::vector<Assignment> params;
        Error e = letter_ == 'V' || letter_ == 'I' ? source(kind, params) : element(params);
        if (e)
            return e;
        // Names given as PARAM=VALUE, in any case as in SPICE.
        for (const Assignment& a : line_.params) {
            const std::string name = upper(a.name);
            for (const Assignment& p : params)
                if (p.name == name)
                    return fail(name + " is given twice");
            params.push_back({name, a.value});
        }
        out.isSet = false;
        out.name = line_.name;
        out.model = modelName(kind);
        out.nodes.assign(words_.begin(), words_.begin() + 2);
        out.params = std::move(params);
        out.loc = line_.loc;
        return {};
    }

private:
    Error fail(const std::string& why) const
    {
        std::string message = line_.name + ": ";
        // A word written as a model name (upper case), or one that is a
        // model but for its case, was most likely meant as one.
        const std::vector<std::string> near = library_.closest(line_.model);
        if (looksLikeModel(line_.model) || (near.size() == 1 && spellingDistance(near[0], line_.model) == 0))
            message += library_.unknownModel(line_.model) + "; ";
        message += std::string("as a ") + elementWord(letter_) + " (" + usage(letter_) + "): " + why;
        return errorAt(line_.loc, message);
    }

    // R, C, L: two nodes and the element's value.
    Error element(std::vector<Assignment>& params)
    {
        const std::string name(1, letter_);
        if (words_.size() > 3)
            return fail("\"" + words_[3] + "\" after its value");
        if (words_.size() == 2)
            return fail("it has no value");
        const auto v = parseNumber(words_[2]);
        if (!v)
            return fail("\"" + words_[2] + "\" is not a number");
        if (letter_ == 'R' && *v == 0.0)
            return fail("a resistance of 0 (a short is a voltage source of 0 V)");
        params.push_back({name, words_[2]});
        return {};
    }

    // V, I: two nodes, then the DC value, AC magnitude and phase, and one
    // waveform, each optional.
    Error source(Kind& kind, std::vector<Assignment>& params)
    {
        const std::vector<std::string> w = specWords(words_, 2);
        std::vector<double> args;
        for (size_t i = 0; i < w.size();) {
            const std::string word = upper(w[i]);
            if (i == 0 && parseNumber(w[i])) {
                params.push_back({"DC", w[i++]});
            } else if (word == "DC") {
                if (i + 1 >= w.size() || !parseNumber(w[i + 1]))
                    return fail("DC without a value");
                if (Error e = once(params, "DC", w[i + 1]))
                    return e;
                i += 2;
            } else if (word == "AC") {
                ++i;
                std::string mag = "1", phase = "0";
                if (i < w.size() && parseNumber(w[i]))
                    mag = w[i++];
                if (i < w.size() && parseNumber(w[i]))
                    phase = w[i++];
                if (Error e = once(params, "AC_MAG", mag))
                    return e;
                params.push_back({"AC_PHASE", phase});
            } else if (word == "PULSE" || word == "SIN" || word == "PWL") {
                if (kind.shape != Shape::None)
                    return fail("a second waveform, " + word);
                kind.shape = word == "PULSE" ? Shape::Pulse : word == "SIN" ? Shape::Sin : Shape::Pwl;
                if (Error e = arguments(w, ++i, word, args))
                    return e;
            } else if (word == "(" || word == ")") {
                return fail("a parenthesis without PULSE, SIN or PWL before it");
            } else {
                return fail("\"" + w[i] + "\" is not a value, DC, AC, PULSE, SIN or PWL");
            }
        }
        if (kind.shape == Shape::None)
            return {};
        if (Error e = waveform(kind, args))
            return e;
        for (int k = 0; k < waveParamCount(kind); ++k)
            params.push_back({waveParamName(kind, k), text(args[static_cast<size_t>(k)])});
        return {};
    }

    Error once(std::vector<Assignment>& params, const char* name, const std::string& value) const
    {
        for (const Assignment& p : params)
            if (p.name == name)
                return fail(std::string(name == std::string("DC") ? "the DC value" : "AC") + " is given twice");
        params.push_back({name, value});
        return {};
    }

    // The numbers of a waveform, in parentheses or up to the next word that
    // is not a number.
    Error arguments(const std::vector<std::string>& w, size_t& i, const std::string& word, std::vector<double>& args)
    {
        const bool open = i < w.size() && w[i] == "(";
        if (open)
            ++i;
        for (; i < w.size(); ++i) {
            if (open && w[i] == ")") {
                ++i;
                return {};
            }
            const auto v = parseNumber(w[i]);
            if (!v) {
                if (open)
                    return fail("\"" + w[i] + "\" in " + word + "(...) is not a number");
                return {};
            }
            args.push_back(*v);
        }
        if (open)
            return fail(word + "( without its closing parenthesis");
        return {};
    }

    // Checks the number of arguments and fills in those left out as SPICE
    // does, from the first .tran line.
    Error waveform(Kind& kind, std::vector<double>& args) const
    {
        double tstep = 0.0, tstop = 0.0;
        for (const AnalysisLine& a : netlist_.analyses)
            if (a.kind == AnalysisKind::Tran) {
                tstep = a.tstep;
                tstop = a.tstop;
                break;
            }
        const size_t n = args.size();
        switch (kind.shape) {
        case Shape::Pulse: {
            if (n < 2 || n > kPulseParams)
                return fail("PULSE takes 2 to 7 values (V1 V2 [TD [TR [TF [PW [PER]]]]]), not " + std::to_string(n));
            // Without PER, SPICE repeats after TSTOP, that is after the run: one pulse.
            const double defaults[kPulseParams] = {0.0, 0.0, 0.0, tstep, tstep, tstop, 0.0};
            for (size_t k = n; k < kPulseParams; ++k)
                args.push_back(defaults[k]);
            break;
        }
        case Shape::Sin: {
            if (n < 2 || n > kSinParams)
                return fail("SIN takes 2 to 6 values (VO VA [FREQ [TD [THETA [PHASE]]]]), not " + std::to_string(n));
            const double defaults[kSinParams] = {0.0, 0.0, tstop > 0.0 ? 1.0 / tstop : 0.0, 0.0, 0.0, 0.0};
            for (size_t k = n; k < kSinParams; ++k)
                args.push_back(defaults[k]);
            break;
        }
        case Shape::Pwl:
            if (n < 2 || n % 2 != 0)
                return fail("PWL takes pairs of a time and a value, not " + std::to_string(n) + " numbers");
            if (n / 2 > static_cast<size_t>(kMostPwlPoints))
                return fail(
                    "PWL with " + std::to_string(n / 2) + " points, more than " + std::to_string(kMostPwlPoints));
            kind.points = static_cast<int>(n / 2);
            break;
        case Shape::None:
            break;
        }
        const std::string why = waveProblem(kind.shape, args.data(), kind.points);
        return why.empty() ? Error{} : fail(why);
    }

    const Statement& line_;
    const Netlist& netlist_;
    const ModelLibrary& library_;
    const char letter_;
    std::vector<std::string> words_;  // the words after the name
};

}  // namespace

bool mayBeElement(const std::string& name)
{
    if (name.empty())
        return false;
    switch (std::toupper(static_cast<unsigned char>(name[0]))) {
    case 'R':
    case 'C':
    case 'L':
    case 'V':
    case 'I':
        return true;
    default:
        return false;
    }
}

Error readElementLine(const Statement& line, const Netlist& netlist, const ModelLibrary& library, Statement& out)
{
    return LineReader(line, netlist, library).read(out);
}

}  // namespace engine::electrical
