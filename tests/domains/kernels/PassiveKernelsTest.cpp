// Stamps of the resistive, capacitive, storage and inductive kernels in the
// three analysis types, their state nodes and their DC hand-over.
#include <gtest/gtest.h>

#include <cmath>

#include "support/KernelBench.h"
#include "domains/kernels/PassiveKernels.h"

namespace {

using namespace models_test;
using namespace domains;

// Holds one expected real matrix entry as its row, column and value.
struct Cell {
    int r, c;
    double v;
};

// Checks only the listed entries. Each failure is tagged with its position, and entries not listed
// go unchecked.
void ExpectEntries(const ModelHarness& h, std::initializer_list<Cell> cells)
{
    for (const Cell& e : cells)
        EXPECT_DOUBLE_EQ(h.entry(e.r, e.c), e.v) << "entry (" << e.r << "," << e.c << ")";
}

// --- resistive -------------------------------------------------------------

TEST(ResistiveKernel, TransientStampHoldsTheIntegralAtZeroAtTheOperatingPoint)
{
    ModelHarness h("RHYD");
    ASSERT_EQ(h.initialize(), 1);
    // Seven entries: four conductance entries on the pin pair, two ordinary entries in row 2 and
    // the derivative diagonal for the integral x2.
    EXPECT_EQ(h.inst().entryCount(), 7);
    EXPECT_EQ(h.kind(2, 2), GS_ENTRY_DERIVATIVE);
    for (auto [r, c] : {std::pair{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}})
        EXPECT_EQ(h.kind(r, c), GS_ENTRY_ORDINARY);
    h.x = {5.0, 1.0, 0.75};
    h.hist = {2.0, -1.0, 0.0};
    h.at(0.0, 1e-9, 1e9);
    h.ctx.transientOP = true;
    // The conductance 0.5 is passed in as the kernel's coefficient.
    auto simulate = [](CModUser* u) { return Simulate_BASIC_R(u, 0.5); };
    ASSERT_EQ(h.call(simulate), 1);
    // At the transient operating point, row 2 reduces to 1*x2 = 0, which pins the integral at
    // zero.
    ExpectEntries(h, {{0, 0, 0.5}, {0, 1, -0.5}, {1, 0, -0.5}, {1, 1, 0.5}, {2, 0, 0}, {2, 1, 0}, {2, 2, 1}});

    h.ctx.transientOP = false;
    h.at(0.2, 0.01, 100.0);
    ASSERT_EQ(h.call(simulate), 1);
    // After the operating point, row 2 reads x0 - x1 - D*x2 with D = 100. The right-hand side
    // stays zero because every entry is ordinary.
    ExpectEntries(h, {{2, 0, 1}, {2, 1, -1}, {2, 2, -100}});
    for (int row : {0, 1, 2})
        EXPECT_EQ(h.rhs(row), 0.0);
    EXPECT_DOUBLE_EQ(h.state("ACROSS"), 4.0);
    // ACROSS is 5 - 1 = 4, and THROUGH is 0.5 * 4 = 2.
    EXPECT_DOUBLE_EQ(h.state("THROUGH"), 2.0);
    // (100*5 + 2) - (100*1 - 1)
    EXPECT_DOUBLE_EQ(h.state("DACROSS"), 403.0);
    EXPECT_DOUBLE_EQ(h.state("IACROSS"), 0.75);
}

TEST(ResistiveKernel, DcStampIsTheConductanceAlone)
{
    ModelHarness h("RMAG", ANLS_DC);
    h.set("K", 1000.0);
    ASSERT_EQ(h.initialize(), 1);
    // DC drops the integral variable, so only two variables and the four conductance entries
    // remain.
    EXPECT_EQ(h.inst().entryCount(), 4);
    EXPECT_EQ(h.inst().varCount(), 2);
    h.x = {1.0, 0.0};
    ASSERT_EQ(h.simulate(), 1);
    // The conductance is 1/K = 1e-3.
    ExpectEntries(h, {{0, 0, 1e-3}, {0, 1, -1e-3}, {1, 0, -1e-3}, {1, 1, 1e-3}});
    EXPECT_DOUBLE_EQ(h.out("MV"), 1.0);
    EXPECT_DOUBLE_EQ(h.out("FLUX"), 0.001) << "1 A across 1000 A/Wb";
    EXPECT_EQ(h.state("DACROSS"), 0.0);
}

TEST(ResistiveKernel, AcStampFromAGivenImpedance)
{
    ModelHarness h("RHYD", ANLS_AC);
    const CComplex Z(3.0, 4.0);  // 1/Z = (0.12, -0.16)
    ASSERT_EQ(InitializeWith(h, [](CModUser* u) { return Initialize_BASIC_R_AC_VAL(u, CComplex(3.0, 4.0)); }), 1);
    EXPECT_TRUE(Near(h.entryC(0, 0), CComplex(0.12, -0.16)));
    EXPECT_TRUE(Near(h.entryC(0, 1), CComplex(-0.12, 0.16)));
    EXPECT_TRUE(Near(h.entryC(1, 0), CComplex(-0.12, 0.16)));
    EXPECT_TRUE(Near(h.entryC(1, 1), CComplex(0.12, -0.16)));
    h.xc = {CComplex(5.0, 0.0), CComplex(0.0, 0.0)};
    // THROUGH is recomputed from the phasors: 5 / (3+4j) = 0.6-0.8j.
    ASSERT_EQ(h.call([](CModUser* u) { return Simulate_BASIC_R_AC_VAL(u, CComplex(3.0, 4.0)); }), 1);
    EXPECT_TRUE(Near(h.stateC("THROUGH"), CComplex(5.0) / Z));
}

// --- capacitive ------------------------------------------------------------

TEST(CapacitiveKernel, TransientFlowFollowsTheRateOfChangeExceptAtTimeZero)
{
    ModelHarness h("RHYD");
    ASSERT_EQ(InitializeWith(h, Initialize_BASIC_C), 1);
    EXPECT_EQ(h.inst().entryCount(), 4);
    for (auto [r, c] : {std::pair{0, 0}, {0, 1}, {1, 0}, {1, 1}})
        EXPECT_EQ(h.kind(r, c), GS_ENTRY_JACOBIAN_ONLY);
    h.x = {0.0, 0.0};
    h.hist = {4.0, 1.0};  // d(x0 - x1)/dt = 3
    auto simulate = [](CModUser* u) { return Simulate_BASIC_C(u, 2.0); };

    h.at(0.0, 0.01, 10.0);
    ASSERT_EQ(h.call(simulate), 1);
    // At time 0 flow, rate and right-hand side are all zero despite the history.
    EXPECT_EQ(h.state("THROUGH"), 0.0);
    EXPECT_EQ(h.state("DACROSS"), 0.0);
    EXPECT_EQ(h.rhs(0), 0.0);

    h.at(0.5, 0.01, 10.0);
    ASSERT_EQ(h.call(simulate), 1);
    // The coefficient 2 times D = 10 gives 20. The flow 2 * 3 = 6 goes into the right-hand side,
    // as -6 for pin 0 and +6 for pin 1.
    ExpectEntries(h, {{0, 0, 20}, {0, 1, -20}, {1, 0, -20}, {1, 1, 20}});
    EXPECT_DOUBLE_EQ(h.rhs(0), -6.0);
    EXPECT_DOUBLE_EQ(h.rhs(1), 6.0);
    EXPECT_DOUBLE_EQ(h.state("THROUGH"), 6.0);
    EXPECT_DOUBLE_EQ(h.state("DACROSS"), 3.0);
}

TEST(CapacitiveKernel, DcCarriesNoFlowAndAZeroCoefficientKeepsTheRowRegular)
{
    ModelHarness h("RHYD", ANLS_DC);
    ASSERT_EQ(InitializeWith(h, Initialize_BASIC_C_DC), 1);
    // DC leaves the pin pair without entries, so the element carries no flow.
    EXPECT_FALSE(h.declared(0, 0) || h.declared(1, 1) || h.declared(0, 1) || h.declared(1, 0));
    h.x = {3.0, 1.0, 0.0};
    ASSERT_EQ(h.call([](CModUser* u) { return Simulate_BASIC_C_DC(u, 4.0); }), 1);
    // Row 2 is x0 - x1 - x2/d, so d = 4 gives -0.25 on the diagonal.
    ExpectEntries(h, {{2, 0, 1}, {2, 1, -1}, {2, 2, -0.25}});
    EXPECT_EQ(h.state("THROUGH"), 0.0);
    EXPECT_DOUBLE_EQ(h.state("ACROSS"), 2.0);
    // d = 0: x2 = d*(x0 - x1) = 0, with no division by zero.
    ASSERT_EQ(h.call([](CModUser* u) { return Simulate_BASIC_C_DC(u, 0.0); }), 1);
    ExpectEntries(h, {{2, 0, 0}, {2, 1, 0}, {2, 2, -1}});
}

TEST(CapacitiveKernel, AcAdmittanceIsPTimesTheCoefficient)
{
    ModelHarness h("RHYD", ANLS_AC);
    ASSERT_EQ(InitializeWith(h, Initialize_BASIC_C_AC), 1);
    h.ctx.P = CComplex(0.0, 10.0);
    h.xc = {CComplex(1.0, 1.0), CComplex(0.0, 1.0)};
    ASSERT_EQ(h.call([](CModUser* u) { return Simulate_BASIC_C_AC(u, CComplex(2.0)); }), 1);
    // The admittance is P times the coefficient: 10j * 2 = 20j.
    EXPECT_TRUE(Near(h.entryC(0, 0), CComplex(0.0, 20.0)));
    EXPECT_TRUE(Near(h.entryC(1, 0), CComplex(0.0, -20.0)));
    // DACROSS = 10j * ((1+1j) - 1j) = 10j, and THROUGH = 2 * 10j = 20j.
    EXPECT_TRUE(Near(h.stateC("DACROSS"), CComplex(0.0, 10.0)));
    EXPECT_TRUE(Near(h.stateC("THROUGH"), CComplex(0.0, 20.0)));
}

// --- storage (thermal capacitance) -------------------------------------------

TEST(StorageKernel, StartsAtT0AndTheFlowIsTheRateOfChangeOfTheStoredHeat)
{
    ModelHarness h("CTH");
    h.set("C_TH", 10.0);
    h.set("T0", 300.0);
    ASSERT_EQ(h.initialize(), 1);
    EXPECT_EQ(h.kind(0, 1), GS_ENTRY_DERIVATIVE);
    EXPECT_EQ(h.kind(1, 0), GS_ENTRY_ORDINARY);
    EXPECT_EQ(h.kind(1, 1), GS_ENTRY_ORDINARY);
    EXPECT_EQ(h.inst().entryCount(), 3);
    // x0 is the temperature and x1 the stored heat, with initial value C_TH * T0 = 10 * 300.
    EXPECT_DOUBLE_EQ(h.inst().initial(1), 3000.0);
    h.x = {300.0, 3000.0};
    h.hist = {0.0, -2950.0};  // dx1/dt = 1*3000 - 2950 = 50 W
    h.at(0.1, 0.01, 1.0);
    ASSERT_EQ(h.simulate(), 1);
    // The derivative entry (0,1) feeds the heat flow dx1/dt into pin 0. Row 1, x0 - x1/C_TH, gives
    // the diagonal -1/10.
    ExpectEntries(h, {{0, 1, 1.0}, {1, 0, 1.0}, {1, 1, -0.1}});
    EXPECT_DOUBLE_EQ(h.out("T"), 300.0);
    EXPECT_DOUBLE_EQ(h.out("H"), 50.0);
}

TEST(StorageKernel, DcReportsNoHeatFlowAndHandsTheCapacitanceOver)
{
    ModelHarness h("CTH", ANLS_DC);
    h.set("C_TH", 4.0);
    ASSERT_EQ(h.initialize(), 1);
    // DC declares no derivative entry, so the heat flow reads 0.
    EXPECT_FALSE(h.declared(0, 1));
    h.x = {350.0, 1400.0};
    ASSERT_EQ(h.simulate(), 1);
    // Row 1 still ties x1 to C_TH times x0: -1/4.
    EXPECT_DOUBLE_EQ(h.entry(1, 1), -0.25);
    EXPECT_DOUBLE_EQ(h.out("T"), 350.0);
    EXPECT_EQ(h.out("H"), 0.0);
    ASSERT_EQ(h.close(), 1);
    ASSERT_EQ(h.inst().userDataBytes(), 8);
    // Close hands over the capacitance alone, 8 bytes.
    EXPECT_EQ(h.inst().userData()[0], 4.0);
}

// --- inductive (pipe inertance) ------------------------------------------------

TEST(InductiveKernel, StartsAtItsInitialFlow)
{
    ModelHarness h("LHYD");
    h.set("Q0", 2e-3);
    const double L = 0.001 * 900.0 / (0.01 * 0.01 * 0.7853981633974483);
    ASSERT_EQ(h.initialize(), 1);
    EXPECT_EQ(h.kind(2, 2), GS_ENTRY_DERIVATIVE);
    // x2 is the integral, with initial value L times Q0.
    EXPECT_NEAR(h.inst().initial(2), L * 2e-3, 1e-15);
    h.at(0.0, 1e-9, 1e9);
    h.ctx.transientOP = true;
    ASSERT_EQ(h.simulate(), 1);
    EXPECT_NEAR(h.out("Q"), 2e-3, 1e-15);
    // The pin rows carry 1/L times x2. At the operating point with D = 1e9 the diagonal is -D.
    ExpectEntries(h, {{0, 2, 1 / L}, {1, 2, -1 / L}, {2, 0, 1}, {2, 1, -1}, {2, 2, -1e9}});
    // The flow Q reads x2 / L, which gives back Q0.
    EXPECT_DOUBLE_EQ(h.state("IACROSS"), L * 2e-3);
}

TEST(InductiveKernel, DcIsAShortCircuitCarryingTheNetworksFlow)
{
    ModelHarness h("LHYD", ANLS_DC);
    ASSERT_EQ(h.initialize(), 1);
    // With no diagonal, row 2 only forces x0 = x1. The network alone sets x2.
    EXPECT_FALSE(h.declared(2, 2));
    const double L = 0.001 * 900.0 / (0.01 * 0.01 * 0.7853981633974483);
    ExpectEntries(h, {{2, 0, 1}, {2, 1, -1}});
    h.x = {7.0, 7.0, 3.0 * L};
    ASSERT_EQ(h.simulate(), 1);
    ExpectEntries(h, {{0, 2, 1 / L}, {1, 2, -1 / L}});
    // The flow is 3L / L = 3, while the across reading P is 0.
    EXPECT_NEAR(h.out("Q"), 3.0, 1e-12);
    EXPECT_EQ(h.out("P"), 0.0);
}

TEST(InductiveKernel, AcRowIsTheAcrossDifferenceMinusPTimesTheIntegral)
{
    ModelHarness h("LHYD", ANLS_AC);
    ASSERT_EQ(InitializeWith(h, Initialize_BASIC_L_AC), 1);
    h.ctx.P = CComplex(0.0, 2.0);
    h.xc = {CComplex(1.0), CComplex(0.0), CComplex(0.0, -0.5)};
    ASSERT_EQ(h.call([](CModUser* u) { return Simulate_BASIC_L_AC(u, CComplex(4.0)); }), 1);
    EXPECT_TRUE(Near(h.entryC(2, 0), CComplex(1.0)));
    EXPECT_TRUE(Near(h.entryC(2, 1), CComplex(-1.0)));
    // Row 2 is X0 - X1 - P*X2 with P = 2j. The pin rows carry 1/L = 1/4.
    EXPECT_TRUE(Near(h.entryC(2, 2), CComplex(0.0, -2.0)));
    EXPECT_TRUE(Near(h.entryC(0, 2), CComplex(0.25)));
    EXPECT_TRUE(Near(h.entryC(1, 2), CComplex(-0.25)));
    // X2 = (X0 - X1)/P solves row 2; the flow is X2/L = 1/(P*L).
    EXPECT_TRUE(Near(h.stateC("THROUGH"), CComplex(1.0) / (CComplex(0.0, 2.0) * 4.0)));
    EXPECT_TRUE(Near(h.stateC("IACROSS"), CComplex(0.0, -0.5)));
}

}  // namespace
