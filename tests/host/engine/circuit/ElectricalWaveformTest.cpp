// PULSE, SIN and PWL of the electrical sources: values at chosen times,
// the corners a source asks the step control to land on, and the parameter
// sets that are refused.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "circuit/ElectricalModel.h"
#include "circuit/ElectricalWaveform.h"

namespace {

using engine::electrical::Kind;
using engine::electrical::Shape;

// Turns FREQ and PHASE into radians in sinAt, to the precision of a double.
constexpr double kPi = 3.14159265358979323846;
// nextCorner's answer when a shape has no corner left; EXPECT_EQ can compare it exactly because
// infinity equals itself.
constexpr double kNever = std::numeric_limits<double>::infinity();

// One row of the value table: a shape and its parameter list, a time, and the value expected there
// within 1e-12.
struct ValueCase {
    const char* what;
    Shape shape;
    std::vector<double> p;
    double t;
    double expected;
};

// PULSE(V1 V2 TD TR TF PW PER) = PULSE(1 5 1 0.5 0.25 2 10): rises from 1 s
// to 1.5 s, stays at 5 to 3.5 s, falls to 1 at 3.75 s, repeats every 10 s.
const std::vector<double> kPulse = {1, 5, 1, 0.5, 0.25, 2, 10};
// SIN(VO VA FREQ TD THETA PHASE) = SIN(1 2 50 0.01 3 30).
const std::vector<double> kSin = {1, 2, 50, 0.01, 3, 30};
// PWL(0 0, 1 2, 3 -2).
const std::vector<double> kPwl = {0, 0, 1, 2, 3, -2};

// The damped sine the SIN rows expect once past TD: VO + VA·exp(-THETA·(t - TD))·sin(2π·FREQ·(t -
// TD) + PHASE), with kSin's values written in and PHASE's 30 degrees written as π/6.
double sinAt(double t)
{
    const double tt = t - 0.01;
    return 1 + 2 * std::exp(-3 * tt) * std::sin(2 * kPi * 50 * tt + kPi / 6);
}

TEST(ElectricalWaveform, ValuesFollowTheShapes)
{
    // Traced on kPulse: at 1.25 s the rise from 1 s to 1.5 s is half done, so 1 + (5 - 1)·0.5 = 3;
    // 3.625 s is halfway down the fall from 3.5 s to 3.75 s, again 3; 11.25 s is 1.25 s plus one
    // PER of 10. With PER = 0 there is no second pulse. Before TD the sine keeps VO +
    // VA·sin(PHASE) = 1 + 2·0.5 = 2. kPwl gives 2·0.25 = 0.5 at 0.25 s and 2 - 2·1.5 = -1 at 2.5
    // s.
    const ValueCase cases[] = {
        {"pulse before its delay", Shape::Pulse, kPulse, 0.5, 1.0},
        {"pulse at its delay", Shape::Pulse, kPulse, 1.0, 1.0},
        {"pulse halfway up", Shape::Pulse, kPulse, 1.25, 3.0},
        {"pulse at the top", Shape::Pulse, kPulse, 2.0, 5.0},
        {"pulse at the end of its width", Shape::Pulse, kPulse, 3.5, 5.0},
        {"pulse halfway down", Shape::Pulse, kPulse, 3.625, 3.0},
        {"pulse after the fall", Shape::Pulse, kPulse, 6.0, 1.0},
        {"second pulse halfway up", Shape::Pulse, kPulse, 11.25, 3.0},
        {"second pulse at the top", Shape::Pulse, kPulse, 13.0, 5.0},
        {"one pulse without period", Shape::Pulse, {1, 5, 1, 0.5, 0.25, 2, 0}, 11.25, 1.0},
        {"pulse without rise time jumps", Shape::Pulse, {0, 1, 1, 0, 0, 1, 0}, 1.0 + 1e-12, 1.0},
        {"sine before its delay keeps its phase", Shape::Sin, kSin, 0.005, 1 + 2 * std::sin(kPi / 6)},
        {"sine after its delay", Shape::Sin, kSin, 0.0123, sinAt(0.0123)},
        {"sine much later", Shape::Sin, kSin, 0.4567, sinAt(0.4567)},
        {"pwl before its first time", Shape::Pwl, {1, 3, 2, 4}, 0.5, 3.0},
        {"pwl at a point", Shape::Pwl, kPwl, 1.0, 2.0},
        {"pwl between points", Shape::Pwl, kPwl, 0.25, 0.5},
        {"pwl on the falling segment", Shape::Pwl, kPwl, 2.5, -1.0},
        {"pwl after its last time", Shape::Pwl, kPwl, 7.0, -2.0},
    };
    for (const ValueCase& c : cases) {
        // waveValue takes a count of time-value pairs, so half the list's size; the same
        // expression is passed for every shape.
        const int points = static_cast<int>(c.p.size() / 2);
        EXPECT_NEAR(engine::electrical::waveValue(c.shape, c.p.data(), points, c.t), c.expected, 1e-12) << c.what;
    }
}

struct CornerCase {
    const char* what;
    Shape shape;
    std::vector<double> p;
    double t;
    double expected;
};

// Each row gives a time and the corner nextCorner must return from there; the step control is not
// run.
TEST(ElectricalWaveform, NextCornerIsTheFirstAtLeastHminAhead)
{
    // A corner closer than hmin to t counts as passed: the row starting 1e-12 short of 1 s expects
    // 1.5 s, not 1 s.
    const double hmin = 1e-9;
    // kPulse's corners fall at TD, TD+TR, TD+TR+PW and TD+TR+PW+TF, and again at each multiple of
    // PER after them. From 5 s the next corner is 1 + 10 = 11 s, and from 1000.2 s it is 1 +
    // 100·10 = 1001 s. A sine's only corner is its delay, and a PWL's corners are its times.
    const CornerCase cases[] = {
        {"pulse: its delay", Shape::Pulse, kPulse, 0.0, 1.0},
        {"pulse: on its delay, the end of the rise", Shape::Pulse, kPulse, 1.0, 1.5},
        {"pulse: rounding short of a corner passes it", Shape::Pulse, kPulse, 1.0 - 1e-12, 1.5},
        {"pulse: the end of its width", Shape::Pulse, kPulse, 2.0, 3.5},
        {"pulse: the end of its fall", Shape::Pulse, kPulse, 3.6, 3.75},
        {"pulse: the start of the next period", Shape::Pulse, kPulse, 5.0, 11.0},
        {"pulse: on a period's start", Shape::Pulse, kPulse, 11.0, 11.5},
        {"pulse: late periods", Shape::Pulse, kPulse, 1000.2, 1001.0},
        {"pulse: none after a single one", Shape::Pulse, {1, 5, 1, 0.5, 0.25, 2, 0}, 4.0, kNever},
        {"sine: its delay", Shape::Sin, kSin, 0.0, 0.01},
        {"sine: none after its delay", Shape::Sin, kSin, 0.02, kNever},
        {"pwl: its first time", Shape::Pwl, {1, 3, 2, 4}, 0.0, 1.0},
        {"pwl: the next point", Shape::Pwl, kPwl, 0.5, 1.0},
        {"pwl: on a point, the one after", Shape::Pwl, kPwl, 1.0, 3.0},
        {"pwl: none after the last", Shape::Pwl, kPwl, 3.0, kNever},
    };
    for (const CornerCase& c : cases) {
        const int points = static_cast<int>(c.p.size() / 2);
        // Compared exactly, not within a tolerance, so corners must come out as the exact doubles
        // listed, such as 1.5 and 1001.
        EXPECT_EQ(engine::electrical::nextCorner(c.shape, c.p.data(), points, c.t, hmin), c.expected) << c.what;
    }
}

TEST(ElectricalWaveform, ParametersThatCannotMakeTheWaveformAreNamed)
{
    struct Case {
        Shape shape;
        std::vector<double> p;
        const char* problem;  // empty: accepted
    };
    // PER = 2 is shorter than 0.5 + 2 + 0.25 = 2.75. The NAN row has that same short PER, yet it
    // expects the finiteness message, so that message must be among what is returned.
    const Case cases[] = {
        {Shape::Pulse, kPulse, ""},
        {Shape::Pulse, {1, 5, 1, -0.5, 0.25, 2, 10}, "TR = -0.5 is negative"},
        {Shape::Pulse, {1, 5, 1, 0.5, 0.25, -2, 10}, "PW = -2 is negative"},
        {Shape::Pulse, {1, 5, 1, 0.5, 0.25, 2, 2}, "PER = 2 is shorter than TR + PW + TF = 2.75"},
        {Shape::Pulse, {1, NAN, 1, 0.5, 0.25, 2, 2}, "not finite"},
        {Shape::Sin, kSin, ""},
        {Shape::Sin, {0, 1, -5, 0, 0, 0}, "FREQ = -5 is negative"},
        {Shape::Pwl, kPwl, ""},
        {Shape::Pwl, {0, 0, 1, 2, 1, 3}, "PWL times must increase: T3 = 1 after T2 = 1"},
    };
    for (const Case& c : cases) {
        // An empty string means the parameters are accepted; otherwise the row's text only has to
        // appear somewhere in the returned message.
        const std::string why = engine::electrical::waveProblem(c.shape, c.p.data(), static_cast<int>(c.p.size() / 2));
        if (*c.problem == '\0')
            EXPECT_EQ(why, "");
        else
            EXPECT_NE(why.find(c.problem), std::string::npos) << why;
    }
}

// modelName followed by kindOf must give back the letter, shape and point count of each Kind, up
// to 1000 PWL points.
TEST(ElectricalModel, NamesOfTheElementsReadBack)
{
    const Kind kinds[] = {{'R', Shape::None, 0}, {'C', Shape::None, 0}, {'L', Shape::None, 0}, {'V', Shape::None, 0},
        {'I', Shape::Pulse, 0}, {'V', Shape::Sin, 0}, {'V', Shape::Pwl, 3}, {'I', Shape::Pwl, 1000}};
    for (const Kind& k : kinds) {
        const std::string name = engine::electrical::modelName(k);
        Kind back;
        ASSERT_TRUE(engine::electrical::kindOf(name.c_str(), back)) << name;
        EXPECT_EQ(back.letter, k.letter) << name;
        EXPECT_EQ(back.shape, k.shape) << name;
        EXPECT_EQ(back.points, k.points) << name;
    }
    // kindOf must refuse each of these: a name without the leading "native" word, an unknown
    // letter, R with a waveform, a PWL with no count or a count of 0, a count with a leading zero,
    // 1001 points, and SINE.
    for (const char* wrong : {"R", "RMAG", "native", "native X", "native R PULSE", "native V PWL", "native V PWL 0",
             "native V PWL 03", "native V PWL 1001", "native V SINE"}) {
        Kind k;
        EXPECT_FALSE(engine::electrical::kindOf(wrong, k)) << wrong;
    }
    // Names follow the Kind's letter. Index 1 of a current pulse is I2 and index 1 of a sine is
    // VA. In a two-point PWL, index 3 is the second pair's value, V2.
    EXPECT_EQ(engine::electrical::waveParamName({'I', Shape::Pulse, 0}, 1), "I2");
    EXPECT_EQ(engine::electrical::waveParamName({'V', Shape::Sin, 0}, 1), "VA");
    EXPECT_EQ(engine::electrical::waveParamName({'V', Shape::Pwl, 2}, 3), "V2");
}

}  // namespace
