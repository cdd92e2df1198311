// Transient waveforms of the electrical sources (PULSE, SIN, PWL): the value
// at a time and the next corner after it, on the source's parameter values.
#pragma once

#include <string>

namespace engine::electrical {

enum class Shape { None, Pulse, Sin, Pwl };

// Number of parameters of each shape: PULSE (V1 V2 TD TR TF PW PER), SIN
// (VO VA FREQ TD THETA PHASE); PWL has two per point (T1 V1 T2 V2 ...).
constexpr int kPulseParams = 7;
constexpr int kSinParams = 6;
constexpr int kMostPwlPoints = 1000;

// The waveform's value at time t; `p` holds its parameters in the order
// above, `points` is the number of PWL points.
double waveValue(Shape shape, const double* p, int points, double t);

// The first corner of the waveform (a time where its slope jumps) that lies
// at least `hmin` after t; infinity when there is none.
double nextCorner(Shape shape, const double* p, int points, double t, double hmin);

// What is wrong with the parameters (a negative width, a period shorter than
// the pulse, PWL times that do not increase), named as on the source's
// line; empty when they are fine.
std::string waveProblem(Shape shape, const double* p, int points);

}  // namespace engine::electrical
