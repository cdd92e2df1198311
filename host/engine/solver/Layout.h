// Where each value the models write goes in the system of an analysis: the
// sparse pattern and every entry's slot, every right-hand side's row, the
// derivative and Jacobian-only couplings, the unknowns that are integrated,
// and, for assembly in shares on the worker threads, the unknowns of each
// chunk of instances and the terms grouped by the chunk of their row.
// Made once per analysis; assembly only reads it.
#pragma once

#include <cstdint>
#include <vector>

#include "circuit/Circuit.h"
#include "solver/SparseMatrix.h"
#include "solver/Unknowns.h"

namespace engine {

struct Layout {
    // The pattern of every entry of every instance (`entries` of them, the
    // instances' variables mapped to the `n` unknowns), then each entry's slot.
    void build(Circuit& circuit, int n, size_t entries);
    // The right-hand sides' rows (`rhsCount` of them), the couplings, the
    // integrated unknowns and, for real analyses, the chunks.
    void gather(const Circuit& circuit, const Unknowns& unknowns, size_t rhsCount, bool ac);
    // Marks as integrated the unknowns whose derivative a model with
    // Jacobian-only entries read (noted while the instances watched).
    void noteIntegratedReads(const Circuit& circuit);

    Pattern pattern;
    // The slot of every entry and the row of every right-hand side, in
    // instance order.
    std::vector<int32_t> entrySlot, rhsRow;
    // Derivative and Jacobian-only entries: index into the entries, row, column.
    struct Coupling {
        int32_t entry, row, col;
    };
    std::vector<Coupling> derivative, jacobianOnly;
    // Per unknown, nonzero when it is integrated: the column of a derivative
    // entry, or one that noteIntegratedReads added.
    std::vector<char> integrated;
    // The unknowns of chunk c of the instances: the nodes [chunkNodes[c],
    // chunkNodes[c+1]) (those numbered after every node of an earlier
    // chunk's instances, up to the last node of its own) and the internal
    // variables [chunkInternals[c], chunkInternals[c+1]) (its instances').
    std::vector<int32_t> chunkNodes, chunkInternals;
    // The right-hand side is assembled chunk by chunk, over the rows of the
    // chunk's unknowns, each row summing its terms in the order of one
    // sweep over all of them (the right-hand sides in instance order, then
    // the Jacobian-only, then the derivative entries), so that a row's sum
    // does not depend on the threads. The couplings above are grouped by
    // chunk in that order; rhsOrder lists the right-hand sides so; *Share
    // hold where each chunk's terms start.
    std::vector<int32_t> rhsOrder, rhsShare, jacobianShare, derivativeShare;

private:
    void cutUnknowns(const Circuit& circuit, const Unknowns& unknowns);
    void groupByRows(int n, int nodeCount, size_t rhsCount);
};

}  // namespace engine
