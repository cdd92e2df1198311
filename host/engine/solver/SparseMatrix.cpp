// Pattern construction (counting sort by column), KLU's analysis and its
// factorisation with pivoting; refactorisations and solves in LuFactors.
#include "solver/SparseMatrix.h"

#include <klu.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
klu_symbolic* sym(void* p) { return static_cast<klu_symbolic*>(p); }
}  // namespace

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
    for (int i = 0; i < n_; ++i)
        pending_.push_back({i, i});
    std::vector<int32_t> count(static_cast<size_t>(n_) + 1, 0);
    for (const Pair& p : pending_)
        if (p.row >= 0 && p.row < n_ && p.col >= 0 && p.col < n_)
            ++count[static_cast<size_t>(p.col) + 1];
    for (int i = 0; i < n_; ++i)
        count[static_cast<size_t>(i) + 1] += count[static_cast<size_t>(i)];
    std::vector<int32_t> bucket(static_cast<size_t>(count[static_cast<size_t>(n_)]));
    std::vector<int32_t> fill(count.begin(), count.end() - 1);
    for (const Pair& p : pending_)
        if (p.row >= 0 && p.row < n_ && p.col >= 0 && p.col < n_)
            bucket[static_cast<size_t>(fill[static_cast<size_t>(p.col)]++)] = p.row;
    std::vector<Pair>().swap(pending_);
    rows_.clear();
    rows_.reserve(bucket.size());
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

KluSolver::KluSolver(bool complexValues) : complex_(complexValues)
{
    common_ = new klu_common;
    klu_defaults(common_);
}

KluSolver::~KluSolver()
{
    forgetNumeric();
    delete common_;
}

void KluSolver::forgetNumeric()
{
    order_.reset();
    std::vector<double>().swap(rowFloor_);
    floorFor_ = nullptr;
    real_ = LuNumbers<double>();
    complexNumbers_ = LuNumbers<CComplex>();
}

size_t KluSolver::factorBytes(bool withOrder) const
{
    return real_.bytes() + complexNumbers_.bytes() + (withOrder && order_ ? order_->bytes() : 0);
}

bool KluSolver::analyze(const Pattern& p)
{
    forgetNumeric();
    symbolic_.reset();
    pattern_ = &p;
    n_ = p.n();
    return reanalyze();
}

bool KluSolver::reanalyze()
{
    if (analyzed())
        return true;
    klu_symbolic* s
        = klu_analyze(n_, const_cast<int32_t*>(pattern_->colPtr()), const_cast<int32_t*>(pattern_->rows()), common_);
    if (s == nullptr)
        return false;
    // Freed by whichever solver lets it go last.
    symbolic_.reset(s, [](void* q) {
        klu_common c;
        klu_defaults(&c);
        klu_symbolic* f = sym(q);
        klu_free_symbolic(&f, &c);
    });
    return true;
}

void KluSolver::shareAnalysis(const KluSolver& other)
{
    forgetNumeric();
    symbolic_ = other.symbolic_;
    pattern_ = other.pattern_;
    n_ = other.n_;
}

void KluSolver::shareOrder(const KluSolver& other, bool numbers)
{
    shareAnalysis(other);
    order_ = other.order_;
    rcondFull_ = other.rcondFull_;
    if (order_ == nullptr || !numbers)
        return;
    if (complex_)
        complexNumbers_.allocate(*order_);
    else
        real_.allocate(*order_);
}

Factor KluSolver::factor(const void* values, bool numbers)
{
    singularCol_ = -1;
    if (n_ == 0)
        return Factor::Ok;
    if (symbolic_ == nullptr)
        return Factor::Failed;
    if (order_ != nullptr) {
        if (refactor(values))
            return Factor::Ok;
        forgetNumeric();  // a pivot that became tiny in the kept order: pivot afresh
    }
    auto* Ap = const_cast<int32_t*>(pattern_->colPtr());
    auto* Ai = const_cast<int32_t*>(pattern_->rows());
    auto* Ax = const_cast<double*>(static_cast<const double*>(values));
    klu_symbolic* s = sym(symbolic_.get());
    klu_numeric* numeric = complex_ ? klu_z_factor(Ap, Ai, Ax, s, common_) : klu_factor(Ap, Ai, Ax, s, common_);
    ++factors_;
    if (numeric == nullptr) {
        if (common_->status == KLU_SINGULAR) {
            singularCol_ = static_cast<int>(common_->singular_col);
            return Factor::Singular;
        }
        return Factor::Failed;
    }
    const int rc = complex_ ? klu_z_rcond(s, numeric, common_) : klu_rcond(s, numeric, common_);
    rcondFull_ = rc && std::isfinite(common_->rcond) ? common_->rcond : 0.0;
    // Only the pivot order is taken from KLU: its object also holds the
    // working memory of a factorisation with pivoting and numbers that a
    // refactorisation in that order gives bit for bit. The memory that
    // holds no index goes back first (KLU frees these blocks alone, Xwork
    // and Iwork lying in Work), so that KLU's object and the order take no
    // more than KLU's object did; the numbers are made once it is gone.
    for (void** block : {&numeric->Work, &numeric->Udiag, &numeric->Offx, reinterpret_cast<void**>(&numeric->Rs)})
        *block = SuiteSparse_free(*block);
    numeric->Xwork = nullptr;
    numeric->Iwork = nullptr;
    order_ = complex_ ? takeShape<CComplex>(s, numeric, *pattern_) : takeShape<double>(s, numeric, *pattern_);
    if (complex_)
        klu_z_free_numeric(&numeric, common_);
    else
        klu_free_numeric(&numeric, common_);
    if (!numbers)
        return Factor::Ok;
    const bool same = complex_ ? refactorNumbers(static_cast<const CComplex*>(values), complexNumbers_)
                               : refactorNumbers(static_cast<const double*>(values), real_);
    if (!same) {
        forgetNumeric();
        return Factor::Failed;  // not reached: the same operations as KLU's, on pivots KLU found nonzero
    }
    return Factor::Ok;
}

template <class T>
bool KluSolver::refactorNumbers(const T* values, LuNumbers<T>& numbers)
{
    numbers.allocate(*order_);
    return refactorLu(*order_, values, numbers);
}

bool KluSolver::refactor(const void* values) { return refactorWith(values, nullptr); }

bool KluSolver::refactor(const void* values, const std::vector<int32_t>& varying)
{
    return refactorWith(values, &varying);
}

namespace {

enum class Pivots { Fine, Tiny, Unclear };

// Whether the complex pivots pivot(0..n-1) are clearly above or below
// `least` against each other, without KLU's estimate. That estimate is the
// least magnitude of a pivot over the largest. A complex magnitude lies
// between the larger part m and m*sqrt(2), so the ratio of the parts'
// bounds, widened by 1.5 for rounding, decides when it is far from `least`;
// otherwise KLU's estimate is computed.
Pivots clearBounds(double low, double high, double least);

template <class Pivot>
Pivots clearPivots(int n, double least, const Pivot& pivot)
{
    double low = HUGE_VAL, high = 0.0;
    for (int k = 0; k < n; ++k) {
        const CComplex u = pivot(k);
        const double m = std::max(std::fabs(u.re), std::fabs(u.im));
        if (!(m > 0.0) || !std::isfinite(m))
            return Pivots::Unclear;  // a zero or non-finite pivot: KLU's rules
        low = std::min(low, m);
        high = std::max(high, m);
    }
    return clearBounds(low, high, least);
}

// The same from the least and the largest bound of the pivots.
Pivots clearBounds(double low, double high, double least)
{
    const double below = low / (high * 1.5), above = low * 1.5 / high;
    if (std::isfinite(below) && below > least * 1.01)
        return Pivots::Fine;
    if (std::isfinite(above) && above < least * 0.99)
        return Pivots::Tiny;
    return Pivots::Unclear;
}

}  // namespace

bool KluSolver::refactorWith(const void* values, const std::vector<int32_t>* varying)
{
    singularCol_ = -1;
    if (n_ == 0)
        return true;
    if (order_ == nullptr)
        return false;
    if (complex_ ? complexNumbers_.udiag.empty() : real_.udiag.empty()) {
        if (complex_)
            complexNumbers_.allocate(*order_);
        else
            real_.allocate(*order_);
    }
    bool ok;
    if (varying != nullptr) {
        if (floorFor_ != varying) {
            rowFloor_ = complex_ ? rowFloor(*order_, static_cast<const CComplex*>(values), *varying)
                                 : rowFloor(*order_, static_cast<const double*>(values), *varying);
            floorFor_ = varying;
        }
        ok = complex_ ? refactorLu(*order_, static_cast<const CComplex*>(values), complexNumbers_, rowFloor_, *varying)
                      : refactorLu(*order_, static_cast<const double*>(values), real_, rowFloor_, *varying);
    } else {
        ok = complex_ ? refactorLu(*order_, static_cast<const CComplex*>(values), complexNumbers_)
                      : refactorLu(*order_, static_cast<const double*>(values), real_);
    }
    if (!ok)
        return false;
    const bool pass = complex_
        ? pivotsPass(
            [this](double least) {
                return clearPivots(n_, least, [this](int k) { return complexNumbers_.udiag[static_cast<size_t>(k)]; });
            },
            [this] { return pivotRatio(*order_, complexNumbers_); })
        : pivotsPass([](double) { return Pivots::Unclear; }, [this] { return pivotRatio(*order_, real_); });
    if (!pass)
        return false;
    ++refactors_;
    return true;
}

template <class Clear, class Ratio>
bool KluSolver::pivotsPass(const Clear& clearOf, const Ratio& ratio) const
{
    // The smallest pivot against the largest, as against the last
    // factorisation with pivoting: far smaller means a tiny pivot (or
    // below the fixed floor, when there is one).
    const double least = orderFloor_ > 0.0 ? orderFloor_ : 1e-6 * rcondFull_;
    const Pivots clear = clearOf(least);
    if (clear == Pivots::Tiny)
        return false;
    if (clear == Pivots::Unclear) {
        const double r = ratio();
        if (!std::isfinite(r) || r <= least)
            return false;
    }
    return true;
}

unsigned KluSolver::refactorLanes(const LaneMatrices& A, const std::vector<int32_t>& varying, LuLanes& lanes)
{
    singularCol_ = -1;
    if (n_ == 0)
        return (1u << kLuLanes) - 1;
    if (order_ == nullptr || !complex_)
        return 0;
    if (floorFor_ != &varying) {
        rowFloor_ = rowFloor(*order_, A.base, varying);
        floorFor_ = &varying;
    }
    if (lanes.empty())
        makeLanes(lanes);
    const unsigned failed = engine::refactorLanes(*order_, A, lanes, rowFloor_, varying);
    double low[kLuLanes], high[kLuLanes];
    const unsigned unclear = lanePivotBounds(lanes, low, high);
    unsigned passed = 0;
    for (int l = 0; l < kLuLanes; ++l)
        if (((failed >> l) & 1u) == 0
            && pivotsPass(
                [&](double least) {
                    return ((unclear >> l) & 1u) != 0 ? Pivots::Unclear : clearBounds(low[l], high[l], least);
                },
                [&] { return lanePivotRatio(*order_, lanes, l); })) {
            passed |= 1u << l;
            ++refactors_;
        }
    return passed;
}

void KluSolver::makeLanes(LuLanes& lanes)
{
    // The solver's own numbers go back first (a refactor() makes them
    // again), so that the lanes may take their memory.
    complexNumbers_ = LuNumbers<CComplex>();
    if (order_ != nullptr)
        lanes.allocate(*order_);
}

void KluSolver::solveLanes(LuLanes& lanes, CComplex* const* b) const
{
    if (n_ > 0 && order_ != nullptr && !lanes.empty())
        engine::solveLanes(*order_, lanes, b);
}

bool KluSolver::solve(void* rhs)
{
    if (n_ == 0)
        return true;
    if (order_ == nullptr)
        return false;
    if (complex_)
        solveLu(*order_, complexNumbers_, static_cast<CComplex*>(rhs));
    else
        solveLu(*order_, real_, static_cast<double*>(rhs));
    return true;
}

}  // namespace engine
