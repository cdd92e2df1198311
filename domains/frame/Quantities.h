// The quantities the models declare as outputs, and the name sets of the
// domains: natures, pin names, across and through quantities. Every model
// family takes its names from here, so that each is written once.
#pragma once

#include "Declare.h"

namespace domains {

// Natures of the pins.
inline constexpr const char* kFluidic = "FLUIDIC";
inline constexpr const char* kThermal = "THERMAL";
inline constexpr const char* kMagnetic = "MAGNETIC";
inline constexpr const char* kTranslationalV = "TRANSLATIONAL_V";
inline constexpr const char* kRotationalV = "ROTATIONAL_V";
inline constexpr const char* kTranslational = "TRANSLATIONAL";
inline constexpr const char* kRotational = "ROTATIONAL";
inline constexpr const char* kElectrical = "ELECTRICAL";

// Outputs: name, (unused default), info text, quantity type.
inline constexpr Quantity kPressure{"P", 0, "Differential Pressure", "PRESSURE"};  // Pa
inline constexpr Quantity kFlow{"Q", 0, "Flow Rate", "VFLOW_RATE"};                // m^3/s
inline constexpr Quantity kTemperature{"T", 0, "Temperature", "TEMPERATURE"};      // K
inline constexpr Quantity kHeatFlow{"H", 0, "Heat Flow", "POWER"};                 // W
inline constexpr Quantity kMmf{"MMF", 0, "Magnetomotive Force", "MMF"};            // A
inline constexpr Quantity kMagVoltage{"MV", 0, "Magnetic Voltage", "MMF"};         // A
inline constexpr Quantity kFlux{"FLUX", 0, "Magnetic Flux", "MAGNETIC_FLUX"};      // Vs
inline constexpr Quantity kFluxRate{"dFLUX", 0, "Derivative of Magnetic Flux", "VOLTAGE"};
inline constexpr Quantity kPower{"POWER", 0, "Power", "POWER"};                        // W
inline constexpr Quantity kForce{"F", 0, "Force", "FORCE"};                            // N
inline constexpr Quantity kVelocity{"V", 0, "Velocity", "VELOCITY"};                   // m/s
inline constexpr Quantity kDisplacement{"S", 0, "Displacement", "LENGTH"};             // m
inline constexpr Quantity kTorque{"TORQUE", 0, "Torque", "TORQUE"};                    // Nm
inline constexpr Quantity kOmega{"OMEGA", 0, "Angular Velocity", "ANGULAR_VELOCITY"};  // rad/s
inline constexpr Quantity kAngle{"PHI", 0, "Angle", "ANGLE"};                          // rad

// A domain as a two-pin element sees it: the nature and names of its pins,
// and the quantities of its across and through variables.
struct Domain {
    const char* nature;
    const char* pins[2];
    Quantity across;
    Quantity through;
};

inline constexpr Domain kHydraulic{kFluidic, {"H1", "H2"}, kPressure, kFlow};
inline constexpr Domain kThermalDomain{kThermal, {"TH1", "TH2"}, kTemperature, kHeatFlow};
inline constexpr Domain kMagneticDomain{kMagnetic, {"MAG1", "MAG2"}, kMagVoltage, kFlux};
inline constexpr Domain kTranslationVelocity{kTranslationalV, {"TR1", "TR2"}, kVelocity, kForce};
inline constexpr Domain kRotationVelocity{kRotationalV, {"ROT1", "ROT2"}, kOmega, kTorque};
inline constexpr Domain kTranslationPosition{kTranslational, {"TRB1", "TRB2"}, kDisplacement, kForce};
inline constexpr Domain kRotationPosition{kRotational, {"ROTB1", "ROTB2"}, kAngle, kTorque};

}  // namespace domains
