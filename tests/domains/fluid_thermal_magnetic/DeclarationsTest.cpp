// The declarations of the hydraulic, thermal and magnetic elements and
// meters: order, names, natures, defaults, info texts, units, quantity types
// and state nodes, against tables written from the model descriptions.
#include <gtest/gtest.h>

#include <vector>

#include "support/DeclBuilders.h"
#include "support/ModelHarness.h"

namespace {

using hostlink::Decl;
using hostlink::DeclKind;
using testing_support::Described;
using testing_support::ModelHarness;
using testing_support::Out;
using testing_support::Param;
using testing_support::Pin;
using testing_support::State;

// The flow-rate unit text is shared by kQ and by LHYD's Q0 parameter, so both compare against the
// same characters.
const char* const kM3s = "m\\3super\\/s";
// These output declarations are reused by several models. kP and kQ appear in every hydraulic
// element and in WM_HYD.
const Decl kP = Out("P", "Differential Pressure", "Pa", "PRESSURE");
const Decl kQ = Out("Q", "Flow Rate", kM3s, "VFLOW_RATE");
const Decl kPower = Out("POWER", "Power", "W", "POWER");
const Decl kT = Out("T", "Temperature", "K", "TEMPERATURE");
// The heat flow carries the POWER quantity type with unit W, the same as kPower.
const Decl kH = Out("H", "Heat Flow", "W", "POWER");
const Decl kMV = Out("MV", "Magnetic Voltage", "A", "MMF");
const Decl kFlux = Out("FLUX", "Magnetic Flux", "Vs", "MAGNETIC_FLUX");
// The flux derivative is declared as a voltage in V.
const Decl kDFlux = Out("dFLUX", "Derivative of Magnetic Flux", "V", "VOLTAGE");

struct ModelDecls {
    const char* model;
    std::vector<Decl> decls;
};

// Builds the table on each call. The order within each vector is the order the model must report.
std::vector<ModelDecls> Expected()
{
    // Each lambda fixes the nature of one domain, so a pin's table entry only names it.
    const auto H = [](const char* n) { return Pin(n, "FLUIDIC"); };
    const auto TH = [](const char* n) { return Pin(n, "THERMAL"); };
    const auto MAG = [](const char* n) { return Pin(n, "MAGNETIC"); };
    // Each meter lists its pins, its state node and then its output, as in PM. CHYD's C and CHARGE
    // outputs carry 2.0 with no info text.
    return {
        {"RHYD",
            {H("H1"), H("H2"), Param("K", 1e-12, "Hyd. Conductance", "m\\3super\\/(Pa s)", "VFLOW_CONDUCTANCE"), kP, kQ,
                State("ACROSS"), State("THROUGH"), State("DACROSS"), State("IACROSS")}},
        {"CHYD",
            {H("H1"), Param("VOL", 0.0001, "Fluid Volume", "m\\3super\\", "VOLUME"),
                Param("B", 1000000000.0, "Bulk Modulus", "Pa", "PRESSURE"),
                Param("P0", 0.0, "Initial Pressure", "Pa", "PRESSURE"), kP, kQ,
                Described(DeclKind::Output, "C", 2.0, nullptr, "m\\3super\\/Pa", "FCAPACITANCE"),
                Described(DeclKind::Output, "CHARGE", 2.0, nullptr, "m\\3super\\", "VOLUME"), State("P_OLD"),
                State("ACROSS"), State("THROUGH"), State("DACROSS")}},
        {"LHYD",
            {H("H1"), H("H2"), Param("RHO", 900.0, "Fluid Density", "kg/m\\3super\\", "DENSITY"),
                Param("DIA", 0.01, "Diameter", "m", "LENGTH"), Param("LEN", 0.001, "Length", "m", "LENGTH"),
                Param("Q0", 0.0, "Initial Flow Rate", kM3s, "VFLOW_RATE"), kP, kQ, State("ACROSS"), State("THROUGH"),
                State("IACROSS")}},
        {"PM", {H("H1"), H("H2"), State("ACROSS"), kP}},
        {"QM", {H("H1"), H("H2"), State("THROUGH"), kQ}},
        {"WM_HYD",
            {H("HP1"), H("HP2"), H("HQ1"), H("HQ2"), State("ACROSS"), State("THROUGH"), State("POWER"), kP, kQ,
                kPower}},
        {"RTH",
            {TH("TH1"), TH("TH2"), Param("K", 1e-12, "Thermal Resistance", "K/W", "THERMAL_RESISTANCE"), kT, kH,
                State("ACROSS"), State("THROUGH"), State("DACROSS"), State("IACROSS")}},
        {"CTH",
            {TH("TH1"), Param("C_TH", 1.0, "Thermal Capacitance", "Ws/K", "THERMAL_CAPACITANCE"),
                Param("T0", 293.0, "Initial Temperature", "K", "TEMPERATURE"), kT, kH, State("ACROSS"),
                State("THROUGH")}},
        {"THM", {TH("TH1"), TH("TH2"), State("ACROSS"), kT}},
        {"HFM", {TH("TH1"), TH("TH2"), State("THROUGH"), kH}},
        {"RMAG",
            {MAG("MAG1"), MAG("MAG2"), Param("K", 1.0, "Magnetic Resistance", "A/Wb", "MAGNETIC_RESISTANCE"), kMV,
                kFlux, State("ACROSS"), State("THROUGH"), State("DACROSS"), State("IACROSS")}},
        {"VM_MAG", {MAG("MAG1"), MAG("MAG2"), State("ACROSS"), kMV}},
        {"FLUXM", {MAG("MAG1"), MAG("MAG2"), State("THROUGH"), kFlux}},
        {"WM_MAG",
            {MAG("MAGV1"), MAG("MAGV2"), MAG("MAGF1"), MAG("MAGF2"), State("ACROSS"), State("DTHROUGH"), State("POWER"),
                kMV, kDFlux, kPower}},
    };
}

TEST(FluidThermalMagneticDeclarations, EveryModelInOrder)
{
    for (const ModelDecls& m : Expected()) {
        SCOPED_TRACE(m.model);
        ModelHarness h(m.model);
        ASSERT_TRUE(h.bound());
        // Preparation must both return 1 and leave its error text empty.
        EXPECT_EQ(h.prepareResult, 1);
        EXPECT_EQ(h.prepareError, "");
        const std::vector<Decl>& actual = h.inst().schema().decls;
        // The sizes must match before the loop indexes both vectors with the same i.
        ASSERT_EQ(actual.size(), m.decls.size());
        for (size_t i = 0; i < actual.size(); ++i) {
            Decl e = m.decls[i];
            // Copying the slot makes the comparison ignore only the slot numbering, while every
            // other field must match.
            e.slot = actual[i].slot;  // numbering is the host's
            EXPECT_EQ(actual[i], e) << "declaration " << i << " (" << actual[i].name << ")";
        }
    }
}

// A one-pin model has its pin as variable 0 and its stored quantity as 1.
TEST(FluidThermalMagneticDeclarations, OnePinModelsNumberTheirInternalVariableAfterThePin)
{
    // CTH and CHYD are the only one-pin models in the table above.
    for (const char* model : {"CTH", "CHYD"}) {
        SCOPED_TRACE(model);
        ModelHarness h(model);
        ASSERT_EQ(h.initialize(), 1);
        EXPECT_EQ(h.inst().pinCount(), 1);
        // Two variables means the pin is 0 and the stored quantity is 1.
        EXPECT_EQ(h.inst().varCount(), 2);
        // The check is on the internal variable 1, not on pin 0.
        EXPECT_TRUE(h.inst().hasInitial(1));
    }
}

}  // namespace
