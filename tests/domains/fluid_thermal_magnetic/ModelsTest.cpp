// The hydraulic, thermal and magnetic models at the instance level: the
// compressible volume's low-pressure limit, step control and message, the
// save-initial-value functions, the DC hand-over the AC functions use, and
// element values that cannot be stamped.
#include <gtest/gtest.h>

#include <cmath>

#include "support/KernelBench.h"

namespace {

using namespace models_test;

// --- compressible volume ------------------------------------------------------

TEST(HydraulicVolume, DefaultCapacityAndInitialStoredVolume)
{
    // With P0 = 1e5 Pa and the default capacity of 1e-13 m^3/Pa, the initial stored volume is C*P0
    // = 1e-8 m^3, and the entries (0,1), (1,0) and (1,1) are Jacobian-only.
    ModelHarness h("CHYD");
    h.set("P0", 100000.0);
    ASSERT_EQ(h.initialize(), 1);
    for (auto [r, c] : {std::pair{0, 1}, {1, 0}, {1, 1}})
        EXPECT_EQ(h.kind(r, c), GS_ENTRY_JACOBIAN_ONLY);
    EXPECT_NEAR(h.inst().initial(1), 1e-8, 1e-22);
    h.at(0.0, 1e-9, 1e9);
    h.ctx.transientOP = true;
    // This is the state that matches P0, so the residual p - q/C in row 1 is zero.
    h.x = {100000.0, 1e-8};
    ASSERT_EQ(h.simulate(), 1);
    EXPECT_EQ(h.out("C"), 1e-13);
    EXPECT_NEAR(h.rhs(1), 0.0, 1e-9) << "p = q/C at the initial state";
    EXPECT_EQ(h.entry(1, 0), 1.0);
    EXPECT_DOUBLE_EQ(h.entry(1, 1), -1e13);
    // Entry (0,1) equals the third argument passed to at(), 1e9 here, which is 1/step as in the
    // step-control cases below.
    EXPECT_EQ(h.entry(0, 1), 1e9);
}

// One step-control case: the new pressure p, the last accepted pressure pOld, the step, hmin, and
// whether the step must be rejected.
struct Crossing {
    const char* what;
    double p, pOld, step, hmin;
    bool rejects;
};

TEST(HydraulicVolume, StepControlAtTheLowPressureLimit)
{
    // A step is rejected only when p and pOld lie strictly on opposite sides of -1e5 Pa and the
    // step is larger than hmin. Landing on the limit or leaving it from exactly -1e5 is not a
    // crossing, and a step already at hmin is kept.
    const Crossing cases[] = {
        {"falls through the limit", -1.5e5, -0.5e5, 1e-3, 1e-9, true},
        {"rises through the limit", -0.5e5, -1.5e5, 1e-3, 1e-9, true},
        {"stays above", -0.5e5, -0.2e5, 1e-3, 1e-9, false},
        {"stays below", -1.5e5, -1.2e5, 1e-3, 1e-9, false},
        {"reaches the limit exactly", -1e5, -0.5e5, 1e-3, 1e-9, false},
        {"leaves the limit exactly", -1.5e5, -1e5, 1e-3, 1e-9, false},
        {"step already at the minimum", -1.5e5, -0.5e5, 1e-9, 1e-9, false},
    };
    for (const Crossing& c : cases) {
        SCOPED_TRACE(c.what);
        ModelHarness h("CHYD");
        ASSERT_EQ(h.initialize(), 1);
        // P_OLD stands for the pressure accepted at the previous step.
        h.inst().SetValNode_State("P_OLD", c.pOld);
        h.ctx.hmin = c.hmin;
        h.at(0.5, c.step, 1.0 / c.step);
        // q = 1e-13 p keeps the state on the above-limit law, so only the crossing test decides.
        h.x = {c.p, 1e-13 * c.p};
        ASSERT_EQ(h.simulate(), 1);
        EXPECT_EQ(h.ctx.reject, c.rejects);
        if (c.rejects) {
            // On rejection the step is narrowed to hmin; otherwise syncWidth stays infinite and
            // does not limit the step.
            EXPECT_EQ(h.ctx.syncWidth, c.hmin);
        } else {
            EXPECT_TRUE(std::isinf(h.ctx.syncWidth));
        }
    }
}

TEST(HydraulicVolume, TheOperatingPointIsNoStepToReject)
{
    ModelHarness h("CHYD");
    h.set("P0", -2e5);
    ASSERT_EQ(h.initialize(), 1);
    h.ctx.transientOP = true;
    h.at(0.0, 1e-6, 1e6);
    ASSERT_EQ(h.simulate(), 1);
    // During the transient operating point, P0 = -2e5 lies below the limit while P_OLD is 0, yet
    // nothing is rejected.
    EXPECT_FALSE(h.ctx.reject) << "P_OLD starts at 0, but there is no step yet";
}

TEST(HydraulicVolume, BelowTheLimitTheCapacityIsOneBillionAndOneTimesLarger)
{
    // The same below-limit law holds in both transient and DC.
    for (eAnlsType a : {ANLS_TRANSIENT, ANLS_DC}) {
        ModelHarness h("CHYD", a);
        ASSERT_EQ(h.initialize(), 1);
        // Cx = 1e-4 and Qx = -10. The below-limit law q = C p + Cx (p + 1e5) solved for p gives (q
        // + Qx)/(C + Cx); for q = -3e-8 that is about -1e5, so rhs(1) is about +2e4.
        const double C = 1e-13, Cx = 1e9 * C, Qx = -1e5 * Cx;
        const double p = -1.2e5, q = -3e-8;
        h.x = {p, q};
        h.at(0.5, 1e-3, 1e3);
        ASSERT_EQ(h.simulate(), 1);
        EXPECT_NEAR(h.rhs(1), -(p - (q + Qx) / (C + Cx)), 1e-6);
        // The Jacobian of that residual in q.
        EXPECT_NEAR(h.entry(1, 1), -1.0 / (C + Cx), 1e-6);
        EXPECT_EQ(h.out("CHARGE"), q);
        EXPECT_EQ(h.out("P"), p);
        // Above the limit: q = C*p.
        h.x = {-0.5e5, -0.5e5 * C};
        ASSERT_EQ(h.simulate(), 1);
        EXPECT_NEAR(h.rhs(1), 0.0, 1e-9);
        EXPECT_DOUBLE_EQ(h.entry(1, 1), -1.0 / C);
    }
}

TEST(HydraulicVolume, ZeroVolumeUsesTheSmallestCapacityAndZeroBulkModulusIsAnError)
{
    ModelHarness h("CHYD", ANLS_DC);
    h.set("VOL", 0.0);
    ASSERT_EQ(h.initialize(), 1);
    ASSERT_EQ(h.simulate(), 1);
    // A zero volume falls back to C = 1e-16, so the stamp is -1e16 rather than infinite.
    EXPECT_EQ(h.out("C"), 1e-16);
    EXPECT_DOUBLE_EQ(h.entry(1, 1), -1e16);

    ModelHarness b("CHYD", ANLS_TRANSIENT, "V3");
    b.set("B", 0.0);
    // A zero bulk modulus fails at initialize with one level-0 message, prefixed by the instance
    // name.
    EXPECT_EQ(b.initialize(), 0);
    ASSERT_EQ(b.ctx.messages.size(), 1u);
    EXPECT_EQ(b.ctx.messages[0].level, 0);
    EXPECT_EQ(b.ctx.messages[0].text.rfind("V3: ", 0), 0u);
}

TEST(HydraulicVolume, ValidateRemembersTheAcceptedPressure)
{
    ModelHarness h("CHYD");
    ASSERT_EQ(h.initialize(), 1);
    h.x = {-4e4, -4e-9};
    h.at(0.1, 1e-3, 1e3);
    ASSERT_EQ(h.simulate(), 1);
    // simulate alone does not move P_OLD; only validate, after the step is accepted, stores the
    // solved pressure.
    EXPECT_EQ(h.state("P_OLD"), 0.0);
    ASSERT_EQ(h.validate(), 1);
    EXPECT_EQ(h.state("P_OLD"), -4e4);
}

// hostAnswer is what the harness returns when the model raises a level-1 message; result is what
// close returns; handsOver says whether DC data is left on the instance for AC.
struct CloseCase {
    const char* what;
    double p;
    long hostAnswer;
    size_t messages;
    long result;
    bool handsOver;
};

TEST(HydraulicVolume, LowPressureAtTheEndOfDcIsReportedAndTheHostDecides)
{
    // Exactly -1e5 Pa is not below the limit, so no message is raised even with a host answer of
    // 1. Below the limit, a host answer of 1 makes close return 0 and leaves no hand-over data.
    const CloseCase cases[] = {
        {"above the limit", -5e4, 0, 0, 1, true},
        {"exactly at the limit", -1e5, 1, 0, 1, true},
        {"below, host goes on", -2e5, 0, 1, 1, true},
        {"below, host stops", -2e5, 1, 1, 0, false},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.what);
        ModelHarness h("CHYD", ANLS_DC, "VOL7");
        h.ctx.level1Answer = c.hostAnswer;
        ASSERT_EQ(h.initialize(), 1);
        h.x = {c.p, 0.0};
        ASSERT_EQ(h.simulate(), 1);
        EXPECT_EQ(h.close(), c.result);
        ASSERT_EQ(h.ctx.messages.size(), c.messages);
        if (c.messages > 0) {
            EXPECT_EQ(h.ctx.messages[0].level, 1);
            EXPECT_EQ(h.ctx.messages[0].text, "VOL7: Pressure lower than -1E5 Pa");
        }
        EXPECT_EQ(h.inst().hasUserData(), c.handsOver);
        if (c.handsOver) {
            // The first hand-over value is the capacity at the end of DC.
            EXPECT_DOUBLE_EQ(h.inst().userData()[0], 1e-13);
        }
    }
}

// --- save-initial-value functions ------------------------------------------

TEST(SaveInitialValues, CarryTheFinalOutputIntoTheInitialValueParameter)
{
    struct Case {
        const char* model;
        const char* output;
        const char* parameter;
    };
    for (const Case& c : {Case{"CHYD", "P", "P0"}, Case{"LHYD", "Q", "Q0"}, Case{"CTH", "T", "T0"}}) {
        SCOPED_TRACE(c.model);
        ModelHarness h(c.model);
        ASSERT_NE(h.inst().saveInitValFn(), nullptr);
        // The output node is written directly. Index 0 of the save function yields the parameter
        // name and copies 12.5 into value, while any other index yields "" and leaves value
        // unchanged.
        h.inst().SetValNode_nc(c.output, 12.5);
        double value = -1.0;
        EXPECT_STREQ(h.inst().saveInitValFn()(h.user(), 0, value), c.parameter);
        EXPECT_EQ(value, 12.5);
        value = -1.0;
        for (int index : {1, 2, -1}) {
            EXPECT_STREQ(h.inst().saveInitValFn()(h.user(), index, value), "");
            EXPECT_EQ(value, -1.0);
        }
    }
}

// --- DC hand-over ------------------------------------------------------------

// Runs DC with `param` = dcValue, closes, sets `param` = acValue and runs the
// AC initialize and simulate of the same instance at P = j with X0 = 1.
struct HandOverCase {
    const char* model;
    const char* param;
    double dcValue, acValue;
    const char* output;  // AC output to check
    CComplex expected;   // from the DC value
};

TEST(DcHandOver, AcUsesTheValuesOfTheEndOfDcEvenAfterAParameterChanged)
{
    // This is the inertance of the default pipe, the same expression as in DomsimTest with pi/4
    // written out, about 11459.
    const double L = 0.001 * 900.0 / (0.01 * 0.01 * 0.7853981633974483);
    // Each expected value follows from the DC parameter with X0 = 1. For example, RTH with K = 4
    // gives H = 1/4. RHYD's K acts as a conductance, giving Q = K. CHYD with VOL = 1e-4 gives C =
    // 1e-4/1e9 = 1e-13.
    const HandOverCase cases[] = {
        {"RTH", "K", 4.0, 8.0, "H", CComplex(0.25)},
        {"RMAG", "K", 1000.0, 10.0, "FLUX", CComplex(0.001)},
        {"RHYD", "K", 2e-9, 5e-9, "Q", CComplex(2e-9)},
        // Storage: the stored quantity X1 = C*X0 gives the flow P*X1.
        {"CTH", "C_TH", 10.0, 1.0, "H", CComplex(0.0, 10.0)},
        {"CHYD", "VOL", 1e-4, 5e-4, "Q", CComplex(0.0, 1e-13)},
        // Inertance: X2 = X0/P, flow X2/L.
        {"LHYD", "DIA", 0.01, 0.02, "Q", CComplex(0.0, -1.0 / L)},
    };
    for (const HandOverCase& c : cases) {
        SCOPED_TRACE(c.model);
        ModelHarness h(c.model, ANLS_DC);
        h.set(c.param, c.dcValue);
        ASSERT_EQ(h.initialize(), 1);
        ASSERT_EQ(h.simulate(), 1);
        ASSERT_EQ(h.close(), 1);
        h.set(c.param, c.acValue);

        // Rebind moves the same instance to AC, so the data stored by close is still there when
        // the AC initialize runs.
        Rebind(h, ANLS_AC);
        ASSERT_EQ(h.initialize(), 1);
        h.ctx.P = CComplex(0.0, 1.0);
        // A consistent AC solution for X0 = 1 against the reference.
        const std::string m = c.model;
        // All unknowns are cleared first so that the entries set next are the only nonzero ones.
        h.xc.assign(h.xc.size(), CComplex());
        h.xc[0] = CComplex(1.0);
        if (m == "CTH" || m == "CHYD")
            h.xc[1] = CComplex(c.expected.im);  // C*X0, so that P*X1 = j*C
        if (m == "LHYD")
            h.xc[2] = CComplex(0.0, -1.0);  // X0/P
        ASSERT_EQ(h.simulate(), 1);
        EXPECT_TRUE(Near(h.outC(c.output), c.expected)) << h.outC(c.output).re << "+j" << h.outC(c.output).im;
        if (m == "RTH" || m == "RMAG") {
            // The stamp and the parameter node hold the handed-over resistance.
            EXPECT_TRUE(Near(h.entryC(0, 0), CComplex(1.0 / c.dcValue)));
            EXPECT_TRUE(Near(h.outC("K"), CComplex(c.dcValue)));
        }
        if (m == "RHYD") {
            EXPECT_TRUE(Near(h.entryC(0, 1), CComplex(-c.dcValue)));
        }
        if (m == "CTH" || m == "CHYD") {
            // In CHYD the DC capacity is VOL/1e9, which shows the handed-over capacity, not the
            // new parameter, is stamped.
            const double C = m == "CTH" ? c.dcValue : c.dcValue / 1e9;
            EXPECT_TRUE(Near(h.entryC(1, 1), CComplex(-1.0 / C)));
        }
        // An empty fault string means the AC pass raised no error.
        EXPECT_EQ(h.fault(), "");
    }
}

TEST(DcHandOver, CapacityOutputsOfTheVolumeInAcUseThePresentParameters)
{
    ModelHarness h("CHYD", ANLS_DC);
    ASSERT_EQ(h.initialize(), 1);
    ASSERT_EQ(h.simulate(), 1);
    ASSERT_EQ(h.close(), 1);
    h.set("VOL", 3e-4);
    Rebind(h, ANLS_AC);
    ASSERT_EQ(h.initialize(), 1);
    h.ctx.P = CComplex(0.0, 1.0);
    h.xc = {CComplex(2.0), CComplex(2e-13)};
    ASSERT_EQ(h.simulate(), 1);
    // Unlike the stamp, the C output follows the present VOL of 3e-4, giving 3e-13. CHARGE = C*X0
    // = 3e-13 * 2 = 6e-13.
    EXPECT_DOUBLE_EQ(h.outC("C").re, 3e-13);
    EXPECT_TRUE(Near(h.outC("CHARGE"), CComplex(6e-13)));
}

// --- element values that cannot be stamped -----------------------------------

struct BadValue {
    const char* model;
    eAnlsType analysis;
    const char* param;
    double value;
};

TEST(ElementValues, ZeroOrInfiniteElementValuesAreReportedNotStamped)
{
    // Each of these values would make the stamp zero-divided or infinite, so each must end in a
    // level-0 message instead.
    const BadValue cases[] = {
        {"RTH", ANLS_TRANSIENT, "K", 0.0},
        {"RTH", ANLS_DC, "K", 0.0},
        {"RMAG", ANLS_DC, "K", 0.0},
        {"CTH", ANLS_TRANSIENT, "C_TH", 0.0},
        {"CTH", ANLS_DC, "C_TH", 0.0},
        {"LHYD", ANLS_DC, "LEN", 0.0},
        {"LHYD", ANLS_DC, "RHO", 0.0},
        {"LHYD", ANLS_DC, "DIA", 0.0},
        {"RHYD", ANLS_DC, "K", INFINITY},
    };
    for (const BadValue& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.param + " analysis " + std::to_string(c.analysis));
        ModelHarness h(c.model, c.analysis, "E1");
        h.set(c.param, c.value);
        const long init = h.initialize();
        // When initialize already fails, sim is forced to 0 so that either failure point satisfies
        // the check.
        const long sim = init == 1 ? h.simulate() : 0;
        EXPECT_EQ(sim, 0);
        ASSERT_FALSE(h.ctx.messages.empty());
        EXPECT_EQ(h.ctx.messages[0].level, 0);
        EXPECT_EQ(h.ctx.messages[0].text.rfind("E1: ", 0), 0u) << h.ctx.messages[0].text;
        // Whichever call failed, every entry must still be finite.
        for (int k = 0; k < h.inst().entryCount(); ++k)
            EXPECT_TRUE(std::isfinite(h.inst().entryValues()[k]));
    }
}

TEST(ElementValues, AClosedHydraulicResistanceIsAnOpenElementInEveryAnalysis)
{
    ModelHarness h("RHYD", ANLS_DC);
    // K = 0 closes the conductance: with 5 Pa across it no flow passes, and the AC stamp is zero
    // as well.
    h.set("K", 0.0);
    ASSERT_EQ(h.initialize(), 1);
    h.x = {5.0, 0.0};
    ASSERT_EQ(h.simulate(), 1);
    EXPECT_EQ(h.out("Q"), 0.0);
    ASSERT_EQ(h.close(), 1);
    Rebind(h, ANLS_AC);
    ASSERT_EQ(h.initialize(), 1);
    EXPECT_EQ(h.entryC(0, 0), CComplex(0.0));
    h.xc = {CComplex(1.0), CComplex()};
    ASSERT_EQ(h.simulate(), 1);
    EXPECT_EQ(h.outC("Q"), CComplex(0.0));
}

}  // namespace
