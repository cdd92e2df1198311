// The dot commands that describe what to run and record, each checked
// (numbers, ranges, counts of points) before it is added to the netlist.
#include "netlist/DotCommands.h"

#include <cmath>

#include "netlist/Number.h"
#include "netlist/Tokens.h"

namespace engine {

namespace {

// Bounds on analyses: the times of .tran, and the points of a sweep or a
// transient (at least TSTOP/TMAX), beyond which a run would not end or
// would fill the disk.
constexpr double kShortestTime = 1e-100, kLongestTime = 1e100;
// Shared by .tran (steps) and .ac (frequencies).
constexpr double kMostPoints = 1e8;
// Values of one .step line (the grid of all of them is bounded where it
// is planned).
constexpr double kMostStepValues = 1e5;

// Splits at the first '=', so "a=b=c" gives name "a" and value "b=c"; callers check for '=' first,
// since without one both name and value would be the whole token.
Error assignment(const std::string& token, const SourceLoc& loc, Assignment& a)
{
    const size_t eq = token.find('=');
    a.name = token.substr(0, eq);
    a.value = token.substr(eq + 1);
    if (a.name.empty())
        return errorAt(loc, "\"" + token + "\" assigns to no name");
    if (a.value.empty())
        return errorAt(loc, "\"" + token + "\" has no value");
    // Only quotes around the whole value are removed: "\"a b\"" becomes a b, while a lone quote
    // character stays.
    if (a.value.size() >= 2 && a.value.front() == '"' && a.value.back() == '"')
        a.value = a.value.substr(1, a.value.size() - 2);
    return {};
}

// On a bad number `v` is left as it was.
Error number(const std::string& text, const SourceLoc& loc, const char* what, double& v)
{
    const auto n = parseNumber(text);
    if (!n)
        return errorAt(loc, std::string("bad number \"") + text + "\" for " + what);
    v = *n;
    return {};
}

// t[0] is the command itself, so TSTEP and TSTOP are t[1] and t[2].
Error tran(const std::vector<std::string>& t, const SourceLoc& loc, Netlist& out)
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
    // TMAX defaults to TSTEP, so an omitted TMAX bounds the number of steps at TSTOP/TSTEP.
    a.tmax = a.tstep;
    if (t.size() == 4)
        if (Error e = number(t[3], loc, "TMAX", a.tmax))
            return e;
    // Written as negations so that a NaN fails too.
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
    // For example TSTOP = 1 and TMAX = 1e-9 give 1e9 steps, which is rejected; a TMAX longer than
    // TSTOP counts as one step.
    if (points > kMostPoints)
        return errorAt(loc,
            ".tran would take at least " + shortNumber(points) + " steps (TSTOP/TMAX), more than "
                + shortNumber(kMostPoints) + ": give a longer TMAX (or TSTEP)");
    out.analyses.push_back(a);
    return {};
}

Error ac(const std::vector<std::string>& t, const SourceLoc& loc, Netlist& out)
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
    // Negated so that NaN is rejected; N is then stored as a whole count.
    if (!(points >= 1.0) || points != std::floor(points) || points > 1e7)
        return errorAt(loc, ".ac N must be a whole number from 1 to 1e7");
    a.points = static_cast<long>(points);
    if (Error e = number(t[3], loc, "FSTART", a.fstart))
        return e;
    if (Error e = number(t[4], loc, "FSTOP", a.fstop))
        return e;
    // Also rejects NaN; FSTART must be positive because dec and oct sweeps take the logarithm of
    // FSTOP/FSTART.
    if (!(a.fstart > 0.0) || !(a.fstop >= a.fstart))
        return errorAt(loc, ".ac needs 0 < FSTART <= FSTOP");
    if (a.sweep == Sweep::Lin && a.points == 1 && a.fstop != a.fstart)
        return errorAt(loc, ".ac lin with one point needs FSTART = FSTOP");
    // The sweep counts its points from FSTOP/FSTART: both the ratio and
    // the count must be finite and the count reasonable.
    double count = static_cast<double>(a.points);
    if (a.sweep != Sweep::Lin) {
        // The span in decades or octaves: dec 10 from 1 Hz to 1 MHz spans 6 decades, so count =
        // floor(60 + 1e-9) + 2 = 62; the 1e-9 keeps a whole span that rounds just below itself
        // from losing a point.
        const double span = std::log(a.fstop / a.fstart) / std::log(a.sweep == Sweep::Dec ? 10.0 : 2.0);
        // The ratio overflows to infinity for, e.g., FSTOP/FSTART = 1e300/1e-300, and the
        // logarithm then is not finite.
        if (!std::isfinite(span))
            return errorAt(loc,
                ".ac FSTOP/FSTART = " + shortNumber(a.fstop) + "/" + shortNumber(a.fstart)
                    + " is beyond the range of numbers");
        count = std::floor(span * static_cast<double>(a.points) + 1e-9) + 2.0;
    }
    // For lin, count is N itself.
    if (count > kMostPoints)
        return errorAt(
            loc, ".ac would take " + shortNumber(count) + " frequencies, more than " + shortNumber(kMostPoints));
    out.analyses.push_back(a);
    return {};
}

Error print(const std::vector<std::string>& t, const SourceLoc& loc, Netlist& out)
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
    // A later .print for the same analysis appends its items to the earlier ones.
    out.hasPrint[k] = true;
    for (size_t i = 2; i < t.size(); ++i)
        out.prints[k].push_back({t[i], loc});
    return {};
}

// The values of a lin or dec .step, counted before they are made.
Error stepRange(bool dec, double start, double stop, double by, const SourceLoc& loc, std::vector<double>& out)
{
    // Values are made as start + k*by or start*10^(k/by), so rounding does not build up from one
    // value to the next.
    double count = 0.0;
    if (dec) {
        if (!(start > 0.0) || !(stop >= start))
            return errorAt(loc, ".step dec needs 0 < START <= STOP");
        if (!(by >= 1.0) || by != std::floor(by))
            return errorAt(loc, ".step dec N (points per decade) must be a whole number from 1");
        // E.g. dec from 1 to 100 with N = 10: log10(100)*10 = 20, so 21 values, 1, 10^0.1, ...
        // 100.
        count = std::floor(std::log10(stop / start) * by + 1e-9) + 1.0;
    } else {
        if (!(by > 0.0) || !(stop >= start))
            return errorAt(loc, ".step lin needs START <= STOP and a STEP greater than 0");
        // E.g. lin from 0 to 1 by 0.25: 4 + 1 = 5 values, 0 to 1; the 1e-9 keeps STOP when the
        // quotient lands just below a whole number.
        count = std::floor((stop - start) / by + 1e-9) + 1.0;
    }
    // Negated so that a NaN count, such as from infinite bounds, is rejected as well.
    if (!(count <= kMostStepValues))
        return errorAt(
            loc, ".step would take " + shortNumber(count) + " values, more than " + shortNumber(kMostStepValues));
    for (long i = 0; i < static_cast<long>(count); ++i) {
        const double k = static_cast<double>(i);
        out.push_back(dec ? start * std::pow(10.0, k / by) : start + k * by);
    }
    return {};
}

// .step NAME.PARAM lin START STOP STEP | dec START STOP N | list V1 V2 ...
Error step(const std::vector<std::string>& t, const SourceLoc& loc, Netlist& out)
{
    const char* usage = ".step takes NAME.PARAM lin START STOP STEP, dec START STOP N or list V1 V2 ...";
    if (t.size() < 3)
        return errorAt(loc, usage);
    StepLine s;
    s.loc = loc;
    const size_t dot = t[1].find('.');
    // Splits at the first dot: "R1.R" gives element R1, parameter R; ".R", "R1" and "R1." are
    // rejected.
    if (dot == 0 || dot == std::string::npos || dot + 1 == t[1].size())
        return errorAt(loc, ".step names a parameter as NAME.PARAM, not \"" + t[1] + "\"");
    s.element = t[1].substr(0, dot);
    s.param = t[1].substr(dot + 1);
    // One element parameter may be stepped by only one .step line; the message points at the
    // first.
    for (const StepLine& other : out.steps)
        if (other.element == s.element && other.param == s.param)
            return errorAt(
                loc, t[1] + " is already stepped at " + other.loc.file + ":" + std::to_string(other.loc.line));
    const std::string kind = lower(t[2]);
    std::vector<double> v;
    // Every number is read before the sweep kind is checked, so a bad number is reported ahead of
    // an unknown kind.
    for (size_t i = 3; i < t.size(); ++i) {
        v.emplace_back();
        if (Error e = number(t[i], loc, ".step", v.back()))
            return e;
    }
    if (kind == "list") {
        if (v.empty())
            return errorAt(loc, ".step list needs at least one value");
        // List values are kept in the order given, repeats included.
        s.values = v;
    } else if (kind == "lin" || kind == "dec") {
        if (v.size() != 3)
            return errorAt(loc, usage);
        if (Error e = stepRange(kind == "dec", v[0], v[1], v[2], loc, s.values))
            return e;
    } else {
        return errorAt(loc, ".step sweep must be lin, dec or list, not \"" + t[2] + "\"");
    }
    out.steps.push_back(s);
    return {};
}

}  // namespace

// `t` must hold at least the command word; command names match in any case.
Error readDotCommand(const std::vector<std::string>& t, const SourceLoc& loc, Netlist& out)
{
    const std::string cmd = lower(t[0]);
    const size_t n = t.size();
    if (cmd == ".op") {
        if (n != 1)
            return errorAt(loc, ".op takes no arguments");
        AnalysisLine a;
        a.kind = AnalysisKind::Op;
        a.loc = loc;
        out.analyses.push_back(a);
        return {};
    }
    if (cmd == ".tran")
        return tran(t, loc, out);
    if (cmd == ".ac")
        return ac(t, loc, out);
    if (cmd == ".print")
        return print(t, loc, out);
    if (cmd == ".step")
        return step(t, loc, out);
    if (cmd == ".options" || cmd == ".option") {
        // Repeats are looked for only among this line's options, so a key given again on another
        // .options line is added a second time.
        const size_t firstOption = out.options.size();
        for (size_t i = 1; i < n; ++i) {
            // Checked here because assignment would take a token without '=' whole as both name
            // and value.
            if (t[i].find('=') == std::string::npos)
                return errorAt(loc, ".options expects KEY=VALUE, not \"" + t[i] + "\"");
            Assignment a;
            if (Error e = assignment(t[i], loc, a))
                return e;
            // Option names are compared lower-cased; values keep their case.
            a.name = lower(a.name);
            for (size_t k = out.options.size(); k-- > firstOption;)
                if (out.options[k].first.name == a.name)
                    return errorAt(loc, "option " + a.name + " is given twice on one line");
            out.options.push_back({a, loc});
        }
        return {};
    }
    // Any other dot command, in any case, is an error rather than being ignored.
    return errorAt(loc, "unknown command " + t[0]);
}

}  // namespace engine
