// The sources of the velocity-force formulation: velocity and force sources
// of translation and their rotational twins, each member handing its kind
// and waveform to the one source implementation.
#include "Functions.h"
#include "SourceKind.h"

using namespace domains;

// Velocity source V_TR and its waveforms.
DOMAINS_EXPORT long Prepare_V_TR(CModUser* u) { return PrepareSource(u, kSourceV_TR, Waveform::Constant); }
// This pairs with Prepare_V_TR above: both pass kSourceV_TR and Waveform::Constant, so the
// implementation prepares and simulates the same waveform.
DOMAINS_EXPORT long Simulate_V_TR(CModUser* u) { return SimulateSource(u, kSourceV_TR, Waveform::Constant); }
// Every later pair follows one naming rule: the kind name, then the waveform suffix. For example,
// Prepare_V_TRPULSE and Simulate_V_TRPULSE both pass kSourceV_TR with Waveform::Pulse.
DOMAINS_EXPORT long Prepare_V_TRPULSE(CModUser* u) { return PrepareSource(u, kSourceV_TR, Waveform::Pulse); }
DOMAINS_EXPORT long Simulate_V_TRPULSE(CModUser* u) { return SimulateSource(u, kSourceV_TR, Waveform::Pulse); }
DOMAINS_EXPORT long Prepare_V_TRTRIANG(CModUser* u) { return PrepareSource(u, kSourceV_TR, Waveform::Triang); }
DOMAINS_EXPORT long Simulate_V_TRTRIANG(CModUser* u) { return SimulateSource(u, kSourceV_TR, Waveform::Triang); }
// The Trapez pair works the same way; only the Waveform value differs between these pairs.
DOMAINS_EXPORT long Prepare_V_TRTRAPEZ(CModUser* u) { return PrepareSource(u, kSourceV_TR, Waveform::Trapez); }
DOMAINS_EXPORT long Simulate_V_TRTRAPEZ(CModUser* u) { return SimulateSource(u, kSourceV_TR, Waveform::Trapez); }
DOMAINS_EXPORT long Prepare_V_TRSINE(CModUser* u) { return PrepareSource(u, kSourceV_TR, Waveform::Sine); }
DOMAINS_EXPORT long Simulate_V_TRSINE(CModUser* u) { return SimulateSource(u, kSourceV_TR, Waveform::Sine); }
// The StRise and StFall waveforms take the suffixes ST_RISE and ST_FALL, so Simulate_V_TRST_RISE
// passes Waveform::StRise.
DOMAINS_EXPORT long Prepare_V_TRST_RISE(CModUser* u) { return PrepareSource(u, kSourceV_TR, Waveform::StRise); }
DOMAINS_EXPORT long Simulate_V_TRST_RISE(CModUser* u) { return SimulateSource(u, kSourceV_TR, Waveform::StRise); }
DOMAINS_EXPORT long Prepare_V_TRST_FALL(CModUser* u) { return PrepareSource(u, kSourceV_TR, Waveform::StFall); }
DOMAINS_EXPORT long Simulate_V_TRST_FALL(CModUser* u) { return SimulateSource(u, kSourceV_TR, Waveform::StFall); }
// The DC and AC functions take no waveform, so one set of three serves all seven V_TR waveform
// pairs above. This one passes the parameter name "VALUE" to SimulateSourceDC.
DOMAINS_EXPORT long Simulate_V_TR_DC(CModUser* u) { return SimulateSourceDC(u, kSourceV_TR, "VALUE"); }
// This differs from Simulate_V_TR_DC only in the parameter name string, "OFF" instead of "VALUE".
DOMAINS_EXPORT long Simulate_V_TR_DC_OFF(CModUser* u) { return SimulateSourceDC(u, kSourceV_TR, "OFF"); }
// AC simulation passes only the kind, so every V_TR waveform shares it.
DOMAINS_EXPORT long Simulate_V_TR_AC(CModUser* u) { return SimulateSourceAC(u, kSourceV_TR); }

// Force source F_TR and its waveforms.
DOMAINS_EXPORT long Prepare_F_TR(CModUser* u) { return PrepareSource(u, kSourceF_TR, Waveform::Constant); }
// The F_TR functions repeat the V_TR set with kSourceF_TR: seven waveform pairs, then two DC
// functions and one AC function. Only the kind argument separates force from velocity.
DOMAINS_EXPORT long Simulate_F_TR(CModUser* u) { return SimulateSource(u, kSourceF_TR, Waveform::Constant); }
DOMAINS_EXPORT long Prepare_F_TRPULSE(CModUser* u) { return PrepareSource(u, kSourceF_TR, Waveform::Pulse); }
DOMAINS_EXPORT long Simulate_F_TRPULSE(CModUser* u) { return SimulateSource(u, kSourceF_TR, Waveform::Pulse); }
DOMAINS_EXPORT long Prepare_F_TRTRIANG(CModUser* u) { return PrepareSource(u, kSourceF_TR, Waveform::Triang); }
DOMAINS_EXPORT long Simulate_F_TRTRIANG(CModUser* u) { return SimulateSource(u, kSourceF_TR, Waveform::Triang); }
DOMAINS_EXPORT long Prepare_F_TRTRAPEZ(CModUser* u) { return PrepareSource(u, kSourceF_TR, Waveform::Trapez); }
// Like every pair here, Simulate_F_TRTRAPEZ must name the same waveform as its Prepare_ partner on
// the line above.
DOMAINS_EXPORT long Simulate_F_TRTRAPEZ(CModUser* u) { return SimulateSource(u, kSourceF_TR, Waveform::Trapez); }
DOMAINS_EXPORT long Prepare_F_TRSINE(CModUser* u) { return PrepareSource(u, kSourceF_TR, Waveform::Sine); }
DOMAINS_EXPORT long Simulate_F_TRSINE(CModUser* u) { return SimulateSource(u, kSourceF_TR, Waveform::Sine); }
DOMAINS_EXPORT long Prepare_F_TRST_RISE(CModUser* u) { return PrepareSource(u, kSourceF_TR, Waveform::StRise); }
DOMAINS_EXPORT long Simulate_F_TRST_RISE(CModUser* u) { return SimulateSource(u, kSourceF_TR, Waveform::StRise); }
DOMAINS_EXPORT long Prepare_F_TRST_FALL(CModUser* u) { return PrepareSource(u, kSourceF_TR, Waveform::StFall); }
DOMAINS_EXPORT long Simulate_F_TRST_FALL(CModUser* u) { return SimulateSource(u, kSourceF_TR, Waveform::StFall); }
// This passes "VALUE" exactly as Simulate_V_TR_DC does, so the kind alone selects the force
// behaviour.
DOMAINS_EXPORT long Simulate_F_TR_DC(CModUser* u) { return SimulateSourceDC(u, kSourceF_TR, "VALUE"); }
DOMAINS_EXPORT long Simulate_F_TR_DC_OFF(CModUser* u) { return SimulateSourceDC(u, kSourceF_TR, "OFF"); }
// This is the one AC function shared by all F_TR waveforms.
DOMAINS_EXPORT long Simulate_F_TR_AC(CModUser* u) { return SimulateSourceAC(u, kSourceF_TR); }

// Angular velocity source V_ROT and its waveforms.
DOMAINS_EXPORT long Prepare_V_ROT(CModUser* u) { return PrepareSource(u, kSourceV_ROT, Waveform::Constant); }
// V_ROT is the rotational twin of V_TR. It has the same seven waveforms and the same DC and AC
// functions, with ROT in place of TR in the names and kSourceV_ROT as the kind.
DOMAINS_EXPORT long Simulate_V_ROT(CModUser* u) { return SimulateSource(u, kSourceV_ROT, Waveform::Constant); }
DOMAINS_EXPORT long Prepare_V_ROTPULSE(CModUser* u) { return PrepareSource(u, kSourceV_ROT, Waveform::Pulse); }
DOMAINS_EXPORT long Simulate_V_ROTPULSE(CModUser* u) { return SimulateSource(u, kSourceV_ROT, Waveform::Pulse); }
DOMAINS_EXPORT long Prepare_V_ROTTRIANG(CModUser* u) { return PrepareSource(u, kSourceV_ROT, Waveform::Triang); }
DOMAINS_EXPORT long Simulate_V_ROTTRIANG(CModUser* u) { return SimulateSource(u, kSourceV_ROT, Waveform::Triang); }
DOMAINS_EXPORT long Prepare_V_ROTTRAPEZ(CModUser* u) { return PrepareSource(u, kSourceV_ROT, Waveform::Trapez); }
DOMAINS_EXPORT long Simulate_V_ROTTRAPEZ(CModUser* u) { return SimulateSource(u, kSourceV_ROT, Waveform::Trapez); }
// For example, Prepare_V_ROTSINE and Simulate_V_ROTSINE both pass kSourceV_ROT with
// Waveform::Sine.
DOMAINS_EXPORT long Prepare_V_ROTSINE(CModUser* u) { return PrepareSource(u, kSourceV_ROT, Waveform::Sine); }
DOMAINS_EXPORT long Simulate_V_ROTSINE(CModUser* u) { return SimulateSource(u, kSourceV_ROT, Waveform::Sine); }
DOMAINS_EXPORT long Prepare_V_ROTST_RISE(CModUser* u) { return PrepareSource(u, kSourceV_ROT, Waveform::StRise); }
DOMAINS_EXPORT long Simulate_V_ROTST_RISE(CModUser* u) { return SimulateSource(u, kSourceV_ROT, Waveform::StRise); }
DOMAINS_EXPORT long Prepare_V_ROTST_FALL(CModUser* u) { return PrepareSource(u, kSourceV_ROT, Waveform::StFall); }
DOMAINS_EXPORT long Simulate_V_ROTST_FALL(CModUser* u) { return SimulateSource(u, kSourceV_ROT, Waveform::StFall); }
// The two DC variants again differ only in passing "VALUE" or "OFF".
DOMAINS_EXPORT long Simulate_V_ROT_DC(CModUser* u) { return SimulateSourceDC(u, kSourceV_ROT, "VALUE"); }
DOMAINS_EXPORT long Simulate_V_ROT_DC_OFF(CModUser* u) { return SimulateSourceDC(u, kSourceV_ROT, "OFF"); }
// This is the one AC function shared by all V_ROT waveforms.
DOMAINS_EXPORT long Simulate_V_ROT_AC(CModUser* u) { return SimulateSourceAC(u, kSourceV_ROT); }

// Torque source F_ROT and its waveforms.
DOMAINS_EXPORT long Prepare_F_ROT(CModUser* u) { return PrepareSource(u, kSourceF_ROT, Waveform::Constant); }
// F_ROT completes the set, the rotational twin of F_TR, with kSourceF_ROT as the kind in every
// function below.
DOMAINS_EXPORT long Simulate_F_ROT(CModUser* u) { return SimulateSource(u, kSourceF_ROT, Waveform::Constant); }
DOMAINS_EXPORT long Prepare_F_ROTPULSE(CModUser* u) { return PrepareSource(u, kSourceF_ROT, Waveform::Pulse); }
DOMAINS_EXPORT long Simulate_F_ROTPULSE(CModUser* u) { return SimulateSource(u, kSourceF_ROT, Waveform::Pulse); }
DOMAINS_EXPORT long Prepare_F_ROTTRIANG(CModUser* u) { return PrepareSource(u, kSourceF_ROT, Waveform::Triang); }
DOMAINS_EXPORT long Simulate_F_ROTTRIANG(CModUser* u) { return SimulateSource(u, kSourceF_ROT, Waveform::Triang); }
DOMAINS_EXPORT long Prepare_F_ROTTRAPEZ(CModUser* u) { return PrepareSource(u, kSourceF_ROT, Waveform::Trapez); }
DOMAINS_EXPORT long Simulate_F_ROTTRAPEZ(CModUser* u) { return SimulateSource(u, kSourceF_ROT, Waveform::Trapez); }
// The Sine pair of F_ROT uses the same waveform value as the Sine pairs of the other three kinds.
DOMAINS_EXPORT long Prepare_F_ROTSINE(CModUser* u) { return PrepareSource(u, kSourceF_ROT, Waveform::Sine); }
DOMAINS_EXPORT long Simulate_F_ROTSINE(CModUser* u) { return SimulateSource(u, kSourceF_ROT, Waveform::Sine); }
DOMAINS_EXPORT long Prepare_F_ROTST_RISE(CModUser* u) { return PrepareSource(u, kSourceF_ROT, Waveform::StRise); }
DOMAINS_EXPORT long Simulate_F_ROTST_RISE(CModUser* u) { return SimulateSource(u, kSourceF_ROT, Waveform::StRise); }
DOMAINS_EXPORT long Prepare_F_ROTST_FALL(CModUser* u) { return PrepareSource(u, kSourceF_ROT, Waveform::StFall); }
DOMAINS_EXPORT long Simulate_F_ROTST_FALL(CModUser* u) { return SimulateSource(u, kSourceF_ROT, Waveform::StFall); }
// This passes "VALUE"; Simulate_F_ROT_DC_OFF below passes "OFF".
DOMAINS_EXPORT long Simulate_F_ROT_DC(CModUser* u) { return SimulateSourceDC(u, kSourceF_ROT, "VALUE"); }
DOMAINS_EXPORT long Simulate_F_ROT_DC_OFF(CModUser* u) { return SimulateSourceDC(u, kSourceF_ROT, "OFF"); }
// This is the last function of the file: AC simulation for F_ROT, taking only the kind and shared
// by all seven F_ROT waveforms.
DOMAINS_EXPORT long Simulate_F_ROT_AC(CModUser* u) { return SimulateSourceAC(u, kSourceF_ROT); }
