// KLU's refactorisation and solve on a kept pivot order, in flat arrays:
// the same operations in the same order as KLU, so the same numbers.
#include "solver/LuFactors.h"

#include <klu.h>

#include <algorithm>
#include <cmath>

#include "solver/SparseMatrix.h"

namespace engine {

// ---------------------------------------------------------------------------
// KLU's scalar operations, real and complex: c -= a*b, a/b, a/s for a real
// scale s, the magnitude, and the zero test of a pivot.

double luMagnitude(double x, double y)
{
    // The magnitude without overflow, as SuiteSparse takes it.
    x = std::fabs(x);
    y = std::fabs(y);
    if (x >= y) {
        if (x + y == x)
            return x;
        const double r = y / x;
        return x * std::sqrt(1.0 + r * r);
    }
    if (y + x == y)
        return y;
    const double r = x / y;
    return y * std::sqrt(1.0 + r * r);
}

CComplex luDivide(const CComplex& a, const CComplex& b)
{
    // Smith's quotient, as SuiteSparse takes it.
    if (std::fabs(b.re) >= std::fabs(b.im)) {
        const double r = b.im / b.re;
        const double den = b.re + r * b.im;
        return {(a.re + a.im * r) / den, (a.im - a.re * r) / den};
    }
    const double r = b.re / b.im;
    const double den = r * b.re + b.im;
    return {(a.re * r + a.im) / den, (a.im * r - a.re) / den};
}

namespace {

inline void multSub(double& c, double a, double b) { c -= a * b; }
inline void multSub(CComplex& c, const CComplex& a, const CComplex& b)
{
    c.re -= a.re * b.re - a.im * b.im;
    c.im -= a.im * b.re + a.re * b.im;
}
inline double divide(double a, double b) { return a / b; }
inline CComplex divide(const CComplex& a, const CComplex& b) { return luDivide(a, b); }
inline double scaleDiv(double a, double s) { return a / s; }
inline CComplex scaleDiv(const CComplex& a, double s) { return {a.re / s, a.im / s}; }
inline double magnitude(double a) { return std::fabs(a); }
inline double magnitude(const CComplex& a) { return luMagnitude(a.re, a.im); }
inline bool isZero(double a) { return a == 0.0; }
inline bool isZero(const CComplex& a) { return a.re == 0.0 && a.im == 0.0; }

// A column of L or U in KLU's block storage: its indices (ints), then its
// values from the next whole entry on.
template <class T>
void column(const void* block, int offset, int length, const int*& index, const T*& value)
{
    const T* unit = static_cast<const T*>(block) + offset;
    index = reinterpret_cast<const int*>(unit);
    value = unit + (sizeof(int) * static_cast<size_t>(length) + sizeof(T) - 1) / sizeof(T);
}

size_t vectorBytes(const std::vector<int32_t>& v) { return v.capacity() * sizeof(int32_t); }

}  // namespace

size_t LuShape::bytes() const
{
    size_t total = 0;
    for (const auto* v : {&blocks, &q, &pnum, &pinv, &lp, &li, &up, &ui, &offp, &offi})
        total += vectorBytes(*v);
    return total;
}

template <class T>
void LuNumbers<T>::allocate(const LuShape& shape)
{
    const auto n = static_cast<size_t>(shape.n);
    lx.assign(shape.li.size(), T());
    ux.assign(shape.ui.size(), T());
    udiag.assign(n, T());
    offx.assign(shape.offi.size(), T());
    rs.assign(n, 0.0);
    work.assign(n, T());
}

template <class T>
size_t LuNumbers<T>::bytes() const
{
    return (lx.capacity() + ux.capacity() + udiag.capacity() + offx.capacity() + work.capacity()) * sizeof(T)
        + rs.capacity() * sizeof(double);
}

template <class T>
std::shared_ptr<const LuShape> takeShape(const void* symbolicObject, const void* numericObject, const Pattern& pattern)
{
    const auto* symbolic = static_cast<const klu_symbolic*>(symbolicObject);
    const auto* numeric = static_cast<const klu_numeric*>(numericObject);
    auto shape = std::make_shared<LuShape>();
    const int n = symbolic->n;
    shape->n = n;
    shape->blocks.assign(symbolic->R, symbolic->R + symbolic->nblocks + 1);
    shape->q.assign(symbolic->Q, symbolic->Q + n);
    shape->pnum.assign(numeric->Pnum, numeric->Pnum + n);
    shape->aPtr = pattern.colPtr();
    shape->aRows = pattern.rows();
    shape->pinv.assign(numeric->Pinv, numeric->Pinv + n);
    // L and U column by column in pivot order; the blocks of one have none.
    shape->lp.assign(static_cast<size_t>(n) + 1, 0);
    shape->up.assign(static_cast<size_t>(n) + 1, 0);
    shape->li.reserve(static_cast<size_t>(numeric->lnz));
    shape->ui.reserve(static_cast<size_t>(numeric->unz));
    for (int b = 0; b < symbolic->nblocks; ++b) {
        const int k1 = symbolic->R[b], k2 = symbolic->R[b + 1];
        for (int k = k1; k < k2; ++k) {
            shape->lp[static_cast<size_t>(k)] = static_cast<int32_t>(shape->li.size());
            shape->up[static_cast<size_t>(k)] = static_cast<int32_t>(shape->ui.size());
            if (k2 - k1 == 1)
                continue;
            const int* index;
            const T* value;
            column<T>(numeric->LUbx[b], numeric->Lip[k], numeric->Llen[k], index, value);
            shape->li.insert(shape->li.end(), index, index + numeric->Llen[k]);
            column<T>(numeric->LUbx[b], numeric->Uip[k], numeric->Ulen[k], index, value);
            shape->ui.insert(shape->ui.end(), index, index + numeric->Ulen[k]);
        }
    }
    shape->lp[static_cast<size_t>(n)] = static_cast<int32_t>(shape->li.size());
    shape->up[static_cast<size_t>(n)] = static_cast<int32_t>(shape->ui.size());
    shape->li.shrink_to_fit();
    shape->ui.shrink_to_fit();
    shape->offp.assign(numeric->Offp, numeric->Offp + n + 1);
    shape->offi.assign(numeric->Offi, numeric->Offi + numeric->Offp[n]);
    return shape;
}

template <class T>
void takeNumbers(const LuShape& shape, const void* numericObject, LuNumbers<T>& numbers)
{
    const auto* numeric = static_cast<const klu_numeric*>(numericObject);
    numbers.allocate(shape);
    const int n = shape.n;
    for (size_t b = 0; b + 1 < shape.blocks.size(); ++b) {
        const int k1 = shape.blocks[b], k2 = shape.blocks[b + 1];
        if (k2 - k1 == 1)
            continue;
        for (int k = k1; k < k2; ++k) {
            const int* index;
            const T* value;
            column<T>(numeric->LUbx[b], numeric->Lip[k], numeric->Llen[k], index, value);
            std::copy(value, value + numeric->Llen[k], numbers.lx.begin() + shape.lp[static_cast<size_t>(k)]);
            column<T>(numeric->LUbx[b], numeric->Uip[k], numeric->Ulen[k], index, value);
            std::copy(value, value + numeric->Ulen[k], numbers.ux.begin() + shape.up[static_cast<size_t>(k)]);
        }
    }
    const T* udiag = static_cast<const T*>(numeric->Udiag);
    std::copy(udiag, udiag + n, numbers.udiag.begin());
    const T* offx = static_cast<const T*>(numeric->Offx);
    std::copy(offx, offx + shape.offi.size(), numbers.offx.begin());
    std::copy(numeric->Rs, numeric->Rs + n, numbers.rs.begin());
}

template <class T>
std::vector<double> rowFloor(const LuShape& shape, const T* A, const std::vector<int32_t>& varying)
{
    const int nnz = shape.aPtr[shape.n];
    std::vector<char> skip(static_cast<size_t>(nnz), 0);
    for (const int32_t p : varying)
        if (p >= 0 && p < nnz)
            skip[static_cast<size_t>(p)] = 1;
    std::vector<double> floor(static_cast<size_t>(shape.n), 0.0);
    for (int p = 0; p < nnz; ++p)
        if (!skip[static_cast<size_t>(p)]) {
            const double a = magnitude(A[p]);
            double& r = floor[static_cast<size_t>(shape.pinv[static_cast<size_t>(shape.aRows[p])])];
            r = r > a ? r : a;
        }
    return floor;
}

namespace {

// Each row's scale is its largest magnitude (rows of zeros are not scaled),
// taken over the entries in the order of A, or over the varying entries
// from the floor of the others.
template <class T>
void scaleRows(
    const LuShape& shape, const T* A, double* rs, const std::vector<double>* floor, const std::vector<int32_t>* varying)
{
    const int n = shape.n;
    const int32_t* pinv = shape.pinv.data();
    const int32_t* aRows = shape.aRows;
    const int nnz = shape.aPtr[n];
    if (floor == nullptr) {
        std::fill(rs, rs + n, 0.0);
        for (int p = 0; p < nnz; ++p) {
            const double a = magnitude(A[p]);
            double& r = rs[pinv[aRows[p]]];
            r = r > a ? r : a;
        }
    } else {
        std::copy(floor->begin(), floor->end(), rs);
        for (const int32_t p : *varying)
            if (p >= 0 && p < nnz) {
                const double a = magnitude(A[p]);
                double& r = rs[pinv[aRows[p]]];
                r = r > a ? r : a;
            }
    }
    for (int k = 0; k < n; ++k)
        if (rs[k] == 0.0)
            rs[k] = 1.0;
}

template <class T>
bool refactorScaled(const LuShape& shape, const T* A, LuNumbers<T>& numbers);

}  // namespace

template <class T>
bool refactorLu(const LuShape& shape, const T* A, LuNumbers<T>& numbers)
{
    scaleRows(shape, A, numbers.rs.data(), static_cast<const std::vector<double>*>(nullptr),
        static_cast<const std::vector<int32_t>*>(nullptr));
    return refactorScaled(shape, A, numbers);
}

template <class T>
bool refactorLu(const LuShape& shape, const T* A, LuNumbers<T>& numbers, const std::vector<double>& floor,
    const std::vector<int32_t>& varying)
{
    scaleRows(shape, A, numbers.rs.data(), &floor, &varying);
    return refactorScaled(shape, A, numbers);
}

namespace {

template <class T>
bool refactorScaled(const LuShape& shape, const T* A, LuNumbers<T>& numbers)
{
    const int32_t* pinv = shape.pinv.data();
    const int32_t* aRows = shape.aRows;
    const int32_t* aPtr = shape.aPtr;
    const int32_t* q = shape.q.data();
    const int32_t* lp = shape.lp.data();
    const int32_t* li = shape.li.data();
    const int32_t* up = shape.up.data();
    const int32_t* ui = shape.ui.data();
    double* rs = numbers.rs.data();
    T* lx = numbers.lx.data();
    T* ux = numbers.ux.data();
    T* udiag = numbers.udiag.data();
    T* offx = numbers.offx.data();
    T* X = numbers.work.data();

    int32_t poff = 0;
    const size_t blockCount = shape.blocks.size() - 1;
    for (size_t b = 0; b < blockCount; ++b) {
        const int k1 = shape.blocks[b], k2 = shape.blocks[b + 1];
        if (k2 - k1 == 1) {
            const int col = q[k1];
            T s = T();
            for (int p = aPtr[col]; p < aPtr[col + 1]; ++p) {
                const int r = pinv[aRows[p]];
                if (r < k1)
                    offx[poff++] = scaleDiv(A[p], rs[r]);
                else
                    s = scaleDiv(A[p], rs[r]);
            }
            udiag[k1] = s;
            continue;
        }
        for (int k = k1; k < k2; ++k) {
            // The column into X, the entries of earlier blocks aside.
            const int col = q[k];
            for (int p = aPtr[col]; p < aPtr[col + 1]; ++p) {
                const int r = pinv[aRows[p]];
                if (r < k1)
                    offx[poff++] = scaleDiv(A[p], rs[r]);
                else
                    X[r - k1] = scaleDiv(A[p], rs[r]);
            }
            // U's column, updating X by the columns of L it reaches.
            for (int p = up[k]; p < up[k + 1]; ++p) {
                const int j = ui[p];
                const T u = X[j];
                X[j] = T();
                ux[p] = u;
                const int jg = j + k1;
                for (int e = lp[jg]; e < lp[jg + 1]; ++e)
                    multSub(X[li[e]], lx[e], u);
            }
            const T pivot = X[k - k1];
            X[k - k1] = T();
            if (isZero(pivot)) {
                std::fill(X, X + (k2 - k1), T());
                return false;
            }
            udiag[k] = pivot;
            for (int e = lp[k]; e < lp[k + 1]; ++e) {
                const int i = li[e];
                lx[e] = divide(X[i], pivot);
                X[i] = T();
            }
        }
    }
    return true;
}

}  // namespace

template <class T>
void solveLu(const LuShape& shape, LuNumbers<T>& numbers, T* b)
{
    const int n = shape.n;
    const int32_t* lp = shape.lp.data();
    const int32_t* li = shape.li.data();
    const int32_t* up = shape.up.data();
    const int32_t* ui = shape.ui.data();
    const int32_t* offp = shape.offp.data();
    const int32_t* offi = shape.offi.data();
    const double* rs = numbers.rs.data();
    const T* lx = numbers.lx.data();
    const T* ux = numbers.ux.data();
    const T* udiag = numbers.udiag.data();
    const T* offx = numbers.offx.data();
    T* X = numbers.work.data();

    for (int k = 0; k < n; ++k)
        X[k] = scaleDiv(b[shape.pnum[static_cast<size_t>(k)]], rs[k]);
    for (size_t block = shape.blocks.size() - 1; block-- > 0;) {
        const int k1 = shape.blocks[block], k2 = shape.blocks[block + 1];
        if (k2 - k1 == 1) {
            X[k1] = divide(X[k1], udiag[k1]);
        } else {
            T* Xb = X + k1;
            for (int k = k1; k < k2; ++k) {
                const T x = X[k];
                for (int e = lp[k]; e < lp[k + 1]; ++e)
                    multSub(Xb[li[e]], lx[e], x);
            }
            for (int k = k2 - 1; k >= k1; --k) {
                const T x = divide(X[k], udiag[k]);
                X[k] = x;
                for (int e = up[k]; e < up[k + 1]; ++e)
                    multSub(Xb[ui[e]], ux[e], x);
            }
        }
        if (block > 0)
            for (int k = k1; k < k2; ++k) {
                const T x = X[k];
                for (int e = offp[k]; e < offp[k + 1]; ++e)
                    multSub(X[offi[e]], offx[e], x);
            }
    }
    for (int k = 0; k < n; ++k) {
        b[shape.q[static_cast<size_t>(k)]] = X[k];
        X[k] = T();
    }
}

template <class T>
double pivotRatio(const LuShape& shape, const LuNumbers<T>& numbers)
{
    double least = 0.0, most = 0.0;
    for (int k = 0; k < shape.n; ++k) {
        const double m = magnitude(numbers.udiag[static_cast<size_t>(k)]);
        if (std::isnan(m) || m == 0.0)
            return 0.0;
        least = k == 0 ? m : std::min(least, m);
        most = k == 0 ? m : std::max(most, m);
    }
    const double ratio = least / most;
    return std::isnan(ratio) || ratio == 0.0 ? 0.0 : ratio;
}

#define LU_FACTORS_INSTANTIATE(T)                                                                                      \
    template struct LuNumbers<T>;                                                                                      \
    template std::shared_ptr<const LuShape> takeShape<T>(const void*, const void*, const Pattern&);                    \
    template void takeNumbers<T>(const LuShape&, const void*, LuNumbers<T>&);                                          \
    template bool refactorLu<T>(const LuShape&, const T*, LuNumbers<T>&);                                              \
    template bool refactorLu<T>(                                                                                       \
        const LuShape&, const T*, LuNumbers<T>&, const std::vector<double>&, const std::vector<int32_t>&);             \
    template std::vector<double> rowFloor<T>(const LuShape&, const T*, const std::vector<int32_t>&);                   \
    template void solveLu<T>(const LuShape&, LuNumbers<T>&, T*);                                                       \
    template double pivotRatio<T>(const LuShape&, const LuNumbers<T>&);
LU_FACTORS_INSTANTIATE(double)
LU_FACTORS_INSTANTIATE(CComplex)

}  // namespace engine
