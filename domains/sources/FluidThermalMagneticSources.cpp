// The hydraulic, thermal and magnetic sources: pressure and flow,
// temperature and heat flow, magnetomotive force and flux, each member
// handing its kind and waveform to the one source implementation.
#include "Functions.h"
#include "SourceKind.h"

using namespace domains;

// Pressure source P and its waveforms.
DOMAINS_EXPORT long Prepare_P(CModUser* u) { return PrepareSource(u, kSourceP, Waveform::Constant); }
// Each of the six kinds in this file exports the same seventeen entries: a Prepare and a Simulate
// for each of seven waveforms, then DC, DC with "OFF", and AC. Every entry only forwards its kind
// and returns the shared routine's result unchanged, so success or failure is decided there.
DOMAINS_EXPORT long Simulate_P(CModUser* u) { return SimulateSource(u, kSourceP, Waveform::Constant); }
// A member name is the kind's prefix followed by the waveform's suffix, and the constant waveform
// has no suffix. So P alone is the constant pressure source and PPULSE the pulsed one.
DOMAINS_EXPORT long Prepare_PPULSE(CModUser* u) { return PrepareSource(u, kSourceP, Waveform::Pulse); }
// Each Simulate passes the same kind and waveform as the Prepare just above it. A pair that
// disagreed would prepare one waveform and simulate another, and nothing here would notice.
DOMAINS_EXPORT long Simulate_PPULSE(CModUser* u) { return SimulateSource(u, kSourceP, Waveform::Pulse); }
DOMAINS_EXPORT long Prepare_PTRIANG(CModUser* u) { return PrepareSource(u, kSourceP, Waveform::Triang); }
DOMAINS_EXPORT long Simulate_PTRIANG(CModUser* u) { return SimulateSource(u, kSourceP, Waveform::Triang); }
DOMAINS_EXPORT long Prepare_PTRAPEZ(CModUser* u) { return PrepareSource(u, kSourceP, Waveform::Trapez); }
DOMAINS_EXPORT long Simulate_PTRAPEZ(CModUser* u) { return SimulateSource(u, kSourceP, Waveform::Trapez); }
// Sine sits between the trapezoid and the step members in every block; keeping one order across
// kinds lets the six blocks be compared line by line.
DOMAINS_EXPORT long Prepare_PSINE(CModUser* u) { return PrepareSource(u, kSourceP, Waveform::Sine); }
DOMAINS_EXPORT long Simulate_PSINE(CModUser* u) { return SimulateSource(u, kSourceP, Waveform::Sine); }
// The underscore in PST_RISE and PST_FALL belongs to the exported name only; the waveform values
// are Waveform::StRise and Waveform::StFall.
DOMAINS_EXPORT long Prepare_PST_RISE(CModUser* u) { return PrepareSource(u, kSourceP, Waveform::StRise); }
DOMAINS_EXPORT long Simulate_PST_RISE(CModUser* u) { return SimulateSource(u, kSourceP, Waveform::StRise); }
DOMAINS_EXPORT long Prepare_PST_FALL(CModUser* u) { return PrepareSource(u, kSourceP, Waveform::StFall); }
DOMAINS_EXPORT long Simulate_PST_FALL(CModUser* u) { return SimulateSource(u, kSourceP, Waveform::StFall); }
// The DC entries take no waveform, so a kind has one DC pair rather than one per waveform. The two
// entries differ only in the name handed over: "VALUE" here and "OFF" on the next line.
DOMAINS_EXPORT long Simulate_P_DC(CModUser* u) { return SimulateSourceDC(u, kSourceP, "VALUE"); }
DOMAINS_EXPORT long Simulate_P_DC_OFF(CModUser* u) { return SimulateSourceDC(u, kSourceP, "OFF"); }
// AC gets only the kind, with neither a waveform nor a name, so there is one AC export per kind.
DOMAINS_EXPORT long Simulate_P_AC(CModUser* u) { return SimulateSourceAC(u, kSourceP); }

// Volume flow source Q and its waveforms.
DOMAINS_EXPORT long Prepare_Q(CModUser* u) { return PrepareSource(u, kSourceQ, Waveform::Constant); }
// The flow block repeats the pressure block entry for entry, with kSourceQ in place of kSourceP.
DOMAINS_EXPORT long Simulate_Q(CModUser* u) { return SimulateSource(u, kSourceQ, Waveform::Constant); }
DOMAINS_EXPORT long Prepare_QPULSE(CModUser* u) { return PrepareSource(u, kSourceQ, Waveform::Pulse); }
DOMAINS_EXPORT long Simulate_QPULSE(CModUser* u) { return SimulateSource(u, kSourceQ, Waveform::Pulse); }
DOMAINS_EXPORT long Prepare_QTRIANG(CModUser* u) { return PrepareSource(u, kSourceQ, Waveform::Triang); }
DOMAINS_EXPORT long Simulate_QTRIANG(CModUser* u) { return SimulateSource(u, kSourceQ, Waveform::Triang); }
// Adding a waveform means adding its Prepare and Simulate pair, with the same suffix, to each of
// the six blocks in this file.
DOMAINS_EXPORT long Prepare_QTRAPEZ(CModUser* u) { return PrepareSource(u, kSourceQ, Waveform::Trapez); }
DOMAINS_EXPORT long Simulate_QTRAPEZ(CModUser* u) { return SimulateSource(u, kSourceQ, Waveform::Trapez); }
DOMAINS_EXPORT long Prepare_QSINE(CModUser* u) { return PrepareSource(u, kSourceQ, Waveform::Sine); }
DOMAINS_EXPORT long Simulate_QSINE(CModUser* u) { return SimulateSource(u, kSourceQ, Waveform::Sine); }
DOMAINS_EXPORT long Prepare_QST_RISE(CModUser* u) { return PrepareSource(u, kSourceQ, Waveform::StRise); }
DOMAINS_EXPORT long Simulate_QST_RISE(CModUser* u) { return SimulateSource(u, kSourceQ, Waveform::StRise); }
DOMAINS_EXPORT long Prepare_QST_FALL(CModUser* u) { return PrepareSource(u, kSourceQ, Waveform::StFall); }
DOMAINS_EXPORT long Simulate_QST_FALL(CModUser* u) { return SimulateSource(u, kSourceQ, Waveform::StFall); }
DOMAINS_EXPORT long Simulate_Q_DC(CModUser* u) { return SimulateSourceDC(u, kSourceQ, "VALUE"); }
DOMAINS_EXPORT long Simulate_Q_DC_OFF(CModUser* u) { return SimulateSourceDC(u, kSourceQ, "OFF"); }
DOMAINS_EXPORT long Simulate_Q_AC(CModUser* u) { return SimulateSourceAC(u, kSourceQ); }

// Temperature source T and its waveforms.
DOMAINS_EXPORT long Prepare_T(CModUser* u) { return PrepareSource(u, kSourceT, Waveform::Constant); }
// Only the kind argument separates the thermal members from the hydraulic ones; the same four
// routines serve every kind in the file.
DOMAINS_EXPORT long Simulate_T(CModUser* u) { return SimulateSource(u, kSourceT, Waveform::Constant); }
DOMAINS_EXPORT long Prepare_TPULSE(CModUser* u) { return PrepareSource(u, kSourceT, Waveform::Pulse); }
DOMAINS_EXPORT long Simulate_TPULSE(CModUser* u) { return SimulateSource(u, kSourceT, Waveform::Pulse); }
// With the one-letter prefix T, the triangle and trapezoid members read TTRIANG and TTRAPEZ: the
// kind letter followed by the suffixes TRIANG and TRAPEZ.
DOMAINS_EXPORT long Prepare_TTRIANG(CModUser* u) { return PrepareSource(u, kSourceT, Waveform::Triang); }
DOMAINS_EXPORT long Simulate_TTRIANG(CModUser* u) { return SimulateSource(u, kSourceT, Waveform::Triang); }
DOMAINS_EXPORT long Prepare_TTRAPEZ(CModUser* u) { return PrepareSource(u, kSourceT, Waveform::Trapez); }
DOMAINS_EXPORT long Simulate_TTRAPEZ(CModUser* u) { return SimulateSource(u, kSourceT, Waveform::Trapez); }
DOMAINS_EXPORT long Prepare_TSINE(CModUser* u) { return PrepareSource(u, kSourceT, Waveform::Sine); }
DOMAINS_EXPORT long Simulate_TSINE(CModUser* u) { return SimulateSource(u, kSourceT, Waveform::Sine); }
DOMAINS_EXPORT long Prepare_TST_RISE(CModUser* u) { return PrepareSource(u, kSourceT, Waveform::StRise); }
DOMAINS_EXPORT long Simulate_TST_RISE(CModUser* u) { return SimulateSource(u, kSourceT, Waveform::StRise); }
DOMAINS_EXPORT long Prepare_TST_FALL(CModUser* u) { return PrepareSource(u, kSourceT, Waveform::StFall); }
DOMAINS_EXPORT long Simulate_TST_FALL(CModUser* u) { return SimulateSource(u, kSourceT, Waveform::StFall); }
DOMAINS_EXPORT long Simulate_T_DC(CModUser* u) { return SimulateSourceDC(u, kSourceT, "VALUE"); }
DOMAINS_EXPORT long Simulate_T_DC_OFF(CModUser* u) { return SimulateSourceDC(u, kSourceT, "OFF"); }
DOMAINS_EXPORT long Simulate_T_AC(CModUser* u) { return SimulateSourceAC(u, kSourceT); }

// Heat flow source H and its waveforms.
DOMAINS_EXPORT long Prepare_H(CModUser* u) { return PrepareSource(u, kSourceH, Waveform::Constant); }
// The heat-flow block mirrors the temperature block, each built from its own kSource constant.
DOMAINS_EXPORT long Simulate_H(CModUser* u) { return SimulateSource(u, kSourceH, Waveform::Constant); }
DOMAINS_EXPORT long Prepare_HPULSE(CModUser* u) { return PrepareSource(u, kSourceH, Waveform::Pulse); }
DOMAINS_EXPORT long Simulate_HPULSE(CModUser* u) { return SimulateSource(u, kSourceH, Waveform::Pulse); }
DOMAINS_EXPORT long Prepare_HTRIANG(CModUser* u) { return PrepareSource(u, kSourceH, Waveform::Triang); }
DOMAINS_EXPORT long Simulate_HTRIANG(CModUser* u) { return SimulateSource(u, kSourceH, Waveform::Triang); }
DOMAINS_EXPORT long Prepare_HTRAPEZ(CModUser* u) { return PrepareSource(u, kSourceH, Waveform::Trapez); }
DOMAINS_EXPORT long Simulate_HTRAPEZ(CModUser* u) { return SimulateSource(u, kSourceH, Waveform::Trapez); }
DOMAINS_EXPORT long Prepare_HSINE(CModUser* u) { return PrepareSource(u, kSourceH, Waveform::Sine); }
DOMAINS_EXPORT long Simulate_HSINE(CModUser* u) { return SimulateSource(u, kSourceH, Waveform::Sine); }
// HST_RISE is H followed by ST_RISE, the same suffix every kind uses for Waveform::StRise.
DOMAINS_EXPORT long Prepare_HST_RISE(CModUser* u) { return PrepareSource(u, kSourceH, Waveform::StRise); }
DOMAINS_EXPORT long Simulate_HST_RISE(CModUser* u) { return SimulateSource(u, kSourceH, Waveform::StRise); }
DOMAINS_EXPORT long Prepare_HST_FALL(CModUser* u) { return PrepareSource(u, kSourceH, Waveform::StFall); }
DOMAINS_EXPORT long Simulate_HST_FALL(CModUser* u) { return SimulateSource(u, kSourceH, Waveform::StFall); }
DOMAINS_EXPORT long Simulate_H_DC(CModUser* u) { return SimulateSourceDC(u, kSourceH, "VALUE"); }
DOMAINS_EXPORT long Simulate_H_DC_OFF(CModUser* u) { return SimulateSourceDC(u, kSourceH, "OFF"); }
DOMAINS_EXPORT long Simulate_H_AC(CModUser* u) { return SimulateSourceAC(u, kSourceH); }

// Magnetomotive force source MMF and its waveforms.
DOMAINS_EXPORT long Prepare_MMF(CModUser* u) { return PrepareSource(u, kSourceMMF, Waveform::Constant); }
// The magnetic block starts here with a three-letter prefix. Names are built by plain
// concatenation, not a fixed prefix length, so MMFPULSE is MMF plus PULSE.
DOMAINS_EXPORT long Simulate_MMF(CModUser* u) { return SimulateSource(u, kSourceMMF, Waveform::Constant); }
DOMAINS_EXPORT long Prepare_MMFPULSE(CModUser* u) { return PrepareSource(u, kSourceMMF, Waveform::Pulse); }
DOMAINS_EXPORT long Simulate_MMFPULSE(CModUser* u) { return SimulateSource(u, kSourceMMF, Waveform::Pulse); }
DOMAINS_EXPORT long Prepare_MMFTRIANG(CModUser* u) { return PrepareSource(u, kSourceMMF, Waveform::Triang); }
DOMAINS_EXPORT long Simulate_MMFTRIANG(CModUser* u) { return SimulateSource(u, kSourceMMF, Waveform::Triang); }
DOMAINS_EXPORT long Prepare_MMFTRAPEZ(CModUser* u) { return PrepareSource(u, kSourceMMF, Waveform::Trapez); }
DOMAINS_EXPORT long Simulate_MMFTRAPEZ(CModUser* u) { return SimulateSource(u, kSourceMMF, Waveform::Trapez); }
DOMAINS_EXPORT long Prepare_MMFSINE(CModUser* u) { return PrepareSource(u, kSourceMMF, Waveform::Sine); }
DOMAINS_EXPORT long Simulate_MMFSINE(CModUser* u) { return SimulateSource(u, kSourceMMF, Waveform::Sine); }
DOMAINS_EXPORT long Prepare_MMFST_RISE(CModUser* u) { return PrepareSource(u, kSourceMMF, Waveform::StRise); }
DOMAINS_EXPORT long Simulate_MMFST_RISE(CModUser* u) { return SimulateSource(u, kSourceMMF, Waveform::StRise); }
DOMAINS_EXPORT long Prepare_MMFST_FALL(CModUser* u) { return PrepareSource(u, kSourceMMF, Waveform::StFall); }
DOMAINS_EXPORT long Simulate_MMFST_FALL(CModUser* u) { return SimulateSource(u, kSourceMMF, Waveform::StFall); }
// MMF_DC and MMF_DC_OFF keep the underscore before DC that every kind uses, which the waveform
// members do not.
DOMAINS_EXPORT long Simulate_MMF_DC(CModUser* u) { return SimulateSourceDC(u, kSourceMMF, "VALUE"); }
DOMAINS_EXPORT long Simulate_MMF_DC_OFF(CModUser* u) { return SimulateSourceDC(u, kSourceMMF, "OFF"); }
DOMAINS_EXPORT long Simulate_MMF_AC(CModUser* u) { return SimulateSourceAC(u, kSourceMMF); }

// Magnetic flux source FLUX and its waveforms.
DOMAINS_EXPORT long Prepare_FLUX(CModUser* u) { return PrepareSource(u, kSourceFLUX, Waveform::Constant); }
// FLUX, the last kind, follows the same seventeen-entry layout; a new kind needs a block like this
// with its own kSource constant and prefix.
DOMAINS_EXPORT long Simulate_FLUX(CModUser* u) { return SimulateSource(u, kSourceFLUX, Waveform::Constant); }
// Prepare receives the waveform as well as the kind, so what is prepared can differ by waveform,
// not only what is simulated.
DOMAINS_EXPORT long Prepare_FLUXPULSE(CModUser* u) { return PrepareSource(u, kSourceFLUX, Waveform::Pulse); }
DOMAINS_EXPORT long Simulate_FLUXPULSE(CModUser* u) { return SimulateSource(u, kSourceFLUX, Waveform::Pulse); }
DOMAINS_EXPORT long Prepare_FLUXTRIANG(CModUser* u) { return PrepareSource(u, kSourceFLUX, Waveform::Triang); }
DOMAINS_EXPORT long Simulate_FLUXTRIANG(CModUser* u) { return SimulateSource(u, kSourceFLUX, Waveform::Triang); }
DOMAINS_EXPORT long Prepare_FLUXTRAPEZ(CModUser* u) { return PrepareSource(u, kSourceFLUX, Waveform::Trapez); }
DOMAINS_EXPORT long Simulate_FLUXTRAPEZ(CModUser* u) { return SimulateSource(u, kSourceFLUX, Waveform::Trapez); }
DOMAINS_EXPORT long Prepare_FLUXSINE(CModUser* u) { return PrepareSource(u, kSourceFLUX, Waveform::Sine); }
DOMAINS_EXPORT long Simulate_FLUXSINE(CModUser* u) { return SimulateSource(u, kSourceFLUX, Waveform::Sine); }
DOMAINS_EXPORT long Prepare_FLUXST_RISE(CModUser* u) { return PrepareSource(u, kSourceFLUX, Waveform::StRise); }
DOMAINS_EXPORT long Simulate_FLUXST_RISE(CModUser* u) { return SimulateSource(u, kSourceFLUX, Waveform::StRise); }
DOMAINS_EXPORT long Prepare_FLUXST_FALL(CModUser* u) { return PrepareSource(u, kSourceFLUX, Waveform::StFall); }
DOMAINS_EXPORT long Simulate_FLUXST_FALL(CModUser* u) { return SimulateSource(u, kSourceFLUX, Waveform::StFall); }
DOMAINS_EXPORT long Simulate_FLUX_DC(CModUser* u) { return SimulateSourceDC(u, kSourceFLUX, "VALUE"); }
DOMAINS_EXPORT long Simulate_FLUX_DC_OFF(CModUser* u) { return SimulateSourceDC(u, kSourceFLUX, "OFF"); }
DOMAINS_EXPORT long Simulate_FLUX_AC(CModUser* u) { return SimulateSourceAC(u, kSourceFLUX); }
