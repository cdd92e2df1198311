// The augmented least-change system: its pattern once, its values and
// right-hand side at every solve.
#include "solver/LeastChange.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Small against the scaled rows' entries (1 at most), so that the solution
// satisfies every equation that can be satisfied to far below any
// tolerance, and large enough that the dependent rows' multipliers stay
// within the range of numbers.
constexpr double kDelta = 1e-10;

}  // namespace

bool LeastChange::prepare(const Pattern& p, int nodes)
{
    n_ = p.n();
    nodes_ = nodes;
    const int32_t* colPtr = p.colPtr();
    const int32_t* rows = p.rows();
    augmented_.reset(2 * n_);
    augmented_.reserve(2 * static_cast<size_t>(p.nnz()));
    for (int c = 0; c < n_; ++c)
        for (int32_t s = colPtr[c]; s < colPtr[c + 1]; ++s) {
            augmented_.add(n_ + rows[s], c);
            augmented_.add(c, n_ + rows[s]);
        }
    augmented_.finish();
    const size_t nnz = static_cast<size_t>(p.nnz());
    rowOf_.assign(rows, rows + nnz);
    lower_.assign(nnz, 0);
    upper_.assign(nnz, 0);
    for (int c = 0; c < n_; ++c)
        for (int32_t s = colPtr[c]; s < colPtr[c + 1]; ++s) {
            lower_[static_cast<size_t>(s)] = augmented_.slot(n_ + rows[s], c);
            upper_[static_cast<size_t>(s)] = augmented_.slot(c, n_ + rows[s]);
        }
    values_.assign(static_cast<size_t>(augmented_.nnz()) + 1, 0.0);
    rhs_.assign(2 * static_cast<size_t>(n_) + 1, 0.0);
    rowScale_.assign(static_cast<size_t>(n_), 0.0);
    if (!klu_.analyze(augmented_)) {
        n_ = 0;
        return false;
    }
    return true;
}

Factor LeastChange::solve(const double* A, const double* b, const double* x0, double* x)
{
    const size_t n = static_cast<size_t>(n_);
    std::fill(rowScale_.begin(), rowScale_.end(), 0.0);
    for (size_t s = 0; s < rowOf_.size(); ++s) {
        double& scale = rowScale_[static_cast<size_t>(rowOf_[s])];
        scale = std::max(scale, std::fabs(A[s]));
    }
    for (double& scale : rowScale_)
        scale = scale > 0.0 ? 1.0 / scale : 1.0;
    std::fill(values_.begin(), values_.end(), 0.0);
    for (size_t s = 0; s < rowOf_.size(); ++s) {
        const double v = A[s] * rowScale_[static_cast<size_t>(rowOf_[s])];
        values_[static_cast<size_t>(lower_[s])] = v;
        values_[static_cast<size_t>(upper_[s])] = v;
    }
    for (size_t u = 0; u < n; ++u) {
        const double weight = u < static_cast<size_t>(nodes_) ? 0.0 : 1.0;
        values_[static_cast<size_t>(augmented_.diag(static_cast<int>(u)))] = weight;
        values_[static_cast<size_t>(augmented_.diag(static_cast<int>(n + u)))] = -kDelta;
        rhs_[u] = weight * x0[u];
        rhs_[n + u] = b[u] * rowScale_[u];
    }
    const Factor f = klu_.factor(values_.data());
    if (f != Factor::Ok)
        return f;
    klu_.solve(rhs_.data());
    // (+ 0.0: a zero that the elimination signed is an unsigned zero, as a
    // regular system gives it.)
    for (size_t u = 0; u < n; ++u)
        x[u] = rhs_[u] + 0.0;
    return Factor::Ok;
}

int LeastChange::singularUnknown() const
{
    const int col = klu_.singularColumn();
    if (col < 0 || n_ == 0)
        return -1;
    return col < n_ ? col : col - n_;
}

}  // namespace engine
