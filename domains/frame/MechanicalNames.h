// The name sets of the mechanical twins. A translational model and its
// rotational twin differ only in these names, info texts, units and
// quantity types; one implementation serves both and takes the set.
#pragma once

#include "Quantities.h"

namespace domains {

struct MechanicalNames {
    const Domain& domain;      // pins and nature of the formulation
    Quantity position;         // output "S" (m) / "PHI" (rad)
    Quantity force;            // output "F" (N) / "TORQUE" (Nm)
    Quantity velocity;         // output "V" (m/s) / "OMEGA" (rad/s)
    Quantity acceleration;     // output "ACC"
    Quantity mass;             // "M" (kg) / "J" (kg m^2)
    Quantity initialPosition;  // "S0" / "PHI0"
    Quantity initialVelocity;  // "V0" / "OMEGA0"
    Quantity springRate;       // "C"
    Quantity damping;          // "DAMPING"
    Quantity upperLimit;       // "SUL" / "PHIUL"
    Quantity lowerLimit;       // "SLL" / "PHILL"
    Quantity length;           // "LEN" of the spacers
    Quantity meterPosition;    // the position meters' output "S" / "PHI"
    const char* powerPins[4];  // the power meter's across pair, then its through pair
};

inline constexpr Quantity kTranslationalAcceleration{"ACC", 0, "Acceleration", "TRANSLATIONAL_ACCELERATION"};
inline constexpr Quantity kAngularAcceleration{"ACC", 0, "Acceleration", "ANGULAR_ACCELERATION"};

// Parameters of translation and of rotation.
inline constexpr Quantity kMass{"M", 1, "Mass", "MASS"};
inline constexpr Quantity kInertia{"J", 1, "Mass Moment of Inertia", "MOMENT_INERTIA"};
inline constexpr Quantity kInitialPosition{"S0", 0, "Initial Position", "LENGTH"};
inline constexpr Quantity kInitialAngle{"PHI0", 0, "Initial Angle", "ANGLE"};
inline constexpr Quantity kInitialVelocity{"V0", 0, "Initial Velocity", "VELOCITY"};
inline constexpr Quantity kInitialOmega{"OMEGA0", 0, "Initial Angular Velocity", "ANGULAR_VELOCITY"};
inline constexpr Quantity kStiffness{"C", 1, "Spring Rate", "STIFFNESS"};
inline constexpr Quantity kAngularStiffness{"C", 1, "Spring Rate", "ANGULAR_STIFFNESS"};
inline constexpr Quantity kDamping{"DAMPING", 1, "Damping Coefficient", "DAMPING"};
inline constexpr Quantity kAngularDamping{"DAMPING", 1, "Damping Coefficient", "ANGULAR_DAMPING"};
inline constexpr Quantity kUpperPosition{"SUL", 1, "Upper Position Limit", "LENGTH"};
inline constexpr Quantity kLowerPosition{"SLL", 0, "Lower Position Limit", "LENGTH"};
inline constexpr Quantity kUpperAngle{"PHIUL", 1, "Upper Angle Limit", "ANGLE"};
inline constexpr Quantity kLowerAngle{"PHILL", 0, "Lower Angle Limit", "ANGLE"};
inline constexpr Quantity kLength{"LEN", 0, "Length", "LENGTH"};
inline constexpr Quantity kMeterPosition{"S", 0, "Position", "LENGTH"};
inline constexpr Quantity kAngularLength{"LEN", 0, "Length", "ANGLE"};

// Velocity-force formulation (pins carry velocities).
inline constexpr MechanicalNames kTranslationV{kTranslationVelocity, kDisplacement, kForce, kVelocity,
    kTranslationalAcceleration, kMass, kInitialPosition, kInitialVelocity, kStiffness, kDamping, kUpperPosition,
    kLowerPosition, kLength, kMeterPosition, {"TRV1", "TRV2", "TRF1", "TRF2"}};
inline constexpr MechanicalNames kRotationV{kRotationVelocity, kAngle, kTorque, kOmega, kAngularAcceleration, kInertia,
    kInitialAngle, kInitialOmega, kAngularStiffness, kAngularDamping, kUpperAngle, kLowerAngle, kAngularLength, kAngle,
    {"ROTV1", "ROTV2", "ROTM1", "ROTM2"}};

// Position-force formulation (pins carry positions).
inline constexpr MechanicalNames kTranslationB{kTranslationPosition, kDisplacement, kForce, kVelocity,
    kTranslationalAcceleration, kMass, kInitialPosition, kInitialVelocity, kStiffness, kDamping, kUpperPosition,
    kLowerPosition, kLength, kMeterPosition, {"TRBV1", "TRBV2", "TRBF1", "TRBF2"}};
inline constexpr MechanicalNames kRotationB{kRotationPosition, kAngle, kTorque, kOmega, kAngularAcceleration, kInertia,
    kInitialAngle, kInitialOmega, kAngularStiffness, kAngularDamping, kUpperAngle, kLowerAngle, kAngularLength, kAngle,
    {"ROTBV1", "ROTBV2", "ROTBM1", "ROTBM2"}};

}  // namespace domains
