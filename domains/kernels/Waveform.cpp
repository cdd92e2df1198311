// Waveform generator: time base, activity window and the six shapes.
#include "Waveform.h"

#include <algorithm>
#include <cmath>

#include "ModelChoices.h"

namespace domains {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Remainder of x by a period; a zero period (a waveform that does not
// repeat) leaves x as it is instead of giving an undefined remainder.
double Wrap(double x, double period) { return period != 0.0 ? std::fmod(x, period) : x; }

struct Window {
    double t;
    bool repeats;  // "PERIO" = 1
};

Window ReadWindow(CModUser* u) { return {getISIM_BASE(u), u->GetValNode_nc("PERIO") == 1.0}; }

// Value outside the activity window: "OFF" before the delay, 0 after a single period.
double Idle(double t, double tdelay, double off, bool beforeInclusive)
{
    const bool before = beforeInclusive ? t <= tdelay : t < tdelay;
    return before ? off : 0.0;
}

// Active from "TDELAY" on (repeating), or for one window after it.
bool Active(const Window& w, double tdelay, double windowLength)
{
    if (w.repeats)
        return w.t >= tdelay;
    return w.t >= tdelay && w.t < tdelay + windowLength;
}

// The trapezoid's next corner after phase time tau in a period q: the end of
// the rise, of the flat top or of the fall, or the period's end, where the
// next rise starts (segments longer than the period end with it). At the
// period's end itself (tau = q, where the phase time of a new period is 0),
// the first corner of the new period. A period of 0 does not repeat: after
// the fall no corner follows.
double NextTrapezoidCorner(double tau, double q, double trise, double flatEnd, double end)
{
    const bool periodic = std::isfinite(q) && q > 0.0;
    double base = 0.0;
    if (periodic && tau >= q) {
        base = q;
        tau -= q;
    }
    for (const double corner : {trise, flatEnd, end})
        if (tau < corner)
            return base + (periodic ? std::min(corner, q) : corner);
    return periodic ? base + q : INFINITY;
}

}  // namespace

PhaseTime Waveform_TIMEBASE(CModUser* u, double tdelay)
{
    const double t = getISIM_BASE(u);
    const double tperio = u->GetValNode_nc("TPERIO");
    const double perio = u->GetValNode_nc("PERIO");

    double p;
    if (perio == 1.0)
        p = Wrap(t - tdelay, tperio);  // negative before the delay
    else
        p = t < tdelay + tperio ? t - tdelay : 0.0;

    const double q = IsTrapezoidModel(u->GetDefName()) ? tperio : 1.0 / u->GetValNode_nc("FREQ");

    double phase = u->GetValNode_nc("PHASE");
    if (phase < 0.0) {
        phase += 360.0;
        u->SetValNode_nc("PHASE", phase);  // later calls see the corrected phase
    }
    // A zero frequency or period is a waveform that never repeats: no phase
    // offset and no remainder, instead of undefined arithmetic.
    const bool periodic = std::isfinite(q) && q != 0.0;
    double tau = periodic ? Wrap(phase / 360.0 * q + p, q) : p;
    // At a period boundary after the start, the phase time is the end of
    // the old period, not the start of a new one.
    if (tau == 0.0 && t != 0.0)
        tau = q;
    return {tau, q};
}

double Waveform_PULSE(CModUser* u, double tau, double q, double ampl, double off, double tdelay)
{
    const Window w = ReadWindow(u);
    const double tperio = u->GetValNode_nc("TPERIO");
    const bool active = w.t > tdelay && (w.repeats || w.t < tdelay + tperio);
    if (!active)
        return Idle(w.t, tdelay, off, true);
    return tau <= q / 2.0 ? off + ampl : off - ampl;
}

double Waveform_TRIANG(CModUser* u, double tau, double q, double freq, double ampl, double off, double tdelay)
{
    const Window w = ReadWindow(u);
    if (!Active(w, tdelay, u->GetValNode_nc("TPERIO")))
        return Idle(w.t, tdelay, off, false);
    if (tau <= q / 2.0)
        return off + ampl * (4.0 * freq * tau - 1.0);
    return off + 4.0 * ampl * (0.75 - freq * tau);
}

double Waveform_TRAPEZ(CModUser* u, double tau, double& h, double ampl, double off, double tdelay, double tfall,
    double trise, double pwidth)
{
    const Window w = ReadWindow(u);
    const double tperio = u->GetValNode_nc("TPERIO");
    if (!Active(w, tdelay, tperio)) {
        // Before the delay the next corner is the delay itself, where the
        // first rise starts.
        if (w.t < tdelay && h > tdelay - w.t)
            h = tdelay - w.t;
        return Idle(w.t, tdelay, off, false);
    }
    const double flatEnd = trise + pwidth;
    const double end = flatEnd + tfall;
    double value;
    if (tau < trise)
        value = off + ampl * tau / trise;
    else if (tau < flatEnd)
        value = off + ampl;
    else if (tau < end)
        value = off + ampl * (end - tau) / tfall;
    else
        value = off;
    const double corner = NextTrapezoidCorner(tau, tperio, trise, flatEnd, end);
    if (h > corner - tau)
        h = corner - tau;
    return value;
}

double Waveform_SINE(
    CModUser* u, double tau, double& h, double freq, double ampl, double off, double tdelay, double damping)
{
    const double t = getISIM_BASE(u);
    const double f = u->GetValNode_nc("FREQ");
    const Window w{t, u->GetValNode_nc("PERIO") == 1.0};

    // The next half-period boundary, whether the sine is active or not.
    const double half = 1.0 / (2.0 * f);
    const double corner = tau < half ? half : 1.0 / f;
    if (h > corner - tau)
        h = corner - tau;

    if (!Active(w, tdelay, 1.0 / f))
        return Idle(t, tdelay, off, false);
    return off + ampl * std::exp(-damping * tau) * std::sin(2.0 * kPi * freq * tau);
}

double Waveform_ST_RISE(CModUser* u, double tau, double freq, double ampl, double off, double tdelay)
{
    const Window w = ReadWindow(u);
    if (!Active(w, tdelay, u->GetValNode_nc("TPERIO")))
        return Idle(w.t, tdelay, off, false);
    return off + ampl * (2.0 * freq * tau - 1.0);
}

double Waveform_ST_FALL(CModUser* u, double tau, double freq, double ampl, double off, double tdelay)
{
    const Window w = ReadWindow(u);
    if (!Active(w, tdelay, u->GetValNode_nc("TPERIO")))
        return Idle(w.t, tdelay, off, false);
    return off + ampl * (1.0 - 2.0 * freq * tau);
}

}  // namespace domains
