// Source waveforms: values against their closed forms, and their corners.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Waveform.h"

namespace {

using vhdlrun::Waveform;

TEST(Waveform, Values)
{
    // The expected values fix the order: offset 0.5, amplitude 2, 50 Hz, a delay of 0.01 and a
    // phase of 30 degrees, with t = 0 before the delay giving the phase term alone.
    const Waveform sine{Waveform::Shape::Sine, {0.5, 2.0, 50.0, 0.01, 30.0}, {}};
    // The cases trace low -1, high 3, delay 1, rise 0.5, fall 0.25, width 1 and period 4; for
    // example, 5.25 is 1.25 plus one period, halfway up the rise.
    const Waveform pulse{Waveform::Shape::Pulse, {-1.0, 3.0, 1.0, 0.5, 0.25, 1.0, 4.0}, {}};
    // Pairs of (time, value): (1, 0), (2, 4), (2, -2), (3, 1); at t = 2 the later pair wins, and
    // the value is held before the first point and after the last.
    const Waveform pwl{Waveform::Shape::Pwl, {1.0, 0.0, 2.0, 4.0, 2.0, -2.0, 3.0, 1.0}, {}};
    struct Case {
        const Waveform* w;
        double t, expected;
    };
    const double phase = std::numbers::pi / 6;
    const Case cases[] = {
        {&sine, 0.0, 0.5 + 2.0 * std::sin(phase)},
        {&sine, 0.015, 0.5 + 2.0 * std::sin(2 * std::numbers::pi * 50.0 * 0.005 + phase)},
        {&pulse, 0.5, -1.0},
        {&pulse, 1.25, 1.0},
        {&pulse, 1.5, 3.0},
        {&pulse, 2.49, 3.0},
        {&pulse, 2.625, 1.0},
        {&pulse, 3.0, -1.0},
        {&pulse, 5.25, 1.0},
        {&pwl, 0.0, 0.0},
        {&pwl, 1.5, 2.0},
        {&pwl, 1.999, 3.996},
        {&pwl, 2.0, -2.0},
        {&pwl, 2.5, -0.5},
        {&pwl, 9.0, 1.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.w->value(c.t), c.expected, 1e-12) << "t = " << c.t;
}

TEST(Waveform, Corners)
{
    const Waveform pulse{Waveform::Shape::Pulse, {-1.0, 3.0, 1.0, 0.5, 0.25, 1.0, 4.0}, {}};
    const Waveform pwl{Waveform::Shape::Pwl, {1.0, 0.0, 2.0, 4.0, 2.0, -2.0, 3.0, 1.0}, {}};
    const Waveform sine{Waveform::Shape::Sine, {0.0, 1.0, 50.0, 0.01}, {}};
    // The pulse's corners are the end of its delay (1), the end of the rise (1.5), the end of the
    // width (2.5), the end of the fall (2.75), then the next period (5.0).
    EXPECT_EQ(pulse.nextCorner(0.0), 1.0);
    EXPECT_EQ(pulse.nextCorner(1.0), 1.5);
    EXPECT_EQ(pulse.nextCorner(1.5), 2.5);
    EXPECT_EQ(pulse.nextCorner(2.5), 2.75);
    EXPECT_EQ(pulse.nextCorner(2.75), 5.0);
    EXPECT_EQ(pwl.nextCorner(1.5), 2.0);
    EXPECT_EQ(pwl.nextCorner(2.0), 3.0);
    // A negative result means no corner is left, here past the last pwl point.
    EXPECT_LT(pwl.nextCorner(3.0), 0.0);
    EXPECT_EQ(sine.nextCorner(0.0), 0.01);
    EXPECT_LT(sine.nextCorner(0.02), 0.0);
}

TEST(Waveform, Checks)
{
    // check() is false for the constant and true for each faulty shape: pwl times going back from
    // 1.0 to 0.5, a pulse whose rise, width and fall sum to 3 against a period of 2, a sine with
    // no frequency, and a NaN frequency.
    EXPECT_FALSE(Waveform::constant(1.0).check());
    EXPECT_TRUE(Waveform({Waveform::Shape::Pwl, {1.0, 0.0, 0.5, 1.0}, {}}).check());
    EXPECT_TRUE(Waveform({Waveform::Shape::Pulse, {0, 1, 0, 1, 1, 1, 2}, {}}).check());
    EXPECT_TRUE(Waveform({Waveform::Shape::Sine, {0, 1}, {}}).check());
    EXPECT_TRUE(Waveform({Waveform::Shape::Sine, {0, 1, NAN}, {}}).check());
}

}  // namespace
