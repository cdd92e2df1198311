// Waveform generator: the time base that turns the host's time into a phase
// time within the period, and the six shapes of the waveform sources. The
// trapezoid and the sine also lower the step width h to the time left to
// their next corner, for the caller to request from the host.
#pragma once

#include "hostapi/ModUser.h"

namespace domains {

struct PhaseTime {
    double tau;  // phase time, in [0, q) or equal to q at a period boundary
    double q;    // period
};

PhaseTime Waveform_TIMEBASE(CModUser* u, double tdelay);
double Waveform_PULSE(CModUser* u, double tau, double q, double ampl, double off, double tdelay);
double Waveform_TRIANG(CModUser* u, double tau, double q, double freq, double ampl, double off, double tdelay);
double Waveform_TRAPEZ(CModUser* u, double tau, double& h, double ampl, double off, double tdelay, double tfall,
    double trise, double pwidth);
double Waveform_SINE(
    CModUser* u, double tau, double& h, double freq, double ampl, double off, double tdelay, double damping);
double Waveform_ST_RISE(CModUser* u, double tau, double freq, double ampl, double off, double tdelay);
double Waveform_ST_FALL(CModUser* u, double tau, double freq, double ampl, double off, double tdelay);

}  // namespace domains
