// KLU's complex refactorisation and solve on a kept pivot order, for several
// matrices at once, lane by lane: LuKernel.h's walk over the pattern in
// lane packs of complex numbers, each lane doing the operations of a
// complex number alone (LuFactors.cpp's).

// Lane vectors are passed between this file's own inline functions only, so
// the calling convention of vectors wider than the target's registers is of
// no concern.
#pragma GCC diagnostic ignored "-Wpsabi"

#include "solver/LuLanes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "solver/LuKernel.h"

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

inline C broadcast(const CComplex& a) { return {splat(a.re), splat(a.im)}; }

inline CComplex lane(const C& c, int l) { return {c.re[l], c.im[l]}; }

}  // namespace

// A pack of complex numbers as LuKernel.h takes it: one matrix a lane, each
// lane with its own scale factors, its entries from LaneMatrices, its
// right-hand side and solution in an array of its own.
template <>
struct LuArith<C> {
    using Scale = V;
    using Matrix = LaneMatrices;
    using Rhs = CComplex* const*;
    static constexpr unsigned kAll = (1u << kLuLanes) - 1;

    // Entry p of every lane's matrix.
    static C entry(const LaneMatrices& A, int p)
    {
        const int32_t i = A.index[p];
        if (i < 0)
            return broadcast(A.base[p]);
        return {gather([&](int l) { return A.values[l][i].re; }), gather([&](int l) { return A.values[l][i].im; })};
    }
    static C rhs(const Rhs& b, int i)
    {
        return {gather([&](int l) { return b[l][i].re; }), gather([&](int l) { return b[l][i].im; })};
    }
    static void solution(const Rhs& b, int i, const C& x)
    {
        for (int l = 0; l < kLuLanes; ++l)
            b[l][i] = lane(x, l);
    }
    static void raise(V& r, const C& a)
    {
        for (int l = 0; l < kLuLanes; ++l) {
            const double m = luMagnitude(a.re[l], a.im[l]);
            r[l] = r[l] > m ? r[l] : m;
        }
    }
    static V floorScale(double f) { return splat(f); }
    static void unitIfZero(V& r) { r = r == splat(0.0) ? splat(1.0) : r; }
    static C scaleDiv(const C& a, V s) { return {a.re / s, a.im / s}; }

    // Smith's quotient (luDivide) in every lane without a branch: each lane
    // takes the operands of its branch, so that it does that branch's
    // operations (a sum's operands swapped, which changes no bit).
    static C divide(const C& a, const C& b)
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
    static void multSub(C& c, const C& a, const C& b)
    {
        c.re -= a.re * b.re - a.im * b.im;
        c.im -= a.im * b.re + a.re * b.im;
    }
    static unsigned zeros(const C& a)
    {
        const auto zero = (a.re == 0.0) & (a.im == 0.0);
        unsigned bits = 0;
        for (int l = 0; l < kLuLanes; ++l)
            if (zero[l])
                bits |= 1u << l;
        return bits;
    }
};

template struct LuNumbers<LaneComplex, LaneVector>;

void LuLanes::release() { *this = LuLanes(); }

CComplex LuLanes::pivot(int l, int k) const { return lane(udiag[static_cast<size_t>(k)], l); }

unsigned refactorLanes(const LuShape& shape, const LaneMatrices& A, LuLanes& numbers, const std::vector<double>& floor,
    const std::vector<int32_t>& varying)
{
    return lu::refactor<C>(shape, A, numbers, &floor, &varying);
}

void solveLanes(const LuShape& shape, LuLanes& numbers, CComplex* const* b) { lu::solve<C>(shape, numbers, b); }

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
    return lu::pivotRatio(shape.n, [&](int k) {
        const CComplex u = numbers.pivot(l, k);
        return luMagnitude(u.re, u.im);
    });
}

}  // namespace engine
