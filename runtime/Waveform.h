// Source waveforms on input ports: constant, sine, pulse and piecewise
// linear (in the manner of SPICE sources), their corners, and an AC phasor.
#pragma once

#include <complex>
#include <string>
#include <vector>

#include "Result.h"

namespace vhdlrun {

struct Waveform {
    enum class Shape { Constant, Sine, Pulse, Pwl };
    Shape shape = Shape::Constant;
    // Constant: {value}. Sine: {offset, amplitude, frequency, delay, phase in
    // degrees}. Pulse: {v1, v2, delay, rise, fall, width, period}. Pwl:
    // {t1, v1, t2, v2, ...} with non-decreasing times.
    std::vector<double> args;
    std::complex<double> ac{0.0, 0.0};  // small-signal phasor

    static Waveform constant(double value) { return {Shape::Constant, {value}, {}}; }

    double value(double t) const;
    // The first corner (a point where the waveform's slope or value jumps)
    // strictly after t, or a negative number when none is left.
    double nextCorner(double t) const;
    // No error when the arguments fit the shape, otherwise what is wrong.
    Error check() const;
};

}  // namespace vhdlrun
