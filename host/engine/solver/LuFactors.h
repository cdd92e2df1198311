// An LU factorisation in the pivot order of a KLU factorisation with
// pivoting: the pattern of L, U and the off-diagonal blocks is taken once
// from KLU (`LuShape`, read-only, shared by the solvers of one order), and
// each solver refactors and solves in its own numbers (`LuNumbers`) with
// KLU's operations in KLU's order, so its results are KLU's bit for bit.
// It keeps only what refactoring and solving read: no workspace of the
// factorisation with pivoting, every index and value in flat arrays.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "hostapi/Complex.h"

namespace engine {

class Pattern;

// What a refactorisation and a solve read besides the numbers, in pivot
// order: the blocks of the block-triangular form, the columns of A they
// take, the pattern of L (unit diagonal not stored), of U (diagonal apart)
// and of the off-diagonal blocks, each column's indices in KLU's order.
struct LuShape {
    int n = 0;
    std::vector<int32_t> blocks;      // first pivot of each block, then n
    std::vector<int32_t> q;           // column of A at each pivot column
    std::vector<int32_t> pnum;        // row of A at each pivot row
    const int32_t* aPtr = nullptr;    // A's column pointers (the pattern's own)
    const int32_t* aRows = nullptr;   // A's rows: the pattern's own
    std::vector<int32_t> pinv;        // each row of A: its pivot row
    std::vector<int32_t> lp, li;      // L by pivot column; rows local to the block
    std::vector<int32_t> up, ui;      // U without its diagonal, the same way
    std::vector<int32_t> offp, offi;  // the off-diagonal blocks; pivot rows

    size_t bytes() const;
};

// One solver's numbers over a shape: T is double or CComplex, S a row's
// scale factor (or T a pack of lanes, S one scale factor per lane: LuLanes).
template <class T, class S = double>
struct LuNumbers {
    std::vector<T> lx, ux, udiag, offx;
    std::vector<S> rs;    // row scale factors in pivot order
    std::vector<T> work;  // zero between calls

    void allocate(const LuShape& shape);
    size_t bytes() const;
};

// The shape and numbers of a KLU factorisation (klu_symbolic*,
// klu_numeric*; the real or the complex kind as T says) of the pattern.
template <class T>
std::shared_ptr<const LuShape> takeShape(const void* symbolic, const void* numeric, const Pattern& pattern);
template <class T>
void takeNumbers(const LuShape& shape, const void* numeric, LuNumbers<T>& numbers);

// KLU's refactorisation of the values A (one per entry of the pattern) with
// row scaling by the largest magnitude: false at a zero pivot of a block
// larger than 1 (the numbers are then unusable until the next refactor).
template <class T>
bool refactorLu(const LuShape& shape, const T* A, LuNumbers<T>& numbers);

// The same, with the largest magnitude of each row over the entries that
// are not in `varying` given (`floor`, from rowFloor()): only the varying
// entries' magnitudes are taken. The maximum is exact and does not depend on
// the order, so the scale factors are the same as from every entry.
template <class T>
bool refactorLu(const LuShape& shape, const T* A, LuNumbers<T>& numbers, const std::vector<double>& floor,
    const std::vector<int32_t>& varying);

// The largest magnitude of each row (in pivot order, 0 for none) over the
// entries of A that are not in `varying` (indices of entries; others are
// ignored).
template <class T>
std::vector<double> rowFloor(const LuShape& shape, const T* A, const std::vector<int32_t>& varying);

// KLU's solve of A x = b in place.
template <class T>
void solveLu(const LuShape& shape, LuNumbers<T>& numbers, T* b);

// KLU's estimate of the reciprocal condition: the least magnitude of a
// pivot over the largest, 0 when a pivot is 0 or not a number.
template <class T>
double pivotRatio(const LuShape& shape, const LuNumbers<T>& numbers);

// The magnitude and quotient KLU takes for complex entries (exposed for
// tests that check them against SuiteSparse's own).
double luMagnitude(double re, double im);
CComplex luDivide(const CComplex& a, const CComplex& b);

}  // namespace engine
