// The declarations of the mechanics as shapes over a name set: each constant
// below exists once per twin (kTranslationV, kRotationV; kTranslationB,
// kRotationB), made from the same lines. A shape's outputs name the state
// node each shows.
#pragma once

#include "domains/frame/MechanicalNames.h"
#include "domains/frame/ModelShape.h"

namespace domains {

template <class T, int N>
constexpr int CountOf(const T (&)[N])
{
    return N;
}

// Mass: one pin; "M", "S0", "V0"; "S", "F", "V", "ACC".
template <const MechanicalNames& N>
inline constexpr Quantity kMassParameters[] = {N.mass, N.initialPosition, N.initialVelocity};
template <const MechanicalNames& N>
inline constexpr OutputRow kMassOutputs[]
    = {{N.position, "IACROSS"}, {N.force, "THROUGH"}, {N.velocity, "ACROSS"}, {N.acceleration, "DACROSS"}};
inline constexpr const char* kMassStates[] = {"ACROSS", "THROUGH", "DACROSS", "IACROSS"};
template <const MechanicalNames& N>
inline constexpr ModelShape kMassShape{OnePin(N.domain), kMassParameters<N>, CountOf(kMassParameters<N>),
    kMassOutputs<N>, CountOf(kMassOutputs<N>), kMassStates, CountOf(kMassStates), false};

// Spring: "S0" and "C" ("C" first for the rotational spring); "S", "F", "V".
template <const MechanicalNames& N>
inline constexpr Quantity kSpringParameters[] = {N.initialPosition, N.springRate};
template <>
inline constexpr Quantity kSpringParameters<kRotationV>[] = {kRotationV.springRate, kRotationV.initialPosition};
template <const MechanicalNames& N>
inline constexpr OutputRow kPositionForceVelocity[]
    = {{N.position, "IACROSS"}, {N.force, "THROUGH"}, {N.velocity, "ACROSS"}};
inline constexpr const char* kSpringStates[] = {"ACROSS", "THROUGH", "IACROSS"};
template <const MechanicalNames& N>
inline constexpr ModelShape kSpringShape{TwoPins(N.domain), kSpringParameters<N>, CountOf(kSpringParameters<N>),
    kPositionForceVelocity<N>, CountOf(kPositionForceVelocity<N>), kSpringStates, CountOf(kSpringStates), false};

// Damper: "DAMPING"; "V", then "F".
template <const MechanicalNames& N>
inline constexpr Quantity kDamperParameters[] = {N.damping};
template <const MechanicalNames& N>
inline constexpr OutputRow kDamperOutputs[] = {{N.velocity, "ACROSS"}, {N.force, "THROUGH"}};
inline constexpr const char* kDamperStates[] = {"ACROSS", "THROUGH", "DACROSS", "IACROSS"};
template <const MechanicalNames& N>
inline constexpr ModelShape kDamperShape{TwoPins(N.domain), kDamperParameters<N>, CountOf(kDamperParameters<N>),
    kDamperOutputs<N>, CountOf(kDamperOutputs<N>), kDamperStates, CountOf(kDamperStates), false};

// Limit stop (velocity-force): "C", "DAMPING", the limits, the initial
// relative position; "S", "F", "V" as for the spring.
template <const MechanicalNames& N>
inline constexpr Quantity kLimitParameters[] = {N.springRate, N.damping, N.upperLimit, N.lowerLimit, N.initialPosition};
inline constexpr const char* kLimitStates[] = {"IACROSS", "THROUGH", "ACROSS", "IACROSS_OLD", "FLAG", "UL", "LL"};
template <const MechanicalNames& N>
inline constexpr ModelShape kLimitShape{TwoPins(N.domain), kLimitParameters<N>, CountOf(kLimitParameters<N>),
    kPositionForceVelocity<N>, CountOf(kPositionForceVelocity<N>), kLimitStates, CountOf(kLimitStates), false};

// Spacer exports (velocity-force, no catalogue entry): "LEN"; "S", "F", "V".
template <const MechanicalNames& N>
inline constexpr Quantity kSpacerParameters[] = {N.length};
inline constexpr const char* kSpacerVStates[] = {"IACROSS", "THROUGH", "ACROSS"};
template <const MechanicalNames& N>
inline constexpr ModelShape kSpacerVShape{TwoPins(N.domain), kSpacerParameters<N>, CountOf(kSpacerParameters<N>),
    kPositionForceVelocity<N>, CountOf(kPositionForceVelocity<N>), kSpacerVStates, CountOf(kSpacerVStates), false};

// --- position-force formulation (kTranslationB, kRotationB) ------------------
// The pins carry positions: "S" shows "ACROSS", "V" its derivative "DACROSS".

template <const MechanicalNames& N>
inline constexpr OutputRow kPositionOutputs[] = {{N.position, "ACROSS"}, {N.force, "THROUGH"}, {N.velocity, "DACROSS"}};

// Spring: "C"; "S", "F", "V".
template <const MechanicalNames& N>
inline constexpr Quantity kSpringBParameters[] = {N.springRate};
inline constexpr const char* kSpringBStates[] = {"ACROSS", "THROUGH", "DACROSS", "IACROSS"};
template <const MechanicalNames& N>
inline constexpr ModelShape kSpringBShape{TwoPins(N.domain), kSpringBParameters<N>, CountOf(kSpringBParameters<N>),
    kPositionOutputs<N>, CountOf(kPositionOutputs<N>), kSpringBStates, CountOf(kSpringBStates), false};

// Damper: "DAMPING"; "S", then "V", then "F".
template <const MechanicalNames& N>
inline constexpr OutputRow kDamperBOutputs[] = {{N.position, "ACROSS"}, {N.velocity, "DACROSS"}, {N.force, "THROUGH"}};
inline constexpr const char* kDamperBStates[] = {"ACROSS", "THROUGH", "DACROSS"};
template <const MechanicalNames& N>
inline constexpr ModelShape kDamperBShape{TwoPins(N.domain), kDamperParameters<N>, CountOf(kDamperParameters<N>),
    kDamperBOutputs<N>, CountOf(kDamperBOutputs<N>), kDamperBStates, CountOf(kDamperBStates), false};

// Mass: one pin; "M", "S0", "V0"; "S", "F", "V", "ACC".
template <const MechanicalNames& N>
inline constexpr OutputRow kMassBOutputs[]
    = {{N.position, "ACROSS"}, {N.force, "THROUGH"}, {N.velocity, "DACROSS"}, {N.acceleration, "DDACROSS"}};
inline constexpr const char* kMassBStates[] = {"ACROSS", "THROUGH", "DACROSS", "DDACROSS"};
template <const MechanicalNames& N>
inline constexpr ModelShape kMassBShape{OnePin(N.domain), kMassParameters<N>, CountOf(kMassParameters<N>),
    kMassBOutputs<N>, CountOf(kMassBOutputs<N>), kMassBStates, CountOf(kMassBStates), false};

// Limit stop: "C", "DAMPING", the limits (no initial position); "S", "F", "V".
template <const MechanicalNames& N>
inline constexpr Quantity kLimitBParameters[] = {N.springRate, N.damping, N.upperLimit, N.lowerLimit};
inline constexpr const char* kLimitBStates[] = {"ACROSS", "THROUGH", "DACROSS", "ACROSS_OLD", "FLAG", "UL", "LL"};
template <const MechanicalNames& N>
inline constexpr ModelShape kLimitBShape{TwoPins(N.domain), kLimitBParameters<N>, CountOf(kLimitBParameters<N>),
    kPositionOutputs<N>, CountOf(kPositionOutputs<N>), kLimitBStates, CountOf(kLimitBStates), false};

// Spacer: "LEN"; "S", "F", "V".
inline constexpr const char* kSpacerBStates[] = {"ACROSS", "THROUGH", "DACROSS", "IACROSS"};
template <const MechanicalNames& N>
inline constexpr ModelShape kSpacerBShape{TwoPins(N.domain), kSpacerParameters<N>, CountOf(kSpacerParameters<N>),
    kPositionOutputs<N>, CountOf(kPositionOutputs<N>), kSpacerBStates, CountOf(kSpacerBStates), false};

}  // namespace domains
