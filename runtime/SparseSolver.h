// The analog system's sparse matrix: a compressed-column pattern declared
// once from the entries the units and the runtime set up, with KLU
// factorisations (real and complex) that keep the symbolic analysis.
//
// Usage: SparsePattern p(n); p.add(r, c) per entry; p.finish();
// slot = p.slot(r, c); values live in an array of p.nnz() numbers.
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

struct klu_common_struct;

namespace vhdlrun {

class SparsePattern {
public:
    explicit SparsePattern(int n = 0) : n_(n) { }
    void add(int row, int col) { pending_.push_back({row, col}); }
    void finish();  // also adds every diagonal
    int n() const { return n_; }
    int nnz() const { return static_cast<int>(rows_.size()); }
    int slot(int row, int col) const;  // -1 when absent
    const int32_t* colPtr() const { return colPtr_.data(); }
    const int32_t* rows() const { return rows_.data(); }

private:
    struct Pair {
        int32_t row, col;
    };
    int n_ = 0;
    std::vector<Pair> pending_;
    std::vector<int32_t> colPtr_, rows_;
};

class SparseSolver {
public:
    explicit SparseSolver(bool complexValues);
    ~SparseSolver();
    SparseSolver(const SparseSolver&) = delete;
    SparseSolver& operator=(const SparseSolver&) = delete;

    bool analyze(const SparsePattern& pattern);
    // Factors the values (double[nnz] or std::complex<double>[nnz]); false
    // when the matrix is singular, with singularColumn() naming the column.
    bool factor(const void* values);
    bool solve(void* rhs);  // in place
    int singularColumn() const { return singularColumn_; }

private:
    bool complex_;
    int n_ = 0;
    const SparsePattern* pattern_ = nullptr;
    klu_common_struct* common_ = nullptr;
    void* symbolic_ = nullptr;
    void* numeric_ = nullptr;
    int singularColumn_ = -1;
};

}  // namespace vhdlrun
