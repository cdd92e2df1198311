// KLU's refactorisation and solve on a kept pivot order, in flat arrays, in
// real and complex numbers: the pivot order and the pattern taken from KLU,
// and the arithmetic of a real and of a complex number for LuKernel.h's
// walk, so the same operations in the same order as KLU, so the same
// numbers.
#include "solver/LuFactors.h"

#include <klu.h>

#include <algorithm>
#include <cmath>

#include "solver/LuKernel.h"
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
    // The smaller magnitude is divided by the larger, so r is at most 1 and r * r cannot overflow.
    // For example, x = 3 and y = 4 take the second branch: r = 0.75, and 4 * sqrt(1.5625) = 5.
    if (x >= y) {
        // When y is too small to change x when added, the magnitude is x itself. This also covers
        // y = 0 and both zero (0 is returned), so the division below never takes 0/0.
        if (x + y == x)
            return x;
        const double r = y / x;
        return x * std::sqrt(1.0 + r * r);
    }
    // The same early return with the roles swapped, reached only when y is the larger.
    if (y + x == y)
        return y;
    const double r = x / y;
    return y * std::sqrt(1.0 + r * r);
}

CComplex luDivide(const CComplex& a, const CComplex& b)
{
    // Smith's quotient, as SuiteSparse takes it.
    if (std::fabs(b.re) >= std::fabs(b.im)) {
        // With |re| >= |im|, r has magnitude at most 1, and den equals (re² + im²) / re. For a = 1
        // and b = 1 + 1i: r = 1, den = 2, so the result is (1 + 0)/2 and (0 - 1)/2, that is 0.5 -
        // 0.5i.
        const double r = b.im / b.re;
        const double den = b.re + r * b.im;
        return {(a.re + a.im * r) / den, (a.im - a.re * r) / den};
    }
    // The other branch: r = re / im has magnitude at most 1, and den equals (re² + im²) / im.
    const double r = b.re / b.im;
    const double den = r * b.re + b.im;
    return {(a.re * r + a.im) / den, (a.im * r - a.re) / den};
}

namespace {

// Overloads on the argument type, so ScalarArith<T> reaches the real or the complex operation with
// the same call. The complex multSub forms each part of the product and subtracts it from c's
// part.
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
// An exact test: a pivot that is tiny but nonzero is not a zero pivot.
inline bool isZero(double a) { return a == 0.0; }
inline bool isZero(const CComplex& a) { return a.re == 0.0 && a.im == 0.0; }

// A real or a complex number as LuKernel.h takes it: one lane, read from
// and written to plain arrays, scaled by a double.
template <class T>
struct ScalarArith {
    using Scale = double;
    using Matrix = const T*;
    using Rhs = T*;
    // One lane, so failed reaches kAll as soon as that lane meets a zero pivot, and factorBlock
    // and refactor return at once.
    static constexpr unsigned kAll = 1;
    static T entry(const T* A, int p) { return A[p]; }
    static T rhs(const T* b, int i) { return b[i]; }
    static void solution(T* b, int i, const T& x) { b[i] = x; }
    static void raise(double& r, const T& a)
    {
        const double m = magnitude(a);
        r = r > m ? r : m;
    }
    // A single row's floor is already its scale factor.
    static double floorScale(double f) { return f; }
    // A row whose entries are all zero would otherwise be divided by 0; a scale of 1 leaves it
    // unscaled.
    static void unitIfZero(double& r)
    {
        if (r == 0.0)
            r = 1.0;
    }
    static T scaleDiv(const T& a, double s) { return engine::scaleDiv(a, s); }
    static T divide(const T& a, const T& b) { return engine::divide(a, b); }
    static void multSub(T& c, const T& a, const T& b) { engine::multSub(c, a, b); }
    static unsigned zeros(const T& a) { return isZero(a) ? 1u : 0u; }
};

// A column of L or U in KLU's block storage: its indices (ints), then its
// values from the next whole entry on.
template <class T>
void column(const void* block, int offset, int length, const int*& index, const T*& value)
{
    // The offset counts whole T units from the block's start. The length ints take a whole number
    // of units, rounded up. With 4-byte ints, length 3 takes 12 bytes: 2 units of an 8-byte
    // double, 1 of a 16-byte complex.
    const T* unit = static_cast<const T*>(block) + offset;
    index = reinterpret_cast<const int*>(unit);
    value = unit + (sizeof(int) * static_cast<size_t>(length) + sizeof(T) - 1) / sizeof(T);
}

// Capacity, not size, so the count includes memory that is reserved but unused.
size_t vectorBytes(const std::vector<int32_t>& v) { return v.capacity() * sizeof(int32_t); }

}  // namespace

// These specialisations give LuKernel.h's templates the arithmetic for the two kinds instantiated
// here.
template <>
struct LuArith<double> : ScalarArith<double> {
};
template <>
struct LuArith<CComplex> : ScalarArith<CComplex> {
};

size_t LuShape::bytes() const
{
    size_t total = 0;
    // aPtr and aRows are not counted: they point into the pattern.
    for (const auto* v : {&blocks, &q, &pnum, &pinv, &lp, &li, &up, &ui, &offp, &offi})
        total += vectorBytes(*v);
    return total;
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
    // Pointers, not copies: the pattern must outlive every solver that uses the shape.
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
            // Every pivot column gets its start, blocks of one included, so their columns are
            // empty ranges (lp[k] == lp[k+1]) that the kernel skips.
            shape->lp[static_cast<size_t>(k)] = static_cast<int32_t>(shape->li.size());
            shape->up[static_cast<size_t>(k)] = static_cast<int32_t>(shape->ui.size());
            if (k2 - k1 == 1)
                continue;
            const int* index;
            const T* value;
            // Only the indices are kept here. takeNumbers later copies the values to the same
            // offsets lp[k] and up[k].
            column<T>(numeric->LUbx[b], numeric->Lip[k], numeric->Llen[k], index, value);
            shape->li.insert(shape->li.end(), index, index + numeric->Llen[k]);
            column<T>(numeric->LUbx[b], numeric->Uip[k], numeric->Ulen[k], index, value);
            shape->ui.insert(shape->ui.end(), index, index + numeric->Ulen[k]);
        }
    }
    // The closing pointers, so column n-1's range ends at the arrays' sizes.
    shape->lp[static_cast<size_t>(n)] = static_cast<int32_t>(shape->li.size());
    shape->up[static_cast<size_t>(n)] = static_cast<int32_t>(shape->ui.size());
    // The reserve took lnz and unz entries, which may exceed what was copied.
    shape->li.shrink_to_fit();
    shape->ui.shrink_to_fit();
    // n+1 column pointers, then Offp[n] row indices, the off-diagonal entries' count.
    shape->offp.assign(numeric->Offp, numeric->Offp + n + 1);
    shape->offi.assign(numeric->Offi, numeric->Offi + numeric->Offp[n]);
    return shape;
}

template <class T>
void takeNumbers(const LuShape& shape, const void* numericObject, LuNumbers<T>& numbers)
{
    const auto* numeric = static_cast<const klu_numeric*>(numericObject);
    // Sized from the shape, so the offsets in lp, up and offi index the value arrays directly.
    numbers.allocate(shape);
    const int n = shape.n;
    // The same blocks, in the same order, as takeShape, skipping blocks of one as it did, so each
    // column's values land where its indices were put.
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
    // Udiag holds every pivot, those of blocks of one included, so it is copied whole.
    const T* udiag = static_cast<const T*>(numeric->Udiag);
    std::copy(udiag, udiag + n, numbers.udiag.begin());
    const T* offx = static_cast<const T*>(numeric->Offx);
    std::copy(offx, offx + shape.offi.size(), numbers.offx.begin());
    // Rs holds reals even for complex matrices, matching rs's double element type.
    std::copy(numeric->Rs, numeric->Rs + n, numbers.rs.begin());
}

template <class T>
std::vector<double> rowFloor(const LuShape& shape, const T* A, const std::vector<int32_t>& varying)
{
    const int nnz = shape.aPtr[shape.n];
    std::vector<char> skip(static_cast<size_t>(nnz), 0);
    // Indices outside the entries are ignored. A duplicate just sets the same mark again.
    for (const int32_t p : varying)
        if (p >= 0 && p < nnz)
            skip[static_cast<size_t>(p)] = 1;
    std::vector<double> floor(static_cast<size_t>(shape.n), 0.0);
    // Each non-varying entry raises the floor of its row's pivot row, found through pinv. The
    // kernel later raises these floors by the varying entries only.
    for (int p = 0; p < nnz; ++p)
        if (!skip[static_cast<size_t>(p)])
            LuArith<T>::raise(floor[static_cast<size_t>(shape.pinv[static_cast<size_t>(shape.aRows[p])])], A[p]);
    return floor;
}

template <class T>
bool refactorLu(const LuShape& shape, const T* A, LuNumbers<T>& numbers)
{
    // No floor, so every row's scale is taken from all its entries. The single-lane failed bits
    // are 0 only when no zero pivot was met.
    return lu::refactor<T>(shape, A, numbers, nullptr, nullptr) == 0;
}

template <class T>
bool refactorLu(const LuShape& shape, const T* A, LuNumbers<T>& numbers, const std::vector<double>& floor,
    const std::vector<int32_t>& varying)
{
    // Any failed bit makes this false. The numbers are then unusable until the next refactor.
    return lu::refactor<T>(shape, A, numbers, &floor, &varying) == 0;
}

template <class T>
void solveLu(const LuShape& shape, LuNumbers<T>& numbers, T* b)
{
    lu::solve<T>(shape, numbers, b);
}

template <class T>
double pivotRatio(const LuShape& shape, const LuNumbers<T>& numbers)
{
    // Reads the magnitudes of the n pivots stored in udiag.
    return lu::pivotRatio(shape.n, [&](int k) { return magnitude(numbers.udiag[static_cast<size_t>(k)]); });
}

// Explicit instantiations, so code that includes only LuFactors.h links against these functions
// for both kinds.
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
// The real kind; the next line instantiates the complex kind.
LU_FACTORS_INSTANTIATE(double)
LU_FACTORS_INSTANTIATE(CComplex)

}  // namespace engine
