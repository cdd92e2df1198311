// What distinguishes one kind of ideal source from another: its domain,
// kernel, outputs, the "VALUE" default and the AC info texts. The seven
// members of a kind (constant and six waveforms) share one kind record.
#pragma once

#include "domains/frame/Quantities.h"

namespace domains {

enum class Waveform { Constant, Pulse, Triang, Trapez, Sine, StRise, StFall };

// The kernel of a kind in transient. In DC and AC the velocity sources of
// the position-force formulation (DAcross) use the across kernel's stamp.
enum class SourceKernel { Across, Through, DAcross };

struct SourceKind {
    const char* name;      // "P": the constant member's model name
    const Domain& domain;  // pins and their nature
    SourceKernel kernel;
    Quantity outputs[3];  // in declaration order; outputCount of them
    int outputCount;
    int acrossOutput;      // the output that shows "ACROSS"
    int throughOutput;     // the output that shows "THROUGH"
    int derivativeOutput;  // the output that shows "DACROSS" (0 in DC); -1: none
    int sourceOutput;      // the imposed quantity (its unit and type)
    double valueDefault;
    const char* acMagInfo;
    const char* acPhaseInfo;
    bool lowPressureFlag;             // declares "FLAG" for the low-pressure check
    const Quantity* initialPosition;  // "S0" / "PHI0" of the velocity sources; else null
};

extern const SourceKind kSourceP, kSourceQ, kSourceT, kSourceH, kSourceMMF, kSourceFLUX, kSourceV_TR, kSourceF_TR,
    kSourceV_ROT, kSourceF_ROT;
extern const SourceKind kSourceS_TRB, kSourceF_TRB, kSourceV_TRB, kSourceS_ROTB, kSourceF_ROTB, kSourceV_ROTB;

// The member functions, parameterised by kind and waveform. The DC simulate
// function imposes the across or through quantity from the parameter named
// (the velocity sources hold their initial position).
long PrepareSource(CModUser* u, const SourceKind& kind, Waveform w);
long SimulateSource(CModUser* u, const SourceKind& kind, Waveform w);
long SimulateSourceDC(CModUser* u, const SourceKind& kind, const char* valueParameter);
long SimulateSourceAC(CModUser* u, const SourceKind& kind);

// Transient initialize of the velocity sources: the initial position and
// velocity in the state nodes and outputs.
long InitializeVelocitySource(CModUser* u, const SourceKind& kind);
// DC simulate of the velocity sources: the initial position held.
long SimulateVelocitySourceDC(CModUser* u, const SourceKind& kind);
// DC validate of the velocity sources: the velocity named is not imposed in
// DC; a nonzero one is reported as a warning.
long ValidateVelocitySourceDC(CModUser* u, const char* velocityParameter);

// The transient value of a waveform member at the host's present time; the
// trapezoid and the sine request their next corner from the host.
double WaveformValue(CModUser* u, Waveform w);

// "AC_MAG" and "AC_PHASE" as one phasor.
CComplex AcSourcePhasor(CModUser* u);

}  // namespace domains
