// Setting up the equations of an analysis and assembling them.
#include "solver/Equations.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

using hostlink::Instance;

namespace {
// Below this many instances the model calls run on the calling thread: the
// hand-over to the workers would cost more than it saves.
constexpr size_t kParallelInstances = 4096;
// Chunks of a parallel phase: small enough that a thread the system keeps
// waiting holds up little, large enough that taking one costs nothing.
constexpr size_t kChunks = 32;

size_t chunkBegin(size_t count, size_t chunk) { return count * chunk / kChunks; }

// What a chunk reports, on a cache line of its own: the threads write
// their chunks' results side by side.
template <class T>
struct alignas(64) ChunkResult {
    T value;
};
}  // namespace

std::string Equations::unknownName(int u) const
{
    if (u < 0 || u >= n_)
        return "the reference";
    if (u < nodes())
        return "node " + circuit_.nodeName(u);
    const Instance& in = circuit_.instance(static_cast<size_t>(owner(u)));
    return "internal variable " + std::to_string(ownerVar_[static_cast<size_t>(u - nodes())]) + " of " + in.useName();
}

std::string Equations::describeSingular(int u) const
{
    if (u >= 0 && u < nodes())
        return unknownName(u)
            + " is floating or its across value is not determined (elements on it: " + circuit_.elementsOn(u) + ")";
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
        return unknownName(u) + " is not determined: " + in.useName() + " (" + in.defName() + ", on " + pins
            + ") conflicts with other elements on its nodes (" + others
            + "), for example two across sources in parallel";
    }
    return "the matrix is singular";
}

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
        std::string text = "error reported by " + (c.errorBy ? c.errorBy->useName() : std::string("a model"))
            + " in its " + stage + " function: " + c.lastError;
        c.errorMessages = 0;
        return failure(text);
    }
    return {};
}

Error Equations::failedCall(const Instance& in, const char* stage) const
{
    if (Error e = checkModels(stage))
        return e;
    return failure(callFailure(in, stage));
}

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
    numberUnknowns();
    buildPattern();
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
    for (size_t i = 0; i < circuit_.instanceCount(); ++i) {
        Instance& in = circuit_.instance(i);
        in.beginInitialize(type_, &complexValues_);
        const long ok = in.initializeFn()(&in);
        in.endInitialize(&sink);
        if (Error e = ok == 0 ? failedCall(in, "initialize") : checkModels("initialize"))
            return e;
    }
    return {};
}

void Equations::numberUnknowns()
{
    // Nodes first, then internal variables in instance order.
    const size_t count = circuit_.instanceCount();
    n_ = nodes();
    owner_.clear();
    ownerVar_.clear();
    degenerate_.clear();
    size_t internals = 0;
    for (size_t i = 0; i < count; ++i)
        internals
            += static_cast<size_t>(std::max(0, circuit_.instance(i).varCount() - circuit_.instance(i).pinCount()));
    owner_.reserve(internals);
    ownerVar_.reserve(internals);
    for (size_t i = 0; i < count; ++i) {
        const Instance& in = circuit_.instance(i);
        for (int v = in.pinCount(); v < in.varCount(); ++v) {
            owner_.push_back(static_cast<int32_t>(i));
            ownerVar_.push_back(static_cast<int16_t>(v));
            ++n_;
        }
    }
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
        in.mapped();
    }
}

void Equations::buildPattern()
{
    // Every entry of every instance, then the slot each one goes to.
    const size_t count = circuit_.instanceCount();
    const size_t entries = type_ == ANLS_AC ? valuesC_.size() : values_.size();
    pattern_.reset(n_);
    pattern_.reserve(entries);
    for (size_t i = 0; i < count; ++i) {
        const Instance& in = circuit_.instance(i);
        const int32_t* map = in.varMap();
        for (int k = 0; k < in.entryCount(); ++k)
            pattern_.add(map[in.entryRow(k)], map[in.entryCol(k)]);
    }
    pattern_.finish();
    entrySlot_.clear();
    entrySlot_.reserve(entries);
    for (size_t i = 0; i < count; ++i) {
        const Instance& in = circuit_.instance(i);
        const int32_t* map = in.varMap();
        for (int k = 0; k < in.entryCount(); ++k)
            entrySlot_.push_back(pattern_.slot(map[in.entryRow(k)], map[in.entryCol(k)]));
    }
}

void Equations::gather()
{
    const bool ac = type_ == ANLS_AC;
    const size_t count = circuit_.instanceCount();
    values_.shrink_to_fit();
    rhsValues_.shrink_to_fit();
    valuesC_.shrink_to_fit();
    rhsValuesC_.shrink_to_fit();
    entrySlot_.shrink_to_fit();
    rhsRow_.resize(ac ? rhsValuesC_.size() : rhsValues_.size());
    derivative_.clear();
    jacobianOnly_.clear();
    size_t e = 0, v = 0;
    for (size_t i = 0; i < count; ++i) {
        Instance& in = circuit_.instance(i);
        const int32_t* map = in.varMap();
        const size_t first = e;
        for (int k = 0; k < in.entryCount(); ++k, ++e) {
            const Coupling c{static_cast<int32_t>(e), map[in.entryRow(k)], map[in.entryCol(k)]};
            if (in.entryKind(k) == GS_ENTRY_DERIVATIVE)
                derivative_.push_back(c);
            else if (in.entryKind(k) == GS_ENTRY_JACOBIAN_ONLY)
                jacobianOnly_.push_back(c);
        }
        for (int j = 0; j < in.varCount(); ++j)
            rhsRow_[v + static_cast<size_t>(j)] = map[j];
        if (ac)
            in.relocate(valuesC_.data() + first, rhsValuesC_.data() + v);
        else
            in.relocate(values_.data() + first, rhsValues_.data() + v);
        v += static_cast<size_t>(in.varCount());
    }
    derivative_.shrink_to_fit();
    jacobianOnly_.shrink_to_fit();
    integrated_.assign(static_cast<size_t>(n_), 0);
    for (const Coupling& c : derivative_)
        if (c.col < n_)
            integrated_[static_cast<size_t>(c.col)] = 1;
    if (!ac) {
        cutUnknowns();
        groupByRows();
    }
}

void Equations::cutUnknowns()
{
    const size_t count = circuit_.instanceCount();
    const int32_t nodeCount = nodes();
    chunkNodes_.assign(kChunks + 1, 0);
    chunkInternals_.assign(kChunks + 1, nodeCount);
    int32_t nodesBefore = 0;  // one past the highest node of the instances so far
    size_t i = 0;
    for (size_t c = 0; c <= kChunks; ++c) {
        const size_t begin = std::min(chunkBegin(count, c), count);
        for (; i < begin; ++i) {
            const Instance& in = circuit_.instance(i);
            for (int p = 0; p < in.pinCount(); ++p)
                if (in.varMap()[p] < nodeCount)
                    nodesBefore = std::max(nodesBefore, in.varMap()[p] + 1);
        }
        chunkNodes_[c] = nodesBefore;
        const auto firstInternal = std::lower_bound(owner_.begin(), owner_.end(), static_cast<int32_t>(begin));
        chunkInternals_[c] = nodeCount + static_cast<int32_t>(firstInternal - owner_.begin());
    }
    chunkNodes_[kChunks] = nodeCount;  // every node is on a pin; the bound holds anyway
    chunkInternals_[kChunks] = n_;
}

void Equations::watchDerivativeReads(bool on)
{
    for (size_t i = 0; i < circuit_.instanceCount(); ++i)
        circuit_.instance(i).watchDerivativeReads(on);
}

void Equations::noteIntegratedReads()
{
    for (size_t i = 0; i < circuit_.instanceCount(); ++i) {
        const Instance& in = circuit_.instance(i);
        uint64_t reads = in.derivativeReads();
        if (reads == 0)
            continue;
        bool ownDerivatives = false;
        for (int k = 0; k < in.entryCount() && !ownDerivatives; ++k)
            ownDerivatives = in.entryKind(k) == GS_ENTRY_JACOBIAN_ONLY;
        if (!ownDerivatives)
            continue;  // a derivative read for an output only
        const int32_t* map = in.varMap();
        for (int v = 0; v < in.varCount() && reads != 0; ++v, reads >>= 1)
            if ((reads & 1u) != 0 && map[v] < n_)
                integrated_[static_cast<size_t>(map[v])] = 1;
    }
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
    workers_->run(kChunks, [this, &task](size_t c) {
        task(c, static_cast<size_t>(chunkNodes_[c]), static_cast<size_t>(chunkNodes_[c + 1]));
        task(kChunks + c, static_cast<size_t>(chunkInternals_[c]), static_cast<size_t>(chunkInternals_[c + 1]));
    });
}

Equations::~Equations()
{
    detachLanes();
    if (complexValues_.bytes() != 0)
        for (size_t i = 0; i < circuit_.instanceCount(); ++i)
            circuit_.instance(i).dropComplexValues();
}

void Equations::detachLanes()
{
    if (!lanesAttached_)
        return;
    hostlink::SimContext& ctx = circuit_.context();
    for (LaneSlot& slot : lanes_)
        ctx.merge(slot.lane);
    for (size_t i = 0; i < circuit_.instanceCount(); ++i)
        circuit_.instance(i).setLane(nullptr);
    lanesAttached_ = false;
}

namespace {

// Calls fns[i](instances[i]) for i in [begin, end); the lowest i whose call
// failed, or -1. With `fetch`, the instances ahead are fetched into the
// cache while the present one runs: a simulate pass walks far more memory
// than the caches hold. Validate functions mostly read nothing of the record
// (most are Validate_BASIC), and fetching it anyway costs a large network as
// much memory traffic as a pass of the models.
long callRange(Instance* const* instances, const UMODFct* fns, size_t begin, size_t end, bool fetch)
{
    constexpr size_t kAhead = 8;
    for (size_t i = begin; i < end; ++i) {
        if (fetch && i + kAhead < end) {
            const char* ahead = reinterpret_cast<const char*>(instances[i + kAhead]);
            for (size_t line = 0; line < Instance::kHotBytes; line += 64)
                __builtin_prefetch(ahead + line);
        }
        if (fns[i] != nullptr && fns[i](instances[i]) == 0)
            return static_cast<long>(i);
    }
    return -1;
}

}  // namespace

long Equations::callAll(Phase phase)
{
    const size_t count = circuit_.instanceCount();
    if (calls_.size() != count) {
        calls_.resize(count);
        simulateFns_.resize(count);
        validateFns_.resize(count);
        for (size_t i = 0; i < count; ++i) {
            Instance& in = circuit_.instance(i);
            calls_[i] = &in;
            simulateFns_[i] = in.simulateFn();
            validateFns_[i] = in.validateFn();
        }
    }
    const UMODFct* fns = phase == Phase::Simulate ? simulateFns_.data() : validateFns_.data();
    const bool fetch = phase == Phase::Simulate;  // see callRange
    if (!lanesAttached_ || !workers_) {
        const long failed = callRange(calls_.data(), fns, 0, count, fetch);
        if (failed >= 0)
            return failed;
        // The first pass has taught the shared name caches every name the
        // models use; from now on large networks are called in chunks, each
        // reporting into its own lane.
        if (count >= kParallelInstances && !lanesAttached_) {
            if (!workers_)
                workers_ = std::make_unique<Workers>();
            if (workers_->threads() > 1) {
                lanes_ = std::vector<LaneSlot>(kChunks);
                for (size_t chunk = 0; chunk < kChunks; ++chunk)
                    for (size_t i = chunkBegin(count, chunk); i < chunkBegin(count, chunk + 1); ++i)
                        circuit_.instance(i).setLane(&lanes_[chunk].lane);
                lanesAttached_ = true;
            }
        }
        return -1;
    }
    ChunkResult<long> failed[kChunks];
    Instance* const* instances = calls_.data();
    workers_->run(kChunks, [instances, fns, count, fetch, &failed](size_t chunk) {
        failed[chunk].value = callRange(instances, fns, chunkBegin(count, chunk), chunkBegin(count, chunk + 1), fetch);
    });
    hostlink::SimContext& ctx = circuit_.context();
    for (LaneSlot& slot : lanes_)
        ctx.merge(slot.lane);
    for (const ChunkResult<long>& f : failed)
        if (f.value >= 0)
            return f.value;
    return -1;
}

Error Equations::callPhase(Phase phase)
{
    const char* stage = phase == Phase::Simulate ? "simulate" : "validate";
    const long failed = callAll(phase);
    if (failed >= 0)
        return failedCall(circuit_.instance(static_cast<size_t>(failed)), stage);
    return checkModels(stage);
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
    std::fill(A, A + pattern_.nnz() + 1, 0.0);
    const double poison = addAt(A, values_.data(), entrySlot_.data(), values_.size());
    circuit_.context().matrixChanged = false;
    return poison == 0.0;
}

namespace {

// The last of the ranges [bounds[c], bounds[c+1]) that holds `row`.
size_t rangeOf(const std::vector<int32_t>& bounds, int32_t row)
{
    return static_cast<size_t>(std::upper_bound(bounds.begin(), bounds.end() - 1, row) - bounds.begin()) - 1;
}

// Stable grouping of `items` by the chunk of their row; rows at or beyond
// n (the reference) are left out, as is what they would collect. `starts`
// receives kChunks+1 offsets.
template <class T, class RowOf, class ChunkOf>
void groupItems(std::vector<T>& items, int n, std::vector<int32_t>& starts, RowOf rowOf, ChunkOf chunkOf)
{
    starts.assign(kChunks + 1, 0);
    for (const T& item : items)
        if (rowOf(item) < n)
            ++starts[chunkOf(rowOf(item)) + 1];
    for (size_t s = 0; s < kChunks; ++s)
        starts[s + 1] += starts[s];
    std::vector<T> grouped(static_cast<size_t>(starts[kChunks]));
    std::vector<int32_t> next(starts.begin(), starts.end() - 1);
    for (const T& item : items)
        if (rowOf(item) < n)
            grouped[static_cast<size_t>(next[chunkOf(rowOf(item))]++)] = item;
    items = std::move(grouped);
}

}  // namespace

void Equations::groupByRows()
{
    rhsOrder_.resize(rhsValues_.size());
    for (size_t v = 0; v < rhsOrder_.size(); ++v)
        rhsOrder_[v] = static_cast<int32_t>(v);
    const int32_t* rhsRow = rhsRow_.data();
    const int32_t nodeCount = nodes();
    auto chunkOf
        = [this, nodeCount](int32_t row) { return rangeOf(row < nodeCount ? chunkNodes_ : chunkInternals_, row); };
    groupItems(
        rhsOrder_, n_, rhsShare_, [rhsRow](int32_t v) { return rhsRow[v]; }, chunkOf);
    groupItems(
        jacobianOnly_, n_, jacobianShare_, [](const Coupling& c) { return c.row; }, chunkOf);
    groupItems(
        derivative_, n_, derivativeShare_, [](const Coupling& c) { return c.row; }, chunkOf);
    rhsOrder_.shrink_to_fit();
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
    const int32_t* rhsRow = rhsRow_.data();
    for (int32_t k = t.rhs[0]; k < t.rhs[1]; ++k) {
        const int32_t v = t.order != nullptr ? t.order[k] : k;
        if (rhs[v] != 0.0)
            b[rhsRow[v]] += rhs[v];
    }
    const double* val = values_.data();
    for (int32_t k = t.jacobian[0]; k < t.jacobian[1]; ++k) {
        const Coupling& c = jacobianOnly_[static_cast<size_t>(k)];
        b[c.row] += val[c.entry] * x[c.col];
    }
    if (hist != nullptr)
        for (int32_t k = t.derivative[0]; k < t.derivative[1]; ++k) {
            const Coupling& c = derivative_[static_cast<size_t>(k)];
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
            {0, static_cast<int32_t>(jacobianOnly_.size())}, {0, static_cast<int32_t>(derivative_.size())}};
        addRhsTerms(b, all, x, hist, perD);
        b[n] = 0.0;
        finite = finish(0, n, extras.same);
    } else {
        // Each chunk's rows: its nodes and its internal variables.
        struct Rows {
            bool finite, equal[2];  // its nodes' rows, its internal variables'
        };
        ChunkResult<Rows> rows[kChunks];
        workers_->run(kChunks, [&](size_t s) {
            const size_t lo[2] = {static_cast<size_t>(chunkNodes_[s]), static_cast<size_t>(chunkInternals_[s])};
            const size_t hi[2] = {static_cast<size_t>(chunkNodes_[s + 1]), static_cast<size_t>(chunkInternals_[s + 1])};
            std::fill(b + lo[0], b + hi[0], 0.0);
            std::fill(b + lo[1], b + hi[1], 0.0);
            const RhsTerms share{rhsOrder_.data(), {rhsShare_[s], rhsShare_[s + 1]},
                {jacobianShare_[s], jacobianShare_[s + 1]}, {derivativeShare_[s], derivativeShare_[s + 1]}};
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
                const int32_t* bounds[2] = {chunkNodes_.data(), chunkInternals_.data()};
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
    const int32_t* colPtr = pattern_.colPtr();
    const int32_t* rows = pattern_.rows();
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
    std::fill(A, A + pattern_.nnz() + 1, CComplex());
    std::fill(b, b + n_ + 1, CComplex());
    double poison = addAt(A, valuesC_.data(), entrySlot_.data(), valuesC_.size());
    poison += addAt(b, rhsValuesC_.data(), rhsRow_.data(), rhsValuesC_.size());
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
    std::vector<int32_t>().swap(entrySlot_);
    std::vector<int32_t>().swap(rhsRow_);
    // The call lists are made again at the next call.
    std::vector<Instance*>().swap(calls_);
    std::vector<UMODFct>().swap(simulateFns_);
    std::vector<UMODFct>().swap(validateFns_);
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
    entrySlot_.resize(entryValues_);
    rhsRow_.resize(rhsCount_);
    size_t e = 0, v = 0;
    for (size_t i = 0; i < circuit_.instanceCount(); ++i) {
        Instance& in = circuit_.instance(i);
        const int32_t* map = in.varMap();
        const size_t first = e;
        for (int k = 0; k < in.entryCount(); ++k, ++e)
            entrySlot_[e] = pattern_.slot(map[in.entryRow(k)], map[in.entryCol(k)]);
        for (int j = 0; j < in.varCount(); ++j)
            rhsRow_[v + static_cast<size_t>(j)] = map[j];
        in.relocate(valuesC_.data() + first, rhsValuesC_.data() + v);
        in.makeComplexValues(complexValues_);
        v += static_cast<size_t>(in.varCount());
    }
    std::vector<CComplex>().swap(parked_);
}

std::string Equations::elementsOf(int u) const
{
    if (u >= 0 && u < nodes())
        return circuit_.elementsOn(u);
    if (u >= nodes() && u < n_) {
        const Instance& in = circuit_.instance(static_cast<size_t>(owner(u)));
        return in.useName() + " (" + in.defName() + ")";
    }
    return "none";
}

namespace {

std::string named(const Instance& in) { return in.useName() + " (" + in.defName() + ")"; }

}  // namespace

Error Equations::nonFinite(double time, const double* x, const double* hist) const
{
    std::string at = type_ == ANLS_TRANSIENT ? " at time " + messageNumber(time) : std::string();
    // A solution that grew without bound shows where: its largest unknown.
    if (x != nullptr && n_ > 0) {
        int big = 0;
        for (int u = 1; u < n_; ++u)
            if (std::fabs(x[u]) > std::fabs(x[big]))
                big = u;
        if (std::fabs(x[big]) > 1e100)
            at += " (the largest value is " + messageNumber(x[big]) + " at " + unknownName(big)
                + ", elements: " + elementsOf(big) + ")";
    }
    const bool ac = type_ == ANLS_AC;
    // A value a model wrote.
    for (size_t i = 0; i < circuit_.instanceCount(); ++i) {
        const Instance& in = circuit_.instance(i);
        const int32_t* map = in.varMap();
        for (int k = 0; k < in.entryCount(); ++k) {
            const double v = ac ? std::hypot(in.entryValuesC()[k].re, in.entryValuesC()[k].im) : in.entryValues()[k];
            if (!std::isfinite(v))
                return failure(named(in) + " wrote the non-finite value " + messageNumber(v) + " into matrix entry ("
                    + std::to_string(in.entryRow(k)) + "," + std::to_string(in.entryCol(k)) + "), in the equation of "
                    + unknownName(map[in.entryRow(k)]) + at);
        }
        for (int v = 0; v < in.varCount(); ++v) {
            const double b = ac ? std::hypot(in.rhsC()[v].re, in.rhsC()[v].im) : in.rhs()[v];
            if (!std::isfinite(b))
                return failure(named(in) + " wrote the non-finite value " + messageNumber(b) + " into right-hand side "
                    + std::to_string(v) + ", the equation of " + unknownName(map[v]) + at);
        }
    }
    if (!ac) {
        // A term of a row: a derivative entry times the derivative history
        // (beyond the range of numbers when a stored quantity is too large
        // for the integration coefficient), a Jacobian-only entry times x.
        const double D = circuit_.context().D;
        for (size_t i = 0; i < circuit_.instanceCount(); ++i) {
            const Instance& in = circuit_.instance(i);
            const int32_t* map = in.varMap();
            for (int k = 0; k < in.entryCount(); ++k) {
                const int row = map[in.entryRow(k)], col = map[in.entryCol(k)];
                if (col >= n_)
                    continue;
                const double v = in.entryValues()[k];
                const int kind = in.entryKind(k);
                if (kind == GS_ENTRY_DERIVATIVE && hist != nullptr
                    && (!std::isfinite(hist[col]) || !std::isfinite(v * (hist[col] / D))))
                    return failure(named(in) + ": the derivative of " + unknownName(col) + " (at "
                        + messageNumber(x != nullptr ? x[col] : NAN)
                        + ") is beyond the range of numbers in the equation of " + unknownName(row) + at);
                if (kind == GS_ENTRY_JACOBIAN_ONLY && x != nullptr && !std::isfinite(v * x[col]))
                    return failure(named(in) + ": its entry " + messageNumber(v) + " times " + unknownName(col)
                        + " (at " + messageNumber(x[col]) + ") is beyond the range of numbers in the equation of "
                        + unknownName(row) + at);
            }
        }
    }
    // Finite terms whose sum is not: the row where they add up.
    if (!ac && x != nullptr) {
        std::vector<double> b(static_cast<size_t>(n_) + 1, 0.0);
        if (!assembleRhs(x, hist, b.data()))
            for (int u = 0; u < n_; ++u)
                if (!std::isfinite(b[static_cast<size_t>(u)]))
                    return failure("the terms of the equation of " + unknownName(u)
                        + " add up beyond the range of numbers (elements: " + elementsOf(u) + ")" + at);
        std::vector<double> A(static_cast<size_t>(pattern_.nnz()) + 1, 0.0);
        addAt(A.data(), values_.data(), entrySlot_.data(), values_.size());
        const int32_t* colPtr = pattern_.colPtr();
        const int32_t* rows = pattern_.rows();
        for (int j = 0; j < n_; ++j)
            for (int32_t p = colPtr[j]; p < colPtr[j + 1]; ++p)
                if (!std::isfinite(A[static_cast<size_t>(p)]))
                    return failure("the entries of the equation of " + unknownName(rows[p]) + " for " + unknownName(j)
                        + " add up beyond the range of numbers (elements: " + elementsOf(rows[p]) + ")" + at);
    }
    return failure("a model wrote a non-finite value" + at);
}

Error Equations::nonFiniteSolution(int u, double time) const
{
    const std::string at = type_ == ANLS_TRANSIENT ? " at time " + messageNumber(time) : std::string();
    return failure("the solution for " + unknownName(u)
        + " is beyond the range of numbers: the values of the elements on it are too large or too small "
          "for the network to be solved (elements: "
        + elementsOf(u) + ")" + at);
}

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

void Equations::applyDegenerate(double* A, const double* x, double* b) const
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
        b[u] = x[u];  // keeps its value
    }
}

Error Equations::close()
{
    detachLanes();  // close runs once: on the calling thread
    for (size_t i = 0; i < circuit_.instanceCount(); ++i) {
        Instance& in = circuit_.instance(i);
        if (in.closeFn() != nullptr && in.closeFn()(&in) == 0)
            return failedCall(in, "close");
    }
    return checkModels("close");
}

}  // namespace engine
