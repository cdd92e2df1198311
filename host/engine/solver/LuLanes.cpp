// KLU's complex refactorisation and solve on a kept pivot order, for several
// matrices at once, lane by lane: the operations of LuFactors.cpp, each lane
// its own. Compiled without contraction of products and sums (a fused
// multiply-add would round once where KLU rounds twice).
#include "solver/LuLanes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Lane vectors are passed between this file's own inline functions only, so
// the calling convention of vectors wider than the target's registers is of
// no concern.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace engine {

namespace {

typedef int64_t LaneMask __attribute__((vector_size(8 * kLuLanes)));
using V = LaneVector;
using C = LaneComplex;

// A vector of the lanes' values of one part (no arithmetic: -0 stays -0).
template <class Part>
inline V gather(const Part& part)
{
    double parts[kLuLanes];
    for (int l = 0; l < kLuLanes; ++l)
        parts[l] = part(l);
    V v;
    std::memcpy(&v, parts, sizeof v);
    return v;
}

inline V splat(double x)
{
    return gather([x](int) { return x; });
}

inline V absolute(V v)
{
    LaneMask bits;
    std::memcpy(&bits, &v, sizeof v);
    bits &= INT64_MAX;
    V a;
    std::memcpy(&a, &bits, sizeof a);
    return a;
}

// c -= a*b, as multSub of LuFactors.cpp.
inline void multSub(C& c, const C& a, const C& b)
{
    c.re -= a.re * b.re - a.im * b.im;
    c.im -= a.im * b.re + a.re * b.im;
}

// Smith's quotient (luDivide) in every lane without a branch: each lane
// takes the operands of its branch, so that it does that branch's
// operations (a sum's operands swapped, which changes no bit).
inline C divide(const C& a, const C& b)
{
    const auto byRe = absolute(b.re) >= absolute(b.im);
    const V p = byRe ? b.re : b.im;  // the part of larger magnitude
    const V q = byRe ? b.im : b.re;
    const V r = q / p;
    const V den = p + r * q;
    const V s = byRe ? a.re : a.im;
    const V t = byRe ? a.im : a.re;
    const V reR = a.re * r, imR = a.im * r;
    const V x = byRe ? a.im : imR;
    const V y = byRe ? reR : a.re;
    return {(s + t * r) / den, (x - y) / den};
}

inline C scaleDiv(const C& a, V s) { return {a.re / s, a.im / s}; }

inline C broadcast(const CComplex& a) { return {splat(a.re), splat(a.im)}; }

// Entry p of every lane's matrix.
inline C entry(const LaneMatrices& A, int p)
{
    const int32_t i = A.index[p];
    if (i < 0)
        return broadcast(A.base[p]);
    return {gather([&](int l) { return A.values[l][i].re; }), gather([&](int l) { return A.values[l][i].im; })};
}

inline CComplex lane(const C& c, int l) { return {c.re[l], c.im[l]}; }

// The row scaling of refactorLu with a floor, lane by lane.
void scaleLanes(const LuShape& shape, const LaneMatrices& A, V* rs, const std::vector<double>& floor,
    const std::vector<int32_t>& varying)
{
    const int n = shape.n;
    const int32_t* pinv = shape.pinv.data();
    const int32_t* aRows = shape.aRows;
    const int nnz = shape.aPtr[n];
    for (int k = 0; k < n; ++k)
        rs[k] = splat(floor[static_cast<size_t>(k)]);
    for (const int32_t p : varying)
        if (p >= 0 && p < nnz) {
            const C a = entry(A, p);
            V& r = rs[pinv[aRows[p]]];
            for (int l = 0; l < kLuLanes; ++l) {
                const double m = luMagnitude(a.re[l], a.im[l]);
                r[l] = r[l] > m ? r[l] : m;
            }
        }
    const V one = splat(1.0);
    for (int k = 0; k < n; ++k)
        rs[k] = rs[k] == splat(0.0) ? one : rs[k];
}

}  // namespace

void LuLanes::allocate(const LuShape& shape)
{
    const auto n = static_cast<size_t>(shape.n);
    const C zero{};
    lx.assign(shape.li.size(), zero);
    ux.assign(shape.ui.size(), zero);
    udiag.assign(n, zero);
    offx.assign(shape.offi.size(), zero);
    rs.assign(n, V{});
    work.assign(n, zero);
}

void LuLanes::release() { *this = LuLanes(); }

size_t LuLanes::bytes() const
{
    return (lx.capacity() + ux.capacity() + udiag.capacity() + offx.capacity() + work.capacity()) * sizeof(C)
        + rs.capacity() * sizeof(V);
}

CComplex LuLanes::pivot(int l, int k) const { return lane(udiag[static_cast<size_t>(k)], l); }

unsigned refactorLanes(const LuShape& shape, const LaneMatrices& A, LuLanes& numbers, const std::vector<double>& floor,
    const std::vector<int32_t>& varying)
{
    scaleLanes(shape, A, numbers.rs.data(), floor, varying);
    const int32_t* pinv = shape.pinv.data();
    const int32_t* aRows = shape.aRows;
    const int32_t* aPtr = shape.aPtr;
    const int32_t* q = shape.q.data();
    const int32_t* lp = shape.lp.data();
    const int32_t* li = shape.li.data();
    const int32_t* up = shape.up.data();
    const int32_t* ui = shape.ui.data();
    const V* rs = numbers.rs.data();
    C* lx = numbers.lx.data();
    C* ux = numbers.ux.data();
    C* udiag = numbers.udiag.data();
    C* offx = numbers.offx.data();
    C* X = numbers.work.data();
    const C zero{};

    unsigned failed = 0;
    int32_t poff = 0;
    const size_t blockCount = shape.blocks.size() - 1;
    for (size_t b = 0; b < blockCount; ++b) {
        const int k1 = shape.blocks[b], k2 = shape.blocks[b + 1];
        if (k2 - k1 == 1) {
            const int col = q[k1];
            C s = zero;
            for (int p = aPtr[col]; p < aPtr[col + 1]; ++p) {
                const int r = pinv[aRows[p]];
                if (r < k1)
                    offx[poff++] = scaleDiv(entry(A, p), rs[r]);
                else
                    s = scaleDiv(entry(A, p), rs[r]);
            }
            udiag[k1] = s;
            continue;
        }
        for (int k = k1; k < k2; ++k) {
            const int col = q[k];
            for (int p = aPtr[col]; p < aPtr[col + 1]; ++p) {
                const int r = pinv[aRows[p]];
                if (r < k1)
                    offx[poff++] = scaleDiv(entry(A, p), rs[r]);
                else
                    X[r - k1] = scaleDiv(entry(A, p), rs[r]);
            }
            for (int p = up[k]; p < up[k + 1]; ++p) {
                const int j = ui[p];
                const C u = X[j];
                X[j] = zero;
                ux[p] = u;
                const int jg = j + k1;
                for (int e = lp[jg]; e < lp[jg + 1]; ++e)
                    multSub(X[li[e]], lx[e], u);
            }
            const C pivot = X[k - k1];
            X[k - k1] = zero;
            // A lane whose pivot is 0 fails; it goes on with the others
            // (its numbers unused), so that the work vector ends at 0.
            const auto isZero = (pivot.re == 0.0) & (pivot.im == 0.0);
            for (int l = 0; l < kLuLanes; ++l)
                if (isZero[l])
                    failed |= 1u << l;
            udiag[k] = pivot;
            for (int e = lp[k]; e < lp[k + 1]; ++e) {
                const int i = li[e];
                lx[e] = divide(X[i], pivot);
                X[i] = zero;
            }
        }
    }
    return failed;
}

void solveLanes(const LuShape& shape, LuLanes& numbers, CComplex* const* b)
{
    const int n = shape.n;
    const int32_t* lp = shape.lp.data();
    const int32_t* li = shape.li.data();
    const int32_t* up = shape.up.data();
    const int32_t* ui = shape.ui.data();
    const int32_t* offp = shape.offp.data();
    const int32_t* offi = shape.offi.data();
    const int32_t* pnum = shape.pnum.data();
    const int32_t* q = shape.q.data();
    const V* rs = numbers.rs.data();
    const C* lx = numbers.lx.data();
    const C* ux = numbers.ux.data();
    const C* udiag = numbers.udiag.data();
    const C* offx = numbers.offx.data();
    C* X = numbers.work.data();

    for (int k = 0; k < n; ++k) {
        const int32_t row = pnum[k];
        const C v{gather([&](int l) { return b[l][row].re; }), gather([&](int l) { return b[l][row].im; })};
        X[k] = scaleDiv(v, rs[k]);
    }
    for (size_t block = shape.blocks.size() - 1; block-- > 0;) {
        const int k1 = shape.blocks[block], k2 = shape.blocks[block + 1];
        if (k2 - k1 == 1) {
            X[k1] = divide(X[k1], udiag[k1]);
        } else {
            C* Xb = X + k1;
            for (int k = k1; k < k2; ++k) {
                const C x = X[k];
                for (int e = lp[k]; e < lp[k + 1]; ++e)
                    multSub(Xb[li[e]], lx[e], x);
            }
            for (int k = k2 - 1; k >= k1; --k) {
                const C x = divide(X[k], udiag[k]);
                X[k] = x;
                for (int e = up[k]; e < up[k + 1]; ++e)
                    multSub(Xb[ui[e]], ux[e], x);
            }
        }
        if (block > 0)
            for (int k = k1; k < k2; ++k) {
                const C x = X[k];
                for (int e = offp[k]; e < offp[k + 1]; ++e)
                    multSub(X[offi[e]], offx[e], x);
            }
    }
    const C zero{};
    for (int k = 0; k < n; ++k) {
        for (int l = 0; l < kLuLanes; ++l)
            b[l][q[k]] = lane(X[k], l);
        X[k] = zero;
    }
}

unsigned lanePivotBounds(const LuLanes& numbers, double* low, double* high)
{
    // Each lane as a loop over its pivots would take: m = max(|re|, |im|),
    // then min and max, in the same order (std::min and std::max's). A
    // pivot whose m is 0 makes the least 0; one that is not finite makes
    // the sum of m * 0 not a number.
    V lo = splat(HUGE_VAL), hi = splat(0.0), poison = splat(0.0);
    for (const C& u : numbers.udiag) {
        const V re = absolute(u.re), im = absolute(u.im);
        const V m = re < im ? im : re;
        poison += m * 0.0;
        lo = m < lo ? m : lo;
        hi = hi < m ? m : hi;
    }
    unsigned unclear = 0;
    for (int l = 0; l < kLuLanes; ++l) {
        low[l] = lo[l];
        high[l] = hi[l];
        if (lo[l] == 0.0 || poison[l] != 0.0)
            unclear |= 1u << l;
    }
    return unclear;
}

double lanePivotRatio(const LuShape& shape, const LuLanes& numbers, int l)
{
    // pivotRatio on lane l's pivots.
    double least = 0.0, most = 0.0;
    for (int k = 0; k < shape.n; ++k) {
        const CComplex u = numbers.pivot(l, k);
        const double m = luMagnitude(u.re, u.im);
        if (std::isnan(m) || m == 0.0)
            return 0.0;
        least = k == 0 ? m : std::min(least, m);
        most = k == 0 ? m : std::max(most, m);
    }
    const double ratio = least / most;
    return std::isnan(ratio) || ratio == 0.0 ? 0.0 : ratio;
}

}  // namespace engine
