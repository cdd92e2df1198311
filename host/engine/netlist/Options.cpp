// .options keys and values.
#include "netlist/Options.h"

#include <algorithm>
#include <cctype>

#include "netlist/Number.h"
#include "netlist/Spelling.h"

namespace engine {

namespace {
// Lowercases byte by byte through unsigned char, so a byte above 127 reaches std::tolower as a
// valid value and not as a negative one.
std::string lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

// Options are applied in netlist order, so a key given twice keeps its last value. The first bad
// key or value returns an error, and `out` keeps whatever the earlier options already set.
Error parseOptions(const Netlist& netlist, Options& out)
{
    // Records an explicit chgtol so the derived default at the end does not overwrite it. With
    // chgtol unset, abstol 1e-9 and reltol 1e-4, chgtol becomes 1e-9 * min(1, 0.1) = 1e-10. With
    // reltol 1e-2 it stays at abstol.
    bool chgtolGiven = false;
    for (const auto& option : netlist.options) {
        const Assignment& a = option.first;  // named, not bound: the lambda below captures them
        const SourceLoc& loc = option.second;
        // Only the word-valued options compare against this lowercased copy. Numbers are parsed
        // from the original text, and messages quote that text unchanged.
        const std::string value = lower(a.value);
        // The check shared by the numeric options rejects zero, negative values and any text
        // parseNumber refuses. Writing `!(*v > 0.0)` also rejects a NaN.
        auto positive = [&](double& target) -> Error {
            const auto v = parseNumber(a.value);
            if (!v || !(*v > 0.0))
                return errorAt(loc, "option " + a.name + " needs a number greater than 0, not \"" + a.value + "\"");
            target = *v;
            return {};
        };
        if (a.name == "reltol") {
            if (Error e = positive(out.reltol))
                return e;
        } else if (a.name == "abstol") {
            if (Error e = positive(out.abstol))
                return e;
        } else if (a.name == "chgtol") {
            if (Error e = positive(out.chgtol))
                return e;
            // Set only after the value has passed the check, so a rejected chgtol does not count
            // as given.
            chgtolGiven = true;
        } else if (a.name == "trtol") {
            if (Error e = positive(out.trtol))
                return e;
        } else if (a.name == "hmin") {
            if (Error e = positive(out.hmin))
                return e;
        } else if (a.name == "maxiter") {
            // maxiter first passes the positive-number check and must then be a whole number of at
            // most a million. "2.5" fails here, while "1k" (1000) is accepted.
            double v = 0.0;
            if (Error e = positive(v))
                return e;
            if (v != static_cast<double>(static_cast<int>(v)) || v > 1e6)
                return errorAt(loc, "option maxiter needs a whole number, not \"" + a.value + "\"");
            out.maxiter = static_cast<int>(v);
        } else if (a.name == "method") {
            if (value == "be")
                out.method = Method::BE;
            else if (value == "trap")
                out.method = Method::Trap;
            else if (value == "gear2")
                out.method = Method::Gear2;
            else
                return errorAt(loc, "option method must be be, trap or gear2, not \"" + a.value + "\"");
        } else if (a.name == "fixedstep" || a.name == "trace" || a.name == "uic") {
            // One branch serves all three flags by choosing which field to set. The value must be
            // exactly "0" or "1", so "true" or "yes" is an error.
            bool& target = a.name == "trace" ? out.trace : a.name == "uic" ? out.uic : out.fixedstep;
            if (value == "1")
                target = true;
            else if (value == "0")
                target = false;
            else
                return errorAt(loc, "option " + a.name + " must be 0 or 1, not \"" + a.value + "\"");
        } else if (a.name == "level1") {
            if (value == "continue")
                out.level1Stop = false;
            else if (value == "stop")
                out.level1Stop = true;
            else
                return errorAt(loc, "option level1 must be continue or stop, not \"" + a.value + "\"");
        } else if (a.name == "dangling") {
            if (value == "warn")
                out.danglingError = false;
            else if (value == "error")
                out.danglingError = true;
            else
                return errorAt(loc, "option dangling must be warn or error, not \"" + a.value + "\"");
        } else {
            // The message for an unknown key gives the nearest known names and then the full list.
            // For example, "reltl" is one insertion from "reltol" and gets " (did you mean
            // reltol?)".
            const std::vector<std::string> known = {"reltol", "abstol", "chgtol", "trtol", "hmin", "maxiter", "method",
                "fixedstep", "level1", "trace", "uic", "dangling"};
            std::string list;
            for (const std::string& k : known)
                list += (list.empty() ? "" : ", ") + k;
            return errorAt(loc, "unknown option " + a.name + didYouMean(a.name, known) + " (known: " + list + ")");
        }
    }
    // Unless given, the floor of the integrated unknowns' local error is
    // abstol, and below the default reltol it tightens in proportion: a
    // displacement of micrometres or a small stored heat is otherwise held
    // to abstol whatever reltol asks, and a tighter reltol buys no accuracy.
    if (!chgtolGiven)
        out.chgtol = out.abstol * std::min(1.0, out.reltol / Options().reltol);
    return {};
}

}  // namespace engine
