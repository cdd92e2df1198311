// The position-force sources driven through the host records: the DACROSS
// kernel of the velocity sources in its three analyses (operating point
// and time stepping in transient, the held position in DC, the position
// u / P in AC), their DC warning, and the three outputs of the
// displacement and force sources.
#include <gtest/gtest.h>

#include "support/ModelHarness.h"

namespace {

using testing_support::ModelHarness;

// Compared as a whole after the instance name, which sits directly in front of it with no
// separator.
const char* const kDcWarning
    = "- WARNING: The displacement-force domain does not support non-zero velocity values in DC-simulation. "
      "Please use velocity-force domain!";

TEST(DAcrossKernel, InitializeDeclaresJacobianOnlyEntriesAndTheStartingState)
{
    ModelHarness h("V_TRB");
    h.set("VALUE", 2.0);
    h.set("S0", 0.1);
    ASSERT_EQ(h.initialize(), 1);
    // In transient there are four unknowns: the two pins, then x2 read as the velocity and x3 as
    // the force. All eight matrix entries are Jacobian-only, so simulate writes residuals into the
    // right-hand side.
    EXPECT_EQ(h.inst().varCount(), 4);
    EXPECT_EQ(h.inst().entryCount(), 8);
    for (const auto& [r, c] : {std::pair{0, 3}, {1, 3}, {2, 0}, {2, 1}, {2, 2}, {3, 0}, {3, 1}, {3, 2}})
        EXPECT_EQ(h.kind(r, c), GS_ENTRY_JACOBIAN_ONLY) << r << "," << c;
    // x3 enters row 0 with +1 and row 1 with -1, and row 3 carries x2 with +1.
    EXPECT_EQ(h.entry(0, 3), 1.0);
    EXPECT_EQ(h.entry(1, 3), -1.0);
    EXPECT_EQ(h.entry(3, 2), 1.0);
    // Initialize already writes the starting state: position S0, velocity VALUE and no force.
    EXPECT_EQ(h.state("ACROSS"), 0.1);
    EXPECT_EQ(h.state("DACROSS"), 2.0);
    EXPECT_EQ(h.out("S"), 0.1);
    EXPECT_EQ(h.out("V"), 2.0);
    EXPECT_EQ(h.out("F"), 0.0);
    EXPECT_EQ(h.fault(), "");
}

TEST(DAcrossKernel, WaveformMembersStartAtRestWithoutReadingValue)
{
    for (const char* model : {"V_TRBSINE", "V_ROTBPULSE", "V_TRBTRAPEZ"}) {
        SCOPED_TRACE(model);
        ModelHarness h(model);
        // Rotational kinds name their initial position PHI0; translational ones name it S0.
        h.set(std::string(model).find("ROTB") != std::string::npos ? "PHI0" : "S0", -0.5);
        ASSERT_EQ(h.initialize(), 1);
        EXPECT_EQ(h.state("ACROSS"), -0.5);
        EXPECT_EQ(h.state("DACROSS"), 0.0);
        EXPECT_EQ(h.fault(), "") << "a waveform member declares no VALUE";
    }
}

TEST(DAcrossKernel, OperatingPointHoldsTheInitialPosition)
{
    ModelHarness h("V_TRB");
    h.set("VALUE", 2.0);
    h.set("S0", 0.1);
    ASSERT_EQ(h.initialize(), 1);
    // At the transient operating point, row 2 holds the position instead of imposing the velocity.
    // The third argument of at() is the derivative coefficient, which is 1/h in every test here.
    h.ctx.transientOP = true;
    h.at(0.0, 1e-9, 1e9);
    h.x = {0.3, 0.05, 7.0, 0.5};
    ASSERT_EQ(h.simulate(), 1);
    // Row 2: x0 - x1 = s0, written as residual with its Jacobian.
    EXPECT_EQ(h.entry(2, 0), 1.0);
    EXPECT_EQ(h.entry(2, 1), -1.0);
    EXPECT_EQ(h.entry(2, 2), 0.0);
    // The residual is s0 - (x0 - x1) = 0.1 - (0.3 - 0.05) = -0.15.
    EXPECT_DOUBLE_EQ(h.rhs(2), 0.1 - 0.25);
    // The force leaves the first pin and enters the second.
    EXPECT_EQ(h.rhs(0), -0.5);
    EXPECT_EQ(h.rhs(1), 0.5);
    // At rest: the velocity row reads x2 = 0.
    EXPECT_EQ(h.entry(3, 0), 0.0);
    EXPECT_EQ(h.entry(3, 1), 0.0);
    // The pin columns of row 3 are zeroed, and its residual is -x2 = -7.
    EXPECT_EQ(h.rhs(3), -7.0);
    EXPECT_DOUBLE_EQ(h.out("S"), 0.25);
    EXPECT_EQ(h.out("F"), 0.5);
    EXPECT_EQ(h.out("V"), 0.0);
    EXPECT_EQ(h.fault(), "");
}

TEST(DAcrossKernel, TimeSteppingImposesTheVelocity)
{
    ModelHarness h("V_ROTB");
    h.set("VALUE", 2.0);
    h.set("PHI0", 0.1);
    ASSERT_EQ(h.initialize(), 1);
    // Here t = 0.1, h = 0.01 and D = 100; hist is the history term of each unknown's derivative, D
    // x + hist.
    h.at(0.1, 0.01, 100.0);
    h.x = {0.3, 0.05, 1.5, 0.5};
    h.hist = {1.0, -1.0, 0.0, 0.0};
    ASSERT_EQ(h.simulate(), 1);
    // d(x0 - x1)/dt = (100*0.3 + 1) - (100*0.05 - 1)
    const double da = 27.0;
    // Row 2 now imposes x2 = VALUE, with residual 2.0 - 1.5. Row 3 ties x2 to the derivative of x0
    // - x1 through -D, D and 1, with residual 27 - 1.5.
    EXPECT_EQ(h.entry(2, 0), 0.0);
    EXPECT_EQ(h.entry(2, 1), 0.0);
    EXPECT_EQ(h.entry(2, 2), 1.0);
    EXPECT_EQ(h.rhs(2), 2.0 - 1.5);
    EXPECT_EQ(h.entry(3, 0), -100.0);
    EXPECT_EQ(h.entry(3, 1), 100.0);
    EXPECT_EQ(h.entry(3, 2), 1.0);
    EXPECT_DOUBLE_EQ(h.rhs(3), da - 1.5);
    EXPECT_EQ(h.rhs(0), -0.5);
    EXPECT_EQ(h.rhs(1), 0.5);
    // ACROSS is x0 - x1 = 0.25, and THROUGH is x3.
    EXPECT_DOUBLE_EQ(h.state("ACROSS"), 0.25);
    EXPECT_EQ(h.state("THROUGH"), 0.5);
    EXPECT_DOUBLE_EQ(h.state("DACROSS"), da);
    EXPECT_DOUBLE_EQ(h.out("PHI"), 0.25);
    EXPECT_EQ(h.out("TORQUE"), 0.5);
    EXPECT_DOUBLE_EQ(h.out("OMEGA"), da);
    // A constant velocity source validated in transient raises no message.
    EXPECT_EQ(h.validate(), 1);
    EXPECT_TRUE(h.ctx.messages.empty());
}

// Newton on the instance alone, pin 2 fixed at 0 and pin 1 loaded by
// nothing: the rows are solved by one update x += J^-1 (b - r_ordinary),
// all entries being Jacobian-only; the update must land on the solution.
TEST(DAcrossKernel, ResidualsAndJacobianAgreeOnAStep)
{
    ModelHarness h("V_TRBPULSE");
    h.set("OFF", 0.0);
    h.set("AMPL", 3.0);
    h.set("FREQ", 10.0);
    h.set("TPERIO", 0.1);
    h.set("S0", 0.2);
    ASSERT_EQ(h.initialize(), 1);
    // Step from the accepted point x0 = 0.2 at t = 0.01 by h = 0.01
    // (backward Euler: derivative D*x + hist with hist = -D*0.2).
    const double D = 100.0;
    h.at(0.02, 0.01, D);
    h.hist = {-D * 0.2, 0.0, 0.0, 0.0};
    h.x = {0.2, 0.0, 0.0, 0.0};
    ASSERT_EQ(h.simulate(), 1);
    // The pulse is at OFF + AMPL during its first half period.
    const double u = 3.0;
    ASSERT_EQ(h.rhs(2), u);
    // Rows 2 and 3 on the unknowns x0 and x2 (x1 = 0): [0 1; -D 1] dx = b.
    const double b2 = h.rhs(2), b3 = h.rhs(3);
    // Trace: b2 = u - x2 = 3 and b3 = (D*0.2 - D*0.2) - 0 = 0. So dv = 3 and dx0 = 3 / 100 = 0.03,
    // giving x0 = 0.23 = 0.2 + u h, the backward-Euler position.
    const double dv = b2;
    const double dx0 = (dv - b3) / D;
    EXPECT_DOUBLE_EQ(h.x[0] + dx0, 0.2 + u * 0.01);
    EXPECT_DOUBLE_EQ(h.x[2] + dv, u);
}

TEST(DAcrossKernel, DcHoldsTheInitialPositionAndShowsNoVelocity)
{
    for (const char* model : {"V_TRB", "V_TRBST_RISE"}) {
        SCOPED_TRACE(model);
        ModelHarness h(model, ANLS_DC);
        h.set("S0", 0.1);
        ASSERT_EQ(h.initialize(), 1);
        // DC has three unknowns: the pins, and x2 as the force, with no velocity row. Row 2 holds
        // x0 - x1 = S0.
        EXPECT_EQ(h.inst().varCount(), 3);
        EXPECT_EQ(h.inst().entryCount(), 4);
        EXPECT_EQ(h.entry(0, 2), 1.0);
        EXPECT_EQ(h.entry(1, 2), -1.0);
        EXPECT_EQ(h.entry(2, 0), 1.0);
        EXPECT_EQ(h.entry(2, 1), -1.0);
        h.x = {0.1, 0.0, -4.0};
        ASSERT_EQ(h.simulate(), 1);
        // Here the right-hand side of row 2 is S0 itself, 0.1, not the residual written at the
        // transient operating point.
        EXPECT_EQ(h.rhs(2), 0.1);
        EXPECT_EQ(h.out("S"), 0.1);
        // The force output reads x2 = -4, while velocity and DACROSS are 0.
        EXPECT_EQ(h.out("F"), -4.0);
        EXPECT_EQ(h.out("V"), 0.0);
        EXPECT_EQ(h.state("DACROSS"), 0.0);
    }
}

TEST(DAcrossKernel, DcWarnsOfANonzeroVelocityOnly)
{
    const struct {
        const char* model;
        const char* parameter;  // what the validate function reads
        double value;
        bool warns;
    } cases[] = {
        {"V_TRB", "VALUE", 2.0, true},
        {"V_TRB", "VALUE", 0.0, false},
        {"V_ROTB", "VALUE", -1.0, true},
        {"V_ROTB", "VALUE", 0.0, false},
        {"V_TRBSINE", "OFF", 0.0, false},
        {"V_TRBSINE", "OFF", 0.5, true},
        {"V_ROTBTRAPEZ", "OFF", 1e-9, true},
        {"V_ROTBST_FALL", "OFF", 0.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.parameter + "=" + std::to_string(c.value));
        // Constant kinds are judged by VALUE and waveform kinds by OFF; AMPL is set to show it
        // plays no part. Any nonzero value warns, even 1e-9.
        ModelHarness h(c.model, ANLS_DC, "VS1");
        h.set(c.parameter, c.value);
        if (std::string(c.parameter) == "OFF")
            h.set("AMPL", 5.0);  // the amplitude is not a DC velocity
        ASSERT_EQ(h.initialize(), 1);
        ASSERT_EQ(h.simulate(), 1);
        // Each validation of a warning case adds a level-2 message, so two calls give two
        // messages, unlike the latched low-pressure report.
        EXPECT_EQ(h.validate(), 1);
        EXPECT_EQ(h.validate(), 1);
        if (!c.warns) {
            EXPECT_TRUE(h.ctx.messages.empty());
            continue;
        }
        ASSERT_EQ(h.ctx.messages.size(), 2u) << "one warning per validated point";
        EXPECT_EQ(h.ctx.messages[0].level, 2);
        EXPECT_EQ(h.ctx.messages[0].text, std::string("VS1") + kDcWarning);
    }
}

TEST(DAcrossKernel, AcPositionIsTheVelocityOverP)
{
    ModelHarness h("V_ROTB", ANLS_AC);
    h.set("AC_MAG", 1.0);
    ASSERT_EQ(h.initialize(), 1);
    // AC has four entries, the same unit incidences as the DC layout, with x2 as the torque.
    EXPECT_EQ(h.inst().entryCount(), 4);
    EXPECT_EQ(h.entryC(0, 2), CComplex(1, 0));
    EXPECT_EQ(h.entryC(1, 2), CComplex(-1, 0));
    EXPECT_EQ(h.entryC(2, 0), CComplex(1, 0));
    EXPECT_EQ(h.entryC(2, 1), CComplex(-1, 0));
    const CComplex p(0, 4.0);
    h.ctx.P = p;
    const CComplex a(0, -0.25);  // 1 / P, the solution of row 2
    h.xc = {a, CComplex(), CComplex(0.5, 0)};
    // With P = 4j, row 2's right side is AC_MAG / P = -0.25j. OMEGA is P times the position, 4j ×
    // -0.25j = 1. DACROSS reads 4j, equal to P here, and IACROSS is the position.
    ASSERT_EQ(h.simulate(), 1);
    EXPECT_NEAR(h.rhsC(2).re, 0.0, 1e-15);
    EXPECT_NEAR(h.rhsC(2).im, -0.25, 1e-15);
    const CComplex omega = h.outC("OMEGA");
    EXPECT_NEAR(omega.re, 1.0, 1e-15);
    EXPECT_NEAR(omega.im, 0.0, 1e-15);
    EXPECT_EQ(h.outC("PHI"), a);
    EXPECT_EQ(h.outC("TORQUE"), CComplex(0.5, 0));
    EXPECT_EQ(h.stateC("IACROSS"), a);
    const CComplex dd = h.stateC("DACROSS");
    EXPECT_NEAR(dd.re, 0.0, 1e-15);
    EXPECT_NEAR(dd.im, 4.0, 1e-15);
}

TEST(DAcrossKernel, AcAtZeroFrequencyIsFinite)
{
    ModelHarness h("V_TRBSINE", ANLS_AC);
    h.set("AC_MAG", 1.0);
    ASSERT_EQ(h.initialize(), 1);
    // At P = 0 the right side of row 2 and the position come out 0, not a division by zero.
    h.ctx.P = CComplex();
    ASSERT_EQ(h.simulate(), 1);
    EXPECT_EQ(h.rhsC(2), CComplex());
    EXPECT_EQ(h.outC("S"), CComplex());
}

TEST(PositionSources, DisplacementAndForceSourcesShowThePositionDerivative)
{
    const struct {
        const char* model;
        const char* position;
        const char* force;
        const char* velocity;
        bool across;
    } cases[] = {
        {"S_TRB", "S", "F", "V", true},
        {"S_ROTBSINE", "PHI", "TORQUE", "OMEGA", true},
        {"F_TRBPULSE", "S", "F", "V", false},
        {"F_ROTB", "PHI", "TORQUE", "OMEGA", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        {
            ModelHarness h(c.model);
            // Among these cases, names longer than six characters are the waveform kinds, which
            // declare OFF instead of VALUE.
            h.set(std::string(c.model).size() > 6 ? "OFF" : "VALUE", 0.0);
            ASSERT_EQ(h.initialize(), 1);
            h.at(0.0, 0.01, 100.0);
            h.x.assign(h.x.size(), 0.0);
            h.x[0] = 0.5;
            h.hist[0] = -40.0;  // derivative of x0: 100*0.5 - 40
            if (c.across)
                h.x[2] = 3.0;
            // Transient: the position is x0 - x1 = 0.5 and the velocity is 100*0.5 - 40 = 10. The
            // force is x2 for the displacement sources and 0 for the force sources.
            ASSERT_EQ(h.simulate(), 1);
            EXPECT_EQ(h.out(c.position), 0.5);
            EXPECT_EQ(h.out(c.velocity), 10.0);
            EXPECT_EQ(h.out(c.force), c.across ? 3.0 : 0.0);
        }
        {
            ModelHarness h(c.model, ANLS_DC);
            ASSERT_EQ(h.initialize(), 1);
            h.x.assign(h.x.size(), 0.0);
            // DC: the position is x0 - x1 = 0 - (-0.25) = 0.25, and the velocity is 0.
            h.x[1] = -0.25;
            ASSERT_EQ(h.simulate(), 1);
            EXPECT_EQ(h.out(c.position), 0.25);
            EXPECT_EQ(h.out(c.velocity), 0.0);
        }
        {
            ModelHarness h(c.model, ANLS_AC);
            ASSERT_EQ(h.initialize(), 1);
            // AC with P = 2j: the velocity is P times the position, 2j × (1 + j) = -2 + 2j.
            h.ctx.P = CComplex(0, 2.0);
            h.xc.assign(h.xc.size(), CComplex());
            h.xc[0] = CComplex(1.0, 1.0);
            ASSERT_EQ(h.simulate(), 1);
            EXPECT_EQ(h.outC(c.position), CComplex(1.0, 1.0));
            EXPECT_EQ(h.outC(c.velocity), CComplex(-2.0, 2.0)) << "P times the position";
        }
    }
}

TEST(PositionSources, OnlyTheConstantAngularVelocitySourceHasItsOwnTransientValidate)
{
    // Validated straight after initialize, with no simulate call, it still adds no message and
    // sets no fault.
    ModelHarness h("V_ROTB");
    ASSERT_EQ(h.initialize(), 1);
    EXPECT_EQ(h.validate(), 1);
    EXPECT_TRUE(h.ctx.messages.empty());
    EXPECT_EQ(h.fault(), "");
}

}  // namespace
