// Several complex refactorisations and solves in one pass over a kept pivot
// order: lane l of every number belongs to matrix l, and each lane does the
// operations of refactorLu/solveLu in their order, so that its numbers are
// those of a refactorisation of its matrix alone, bit for bit. One
// refactorisation is a chain of dependent divisions (a column's pivot waits
// for the previous column's quotients); the lanes' chains are independent,
// so they overlap, and they share the vector instructions.
#pragma once

#include <cstdint>
#include <vector>

#include "solver/LuFactors.h"
#include "hostapi/Complex.h"

namespace engine {

// Matrices refactored and solved in one pass.
inline constexpr int kLuLanes = 2;

typedef double LaneVector __attribute__((vector_size(8 * kLuLanes)));

// One complex number of every lane.
struct LaneComplex {
    LaneVector re, im;
};

// The numbers of kLuLanes factorisations over one shape.
struct LuLanes : LuNumbers<LaneComplex, LaneVector> {
    void release();
    bool empty() const { return udiag.empty(); }
    CComplex pivot(int lane, int k) const;
};

// The lanes' matrices: lane l's value of entry p is values[l][index[p]]
// where index[p] >= 0, else base[p] (the entries all lanes share).
struct LaneMatrices {
    const CComplex* base = nullptr;
    const int32_t* index = nullptr;
    const CComplex* values[kLuLanes] = {};
};

// refactorLu(shape, A_l, numbers_l, floor, varying) for every lane l, where
// A_l is lane l's matrix: the lanes whose refactorisation failed at a zero
// pivot, one bit each (their numbers are then unusable).
unsigned refactorLanes(const LuShape& shape, const LaneMatrices& A, LuLanes& numbers, const std::vector<double>& floor,
    const std::vector<int32_t>& varying);

// solveLu for every lane: b[l] (shape.n values) in place.
void solveLanes(const LuShape& shape, LuLanes& numbers, CComplex* const* b);

// For each lane l, the least (low[l]) and the largest (high[l]) over the
// pivots of the larger magnitude of their two parts; the lanes where one of
// them is 0 or not finite, one bit each (their bounds are of no use).
unsigned lanePivotBounds(const LuLanes& numbers, double* low, double* high);

// pivotRatio of lane l's factorisation.
double lanePivotRatio(const LuShape& shape, const LuLanes& numbers, int lane);

}  // namespace engine
