// Pattern construction (counting sort by column) and the KLU calls.
#include "SparseMatrix.h"

#include <klu.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Helpers that cast the opaque handles held as void* back to the KLU types they point to.
klu_symbolic* sym(void* p) { return static_cast<klu_symbolic*>(p); }
klu_numeric* num(void* p) { return static_cast<klu_numeric*>(p); }
}  // namespace

// Prepares for n unknowns. colPtr_ gets n+1 zero offsets and rows_ is emptied, so the pattern is
// empty until finish() runs. Each diag_ entry holds -1 until then.
void Pattern::reset(int n)
{
    n_ = n;
    pending_.clear();
    colPtr_.assign(static_cast<size_t>(n) + 1, 0);
    rows_.clear();
    diag_.assign(static_cast<size_t>(n), -1);
}

void Pattern::finish()
{
    // A diagonal entry is added for every row, so slot(i, i) always finds a place and diag_ never
    // holds trash() for a valid i.
    for (int i = 0; i < n_; ++i)
        pending_.push_back({i, i});
    // Counting sort by column: count[c+1] counts the pairs in column c. Pairs with a row or column
    // outside 0..n-1 are dropped here and again in the placement loop.
    std::vector<int32_t> count(static_cast<size_t>(n_) + 1, 0);
    for (const Pair& p : pending_)
        if (p.row >= 0 && p.row < n_ && p.col >= 0 && p.col < n_)
            ++count[static_cast<size_t>(p.col) + 1];
    // Prefix sum that turns the counts into start offsets. Columns holding 2, 1 and 3 pairs give
    // count = 0, 2, 3, 6, and count[n] is the total.
    for (int i = 0; i < n_; ++i)
        count[static_cast<size_t>(i) + 1] += count[static_cast<size_t>(i)];
    std::vector<int32_t> bucket(static_cast<size_t>(count[static_cast<size_t>(n_)]));
    // fill starts as each column's start offset and advances as each row is placed, so bucket ends
    // up grouped by column in input order.
    std::vector<int32_t> fill(count.begin(), count.end() - 1);
    for (const Pair& p : pending_)
        if (p.row >= 0 && p.row < n_ && p.col >= 0 && p.col < n_)
            bucket[static_cast<size_t>(fill[static_cast<size_t>(p.col)]++)] = p.row;
    // Swapping with an empty vector releases the pending memory, which clear() would keep.
    std::vector<Pair>().swap(pending_);
    rows_.clear();
    rows_.reserve(bucket.size());
    // Each column's rows are sorted and duplicates dropped, so rows_ rises strictly within a
    // column, as slot's binary search requires. A column given rows 3, 1, 3 keeps 1, 3, and
    // colPtr_ indexes the deduplicated rows_.
    for (int c = 0; c < n_; ++c) {
        auto b = bucket.begin() + count[static_cast<size_t>(c)];
        auto e = bucket.begin() + count[static_cast<size_t>(c) + 1];
        std::sort(b, e);
        colPtr_[static_cast<size_t>(c)] = static_cast<int32_t>(rows_.size());
        for (auto it = b; it != e; ++it)
            if (it == b || *it != *(it - 1))
                rows_.push_back(*it);
    }
    colPtr_[static_cast<size_t>(n_)] = static_cast<int32_t>(rows_.size());
    rows_.shrink_to_fit();
    for (int i = 0; i < n_; ++i)
        diag_[static_cast<size_t>(i)] = slot(i, i);
}

// Returns the position of (row, col) in rows_ by binary search within the column. An index outside
// the matrix, or an entry absent from the pattern, yields trash() instead of an error.
int Pattern::slot(int row, int col) const
{
    if (row < 0 || row >= n_ || col < 0 || col >= n_)
        return trash();
    const int32_t* b = rows_.data() + colPtr_[static_cast<size_t>(col)];
    const int32_t* e = rows_.data() + colPtr_[static_cast<size_t>(col) + 1];
    const int32_t* it = std::lower_bound(b, e, row);
    if (it == e || *it != row)
        return trash();
    return static_cast<int>(it - rows_.data());
}

// The flag picks the klu_z_ (complex) or plain KLU routine in every later call. common_ is owned
// by this solver and holds KLU's settings and status.
KluSolver::KluSolver(bool complexValues) : complex_(complexValues)
{
    common_ = new klu_common;
    klu_defaults(common_);
}

KluSolver::~KluSolver()
{
    // The numeric factorisation is freed before common_, because its free call takes common_.
    forgetNumeric();
    delete common_;
}

void KluSolver::forgetNumeric()
{
    // With nothing factored this is a no-op. Otherwise the handle is freed by the routine that
    // matches the complex flag it was made with.
    if (numeric_ == nullptr)
        return;
    klu_numeric* n = num(numeric_);
    if (complex_)
        klu_z_free_numeric(&n, common_);
    else
        klu_free_numeric(&n, common_);
    numeric_ = nullptr;
}

// Drops any factorisation and analysis, then orders the pattern's columns. Only a pointer to p is
// kept, so p must outlive the solver and must not change until the next analyze. An empty system
// succeeds with no analysis, and factor and solve treat n = 0 as trivially done.
bool KluSolver::analyze(const Pattern& p)
{
    forgetNumeric();
    symbolic_.reset();
    pattern_ = &p;
    n_ = p.n();
    if (n_ == 0)
        return true;
    klu_symbolic* s = klu_analyze(n_, const_cast<int32_t*>(p.colPtr()), const_cast<int32_t*>(p.rows()), common_);
    if (s == nullptr)
        return false;
    // Freed by whichever solver lets it go last.
    symbolic_.reset(s, [](void* q) {
        // The deleter uses its own default klu_common, since a shared analysis can outlive the
        // solver that created it.
        klu_common c;
        klu_defaults(&c);
        klu_symbolic* f = sym(q);
        klu_free_symbolic(&f, &c);
    });
    return true;
}

// Shares the symbolic analysis and pattern with another solver. The numeric factorisation is
// dropped, so the next factor pivots afresh.
void KluSolver::shareAnalysis(const KluSolver& other)
{
    forgetNumeric();
    symbolic_ = other.symbolic_;
    pattern_ = other.pattern_;
    n_ = other.n_;
}

Factor KluSolver::factor(const void* values)
{
    singularCol_ = -1;
    if (n_ == 0)
        return Factor::Ok;
    if (symbolic_ == nullptr)
        return Factor::Failed;
    // An existing factorisation is first refactored in its kept pivot order, which is cheaper. A
    // full factorisation with pivoting happens only if that fails.
    if (numeric_ != nullptr) {
        if (refactor(values))
            return Factor::Ok;
        forgetNumeric();  // a pivot that became tiny in the kept order: pivot afresh
    }
    auto* Ap = const_cast<int32_t*>(pattern_->colPtr());
    auto* Ai = const_cast<int32_t*>(pattern_->rows());
    auto* Ax = const_cast<double*>(static_cast<const double*>(values));
    numeric_ = complex_ ? klu_z_factor(Ap, Ai, Ax, sym(symbolic_.get()), common_)
                        : klu_factor(Ap, Ai, Ax, sym(symbolic_.get()), common_);
    ++factors_;
    if (numeric_ == nullptr) {
        // On a singular matrix the column KLU names is kept in singularCol_ for the caller; any
        // other failure gives Failed.
        if (common_->status == KLU_SINGULAR) {
            singularCol_ = static_cast<int>(common_->singular_col);
            return Factor::Singular;
        }
        return Factor::Failed;
    }
    const int rc = complex_ ? klu_z_rcond(sym(symbolic_.get()), num(numeric_), common_)
                            : klu_rcond(sym(symbolic_.get()), num(numeric_), common_);
    // The reciprocal condition estimate of this pivoted factorisation becomes the reference for
    // refactor's tiny-pivot test. It is 0 when the estimate fails or is not finite, and then
    // refactor rejects only an estimate of 0 or less.
    rcondFull_ = rc && std::isfinite(common_->rcond) ? common_->rcond : 0.0;
    return Factor::Ok;
}

bool KluSolver::refactor(const void* values)
{
    singularCol_ = -1;
    if (n_ == 0)
        return true;
    // A refactor needs both an analysis and an earlier numeric factorisation whose pivot order it
    // reuses.
    if (symbolic_ == nullptr || numeric_ == nullptr)
        return false;
    auto* Ap = const_cast<int32_t*>(pattern_->colPtr());
    auto* Ai = const_cast<int32_t*>(pattern_->rows());
    auto* Ax = const_cast<double*>(static_cast<const double*>(values));
    const int ok = complex_ ? klu_z_refactor(Ap, Ai, Ax, sym(symbolic_.get()), num(numeric_), common_)
                            : klu_refactor(Ap, Ai, Ax, sym(symbolic_.get()), num(numeric_), common_);
    if (!ok || common_->status != KLU_OK)
        return false;
    // The smallest pivot against the largest, as against the last
    // factorisation with pivoting: far smaller means a tiny pivot.
    const double least = 1e-6 * rcondFull_;
    // Real matrices always take KLU's estimate. Complex ones first try the cheap bound below and
    // fall back to the estimate only when that bound is inconclusive.
    const Pivots clear = complex_ ? clearComplexPivots(least) : Pivots::Unclear;
    if (clear == Pivots::Tiny)
        return false;
    if (clear == Pivots::Unclear) {
        const int rc = complex_ ? klu_z_rcond(sym(symbolic_.get()), num(numeric_), common_)
                                : klu_rcond(sym(symbolic_.get()), num(numeric_), common_);
        if (!rc || !std::isfinite(common_->rcond) || common_->rcond <= least)
            return false;
    }
    ++refactors_;
    return true;
}

KluSolver::Pivots KluSolver::clearComplexPivots(double least) const
{
    // KLU's estimate is the least magnitude of a pivot over the largest. A
    // complex magnitude lies between the larger part m and m*sqrt(2), so
    // the ratio of the parts' bounds, widened by 1.5 for rounding, decides
    // when it is far from `least`; otherwise KLU computes it.
    const klu_numeric* numeric = num(numeric_);
    // Reads the pivots straight from KLU's numeric object as complex pairs.
    const auto* u = static_cast<const CComplex*>(numeric->Udiag);
    double low = HUGE_VAL, high = 0.0;
    for (int k = 0; k < n_; ++k) {
        const double m = std::max(std::fabs(u[k].re), std::fabs(u[k].im));
        if (!(m > 0.0) || !std::isfinite(m))
            return Pivots::Unclear;  // a zero or non-finite pivot: KLU's rules
        low = std::min(low, m);
        high = std::max(high, m);
    }
    // Example: low = 1e-3 and high = 1 give below ≈ 6.7e-4 and above = 1.5e-3. Against least =
    // 1e-9 the result is Fine. The isfinite checks catch a product that overflows.
    const double below = low / (high * 1.5), above = low * 1.5 / high;
    if (std::isfinite(below) && below > least * 1.01)
        return Pivots::Fine;
    if (std::isfinite(above) && above < least * 0.99)
        return Pivots::Tiny;
    return Pivots::Unclear;
}

bool KluSolver::solve(void* rhs)
{
    if (n_ == 0)
        return true;
    if (numeric_ == nullptr)
        return false;
    auto* b = static_cast<double*>(rhs);
    // Solves in place for one right-hand side, so rhs holds the solution afterwards. It fails
    // without a current factorisation, except when n = 0.
    return complex_ ? klu_z_solve(sym(symbolic_.get()), num(numeric_), n_, 1, b, common_) != 0
                    : klu_solve(sym(symbolic_.get()), num(numeric_), n_, 1, b, common_) != 0;
}

}  // namespace engine
