// Linear systems that are singular but may still be consistent: two across
// constraints that agree on a node, a stamp that leaves an internal variable
// out of every equation. Among the points that satisfy A x = b best, the
// one nearest a given point in the internal variables is taken: an internal
// quantity that the network does not determine keeps its value, and a
// system that has solutions is solved exactly. A node is never held: a
// node that the equations do not determine (a floating node) leaves the
// system singular.
//
// With the rows of A scaled to a largest entry of 1 (R A, R b), W the unit
// weight of the internal variables and 0 on the nodes, and a small delta,
// x solves the augmented system
//
//     [ W     (RA)^T   ] [x]   [ W x0 ]
//     [ RA    -delta I ] [y] = [ R b  ]
//
// that is, x minimises |W (x - x0)|^2 + |R (A x - b)|^2 / delta; y is the
// scaled residual over delta. A point that satisfies A x = b is its own
// answer (y = 0), so Newton iterations with it converge to exact solutions.
#pragma once

#include <cstdint>
#include <vector>

#include "solver/SparseMatrix.h"

namespace engine {

class LeastChange {
public:
    LeastChange() : klu_(false) { }

    // For the pattern of A (n unknowns, the first `nodes` of them nodes):
    // the augmented pattern and its symbolic analysis; false when the
    // solver could not analyse it.
    bool prepare(const Pattern& p, int nodes);
    bool ready() const { return n_ > 0; }
    // x (n values) from A (the pattern's slots), b and the point x0 that the
    // internal variables stay nearest. Singular: an unknown's column
    // (below n) or a row's (n and up) has no pivot.
    Factor solve(const double* A, const double* b, const double* x0, double* x);
    // The unknown at fault when solve() found the augmented system
    // singular: the node or internal variable of its column, or the row's
    // own unknown; -1 when there is none.
    int singularUnknown() const;

private:
    int n_ = 0, nodes_ = 0;
    Pattern augmented_;
    KluSolver klu_;
    std::vector<int32_t> rowOf_;          // per slot of A: its row
    std::vector<int32_t> lower_, upper_;  // per slot of A: its slots in R A and in (R A)^T
    std::vector<double> values_, rhs_, rowScale_;
};

}  // namespace engine
