// The declarations of the hydraulic, thermal and magnetic elements and
// meters: pressure in Pa and volume flow in m^3/s, temperature in K and heat
// flow in W, magnetic voltage in A and flux in Vs. Constants in a header, so
// that a model's simulate routine copies its outputs with the names known.
#pragma once

#include "domains/frame/ModelShape.h"
#include "domains/frame/Quantities.h"

namespace domains {

// RowCount yields the array's length at compile time, so it can appear inside the constexpr shape
// initializers below; RowCount(kLhydParameters) is 4.
template <class T, int N>
constexpr int RowCount(const T (&)[N])
{
    return N;
}

// State nodes.
inline constexpr const char* kResistiveStates[] = {"ACROSS", "THROUGH", "DACROSS", "IACROSS"};
// Each array is inline constexpr, so it is one object shared by every file that includes this
// header, and the shapes hold the same pointers wherever they are read.
inline constexpr const char* kAcrossState[] = {"ACROSS"};
inline constexpr const char* kThroughState[] = {"THROUGH"};
// kPowerStates is used only by kShapeWM_HYD; WM_MAG has its own list with DTHROUGH in place of
// THROUGH.
inline constexpr const char* kPowerStates[] = {"ACROSS", "THROUGH", "POWER"};

// --- hydraulic -------------------------------------------------------------

inline constexpr Quantity kRhydParameters[] = {{"K", 1e-12, "Hyd. Conductance", "VFLOW_CONDUCTANCE"}};
// This pair serves both RHYD and LHYD, whose state lists both begin with ACROSS and THROUGH.
inline constexpr OutputRow kPressureFlow[] = {{kPressure, "ACROSS"}, {kFlow, "THROUGH"}};

// These defaults give 1e-4 m^3 of fluid with a bulk modulus of 1e9 Pa, starting at 0 Pa.
inline constexpr Quantity kChydParameters[] = {
    {"VOL", 0.0001, "Fluid Volume", "VOLUME"},
    {"B", 1000000000.0, "Bulk Modulus", "PRESSURE"},
    {"P0", 0.0, "Initial Pressure", "PRESSURE"},
};
// The volume writes its outputs itself.
inline constexpr OutputRow kChydOutputs[] = {
    {kPressure, nullptr},
    {kFlow, nullptr},
    {{"C", 0, nullptr, "FCAPACITANCE"}, nullptr},
    {{"CHARGE", 0, nullptr, "VOLUME"}, nullptr},
};
// CHYD has four states with P_OLD first, while the other element state lists start at ACROSS.
inline constexpr const char* kChydStates[] = {"P_OLD", "ACROSS", "THROUGH", "DACROSS"};

// Inertance fetches RHO, DIA and LEN by name, so reordering these rows leaves L unchanged.
inline constexpr Quantity kLhydParameters[] = {
    {"RHO", 900.0, "Fluid Density", "DENSITY"},
    {"DIA", 0.01, "Diameter", "LENGTH"},
    {"LEN", 0.001, "Length", "LENGTH"},
    {"Q0", 0.0, "Initial Flow Rate", "VFLOW_RATE"},
};
// This list has three states; like kCthStates it is shorter than the resistive list, here dropping
// DACROSS.
inline constexpr const char* kLhydStates[] = {"ACROSS", "THROUGH", "IACROSS"};

inline constexpr OutputRow kPressureOutput[] = {{kPressure, "ACROSS"}};
inline constexpr OutputRow kFlowOutput[] = {{kFlow, "THROUGH"}};
// Power is the third row, read from the POWER state the kernel writes.
inline constexpr OutputRow kHydraulicPower[] = {{kPressure, "ACROSS"}, {kFlow, "THROUGH"}, {kPower, "POWER"}};

// --- thermal ---------------------------------------------------------------

inline constexpr Quantity kRthParameters[] = {{"K", 1e-12, "Thermal Resistance", "THERMAL_RESISTANCE"}};
// With these defaults the stored heat starts at C_TH*T0 = 1*293 = 293 Ws.
inline constexpr Quantity kCthParameters[] = {
    {"C_TH", 1.0, "Thermal Capacitance", "THERMAL_CAPACITANCE"},
    {"T0", 293.0, "Initial Temperature", "TEMPERATURE"},
};
inline constexpr OutputRow kTemperatureHeat[] = {{kTemperature, "ACROSS"}, {kHeatFlow, "THROUGH"}};
// CTH keeps only ACROSS and THROUGH, against four states for the hydraulic volume.
inline constexpr const char* kCthStates[] = {"ACROSS", "THROUGH"};
inline constexpr OutputRow kTemperatureOutput[] = {{kTemperature, "ACROSS"}};
inline constexpr OutputRow kHeatFlowOutput[] = {{kHeatFlow, "THROUGH"}};

// --- magnetic --------------------------------------------------------------

inline constexpr Quantity kRmagParameters[] = {{"K", 1.0, "Magnetic Resistance", "MAGNETIC_RESISTANCE"}};
inline constexpr OutputRow kVoltageFlux[] = {{kMagVoltage, "ACROSS"}, {kFlux, "THROUGH"}};
inline constexpr OutputRow kVoltageOutput[] = {{kMagVoltage, "ACROSS"}};
inline constexpr OutputRow kFluxOutput[] = {{kFlux, "THROUGH"}};
// The second output is the flux rate (kFluxRate) from DTHROUGH, so the magnetic power meter never
// shows the flux itself.
inline constexpr OutputRow kMagneticPower[] = {{kMagVoltage, "ACROSS"}, {kFluxRate, "DTHROUGH"}, {kPower, "POWER"}};
inline constexpr const char* kMagneticPowerStates[] = {"ACROSS", "DTHROUGH", "POWER"};

// Pins; parameters; outputs; state nodes; meters declare
// their state nodes first.
inline constexpr ModelShape kShapeRHYD{TwoPins(kHydraulic), kRhydParameters, RowCount(kRhydParameters), kPressureFlow,
    RowCount(kPressureFlow), kResistiveStates, RowCount(kResistiveStates), false};
// CHYD has a single hydraulic pin, and its kChydOutputs rows carry no state names.
inline constexpr ModelShape kShapeCHYD{OnePin(kHydraulic), kChydParameters, RowCount(kChydParameters), kChydOutputs,
    RowCount(kChydOutputs), kChydStates, RowCount(kChydStates), false};
inline constexpr ModelShape kShapeLHYD{TwoPins(kHydraulic), kLhydParameters, RowCount(kLhydParameters), kPressureFlow,
    RowCount(kPressureFlow), kLhydStates, RowCount(kLhydStates), false};
// The meters pass a literal count of 1 for outputs and states, matching their one-row arrays.
inline constexpr ModelShape kShapePM{TwoPins(kHydraulic), nullptr, 0, kPressureOutput, 1, kAcrossState, 1, true};
inline constexpr ModelShape kShapeQM{TwoPins(kHydraulic), nullptr, 0, kFlowOutput, 1, kThroughState, 1, true};
// By the model's description, pressure is taken across HP1/HP2 and flow through HQ1/HQ2. The four
// pins are listed directly with count 4 and domain kFluidic.
inline constexpr ModelShape kShapeWM_HYD{{{"HP1", "HP2", "HQ1", "HQ2"}, 4, kFluidic}, nullptr, 0, kHydraulicPower,
    RowCount(kHydraulicPower), kPowerStates, RowCount(kPowerStates), true};

inline constexpr ModelShape kShapeRTH{TwoPins(kThermalDomain), kRthParameters, RowCount(kRthParameters),
    kTemperatureHeat, RowCount(kTemperatureHeat), kResistiveStates, RowCount(kResistiveStates), false};
inline constexpr ModelShape kShapeCTH{OnePin(kThermalDomain), kCthParameters, RowCount(kCthParameters),
    kTemperatureHeat, RowCount(kTemperatureHeat), kCthStates, RowCount(kCthStates), false};
inline constexpr ModelShape kShapeTHM{
    TwoPins(kThermalDomain), nullptr, 0, kTemperatureOutput, 1, kAcrossState, 1, true};
inline constexpr ModelShape kShapeHFM{TwoPins(kThermalDomain), nullptr, 0, kHeatFlowOutput, 1, kThroughState, 1, true};

inline constexpr ModelShape kShapeRMAG{TwoPins(kMagneticDomain), kRmagParameters, RowCount(kRmagParameters),
    kVoltageFlux, RowCount(kVoltageFlux), kResistiveStates, RowCount(kResistiveStates), false};
inline constexpr ModelShape kShapeVM_MAG{
    TwoPins(kMagneticDomain), nullptr, 0, kVoltageOutput, 1, kAcrossState, 1, true};
inline constexpr ModelShape kShapeFLUXM{TwoPins(kMagneticDomain), nullptr, 0, kFluxOutput, 1, kThroughState, 1, true};
// Per the ModelTable description, MAGV1/MAGV2 carry the magnetic voltage and MAGF1/MAGF2 the flux
// whose rate is taken. Like every meter shape, it ends in true.
inline constexpr ModelShape kShapeWM_MAG{{{"MAGV1", "MAGV2", "MAGF1", "MAGF2"}, 4, kMagnetic}, nullptr, 0,
    kMagneticPower, RowCount(kMagneticPower), kMagneticPowerStates, RowCount(kMagneticPowerStates), true};

}  // namespace domains
