// What made a system or its solution leave the range of numbers, named as
// a user can act on it: the instance, the value, the equation, the time.
#include "solver/NonFinite.h"

#include <cmath>

namespace engine {

using hostlink::Instance;

namespace {

// Every message below names an instance this way: its use name, then its definition name in
// parentheses.
std::string named(const Instance& in) { return in.useName() + " (" + in.defName() + ")"; }

// A value a model wrote: an entry or a right-hand side.
Error valueWritten(const Equations& eq, const std::string& at)
{
    // In AC the values are complex; their magnitude by hypot is non-finite whenever either part
    // is, so one test covers both parts.
    const bool ac = eq.type() == ANLS_AC;
    for (size_t i = 0; i < eq.circuit().instanceCount(); ++i) {
        const Instance& in = eq.circuit().instance(i);
        const int32_t* map = in.varMap();
        for (int k = 0; k < in.entryCount(); ++k) {
            // Entry rows are the instance's own indices; map turns them into the unknown whose
            // equation the message names.
            const double v = ac ? std::hypot(in.entryValuesC()[k].re, in.entryValuesC()[k].im) : in.entryValues()[k];
            if (!std::isfinite(v))
                return failure(named(in) + " wrote the non-finite value " + messageNumber(v) + " into matrix entry ("
                    + std::to_string(in.entryRow(k)) + "," + std::to_string(in.entryCol(k)) + "), in the equation of "
                    + eq.unknownName(map[in.entryRow(k)]) + at);
        }
        for (int v = 0; v < in.varCount(); ++v) {
            const double b = ac ? std::hypot(in.rhsC()[v].re, in.rhsC()[v].im) : in.rhs()[v];
            if (!std::isfinite(b))
                return failure(named(in) + " wrote the non-finite value " + messageNumber(b) + " into right-hand side "
                    + std::to_string(v) + ", the equation of " + eq.unknownName(map[v]) + at);
        }
    }
    // Nothing written was non-finite: the empty Error lets nonFiniteSystem go on to the terms and
    // sums.
    return {};
}

// A term of a row: a derivative entry times the derivative history (beyond
// the range of numbers when a stored quantity is too large for the
// integration coefficient), a Jacobian-only entry times x.
Error termOfRow(const Equations& eq, const double* x, const double* hist, const std::string& at)
{
    // A derivative entry's term is checked as v times hist/D, and the history alone is tested too,
    // since it may already be beyond the range of numbers.
    const double D = eq.circuit().context().D;
    for (size_t i = 0; i < eq.circuit().instanceCount(); ++i) {
        const Instance& in = eq.circuit().instance(i);
        const int32_t* map = in.varMap();
        for (int k = 0; k < in.entryCount(); ++k) {
            const int row = map[in.entryRow(k)], col = map[in.entryCol(k)];
            // Columns at size() or above are the reference, whose value is 0, so their terms are
            // skipped.
            if (col >= eq.size())
                continue;
            const double v = in.entryValues()[k];
            const int kind = in.entryKind(k);
            if (kind == GS_ENTRY_DERIVATIVE && hist != nullptr
                && (!std::isfinite(hist[col]) || !std::isfinite(v * (hist[col] / D))))
                return failure(named(in) + ": the derivative of " + eq.unknownName(col) + " (at "
                    + messageNumber(x != nullptr ? x[col] : NAN)
                    + ") is beyond the range of numbers in the equation of " + eq.unknownName(row) + at);
            // Only with a point given: a Jacobian-only entry times the present value of its
            // column.
            if (kind == GS_ENTRY_JACOBIAN_ONLY && x != nullptr && !std::isfinite(v * x[col]))
                return failure(named(in) + ": its entry " + messageNumber(v) + " times " + eq.unknownName(col) + " (at "
                    + messageNumber(x[col]) + ") is beyond the range of numbers in the equation of "
                    + eq.unknownName(row) + at);
        }
    }
    return {};
}

// Finite terms whose sum is not: the row where they add up.
Error sumOfRow(const Equations& eq, const double* x, const double* hist, const std::string& at)
{
    // One more slot than unknowns takes the reference row; the rows are scanned only when
    // assembleRhs reports a failure, and the first non-finite one is named.
    std::vector<double> b(static_cast<size_t>(eq.size()) + 1, 0.0);
    if (!eq.assembleRhs(x, hist, b.data()))
        for (int u = 0; u < eq.size(); ++u)
            if (!std::isfinite(b[static_cast<size_t>(u)]))
                return failure("the terms of the equation of " + eq.unknownName(u)
                    + " add up beyond the range of numbers (elements: " + eq.elementsOf(u) + ")" + at);
    const Pattern& pattern = eq.pattern();
    // The extra last slot is the trash slot for entries in the reference row or column. Entries
    // sharing a slot are summed as assembly would, so finite entries can add up beyond the range
    // of numbers here.
    std::vector<double> A(static_cast<size_t>(pattern.nnz()) + 1, 0.0);
    for (size_t k = 0; k < eq.realValues().size(); ++k)
        A[static_cast<size_t>(eq.entrySlots()[k])] += eq.realValues()[k];
    const int32_t* colPtr = pattern.colPtr();
    const int32_t* rows = pattern.rows();
    // Compressed-column order: the first non-finite slot names both its row (the equation) and its
    // column (the unknown).
    for (int j = 0; j < eq.size(); ++j)
        for (int32_t p = colPtr[j]; p < colPtr[j + 1]; ++p)
            if (!std::isfinite(A[static_cast<size_t>(p)]))
                return failure("the entries of the equation of " + eq.unknownName(rows[p]) + " for " + eq.unknownName(j)
                    + " add up beyond the range of numbers (elements: " + eq.elementsOf(rows[p]) + ")" + at);
    return {};
}

}  // namespace

Error nonFiniteSystem(const Equations& eq, double time, const double* x, const double* hist)
{
    // Only a transient analysis names the time.
    std::string at = eq.type() == ANLS_TRANSIENT ? " at time " + messageNumber(time) : std::string();
    // A solution that grew without bound shows where: its largest unknown.
    if (x != nullptr && eq.size() > 0) {
        // The largest magnitude wins, the first on ties: for x = {3, -1e120, 5}, big ends at 1,
        // and since 1e120 > 1e100 that value and unknown are appended to every message.
        int big = 0;
        for (int u = 1; u < eq.size(); ++u)
            if (std::fabs(x[u]) > std::fabs(x[big]))
                big = u;
        if (std::fabs(x[big]) > 1e100)
            at += " (the largest value is " + messageNumber(x[big]) + " at " + eq.unknownName(big)
                + ", elements: " + eq.elementsOf(big) + ")";
    }
    if (Error e = valueWritten(eq, at))
        return e;
    const bool ac = eq.type() == ANLS_AC;
    // termOfRow and sumOfRow read the real values only, so AC stops after valueWritten.
    if (!ac)
        if (Error e = termOfRow(eq, x, hist, at))
            return e;
    if (!ac && x != nullptr)
        if (Error e = sumOfRow(eq, x, hist, at))
            return e;
    // No single source was found: a general message, still with the time and the largest value.
    return failure("a model wrote a non-finite value" + at);
}

Error nonFiniteSolution(const Equations& eq, int u, double time)
{
    const std::string at = eq.type() == ANLS_TRANSIENT ? " at time " + messageNumber(time) : std::string();
    // Names the unknown and the elements on it, with the time in a transient analysis.
    return failure("the solution for " + eq.unknownName(u)
        + " is beyond the range of numbers: the values of the elements on it are too large or too small "
          "for the network to be solved (elements: "
        + eq.elementsOf(u) + ")" + at);
}

}  // namespace engine
