// KLU's refactorisation and solve on a kept pivot order, written once for
// every kind of number: a real, a complex, or a pack of complex numbers
// (LaneComplex: one per lane, each lane its own matrix). The walk over the
// pattern is here; the arithmetic of a kind is LuArith<T>, defined where
// the kind is instantiated (LuFactors.cpp: double and CComplex; LuLanes.cpp:
// LaneComplex). So every kind does KLU's operations in KLU's order, and a
// lane's numbers are those of its matrix refactored alone, bit for bit.
// Only those two files include this: both are compiled without contraction
// of products and sums (a fused multiply-add would round once where KLU
// rounds twice).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "solver/LuFactors.h"

namespace engine {

// The arithmetic of the kind T, as static members:
//   Scale, Matrix, Rhs     a row's scale factor (a double, or one per lane);
//                          what A's entries are read from; what the
//                          right-hand side is read from and the solution
//                          written to
//   kAll                   one bit for each lane
//   entry(A, p)            entry p of A
//   rhs(b, i)              row i of the right-hand side
//   solution(b, i, x)      row i of the solution is x
//   raise(r, a)            r becomes the larger of r and a's magnitude
//   floorScale(f)          a scale factor from a row's floor
//   unitIfZero(r)          a row of zeros is not scaled: 1 for 0
//   scaleDiv(a, s)         a / s for a scale factor s
//   divide(a, b)           a / b
//   multSub(c, a, b)       c -= a * b
//   zeros(a)               the lanes where a is 0, one bit each
template <class T>
struct LuArith;

template <class T, class S>
void LuNumbers<T, S>::allocate(const LuShape& shape)
{
    const auto n = static_cast<size_t>(shape.n);
    lx.assign(shape.li.size(), T{});
    ux.assign(shape.ui.size(), T{});
    udiag.assign(n, T{});
    offx.assign(shape.offi.size(), T{});
    rs.assign(n, S{});
    work.assign(n, T{});
}

template <class T, class S>
size_t LuNumbers<T, S>::bytes() const
{
    return (lx.capacity() + ux.capacity() + udiag.capacity() + offx.capacity() + work.capacity()) * sizeof(T)
        + rs.capacity() * sizeof(S);
}

namespace lu {

template <class T>
using Numbers = LuNumbers<T, typename LuArith<T>::Scale>;

// Each row's scale is its largest magnitude (rows of zeros are not scaled),
// taken over the entries in the order of A, or, with a floor (the largest
// magnitude of the entries that are not in `varying`), over the varying
// entries only.
template <class T>
void scaleRows(const LuShape& shape, const typename LuArith<T>::Matrix& A, typename LuArith<T>::Scale* rs,
    const std::vector<double>* floor, const std::vector<int32_t>* varying)
{
    using Arith = LuArith<T>;
    const int n = shape.n;
    const int32_t* pinv = shape.pinv.data();
    const int32_t* aRows = shape.aRows;
    const int nnz = shape.aPtr[n];
    if (floor == nullptr) {
        std::fill(rs, rs + n, typename Arith::Scale{});
        for (int p = 0; p < nnz; ++p)
            Arith::raise(rs[pinv[aRows[p]]], Arith::entry(A, p));
    } else {
        for (int k = 0; k < n; ++k)
            rs[k] = Arith::floorScale((*floor)[static_cast<size_t>(k)]);
        for (const int32_t p : *varying)
            if (p >= 0 && p < nnz)
                Arith::raise(rs[pinv[aRows[p]]], Arith::entry(A, p));
    }
    for (int k = 0; k < n; ++k)
        Arith::unitIfZero(rs[k]);
}

// Pivot column k's entries of A, scaled: those of earlier blocks (the block
// starts at k1) to the off-diagonal blocks' numbers from poff on, the
// others into X by their row within the block. Inline in the column loop,
// where the arrays' addresses stay in registers from column to column.
template <class T>
[[gnu::always_inline]] inline void scatterColumn(
    const LuShape& shape, const typename LuArith<T>::Matrix& A, Numbers<T>& numbers, int k, int k1, int32_t& poff)
{
    using Arith = LuArith<T>;
    const int32_t* pinv = shape.pinv.data();
    const int32_t* aRows = shape.aRows;
    const auto* rs = numbers.rs.data();
    T* offx = numbers.offx.data();
    T* X = numbers.work.data();
    const int col = shape.q[static_cast<size_t>(k)];
    for (int p = shape.aPtr[col]; p < shape.aPtr[col + 1]; ++p) {
        const int r = pinv[aRows[p]];
        if (r < k1)
            offx[poff++] = Arith::scaleDiv(Arith::entry(A, p), rs[r]);
        else
            X[r - k1] = Arith::scaleDiv(Arith::entry(A, p), rs[r]);
    }
}

// The columns k1..k2-1 of a block larger than 1, left-looking: the lanes
// that met a zero pivot, added to `failed`. A lane that fails goes on with
// the others (its numbers unused), until every lane has failed; X is left
// at zero either way.
template <class T>
unsigned factorBlock(const LuShape& shape, const typename LuArith<T>::Matrix& A, Numbers<T>& numbers, int k1, int k2,
    int32_t& poff, unsigned failed)
{
    using Arith = LuArith<T>;
    const int32_t* lp = shape.lp.data();
    const int32_t* li = shape.li.data();
    const int32_t* up = shape.up.data();
    const int32_t* ui = shape.ui.data();
    T* lx = numbers.lx.data();
    T* ux = numbers.ux.data();
    T* X = numbers.work.data();
    for (int k = k1; k < k2; ++k) {
        scatterColumn<T>(shape, A, numbers, k, k1, poff);
        // U's column, updating X by the columns of L it reaches.
        for (int p = up[k]; p < up[k + 1]; ++p) {
            const int j = ui[p];
            const T u = X[j];
            X[j] = T{};
            ux[p] = u;
            const int jg = j + k1;
            for (int e = lp[jg]; e < lp[jg + 1]; ++e)
                Arith::multSub(X[li[e]], lx[e], u);
        }
        const T pivot = X[k - k1];
        X[k - k1] = T{};
        failed |= Arith::zeros(pivot);
        if (failed == Arith::kAll) {
            std::fill(X, X + (k2 - k1), T{});
            return failed;
        }
        numbers.udiag[static_cast<size_t>(k)] = pivot;
        for (int e = lp[k]; e < lp[k + 1]; ++e) {
            const int i = li[e];
            lx[e] = Arith::divide(X[i], pivot);
            X[i] = T{};
        }
    }
    return failed;
}

// KLU's refactorisation of A, its rows scaled (`floor` and `varying` as for
// scaleRows): the lanes that met a zero pivot of a block larger than 1, one
// bit each (their numbers are then unusable until the next refactor).
template <class T>
unsigned refactor(const LuShape& shape, const typename LuArith<T>::Matrix& A, Numbers<T>& numbers,
    const std::vector<double>* floor, const std::vector<int32_t>* varying)
{
    scaleRows<T>(shape, A, numbers.rs.data(), floor, varying);
    unsigned failed = 0;
    int32_t poff = 0;
    const size_t blockCount = shape.blocks.size() - 1;
    for (size_t b = 0; b < blockCount; ++b) {
        const int k1 = shape.blocks[b], k2 = shape.blocks[b + 1];
        if (k2 - k1 > 1) {
            failed = factorBlock<T>(shape, A, numbers, k1, k2, poff, failed);
            if (failed == LuArith<T>::kAll)
                return failed;
            continue;
        }
        // A block of one: its pivot as it is.
        scatterColumn<T>(shape, A, numbers, k1, k1, poff);
        numbers.udiag[static_cast<size_t>(k1)] = numbers.work[0];
        numbers.work[0] = T{};
    }
    return failed;
}

// KLU's solve of A x = b in place: scaled and permuted, then block by block
// from the last, each block's L then U, then its off-diagonal entries taken
// from the rows above.
template <class T>
void solve(const LuShape& shape, Numbers<T>& numbers, typename LuArith<T>::Rhs b)
{
    using Arith = LuArith<T>;
    const int n = shape.n;
    const int32_t* lp = shape.lp.data();
    const int32_t* li = shape.li.data();
    const int32_t* up = shape.up.data();
    const int32_t* ui = shape.ui.data();
    const int32_t* offp = shape.offp.data();
    const int32_t* offi = shape.offi.data();
    const auto* rs = numbers.rs.data();
    const T* lx = numbers.lx.data();
    const T* ux = numbers.ux.data();
    const T* udiag = numbers.udiag.data();
    const T* offx = numbers.offx.data();
    T* X = numbers.work.data();

    for (int k = 0; k < n; ++k)
        X[k] = Arith::scaleDiv(Arith::rhs(b, shape.pnum[static_cast<size_t>(k)]), rs[k]);
    for (size_t block = shape.blocks.size() - 1; block-- > 0;) {
        const int k1 = shape.blocks[block], k2 = shape.blocks[block + 1];
        if (k2 - k1 == 1) {
            X[k1] = Arith::divide(X[k1], udiag[k1]);
        } else {
            T* Xb = X + k1;
            for (int k = k1; k < k2; ++k) {
                const T x = X[k];
                for (int e = lp[k]; e < lp[k + 1]; ++e)
                    Arith::multSub(Xb[li[e]], lx[e], x);
            }
            for (int k = k2 - 1; k >= k1; --k) {
                const T x = Arith::divide(X[k], udiag[k]);
                X[k] = x;
                for (int e = up[k]; e < up[k + 1]; ++e)
                    Arith::multSub(Xb[ui[e]], ux[e], x);
            }
        }
        if (block > 0)
            for (int k = k1; k < k2; ++k) {
                const T x = X[k];
                for (int e = offp[k]; e < offp[k + 1]; ++e)
                    Arith::multSub(X[offi[e]], offx[e], x);
            }
    }
    for (int k = 0; k < n; ++k) {
        Arith::solution(b, shape.q[static_cast<size_t>(k)], X[k]);
        X[k] = T{};
    }
}

// KLU's estimate of the reciprocal condition from the magnitudes of the n
// pivots (magnitude(k)): the least over the largest, 0 when a pivot is 0 or
// not a number.
template <class Magnitude>
double pivotRatio(int n, const Magnitude& magnitude)
{
    double least = 0.0, most = 0.0;
    for (int k = 0; k < n; ++k) {
        const double m = magnitude(k);
        if (std::isnan(m) || m == 0.0)
            return 0.0;
        least = k == 0 ? m : std::min(least, m);
        most = k == 0 ? m : std::max(most, m);
    }
    const double ratio = least / most;
    return std::isnan(ratio) || ratio == 0.0 ? 0.0 : ratio;
}

}  // namespace lu

}  // namespace engine
