// The ten source kinds of the flow, thermal, magnetic and velocity-force domains.
#include "SourceKind.h"

namespace domains {

namespace {
constexpr Quantity kPressure{"P", 0, "Differential Pressure", "PRESSURE"};
constexpr Quantity kFlow{"Q", 0, "Flow Rate", "VFLOW_RATE"};
constexpr Quantity kTemperature{"T", 0, "Temperature", "TEMPERATURE"};
constexpr Quantity kHeatFlow{"H", 0, "Heat Flow", "POWER"};
constexpr Quantity kMmf{"MMF", 0, "Magnetomotive Force", "MMF"};
constexpr Quantity kMagVoltage{"MV", 0, "Magnetic Voltage", "MMF"};
constexpr Quantity kFlux{"FLUX", 0, "Magnetic Flux", "MAGNETIC_FLUX"};
constexpr Quantity kForce{"F", 0, "Force", "FORCE"};
constexpr Quantity kVelocity{"V", 0, "Velocity", "VELOCITY"};
constexpr Quantity kTorque{"TORQUE", 0, "Torque", "TORQUE"};
constexpr Quantity kOmega{"OMEGA", 0, "Angular Velocity", "ANGULAR_VELOCITY"};
}  // namespace

const SourceKind kSourceP{"P", {"H1", "H2"}, "FLUIDIC", true, {kPressure, kFlow}, 0, 0, 1000000,
                          "Magnitude of P (AC)", "Phase shift of P (AC)", false};
const SourceKind kSourceQ{"Q", {"H1", "H2"}, "FLUIDIC", false, {kPressure, kFlow}, 0, 1, 0.0001,
                          "Magnitude of Q (AC)", "Phase shift of Q (AC)", true};
const SourceKind kSourceT{"T", {"TH1", "TH2"}, "THERMAL", true, {kTemperature, kHeatFlow}, 0, 0, 293,
                          "Magnitude of T (AC)", "Phase Shift of T (AC)", false};
const SourceKind kSourceH{"H", {"TH1", "TH2"}, "THERMAL", false, {kTemperature, kHeatFlow}, 0, 1, 1,
                          "Magnitude of H (AC)", "Phase Shift of H (AC)", false};
const SourceKind kSourceMMF{"MMF", {"MAG1", "MAG2"}, "MAGNETIC", true, {kMmf, kFlux}, 0, 0, 10000,
                            "Magnitude of MMF (AC)", "Phase Shift of MMF (AC)", false};
const SourceKind kSourceFLUX{"FLUX", {"MAG1", "MAG2"}, "MAGNETIC", false, {kMagVoltage, kFlux}, 0, 1, 1,
                             "Magnitude of FLUX (AC)", "Phase Shift of FLUX (AC)", false};
const SourceKind kSourceV_TR{"V_TR", {"TR1", "TR2"}, "TRANSLATIONAL_V", true, {kForce, kVelocity}, 1, 1, 1,
                             "Magnitude of V (AC)", "Phase shift of V (AC)", false};
const SourceKind kSourceF_TR{"F_TR", {"TR1", "TR2"}, "TRANSLATIONAL_V", false, {kForce, kVelocity}, 1, 0, 1,
                             "Magnitude of F (AC)", "Phase shift of F (AC)", false};
const SourceKind kSourceV_ROT{"V_ROT", {"ROT1", "ROT2"}, "ROTATIONAL_V", true, {kTorque, kOmega}, 1, 1, 1,
                              "Magnitude of OMEGA (AC)", "Phase shift of OMEGA (AC)", false};
const SourceKind kSourceF_ROT{"F_ROT", {"ROT1", "ROT2"}, "ROTATIONAL_V", false, {kTorque, kOmega}, 1, 0, 1,
                              "Magnitude of TORQUE (AC)", "Phase shift of TORQUE (AC)", false};

}  // namespace domains
