// The Newton loop.
#include "solver/Newton.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "solver/NonFinite.h"

namespace engine {

namespace {

// Whether every a[i] - b[i] is finite (then so are a[i] and b[i]): d - d
// is 0 for a finite d and NaN otherwise, and a sum of those is 0 or NaN
// in any order; summed in four lanes so that the loop runs in vector
// registers.
bool finiteDifferences(const double* a, const double* b, size_t n)
{
    double lane[4] = {0.0, 0.0, 0.0, 0.0};
    size_t i = 0;
    for (; i + 4 <= n; i += 4)
        for (size_t k = 0; k < 4; ++k) {
            const double d = a[i + k] - b[i + k];
            lane[k] += d - d;
        }
    for (; i < n; ++i) {
        const double d = a[i] - b[i];
        lane[0] += d - d;
    }
    return (lane[0] + lane[1]) + (lane[2] + lane[3]) == 0.0;
}

}  // namespace

Error Newton::prepare()
{
    const size_t n = static_cast<size_t>(eq_.size());
    const size_t nnz = static_cast<size_t>(eq_.pattern().nnz());
    x_.assign(n + 1, 0.0);
    b_.assign(n + 1, 0.0);
    bLast_.assign(n + 1, 0.0);
    xNew_.assign(n + 1, 0.0);
    xNewIsB_ = false;
    r_.clear();  // allocated when a residual is first computed
    scale_.clear();
    last_.assign(n + 1, 0.0);
    A_.assign(nnz + 1, 0.0);
    haveFactor_ = false;
    withAdditions_ = false;
    if (!klu_.analyze(eq_.pattern()))
        return failure("the sparse solver could not analyse the matrix (out of memory?)");
    return {};
}

double Newton::residualNorm(const Options& opt)
{
    const int n = eq_.size();
    if (r_.empty()) {
        r_.assign(static_cast<size_t>(n) + 1, 0.0);
        scale_.assign(static_cast<size_t>(n) + 1, 0.0);
    }
    eq_.residual(A_.data(), x_.data(), b_.data(), r_.data(), scale_.data());
    // A row is within tolerance when its residual is small against its
    // largest term, or when the update it calls for (residual over the
    // diagonal) is small against the unknown.
    double worst = 0.0;
    for (int i = 0; i < n; ++i) {
        const double ri = std::fabs(r_[static_cast<size_t>(i)]);
        double q = ri / (opt.reltol * scale_[static_cast<size_t>(i)] + opt.abstol);
        if (q > 1.0) {
            const double diag = std::fabs(A_[static_cast<size_t>(eq_.pattern().diag(i))]);
            const double q2 = ri / (diag * (opt.reltol * std::fabs(x_[static_cast<size_t>(i)]) + opt.abstol));
            q = std::min(q, q2);
        }
        worst = std::max(worst, q);
    }
    return worst;
}

bool Newton::residualIsRounding() const
{
    // Evaluating a row and solving with it lose a few units in the last place
    // of its largest term; this allows some tens of them, far below reltol.
    constexpr double kRounding = 64.0 * DBL_EPSILON;
    const int n = eq_.size();
    if (r_.empty())
        return false;
    for (int i = 0; i < n; ++i)
        if (std::fabs(r_[static_cast<size_t>(i)]) > kRounding * scale_[static_cast<size_t>(i)])
            return false;
    return true;
}

Error Newton::singular(double time)
{
    // Whether the network is singular for a physical reason (a floating
    // node, a contradiction) or only leaves an internal quantity free is
    // for the least-change solve to find out.
    singularHit_ = true;
    const std::string where = eq_.describeSingular(klu_.singularColumn());
    return failure(std::string("singular network")
        + (eq_.type() == ANLS_TRANSIENT ? " at time " + messageNumber(time) : std::string()) + ": " + where);
}

Error Newton::solve(const Options& opt, const double* hist, double gmin, double time, bool& converged)
{
    converged = false;
    singularHit_ = false;
    eq_.circuit().context().x = x_.data();
    previousNorm_ = INFINITY;
    damping_ = 0;
    lastIterations_ = 0;
    worst_ = -1;
    for (int it = 1; it <= opt.maxiter && !converged; ++it) {
        lastIterations_ = it;
        ++stats_.iterations;
        bool rebuild = false, sameRhs = false;
        if (Error e = assemble(hist, gmin, time, it > 1, rebuild, sameRhs))
            return e;
        // x is the solution of the last system: when the models wrote that
        // same system again, x solves this one too (the update would be
        // exactly zero); otherwise its residual is computed.
        const bool sameSystem = it > 1 && !rebuild && sameRhs;
        const double norm = it == 1 ? INFINITY : sameSystem ? 0.0 : residualNorm(opt);
        if (it > 1 && damp(norm))
            continue;
        converged = sameSystem;
        if (converged)
            break;
        if (Error e = solveLinear(rebuild, time))
            return e;
        // The first update is always taken (below). When another iteration
        // follows, what the check finds is not used (the first iteration
        // never converges, and the next one never damps): the solution
        // becomes the point without a pass over it, once it is finite.
        const bool take = it == 1;
        bool within = false;
        if (take && it < opt.maxiter) {
            if (Error e = takeFirstUpdate(time))
                return e;
            continue;
        }
        if (Error e = checkUpdate(opt, time, take, within))
            return e;
        // The starting guess (a predictor, the last solution) is never taken
        // as it is: its error would be as large as the tolerance, step after
        // step. From the second iteration on x is a Newton result. An update
        // beyond tolerance from a point whose residual is only rounding is
        // itself rounding: iterating cannot improve the point.
        converged = it > 1 && norm <= 1.0 && (within || residualIsRounding());
        if (!converged && !take)
            takeUpdate();  // when converged, x stays the point the models were last evaluated at
    }
    if (converged)
        ++stats_.points;
    return {};
}

Error Newton::assemble(const double* hist, double gmin, double time, bool compare, bool& rebuild, bool& sameRhs)
{
    if (Error e = eq_.simulate())
        return e;
    // The matrix is rebuilt only when a model wrote a new entry value or the
    // last one carried additions of the host's own.
    const bool additions = gmin > 0.0 || eq_.hasDegenerate() || leastChange_;
    rebuild = !haveFactor_ || additions || withAdditions_ || eq_.matrixChanged();
    if (rebuild && !eq_.assembleMatrix(A_.data()))
        return nonFiniteSystem(eq_, time, x_.data(), hist);
    // A rebuilt matrix is a new system whatever b is (and every addition
    // to b below comes with one). The solver's copy of b is made on the way.
    Equations::RhsExtras extras;
    extras.last = compare && !rebuild ? bLast_.data() : nullptr;
    extras.copy = xNew_.data();
    xNewIsB_ = false;
    if (!eq_.assembleRhs(x_.data(), hist, b_.data(), extras))
        return nonFiniteSystem(eq_, time, x_.data(), hist);
    sameRhs = extras.same;
    xNewIsB_ = true;
    withAdditions_ = additions;
    if (eq_.hasDegenerate()) {
        eq_.applyDegenerate(A_.data(), x_.data(), b_.data());
        xNewIsB_ = false;
    }
    if (gmin > 0.0)
        for (int u = 0; u < eq_.nodes(); ++u)
            A_[static_cast<size_t>(eq_.pattern().diag(u))] += gmin;
    return {};
}

// The system as assembled, solved by least change (nothing is added to A or
// b: the residual and the convergence test are the system's own).
Error Newton::solveLeastChange(double time)
{
    if (!leastChangeSolver_) {
        leastChangeSolver_ = std::make_unique<LeastChange>();
        if (!leastChangeSolver_->prepare(eq_.pattern(), eq_.nodes()))
            return failure("the sparse solver could not analyse the matrix (out of memory?)");
    }
    haveFactor_ = false;  // klu_ holds no factorisation of this system
    const Factor f = leastChangeSolver_->solve(A_.data(), b_.data(), x_.data(), xNew_.data());
    if (f == Factor::Singular) {
        singularHit_ = true;
        const int u = leastChangeSolver_->singularUnknown();
        return failure(std::string("singular network")
            + (eq_.type() == ANLS_TRANSIENT ? " at time " + messageNumber(time) : std::string()) + ": "
            + eq_.describeSingular(u));
    }
    if (f == Factor::Failed)
        return failure("the sparse solver failed to factor the matrix");
    xNew_[static_cast<size_t>(eq_.size())] = 0.0;
    std::swap(b_, bLast_);
    xNewIsB_ = false;
    ++stats_.solves;
    return {};
}

Error Newton::residualWithin(const Options& opt, const double* hist, double time, bool& within)
{
    within = false;
    haveFactor_ = false;  // A_ no longer holds the factored matrix
    bool rebuild = false, sameRhs = false;
    if (Error e = assemble(hist, 0.0, time, false, rebuild, sameRhs))
        return e;
    within = residualNorm(opt) <= 1.0;
    return {};
}

std::vector<int> Newton::conflictingRows(const Options& opt) const
{
    // The rows furthest from their tolerance, at most four, in the order of
    // the unknowns.
    constexpr size_t kNamed = 4;
    std::vector<std::pair<double, int>> misses;
    for (int i = 0; i < eq_.size() && !r_.empty(); ++i) {
        const double q
            = std::fabs(r_[static_cast<size_t>(i)]) / (opt.reltol * scale_[static_cast<size_t>(i)] + opt.abstol);
        if (q > 1.0)
            misses.push_back({-q, i});
    }
    std::sort(misses.begin(), misses.end());
    if (misses.size() > kNamed)
        misses.resize(kNamed);
    std::vector<int> rows;
    for (const auto& miss : misses)
        rows.push_back(miss.second);
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::vector<int> Newton::emptyColumns() const
{
    std::vector<int> empty;
    const int32_t* colPtr = eq_.pattern().colPtr();
    for (int u = eq_.nodes(); u < eq_.size(); ++u) {
        bool zero = true;
        for (int32_t p = colPtr[u]; p < colPtr[u + 1] && zero; ++p)
            zero = A_[static_cast<size_t>(p)] == 0.0;
        if (zero)
            empty.push_back(u);
    }
    return empty;
}

bool Newton::damp(double norm)
{
    // Diverging: go back along the last update instead of solving.
    if (norm > 2.0 * previousNorm_ && norm > 1.0 && damping_ < 8) {
        ++damping_;
        for (int i = 0; i < eq_.size(); ++i) {
            last_[static_cast<size_t>(i)] *= 0.5;
            x_[static_cast<size_t>(i)] -= last_[static_cast<size_t>(i)];
        }
        return true;
    }
    previousNorm_ = norm;
    return false;
}

Error Newton::solveLinear(bool rebuild, double time)
{
    if (leastChange_)
        return solveLeastChange(time);
    // A rebuilt matrix holds a new value (the models report only changes).
    if (rebuild) {
        Factor f = klu_.factor(A_.data());
        if (f == Factor::Singular && eq_.pinDegenerate(A_.data())) {
            eq_.applyDegenerate(A_.data(), x_.data(), b_.data());
            withAdditions_ = true;
            xNewIsB_ = false;
            f = klu_.factor(A_.data());
        }
        haveFactor_ = false;
        if (f == Factor::Singular)
            return singular(time);
        if (f == Factor::Failed)
            return failure("the sparse solver failed to factor the matrix");
        haveFactor_ = true;
    }
    // The system is kept for the next comparison; its copy becomes the solution.
    if (!xNewIsB_)
        std::memcpy(xNew_.data(), b_.data(), (static_cast<size_t>(eq_.size()) + 1) * sizeof(double));
    std::swap(b_, bLast_);
    xNewIsB_ = false;
    klu_.solve(xNew_.data());
    ++stats_.solves;
    return {};
}

std::string Newton::unconverged() const
{
    if (worst_ < 0 || worst_ >= eq_.size())
        return {};
    return eq_.unknownName(worst_) + " (elements: " + eq_.elementsOf(worst_) + ")";
}

Error Newton::checkUpdate(const Options& opt, double time, bool take, bool& within)
{
    // Each share of the unknowns finds its largest update against its
    // tolerance (the first one, on ties) and keeps the updates for damping;
    // the shares are merged in order, so the unknown named is the one a
    // single sweep finds. Taking the update on the way, the present point
    // is kept in b (free until the next assembly) for a solution found not
    // finite, which must leave the point as it was.
    const double* xNew = xNew_.data();
    double* x = x_.data();
    double* kept = b_.data();
    double* last = last_.data();
    updateShares_.resize(eq_.shares());
    eq_.forShares([&](size_t share, size_t begin, size_t end) {
        UpdateShare u;
        for (size_t i = begin; i < end; ++i) {
            const double xi = x[i];
            const double d = xNew[i] - xi;
            last[i] = d;
            if (take) {
                kept[i] = xi;
                x[i] = xNew[i];
            }
            u.finite = u.finite && std::isfinite(d);
            const double q = std::fabs(d) / (opt.reltol * std::max(std::fabs(xi), std::fabs(xi + d)) + opt.abstol);
            if (q > 1.0)
                u.within = false;
            if (q > u.worst) {
                u.worst = q;
                u.at = static_cast<int>(i);
            }
        }
        updateShares_[share] = u;
    });
    within = true;
    bool finite = true;
    double worst = 0.0;
    for (const UpdateShare& u : updateShares_) {
        within = within && u.within;
        finite = finite && u.finite;
        if (u.worst > worst) {
            worst = u.worst;
            worst_ = u.at;
        }
    }
    if (take)
        damping_ = 0;
    if (finite)
        return {};
    if (take)
        std::copy(kept, kept + eq_.size(), x);
    // A factored matrix whose solution is not finite: values beyond the
    // range of numbers (a right-hand side near the largest number, or
    // pivots whose ratio is), named at the first unknown they reach.
    for (int i = 0; i < eq_.size(); ++i)
        if (!std::isfinite(xNew[i]))
            return nonFiniteSolution(eq_, i, time);
    return singular(time);
}

Error Newton::takeFirstUpdate(double time)
{
    // As checkUpdate: every update finite (and so the solution), or the
    // first unknown whose solution is not, or a singular matrix.
    const size_t n = static_cast<size_t>(eq_.size());
    if (!finiteDifferences(xNew_.data(), x_.data(), n)) {
        for (size_t i = 0; i < n; ++i)
            if (!std::isfinite(xNew_[i]))
                return nonFiniteSolution(eq_, static_cast<int>(i), time);
        return singular(time);
    }
    takeUpdate();
    return {};
}

void Newton::takeUpdate()
{
    // The update itself was kept by checkUpdate; the solution's buffer
    // becomes the point's.
    damping_ = 0;
    std::swap(x_, xNew_);
    x_[static_cast<size_t>(eq_.size())] = 0.0;
    eq_.circuit().context().x = x_.data();
}

}  // namespace engine
