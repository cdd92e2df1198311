// The sparse pattern and the KLU solver against small dense systems.
#include <gtest/gtest.h>

#include <cmath>

#include "solver/SparseMatrix.h"

using namespace engine;

TEST(Pattern, SlotsAreUniqueDiagonalsPresentAndReferenceGoesToTrash)
{
    Pattern p(3);
    p.add(0, 1);
    p.add(2, 0);
    p.add(0, 1);   // duplicate
    p.add(3, 0);   // the reference row
    p.add(1, -1);  // outside
    p.finish();
    EXPECT_EQ(p.nnz(), 5);  // (0,1), (2,0) and three diagonals
    for (int i = 0; i < 3; ++i)
        EXPECT_LT(p.diag(i), p.nnz());
    EXPECT_NE(p.slot(0, 1), p.slot(2, 0));
    EXPECT_EQ(p.slot(3, 0), p.trash());
    EXPECT_EQ(p.slot(1, 2), p.trash());  // never declared
    // Rows within a column are sorted.
    for (int c = 0; c < 3; ++c)
        for (int k = p.colPtr()[c] + 1; k < p.colPtr()[c + 1]; ++k)
            EXPECT_LT(p.rows()[k - 1], p.rows()[k]);
}

namespace {
// A 3x3 system with a zero diagonal that needs pivoting.
Pattern threeByThree()
{
    Pattern p(3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            p.add(r, c);
    p.finish();
    return p;
}

// The values of a dense 3x3 matrix in the pattern's slots (and the trash slot).
std::vector<double> valuesOf(const Pattern& p, const double (&dense)[3][3])
{
    std::vector<double> A(static_cast<size_t>(p.nnz()) + 1, 0.0);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            A[static_cast<size_t>(p.slot(r, c))] = dense[r][c];
    return A;
}
}  // namespace

TEST(KluSolver, RealSolveMatchesTheDenseSolution)
{
    const Pattern p = threeByThree();
    const double dense[3][3] = {{0, 2, 1}, {1, 1, 0}, {3, 0, 1}};
    std::vector<double> A = valuesOf(p, dense);
    KluSolver klu(false);
    ASSERT_TRUE(klu.analyze(p));
    ASSERT_EQ(klu.factor(A.data()), Factor::Ok);
    const double x[3] = {1, -2, 3};
    double b[3];
    for (int r = 0; r < 3; ++r)
        b[r] = dense[r][0] * x[0] + dense[r][1] * x[1] + dense[r][2] * x[2];
    ASSERT_TRUE(klu.solve(b));
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(b[i], x[i], 1e-12);
    // New values with the same pattern: refactored with the kept pivots.
    A[static_cast<size_t>(p.slot(2, 2))] = 5.0;
    ASSERT_EQ(klu.factor(A.data()), Factor::Ok);
    EXPECT_EQ(klu.refactorCount(), 1);
    double b2[3] = {2 * -2 + 3, 1 - 2, 3 + 5 * 3};
    ASSERT_TRUE(klu.solve(b2));
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(b2[i], x[i], 1e-12);
}

TEST(KluSolver, ComplexSolveMatchesTheDenseSolution)
{
    Pattern p(2);
    p.add(0, 1);
    p.add(1, 0);
    p.finish();
    std::vector<CComplex> A(static_cast<size_t>(p.nnz()) + 1);
    const CComplex a00(1, 1), a01(2, 0), a10(0, -1), a11(3, 2);
    A[static_cast<size_t>(p.slot(0, 0))] = a00;
    A[static_cast<size_t>(p.slot(0, 1))] = a01;
    A[static_cast<size_t>(p.slot(1, 0))] = a10;
    A[static_cast<size_t>(p.slot(1, 1))] = a11;
    const CComplex x0(1, -1), x1(0.5, 2);
    CComplex b[2] = {a00 * x0 + a01 * x1, a10 * x0 + a11 * x1};
    KluSolver klu(true);
    ASSERT_TRUE(klu.analyze(p));
    ASSERT_EQ(klu.factor(A.data()), Factor::Ok);
    ASSERT_TRUE(klu.solve(b));
    EXPECT_NEAR(b[0].re, x0.re, 1e-12);
    EXPECT_NEAR(b[0].im, x0.im, 1e-12);
    EXPECT_NEAR(b[1].re, x1.re, 1e-12);
    EXPECT_NEAR(b[1].im, x1.im, 1e-12);
}

TEST(KluSolver, SingularMatrixNamesAColumnOfTheDependentSet)
{
    const Pattern p = threeByThree();
    // Column 2 is zero: unknown 2 appears in no equation.
    const double dense[3][3] = {{1, 2, 0}, {2, 1, 0}, {1, 1, 0}};
    const std::vector<double> A = valuesOf(p, dense);
    KluSolver klu(false);
    ASSERT_TRUE(klu.analyze(p));
    EXPECT_EQ(klu.factor(A.data()), Factor::Singular);
    EXPECT_EQ(klu.singularColumn(), 2);
}

// Solvers of one pattern on several threads share its symbolic analysis:
// each factors and solves its own values, and the analysis lives as long as
// any solver that uses it.
TEST(KluSolver, SolversSharingOneAnalysisSolveTheirOwnSystems)
{
    const Pattern p = threeByThree();
    auto values = [&](double shift) {
        const double dense[3][3] = {{0, 2, 1}, {1, 1 + shift, 0}, {3, 0, 1}};
        return valuesOf(p, dense);
    };
    // b for x = (1, -2, 3) with the given shift.
    auto rhs = [](double shift) { return std::vector<double>{-4 + 3, 1 - 2 * (1 + shift), 3 + 3}; };
    KluSolver sharer(false);
    {
        KluSolver owner(false);
        ASSERT_TRUE(owner.analyze(p));
        sharer.shareAnalysis(owner);
        ASSERT_EQ(owner.factor(values(0.0).data()), Factor::Ok);
        std::vector<double> b = rhs(0.0);
        ASSERT_TRUE(owner.solve(b.data()));
        EXPECT_NEAR(b[1], -2.0, 1e-12);
    }
    // The owner is gone; the sharer still has the analysis.
    ASSERT_EQ(sharer.factor(values(4.0).data()), Factor::Ok);
    std::vector<double> b = rhs(4.0);
    ASSERT_TRUE(sharer.solve(b.data()));
    EXPECT_NEAR(b[0], 1.0, 1e-12);
    EXPECT_NEAR(b[1], -2.0, 1e-12);
    EXPECT_NEAR(b[2], 3.0, 1e-12);
}

// Without its analysis a solver still refactors and solves in its kept
// order; a factorisation with pivoting fails until the analysis is made
// again, and then gives the numbers the first one gave, bit for bit.
TEST(KluSolver, AnalysisGivenBackIsMadeAgainTheSame)
{
    const Pattern p = threeByThree();
    const double dense[3][3] = {{0, 2, 1}, {1, 1, 0}, {3, 0, 1}};
    const std::vector<double> A = valuesOf(p, dense);
    const std::vector<double> b0{-4 + 3, 1 - 2, 3 + 3};  // x = (1, -2, 3)
    KluSolver klu(false);
    ASSERT_TRUE(klu.analyze(p));
    ASSERT_EQ(klu.factor(A.data()), Factor::Ok);
    std::vector<double> first = b0;
    ASSERT_TRUE(klu.solve(first.data()));
    klu.dropAnalysis();
    EXPECT_FALSE(klu.analyzed());
    ASSERT_TRUE(klu.refactor(A.data()));
    std::vector<double> kept = b0;
    ASSERT_TRUE(klu.solve(kept.data()));
    EXPECT_EQ(kept, first);
    KluSolver own(false);
    own.shareAnalysis(klu);
    EXPECT_EQ(own.factor(A.data()), Factor::Failed);
    ASSERT_TRUE(klu.reanalyze());
    EXPECT_TRUE(klu.analyzed());
    own.shareAnalysis(klu);
    ASSERT_EQ(own.factor(A.data()), Factor::Ok);
    std::vector<double> again = b0;
    ASSERT_TRUE(own.solve(again.data()));
    EXPECT_EQ(again, first);
    const double x[3] = {1, -2, 3};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(again[i], x[i], 1e-12);
}

// A complex refactorisation is refused when its smallest pivot is far below
// its largest (under 1e-6 times the ratio of the last factorisation with
// pivoting): the pivot's magnitude decides, also when its parts alone
// would leave it on either side.
TEST(KluSolver, ComplexRefactorRefusesByTheMagnitudeOfTheSmallestPivot)
{
    // [1 0; 1 d]: the rows scaled by their largest magnitude (1), the pivots
    // are 1 and d.
    Pattern p(2);
    p.add(1, 0);
    p.finish();
    auto matrix = [&](CComplex d) {
        std::vector<CComplex> A(static_cast<size_t>(p.nnz()) + 1);
        A[static_cast<size_t>(p.slot(0, 0))] = CComplex(1.0);
        A[static_cast<size_t>(p.slot(1, 0))] = CComplex(1.0);
        A[static_cast<size_t>(p.slot(1, 1))] = d;
        return A;
    };
    KluSolver klu(true);
    ASSERT_TRUE(klu.analyze(p));
    ASSERT_EQ(klu.factor(matrix(CComplex(1.0)).data()), Factor::Ok);  // ratio 1
    struct Case {
        CComplex d;
        bool kept;
    };
    const Case cases[] = {
        {CComplex(3e-6, 0.0), true},     // clearly above
        {CComplex(0.0, 5e-7), false},    // clearly below
        {CComplex(7e-7, 7.2e-7), true},  // parts below, magnitude 1.0042e-6
        {CComplex(7e-7, 7e-7), false},   // magnitude 9.9e-7
        {CComplex(-1.0000001e-6, 0.0), true}, {CComplex(0.0, 0.9999999e-6), false},
        {CComplex(0.0, 0.0), false},  // a zero pivot
    };
    for (const Case& c : cases) {
        EXPECT_EQ(klu.refactor(matrix(c.d).data()), c.kept) << c.d.re << " + " << c.d.im << "j";
        // Solved in the kept order: x = (1, (1 - 1) / d) = (1, 0) for b = (1, 1).
        if (c.kept) {
            std::vector<CComplex> b = {CComplex(1.0), CComplex(1.0)};
            ASSERT_TRUE(klu.solve(b.data()));
            EXPECT_EQ(b[0], CComplex(1.0));
            EXPECT_EQ(b[1], CComplex());
        }
    }
}

// With a fixed floor (the VHDL-AMS runtime's 1e-12), the kept order
// passes while the least pivot over the largest stays above the floor,
// where by default it must stay within 1e-6 of the last factorisation with
// pivoting; below the floor factor() pivots afresh.
TEST(KluSolver, KeptOrderByAFixedFloor)
{
    // [1 0; 1 d]: the pivots are 1 and d.
    Pattern p(2);
    p.add(1, 0);
    p.finish();
    auto matrix = [&](double d) {
        std::vector<double> A(static_cast<size_t>(p.nnz()) + 1, 0.0);
        A[static_cast<size_t>(p.slot(0, 0))] = 1.0;
        A[static_cast<size_t>(p.slot(1, 0))] = 1.0;
        A[static_cast<size_t>(p.slot(1, 1))] = d;
        return A;
    };
    struct Case {
        double d;
        bool keptByDefault, keptByFloor;
    };
    const Case cases[] = {
        {0.5, true, true}, {1e-9, false, true}, {2e-12, false, true}, {5e-13, false, false},
        {0.0, false, false},  // a zero pivot
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        for (const bool floor : {false, true}) {
            KluSolver klu(false);
            if (floor)
                klu.keepOrderAbove(1e-12);
            ASSERT_TRUE(klu.analyze(p));
            ASSERT_EQ(klu.factor(matrix(1.0).data()), Factor::Ok);
            const bool kept = floor ? c.keptByFloor : c.keptByDefault;
            EXPECT_EQ(klu.refactor(matrix(c.d).data()), kept);
            if (c.d == 0.0)
                continue;
            // factor() keeps the order where refactor() passes, else pivots afresh.
            const long factors = klu.factorCount();
            ASSERT_EQ(klu.factor(matrix(c.d).data()), Factor::Ok);
            EXPECT_EQ(klu.factorCount(), factors + (kept ? 0 : 1));
            double b[2] = {1.0, 1.0 + c.d * 2.0};  // x = (1, 2)
            ASSERT_TRUE(klu.solve(b));
            EXPECT_DOUBLE_EQ(b[0], 1.0);
            EXPECT_NEAR(b[1], 2.0, 1e-12 / c.d);
        }
    }
}
