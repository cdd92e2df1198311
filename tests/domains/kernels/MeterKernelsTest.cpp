// Stamps and readings of the meter kernels: through and across meters, the
// derivative and integral meters and the three power meters with their DC
// hand-over and AC linearisation.
#include <gtest/gtest.h>

#include "support/KernelBench.h"
#include "domains/kernels/MeterKernels.h"

namespace {

using namespace models_test;
using namespace domains;

// QM has three variables: the across pair x0 and x1 and the flow x2. Its four constant entries put
// x2 into the two pin rows with opposite signs. Row 2 forces x0 - x1 = 0. The same pattern holds
// for the transient and the DC binding, and FLUXM shows it again as complex entries in AC.
TEST(ThroughMeter, ForcesEqualAcrossValuesAndReadsItsFlow)
{
    for (eAnlsType a : {ANLS_TRANSIENT, ANLS_DC}) {
        ModelHarness h("QM", a);
        ASSERT_EQ(h.initialize(), 1);
        EXPECT_EQ(h.inst().entryCount(), 4);
        EXPECT_EQ(h.entry(0, 2), 1.0);
        EXPECT_EQ(h.entry(1, 2), -1.0);
        EXPECT_EQ(h.entry(2, 0), 1.0);
        EXPECT_EQ(h.entry(2, 1), -1.0);
        // Equal pin values satisfy row 2. The reading Q is the flow variable x2 as it stands, sign
        // included.
        h.x = {3.0, 3.0, -0.5};
        ASSERT_EQ(h.simulate(), 1);
        EXPECT_EQ(h.out("Q"), -0.5);
    }
    ModelHarness ac("FLUXM", ANLS_AC);
    ASSERT_EQ(ac.initialize(), 1);
    EXPECT_EQ(ac.entryC(2, 1), CComplex(-1.0));
    // The AC reading FLUX is the phasor of the flow variable, passed through unchanged.
    ac.xc = {CComplex(), CComplex(), CComplex(0.25, -1.0)};
    ASSERT_EQ(ac.simulate(), 1);
    EXPECT_EQ(ac.outC("FLUX"), CComplex(0.25, -1.0));
}

TEST(AcrossMeter, IsAProbeWithoutEntries)
{
    // Each across meter declares no entries and only reads x0 - x1: 5 - 2 = 3 in DC and transient,
    // and (1+2j) - (0.5-1j) = 0.5+3j in AC. The trace names only the model, not the analysis type.
    for (const char* model : {"PM", "THM", "VM_MAG"}) {
        for (eAnlsType a : {ANLS_TRANSIENT, ANLS_DC, ANLS_AC}) {
            SCOPED_TRACE(model);
            ModelHarness h(model, a);
            ASSERT_EQ(h.initialize(), 1);
            EXPECT_EQ(h.inst().entryCount(), 0);
            EXPECT_EQ(h.inst().varCount(), 2);
            h.x = {5.0, 2.0};
            h.xc = {CComplex(1.0, 2.0), CComplex(0.5, -1.0)};
            ASSERT_EQ(h.simulate(), 1);
            // Each model names its reading differently: P for PM, T for THM and MV for VM_MAG.
            const char* out = std::string(model) == "PM" ? "P" : std::string(model) == "THM" ? "T" : "MV";
            if (a == ANLS_AC) {
                EXPECT_EQ(h.outC(out), CComplex(0.5, 3.0));
            } else {
                EXPECT_EQ(h.out(out), 3.0);
            }
        }
    }
}

TEST(DifferentiatingMeter, ReadsZeroAtTimeZeroAndPTimesThePhasorInAc)
{
    ModelHarness h("PM");
    // The kernel is bound by hand on a PM instance. It declares no entries, so it only reads the
    // pins.
    ASSERT_EQ(InitializeWith(h, Initialize_BASIC_DVM), 1);
    EXPECT_EQ(h.inst().entryCount(), 0);
    h.x = {1.0, 0.0};
    // The history term is added to D*x per variable to form each pin's derivative. With D = 10
    // this gives 10*1 + 5 for pin 0 and 10*0 + 1 for pin 1.
    h.hist = {5.0, 1.0};
    h.at(0.0, 0.1, 10.0);
    // At time 0 the reading is forced to zero, although the history alone would give a nonzero
    // rate.
    ASSERT_EQ(h.call(Simulate_BASIC_DVM), 1);
    EXPECT_EQ(h.state("ACROSS"), 0.0);
    h.at(0.3, 0.1, 10.0);
    ASSERT_EQ(h.call(Simulate_BASIC_DVM), 1);
    EXPECT_DOUBLE_EQ(h.state("ACROSS"), 14.0);  // (10 + 5) - (0 + 1)

    ModelHarness ac("PM", ANLS_AC);
    ASSERT_EQ(InitializeWith(ac, Initialize_BASIC_DVM), 1);
    ac.ctx.P = CComplex(0.0, 3.0);
    ac.xc = {CComplex(2.0), CComplex(1.0)};
    // In AC the derivative becomes P times the phasor difference: 3j * (2 - 1) = 3j.
    ASSERT_EQ(ac.call(Simulate_BASIC_DVM_AC), 1);
    EXPECT_EQ(ac.stateC("ACROSS"), CComplex(0.0, 3.0));
}

TEST(IntegratingMeter, StartsAtZeroForOtherModelsAndIntegrates)
{
    ModelHarness h("RHYD");
    // The integral x2 is a derivative variable, so it needs an initial value. On an RHYD instance
    // the kernel sets that initial value to 0.
    ASSERT_EQ(InitializeWith(h, Initialize_BASIC_IVM), 1);
    EXPECT_EQ(h.kind(2, 2), GS_ENTRY_DERIVATIVE);
    EXPECT_TRUE(h.inst().hasInitial(2));
    EXPECT_EQ(h.inst().initial(2), 0.0);
    h.x = {1.0, 0.0, 0.375};
    h.at(0.1, 0.01, 100.0);
    ASSERT_EQ(h.call(Simulate_BASIC_IVM), 1);
    // Row 2's diagonal is -D = -100, which ties x2 to the integral of the across difference.
    // IACROSS reads x2 directly.
    EXPECT_EQ(h.entry(2, 2), -100.0);
    EXPECT_EQ(h.state("IACROSS"), 0.375);

    ModelHarness ac("RHYD", ANLS_AC);
    // The AC instance is initialised with the plain across-meter kernel. Only the simulate step is
    // the integrating one.
    ASSERT_EQ(InitializeWith(ac, Initialize_BASIC_VM), 1);
    ac.xc = {CComplex(0.0, 4.0), CComplex()};
    ac.ctx.P = CComplex(0.0, 2.0);
    ASSERT_EQ(ac.call(Simulate_BASIC_IVM_AC), 1);
    // The AC integral divides by P: (4j - 0) / 2j = 2.
    EXPECT_EQ(ac.stateC("IACROSS"), CComplex(2.0));
    ac.ctx.P = CComplex();
    ASSERT_EQ(ac.call(Simulate_BASIC_IVM_AC), 1);
    EXPECT_EQ(ac.stateC("IACROSS"), CComplex()) << "no division by a zero frequency";
}

// Pins: across pair 0, 1; flow path 2 -> 3 carrying x4. The kernels with a
// differentiated across quantity are driven on WM_HYD instances, which have
// no "DACROSS" state node: their power shows the rate of change.
TEST(PowerMeter, PowerIsAcrossTimesThroughAndAcIsItsLinearisation)
{
    ModelHarness h("WM_HYD", ANLS_DC);
    ASSERT_EQ(h.initialize(), 1);
    EXPECT_EQ(h.inst().varCount(), 5);
    EXPECT_EQ(h.inst().entryCount(), 4);
    EXPECT_EQ(h.entry(2, 4), 1.0);
    EXPECT_EQ(h.entry(3, 4), -1.0);
    EXPECT_EQ(h.entry(4, 2), 1.0);
    EXPECT_EQ(h.entry(4, 3), -1.0);
    EXPECT_FALSE(h.declared(0, 0) || h.declared(0, 4) || h.declared(4, 0));
    // Pin 0 minus pin 1 gives across 2, and x4 gives flow 3. The across pair has no entries, so
    // the meter loads only the flow path.
    h.x = {5.0, 3.0, 1.0, 1.0, 3.0};  // across 2, flow 3
    ASSERT_EQ(h.simulate(), 1);
    EXPECT_EQ(h.out("P"), 2.0);
    EXPECT_EQ(h.out("Q"), 3.0);
    EXPECT_EQ(h.out("POWER"), 6.0);
    // Close hands over 16 bytes. The AC check below shows that these hold the operating-point
    // across value 2 and flow 3, which serve as linearisation coefficients.
    ASSERT_EQ(h.close(), 1);
    EXPECT_EQ(h.inst().userDataBytes(), 16);

    Rebind(h, ANLS_AC);
    ASSERT_EQ(h.initialize(), 1);
    EXPECT_EQ(h.entryC(4, 3), CComplex(-1.0));
    const CComplex A(0.5, 0.25), F(-1.0, 2.0);
    h.xc = {A, CComplex(), CComplex(), CComplex(), F};
    ASSERT_EQ(h.simulate(), 1);
    // Traced: 2*(-1+2j) + 3*(0.5+0.25j) = -0.5+4.75j, that is A0*F + F0*A.
    EXPECT_TRUE(Near(h.outC("POWER"), 2.0 * F + 3.0 * A));
    EXPECT_EQ(h.outC("Q"), F);
    EXPECT_EQ(h.outC("P"), A);
}

TEST(PowerMeter, DifferentiatedAcrossPowerIsZeroAtTimeZeroAndInDc)
{
    ModelHarness h("WM_HYD");
    ASSERT_EQ(InitializeWith(h, Initialize_BASIC_DWM), 1);
    h.x = {0.0, 0.0, 0.0, 0.0, 4.0};
    h.hist = {3.0, 1.0, 0.0, 0.0, 0.0};
    h.at(0.0, 0.1, 10.0);
    // At time 0 the power is forced to zero even though the history implies a rate of change.
    ASSERT_EQ(h.call(Simulate_BASIC_DWM), 1);
    EXPECT_EQ(h.state("POWER"), 0.0);
    h.at(0.2, 0.1, 10.0);
    ASSERT_EQ(h.call(Simulate_BASIC_DWM), 1);
    // Traced: (10*0 + 3) - (10*0 + 1) = 2 for the rate, times x4 = 4.
    EXPECT_EQ(h.state("POWER"), 8.0) << "flow 4 times a rate of change of 2";

    ModelHarness dc("WM_HYD", ANLS_DC);
    ASSERT_EQ(InitializeWith(dc, Initialize_BASIC_DWM), 1);
    dc.x = {1.0, 0.0, 0.0, 0.0, 4.0};
    // DC has no rate of change, so the power is zero while THROUGH still reads the flow x4.
    ASSERT_EQ(dc.call(Simulate_BASIC_DWM_DC), 1);
    EXPECT_EQ(dc.state("THROUGH"), 4.0);
    EXPECT_EQ(dc.state("POWER"), 0.0);
    ASSERT_EQ(dc.call(Close_BASIC_DWM_DC), 1);
    // Only the operating-point flow is handed over here, 8 bytes, unlike the 16 bytes of the plain
    // power meter.
    ASSERT_EQ(dc.inst().userDataBytes(), 8);
    EXPECT_EQ(dc.inst().userData()[0], 4.0);

    Rebind(dc, ANLS_AC);
    ASSERT_EQ(InitializeWith(dc, Initialize_BASIC_DWM_AC), 1);
    dc.ctx.P = CComplex(0.0, 2.0);
    dc.xc = {CComplex(1.0), CComplex(), CComplex(), CComplex(), CComplex(7.0)};
    // Traced: 2j * (1 - 0) * 4 = 8j. The AC flow phasor 7 shows in THROUGH but does not enter the
    // power.
    ASSERT_EQ(dc.call(Simulate_BASIC_DWM_AC), 1);
    EXPECT_EQ(dc.stateC("THROUGH"), CComplex(7.0));
    EXPECT_EQ(dc.stateC("POWER"), CComplex(0.0, 8.0)) << "P*(X0 - X1)*F0";
}

// The rate of change of the flux the host reports, except at time 0: there
// the flux is the one the operating point set up, and what the host reports
// is the jump from the initial values over the operating point's step.
TEST(PowerMeter, MagneticPowerUsesTheRateOfChangeOfFluxAfterTheOperatingPoint)
{
    ModelHarness h("WM_MAG");
    ASSERT_EQ(h.initialize(), 1);
    h.x = {3.0, 1.0, 0.0, 0.0, 0.5};
    h.hist = {0.0, 0.0, 0.0, 0.0, 1.0};  // d(x4)/dt = 10*0.5 + 1 = 6
    h.at(0.1, 0.1, 10.0);
    ASSERT_EQ(h.simulate(), 1);
    // MV is 3 - 1 = 2, and the power is MV times the flux rate: 2 * 6 = 12.
    EXPECT_EQ(h.out("MV"), 2.0);
    EXPECT_EQ(h.out("dFLUX"), 6.0);
    EXPECT_EQ(h.out("POWER"), 12.0);
    // The same iterate at time 0 reads no flux rate and no power.
    h.at(0.0, 0.1, 10.0);
    ASSERT_EQ(h.simulate(), 1);
    EXPECT_EQ(h.out("MV"), 2.0);
    EXPECT_EQ(h.out("dFLUX"), 0.0);
    EXPECT_EQ(h.out("POWER"), 0.0);

    // DC runs the same function: the host reports no derivative.
    ModelHarness dc("WM_MAG", ANLS_DC);
    ASSERT_EQ(dc.initialize(), 1);
    dc.x = {2.0, 0.0, 0.0, 0.0, 0.5};
    dc.hist = {0.0, 0.0, 0.0, 0.0, 1.0};
    ASSERT_EQ(dc.simulate(), 1);
    // The history would give a rate of 6, but DC reports zero.
    EXPECT_EQ(dc.out("dFLUX"), 0.0);
    EXPECT_EQ(dc.out("POWER"), 0.0);
    ASSERT_EQ(dc.close(), 1);
    // The first of the two handed-over doubles is the operating-point magnetic voltage, here 2.
    ASSERT_EQ(dc.inst().userDataBytes(), 16);
    EXPECT_EQ(dc.inst().userData()[0], 2.0);

    Rebind(dc, ANLS_AC);
    ASSERT_EQ(dc.initialize(), 1);
    dc.ctx.P = CComplex(0.0, 5.0);
    dc.xc = {CComplex(1.0), CComplex(), CComplex(), CComplex(), CComplex(0.5)};
    ASSERT_EQ(dc.simulate(), 1);
    // dFLUX = P * X4 = 5j * 0.5 = 2.5j, and POWER = 2 * 2.5j = 5j.
    EXPECT_EQ(dc.outC("dFLUX"), CComplex(0.0, 2.5));
    EXPECT_EQ(dc.outC("POWER"), CComplex(0.0, 5.0)) << "A0*P*X4 with A0 = 2";
}

TEST(PowerMeter, MagneticAcPowerIsZeroAroundAZeroMagneticVoltage)
{
    ModelHarness h("WM_MAG", ANLS_DC);
    ASSERT_EQ(h.initialize(), 1);
    // The operating point has a magnetic voltage of 0 with flux 3. The linearised power, A0 times
    // the flux rate, therefore vanishes whatever X4 is.
    h.x = {0.0, 0.0, 0.0, 0.0, 3.0};
    ASSERT_EQ(h.simulate(), 1);
    ASSERT_EQ(h.close(), 1);
    Rebind(h, ANLS_AC);
    ASSERT_EQ(h.initialize(), 1);
    h.ctx.P = CComplex(0.0, 5.0);
    h.xc = {CComplex(1.0), CComplex(), CComplex(), CComplex(), CComplex(4.0, 1.0)};
    ASSERT_EQ(h.simulate(), 1);
    EXPECT_EQ(h.outC("POWER"), CComplex());
}

TEST(PowerMeter, AcWithoutADcHandOverIsAnErrorNotARandomReading)
{
    for (const char* model : {"WM_HYD", "WM_MAG"}) {
        SCOPED_TRACE(model);
        // The third argument names the instance "W9", which the error message must carry as its
        // prefix.
        ModelHarness h(model, ANLS_AC, "W9");
        // Initialising without a hand-over still succeeds. The failure shows only at the first AC
        // simulate, which returns 0 and logs a level-0 message.
        ASSERT_EQ(h.initialize(), 1);
        EXPECT_EQ(h.simulate(), 0);
        ASSERT_FALSE(h.ctx.messages.empty());
        EXPECT_EQ(h.ctx.messages.back().level, 0);
        EXPECT_EQ(h.ctx.messages.back().text.rfind("W9: ", 0), 0u);
    }
}

}  // namespace
