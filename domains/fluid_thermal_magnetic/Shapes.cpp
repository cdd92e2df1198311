// The declarations of the hydraulic, thermal and magnetic elements and
// meters: pressure in Pa and volume flow in m^3/s, temperature in K and heat
// flow in W, magnetic voltage in A and flux in Vs.
#include "Functions.h"
#include "domains/frame/Quantities.h"

namespace domains {

namespace {

// Count takes the array by reference, so N is deduced from its type. Count(kChydParameters) is 3
// and Count(kResistiveStates) is 4, so adding a row to an array changes its count with it.
template <class T, int N>
constexpr int Count(const T (&)[N])
{
    return N;
}

// State nodes.
constexpr const char* kResistiveStates[] = {"ACROSS", "THROUGH", "DACROSS", "IACROSS"};
// These are the one-state arrays of the meters: PM, THM and VM_MAG use kAcrossState, while QM, HFM
// and FLUXM use kThroughState. Their shapes pass the count as a literal 1.
constexpr const char* kAcrossState[] = {"ACROSS"};
constexpr const char* kThroughState[] = {"THROUGH"};
constexpr const char* kPowerStates[] = {"ACROSS", "THROUGH", "POWER"};

// --- hydraulic -------------------------------------------------------------

constexpr Quantity kRhydParameters[] = {{"K", 1e-12, "Hyd. Conductance", "VFLOW_CONDUCTANCE"}};
// Each output row pairs a quantity with the state node its value is copied from; RHYD and LHYD
// share this pair.
constexpr OutputRow kPressureFlow[] = {{kPressure, "ACROSS"}, {kFlow, "THROUGH"}};

constexpr Quantity kChydParameters[] = {
    {"VOL", 0.0001, "Fluid Volume", "VOLUME"},
    {"B", 1000000000.0, "Bulk Modulus", "PRESSURE"},
    {"P0", 0.0, "Initial Pressure", "PRESSURE"},
};
// The volume writes its outputs itself.
constexpr OutputRow kChydOutputs[] = {
    {kPressure, nullptr},
    {kFlow, nullptr},
    {{"C", 0, nullptr, "FCAPACITANCE"}, nullptr},
    {{"CHARGE", 0, nullptr, "VOLUME"}, nullptr},
};
// CHYD's state list puts "P_OLD" in front of ACROSS, THROUGH and DACROSS and, unlike the resistive
// set, has no "IACROSS".
constexpr const char* kChydStates[] = {"P_OLD", "ACROSS", "THROUGH", "DACROSS"};

// Inertance in PipeInertance.cpp reads RHO, DIA and LEN. With these defaults, L =
// 0.001*900/(0.01^2*pi/4) = 0.9/7.854e-5, about 11459 kg/m^4. Q0 is passed to Initialize_BASIC_L
// as the starting flow.
constexpr Quantity kLhydParameters[] = {
    {"RHO", 900.0, "Fluid Density", "DENSITY"},
    {"DIA", 0.01, "Diameter", "LENGTH"},
    {"LEN", 0.001, "Length", "LENGTH"},
    {"Q0", 0.0, "Initial Flow Rate", "VFLOW_RATE"},
};
// LHYD keeps IACROSS but, unlike kResistiveStates, has no DACROSS.
constexpr const char* kLhydStates[] = {"ACROSS", "THROUGH", "IACROSS"};

constexpr OutputRow kPressureOutput[] = {{kPressure, "ACROSS"}};
constexpr OutputRow kFlowOutput[] = {{kFlow, "THROUGH"}};
// These are the hydraulic power meter's three outputs, each copied from the like-named state of
// kPowerStates.
constexpr OutputRow kHydraulicPower[] = {{kPressure, "ACROSS"}, {kFlow, "THROUGH"}, {kPower, "POWER"}};

// --- thermal ---------------------------------------------------------------

constexpr Quantity kRthParameters[] = {{"K", 1e-12, "Thermal Resistance", "THERMAL_RESISTANCE"}};
constexpr Quantity kCthParameters[] = {
    {"C_TH", 1.0, "Thermal Capacitance", "THERMAL_CAPACITANCE"},
    {"T0", 293.0, "Initial Temperature", "TEMPERATURE"},
};
// RTH and CTH share these two outputs, taken from ACROSS and THROUGH.
constexpr OutputRow kTemperatureHeat[] = {{kTemperature, "ACROSS"}, {kHeatFlow, "THROUGH"}};
constexpr const char* kCthStates[] = {"ACROSS", "THROUGH"};
constexpr OutputRow kTemperatureOutput[] = {{kTemperature, "ACROSS"}};
constexpr OutputRow kHeatFlowOutput[] = {{kHeatFlow, "THROUGH"}};

// --- magnetic --------------------------------------------------------------

constexpr Quantity kRmagParameters[] = {{"K", 1.0, "Magnetic Resistance", "MAGNETIC_RESISTANCE"}};
constexpr OutputRow kVoltageFlux[] = {{kMagVoltage, "ACROSS"}, {kFlux, "THROUGH"}};
constexpr OutputRow kVoltageOutput[] = {{kMagVoltage, "ACROSS"}};
constexpr OutputRow kFluxOutput[] = {{kFlux, "THROUGH"}};
// The magnetic power meter shows the flux's rate from "DTHROUGH" rather than the flux itself.
constexpr OutputRow kMagneticPower[] = {{kMagVoltage, "ACROSS"}, {kFluxRate, "DTHROUGH"}, {kPower, "POWER"}};
constexpr const char* kMagneticPowerStates[] = {"ACROSS", "DTHROUGH", "POWER"};

}  // namespace

// Pins; parameters; outputs; state nodes; meters declare
// their state nodes first.
const ModelShape kShapeRHYD{TwoPins(kHydraulic), kRhydParameters, Count(kRhydParameters), kPressureFlow,
    Count(kPressureFlow), kResistiveStates, Count(kResistiveStates), false};
// CHYD and CTH have one pin. Every other shape here has two pins, or four for the power meters.
const ModelShape kShapeCHYD{OnePin(kHydraulic), kChydParameters, Count(kChydParameters), kChydOutputs,
    Count(kChydOutputs), kChydStates, Count(kChydStates), false};
const ModelShape kShapeLHYD{TwoPins(kHydraulic), kLhydParameters, Count(kLhydParameters), kPressureFlow,
    Count(kPressureFlow), kLhydStates, Count(kLhydStates), false};
// Meter shapes have no parameters (nullptr, 0) and end in true; every element shape here ends in
// false.
const ModelShape kShapePM{TwoPins(kHydraulic), nullptr, 0, kPressureOutput, 1, kAcrossState, 1, true};
const ModelShape kShapeQM{TwoPins(kHydraulic), nullptr, 0, kFlowOutput, 1, kThroughState, 1, true};
// The pins are listed by hand with a count of 4 and the domain kFluidic, where the two-pin
// hydraulic shapes use kHydraulic.
const ModelShape kShapeWM_HYD{{{"HP1", "HP2", "HQ1", "HQ2"}, 4, kFluidic}, nullptr, 0, kHydraulicPower,
    Count(kHydraulicPower), kPowerStates, Count(kPowerStates), true};

const ModelShape kShapeRTH{TwoPins(kThermalDomain), kRthParameters, Count(kRthParameters), kTemperatureHeat,
    Count(kTemperatureHeat), kResistiveStates, Count(kResistiveStates), false};
const ModelShape kShapeCTH{OnePin(kThermalDomain), kCthParameters, Count(kCthParameters), kTemperatureHeat,
    Count(kTemperatureHeat), kCthStates, Count(kCthStates), false};
const ModelShape kShapeTHM{TwoPins(kThermalDomain), nullptr, 0, kTemperatureOutput, 1, kAcrossState, 1, true};
const ModelShape kShapeHFM{TwoPins(kThermalDomain), nullptr, 0, kHeatFlowOutput, 1, kThroughState, 1, true};

const ModelShape kShapeRMAG{TwoPins(kMagneticDomain), kRmagParameters, Count(kRmagParameters), kVoltageFlux,
    Count(kVoltageFlux), kResistiveStates, Count(kResistiveStates), false};
const ModelShape kShapeVM_MAG{TwoPins(kMagneticDomain), nullptr, 0, kVoltageOutput, 1, kAcrossState, 1, true};
const ModelShape kShapeFLUXM{TwoPins(kMagneticDomain), nullptr, 0, kFluxOutput, 1, kThroughState, 1, true};
// This shape likewise has four named pins, with the domain kMagnetic, where the two-pin magnetic
// shapes use kMagneticDomain.
const ModelShape kShapeWM_MAG{{{"MAGV1", "MAGV2", "MAGF1", "MAGF2"}, 4, kMagnetic}, nullptr, 0, kMagneticPower,
    Count(kMagneticPower), kMagneticPowerStates, Count(kMagneticPowerStates), true};

}  // namespace domains
