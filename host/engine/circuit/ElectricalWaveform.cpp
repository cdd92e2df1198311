// PULSE, SIN and PWL: values, corners and checks of their parameters.
#include "circuit/ElectricalWaveform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace engine::electrical {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kNever = std::numeric_limits<double>::infinity();

// PULSE: V1 until TD, a ramp of TR to V2, V2 for PW, a ramp of TF back to V1;
// repeated every PER after TD when PER > 0.
double pulse(const double* p, double t)
{
    const double v1 = p[0], v2 = p[1], td = p[2], tr = p[3], tf = p[4], pw = p[5], per = p[6];
    if (t <= td)
        return v1;
    double tt = t - td;
    if (per > 0.0 && tt >= per)
        tt = std::fmod(tt, per);
    if (tt < tr)
        return v1 + (v2 - v1) * tt / tr;
    if (tt <= tr + pw)
        return v2;
    if (tt < tr + pw + tf)
        return v2 + (v1 - v2) * (tt - tr - pw) / tf;
    return v1;
}

double pulseCorner(const double* p, double t, double hmin)
{
    const double td = p[2], tr = p[3], tf = p[4], pw = p[5], per = p[6];
    const double offsets[4] = {0.0, tr, tr + pw, tr + pw + tf};
    double best = kNever;
    const auto consider = [&](double start) {
        for (const double o : offsets) {
            const double c = start + o;
            if (c - t >= hmin && c < best)
                best = c;
        }
    };
    if (!(per > 0.0)) {
        consider(td);
        return best;
    }
    // The period holding t, and its neighbours against rounding at a period's start.
    const double k = std::max(0.0, std::floor((t - td) / per));
    for (double j = std::max(0.0, k - 1.0); j <= k + 1.0; j += 1.0)
        consider(td + j * per);
    return best;
}

// SIN: VO until TD, then VO + VA*exp(-THETA*(t-TD))*sin(2*pi*FREQ*(t-TD) + PHASE).
double sine(const double* p, double t)
{
    const double vo = p[0], va = p[1], freq = p[2], td = p[3], theta = p[4], phase = p[5] * kPi / 180.0;
    if (t <= td)
        return vo + va * std::sin(phase);
    const double tt = t - td;
    return vo + va * std::exp(-theta * tt) * std::sin(2.0 * kPi * freq * tt + phase);
}

// PWL: the first value before the first time, the last after the last,
// straight lines between.
double pwl(const double* p, int points, double t)
{
    if (points <= 0)
        return 0.0;
    if (t <= p[0])
        return p[1];
    if (t >= p[2 * (points - 1)])
        return p[2 * points - 1];
    int lo = 0, hi = points - 1;  // p[2*lo] < t < p[2*hi]
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        (p[2 * mid] <= t ? lo : hi) = mid;
    }
    const double t0 = p[2 * lo], v0 = p[2 * lo + 1], t1 = p[2 * hi], v1 = p[2 * hi + 1];
    return v0 + (v1 - v0) * (t - t0) / (t1 - t0);
}

double pwlCorner(const double* p, int points, double t, double hmin)
{
    int lo = 0, hi = points;  // the first point at least hmin after t
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (p[2 * mid] - t >= hmin)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo < points ? p[2 * lo] : kNever;
}

std::string number(double v)
{
    char t[32];
    std::snprintf(t, sizeof t, "%g", v);
    return t;
}

}  // namespace

double waveValue(Shape shape, const double* p, int points, double t)
{
    switch (shape) {
    case Shape::Pulse:
        return pulse(p, t);
    case Shape::Sin:
        return sine(p, t);
    case Shape::Pwl:
        return pwl(p, points, t);
    case Shape::None:
        break;
    }
    return 0.0;
}

double nextCorner(Shape shape, const double* p, int points, double t, double hmin)
{
    switch (shape) {
    case Shape::Pulse:
        return pulseCorner(p, t, hmin);
    case Shape::Sin:
        return p[3] - t >= hmin ? p[3] : kNever;  // the start of the sine after TD
    case Shape::Pwl:
        return pwlCorner(p, points, t, hmin);
    case Shape::None:
        break;
    }
    return kNever;
}

std::string waveProblem(Shape shape, const double* p, int points)
{
    for (int k = 0; k < (shape == Shape::Pulse ? kPulseParams : shape == Shape::Sin ? kSinParams : 2 * points); ++k)
        if (!std::isfinite(p[k]))
            return "a waveform value that is not finite";
    switch (shape) {
    case Shape::Pulse: {
        const char* names[3] = {"TR", "TF", "PW"};
        for (int k = 0; k < 3; ++k)
            if (p[3 + k] < 0.0)
                return std::string("PULSE ") + names[k] + " = " + number(p[3 + k]) + " is negative";
        if (p[6] > 0.0 && p[6] < p[3] + p[4] + p[5])
            return "PULSE PER = " + number(p[6]) + " is shorter than TR + PW + TF = " + number(p[3] + p[4] + p[5]);
        return {};
    }
    case Shape::Sin:
        if (p[2] < 0.0)
            return "SIN FREQ = " + number(p[2]) + " is negative";
        return {};
    case Shape::Pwl:
        for (int k = 1; k < points; ++k)
            if (!(p[2 * k] > p[2 * k - 2]))
                return "PWL times must increase: T" + std::to_string(k + 1) + " = " + number(p[2 * k]) + " after T"
                    + std::to_string(k) + " = " + number(p[2 * k - 2]);
        return {};
    case Shape::None:
        break;
    }
    return {};
}

}  // namespace engine::electrical
