// Where each value the models write goes in the system of an analysis.
#include "solver/Layout.h"

#include <algorithm>

#include "solver/ModelCalls.h"

namespace engine {

using hostlink::Instance;

namespace {

// The last of the ranges [bounds[c], bounds[c+1]) that holds `row`.
size_t rangeOf(const std::vector<int32_t>& bounds, int32_t row)
{
    // upper_bound over every bound but the last finds the first bound above `row`, so one less is
    // its range; with bounds {0,3,3,7} and row 3 the search returns index 3, giving range [3,7)
    // rather than the empty [3,3). A row at or past the last bound lands in the last range.
    return static_cast<size_t>(std::upper_bound(bounds.begin(), bounds.end() - 1, row) - bounds.begin()) - 1;
}

// Stable grouping of `items` by the chunk of their row; rows at or beyond
// n (the reference) are left out, as is what they would collect. `starts`
// receives kChunks+1 offsets.
template <class T, class RowOf, class ChunkOf>
void groupItems(std::vector<T>& items, int n, std::vector<int32_t>& starts, RowOf rowOf, ChunkOf chunkOf)
{
    // A counting sort: starts[c+1] first counts chunk c's items, and the prefix sums then make
    // starts[c] the offset of chunk c's first item. Counts {2,0,1} become {0,2,2,3}.
    starts.assign(kChunks + 1, 0);
    for (const T& item : items)
        if (rowOf(item) < n)
            ++starts[chunkOf(rowOf(item)) + 1];
    for (size_t s = 0; s < kChunks; ++s)
        starts[s + 1] += starts[s];
    std::vector<T> grouped(static_cast<size_t>(starts[kChunks]));
    // Each chunk's next free place; items go in scan order, so within a chunk they keep their old
    // order.
    std::vector<int32_t> next(starts.begin(), starts.end() - 1);
    for (const T& item : items)
        if (rowOf(item) < n)
            grouped[static_cast<size_t>(next[chunkOf(rowOf(item))]++)] = item;
    items = std::move(grouped);
}

}  // namespace

// Two passes over the same instance order: every coordinate goes into the pattern before finish(),
// and only then can each be resolved to a slot. entrySlot[e] then pairs with the e-th value the
// instances wrote; `entries` only sizes the reservations.
void Layout::build(Circuit& circuit, int n, size_t entries)
{
    // Every entry of every instance, then the slot each one goes to.
    const size_t count = circuit.instanceCount();
    pattern.reset(n);
    pattern.reserve(entries);
    for (size_t i = 0; i < count; ++i) {
        const Instance& in = circuit.instance(i);
        const int32_t* map = in.varMap();
        for (int k = 0; k < in.entryCount(); ++k)
            pattern.add(map[in.entryRow(k)], map[in.entryCol(k)]);
    }
    pattern.finish();
    entrySlot.clear();
    entrySlot.reserve(entries);
    for (size_t i = 0; i < count; ++i) {
        const Instance& in = circuit.instance(i);
        const int32_t* map = in.varMap();
        for (int k = 0; k < in.entryCount(); ++k)
            entrySlot.push_back(pattern.slot(map[in.entryRow(k)], map[in.entryCol(k)]));
    }
}

void Layout::gather(const Circuit& circuit, const Unknowns& unknowns, size_t rhsCount, bool ac)
{
    const int n = unknowns.size();
    entrySlot.shrink_to_fit();
    rhsRow.resize(rhsCount);
    derivative.clear();
    jacobianOnly.clear();
    size_t e = 0, v = 0;
    for (size_t i = 0; i < circuit.instanceCount(); ++i) {
        const Instance& in = circuit.instance(i);
        const int32_t* map = in.varMap();
        // e counts entries across all instances in instance order, the same index as the value
        // arrays, so a coupling's entry reads its value directly.
        for (int k = 0; k < in.entryCount(); ++k, ++e) {
            const Coupling c{static_cast<int32_t>(e), map[in.entryRow(k)], map[in.entryCol(k)]};
            // Entries of any other kind go in neither list; they enter the matrix alone.
            if (in.entryKind(k) == GS_ENTRY_DERIVATIVE)
                derivative.push_back(c);
            else if (in.entryKind(k) == GS_ENTRY_JACOBIAN_ONLY)
                jacobianOnly.push_back(c);
        }
        // One right-hand side per instance variable, and its row is that variable's mapped
        // unknown.
        for (int j = 0; j < in.varCount(); ++j)
            rhsRow[v + static_cast<size_t>(j)] = map[j];
        v += static_cast<size_t>(in.varCount());
    }
    derivative.shrink_to_fit();
    jacobianOnly.shrink_to_fit();
    integrated.assign(static_cast<size_t>(n), 0);
    // A column at or past n is the reference, which has no unknown to integrate.
    for (const Coupling& c : derivative)
        if (c.col < n)
            integrated[static_cast<size_t>(c.col)] = 1;
    // Only real analyses get chunk bounds and per-chunk lists; AC assembly is one serial sweep.
    if (!ac) {
        cutUnknowns(circuit, unknowns);
        groupByRows(n, unknowns.nodes(), rhsCount);
    }
}

void Layout::cutUnknowns(const Circuit& circuit, const Unknowns& unknowns)
{
    const size_t count = circuit.instanceCount();
    const int32_t nodeCount = unknowns.nodes();
    chunkNodes.assign(kChunks + 1, 0);
    chunkInternals.assign(kChunks + 1, nodeCount);
    const std::vector<int32_t>& owners = unknowns.owners();
    int32_t nodesBefore = 0;  // one past the highest node of the instances so far
    size_t i = 0;
    // Runs to kChunks inclusive so every bound is set. chunkNodes[c] is one past the highest node
    // on a pin of any instance before chunk c, so the bounds never decrease.
    for (size_t c = 0; c <= kChunks; ++c) {
        const size_t begin = std::min(chunkBegin(count, c), count);
        for (; i < begin; ++i) {
            const Instance& in = circuit.instance(i);
            for (int p = 0; p < in.pinCount(); ++p)
                if (in.varMap()[p] < nodeCount)
                    nodesBefore = std::max(nodesBefore, in.varMap()[p] + 1);
        }
        chunkNodes[c] = nodesBefore;
        // Relies on owners being ascending; the first internal variable owned by chunk c's first
        // instance or a later one starts chunk c's internal range.
        const auto firstInternal = std::lower_bound(owners.begin(), owners.end(), static_cast<int32_t>(begin));
        chunkInternals[c] = nodeCount + static_cast<int32_t>(firstInternal - owners.begin());
    }
    chunkNodes[kChunks] = nodeCount;  // every node is on a pin; the bound holds anyway
    chunkInternals[kChunks] = unknowns.size();
}

void Layout::groupByRows(int n, int nodeCount, size_t rhsCount)
{
    // Starts as identity so that grouping keeps, inside each chunk, the instance order; all terms
    // of a row fall in one chunk, so every row still sums its right-hand sides in instance order.
    rhsOrder.resize(rhsCount);
    for (size_t v = 0; v < rhsOrder.size(); ++v)
        rhsOrder[v] = static_cast<int32_t>(v);
    const int32_t* rows = rhsRow.data();
    // Node rows and internal-variable rows are cut by separate bounds.
    auto chunkOf
        = [this, nodeCount](int32_t row) { return rangeOf(row < nodeCount ? chunkNodes : chunkInternals, row); };
    groupItems(
        rhsOrder, n, rhsShare, [rows](int32_t v) { return rows[v]; }, chunkOf);
    groupItems(
        jacobianOnly, n, jacobianShare, [](const Coupling& c) { return c.row; }, chunkOf);
    groupItems(
        derivative, n, derivativeShare, [](const Coupling& c) { return c.row; }, chunkOf);
    rhsOrder.shrink_to_fit();
}

void Layout::noteIntegratedReads(const Circuit& circuit)
{
    const int n = static_cast<int>(integrated.size());
    for (size_t i = 0; i < circuit.instanceCount(); ++i) {
        const Instance& in = circuit.instance(i);
        // Bit v marks variable v as read; the loop stops once no bit is left.
        uint64_t reads = in.derivativeReads();
        if (reads == 0)
            continue;
        // Only an instance with a Jacobian-only entry writes a derivative into its residual
        // itself.
        bool ownDerivatives = false;
        for (int k = 0; k < in.entryCount() && !ownDerivatives; ++k)
            ownDerivatives = in.entryKind(k) == GS_ENTRY_JACOBIAN_ONLY;
        if (!ownDerivatives)
            continue;  // a derivative read for an output only
        const int32_t* map = in.varMap();
        for (int v = 0; v < in.varCount() && reads != 0; ++v, reads >>= 1)
            if ((reads & 1u) != 0 && map[v] < n)
                integrated[static_cast<size_t>(map[v])] = 1;
    }
}

}  // namespace engine
