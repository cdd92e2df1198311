// The declarations of the velocity-force mechanics as shapes over a name set:
// each constant below exists once per twin (kTranslationV, kRotationV), made
// from the same lines. A shape's outputs name the state node each shows.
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
inline constexpr OutputRow kMassOutputs[] = {
    {N.position, "IACROSS"}, {N.force, "THROUGH"}, {N.velocity, "ACROSS"}, {N.acceleration, "DACROSS"}};
inline constexpr const char* kMassStates[] = {"ACROSS", "THROUGH", "DACROSS", "IACROSS"};
template <const MechanicalNames& N>
inline constexpr ModelShape kMassShape{OnePin(N.domain),  kMassParameters<N>, CountOf(kMassParameters<N>),
                                       kMassOutputs<N>,   CountOf(kMassOutputs<N>), kMassStates,
                                       CountOf(kMassStates), false};

// Spring: "S0" and "C" ("C" first for the rotational spring); "S", "F", "V".
template <const MechanicalNames& N>
inline constexpr Quantity kSpringParameters[] = {N.initialPosition, N.springRate};
template <>
inline constexpr Quantity kSpringParameters<kRotationV>[] = {kRotationV.springRate, kRotationV.initialPosition};
template <const MechanicalNames& N>
inline constexpr OutputRow kPositionForceVelocity[] = {
    {N.position, "IACROSS"}, {N.force, "THROUGH"}, {N.velocity, "ACROSS"}};
inline constexpr const char* kSpringStates[] = {"ACROSS", "THROUGH", "IACROSS"};
template <const MechanicalNames& N>
inline constexpr ModelShape kSpringShape{TwoPins(N.domain), kSpringParameters<N>, CountOf(kSpringParameters<N>),
                                         kPositionForceVelocity<N>, CountOf(kPositionForceVelocity<N>),
                                         kSpringStates, CountOf(kSpringStates), false};

// Damper: "DAMPING"; "V", then "F".
template <const MechanicalNames& N>
inline constexpr Quantity kDamperParameters[] = {N.damping};
template <const MechanicalNames& N>
inline constexpr OutputRow kDamperOutputs[] = {{N.velocity, "ACROSS"}, {N.force, "THROUGH"}};
inline constexpr const char* kDamperStates[] = {"ACROSS", "THROUGH", "DACROSS", "IACROSS"};
template <const MechanicalNames& N>
inline constexpr ModelShape kDamperShape{TwoPins(N.domain), kDamperParameters<N>, CountOf(kDamperParameters<N>),
                                         kDamperOutputs<N>, CountOf(kDamperOutputs<N>), kDamperStates,
                                         CountOf(kDamperStates), false};

}  // namespace domains
