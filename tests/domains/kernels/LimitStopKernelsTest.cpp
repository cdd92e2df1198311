// Stamps of the limit-stop kernels in the three analysis types, driven by
// hand on one instance: the force law of each contact state, the step
// control at a crossing, the switching in validate, the DC contact from the
// iterate, the 56-byte hand-over record and the AC admittance; and the stamp
// of the velocity-force spacer.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "domains/kernels/LimitStopKernels.h"
#include "domains/kernels/SourceKernels.h"
#include "domains/mechanics/Functions.h"
#include "support/KernelBench.h"

namespace {

using namespace models_test;

constexpr double kInf = std::numeric_limits<double>::infinity();

struct Cell {
    int r, c;
    double v;
};

void ExpectEntries(const ModelHarness& h, std::initializer_list<Cell> cells)
{
    for (const Cell& e : cells)
        EXPECT_DOUBLE_EQ(h.entry(e.r, e.c), e.v) << "entry (" << e.r << "," << e.c << ")";
}

// A limit stop with C = 100, B = 3 between -0.5 and 2.
void Stop(ModelHarness& h, double upper = 2.0, double lower = -0.5)
{
    h.set("C", 100.0);
    h.set("DAMPING", 3.0);
    const bool rotational = std::string(h.inst().defName()).find("ROT") != std::string::npos;
    h.set(rotational ? "PHIUL" : "SUL", upper);
    h.set(rotational ? "PHILL" : "SLL", lower);
}

// --- position-force: BASIC_LIMIT --------------------------------------------

TEST(PositionLimitKernel, TransientDeclaresJacobianOnlyForceEntriesAndAVelocityRow)
{
    ModelHarness h("LIMIT_TRB");
    ASSERT_EQ(h.initialize(), 1);
    EXPECT_EQ(h.inst().varCount(), 3);
    for (int r : {0, 1})
        for (int c : {0, 1, 2})
            EXPECT_EQ(h.kind(r, c), GS_ENTRY_JACOBIAN_ONLY) << r << "," << c;
    EXPECT_EQ(h.kind(2, 0), GS_ENTRY_DERIVATIVE);
    EXPECT_EQ(h.kind(2, 1), GS_ENTRY_DERIVATIVE);
    EXPECT_EQ(h.kind(2, 2), GS_ENTRY_ORDINARY);
    EXPECT_EQ(h.entry(2, 2), -1.0);
    EXPECT_EQ(h.inst().entryCount(), 9);
}

// Force law by contact state: s = x0 - x1 = 2.5 - 0 beyond the upper limit 2,
// or -1 - 0 below the lower limit -0.5; v = x2 = 4.
TEST(PositionLimitKernel, ForceLawFollowsTheContactStateOfTheLastValidate)
{
    const struct {
        double flag, x0, f, k;
    } cases[] = {
        {0, 2.5, 0.0, 0.0},                  // free: no force even beyond the limit
        {1, 2.5, 0.5 * 100 + 4 * 3, 100},    // upper stop
        {2, -1.0, -0.5 * 100 + 4 * 3, 100},  // lower stop: damping acts in either direction
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        ModelHarness h("LIMIT_TRB");
        Stop(h);
        ASSERT_EQ(h.initialize(), 1);
        h.inst().SetValNode_State("FLAG", c.flag);
        h.inst().SetValNode_State("ACROSS_OLD", c.x0);  // no crossing
        h.x = {c.x0, 0.0, 4.0};
        h.at(0.1, 1e-3, 1e3);
        ASSERT_EQ(h.simulate(), 1);
        const double d = c.k == 0 ? 0.0 : 3.0;
        ExpectEntries(h,
            {{0, 0, c.k}, {0, 1, -c.k}, {1, 0, -c.k}, {1, 1, c.k}, {0, 2, d}, {1, 2, -d}, {2, 0, 1e3}, {2, 1, -1e3},
                {2, 2, -1}});
        EXPECT_DOUBLE_EQ(h.rhs(0), -c.f);
        EXPECT_DOUBLE_EQ(h.rhs(1), c.f);
        EXPECT_EQ(h.rhs(2), 0.0);
        EXPECT_DOUBLE_EQ(h.state("THROUGH"), c.f);
        EXPECT_DOUBLE_EQ(h.out("F"), c.f);
        EXPECT_DOUBLE_EQ(h.out("S"), c.x0);
        EXPECT_DOUBLE_EQ(h.out("V"), 4.0);
        EXPECT_FALSE(h.ctx.reject);
    }
}

TEST(PositionLimitKernel, NoDampingForceAtTimeZero)
{
    ModelHarness h("LIMIT_TRB");
    Stop(h);
    ASSERT_EQ(h.initialize(), 1);
    h.inst().SetValNode_State("FLAG", 1.0);
    h.inst().SetValNode_State("ACROSS_OLD", 2.5);
    h.x = {2.5, 0.0, 7.0};
    h.at(0.0, 1e-9, 1e9);
    ASSERT_EQ(h.simulate(), 1);
    EXPECT_DOUBLE_EQ(h.state("THROUGH"), 50.0);
    EXPECT_EQ(h.state("DACROSS"), 0.0);
}

// Crossings against the last accepted position: strict on both sides.
TEST(PositionLimitKernel, CrossingRejectsTheStepAndAsksForTheMinimumStep)
{
    const struct {
        double old, s;
        bool crossing;
    } cases[] = {
        {1.0, 2.1, true},   // over the upper limit
        {2.1, 1.9, true},   // back under it
        {0.0, -0.6, true},  // under the lower limit
        {-0.6, 0.0, true},  // back over it
        {-0.6, 2.1, true},  // over both
        {1.0, 2.0, false},  // reaching a limit exactly
        {2.0, 1.0, false},  // and going back
        {2.1, 2.5, false},  // staying beyond
        {0.0, 1.0, false},  // staying between
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.old) + " -> " + std::to_string(c.s));
        for (const double step : {1e-3, 1e-9}) {
            ModelHarness h("LIMIT_TRB");
            Stop(h);
            ASSERT_EQ(h.initialize(), 1);
            h.inst().SetValNode_State("ACROSS_OLD", c.old);
            h.ctx.hmin = 1e-9;
            h.x = {c.s, 0.0, 0.0};
            h.at(0.5, step, 1.0 / step);
            ASSERT_EQ(h.simulate(), 1);
            const bool rejected = c.crossing && step > h.ctx.hmin;  // at the minimum the crossing is taken
            EXPECT_EQ(h.ctx.reject, rejected) << "step " << step;
            EXPECT_EQ(h.ctx.syncWidth, rejected ? 1e-9 : kInf);
        }
    }
}

// The operating point before time stepping is no step: nothing to reject,
// though the last accepted position is still the initial 0.
TEST(PositionLimitKernel, OperatingPointIsNeverRejected)
{
    ModelHarness h("LIMIT_TRB");
    Stop(h);
    ASSERT_EQ(h.initialize(), 1);
    h.ctx.transientOP = true;
    h.x = {3.0, 0.0, 0.0};
    h.at(0.0, 1e-9, 1e9);
    h.ctx.hmin = 1e-12;
    ASSERT_EQ(h.simulate(), 1);
    EXPECT_FALSE(h.ctx.reject);
    EXPECT_EQ(h.state("THROUGH"), 0.0) << "no contact before the first validate";
}

TEST(PositionLimitKernel, ValidateSwitchesAndRemembersThePosition)
{
    const struct {
        double upper, lower, s, flag;
    } cases[] = {
        {2, -0.5, 2.5, 1},
        {2, -0.5, -1, 2},
        {2, -0.5, 2, 0},
        {2, -0.5, -0.5, 0},
        {2, -0.5, 0.3, 0},
        {-1, 1, 0, 1},  // reversed limits: the upper stop has precedence
        {-1, 1, 5, 1},
        {-1, 1, -5, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.upper) + " " + std::to_string(c.lower) + " " + std::to_string(c.s));
        ModelHarness h("LIMIT_TRB");
        Stop(h, c.upper, c.lower);
        ASSERT_EQ(h.initialize(), 1);
        h.x = {c.s, 0.0, 0.0};
        h.inst().SetValNode_State("ACROSS_OLD", c.s);
        h.at(0.5, 1e-3, 1e3);
        ASSERT_EQ(h.simulate(), 1);
        ASSERT_EQ(h.validate(), 1);
        EXPECT_EQ(h.state("FLAG"), c.flag);
        EXPECT_EQ(h.state("ACROSS_OLD"), c.s);
    }
}

// DC: contact from the iterate, no damping; reversed limits: upper first.
TEST(PositionLimitKernel, DcDecidesContactFromTheIterate)
{
    const struct {
        double upper, lower, s, f, k;
    } cases[] = {
        {2, -0.5, 2.5, 50, 100},
        {2, -0.5, -1, -50, 100},
        {2, -0.5, 1, 0, 0},
        {-1, 1, 0, 100, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.s);
        ModelHarness h("LIMIT_TRB", ANLS_DC);
        Stop(h, c.upper, c.lower);
        ASSERT_EQ(h.initialize(), 1);
        EXPECT_EQ(h.inst().varCount(), 2);
        EXPECT_EQ(h.kind(0, 0), GS_ENTRY_JACOBIAN_ONLY);
        h.x = {c.s + 1.0, 1.0};
        ASSERT_EQ(h.simulate(), 1);
        ExpectEntries(h, {{0, 0, c.k}, {0, 1, -c.k}, {1, 0, -c.k}, {1, 1, c.k}});
        EXPECT_DOUBLE_EQ(h.rhs(0), -c.f);
        EXPECT_DOUBLE_EQ(h.rhs(1), c.f);
        EXPECT_DOUBLE_EQ(h.out("F"), c.f);
        EXPECT_EQ(h.out("V"), 0.0);
    }
}

// The record travels from DC to AC; in contact the stop is C + P*B, free it
// is nothing, whatever the parameters at AC time.
TEST(PositionLimitKernel, AcUsesTheHandOverRecord)
{
    for (const double s : {2.5, 1.0}) {
        SCOPED_TRACE(s);
        ModelHarness h("LIMIT_TRB", ANLS_DC);
        Stop(h);
        ASSERT_EQ(h.initialize(), 1);
        h.x = {s, 0.0};
        ASSERT_EQ(h.simulate(), 1);
        ASSERT_EQ(h.close(), 1);
        long bytes = 0;
        const double* record = static_cast<const double*>(h.inst().GetDCUserData(&bytes));
        ASSERT_EQ(bytes, 56);
        EXPECT_EQ(record[0], 100.0);
        EXPECT_EQ(record[1], 3.0);
        EXPECT_EQ(record[2], 2.0);
        EXPECT_EQ(record[3], -0.5);
        EXPECT_EQ(record[4], s > 2 ? 1.0 : 0.0);

        Rebind(h, ANLS_AC);
        h.set("C", 1e6);  // AC reads the record, not the parameters
        ASSERT_EQ(h.initialize(), 1);
        EXPECT_EQ(h.state("FLAG"), record[4]);
        EXPECT_EQ(h.state("UL"), 2.0);
        h.ctx.P = CComplex(0.0, 10.0);
        h.xc = {CComplex(1.0, 0.0), CComplex(0.0, 0.0)};
        ASSERT_EQ(h.simulate(), 1);
        const CComplex Y = s > 2 ? CComplex(100.0, 30.0) : CComplex();
        EXPECT_TRUE(Near(h.entryC(0, 0), Y));
        EXPECT_TRUE(Near(h.entryC(0, 1), CComplex(0.0, 0.0) - Y));
        EXPECT_TRUE(Near(h.entryC(1, 1), Y));
        // The force at the present phasors, as in transient.
        EXPECT_TRUE(Near(h.rhsC(0), CComplex() - Y));
        EXPECT_TRUE(Near(h.rhsC(1), Y));
        EXPECT_TRUE(Near(h.outC("F"), Y));
        EXPECT_TRUE(Near(h.outC("V"), CComplex(0.0, 10.0)));
    }
}

// --- velocity-force: BASIC_LIMIT2 -------------------------------------------

TEST(VelocityLimitKernel, StartsAtTheInitialRelativePositionOfItsModel)
{
    for (const char* model : {"LIMIT_TR", "LIMIT_ROT"}) {
        SCOPED_TRACE(model);
        ModelHarness h(model);
        h.set(std::string(model) == "LIMIT_TR" ? "S0" : "PHI0", 0.25);
        ASSERT_EQ(h.initialize(), 1);
        EXPECT_TRUE(h.inst().hasInitial(2));
        EXPECT_EQ(h.x[2], 0.25);
        EXPECT_EQ(h.kind(2, 2), GS_ENTRY_DERIVATIVE);
        EXPECT_EQ(h.kind(0, 2), GS_ENTRY_JACOBIAN_ONLY);
        EXPECT_EQ(h.entry(2, 0), 1.0);
        EXPECT_EQ(h.entry(2, 1), -1.0);
    }
}

// s = x2 = 2.5 beyond 2, relative velocity x0 - x1 = 4.
TEST(VelocityLimitKernel, ForceLawAndStepControlOnTheIntegratedPosition)
{
    ModelHarness h("LIMIT_TR");
    Stop(h);
    ASSERT_EQ(h.initialize(), 1);
    h.inst().SetValNode_State("FLAG", 1.0);
    h.inst().SetValNode_State("IACROSS_OLD", 1.5);  // crossed during this step
    h.ctx.hmin = 1e-9;
    h.x = {5.0, 1.0, 2.5};
    h.at(0.1, 1e-3, 1e3);
    ASSERT_EQ(h.simulate(), 1);
    EXPECT_TRUE(h.ctx.reject);
    EXPECT_EQ(h.ctx.syncWidth, 1e-9);
    ExpectEntries(h, {{0, 0, 3}, {0, 1, -3}, {1, 0, -3}, {1, 1, 3}, {0, 2, 100}, {1, 2, -100}, {2, 2, -1e3}});
    const double f = 0.5 * 100 + 4 * 3;
    EXPECT_DOUBLE_EQ(h.rhs(0), -f);
    EXPECT_DOUBLE_EQ(h.rhs(1), f);
    EXPECT_DOUBLE_EQ(h.out("F"), f);
    EXPECT_DOUBLE_EQ(h.out("S"), 2.5);
    EXPECT_DOUBLE_EQ(h.out("V"), 4.0);
    ASSERT_EQ(h.validate(), 1);
    EXPECT_EQ(h.state("IACROSS_OLD"), 2.5);
    EXPECT_EQ(h.state("FLAG"), 1.0);
}

// DC: one velocity on both pins at every iteration, in contact or not; with
// reversed limits the lower stop wins; between the limits the stop is free:
// column 2 is empty (no equation holds x2, the host keeps it) while row 2
// still ties the pins.
TEST(VelocityLimitKernel, DcContactWithTheLowerStopTestedLast)
{
    const struct {
        double upper, lower, s, f, k;
    } cases[] = {
        {2, -0.5, 2.5, 50, 100},
        {2, -0.5, -1, -50, 100},
        {2, -0.5, 1, 0, 0},
        {-1, 1, 0, -100, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.s);
        ModelHarness h("LIMIT_TR", ANLS_DC);
        Stop(h, c.upper, c.lower);
        ASSERT_EQ(h.initialize(), 1);
        ExpectEntries(h, {{2, 0, 1}, {2, 1, -1}});
        EXPECT_FALSE(h.declared(2, 2));
        h.x = {0.5, 0.5, c.s};
        ASSERT_EQ(h.simulate(), 1);
        ExpectEntries(h, {{0, 2, c.k}, {1, 2, -c.k}, {2, 0, 1}, {2, 1, -1}});
        EXPECT_DOUBLE_EQ(h.rhs(2), 0.0);
        EXPECT_DOUBLE_EQ(h.rhs(0), -c.f);
        EXPECT_DOUBLE_EQ(h.out("F"), c.f);
        ASSERT_EQ(h.close(), 1);
        long bytes = 0;
        const double* record = static_cast<const double*>(h.inst().GetDCUserData(&bytes));
        ASSERT_EQ(bytes, 56);
        // The record's contact is the upper-first one of validate.
        EXPECT_EQ(record[4], c.s > c.upper ? 1.0 : c.s < c.lower ? 2.0 : 0.0);
    }
}

TEST(VelocityLimitKernel, AcStampFromTheRecord)
{
    ModelHarness h("LIMIT_TR", ANLS_DC);
    Stop(h);
    ASSERT_EQ(h.initialize(), 1);
    h.x = {0.0, 0.0, -1.0};
    ASSERT_EQ(h.simulate(), 1);
    ASSERT_EQ(h.close(), 1);
    Rebind(h, ANLS_AC);
    ASSERT_EQ(h.initialize(), 1);
    EXPECT_EQ(h.state("FLAG"), 2.0);
    EXPECT_EQ(h.state("LL"), -0.5);
    h.ctx.P = CComplex(0.0, 2.0);
    h.xc = {CComplex(1.0, 0.0), CComplex(0.0, 0.0), CComplex(0.0, -0.5)};
    ASSERT_EQ(h.simulate(), 1);
    EXPECT_TRUE(Near(h.entryC(0, 0), CComplex(3.0, 0.0)));
    EXPECT_TRUE(Near(h.entryC(0, 2), CComplex(100.0, 0.0)));
    EXPECT_TRUE(Near(h.entryC(1, 2), CComplex(-100.0, 0.0)));
    EXPECT_TRUE(Near(h.entryC(2, 2), CComplex(0.0, -2.0)));
    // F = C*S + B*X = 100 * (-0.5j) + 3 * 1
    EXPECT_TRUE(Near(h.outC("F"), CComplex(3.0, -50.0)));
    EXPECT_TRUE(Near(h.rhsC(0), CComplex(-3.0, 50.0)));
    EXPECT_TRUE(Near(h.rhsC(1), CComplex(3.0, -50.0)));
}

TEST(VelocityLimitKernel, AcWithoutADcRunReportsAndFails)
{
    ModelHarness h("LIMIT_TR", ANLS_AC);
    EXPECT_EQ(h.initialize(), 0);
    ASSERT_EQ(h.ctx.messages.size(), 1u);
    EXPECT_EQ(h.ctx.messages[0].level, 0);
    EXPECT_EQ(h.ctx.messages[0].text.rfind("X1: ", 0), 0u) << h.ctx.messages[0].text;
}

// --- velocity-force spacer -----------------------------------------------------

// On the stamp of Initialize_IACROSS: x2 held at -LEN, x3 the force.
TEST(VelocitySpacer, HoldsItsIntegralAtMinusTheLength)
{
    ModelHarness h("LIMIT_TR");  // for its context; the spacer has no catalogue entry
    hostlink::Instance spacer(h.ctx, "SPACER_TR", "L1");
    spacer.beginPrepare(nullptr);
    ASSERT_EQ(Prepare_SPACER_TR(&spacer), 1);
    ASSERT_EQ(spacer.endPrepare(), "");
    spacer.setParameter("LEN", 0.3);
    spacer.beginInitialize(ANLS_TRANSIENT);
    ASSERT_EQ(Initialize_IACROSS(&spacer), 1);
    spacer.endInitialize();
    const int n = spacer.varCount();
    ASSERT_EQ(n, 4);
    for (int i = 0; i < n; ++i)
        spacer.varMap()[i] = i;
    spacer.mapped();
    std::vector<double> x = {2.0, 2.0, -0.3, 7.0}, hist(4, 0.0);
    h.ctx.x = x.data();
    h.ctx.hist = hist.data();
    h.ctx.D = 1e3;
    ASSERT_EQ(Simulate_SPACER_TR(&spacer), 1);
    EXPECT_EQ(spacer.rhs()[3], -0.3);
    EXPECT_EQ(spacer.rhs()[2], 0.0);
    EXPECT_DOUBLE_EQ(spacer.GetValNode_nc("S"), 0.3);
    EXPECT_DOUBLE_EQ(spacer.GetValNode_nc("F"), 7.0);
    EXPECT_DOUBLE_EQ(spacer.GetValNode_nc("V"), 0.0);
}

}  // namespace
