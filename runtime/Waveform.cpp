// Values and corners of the source waveforms.
#include "Waveform.h"

#include <cmath>
#include <numbers>

namespace vhdlrun {

namespace {

// The pulse's corners within one period, from its start.
void pulseCorners(const std::vector<double>& a, double out[4])
{
    // Gives the four corners of one pulse, measured from the start of its period with the delay
    // left out. Index 3 is the rise, 5 the width and 4 the fall, so rise 1, fall 2, width 3 gives
    // 0, 1, 4 and 6.
    out[0] = 0.0;
    out[1] = a[3];
    out[2] = a[3] + a[5];
    out[3] = a[3] + a[5] + a[4];
}

}  // namespace

// Indexes args without bounds checks, so it expects arguments that check() has accepted for the
// shape.
double Waveform::value(double t) const
{
    switch (shape) {
    case Shape::Constant:
        return args[0];
    case Shape::Sine: {
        const double offset = args[0], amplitude = args[1], frequency = args[2];
        const double delay = args.size() > 3 ? args[3] : 0.0;
        // The phase is given in degrees, so 90 becomes pi/2 here.
        const double phase = (args.size() > 4 ? args[4] : 0.0) * std::numbers::pi / 180.0;
        // Before the delay, local time is held at 0, so the output stays at offset + amplitude *
        // sin(phase).
        const double local = t < delay ? 0.0 : t - delay;
        return offset + amplitude * std::sin(2.0 * std::numbers::pi * frequency * local + phase);
    }
    case Shape::Pulse: {
        const double v1 = args[0], v2 = args[1], delay = args[2], rise = args[3], fall = args[4], width = args[5],
                     period = args[6];
        if (t < delay)
            return v1;
        double local = t - delay;
        // A period of 0 means a single pulse with no wrap. With delay 1, period 10 and t = 23,
        // local is 22 and wraps to 2.
        if (period > 0.0)
            local = std::fmod(local, period);
        // Local is never negative here, so a rise of 0 skips this branch and never divides by
        // zero; a fall of 0 skips the later branch in the same way.
        if (local < rise)
            return v1 + (v2 - v1) * local / rise;
        if (local < rise + width)
            return v2;
        if (local < rise + width + fall)
            return v2 + (v1 - v2) * (local - rise - width) / fall;
        return v1;
    }
    case Shape::Pwl: {
        if (t < args[0])
            return args[1];
        // Walks the segments (t0, v0) to (t1, v1) in pairs. With {0, 0, 1, 5} and t = 0.5 the
        // result is 2.5, and a segment with equal times is a step that returns v1.
        for (std::size_t k = 2; k + 1 < args.size(); k += 2) {
            const double t0 = args[k - 2], v0 = args[k - 1], t1 = args[k], v1 = args[k + 1];
            if (t < t1)
                return t1 > t0 ? v0 + (v1 - v0) * ((t - t0) / (t1 - t0)) : v1;
        }
        // Past the last time, the last value holds.
        return args.back();
    }
    }
    // Reached only when shape holds a value outside the four enumerators.
    return 0.0;
}

double Waveform::nextCorner(double t) const
{
    switch (shape) {
    case Shape::Constant:
        return -1.0;
    case Shape::Sine: {
        const double delay = args.size() > 3 ? args[3] : 0.0;
        // A sine's only corner is the end of its delay, where the oscillation starts.
        return delay > t ? delay : -1.0;
    }
    case Shape::Pulse: {
        const double delay = args[2], period = args[6];
        if (t < delay)
            return delay;
        double corners[4];
        pulseCorners(args, corners);
        // This is the start of the period that holds t. With delay 1, period 10 and t = 23, start
        // is 21.
        double start = delay;
        if (period > 0.0)
            start += std::floor((t - delay) / period) * period;
        // check() keeps every corner within the period, so the next period's first corner normally
        // lies after t. The three cycles leave room for rounding in floor.
        for (int cycle = 0; cycle < 3; ++cycle) {
            for (double c : corners)
                if (start + c > t)
                    return start + c;
            // A single pulse has no later period to look in.
            if (!(period > 0.0))
                return -1.0;
            start += period;
        }
        return -1.0;
    }
    case Shape::Pwl:
        // Every breakpoint time is a corner, and this returns the first one strictly after t.
        for (std::size_t k = 0; k < args.size(); k += 2)
            if (args[k] > t)
                return args[k];
        return -1.0;
    }
    return -1.0;
}

Error Waveform::check() const
{
    // Rejecting NaN and infinity first keeps every comparison below meaningful.
    for (double a : args)
        if (!std::isfinite(a))
            return failure("a waveform argument is not a finite number");
    switch (shape) {
    case Shape::Constant:
        return args.size() == 1 ? Error{} : failure("const takes one value");
    case Shape::Sine:
        if (args.size() < 3 || args.size() > 5)
            return failure("sine takes OFFSET AMPLITUDE FREQUENCY [DELAY [PHASE]]");
        if (args[2] < 0.0)
            return failure("the sine's frequency is negative");
        return {};
    case Shape::Pulse:
        if (args.size() != 7)
            return failure("pulse takes V1 V2 DELAY RISE FALL WIDTH PERIOD");
        // Indices 3 to 6 are rise, fall, width and period.
        for (std::size_t k = 3; k < 7; ++k)
            if (args[k] < 0.0)
                return failure("the pulse's times must not be negative");
        // A period of 0 skips this test. Rise 1, width 3 and fall 2 do not fit in a period of 5.
        if (args[6] > 0.0 && args[3] + args[5] + args[4] > args[6])
            return failure("the pulse does not fit in its period");
        return {};
    case Shape::Pwl:
        if (args.size() < 2 || args.size() % 2 != 0)
            return failure("pwl takes pairs T1 V1 T2 V2 ...");
        // Equal times are allowed, and they form a step.
        for (std::size_t k = 2; k < args.size(); k += 2)
            if (args[k] < args[k - 2])
                return failure("the pwl times must not decrease");
        return {};
    }
    return {};
}

}  // namespace vhdlrun
