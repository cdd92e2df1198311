// Stamps of the across and through kernels in the three analysis types, as
// the constant sources write them, and the sources' outputs.
#include <gtest/gtest.h>

#include <cmath>

#include "support/ModelHarness.h"

namespace {

using testing_support::ModelHarness;

TEST(AcrossKernel, TransientStampIntegratesTheAcrossQuantity)
{
    // A transient across source has four unknowns: the two pins in columns 0 and 1, the through
    // quantity in column 2, and the integral of the across quantity in column 3. The source writes
    // six fixed entries plus a derivative cell at (3,3), for seven in total.
    ModelHarness h("P");
    h.set("VALUE", 5.0);
    ASSERT_EQ(h.initialize(), 1);
    EXPECT_EQ(h.inst().varCount(), 4);
    struct Cell {
        int r, c;
        double v;
        long kind;
    };
    for (const Cell& e : {Cell{0, 2, 1, 0}, Cell{1, 2, -1, 0}, Cell{2, 0, 1, 0}, Cell{2, 1, -1, 0}, Cell{3, 0, 1, 0},
             Cell{3, 1, -1, 0}}) {
        EXPECT_EQ(h.entry(e.r, e.c), e.v) << e.r << "," << e.c;
        EXPECT_EQ(h.kind(e.r, e.c), e.kind) << e.r << "," << e.c;
    }
    EXPECT_EQ(h.kind(3, 3), GS_ENTRY_DERIVATIVE);
    EXPECT_EQ(h.inst().entryCount(), 7);

    // h.at passes the time, the step and D = 1/step. Here D is 100, so the derivative cell at
    // (3,3) should become -D = -100 once simulate runs.
    h.x = {7.0, 2.0, -0.25, 0.125};
    h.hist = {1.0, -1.0, 0.0, 0.0};
    h.at(0.1, 0.01, 100.0);
    ASSERT_EQ(h.simulate(), 1);
    EXPECT_EQ(h.entry(3, 3), -100.0);
    EXPECT_EQ(h.rhs(0), 0.0);
    EXPECT_EQ(h.rhs(1), 0.0);
    // Row 2 is the constraint x0 - x1 = VALUE, so its right side carries the 5. The pin rows get
    // nothing.
    EXPECT_EQ(h.rhs(2), 5.0);
    EXPECT_EQ(h.rhs(3), 0.0);
    EXPECT_EQ(h.state("ACROSS"), 5.0);
    EXPECT_EQ(h.state("THROUGH"), -0.25);
    // d(x0 - x1)/dt = (D*7 + 1) - (D*2 - 1)
    EXPECT_EQ(h.state("DACROSS"), 502.0);
    EXPECT_EQ(h.state("IACROSS"), 0.125);
    EXPECT_EQ(h.out("P"), 5.0);
    EXPECT_EQ(h.out("Q"), -0.25);
    EXPECT_EQ(h.fault(), "");
}

TEST(AcrossKernel, DcStampHasNoIntegralRow)
{
    // DC has no integral row, so there are only three unknowns and four entries. The history is
    // filled with 9s to show that DC reads none of it, which leaves both DACROSS and IACROSS at 0.
    ModelHarness h("PSINE", ANLS_DC);
    h.set("OFF", 3.0);
    ASSERT_EQ(h.initialize(), 1);
    EXPECT_EQ(h.inst().varCount(), 3);
    EXPECT_EQ(h.inst().entryCount(), 4);
    EXPECT_EQ(h.entry(0, 2), 1.0);
    EXPECT_EQ(h.entry(1, 2), -1.0);
    EXPECT_EQ(h.entry(2, 0), 1.0);
    EXPECT_EQ(h.entry(2, 1), -1.0);
    h.x = {3.0, 0.0, 0.5};
    h.hist = {9.0, 9.0, 9.0};
    ASSERT_EQ(h.simulate(), 1);
    EXPECT_EQ(h.rhs(2), 3.0) << "a waveform source is at its offset in DC";
    EXPECT_EQ(h.state("DACROSS"), 0.0);
    EXPECT_EQ(h.state("IACROSS"), 0.0);
    EXPECT_EQ(h.out("P"), 3.0);
    EXPECT_EQ(h.out("Q"), 0.5);
}

TEST(AcrossKernel, AcStampAndPhasors)
{
    ModelHarness h("T", ANLS_AC);
    h.set("AC_MAG", 2.0);
    h.set("AC_PHASE", 90.0);
    ASSERT_EQ(h.initialize(), 1);
    EXPECT_EQ(h.entryC(0, 2), CComplex(1, 0));
    EXPECT_EQ(h.entryC(1, 2), CComplex(-1, 0));
    EXPECT_EQ(h.entryC(2, 0), CComplex(1, 0));
    EXPECT_EQ(h.entryC(2, 1), CComplex(-1, 0));
    // With P = 4j, the across phasor is x0 - x1 = (1+j) - (-j) = 1+2j. Its integral is a/P =
    // (1+2j)/(4j) = 0.5 - 0.25j, which is checked below.
    h.ctx.P = CComplex(0, 4.0);
    h.xc = {CComplex(1, 1), CComplex(0, -1), CComplex(3, 0)};
    ASSERT_EQ(h.simulate(), 1);
    EXPECT_NEAR(h.rhsC(2).re, 0.0, 1e-15);
    EXPECT_NEAR(h.rhsC(2).im, 2.0, 1e-15);
    const CComplex a(1, 2);
    EXPECT_EQ(h.stateC("ACROSS"), a);
    EXPECT_EQ(h.stateC("THROUGH"), CComplex(3, 0));
    EXPECT_EQ(h.stateC("DACROSS"), a * CComplex(0, 4));
    const CComplex i = h.stateC("IACROSS");
    EXPECT_NEAR(i.re, 0.5, 1e-15);
    EXPECT_NEAR(i.im, -0.25, 1e-15);
    EXPECT_EQ(h.outC("T"), a);
    EXPECT_EQ(h.outC("H"), CComplex(3, 0));
}

TEST(AcrossKernel, AcIntegralAtZeroFrequencyIsZeroNotInfinite)
{
    // ctx.P is never set here. The across phasor 1 must still give a zero integral rather than an
    // infinite one.
    ModelHarness h("MMF", ANLS_AC);
    ASSERT_EQ(h.initialize(), 1);
    h.xc = {CComplex(1, 0), CComplex(), CComplex()};
    ASSERT_EQ(h.simulate(), 1);
    EXPECT_EQ(h.stateC("IACROSS"), CComplex());
}

TEST(ThroughKernel, TransientStamp)
{
    // A through source writes only its integral row: entries (2,0) and (2,1), plus the derivative
    // cell (2,2).
    ModelHarness h("F_TR");
    h.set("VALUE", 1.5);
    ASSERT_EQ(h.initialize(), 1);
    EXPECT_EQ(h.inst().entryCount(), 3);
    EXPECT_EQ(h.entry(2, 0), 1.0);
    EXPECT_EQ(h.entry(2, 1), -1.0);
    EXPECT_EQ(h.kind(2, 2), GS_ENTRY_DERIVATIVE);
    h.x = {4.0, 1.0, 0.75};
    // With step 0.1, D = 10 and the cell at (2,2) becomes -10. The value 1.5 leaves pin 0 and
    // enters pin 1. IACROSS reads x[2] = 0.75, and V is 4 - 1 = 3.
    h.at(0.5, 0.1, 10.0);
    ASSERT_EQ(h.simulate(), 1);
    EXPECT_EQ(h.entry(2, 2), -10.0);
    EXPECT_EQ(h.rhs(0), -1.5) << "the force leaves the first pin into the source";
    EXPECT_EQ(h.rhs(1), 1.5);
    EXPECT_EQ(h.rhs(2), 0.0);
    EXPECT_EQ(h.state("THROUGH"), 1.5);
    EXPECT_EQ(h.state("IACROSS"), 0.75);
    EXPECT_EQ(h.out("F"), 1.5);
    EXPECT_EQ(h.out("V"), 3.0);
}

TEST(ThroughKernel, DcAndAcWriteNoEntriesAndLeaveTheIntegralAlone)
{
    for (eAnlsType analysis : {ANLS_DC, ANLS_AC}) {
        ModelHarness h("HSINE", analysis);
        h.set("OFF", 2.0);
        h.set("AC_MAG", 1.0);
        ASSERT_EQ(h.initialize(), 1);
        EXPECT_EQ(h.inst().entryCount(), 0);
        EXPECT_EQ(h.inst().varCount(), 2);
        // IACROSS is seeded with 42 before simulate. It must come back unchanged, because neither
        // analysis writes to the integral here.
        h.inst().SetValNode_State("IACROSS", 42.0);
        h.x = {5.0, 1.0};
        h.xc = {CComplex(5, 0), CComplex(1, 0)};
        h.ctx.P = CComplex(0, 1);
        ASSERT_EQ(h.simulate(), 1);
        EXPECT_EQ(h.state("IACROSS"), 42.0);
        // The source value is OFF in DC and AC_MAG in AC. In AC, DACROSS is the across value 5 - 1
        // = 4 times P = j, which gives 4j.
        const double u = analysis == ANLS_DC ? 2.0 : 1.0;
        EXPECT_EQ(analysis == ANLS_DC ? h.rhs(0) : h.rhsC(0).re, -u);
        EXPECT_EQ(h.state("ACROSS"), 4.0);
        EXPECT_EQ(h.out("H"), u);
        EXPECT_EQ(h.out("T"), 4.0);
        if (analysis == ANLS_AC)
            EXPECT_EQ(h.stateC("DACROSS"), CComplex(0, 4));
        else
            EXPECT_EQ(h.state("DACROSS"), 0.0);
    }
}

TEST(SourceValues, AcMagnitudeOneAtNinetyDegreesIsJForEveryKind)
{
    // The list mixes across and through kinds. Each one is told apart by whether it wrote any
    // matrix entries.
    for (const char* model : {"P", "Q", "T", "H", "MMF", "FLUX", "V_TR", "F_TR", "V_ROT", "F_ROTSINE"}) {
        SCOPED_TRACE(model);
        ModelHarness h(model, ANLS_AC);
        h.set("AC_MAG", 1.0);
        h.set("AC_PHASE", 90.0);
        ASSERT_EQ(h.initialize(), 1);
        ASSERT_EQ(h.simulate(), 1);
        const int row = h.inst().entryCount() ? 2 : 1;  // across: row 2; through: fed into the second pin
        EXPECT_NEAR(h.rhsC(row).re, 0.0, 1e-15);
        EXPECT_NEAR(h.rhsC(row).im, 1.0, 1e-15);
    }
}

TEST(SourceValues, ComplexAcMagnitudeIsRotatedByThePhase)
{
    ModelHarness h("P", ANLS_AC);
    h.set("AC_PHASE", 30.0);
    ASSERT_EQ(h.initialize(), 1);
    h.inst().SetValNode_nc("AC_MAG", CComplex(2.0, 1.0));
    ASSERT_EQ(h.simulate(), 1);
    // A complex magnitude 2+j turned by 30 degrees gives (2+j)(c+js) = (2c - s) + j(2s + c).
    const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
    EXPECT_NEAR(h.rhsC(2).re, 2 * c - 1 * s, 1e-14);
    EXPECT_NEAR(h.rhsC(2).im, 2 * s + 1 * c, 1e-14);
}

TEST(SourceValues, DefaultPressureSourceInTransientAndDc)
{
    for (eAnlsType analysis : {ANLS_TRANSIENT, ANLS_DC}) {
        // No parameter is set, so this checks the defaults. The constraint row's right side is
        // expected at 1e6 in both analyses, and x[2] comes back as the Q output.
        ModelHarness h("P", analysis);
        ASSERT_EQ(h.initialize(), 1);
        h.x[0] = 1000000.0;
        h.x[2] = 0.003;
        ASSERT_EQ(h.simulate(), 1);
        EXPECT_EQ(h.rhs(2), 1000000.0);
        EXPECT_EQ(h.out("P"), 1000000.0);
        EXPECT_EQ(h.out("Q"), 0.003);
    }
}

}  // namespace
