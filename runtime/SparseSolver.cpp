// Compressed-column pattern and the KLU factorisations.
#include "SparseSolver.h"

#include <klu.h>

#include <algorithm>

namespace vhdlrun {

namespace {

klu_symbolic* symbolicOf(void* p) { return static_cast<klu_symbolic*>(p); }
klu_numeric* numericOf(void* p) { return static_cast<klu_numeric*>(p); }

// Below this reciprocal condition a kept pivot order is not trusted.
constexpr double kRefactorRcond = 1e-12;

}  // namespace

// Each diagonal is added before sorting so that every column has at least one entry and a diagonal
// slot always exists. Entries are sorted by column and then by row, because compressed-column
// storage needs rows ascending within a column and slot() binary-searches them. Duplicate pairs
// from several add() calls collapse to one slot.
void SparsePattern::finish()
{
    for (int i = 0; i < n_; ++i)
        pending_.push_back({i, i});
    std::sort(pending_.begin(), pending_.end(),
        [](const Pair& a, const Pair& b) { return a.col != b.col ? a.col < b.col : a.row < b.row; });
    pending_.erase(std::unique(pending_.begin(), pending_.end(),
                       [](const Pair& a, const Pair& b) { return a.row == b.row && a.col == b.col; }),
        pending_.end());
    // colPtr_ first holds each column's count one place to the right, then a running sum turns the
    // counts into start offsets; e.g. n=2 with (0,0),(1,0),(1,1) gives counts 0,2,1 and then
    // colPtr_ 0,2,3.
    colPtr_.assign(static_cast<std::size_t>(n_) + 1, 0);
    rows_.clear();
    for (const Pair& p : pending_) {
        rows_.push_back(p.row);
        ++colPtr_[static_cast<std::size_t>(p.col) + 1];
    }
    for (int c = 0; c < n_; ++c)
        colPtr_[static_cast<std::size_t>(c) + 1] += colPtr_[static_cast<std::size_t>(c)];
    pending_.clear();
}

// The result is an index into the nnz-long values array; out-of-range coordinates and absent
// entries both give -1.
int SparsePattern::slot(int row, int col) const
{
    if (row < 0 || col < 0 || row >= n_ || col >= n_)
        return -1;
    const auto begin = rows_.begin() + colPtr_[static_cast<std::size_t>(col)];
    const auto end = rows_.begin() + colPtr_[static_cast<std::size_t>(col) + 1];
    const auto found = std::lower_bound(begin, end, row);
    return found != end && *found == row ? static_cast<int>(found - rows_.begin()) : -1;
}

SparseSolver::SparseSolver(bool complexValues) : complex_(complexValues)
{
    common_ = new klu_common;
    klu_defaults(common_);
}

// The numeric object is freed with the real or complex routine that matches how it was made; the
// symbolic analysis is shared by both kinds.
SparseSolver::~SparseSolver()
{
    klu_numeric* numeric = numericOf(numeric_);
    if (numeric)
        complex_ ? (void)klu_z_free_numeric(&numeric, common_) : (void)klu_free_numeric(&numeric, common_);
    klu_symbolic* symbolic = symbolicOf(symbolic_);
    if (symbolic)
        klu_free_symbolic(&symbolic, common_);
    delete common_;
}

// Only a pointer to the pattern is kept, so the pattern must outlive the solver and stay unchanged
// while factor() reads it. With n 0, factor and solve do nothing and report success.
bool SparseSolver::analyze(const SparsePattern& pattern)
{
    pattern_ = &pattern;
    n_ = pattern.n();
    if (n_ == 0)
        return true;
    symbolic_ = klu_analyze(n_, const_cast<int32_t*>(pattern.colPtr()), const_cast<int32_t*>(pattern.rows()), common_);
    return symbolic_ != nullptr;
}

// A kept factorisation is first refactored with its old pivot order, which is kept only when KLU
// reports success and the reciprocal condition exceeds kRefactorRcond. Otherwise it is freed and a
// full factorisation picks new pivots.
bool SparseSolver::factor(const void* values)
{
    singularColumn_ = -1;
    if (n_ == 0)
        return true;
    auto* Ap = const_cast<int32_t*>(pattern_->colPtr());
    auto* Ai = const_cast<int32_t*>(pattern_->rows());
    // Complex values are passed as doubles too: the KLU z routines take interleaved real and
    // imaginary parts, which is how std::complex<double> arrays are laid out.
    auto* Ax = const_cast<double*>(static_cast<const double*>(values));
    if (numeric_) {
        const int ok = complex_ ? klu_z_refactor(Ap, Ai, Ax, symbolicOf(symbolic_), numericOf(numeric_), common_)
                                : klu_refactor(Ap, Ai, Ax, symbolicOf(symbolic_), numericOf(numeric_), common_);
        if (ok && common_->status == KLU_OK) {
            const int rc = complex_ ? klu_z_rcond(symbolicOf(symbolic_), numericOf(numeric_), common_)
                                    : klu_rcond(symbolicOf(symbolic_), numericOf(numeric_), common_);
            if (rc && common_->rcond > kRefactorRcond)
                return true;
        }
        klu_numeric* numeric = numericOf(numeric_);
        complex_ ? (void)klu_z_free_numeric(&numeric, common_) : (void)klu_free_numeric(&numeric, common_);
        numeric_ = nullptr;
    }
    numeric_ = complex_ ? klu_z_factor(Ap, Ai, Ax, symbolicOf(symbolic_), common_)
                        : klu_factor(Ap, Ai, Ax, symbolicOf(symbolic_), common_);
    if (!numeric_ || common_->status != KLU_OK) {
        // A column KLU does not report within range is named as column 0, so singularColumn()
        // stays a valid index after any failure.
        singularColumn_
            = common_->singular_col >= 0 && common_->singular_col < n_ ? static_cast<int>(common_->singular_col) : 0;
        if (numeric_) {
            klu_numeric* numeric = numericOf(numeric_);
            complex_ ? (void)klu_z_free_numeric(&numeric, common_) : (void)klu_free_numeric(&numeric, common_);
            numeric_ = nullptr;
        }
        return false;
    }
    return true;
}

// The solution overwrites rhs, and factor() must have succeeded since the last analyze().
bool SparseSolver::solve(void* rhs)
{
    if (n_ == 0)
        return true;
    auto* b = static_cast<double*>(rhs);
    return complex_ ? klu_z_solve(symbolicOf(symbolic_), numericOf(numeric_), n_, 1, b, common_) != 0
                    : klu_solve(symbolicOf(symbolic_), numericOf(numeric_), n_, 1, b, common_) != 0;
}

}  // namespace vhdlrun
