// What distinguishes one kind of ideal source from another: its domain,
// kernel, outputs, the "VALUE" default and the AC info texts. The seven
// members of a kind (constant and six waveforms) share one kind record.
#pragma once

#include "domains/frame/Export.h"
#include "domains/frame/Quantities.h"

// Low-pressure check of the flow sources.
DOMAINS_EXPORT long Validate_BASIC_HYD(CModUser* u);

namespace domains {

enum class Waveform { Constant, Pulse, Triang, Trapez, Sine, StRise, StFall };

struct SourceKind {
    const char* name;         // "P": the constant member's model name
    const Domain& domain;     // pins and their nature
    bool across;              // across kernel; otherwise through kernel
    Quantity outputs[2];      // in declaration order
    int acrossOutput;         // which output shows "ACROSS"; the other shows "THROUGH"
    int sourceOutput;         // which output is the imposed quantity (its unit and type)
    double valueDefault;
    const char* acMagInfo;
    const char* acPhaseInfo;
    bool lowPressureFlag;     // declares "FLAG" for the low-pressure check
};

extern const SourceKind kSourceP, kSourceQ, kSourceT, kSourceH, kSourceMMF, kSourceFLUX, kSourceV_TR, kSourceF_TR,
    kSourceV_ROT, kSourceF_ROT;

// The member functions, parameterised by kind and waveform.
long PrepareSource(CModUser* u, const SourceKind& kind, Waveform w);
long SimulateSource(CModUser* u, const SourceKind& kind, Waveform w);
long SimulateSourceDC(CModUser* u, const SourceKind& kind, const char* valueParameter);
long SimulateSourceAC(CModUser* u, const SourceKind& kind);

// The transient value of a waveform member at the host's present time; the
// trapezoid and the sine request their next corner from the host.
double WaveformValue(CModUser* u, Waveform w);

// "AC_MAG" and "AC_PHASE" as one phasor.
CComplex AcSourcePhasor(CModUser* u);

}  // namespace domains
