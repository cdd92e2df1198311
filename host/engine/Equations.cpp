// Setting up the equations of an analysis and assembling them.
#include "Equations.h"

#include <algorithm>
#include <cmath>

namespace engine {

using hostlink::Instance;

// Names unknown u for messages. Indices below nodes() are nodes, and those up to n_ are internal
// variables, named by their number within the owner. Anything else, including n_, where reference
// pins map, is the reference.
std::string Equations::unknownName(int u) const
{
    if (u < 0 || u >= n_)
        return "the reference";
    if (u < nodes())
        return "node " + circuit_.nodeName(u);
    const Instance& in = circuit_.instance(static_cast<size_t>(owner(u)));
    return "internal variable " + std::to_string(ownerVar_[static_cast<size_t>(u - nodes())]) + " of " + in.useName();
}

// Explains a singular pivot at u. For a node it names the elements on it. For an internal variable
// it lists the owner's pins, with "0" for the reference, and the elements on each of those nodes.
// Other indices get a general text.
std::string Equations::describeSingular(int u) const
{
    if (u >= 0 && u < nodes())
        return unknownName(u) + " is floating or its across value is not determined (elements on it: " +
               circuit_.elementsOn(u) + ")";
    if (u >= nodes() && u < n_) {
        const size_t i = static_cast<size_t>(owner(u));
        const Instance& in = circuit_.instance(i);
        std::string pins, others;
        for (int p = 0; p < circuit_.pinCount(i); ++p) {
            const int node = circuit_.pinNode(i, p);
            pins += (p ? ", " : "") + (node < 0 ? std::string("0") : circuit_.nodeName(node));
            if (node >= 0)
                others += (others.empty() ? "" : "; ") + circuit_.nodeName(node) + ": " + circuit_.elementsOn(node);
        }
        return unknownName(u) + " is not determined: " + in.useName() + " (" + in.defName() + ", on " + pins +
               ") conflicts with other elements on its nodes (" + others +
               "), for example two across sources in parallel";
    }
    return "the matrix is singular";
}

// Turns a problem a model left in the shared context into a failure naming the stage. A recorded
// fault takes precedence over reported error messages, and each is reset when reported. Returns no
// error when neither is set.
Error Equations::checkModels(const char* stage) const
{
    hostlink::SimContext& c = circuit_.context();
    if (c.faultBy != nullptr) {
        const Instance& in = *c.faultBy;
        std::string text = in.useName() + " (" + in.defName() + ") " + c.fault + " in its " + stage + " function";
        c.faultBy = nullptr;
        return failure(text);
    }
    if (c.errorMessages > 0) {
        std::string text = "error reported by " + (c.errorBy ? c.errorBy->useName() : std::string("a model")) +
                           " in its " + stage + " function: " + c.lastError;
        c.errorMessages = 0;
        return failure(text);
    }
    return {};
}

// Prepares one analysis in order: it binds all instances, runs every initialize function, numbers
// the unknowns, builds the sparsity pattern and stores each entry's slot. This must run before
// simulate or assemble. Calling it again redoes the numbering from scratch.
Error Equations::setup(eAnlsType type)
{
    type_ = type;
    hostlink::SimContext& ctx = circuit_.context();
    ctx.analysis = type;
    // Solution pointers left from an earlier analysis are cleared before any model runs.
    ctx.x = nullptr;
    ctx.hist = nullptr;
    ctx.xc = nullptr;
    if (Error e = circuit_.bindAll(type))
        return e;
    const size_t count = circuit_.instanceCount();
    for (size_t i = 0; i < count; ++i) {
        Instance& in = circuit_.instance(i);
        in.beginInitialize(type);
        const long ok = in.initializeFn()(&in);
        in.endInitialize();
        // The model's own report is checked before ok, so it wins over the generic call failure.
        if (Error e = checkModels("initialize"))
            return e;
        if (ok == 0)
            return failure(callFailure(in, "initialize"));
    }
    // Number the unknowns: nodes first, then internal variables in instance order.
    n_ = nodes();
    owner_.clear();
    ownerVar_.clear();
    degenerate_.clear();
    for (size_t i = 0; i < count; ++i) {
        const Instance& in = circuit_.instance(i);
        for (int v = in.pinCount(); v < in.varCount(); ++v) {
            owner_.push_back(static_cast<int32_t>(i));
            ownerVar_.push_back(static_cast<int16_t>(v));
            ++n_;
        }
    }
    // Walks instances and variables in the same order as the loop above, so these numbers match
    // owner_. Example: with 3 nodes and one instance of 2 pins and 4 variables, the internal
    // variables become 3 and 4 and n_ is 5. A pin on the reference then maps to 5, one past the
    // last unknown.
    int next = nodes();
    for (size_t i = 0; i < count; ++i) {
        Instance& in = circuit_.instance(i);
        int32_t* map = in.varMap();
        for (int p = 0; p < in.pinCount(); ++p) {
            const int node = circuit_.pinNode(i, p);
            map[p] = node < 0 ? n_ : node;
        }
        for (int v = in.pinCount(); v < in.varCount(); ++v)
            map[v] = next++;
    }
    // Every entry enters the pattern before finish. Each entry's slot is then stored, so assembly
    // adds values without a look-up.
    pattern_.reset(n_);
    for (size_t i = 0; i < count; ++i) {
        const Instance& in = circuit_.instance(i);
        const int32_t* map = in.varMap();
        for (int k = 0; k < in.entryCount(); ++k)
            pattern_.add(map[in.entryRow(k)], map[in.entryCol(k)]);
    }
    pattern_.finish();
    for (size_t i = 0; i < count; ++i) {
        Instance& in = circuit_.instance(i);
        const int32_t* map = in.varMap();
        int32_t* slots = in.slots();
        for (int k = 0; k < in.entryCount(); ++k)
            slots[k] = pattern_.slot(map[in.entryRow(k)], map[in.entryCol(k)]);
    }
    return {};
}

// Calls every simulate function in instance order, and the first zero return stops the loop,
// reported by the model's own message when it left one. After a full pass a model may still have
// reported a problem.
Error Equations::simulate()
{
    const size_t count = circuit_.instanceCount();
    for (size_t i = 0; i < count; ++i) {
        Instance& in = circuit_.instance(i);
        if (in.simulateFn()(&in) == 0) {
            if (Error e = checkModels("simulate"))
                return e;
            return failure(callFailure(in, "simulate"));
        }
    }
    return checkModels("simulate");
}

// Builds the Jacobian A and residual r = A·x − b at x, with scale holding each row's largest term
// magnitude. Jacobian-only entries enter A but not r, and derivative entries use x+w when w is
// given. Each array is cleared one slot past its size (nnz for A, n_ for r and scale), because
// reference pins map to n_. Returns false when any entry or right-hand side is infinite or NaN.
bool Equations::assemble(const double* x, const double* w, double* A, double* r, double* scale) const
{
    const int nnz = pattern_.nnz();
    std::fill(A, A + nnz + 1, 0.0);
    std::fill(r, r + n_ + 1, 0.0);
    std::fill(scale, scale + n_ + 1, 0.0);
    double poison = 0.0;  // stays 0 unless a value is infinite or NaN
    const size_t count = circuit_.instanceCount();
    for (size_t i = 0; i < count; ++i) {
        const Instance& in = circuit_.instance(i);
        const int nE = in.entryCount();
        const double* val = in.entryValues();
        const int32_t* slots = in.slots();
        const int32_t* map = in.varMap();
        for (int k = 0; k < nE; ++k) {
            const double v = val[k];
            A[slots[k]] += v;
            // v*0.0 is 0 for finite v and NaN for infinite or NaN v. One NaN makes the sum NaN and
            // the final comparison false, with no branch per entry.
            poison += v * 0.0;
            const long kind = in.entryKind(k);
            if (kind == GS_ENTRY_JACOBIAN_ONLY)
                continue;
            const int row = map[in.entryRow(k)];
            const int col = map[in.entryCol(k)];
            double xc = x[col];
            if (kind == GS_ENTRY_DERIVATIVE && w != nullptr)
                xc += w[col];
            const double t = v * xc;
            r[row] += t;
            scale[row] = std::max(scale[row], std::fabs(t));
        }
        const double* b = in.rhs();
        for (int v = 0; v < in.varCount(); ++v) {
            const int row = map[v];
            r[row] -= b[v];
            scale[row] = std::max(scale[row], std::fabs(b[v]));
            poison += b[v] * 0.0;
        }
    }
    return poison == 0.0;
}

// Adds complex entries into A and the instances' right-hand sides into b, with the same extra slot
// and the same poison test on real plus imaginary parts.
bool Equations::assemble(CComplex* A, CComplex* b) const
{
    double poison = 0.0;
    const int nnz = pattern_.nnz();
    std::fill(A, A + nnz + 1, CComplex());
    std::fill(b, b + n_ + 1, CComplex());
    const size_t count = circuit_.instanceCount();
    for (size_t i = 0; i < count; ++i) {
        const Instance& in = circuit_.instance(i);
        const CComplex* val = in.entryValuesC();
        const int32_t* slots = in.slots();
        for (int k = 0; k < in.entryCount(); ++k) {
            A[slots[k]] += val[k];
            poison += (val[k].re + val[k].im) * 0.0;
        }
        const CComplex* rhs = in.rhsC();
        const int32_t* map = in.varMap();
        for (int v = 0; v < in.varCount(); ++v) {
            b[map[v]] += rhs[v];
            poison += (rhs[v].re + rhs[v].im) * 0.0;
        }
    }
    return poison == 0.0;
}

// Names the first instance holding a non-finite matrix entry or right-hand side, and adds the time
// in transient. AC values are tested by magnitude. If no single value is non-finite, a general
// message is returned.
Error Equations::nonFinite(double time) const
{
    char t[64];
    std::snprintf(t, sizeof t, "%.9g", time);
    const std::string at = type_ == ANLS_TRANSIENT ? std::string(" at time ") + t : std::string();
    for (size_t i = 0; i < circuit_.instanceCount(); ++i) {
        const Instance& in = circuit_.instance(i);
        for (int k = 0; k < in.entryCount(); ++k) {
            const double v = in.inAC() ? std::hypot(in.entryValuesC()[k].re, in.entryValuesC()[k].im) : in.entryValues()[k];
            if (!std::isfinite(v))
                return failure(in.useName() + " (" + in.defName() + ") wrote the non-finite value " + std::to_string(v) +
                               " into matrix entry (" + std::to_string(in.entryRow(k)) + "," +
                               std::to_string(in.entryCol(k)) + ")" + at);
        }
        for (int v = 0; v < in.varCount(); ++v) {
            const double b = in.inAC() ? std::hypot(in.rhsC()[v].re, in.rhsC()[v].im) : in.rhs()[v];
            if (!std::isfinite(b))
                return failure(in.useName() + " (" + in.defName() + ") wrote the non-finite value " + std::to_string(b) +
                               " into right-hand side " + std::to_string(v) + at);
        }
    }
    return failure("a model wrote a non-finite value" + at);
}

// Records each internal variable whose matrix row sums to zero in absolute value, once only; nodes
// are not considered. Returns true only when new ones were added, so a second call on the same
// matrix returns false.
bool Equations::pinDegenerate(const double* A)
{
    std::vector<double> rowAbs(static_cast<size_t>(n_), 0.0);
    const int32_t* rows = pattern_.rows();
    for (int p = 0; p < pattern_.nnz(); ++p)
        rowAbs[static_cast<size_t>(rows[p])] += std::fabs(A[p]);
    bool added = false;
    for (int u = nodes(); u < n_; ++u) {
        if (rowAbs[static_cast<size_t>(u)] != 0.0)
            continue;
        if (std::find(degenerate_.begin(), degenerate_.end(), u) != degenerate_.end())
            continue;
        degenerate_.push_back(u);
        added = true;
    }
    return added;
}

// Handles each recorded variable whose owner writes no nonzero entry into its row. It puts 1 on
// the diagonal and a zero residual, so the row no longer leaves A singular. A variable whose row
// has gained an entry is left alone.
void Equations::applyDegenerate(double* A, double* r) const
{
    for (const int32_t u : degenerate_) {
        const Instance& in = circuit_.instance(static_cast<size_t>(owner(u)));
        const int var = ownerVar_[static_cast<size_t>(u - nodes())];
        bool empty = true;
        for (int k = 0; k < in.entryCount() && empty; ++k)
            if (in.entryRow(k) == var && in.entryValues()[k] != 0.0)
                empty = false;
        if (!empty)
            continue;
        A[pattern_.diag(u)] += 1.0;
        r[u] = 0.0;
    }
}

// Runs the optional validate functions in instance order. The first zero return stops with the
// model's own report if there is one, otherwise with a call failure.
Error Equations::validate()
{
    for (size_t i = 0; i < circuit_.instanceCount(); ++i) {
        Instance& in = circuit_.instance(i);
        if (in.validateFn() != nullptr && in.validateFn()(&in) == 0) {
            if (Error e = checkModels("validate"))
                return e;
            return failure(callFailure(in, "validate"));
        }
    }
    return checkModels("validate");
}

// Follows the same pattern for the optional close functions.
Error Equations::close()
{
    for (size_t i = 0; i < circuit_.instanceCount(); ++i) {
        Instance& in = circuit_.instance(i);
        if (in.closeFn() != nullptr && in.closeFn()(&in) == 0) {
            if (Error e = checkModels("close"))
                return e;
            return failure(callFailure(in, "close"));
        }
    }
    return checkModels("close");
}

}  // namespace engine
