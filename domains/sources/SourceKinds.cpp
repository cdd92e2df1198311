// The sixteen source kinds, each in its domain's name set: the flow,
// thermal, magnetic and velocity-force kinds with two outputs, and the
// position-force kinds with a third, the time derivative of the position.
#include "SourceKind.h"
#include "domains/frame/MechanicalNames.h"

namespace domains {

// Pressure, output 0, is imposed. VALUE defaults to 1000000 for the constant member only, as the
// waveform members declare no VALUE.
const SourceKind kSourceP{.name = "P",
    .domain = kHydraulic,
    .kernel = SourceKernel::Across,
    .outputs = {kPressure, kFlow},
    .outputCount = 2,
    .acrossOutput = 0,
    .throughOutput = 1,
    .derivativeOutput = -1,
    .sourceOutput = 0,
    .valueDefault = 1000000,
    .acMagInfo = "Magnitude of P (AC)",
    .acPhaseInfo = "Phase shift of P (AC)",
    .lowPressureFlag = false,
    .initialPosition = nullptr};
// Flow, output 1, is imposed. lowPressureFlag adds the FLAG state, declared between ACROSS and
// THROUGH.
const SourceKind kSourceQ{.name = "Q",
    .domain = kHydraulic,
    .kernel = SourceKernel::Through,
    .outputs = {kPressure, kFlow},
    .outputCount = 2,
    .acrossOutput = 0,
    .throughOutput = 1,
    .derivativeOutput = -1,
    .sourceOutput = 1,
    .valueDefault = 0.0001,
    .acMagInfo = "Magnitude of Q (AC)",
    .acPhaseInfo = "Phase shift of Q (AC)",
    .lowPressureFlag = true,
    .initialPosition = nullptr};
// Temperature, output 0, is imposed by the across kernel. An unedited constant member holds 293.
const SourceKind kSourceT{.name = "T",
    .domain = kThermalDomain,
    .kernel = SourceKernel::Across,
    .outputs = {kTemperature, kHeatFlow},
    .outputCount = 2,
    .acrossOutput = 0,
    .throughOutput = 1,
    .derivativeOutput = -1,
    .sourceOutput = 0,
    .valueDefault = 293,
    .acMagInfo = "Magnitude of T (AC)",
    .acPhaseInfo = "Phase Shift of T (AC)",
    .lowPressureFlag = false,
    .initialPosition = nullptr};
// Heat flow is imposed through the second output, and the temperature output shows ACROSS.
const SourceKind kSourceH{.name = "H",
    .domain = kThermalDomain,
    .kernel = SourceKernel::Through,
    .outputs = {kTemperature, kHeatFlow},
    .outputCount = 2,
    .acrossOutput = 0,
    .throughOutput = 1,
    .derivativeOutput = -1,
    .sourceOutput = 1,
    .valueDefault = 1,
    .acMagInfo = "Magnitude of H (AC)",
    .acPhaseInfo = "Phase Shift of H (AC)",
    .lowPressureFlag = false,
    .initialPosition = nullptr};
// Magnetic voltage is imposed, and the constant member defaults to 10000.
const SourceKind kSourceMMF{.name = "MMF",
    .domain = kMagneticDomain,
    .kernel = SourceKernel::Across,
    .outputs = {kMmf, kFlux},
    .outputCount = 2,
    .acrossOutput = 0,
    .throughOutput = 1,
    .derivativeOutput = -1,
    .sourceOutput = 0,
    .valueDefault = 10000,
    .acMagInfo = "Magnitude of MMF (AC)",
    .acPhaseInfo = "Phase Shift of MMF (AC)",
    .lowPressureFlag = false,
    .initialPosition = nullptr};
// Flux, output 1, is imposed, and the across state is shown in the kMagVoltage output.
const SourceKind kSourceFLUX{.name = "FLUX",
    .domain = kMagneticDomain,
    .kernel = SourceKernel::Through,
    .outputs = {kMagVoltage, kFlux},
    .outputCount = 2,
    .acrossOutput = 0,
    .throughOutput = 1,
    .derivativeOutput = -1,
    .sourceOutput = 1,
    .valueDefault = 1,
    .acMagInfo = "Magnitude of FLUX (AC)",
    .acPhaseInfo = "Phase Shift of FLUX (AC)",
    .lowPressureFlag = false,
    .initialPosition = nullptr};

// Velocity-force formulation: the across quantity is the velocity, shown
// by the second output.
const SourceKind kSourceV_TR{.name = "V_TR",
    .domain = kTranslationVelocity,
    .kernel = SourceKernel::Across,
    .outputs = {kForce, kVelocity},
    .outputCount = 2,
    .acrossOutput = 1,
    .throughOutput = 0,
    .derivativeOutput = -1,
    .sourceOutput = 1,
    .valueDefault = 1,
    .acMagInfo = "Magnitude of V (AC)",
    .acPhaseInfo = "Phase shift of V (AC)",
    .lowPressureFlag = false,
    .initialPosition = nullptr};
// Force is imposed by the through kernel and shown first, because the velocity-force kinds keep
// the across quantity, the velocity, in output 1.
const SourceKind kSourceF_TR{.name = "F_TR",
    .domain = kTranslationVelocity,
    .kernel = SourceKernel::Through,
    .outputs = {kForce, kVelocity},
    .outputCount = 2,
    .acrossOutput = 1,
    .throughOutput = 0,
    .derivativeOutput = -1,
    .sourceOutput = 0,
    .valueDefault = 1,
    .acMagInfo = "Magnitude of F (AC)",
    .acPhaseInfo = "Phase shift of F (AC)",
    .lowPressureFlag = false,
    .initialPosition = nullptr};
// Angular velocity, output 1, is imposed, and THROUGH goes to the torque in output 0.
const SourceKind kSourceV_ROT{.name = "V_ROT",
    .domain = kRotationVelocity,
    .kernel = SourceKernel::Across,
    .outputs = {kTorque, kOmega},
    .outputCount = 2,
    .acrossOutput = 1,
    .throughOutput = 0,
    .derivativeOutput = -1,
    .sourceOutput = 1,
    .valueDefault = 1,
    .acMagInfo = "Magnitude of OMEGA (AC)",
    .acPhaseInfo = "Phase shift of OMEGA (AC)",
    .lowPressureFlag = false,
    .initialPosition = nullptr};
// Torque, output 0, is imposed, and AC_MAG takes its quantity type from kTorque.
const SourceKind kSourceF_ROT{.name = "F_ROT",
    .domain = kRotationVelocity,
    .kernel = SourceKernel::Through,
    .outputs = {kTorque, kOmega},
    .outputCount = 2,
    .acrossOutput = 1,
    .throughOutput = 0,
    .derivativeOutput = -1,
    .sourceOutput = 0,
    .valueDefault = 1,
    .acMagInfo = "Magnitude of TORQUE (AC)",
    .acPhaseInfo = "Phase shift of TORQUE (AC)",
    .lowPressureFlag = false,
    .initialPosition = nullptr};

// Position-force formulation: position, force and velocity (angle, torque
// and angular velocity); the kinds of translation and rotation differ only
// in their name set.
namespace {
// Fixes the output order as position, force, velocity, so across is 0, through 1 and DACROSS 2.
// Callers choose the kernel, the imposed output, the AC texts and the initial position.
constexpr SourceKind PositionKind(const char* name, const MechanicalNames& names, SourceKernel kernel, int sourceOutput,
    const char* acMagInfo, const char* acPhaseInfo, const Quantity* initialPosition)
{
    // Designated initializers must follow SourceKind's declaration order, or the record fails to
    // compile.
    return {.name = name,
        .domain = names.domain,
        .kernel = kernel,
        .outputs = {names.position, names.force, names.velocity},
        .outputCount = 3,
        .acrossOutput = 0,
        .throughOutput = 1,
        .derivativeOutput = 2,
        .sourceOutput = sourceOutput,
        .valueDefault = 1,
        .acMagInfo = acMagInfo,
        .acPhaseInfo = acPhaseInfo,
        .lowPressureFlag = false,
        .initialPosition = initialPosition};
}
}  // namespace

// Imposes output 0 with the across kernel and declares no initial-position parameter.
const SourceKind kSourceS_TRB = PositionKind(
    "S_TRB", kTranslationB, SourceKernel::Across, 0, "Magnitude of S (AC)", "Phase shift of S (AC)", nullptr);
// Imposes the force, output 1, with the through kernel.
const SourceKind kSourceF_TRB = PositionKind(
    "F_TRB", kTranslationB, SourceKernel::Through, 1, "Magnitude of F (AC)", "Phase shift of F (AC)", nullptr);
// The DAcross kernel imposes the velocity, output 2. initialPosition points into kTranslationB, so
// PrepareSource declares that parameter and SimulateSource reads it by the same name for
// Simulate_DACROSS.
const SourceKind kSourceV_TRB = PositionKind("V_TRB", kTranslationB, SourceKernel::DAcross, 2, "Magnitude of V (AC)",
    "Phase shift of V (AC)", &kTranslationB.initialPosition);
// Same as S_TRB with kRotationB's names, imposing the angle.
const SourceKind kSourceS_ROTB = PositionKind(
    "S_ROTB", kRotationB, SourceKernel::Across, 0, "Magnitude of PHI (AC)", "Phase shift of PHI (AC)", nullptr);
// Same as F_TRB, imposing the torque.
const SourceKind kSourceF_ROTB = PositionKind(
    "F_ROTB", kRotationB, SourceKernel::Through, 1, "Magnitude of TORQUE (AC)", "Phase shift of TORQUE (AC)", nullptr);
// Same as V_TRB with the initial angle taken from kRotationB. Its AC_MAG quantity type is the
// angular velocity's.
const SourceKind kSourceV_ROTB = PositionKind("V_ROTB", kRotationB, SourceKernel::DAcross, 2, "Magnitude of OMEGA (AC)",
    "Phase shift of OMEGA (AC)", &kRotationB.initialPosition);

}  // namespace domains
