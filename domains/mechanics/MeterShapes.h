// The declarations of the mechanical meters as shapes over a name set: pins,
// then state nodes, then parameters and outputs, each output showing the
// state node its kernel writes.
#pragma once

#include "domains/frame/MechanicalNames.h"
#include "domains/frame/ModelShape.h"

namespace domains {

inline constexpr const char* kAcrossState[] = {"ACROSS"};
inline constexpr const char* kThroughState[] = {"THROUGH"};
inline constexpr const char* kIntegralState[] = {"IACROSS"};
inline constexpr const char* kPowerStates[] = {"ACROSS", "THROUGH", "POWER"};
inline constexpr const char* kRatePowerStates[] = {"DACROSS", "THROUGH", "POWER"};

template <const MechanicalNames& N>
inline constexpr PinSet kPowerPins{
    {N.powerPins[0], N.powerPins[1], N.powerPins[2], N.powerPins[3]}, 4, N.domain.nature};

// Velocity (velocity-force) or the derivative of position (position-force).
template <const MechanicalNames& N>
inline constexpr OutputRow kVelocityOutput[] = {{N.velocity, "ACROSS"}};
template <const MechanicalNames& N>
inline constexpr ModelShape kVelocityMeter{TwoPins(N.domain), nullptr, 0, kVelocityOutput<N>, 1, kAcrossState, 1, true};

template <const MechanicalNames& N>
inline constexpr OutputRow kForceOutput[] = {{N.force, "THROUGH"}};
template <const MechanicalNames& N>
inline constexpr ModelShape kForceMeter{TwoPins(N.domain), nullptr, 0, kForceOutput<N>, 1, kThroughState, 1, true};

// Position: the across quantity itself (position-force).
template <const MechanicalNames& N>
inline constexpr OutputRow kPositionOutput[] = {{N.meterPosition, "ACROSS"}};
template <const MechanicalNames& N>
inline constexpr ModelShape kPositionMeter{TwoPins(N.domain), nullptr, 0, kPositionOutput<N>, 1, kAcrossState, 1, true};

// Position: the integral of the velocity from "S0"/"PHI0" (velocity-force).
template <const MechanicalNames& N>
inline constexpr Quantity kIntegralParameters[] = {N.initialPosition};
template <const MechanicalNames& N>
inline constexpr OutputRow kIntegralOutput[] = {{N.meterPosition, "IACROSS"}};
template <const MechanicalNames& N>
inline constexpr ModelShape kIntegralMeter{
    TwoPins(N.domain), kIntegralParameters<N>, 1, kIntegralOutput<N>, 1, kIntegralState, 1, true};

// Power: velocity of the across pair, force of the through pair, product.
template <const MechanicalNames& N>
inline constexpr OutputRow kPowerOutputs[] = {{N.velocity, "ACROSS"}, {N.force, "THROUGH"}, {kPower, "POWER"}};
template <const MechanicalNames& N>
inline constexpr ModelShape kPowerMeter{kPowerPins<N>, nullptr, 0, kPowerOutputs<N>, 3, kPowerStates, 3, true};

template <const MechanicalNames& N>
inline constexpr OutputRow kRatePowerOutputs[] = {{N.velocity, "DACROSS"}, {N.force, "THROUGH"}, {kPower, "POWER"}};
template <const MechanicalNames& N>
inline constexpr ModelShape kRatePowerMeter{
    kPowerPins<N>, nullptr, 0, kRatePowerOutputs<N>, 3, kRatePowerStates, 3, true};

}  // namespace domains
