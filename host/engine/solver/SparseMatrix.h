// The sparse matrix of one analysis: a compressed-column pattern built once
// from every declared entry, with the slot of each (row, column) found once,
// and KLU factorisations (real and complex) that keep the symbolic analysis
// and refactor numerically at each iteration (in the pivot order of KLU's
// last factorisation with pivoting, with KLU's operations: `LuFactors`).
//
// Usage: Pattern p(n); p.add(r, c) for every entry; p.finish(); slot = p.slot(r, c);
// values live in an array of p.nnz() + 1 numbers, the last one a write-only
// trash slot for entries in the reference row or column.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "solver/LuFactors.h"
#include "solver/LuLanes.h"
#include "hostapi/Complex.h"

struct klu_common_struct;

namespace engine {

class Pattern {
public:
    explicit Pattern(int n = 0) { reset(n); }
    void reset(int n);
    void reserve(size_t entries) { pending_.reserve(entries + static_cast<size_t>(n_)); }  // entries to add
    void add(int row, int col) { pending_.push_back({row, col}); }
    void finish();  // also adds every diagonal
    int n() const { return n_; }
    int nnz() const { return static_cast<int>(rows_.size()); }
    int trash() const { return nnz(); }
    int slot(int row, int col) const;  // trash() when row or column is outside 0..n-1
    int diag(int i) const { return diag_[static_cast<size_t>(i)]; }
    const int32_t* colPtr() const { return colPtr_.data(); }
    const int32_t* rows() const { return rows_.data(); }

private:
    struct Pair {
        int32_t row, col;
    };
    int n_ = 0;
    std::vector<Pair> pending_;
    std::vector<int32_t> colPtr_, rows_, diag_;
};

// Result of a factorisation.
enum class Factor { Ok, Singular, Failed };

class KluSolver {
public:
    explicit KluSolver(bool complexValues);
    ~KluSolver();
    KluSolver(const KluSolver&) = delete;
    KluSolver& operator=(const KluSolver&) = delete;

    bool analyze(const Pattern& p);  // symbolic, once per analysis
    // Takes the symbolic analysis of `other` (of the same pattern) instead
    // of making its own: the analysis is only read, so solvers on several
    // threads may share it.
    void shareAnalysis(const KluSolver& other);
    // The symbolic analysis goes back (the pivot order and the numbers
    // stay: refactorisations do not read it), and is made again, the same,
    // when a factorisation with pivoting needs it.
    void dropAnalysis() { symbolic_.reset(); }
    bool analyzed() const { return symbolic_ != nullptr || n_ == 0; }
    bool reanalyze();
    // Takes the analysis and the pivot order of `other`'s factorisation
    // (and its measure of a tiny pivot), in numbers of its own: refactor()
    // then works as if this solver had made that factorisation. The order
    // is only read, so solvers on several threads may share it.
    // `numbers`: false when this solver's numbers are made only when a
    // refactor() needs them (a solver that refactors in lanes).
    void shareOrder(const KluSolver& other, bool numbers = true);
    // Numeric factorisation of the values (double[nnz] or CComplex[nnz]);
    // refactors with the kept pivot order when it can.
    // `numbers`: false when the caller refactors in the kept order in
    // numbers of its own (lanes) and solves nothing with this solver's.
    Factor factor(const void* values, bool numbers = true);
    // Numeric factorisation in the kept pivot order only: false when there
    // is no kept order, or when that order meets a tiny pivot or fails on
    // these values (the kept order stays for the next call).
    bool refactor(const void* values);
    // The same, when only the entries in `varying` (indices of entries)
    // may differ from the values of the last call with the same list: the
    // other entries' share of the row scaling is taken once per list.
    bool refactor(const void* values, const std::vector<int32_t>& varying);
    bool solve(void* rhs);  // in place
    // Complex only: refactor(values, varying) of every lane's matrix at
    // once (A.base a matrix whose entries outside `varying` are every
    // lane's), in the lanes' numbers; the lanes that passed, one bit each.
    // A lane that did not is to be factored on its own.
    unsigned refactorLanes(const LaneMatrices& A, const std::vector<int32_t>& varying, LuLanes& lanes);
    void solveLanes(LuLanes& lanes, CComplex* const* b) const;  // every lane's b in place
    // Makes the lanes' numbers over the kept order (refactorLanes() does
    // when they are empty), in place of this solver's own.
    void makeLanes(LuLanes& lanes);
    // A refactorisation in the kept order passes while its least pivot over
    // its largest stays above `ratio`, instead of while it stays near the
    // ratio of the last factorisation with pivoting (0, the default). The
    // VHDL-AMS runtime keeps its order by a fixed floor (1e-12).
    void keepOrderAbove(double ratio) { orderFloor_ = ratio; }
    int singularColumn() const { return singularCol_; }
    long factorCount() const { return factors_; }
    long refactorCount() const { return refactors_; }
    void forgetNumeric();  // the next factor() pivots afresh
    // Bytes of the factorisation this solver holds: its numbers, and the
    // pivot order's pattern when `withOrder` (shared ones included).
    size_t factorBytes(bool withOrder) const;

private:
    // Whether the pivots pass against the last factorisation with
    // pivoting: by clear(least), from bounds of their magnitudes, or where
    // that leaves it open by KLU's estimate ratio() of the reciprocal
    // condition.
    template <class Clear, class Ratio>
    bool pivotsPass(const Clear& clear, const Ratio& ratio) const;
    template <class T>
    bool refactorNumbers(const T* values, LuNumbers<T>& numbers);
    bool refactorWith(const void* values, const std::vector<int32_t>* varying);
    bool complex_;
    int n_ = 0;
    const Pattern* pattern_ = nullptr;
    klu_common_struct* common_ = nullptr;
    std::shared_ptr<void> symbolic_;        // klu_symbolic, shared by the solvers of one pattern
    std::shared_ptr<const LuShape> order_;  // the pivot order, shared by the solvers that take it
    LuNumbers<double> real_;
    LuNumbers<CComplex> complexNumbers_;
    // The row scaling's share of the entries that do not vary, and the list
    // of the varying ones it was taken for.
    std::vector<double> rowFloor_;
    const std::vector<int32_t>* floorFor_ = nullptr;
    int singularCol_ = -1;
    double rcondFull_ = 0.0;   // estimate after the last factorisation with pivoting
    double orderFloor_ = 0.0;  // fixed floor of the pivot ratio in the kept order; 0: from rcondFull_
    long factors_ = 0, refactors_ = 0;
};

}  // namespace engine
