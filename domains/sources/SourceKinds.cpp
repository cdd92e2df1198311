// The ten source kinds of the flow, thermal, magnetic and velocity-force
// domains, each in its domain's name set.
#include "SourceKind.h"

namespace domains {

// name, domain, across kernel, outputs, across output, source output,
// "VALUE" default, AC info texts, low-pressure flag.
const SourceKind kSourceP{"P", kHydraulic, true, {kPressure, kFlow}, 0, 0, 1000000,
                          "Magnitude of P (AC)", "Phase shift of P (AC)", false};
const SourceKind kSourceQ{"Q", kHydraulic, false, {kPressure, kFlow}, 0, 1, 0.0001,
                          "Magnitude of Q (AC)", "Phase shift of Q (AC)", true};
const SourceKind kSourceT{"T", kThermalDomain, true, {kTemperature, kHeatFlow}, 0, 0, 293,
                          "Magnitude of T (AC)", "Phase Shift of T (AC)", false};
const SourceKind kSourceH{"H", kThermalDomain, false, {kTemperature, kHeatFlow}, 0, 1, 1,
                          "Magnitude of H (AC)", "Phase Shift of H (AC)", false};
const SourceKind kSourceMMF{"MMF", kMagneticDomain, true, {kMmf, kFlux}, 0, 0, 10000,
                            "Magnitude of MMF (AC)", "Phase Shift of MMF (AC)", false};
const SourceKind kSourceFLUX{"FLUX", kMagneticDomain, false, {kMagVoltage, kFlux}, 0, 1, 1,
                             "Magnitude of FLUX (AC)", "Phase Shift of FLUX (AC)", false};
const SourceKind kSourceV_TR{"V_TR", kTranslationVelocity, true, {kForce, kVelocity}, 1, 1, 1,
                             "Magnitude of V (AC)", "Phase shift of V (AC)", false};
const SourceKind kSourceF_TR{"F_TR", kTranslationVelocity, false, {kForce, kVelocity}, 1, 0, 1,
                             "Magnitude of F (AC)", "Phase shift of F (AC)", false};
const SourceKind kSourceV_ROT{"V_ROT", kRotationVelocity, true, {kTorque, kOmega}, 1, 1, 1,
                              "Magnitude of OMEGA (AC)", "Phase shift of OMEGA (AC)", false};
const SourceKind kSourceF_ROT{"F_ROT", kRotationVelocity, false, {kTorque, kOmega}, 1, 0, 1,
                              "Magnitude of TORQUE (AC)", "Phase shift of TORQUE (AC)", false};

}  // namespace domains
