// The law of the AC values over the frequency: the forms the catalogue's
// stamps take, written in the models' own complex arithmetic, are learned
// from three frequencies and then reproduced bit for bit at others; values
// that follow the frequency otherwise leave the law unusable.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "analyses/AcStampLaw.h"
#include "solver/SparseMatrix.h"

namespace engine {
namespace {

using Stamp = std::function<CComplex(CComplex P)>;

struct LawCase {
    std::string name;
    Stamp stamp;
};

// The stamps as the models write them, with P = j*w.
const std::vector<LawCase> kFollowing = {
    {"constant conductance", [](CComplex) { return CComplex(3.7e-3); }},
    {"capacitance", [](CComplex P) { return P * 1.234e-6; }},
    {"negated capacitance", [](CComplex P) { return (-P) * 0.1; }},
    {"conductance and capacitance", [](CComplex P) { return CComplex(2.5, 0.0) + P * CComplex(1e-3); }},
    {"mass, velocity form", [](CComplex P) { return -P * 3.3; }},
    {"mass, position form", [](CComplex P) { return (-P) * P * 7.1; }},
    {"integral", [](CComplex P) { return CComplex(1.0) / P; }},
    {"spring over P", [](CComplex P) { return CComplex(1e6) / P; }},
    {"source phasor", [](CComplex) { return CComplex(0.5, -0.866); }},
    {"zero of either sign", [](CComplex P) { return P * -0.0; }},
    // Parts the first sample keeps as codes (+0, 1, -1) beside others.
    {"unit", [](CComplex) { return CComplex(1.0); }},
    {"negative unit and a capacitance", [](CComplex P) { return CComplex(-1.0) + P * 2e-3; }},
    {"negative zero and a negative unit", [](CComplex) { return CComplex(-0.0, -1.0); }},
};

// Stamps that do not follow any of the forms.
const std::vector<LawCase> kNotFollowing = {
    {"delay", [](CComplex P) { return CComplex(std::cos(P.im * 1e-3), -std::sin(P.im * 1e-3)); }},
    {"first-order lag", [](CComplex P) { return CComplex(1.0) / (CComplex(1.0) + P * 0.01); }},
    {"square root", [](CComplex P) { return CComplex(std::sqrt(P.im)); }},
    {"changes at the third frequency only", [](CComplex P) { return CComplex(P.im > 50.0 ? 1.0 : 2.0); }},
    {"a unit at the first frequency only", [](CComplex P) { return CComplex(P.im < 10.0 ? 1.0 : -1.0); }},
};

std::vector<double> omegas()
{
    std::vector<double> w;
    for (int i = 0; i < 61; ++i)
        w.push_back(2.0 * M_PI * 0.01 * std::pow(10.0, i / 10.0));
    return w;
}

// The samples at the first three frequencies of a sweep (7, 30, 80 rad/s)
// with every stamp of the table written beside a constant value.
void learn(StampLaw& law, std::vector<CComplex>& values, const std::vector<LawCase>& cases)
{
    for (const double w : {7.0, 30.0, 80.0}) {
        for (size_t i = 0; i < cases.size(); ++i)
            values[i] = cases[i].stamp(CComplex(0.0, w));
        law.sample(w);
    }
}

TEST(StampLaw, ReproducesTheModelsValuesBitForBitAtEveryFrequency)
{
    for (const bool keepAll : {false, true}) {
        std::vector<CComplex> values(kFollowing.size() + 1, CComplex(4.0, 0.0));
        StampLaw law({{values.data(), values.size()}}, keepAll);
        learn(law, values, kFollowing);
        ASSERT_TRUE(law.holds()) << "keepAll " << keepAll;
        for (const double w : omegas()) {
            law.apply(w);
            for (size_t i = 0; i < kFollowing.size(); ++i) {
                const CComplex expected = kFollowing[i].stamp(CComplex(0.0, w));
                // Zeros may differ in sign only: assembly adds to +0.
                EXPECT_TRUE(values[i].re == expected.re && values[i].im == expected.im
                    && (values[i].re == 0.0 || std::signbit(values[i].re) == std::signbit(expected.re))
                    && (values[i].im == 0.0 || std::signbit(values[i].im) == std::signbit(expected.im)))
                    << kFollowing[i].name << " at w = " << w;
            }
            EXPECT_EQ(values.back(), CComplex(4.0, 0.0));
        }
    }
}

TEST(StampLaw, ValuesThatFollowTheFrequencyOtherwiseLeaveItUnusable)
{
    for (const LawCase& c : kNotFollowing)
        for (const bool keepAll : {false, true}) {
            std::vector<CComplex> values(kFollowing.size() + 1);
            std::vector<LawCase> cases = kFollowing;
            cases.push_back(c);
            StampLaw law({{values.data(), values.size()}}, keepAll);
            learn(law, values, cases);
            EXPECT_FALSE(law.holds()) << c.name << ", keepAll " << keepAll;
            EXPECT_TRUE(law.broken()) << c.name;
        }
}

TEST(StampLaw, RunsApartAreWrittenWhereTheyLieAndCheckedAfterALaterCall)
{
    // Entries and right-hand sides in two arrays, as the equations hold them.
    std::vector<CComplex> entries(5), rhs(3);
    auto write = [&](double w) {
        const CComplex P(0.0, w);
        entries = {CComplex(1.0), P * 2.0, CComplex(0.0), (-P) * P * 3.0, P * 4.0};
        rhs = {CComplex(1.0), CComplex(0.0), CComplex(0.0, 1.0)};
    };
    StampLaw law({{entries.data(), entries.size()}, {rhs.data(), rhs.size()}}, true);
    for (const double w : {1.0, 2.0, 3.0}) {
        write(w);
        law.sample(w);
    }
    ASSERT_TRUE(law.holds());
    EXPECT_EQ(law.terms(), entries.size() + rhs.size());
    entries.assign(entries.size(), CComplex(9.0));
    rhs.assign(rhs.size(), CComplex(9.0));
    law.apply(5.0);
    const std::vector<CComplex> expectedEntries = entries, expectedRhs = rhs;
    write(5.0);
    EXPECT_EQ(entries[3], expectedEntries[3]);
    EXPECT_EQ(rhs[2], expectedRhs[2]);
    EXPECT_TRUE(law.matches(5.0));
    // The models write something else at a later frequency: caught.
    entries[1] = CComplex(0.0, 10.0000001);
    EXPECT_FALSE(law.matches(5.0));
    law.abandon();
    EXPECT_TRUE(law.broken());
}

TEST(StampLaw, ASampleThatContradictsTheFirstTwoIsNotALaw)
{
    // w*2 at w = 1 twice reads as a constant; the third sample disagrees.
    std::vector<CComplex> values(1);
    StampLaw law({{values.data(), 1}}, false);
    for (const double w : {1.0, 1.0, 5.0}) {
        values[0] = CComplex(0.0, 2.0 * w);
        law.sample(w);
    }
    EXPECT_TRUE(law.broken());
    // A value that is not finite and changes.
    StampLaw infinite({{values.data(), 1}}, false);
    for (const double w : {1.0, 2.0, 3.0}) {
        values[0] = CComplex(w == 2.0 ? HUGE_VAL : w, 0.0);
        infinite.sample(w);
    }
    EXPECT_TRUE(infinite.broken());
}

// Assembly as the equations do it: every value added, in order, to its
// destination, starting at +0; the reference row cleared.
struct Assembled {
    std::vector<CComplex> A, b;
};
Assembled assemble(const std::vector<CComplex>& values, const std::vector<int32_t>& destinations, size_t matrixValues,
    size_t slots, int rows)
{
    Assembled s{std::vector<CComplex>(slots), std::vector<CComplex>(static_cast<size_t>(rows) + 1)};
    for (size_t f = 0; f < values.size(); ++f)
        (f < matrixValues ? s.A : s.b)[static_cast<size_t>(destinations[f])] += values[f];
    s.b[static_cast<size_t>(rows)] = CComplex();
    return s;
}

// The destinations as LawSystem walks them.
std::function<void(const LawSystem::Visit&)> walk(std::vector<int32_t> destinations)
{
    return [destinations](const LawSystem::Visit& visit) {
        for (const int32_t d : destinations)
            visit(d);
    };
}

bool sameBits(const CComplex& a, const CComplex& b)
{
    return std::bit_cast<uint64_t>(a.re) == std::bit_cast<uint64_t>(b.re)
        && std::bit_cast<uint64_t>(a.im) == std::bit_cast<uint64_t>(b.im);
}

// A small network's values: entries (several on one slot, constants among
// them, one into the trash slot 6) and right-hand sides (one into the
// reference row 3), the stamps of the table above.
struct SmallSystem {
    static constexpr size_t kSlots = 7;  // slot 6: the trash
    static constexpr int kRows = 3;
    std::vector<int32_t> destinations = {0, 0, 1, 2, 2, 2, 3, 4, 5, 6, 5, 4, /* rhs */ 0, 1, 1, 3, 2};
    size_t matrixValues = 12;
    std::vector<CComplex> values = std::vector<CComplex>(destinations.size());
    // The stamp of each value, an index into kFollowing.
    std::vector<size_t> stamps = {0, 1, 2, 3, 0, 6, 5, 7, 4, 1, 9, 0, /* rhs */ 8, 0, 2, 1, 8};
    void write(double w)
    {
        for (size_t f = 0; f < values.size(); ++f)
            values[f] = kFollowing[stamps[f]].stamp(CComplex(0.0, w));
    }
};

TEST(LawSystem, WritesWhatAssemblingTheModelsValuesGivesBitForBit)
{
    for (const bool keepAll : {false, true}) {
        SmallSystem net;
        StampLaw law({{net.values.data(), net.values.size()}}, keepAll);
        for (const double w : {7.0, 30.0, 80.0}) {
            net.write(w);
            law.sample(w);
        }
        ASSERT_TRUE(law.holds());
        const LawSystem system(law, walk(net.destinations), net.matrixValues, SmallSystem::kRows);
        // Slot 1 (2*P alone) and the slots with a mass, an integral and
        // the others follow w; slot 0 (a constant and P*1.234e-6) too.
        EXPECT_EQ(system.entries(), 7u);
        // The matrix as the last assembly (at the third sample) left it.
        Assembled written
            = assemble(net.values, net.destinations, net.matrixValues, SmallSystem::kSlots, SmallSystem::kRows);
        for (const double w : omegas()) {
            written.b.assign(written.b.size(), CComplex(99.0, -99.0));  // the solution of the last frequency
            ASSERT_TRUE(system.write(w, written.A.data(), written.b.data()));
            net.write(w);
            const Assembled expected
                = assemble(net.values, net.destinations, net.matrixValues, SmallSystem::kSlots, SmallSystem::kRows);
            for (size_t k = 0; k < SmallSystem::kSlots - 1; ++k)
                EXPECT_TRUE(sameBits(written.A[k], expected.A[k])) << "slot " << k << " at w = " << w;
            for (size_t r = 0; r < expected.b.size(); ++r)
                EXPECT_TRUE(sameBits(written.b[r], expected.b[r])) << "row " << r << " at w = " << w;
        }
    }
}

TEST(LawSystem, LeavesEntriesThatDoNotFollowTheFrequencyAndTellsNonFiniteValues)
{
    // Entry 0 constant, entry 1 a mass in the position form that overflows
    // at a large w; the right-hand side constant.
    std::vector<CComplex> values(3);
    auto write = [&](double w) {
        const CComplex P(0.0, w);
        values = {CComplex(2.0), (-P) * P * 1e300, CComplex(0.5)};
    };
    StampLaw law({{values.data(), values.size()}}, false);
    for (const double w : {1.0, 2.0, 3.0}) {
        write(w);
        law.sample(w);
    }
    ASSERT_TRUE(law.holds());
    const LawSystem system(law, walk({0, 1, 0}), 2, 1);
    std::vector<CComplex> A = {CComplex(-7.0), CComplex()}, b(2);
    ASSERT_TRUE(system.write(4.0, A.data(), b.data()));
    EXPECT_EQ(A[0], CComplex(-7.0));  // not written: does not follow w
    EXPECT_EQ(A[1], CComplex(16e300));
    EXPECT_EQ(b[0], CComplex(0.5));
    EXPECT_EQ(b[1], CComplex());
    EXPECT_FALSE(system.write(1e10, A.data(), b.data()));
}

// A refactorisation in the kept pivot order only: none before a factorisation,
// the kept order's result otherwise, and a refusal (keeping the order) when
// that order meets a tiny pivot.
TEST(KluSolver, RefactorKeepsThePivotOrderOrRefuses)
{
    Pattern p(2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            p.add(r, c);
    p.finish();
    auto matrix = [&](double a00, double a01, double a10, double a11) {
        std::vector<CComplex> A(static_cast<size_t>(p.nnz()) + 1);
        A[static_cast<size_t>(p.slot(0, 0))] = a00;
        A[static_cast<size_t>(p.slot(0, 1))] = a01;
        A[static_cast<size_t>(p.slot(1, 0))] = a10;
        A[static_cast<size_t>(p.slot(1, 1))] = a11;
        return A;
    };
    KluSolver klu(true);
    ASSERT_TRUE(klu.analyze(p));
    const std::vector<CComplex> first = matrix(4.0, 1.0, 1.0, 3.0);
    EXPECT_FALSE(klu.refactor(first.data()));
    ASSERT_EQ(klu.factor(first.data()), Factor::Ok);
    // [2 1; 1 2] x = [3; 3]: x = [1; 1].
    const std::vector<CComplex> second = matrix(2.0, 1.0, 1.0, 2.0);
    ASSERT_TRUE(klu.refactor(second.data()));
    std::vector<CComplex> x = {CComplex(3.0), CComplex(3.0)};
    ASSERT_TRUE(klu.solve(x.data()));
    EXPECT_NEAR(x[0].re, 1.0, 1e-14);
    EXPECT_NEAR(x[1].re, 1.0, 1e-14);
    // The kept order pivots on a(0,0), now tiny.
    const std::vector<CComplex> tiny = matrix(1e-300, 1.0, 1.0, 3.0);
    EXPECT_FALSE(klu.refactor(tiny.data()));
    EXPECT_TRUE(klu.refactor(second.data()));
    EXPECT_EQ(klu.factorCount(), 1);
}

}  // namespace
}  // namespace engine
