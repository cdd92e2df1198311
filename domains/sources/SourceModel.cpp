// One implementation for every member of every source kind: declarations,
// the source value per analysis, the kernel call and the outputs.
#include <cmath>
#include <cstdio>

#include "SourceKind.h"
#include "domains/kernels/SourceKernels.h"
#include "domains/kernels/Waveform.h"

namespace domains {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Waveform parameters with their defaults, in declaration order.
void DeclareWaveformParameters(CModUser* u, Waveform w)
{
    if (w != Waveform::Trapez)
        DeclarePlainParameter(u, "FREQ", 50);
    DeclarePlainParameter(u, "TPERIO", 0.02);
    DeclarePlainParameter(u, "AMPL", 326);
    DeclarePlainParameter(u, "PHASE", 0);
    DeclarePlainParameter(u, "PERIO", 1);
    DeclarePlainParameter(u, "OFF", 0);
    DeclarePlainParameter(u, "TDELAY", 0);
    if (w == Waveform::Sine)
        DeclarePlainParameter(u, "DAMPING", 0);
    if (w == Waveform::Trapez) {
        DeclarePlainParameter(u, "TRISE", 0.005);
        DeclarePlainParameter(u, "TFALL", 0.01);
        DeclarePlainParameter(u, "PWIDTH", 0.005);
    }
}

enum class Analysis { Transient, Dc, Ac };

// The outputs from the state nodes the kernel just wrote: the across and
// through quantities, and for the position-force kinds the velocity
// ("DACROSS"). The velocity is 0 in DC and at the transient operating
// point, a state of rest (the host computes that point as a tiny step from
// zero initial values, whose derivative would show the initial position
// divided by the tiny step). In AC the DACROSS kernel has moved its nodes up
// one order: the velocity is in "ACROSS" and the position in "IACROSS".
void CopyOutputs(CModUser* u, const SourceKind& kind, Analysis analysis)
{
    if (analysis != Analysis::Ac) {
        u->SetValNode_nc(kind.outputs[kind.acrossOutput].name, u->GetValNode_State("ACROSS"));
        u->SetValNode_nc(kind.outputs[kind.throughOutput].name, u->GetValNode_State("THROUGH"));
        if (kind.derivativeOutput >= 0) {
            const bool rest = analysis == Analysis::Dc || u->IsTransientOP() != 0;
            u->SetValNode_nc(kind.outputs[kind.derivativeOutput].name, rest ? 0.0 : u->GetValNode_State("DACROSS"));
        }
        return;
    }
    const bool dacross = kind.kernel == SourceKernel::DAcross;
    u->SetValNode_nc(kind.outputs[kind.acrossOutput].name, u->GetValNode_StateCplx(dacross ? "IACROSS" : "ACROSS"));
    u->SetValNode_nc(kind.outputs[kind.throughOutput].name, u->GetValNode_StateCplx("THROUGH"));
    if (kind.derivativeOutput >= 0)
        u->SetValNode_nc(
            kind.outputs[kind.derivativeOutput].name, u->GetValNode_StateCplx(dacross ? "ACROSS" : "DACROSS"));
}

// A repeating waveform whose period is 1/"FREQ" restarts every "TPERIO";
// when "TPERIO" is not a whole number of periods it restarts in mid-period
// (a 60 Hz sine with the default "TPERIO" of 0.02 s jumps every 20 ms). The
// waveform is kept as it is; the user is told at the transient operating
// point, the one point of the run that every transient starts with. The
// trapezoid's period is "TPERIO" itself, and with "PERIO" other than 1 the
// waveform runs one period only, so neither is concerned.
void ReportPartialPeriod(CModUser* u, Waveform w)
{
    if (w == Waveform::Constant || w == Waveform::Trapez || u->IsTransientOP() == 0)
        return;
    if (u->GetValNode_nc("PERIO") != 1.0)
        return;
    const double freq = u->GetValNode_nc("FREQ");
    const double tperio = u->GetValNode_nc("TPERIO");
    if (!(freq > 0.0) || !(tperio > 0.0) || !std::isfinite(freq) || !std::isfinite(tperio))
        return;
    const double periods = tperio * freq;
    const double whole = std::round(periods);
    if (whole >= 1.0 && std::fabs(periods - whole) <= 1e-9 * periods)
        return;
    char message[256];
    std::snprintf(message, sizeof message,
        "%s: TPERIO = %g s is not a whole number of periods 1/FREQ = %g s; the waveform restarts every "
        "TPERIO",
        u->GetUseName(), tperio, 1.0 / freq);
    Report2Sim(u, 2, message);
}

}  // namespace

long PrepareSource(CModUser* u, const SourceKind& kind, Waveform w)
{
    const Quantity& source = kind.outputs[kind.sourceOutput];
    DeclarePin(u, kind.domain.pins[0], kind.domain.nature);
    DeclarePin(u, kind.domain.pins[1], kind.domain.nature);
    DeclareParameter(u, {"AC_MAG", 0.001, kind.acMagInfo, source.quantityType});
    DeclarePhase(u, "AC_PHASE", kind.acPhaseInfo);
    if (kind.initialPosition != nullptr)
        DeclareParameter(u, *kind.initialPosition);
    for (int i = 0; i < kind.outputCount; ++i)
        DeclareOutput(u, kind.outputs[i]);
    if (kind.lowPressureFlag)
        DeclareStates(u, {"ACROSS", "FLAG", "THROUGH", "DACROSS", "IACROSS"});
    else
        DeclareStates(u, {"ACROSS", "THROUGH", "DACROSS", "IACROSS"});
    if (w == Waveform::Constant)
        DeclareParameter(u, {"VALUE", kind.valueDefault, "Value", source.quantityType});
    else
        DeclareWaveformParameters(u, w);
    return 1;
}

double WaveformValue(CModUser* u, Waveform w)
{
    if (w == Waveform::Constant)
        return u->GetValNode_nc("VALUE");
    const double ampl = u->GetValNode_nc("AMPL");
    const double off = u->GetValNode_nc("OFF");
    const double tdelay = u->GetValNode_nc("TDELAY");
    switch (w) {
    case Waveform::Trapez: {
        const double trise = u->GetValNode_nc("TRISE");
        const double tfall = u->GetValNode_nc("TFALL");
        const double pwidth = u->GetValNode_nc("PWIDTH");
        const double step = getISIM_BASE_STEP(u);
        double h = step;
        const PhaseTime pt = Waveform_TIMEBASE(u, tdelay);
        const double v = Waveform_TRAPEZ(u, pt.tau, h, ampl, off, tdelay, tfall, trise, pwidth);
        if (h != step)
            setOSIM_ECM_SYNC(u, h);
        return v;
    }
    case Waveform::Sine: {
        const double freq = u->GetValNode_nc("FREQ");
        const double damping = u->GetValNode_nc("DAMPING");
        const double step = getISIM_BASE_STEP(u);
        double h = step;
        const PhaseTime pt = Waveform_TIMEBASE(u, tdelay);
        const double v = Waveform_SINE(u, pt.tau, h, freq, ampl, off, tdelay, damping);
        if (h != step)
            setOSIM_ECM_SYNC(u, h);
        return v;
    }
    default:
        break;
    }
    const double freq = u->GetValNode_nc("FREQ");
    const PhaseTime pt = Waveform_TIMEBASE(u, tdelay);
    switch (w) {
    case Waveform::Pulse:
        return Waveform_PULSE(u, pt.tau, pt.q, ampl, off, tdelay);
    case Waveform::Triang:
        return Waveform_TRIANG(u, pt.tau, pt.q, freq, ampl, off, tdelay);
    case Waveform::StRise:
        return Waveform_ST_RISE(u, pt.tau, freq, ampl, off, tdelay);
    case Waveform::StFall:
        return Waveform_ST_FALL(u, pt.tau, freq, ampl, off, tdelay);
    default:
        return 0.0;
    }
}

long SimulateSource(CModUser* u, const SourceKind& kind, Waveform w)
{
    ReportPartialPeriod(u, w);
    const double value = WaveformValue(u, w);
    switch (kind.kernel) {
    case SourceKernel::Across:
        Simulate_ACROSS(u, value);
        break;
    case SourceKernel::Through:
        Simulate_THROUGH(u, value);
        break;
    case SourceKernel::DAcross:
        Simulate_DACROSS(u, value, u->GetValNode_nc(kind.initialPosition->name));
        break;
    }
    CopyOutputs(u, kind, Analysis::Transient);
    return 1;
}

long SimulateSourceDC(CModUser* u, const SourceKind& kind, const char* valueParameter)
{
    const double value = u->GetValNode_nc(valueParameter);
    if (kind.kernel == SourceKernel::Through)
        Simulate_THROUGH_DC(u, value);
    else
        Simulate_ACROSS_DC(u, value);
    CopyOutputs(u, kind, Analysis::Dc);
    return 1;
}

CComplex AcSourcePhasor(CModUser* u)
{
    const CComplex m = u->GetValNode_ncCplx("AC_MAG");
    const double phi = u->GetValNode_nc("AC_PHASE") * kPi / 180.0;
    const double c = std::cos(phi), s = std::sin(phi);
    return {m.re * c - m.im * s, m.re * s + m.im * c};
}

long SimulateSourceAC(CModUser* u, const SourceKind& kind)
{
    const CComplex value = AcSourcePhasor(u);
    switch (kind.kernel) {
    case SourceKernel::Across:
        Simulate_ACROSS_AC(u, value);
        break;
    case SourceKernel::Through:
        Simulate_THROUGH_AC(u, value);
        break;
    case SourceKernel::DAcross:
        Simulate_DACROSS_AC(u, value);
        break;
    }
    CopyOutputs(u, kind, Analysis::Ac);
    return 1;
}

}  // namespace domains
