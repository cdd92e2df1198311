// Setting up the equations of an analysis (the pattern, every entry's slot)
// and assembling them from what the models wrote.
#include "solver/Equations.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "solver/CallSite.h"

namespace engine {

using hostlink::Instance;

Error Equations::setup(eAnlsType type)
{
    type_ = type;
    hostlink::SimContext& ctx = circuit_.context();
    ctx.analysis = type;
    ctx.x = nullptr;
    ctx.hist = nullptr;
    ctx.xc = nullptr;
    if (Error e = circuit_.bindAll(type))
        return e;
    ctx.equations.reset();  // binding dropped every instance's equations
    complexValues_.reset();
    nodeValuesReleased_ = false;
    if (Error e = initializeAll())
        return e;
    unknowns_.number();
    n_ = unknowns_.size();
    degenerate_.clear();
    layout_.build(circuit_, n_, type_ == ANLS_AC ? valuesC_.size() : values_.size());
    gather();
    ctx.matrixChanged = true;
    return {};
}

Error Equations::initializeAll()
{
    // The entries' values go straight into the one-sweep arrays.
    values_.clear();
    rhsValues_.clear();
    valuesC_.clear();
    rhsValuesC_.clear();
    if (type_ == ANLS_AC) {
        valuesC_.reserve(expected_.entries);
        rhsValuesC_.reserve(expected_.rhs);
    } else {
        values_.reserve(expected_.entries);
        rhsValues_.reserve(expected_.rhs);
    }
    const Instance::EquationSink sink{&values_, &rhsValues_, &valuesC_, &rhsValuesC_};
    const ModelCallScope scope("initialize");
    for (size_t i = 0; i < circuit_.instanceCount(); ++i) {
        Instance& in = circuit_.instance(i);
        ModelCallScope::at(&in);
        in.beginInitialize(type_, &complexValues_);
        const long ok = in.initializeFn()(&in);
        in.endInitialize(&sink);
        if (Error e = ok == 0 ? calls_.failedCall(in, "initialize") : calls_.checkModels("initialize"))
            return e;
    }
    return {};
}

void Equations::gather()
{
    const bool ac = type_ == ANLS_AC;
    values_.shrink_to_fit();
    rhsValues_.shrink_to_fit();
    valuesC_.shrink_to_fit();
    rhsValuesC_.shrink_to_fit();
    layout_.gather(circuit_, unknowns_, ac ? rhsValuesC_.size() : rhsValues_.size(), ac);
    // Each instance writes its values straight into the one-sweep arrays.
    size_t e = 0, v = 0;
    for (size_t i = 0; i < circuit_.instanceCount(); ++i) {
        Instance& in = circuit_.instance(i);
        if (ac)
            in.relocate(valuesC_.data() + e, rhsValuesC_.data() + v);
        else
            in.relocate(values_.data() + e, rhsValues_.data() + v);
        e += static_cast<size_t>(in.entryCount());
        v += static_cast<size_t>(in.varCount());
    }
}

void Equations::watchDerivativeReads(bool on)
{
    for (size_t i = 0; i < circuit_.instanceCount(); ++i)
        circuit_.instance(i).watchDerivativeReads(on);
}

size_t Equations::shares() const { return parallel() ? 2 * kChunks : 1; }

void Equations::forShares(const std::function<void(size_t, size_t, size_t)>& task) const
{
    if (!parallel()) {
        task(0, 0, static_cast<size_t>(n_));
        return;
    }
    // Chunk c's nodes are range c, its internal variables range kChunks + c:
    // the ranges in the order of the unknowns.
    calls_.workers().run(kChunks, [this, &task](size_t c) {
        task(c, static_cast<size_t>(layout_.chunkNodes[c]), static_cast<size_t>(layout_.chunkNodes[c + 1]));
        task(kChunks + c, static_cast<size_t>(layout_.chunkInternals[c]),
            static_cast<size_t>(layout_.chunkInternals[c + 1]));
    });
}

Equations::~Equations()
{
    calls_.detachLanes();
    if (complexValues_.bytes() != 0)
        for (size_t i = 0; i < circuit_.instanceCount(); ++i)
            circuit_.instance(i).dropComplexValues();
}

namespace {

// 0 for a finite value; NaN for an infinite or NaN one.
inline double poisonOf(double v) { return v * 0.0; }
inline double poisonOf(CComplex v) { return (v.re + v.im) * 0.0; }

// to[at[k]] += values[k] for every k; returns 0 unless a value is infinite or NaN.
// Whether none of values[0, count) is infinite or NaN: no exponent of all
// ones, checked on the bits so that the loop runs in vector registers.
bool allFinite(const double* values, size_t count)
{
    constexpr uint64_t kExponent = 0x7ff0000000000000ull;
    uint64_t nonFinite = 0;
    for (size_t i = 0; i < count; ++i) {
        uint64_t bits = 0;
        std::memcpy(&bits, &values[i], sizeof bits);
        nonFinite |= (bits & kExponent) == kExponent ? 1u : 0u;
    }
    return nonFinite == 0;
}

template <class T>
double addAt(T* to, const T* values, const int32_t* at, size_t count)
{
    double poison = 0.0;
    for (size_t k = 0; k < count; ++k) {
        to[at[k]] += values[k];
        poison += poisonOf(values[k]);
    }
    return poison;
}

}  // namespace

bool Equations::assembleMatrix(double* A) const
{
    std::fill(A, A + layout_.pattern.nnz() + 1, 0.0);
    const double poison = addAt(A, values_.data(), layout_.entrySlot.data(), values_.size());
    circuit_.context().matrixChanged = false;
    return poison == 0.0;
}

bool Equations::assembleRhs(const double* x, const double* hist, double* b) const
{
    RhsExtras none;
    return assembleRhs(x, hist, b, none);
}

void Equations::addRhsTerms(double* b, const RhsTerms& t, const double* x, const double* hist, double perD) const
{
    // Most right-hand sides are 0 (passive elements): adding one would leave
    // the row as it is, since a row summed from +0 is never -0, and would
    // still wait on the last addition to the same row.
    const double* rhs = rhsValues_.data();
    const int32_t* rhsRow = layout_.rhsRow.data();
    for (int32_t k = t.rhs[0]; k < t.rhs[1]; ++k) {
        const int32_t v = t.order != nullptr ? t.order[k] : k;
        if (rhs[v] != 0.0)
            b[rhsRow[v]] += rhs[v];
    }
    const double* val = values_.data();
    for (int32_t k = t.jacobian[0]; k < t.jacobian[1]; ++k) {
        const Layout::Coupling& c = layout_.jacobianOnly[static_cast<size_t>(k)];
        b[c.row] += val[c.entry] * x[c.col];
    }
    if (hist != nullptr)
        for (int32_t k = t.derivative[0]; k < t.derivative[1]; ++k) {
            const Layout::Coupling& c = layout_.derivative[static_cast<size_t>(k)];
            b[c.row] -= val[c.entry] * (hist[c.col] * perD);
        }
}

bool Equations::assembleRhs(const double* x, const double* hist, double* b, RhsExtras& extras) const
{
    // Row i of the system, r_i = sum G x + sum v (x + hist/D) - rhs,
    // linearised with the Jacobian-only entries J:
    // (G + V + J) x_new = rhs + J x - V hist/D.
    // A derivative entry v = c*D contributes c*(D x + hist) = v*(x + hist/D).
    const double perD = hist != nullptr ? 1.0 / circuit_.context().D : 0.0;
    const double* last = extras.last;
    double* copy = extras.copy;
    // Rows [lo, hi): finite, equal to `last`, copied. Rows equal to the
    // last system's are copied only if another row is not (then the system
    // is solved): a linear network's second iteration writes the system it
    // solved, and copies nothing.
    auto finish = [last, copy, b](size_t lo, size_t hi, bool& equal) {
        if (last != nullptr)
            equal = std::memcmp(b + lo, last + lo, (hi - lo) * sizeof(double)) == 0;
        if (copy != nullptr && !equal)
            std::memcpy(copy + lo, b + lo, (hi - lo) * sizeof(double));
        return allFinite(b + lo, hi - lo);
    };
    bool finite = true;
    extras.same = last != nullptr;
    if (!parallel()) {
        // On one thread, one sweep: the right-hand sides in instance order
        // need no list, and every row still sums its terms in that order.
        const size_t n = static_cast<size_t>(n_);
        std::fill(b, b + n + 1, 0.0);
        const RhsTerms all{nullptr, {0, static_cast<int32_t>(rhsValues_.size())},
            {0, static_cast<int32_t>(layout_.jacobianOnly.size())},
            {0, static_cast<int32_t>(layout_.derivative.size())}};
        addRhsTerms(b, all, x, hist, perD);
        b[n] = 0.0;
        finite = finish(0, n, extras.same);
    } else {
        // Each chunk's rows: its nodes and its internal variables.
        struct Rows {
            bool finite, equal[2];  // its nodes' rows, its internal variables'
        };
        ChunkResult<Rows> rows[kChunks];
        calls_.workers().run(kChunks, [&](size_t s) {
            const size_t lo[2]
                = {static_cast<size_t>(layout_.chunkNodes[s]), static_cast<size_t>(layout_.chunkInternals[s])};
            const size_t hi[2]
                = {static_cast<size_t>(layout_.chunkNodes[s + 1]), static_cast<size_t>(layout_.chunkInternals[s + 1])};
            std::fill(b + lo[0], b + hi[0], 0.0);
            std::fill(b + lo[1], b + hi[1], 0.0);
            const RhsTerms share{layout_.rhsOrder.data(), {layout_.rhsShare[s], layout_.rhsShare[s + 1]},
                {layout_.jacobianShare[s], layout_.jacobianShare[s + 1]},
                {layout_.derivativeShare[s], layout_.derivativeShare[s + 1]}};
            addRhsTerms(b, share, x, hist, perD);
            bool equal[2] = {false, false};
            const bool finite0 = finish(lo[0], hi[0], equal[0]);
            const bool finite1 = finish(lo[1], hi[1], equal[1]);
            rows[s].value = {finite0 && finite1, {equal[0], equal[1]}};
        });
        b[n_] = 0.0;  // the reference row: what the reference node receives is not solved for
        for (size_t s = 0; s < kChunks; ++s) {
            finite = finite && rows[s].value.finite;
            extras.same = extras.same && rows[s].value.equal[0] && rows[s].value.equal[1];
        }
        if (copy != nullptr && !extras.same)
            for (size_t s = 0; s < kChunks; ++s) {
                const int32_t* bounds[2] = {layout_.chunkNodes.data(), layout_.chunkInternals.data()};
                for (int r = 0; r < 2; ++r)
                    if (rows[s].value.equal[r])
                        std::memcpy(copy + bounds[r][s], b + bounds[r][s],
                            static_cast<size_t>(bounds[r][s + 1] - bounds[r][s]) * sizeof(double));
            }
    }
    if (copy != nullptr)
        copy[n_] = 0.0;
    return finite;
}

void Equations::residual(const double* A, const double* x, const double* b, double* r, double* scale) const
{
    for (int i = 0; i < n_; ++i) {
        r[i] = -b[i];
        scale[i] = std::fabs(b[i]);
    }
    const int32_t* colPtr = layout_.pattern.colPtr();
    const int32_t* rows = layout_.pattern.rows();
    for (int j = 0; j < n_; ++j) {
        const double xj = x[j];
        for (int32_t p = colPtr[j]; p < colPtr[j + 1]; ++p) {
            const double t = A[p] * xj;
            r[rows[p]] += t;
            scale[rows[p]] = std::max(scale[rows[p]], std::fabs(t));
        }
    }
}

bool Equations::assemble(CComplex* A, CComplex* b) const
{
    if (released_)
        return false;  // not reached: simulate() makes the values again
    std::fill(A, A + layout_.pattern.nnz() + 1, CComplex());
    std::fill(b, b + n_ + 1, CComplex());
    double poison = addAt(A, valuesC_.data(), layout_.entrySlot.data(), valuesC_.size());
    poison += addAt(b, rhsValuesC_.data(), layout_.rhsRow.data(), rhsValuesC_.size());
    b[n_] = CComplex();
    return poison == 0.0;
}

void Equations::releaseValues()
{
    if (type_ != ANLS_AC || released_)
        return;
    size_t entries = 0, vars = 0;
    for (size_t i = 0; i < circuit_.instanceCount(); ++i) {
        const Instance& in = circuit_.instance(i);
        entries = std::max(entries, static_cast<size_t>(in.entryCount()));
        vars = std::max(vars, static_cast<size_t>(in.varCount()));
    }
    parked_.assign(entries + vars + 1, CComplex());
    for (size_t i = 0; i < circuit_.instanceCount(); ++i)
        circuit_.instance(i).relocate(parked_.data(), parked_.data() + entries);
    releaseNodeValues();  // the models are not called until restoreValues
    entryValues_ = valuesC_.size();
    rhsCount_ = rhsValuesC_.size();
    std::vector<CComplex>().swap(valuesC_);
    std::vector<CComplex>().swap(rhsValuesC_);
    std::vector<int32_t>().swap(layout_.entrySlot);
    std::vector<int32_t>().swap(layout_.rhsRow);
    calls_.forgetCalls();  // made again at the next call
    released_ = true;
}

void Equations::releaseNodeValues()
{
    if (type_ != ANLS_AC || nodeValuesReleased_)
        return;
    for (size_t i = 0; i < circuit_.instanceCount(); ++i)
        circuit_.instance(i).dropComplexValues();
    complexValues_.reset();  // (the mappings go back to the system)
    nodeValuesReleased_ = true;
}

void Equations::restoreValues()
{
    if (nodeValuesReleased_ && !released_) {
        for (size_t i = 0; i < circuit_.instanceCount(); ++i)
            circuit_.instance(i).makeComplexValues(complexValues_);
        nodeValuesReleased_ = false;
    }
    if (!released_)
        return;
    nodeValuesReleased_ = false;
    released_ = false;
    valuesC_.assign(entryValues_, CComplex());
    rhsValuesC_.assign(rhsCount_, CComplex());
    layout_.entrySlot.resize(entryValues_);
    layout_.rhsRow.resize(rhsCount_);
    size_t e = 0, v = 0;
    for (size_t i = 0; i < circuit_.instanceCount(); ++i) {
        Instance& in = circuit_.instance(i);
        const int32_t* map = in.varMap();
        const size_t first = e;
        for (int k = 0; k < in.entryCount(); ++k, ++e)
            layout_.entrySlot[e] = layout_.pattern.slot(map[in.entryRow(k)], map[in.entryCol(k)]);
        for (int j = 0; j < in.varCount(); ++j)
            layout_.rhsRow[v + static_cast<size_t>(j)] = map[j];
        in.relocate(valuesC_.data() + first, rhsValuesC_.data() + v);
        in.makeComplexValues(complexValues_);
        v += static_cast<size_t>(in.varCount());
    }
    std::vector<CComplex>().swap(parked_);
}

bool Equations::pinDegenerate(const double* A)
{
    std::vector<double> rowAbs(static_cast<size_t>(n_), 0.0);
    const int32_t* rows = layout_.pattern.rows();
    for (int p = 0; p < layout_.pattern.nnz(); ++p)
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

void Equations::applyDegenerate(double* A, const double* x, double* b) const
{
    for (const int32_t u : degenerate_) {
        const Instance& in = circuit_.instance(static_cast<size_t>(owner(u)));
        const int var = unknowns_.variable(u);
        bool empty = true;
        for (int k = 0; k < in.entryCount() && empty; ++k)
            if (in.entryRow(k) == var && in.entryValues()[k] != 0.0)
                empty = false;
        if (!empty)
            continue;
        A[layout_.pattern.diag(u)] += 1.0;
        b[u] = x[u];  // keeps its value
    }
}

}  // namespace engine
