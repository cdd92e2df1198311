// The refactorisation and solve on KLU's kept pivot order against KLU's own,
// bit for bit, on random sparse matrices with blocks of every size.
#include <gtest/gtest.h>
#include <klu.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <random>

#include "solver/LuFactors.h"
#include "solver/LuLanes.h"
#include "solver/SparseMatrix.h"

using namespace engine;

namespace {

bool sameBits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }
bool sameBits(const CComplex& a, const CComplex& b) { return sameBits(a.re, b.re) && sameBits(a.im, b.im); }

template <class T>
size_t differing(const std::vector<T>& a, const std::vector<T>& b)
{
    if (a.size() != b.size())
        return std::max(a.size(), b.size());
    size_t count = 0;
    for (size_t i = 0; i < a.size(); ++i)
        count += sameBits(a[i], b[i]) ? 0 : 1;
    return count;
}

// A random network-like matrix: blocks on the diagonal (of sizes 1 to
// `largest`), entries above them coupling blocks, all renumbered by one
// random permutation of rows and columns alike, so that KLU's
// block-triangular form finds singletons, larger blocks and off-diagonal
// entries.
struct Case {
    Pattern pattern;
    std::mt19937_64 rng;

    Case(int n, int largest, double density, uint64_t seed) : pattern(n), rng(seed)
    {
        std::vector<int> perm(static_cast<size_t>(n));
        std::iota(perm.begin(), perm.end(), 0);
        std::shuffle(perm.begin(), perm.end(), rng);
        std::uniform_real_distribution<double> u(0.0, 1.0);
        int start = 0;
        while (start < n) {
            const int size = std::min(n - start, 1 + static_cast<int>(u(rng) * largest));
            for (int r = start; r < start + size; ++r)
                for (int c = start; c < start + size; ++c)
                    if (r != c && u(rng) < std::max(density, 2.0 / size))
                        pattern.add(perm[static_cast<size_t>(r)], perm[static_cast<size_t>(c)]);
            // A cycle through the block keeps it one block.
            for (int r = start; r + 1 < start + size; ++r)
                pattern.add(perm[static_cast<size_t>(r + 1)], perm[static_cast<size_t>(r)]);
            if (size > 1)
                pattern.add(perm[static_cast<size_t>(start)], perm[static_cast<size_t>(start + size - 1)]);
            for (int r = 0; r < start; ++r)
                for (int c = start; c < start + size; ++c)
                    if (u(rng) < density / 4)
                        pattern.add(perm[static_cast<size_t>(r)], perm[static_cast<size_t>(c)]);
            start += size;
        }
        pattern.finish();
    }

    // Magnitudes over six decades, either sign, an occasional exact zero.
    double number()
    {
        std::uniform_real_distribution<double> u(0.0, 1.0);
        if (u(rng) < 0.03)
            return 0.0;
        const double m = std::pow(10.0, 6.0 * u(rng) - 3.0);
        return u(rng) < 0.5 ? -m : m;
    }
    // A diagonal either large enough to be taken as the pivot or as small
    // as any other entry, so that some columns pivot off the diagonal.
    double diagonal()
    {
        std::uniform_real_distribution<double> u(0.0, 1.0);
        return u(rng) < 0.3 ? number() : 2e3 * (1.0 + u(rng));
    }
    void fill(std::vector<double>& A)
    {
        A.resize(static_cast<size_t>(pattern.nnz()));
        for (double& a : A)
            a = number();
        for (int i = 0; i < pattern.n(); ++i)
            A[static_cast<size_t>(pattern.diag(i))] = diagonal();
    }
    void fill(std::vector<CComplex>& A)
    {
        A.resize(static_cast<size_t>(pattern.nnz()));
        for (CComplex& a : A)
            a = CComplex(number(), number());
        for (int i = 0; i < pattern.n(); ++i)
            A[static_cast<size_t>(pattern.diag(i))] = CComplex(diagonal(), number());
    }
};

// KLU itself on a pattern: analysis, factorisation, refactorisation, solve.
template <class T>
struct Klu {
    static constexpr bool kComplex = std::is_same_v<T, CComplex>;
    klu_common common;
    klu_symbolic* symbolic = nullptr;
    klu_numeric* numeric = nullptr;
    const Pattern& p;

    explicit Klu(const Pattern& pattern) : p(pattern)
    {
        klu_defaults(&common);
        symbolic = klu_analyze(p.n(), ap(), ai(), &common);
    }
    ~Klu()
    {
        if (numeric != nullptr)
            kComplex ? klu_z_free_numeric(&numeric, &common) : klu_free_numeric(&numeric, &common);
        klu_free_symbolic(&symbolic, &common);
    }
    int* ap() const { return const_cast<int*>(p.colPtr()); }
    int* ai() const { return const_cast<int*>(p.rows()); }
    static double* values(std::vector<T>& A) { return reinterpret_cast<double*>(A.data()); }
    bool factor(std::vector<T>& A)
    {
        numeric = kComplex ? klu_z_factor(ap(), ai(), values(A), symbolic, &common)
                           : klu_factor(ap(), ai(), values(A), symbolic, &common);
        return numeric != nullptr;
    }
    bool refactor(std::vector<T>& A)
    {
        return (kComplex ? klu_z_refactor(ap(), ai(), values(A), symbolic, numeric, &common)
                         : klu_refactor(ap(), ai(), values(A), symbolic, numeric, &common))
            && common.status == KLU_OK;
    }
    void solve(std::vector<T>& b)
    {
        kComplex ? klu_z_solve(symbolic, numeric, p.n(), 1, values(b), &common)
                 : klu_solve(symbolic, numeric, p.n(), 1, values(b), &common);
    }
    double rcond()
    {
        kComplex ? klu_z_rcond(symbolic, numeric, &common) : klu_rcond(symbolic, numeric, &common);
        return common.rcond;
    }
};

template <class T>
std::vector<T> rightHandSide(Case& c)
{
    std::vector<T> b;
    c.fill(b);
    b.resize(static_cast<size_t>(c.pattern.n()));
    return b;
}

int singularCases = 0, pivotedCases = 0, offDiagonalPivots = 0;

// Factors with KLU, takes its order, then refactors and solves new values
// both ways, comparing every number.
template <class T>
void compareWithKlu(int n, int largest, double density, uint64_t seed)
{
    SCOPED_TRACE(
        "n " + std::to_string(n) + " largest block " + std::to_string(largest) + " seed " + std::to_string(seed));
    Case c(n, largest, density, seed);
    Klu<T> klu(c.pattern);
    ASSERT_NE(klu.symbolic, nullptr);
    std::vector<T> A;
    c.fill(A);
    if (!klu.factor(A)) {
        // Singular as drawn: KluSolver says so too.
        EXPECT_EQ(klu.common.status, KLU_SINGULAR);
        KluSolver solver(std::is_same_v<T, CComplex>);
        ASSERT_TRUE(solver.analyze(c.pattern));
        A.emplace_back();
        EXPECT_EQ(solver.factor(A.data()), Factor::Singular);
        ++singularCases;
        return;
    }
    ++pivotedCases;
    for (int k = 0; k < n; ++k)
        offDiagonalPivots += klu.numeric->Pnum[k] != klu.symbolic->P[k] ? 1 : 0;
    const auto shape = takeShape<T>(klu.symbolic, klu.numeric, c.pattern);
    LuNumbers<T> ours, theirs;
    takeNumbers(*shape, klu.numeric, ours);
    // A refactorisation of the same values gives the factorisation's own
    // numbers: a factorisation may take its order from KLU and its numbers
    // from a refactorisation.
    ASSERT_TRUE(refactorLu(*shape, A.data(), ours));
    for (int round = 0; round < 4; ++round) {
        if (round > 0) {
            // A new pivot that is exactly 0 (a value of 0 where the order
            // took its pivot) fails both; the next round goes on from it.
            c.fill(A);
            const bool theirsOk = klu.refactor(A);
            EXPECT_EQ(refactorLu(*shape, A.data(), ours), theirsOk);
            if (!theirsOk)
                continue;
        }
        takeNumbers(*shape, klu.numeric, theirs);
        EXPECT_EQ(differing(ours.lx, theirs.lx), 0u);
        EXPECT_EQ(differing(ours.ux, theirs.ux), 0u);
        EXPECT_EQ(differing(ours.udiag, theirs.udiag), 0u);
        EXPECT_EQ(differing(ours.offx, theirs.offx), 0u);
        EXPECT_EQ(differing(ours.rs, theirs.rs), 0u);
        EXPECT_TRUE(sameBits(pivotRatio(*shape, ours), klu.rcond()));
        std::vector<T> b = rightHandSide<T>(c), x = b;
        klu.solve(b);
        solveLu(*shape, ours, x.data());
        EXPECT_EQ(differing(x, b), 0u);
    }
}

struct Size {
    int n, largest;
    double density;
};
constexpr Size kSizes[] = {
    {1, 1, 0.5},
    {2, 2, 1.0},
    {7, 1, 0.3},
    {12, 12, 0.3},
    {40, 6, 0.2},
    {150, 30, 0.05},
    {400, 400, 0.01},
    {600, 3, 0.02},
};

}  // namespace

// Every size, eight random matrices each; the cases must reach what they
// are meant to: pivots off the diagonal.
template <typename T>
void compareAllSizesWithKlu(uint64_t seed)
{
    singularCases = pivotedCases = offDiagonalPivots = 0;
    for (const Size& s : kSizes)
        for (int k = 0; k < 8; ++k)
            compareWithKlu<T>(s.n, s.largest, s.density, seed++);
    EXPECT_GT(pivotedCases, 40);
    EXPECT_GT(offDiagonalPivots, 100);
}

TEST(LuFactors, RealRefactorAndSolveAreKlusBitForBit) { compareAllSizesWithKlu<double>(1); }

TEST(LuFactors, ComplexRefactorAndSolveAreKlusBitForBit) { compareAllSizesWithKlu<CComplex>(100); }

TEST(LuFactors, MagnitudeAndQuotientAreSuiteSparses)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double special[] = {0.0, -0.0, 1.0, -1.0, 3.0, 1e-300, -1e300, 1e308, 5e-324, inf, 0.1, -7.25};
    std::vector<double> values(std::begin(special), std::end(special));
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int k = 0; k < 200; ++k)
        values.push_back(u(rng) * std::pow(10.0, 40.0 * u(rng)));
    size_t bad = 0;
    for (const double x : values)
        for (const double y : values) {
            bad += sameBits(luMagnitude(x, y), SuiteSparse_hypot(x, y)) ? 0 : 1;
            if (x == 0.0 && y == 0.0)
                continue;  // not a divisor
            CComplex expected;
            SuiteSparse_divcomplex(1.5, -2.25, x, y, &expected.re, &expected.im);
            const CComplex q = luDivide(CComplex(1.5, -2.25), CComplex(x, y));
            bad += sameBits(q, expected) || (std::isnan(q.re) && std::isnan(expected.re)) ? 0 : 1;
        }
    EXPECT_EQ(bad, 0u);
}

TEST(LuFactors, AZeroPivotInTheKeptOrderFailsTheRefactorAndFactorPivotsAfresh)
{
    // One 2-by-2 block; the kept order takes (0,0) first.
    Pattern p(2);
    p.add(0, 1);
    p.add(1, 0);
    p.finish();
    auto values = [&](double a00, double a01, double a10, double a11) {
        std::vector<double> A(static_cast<size_t>(p.nnz()) + 1, 0.0);
        A[static_cast<size_t>(p.slot(0, 0))] = a00;
        A[static_cast<size_t>(p.slot(0, 1))] = a01;
        A[static_cast<size_t>(p.slot(1, 0))] = a10;
        A[static_cast<size_t>(p.slot(1, 1))] = a11;
        return A;
    };
    KluSolver solver(false);
    ASSERT_TRUE(solver.analyze(p));
    ASSERT_EQ(solver.factor(values(4, 1, 1, 2).data()), Factor::Ok);
    // Singular in the kept order and in any order.
    EXPECT_FALSE(solver.refactor(values(1, 1, 1, 1).data()));
    // Singular in the kept order only: pivoted afresh, solved exactly.
    const std::vector<double> swapped = values(0, 2, 4, 1);
    EXPECT_FALSE(solver.refactor(swapped.data()));
    ASSERT_EQ(solver.factor(swapped.data()), Factor::Ok);
    EXPECT_EQ(solver.factorCount(), 2);
    double b[2] = {2 * -3.0, 4 * 0.5 + -3.0};  // x = (0.5, -3)
    ASSERT_TRUE(solver.solve(b));
    EXPECT_DOUBLE_EQ(b[0], 0.5);
    EXPECT_DOUBLE_EQ(b[1], -3.0);
}

TEST(LuFactors, SolversSharingAnOrderGiveTheResultsOfTheirOwnFactorisation)
{
    Case c(300, 25, 0.05, 42);
    // A1 near A0, so that A0's pivots serve it.
    std::vector<CComplex> A0;
    c.fill(A0);
    A0.emplace_back();
    std::vector<CComplex> A1 = A0;
    for (size_t i = 0; i < A1.size(); ++i)
        A1[i] = A1[i] * CComplex(1.0 + 1e-3 * static_cast<double>(i % 7), 1e-3);
    // The way of the sweep today: one solver factors A0, another takes its
    // order and refactors A1; against a solver that factors A0 itself and
    // then refactors A1.
    KluSolver first(true), second(true), alone(true);
    ASSERT_TRUE(first.analyze(c.pattern));
    ASSERT_EQ(first.factor(A0.data()), Factor::Ok);
    second.shareOrder(first);
    alone.shareAnalysis(first);
    ASSERT_EQ(alone.factor(A0.data()), Factor::Ok);
    ASSERT_TRUE(second.refactor(A1.data()));
    ASSERT_TRUE(alone.refactor(A1.data()));
    std::vector<CComplex> b = rightHandSide<CComplex>(c), x = b;
    ASSERT_TRUE(second.solve(b.data()));
    ASSERT_TRUE(alone.solve(x.data()));
    EXPECT_EQ(differing(b, x), 0u);
    // The second holds numbers only, the order being the first's.
    EXPECT_LT(second.factorBytes(false), second.factorBytes(true));
    EXPECT_EQ(second.factorBytes(false), first.factorBytes(false));
    // The first still solves its own values.
    std::vector<CComplex> y = rightHandSide<CComplex>(c), z = y;
    ASSERT_TRUE(first.solve(y.data()));
    ASSERT_EQ(alone.factor(A0.data()), Factor::Ok);
    ASSERT_TRUE(alone.solve(z.data()));
    EXPECT_EQ(differing(y, z), 0u);
}

TEST(LuFactors, RowScalingFromTheFloorOfTheEntriesThatDoNotVaryIsTheSame)
{
    for (uint64_t seed = 500; seed < 512; ++seed) {
        Case c(200, 20, 0.05, seed);
        Klu<CComplex> klu(c.pattern);
        std::vector<CComplex> A;
        c.fill(A);
        if (!klu.factor(A))
            continue;
        const auto shape = takeShape<CComplex>(klu.symbolic, klu.numeric, c.pattern);
        // A third of the entries vary (in no order, one twice, and the
        // trash slot after the last entry, as a system may list it).
        std::vector<int32_t> varying;
        for (int p = 0; p < c.pattern.nnz(); ++p)
            if (c.rng() % 3 == 0)
                varying.push_back(p);
        std::shuffle(varying.begin(), varying.end(), c.rng);
        if (!varying.empty())
            varying.push_back(varying.front());
        varying.push_back(c.pattern.nnz());
        const std::vector<double> floor = rowFloor(*shape, A.data(), varying);
        LuNumbers<CComplex> plain, floored;
        plain.allocate(*shape);
        floored.allocate(*shape);
        for (int round = 0; round < 3; ++round) {
            std::vector<CComplex> fresh;
            c.fill(fresh);
            for (const int32_t p : varying)
                if (p < c.pattern.nnz())
                    A[static_cast<size_t>(p)] = fresh[static_cast<size_t>(p)];
            const bool ok = refactorLu(*shape, A.data(), plain);
            EXPECT_EQ(refactorLu(*shape, A.data(), floored, floor, varying), ok);
            EXPECT_EQ(differing(plain.rs, floored.rs), 0u);
            if (ok) {
                EXPECT_EQ(differing(plain.lx, floored.lx), 0u);
                EXPECT_EQ(differing(plain.udiag, floored.udiag), 0u);
            }
        }
    }
}

namespace {

// Lane l of every number of `lanes`, as one solver's numbers.
LuNumbers<CComplex> laneNumbers(const LuLanes& lanes, int l)
{
    auto take = [l](const std::vector<LaneComplex>& v) {
        std::vector<CComplex> out;
        for (const LaneComplex& c : v)
            out.push_back(CComplex(c.re[l], c.im[l]));
        return out;
    };
    LuNumbers<CComplex> n;
    n.lx = take(lanes.lx);
    n.ux = take(lanes.ux);
    n.udiag = take(lanes.udiag);
    n.offx = take(lanes.offx);
    for (const LaneVector& r : lanes.rs)
        n.rs.push_back(r[l]);
    return n;
}

// Lanes over a random matrix `base` of case c: about half of the entries
// vary, every diagonal among them; each lane's varying values and its
// whole matrix. In every third case the last lane has a zero on the
// diagonal (a zero pivot where the order takes the diagonal first), in
// another third the last lane repeats the first.
struct LaneCase {
    std::vector<int32_t> varying, index;
    std::vector<std::vector<CComplex>> values, whole;
    LaneMatrices A;

    LaneCase(Case& c, const std::vector<CComplex>& base, uint64_t seed)
        : index(static_cast<size_t>(c.pattern.nnz()), -1), values(kLuLanes), whole(kLuLanes)
    {
        for (int p = 0; p < c.pattern.nnz(); ++p)
            if (c.rng() % 2 == 0 || c.pattern.rows()[p] == p - c.pattern.colPtr()[0])
                vary(p);
        for (int i = 0; i < c.pattern.n(); ++i)
            if (index[static_cast<size_t>(c.pattern.diag(i))] < 0)
                vary(c.pattern.diag(i));
        A.base = base.data();
        A.index = index.data();
        const size_t last = kLuLanes - 1;
        for (size_t l = 0; l < kLuLanes; ++l) {
            std::vector<CComplex> fresh;
            c.fill(fresh);
            for (const int32_t p : varying)
                values[l].push_back(fresh[static_cast<size_t>(p)]);
            if (l == last && seed % 3 == 1)
                values[l] = values[0];
            if (l == last && seed % 3 == 0)
                for (auto& v : values[l])
                    v = CComplex();
            whole[l] = base;
            for (size_t i = 0; i < varying.size(); ++i)
                whole[l][static_cast<size_t>(varying[i])] = values[l][i];
            A.values[l] = values[l].data();
        }
    }
    void vary(int p)
    {
        index[static_cast<size_t>(p)] = static_cast<int32_t>(varying.size());
        varying.push_back(p);
    }
};

// The bounds of the pivots' larger parts (low, high, and whether they are
// unclear) as one loop over the pivots of a factorisation alone takes them.
void expectPivotBounds(const std::vector<CComplex>& pivots, bool unclear, double low, double high)
{
    double least = HUGE_VAL, most = 0.0;
    bool open = false;
    for (const CComplex& u : pivots) {
        const double m = std::max(std::fabs(u.re), std::fabs(u.im));
        open = open || !(m > 0.0) || !std::isfinite(m);
        least = std::min(least, m);
        most = std::max(most, m);
    }
    EXPECT_EQ(unclear, open);
    if (!open) {
        EXPECT_TRUE(sameBits(low, least));
        EXPECT_TRUE(sameBits(high, most));
    }
}

}  // namespace

// Several matrices of one pattern refactored and solved at once, lane by
// lane, against each refactored and solved alone: the same numbers, bit for
// bit, and a lane whose pivot is zero fails alone.
TEST(LuFactors, LanesAreEachMatrixRefactoredAndSolvedAlone)
{
    int zeroLanes = 0, goodLanes = 0;
    for (const Size& s : kSizes)
        for (uint64_t seed = 900; seed < 906; ++seed) {
            SCOPED_TRACE("n " + std::to_string(s.n) + " seed " + std::to_string(seed));
            Case c(s.n, s.largest, s.density, seed);
            Klu<CComplex> klu(c.pattern);
            std::vector<CComplex> base;
            c.fill(base);
            if (!klu.factor(base))
                continue;
            const auto shape = takeShape<CComplex>(klu.symbolic, klu.numeric, c.pattern);
            const LaneCase lc(c, base, seed);
            const std::vector<double> floor = rowFloor(*shape, base.data(), lc.varying);
            LuLanes lanes;
            lanes.allocate(*shape);
            const unsigned failed = refactorLanes(*shape, lc.A, lanes, floor, lc.varying);
            std::vector<std::vector<CComplex>> b(kLuLanes), x(kLuLanes);
            CComplex* rhs[kLuLanes];
            for (size_t l = 0; l < kLuLanes; ++l) {
                b[l] = rightHandSide<CComplex>(c);
                x[l] = b[l];
                rhs[l] = x[l].data();
            }
            solveLanes(*shape, lanes, rhs);
            double low[kLuLanes], high[kLuLanes];
            const unsigned unclear = lanePivotBounds(lanes, low, high);
            for (int l = 0; l < kLuLanes; ++l) {
                const auto lane = static_cast<size_t>(l);
                LuNumbers<CComplex> alone;
                alone.allocate(*shape);
                const bool ok = refactorLu(*shape, lc.whole[lane].data(), alone, floor, lc.varying);
                EXPECT_EQ(((failed >> l) & 1u) == 0, ok) << "lane " << l;
                if (!ok) {
                    ++zeroLanes;
                    continue;
                }
                ++goodLanes;
                const LuNumbers<CComplex> mine = laneNumbers(lanes, l);
                EXPECT_EQ(differing(mine.lx, alone.lx), 0u);
                EXPECT_EQ(differing(mine.ux, alone.ux), 0u);
                EXPECT_EQ(differing(mine.udiag, alone.udiag), 0u);
                EXPECT_EQ(differing(mine.offx, alone.offx), 0u);
                EXPECT_EQ(differing(mine.rs, alone.rs), 0u);
                EXPECT_TRUE(sameBits(lanePivotRatio(*shape, lanes, l), pivotRatio(*shape, alone)));
                expectPivotBounds(alone.udiag, ((unclear >> l) & 1u) != 0, low[l], high[l]);
                solveLu(*shape, alone, b[lane].data());
                EXPECT_EQ(differing(x[lane], b[lane]), 0u);
            }
            // The work vector is left at zero for the next call.
            for (const LaneComplex& w : lanes.work)
                for (int l = 0; l < kLuLanes; ++l)
                    ASSERT_TRUE(w.re[l] == 0.0 && w.im[l] == 0.0);
        }
    EXPECT_GT(zeroLanes, 5);
    EXPECT_GT(goodLanes, 20 * kLuLanes);
}

namespace {

// A full 2-by-2 complex pattern, every entry varying, refactored in lanes
// and alone, both in the kept order of a factorisation of `first`, which
// pivots on a(0,0) first.
struct TwoByTwoLanes {
    Pattern p;
    KluSolver lanesSolver{true}, alone{true};
    std::vector<CComplex> first;
    const std::vector<int32_t> varying = {0, 1, 2, 3};
    std::vector<int32_t> index = {0, 1, 2, 3, -1};
    std::vector<std::vector<CComplex>> values;  // each lane's matrix
    LuLanes lanes;

    TwoByTwoLanes() : p(2), values(kLuLanes)
    {
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c)
                p.add(r, c);
        p.finish();
        first = matrix(4.0, 1.0, 1.0, 3.0);
    }
    std::vector<CComplex> matrix(double a00, double a01, double a10, double a11) const
    {
        std::vector<CComplex> A(static_cast<size_t>(p.nnz()) + 1);
        A[static_cast<size_t>(p.slot(0, 0))] = CComplex(a00, a00 / 16);
        A[static_cast<size_t>(p.slot(0, 1))] = a01;
        A[static_cast<size_t>(p.slot(1, 0))] = a10;
        A[static_cast<size_t>(p.slot(1, 1))] = CComplex(a11, -0.5);
        return A;
    }
    static std::vector<CComplex> rhs() { return {CComplex(3.0, 1.0), CComplex(-2.0)}; }
    bool keepOrder()
    {
        if (!lanesSolver.analyze(p) || lanesSolver.factor(first.data()) != Factor::Ok)
            return false;
        alone.shareOrder(lanesSolver);
        return true;
    }
    // Every lane's values refactored in lanes: the lanes that passed.
    unsigned refactor()
    {
        LaneMatrices A;
        A.base = first.data();
        A.index = index.data();
        for (size_t l = 0; l < kLuLanes; ++l)
            A.values[l] = values[l].data();
        return lanesSolver.refactorLanes(A, varying, lanes);
    }
    // rhs() solved in every lane.
    std::vector<std::vector<CComplex>> solve()
    {
        std::vector<std::vector<CComplex>> x(kLuLanes, rhs());
        CComplex* b[kLuLanes];
        for (size_t l = 0; l < kLuLanes; ++l)
            b[l] = x[l].data();
        lanesSolver.solveLanes(lanes, b);
        return x;
    }
    // Each lane against its values refactored and solved alone: passed
    // where the kept order serves them alone, with their solution bit for
    // bit. The lanes that order serves alone, one bit each.
    unsigned expectLanesAsAlone(unsigned passed, const std::vector<std::vector<CComplex>>& x)
    {
        unsigned served = 0;
        for (int l = 0; l < kLuLanes; ++l) {
            const bool ok = alone.refactor(values[static_cast<size_t>(l)].data(), varying);
            EXPECT_EQ(((passed >> l) & 1u) != 0, ok) << "lane " << l;
            if (!ok)
                continue;
            served |= 1u << l;
            std::vector<CComplex> y = rhs();
            EXPECT_TRUE(alone.solve(y.data()));
            EXPECT_EQ(differing(x[static_cast<size_t>(l)], y), 0u) << "lane " << l;
        }
        return served;
    }
};

}  // namespace

// The solver's lanes pass the kept order's test for a tiny pivot as each
// lane's matrix refactored alone would, and solve as it would.
TEST(LuFactors, LanesPassThePivotTestAsTheirMatricesAlone)
{
    TwoByTwoLanes f;
    ASSERT_TRUE(f.keepOrder());
    // Even lanes are served by the kept order, odd ones meet a tiny pivot
    // where it pivots on a(0,0).
    unsigned even = 0;
    for (int l = 0; l < kLuLanes; ++l) {
        f.values[static_cast<size_t>(l)]
            = l % 2 == 0 ? f.matrix(2.0 + l, 1.0, 1.0, 2.0) : f.matrix(1e-300, 1.0, 1.0, 3.0);
        even |= l % 2 == 0 ? 1u << l : 0u;
    }
    const unsigned passed = f.refactor();
    EXPECT_EQ(f.expectLanesAsAlone(passed, f.solve()), even);
}

// When every lane meets a zero pivot, every lane fails as its matrix alone
// does, and the refactorisation leaves its work vector at zero: the next
// one in lanes gives each lane's matrix alone again.
TEST(LuFactors, LanesThatAllMeetAZeroPivotFailAndLeaveTheWorkAtZero)
{
    TwoByTwoLanes f;
    ASSERT_TRUE(f.keepOrder());
    for (int l = 0; l < kLuLanes; ++l)
        f.values[static_cast<size_t>(l)] = f.matrix(0.0, 1.0 + l, 1.0, 3.0);
    EXPECT_EQ(f.refactor(), 0u);
    for (const LaneComplex& w : f.lanes.work)
        for (int l = 0; l < kLuLanes; ++l)
            EXPECT_TRUE(w.re[l] == 0.0 && w.im[l] == 0.0);
    EXPECT_EQ(f.expectLanesAsAlone(0u, f.solve()), 0u);
    for (int l = 0; l < kLuLanes; ++l)
        f.values[static_cast<size_t>(l)] = f.matrix(2.0 + l, 1.0, 1.0 - 0.25 * l, 2.0);
    const unsigned passed = f.refactor();
    EXPECT_EQ(passed, (1u << kLuLanes) - 1);
    EXPECT_EQ(f.expectLanesAsAlone(passed, f.solve()), passed);
}
