// The sources of the position-force formulation: displacement, force and
// velocity sources of translation and their rotational twins, each member
// handing its kind and waveform to the one source implementation.
#include "Functions.h"
#include "SourceKind.h"

using namespace domains;

// Displacement source S_TRB and its waveforms.
DOMAINS_EXPORT long Prepare_S_TRB(CModUser* u) { return PrepareSource(u, kSourceS_TRB, Waveform::Constant); }
// Every function in this file is a single forwarding call whose kind constant and waveform, or DC
// string, are fixed at compile time. The only run-time argument is u, so per-instance data reaches
// the shared routines through u alone, and these bodies keep no state.
DOMAINS_EXPORT long Simulate_S_TRB(CModUser* u) { return SimulateSource(u, kSourceS_TRB, Waveform::Constant); }
// A Prepare and its Simulate must name the same kind and Waveform. If one were edited alone, the
// two shared routines would see different shapes for one instance, and nothing in this file checks
// that they agree.
DOMAINS_EXPORT long Prepare_S_TRBPULSE(CModUser* u) { return PrepareSource(u, kSourceS_TRB, Waveform::Pulse); }
DOMAINS_EXPORT long Simulate_S_TRBPULSE(CModUser* u) { return SimulateSource(u, kSourceS_TRB, Waveform::Pulse); }
DOMAINS_EXPORT long Prepare_S_TRBTRIANG(CModUser* u) { return PrepareSource(u, kSourceS_TRB, Waveform::Triang); }
DOMAINS_EXPORT long Simulate_S_TRBTRIANG(CModUser* u) { return SimulateSource(u, kSourceS_TRB, Waveform::Triang); }
DOMAINS_EXPORT long Prepare_S_TRBTRAPEZ(CModUser* u) { return PrepareSource(u, kSourceS_TRB, Waveform::Trapez); }
DOMAINS_EXPORT long Simulate_S_TRBTRAPEZ(CModUser* u) { return SimulateSource(u, kSourceS_TRB, Waveform::Trapez); }
DOMAINS_EXPORT long Prepare_S_TRBSINE(CModUser* u) { return PrepareSource(u, kSourceS_TRB, Waveform::Sine); }
DOMAINS_EXPORT long Simulate_S_TRBSINE(CModUser* u) { return SimulateSource(u, kSourceS_TRB, Waveform::Sine); }
// The ST_RISE suffix maps to Waveform::StRise and ST_FALL maps to Waveform::StFall; neither goes
// to the DC or AC routines.
DOMAINS_EXPORT long Prepare_S_TRBST_RISE(CModUser* u) { return PrepareSource(u, kSourceS_TRB, Waveform::StRise); }
DOMAINS_EXPORT long Simulate_S_TRBST_RISE(CModUser* u) { return SimulateSource(u, kSourceS_TRB, Waveform::StRise); }
DOMAINS_EXPORT long Prepare_S_TRBST_FALL(CModUser* u) { return PrepareSource(u, kSourceS_TRB, Waveform::StFall); }
DOMAINS_EXPORT long Simulate_S_TRBST_FALL(CModUser* u) { return SimulateSource(u, kSourceS_TRB, Waveform::StFall); }
// The DC entries pick their variant by a string rather than by a Waveform value: "VALUE" here and
// "OFF" on the next line. A misspelt literal would still compile.
DOMAINS_EXPORT long Simulate_S_TRB_DC(CModUser* u) { return SimulateSourceDC(u, kSourceS_TRB, "VALUE"); }
DOMAINS_EXPORT long Simulate_S_TRB_DC_OFF(CModUser* u) { return SimulateSourceDC(u, kSourceS_TRB, "OFF"); }
// Only the kind is passed here. The AC routine gets no waveform, so its arguments are the same
// whichever of the seven transient S_TRB members an instance uses.
DOMAINS_EXPORT long Simulate_S_TRB_AC(CModUser* u) { return SimulateSourceAC(u, kSourceS_TRB); }

// Force source F_TRB and its waveforms.
DOMAINS_EXPORT long Prepare_F_TRB(CModUser* u) { return PrepareSource(u, kSourceF_TRB, Waveform::Constant); }
// F_TRB is the S_TRB group with the kind constant swapped. When adding a kind by copying a group,
// every one of its seventeen lines needs the new constant, because a leftover old constant still
// compiles and passes the old kind.
DOMAINS_EXPORT long Simulate_F_TRB(CModUser* u) { return SimulateSource(u, kSourceF_TRB, Waveform::Constant); }
DOMAINS_EXPORT long Prepare_F_TRBPULSE(CModUser* u) { return PrepareSource(u, kSourceF_TRB, Waveform::Pulse); }
DOMAINS_EXPORT long Simulate_F_TRBPULSE(CModUser* u) { return SimulateSource(u, kSourceF_TRB, Waveform::Pulse); }
DOMAINS_EXPORT long Prepare_F_TRBTRIANG(CModUser* u) { return PrepareSource(u, kSourceF_TRB, Waveform::Triang); }
DOMAINS_EXPORT long Simulate_F_TRBTRIANG(CModUser* u) { return SimulateSource(u, kSourceF_TRB, Waveform::Triang); }
DOMAINS_EXPORT long Prepare_F_TRBTRAPEZ(CModUser* u) { return PrepareSource(u, kSourceF_TRB, Waveform::Trapez); }
DOMAINS_EXPORT long Simulate_F_TRBTRAPEZ(CModUser* u) { return SimulateSource(u, kSourceF_TRB, Waveform::Trapez); }
DOMAINS_EXPORT long Prepare_F_TRBSINE(CModUser* u) { return PrepareSource(u, kSourceF_TRB, Waveform::Sine); }
DOMAINS_EXPORT long Simulate_F_TRBSINE(CModUser* u) { return SimulateSource(u, kSourceF_TRB, Waveform::Sine); }
DOMAINS_EXPORT long Prepare_F_TRBST_RISE(CModUser* u) { return PrepareSource(u, kSourceF_TRB, Waveform::StRise); }
DOMAINS_EXPORT long Simulate_F_TRBST_RISE(CModUser* u) { return SimulateSource(u, kSourceF_TRB, Waveform::StRise); }
DOMAINS_EXPORT long Prepare_F_TRBST_FALL(CModUser* u) { return PrepareSource(u, kSourceF_TRB, Waveform::StFall); }
DOMAINS_EXPORT long Simulate_F_TRBST_FALL(CModUser* u) { return SimulateSource(u, kSourceF_TRB, Waveform::StFall); }
// Same SimulateSourceDC entry as for S_TRB; kSourceF_TRB is the only change from the displacement
// group.
DOMAINS_EXPORT long Simulate_F_TRB_DC(CModUser* u) { return SimulateSourceDC(u, kSourceF_TRB, "VALUE"); }
DOMAINS_EXPORT long Simulate_F_TRB_DC_OFF(CModUser* u) { return SimulateSourceDC(u, kSourceF_TRB, "OFF"); }
DOMAINS_EXPORT long Simulate_F_TRB_AC(CModUser* u) { return SimulateSourceAC(u, kSourceF_TRB); }

// Velocity source V_TRB and its waveforms.
DOMAINS_EXPORT long Prepare_V_TRB(CModUser* u) { return PrepareSource(u, kSourceV_TRB, Waveform::Constant); }
// The V_TRB transient pairs use the general PrepareSource and SimulateSource exactly as the other
// kinds do; only its DC side below differs.
DOMAINS_EXPORT long Simulate_V_TRB(CModUser* u) { return SimulateSource(u, kSourceV_TRB, Waveform::Constant); }
DOMAINS_EXPORT long Prepare_V_TRBPULSE(CModUser* u) { return PrepareSource(u, kSourceV_TRB, Waveform::Pulse); }
DOMAINS_EXPORT long Simulate_V_TRBPULSE(CModUser* u) { return SimulateSource(u, kSourceV_TRB, Waveform::Pulse); }
DOMAINS_EXPORT long Prepare_V_TRBTRIANG(CModUser* u) { return PrepareSource(u, kSourceV_TRB, Waveform::Triang); }
DOMAINS_EXPORT long Simulate_V_TRBTRIANG(CModUser* u) { return SimulateSource(u, kSourceV_TRB, Waveform::Triang); }
DOMAINS_EXPORT long Prepare_V_TRBTRAPEZ(CModUser* u) { return PrepareSource(u, kSourceV_TRB, Waveform::Trapez); }
DOMAINS_EXPORT long Simulate_V_TRBTRAPEZ(CModUser* u) { return SimulateSource(u, kSourceV_TRB, Waveform::Trapez); }
DOMAINS_EXPORT long Prepare_V_TRBSINE(CModUser* u) { return PrepareSource(u, kSourceV_TRB, Waveform::Sine); }
DOMAINS_EXPORT long Simulate_V_TRBSINE(CModUser* u) { return SimulateSource(u, kSourceV_TRB, Waveform::Sine); }
DOMAINS_EXPORT long Prepare_V_TRBST_RISE(CModUser* u) { return PrepareSource(u, kSourceV_TRB, Waveform::StRise); }
DOMAINS_EXPORT long Simulate_V_TRBST_RISE(CModUser* u) { return SimulateSource(u, kSourceV_TRB, Waveform::StRise); }
DOMAINS_EXPORT long Prepare_V_TRBST_FALL(CModUser* u) { return PrepareSource(u, kSourceV_TRB, Waveform::StFall); }
DOMAINS_EXPORT long Simulate_V_TRBST_FALL(CModUser* u) { return SimulateSource(u, kSourceV_TRB, Waveform::StFall); }
// In this file only V_TRB and V_ROTB have an Initialize entry. InitializeVelocitySource receives
// the kind, so one routine covers both translation and rotation.
DOMAINS_EXPORT long Initialize_V_TRB(CModUser* u) { return InitializeVelocitySource(u, kSourceV_TRB); }
// SimulateVelocitySourceDC takes the kind but, unlike SimulateSourceDC, no "VALUE" or "OFF"
// string. So this group has no Simulate_V_TRB_DC_OFF, and the Validate entries carry the value/off
// choice instead.
DOMAINS_EXPORT long Simulate_V_TRB_DC(CModUser* u) { return SimulateVelocitySourceDC(u, kSourceV_TRB); }
// ValidateVelocitySourceDC gets no kind constant, only the string, so this line and
// Validate_V_ROTB_DC make the same call. Anything kind-specific in that routine can only come from
// u.
DOMAINS_EXPORT long Validate_V_TRB_DC(CModUser* u) { return ValidateVelocitySourceDC(u, "VALUE"); }
// Passes "OFF" instead of "VALUE"; otherwise identical to Validate_V_TRB_DC.
DOMAINS_EXPORT long Validate_V_TRB_DC_OFF(CModUser* u) { return ValidateVelocitySourceDC(u, "OFF"); }
// AC keeps the general SimulateSourceAC; the velocity sources get no separate AC routine.
DOMAINS_EXPORT long Simulate_V_TRB_AC(CModUser* u) { return SimulateSourceAC(u, kSourceV_TRB); }

// Angle source S_ROTB and its waveforms.
DOMAINS_EXPORT long Prepare_S_ROTB(CModUser* u) { return PrepareSource(u, kSourceS_ROTB, Waveform::Constant); }
// S_ROTB uses the same Waveform values and shared routines as S_TRB. The kind constant
// kSourceS_ROTB is the only thing that marks these members as rotational.
DOMAINS_EXPORT long Simulate_S_ROTB(CModUser* u) { return SimulateSource(u, kSourceS_ROTB, Waveform::Constant); }
DOMAINS_EXPORT long Prepare_S_ROTBPULSE(CModUser* u) { return PrepareSource(u, kSourceS_ROTB, Waveform::Pulse); }
DOMAINS_EXPORT long Simulate_S_ROTBPULSE(CModUser* u) { return SimulateSource(u, kSourceS_ROTB, Waveform::Pulse); }
DOMAINS_EXPORT long Prepare_S_ROTBTRIANG(CModUser* u) { return PrepareSource(u, kSourceS_ROTB, Waveform::Triang); }
DOMAINS_EXPORT long Simulate_S_ROTBTRIANG(CModUser* u) { return SimulateSource(u, kSourceS_ROTB, Waveform::Triang); }
DOMAINS_EXPORT long Prepare_S_ROTBTRAPEZ(CModUser* u) { return PrepareSource(u, kSourceS_ROTB, Waveform::Trapez); }
DOMAINS_EXPORT long Simulate_S_ROTBTRAPEZ(CModUser* u) { return SimulateSource(u, kSourceS_ROTB, Waveform::Trapez); }
DOMAINS_EXPORT long Prepare_S_ROTBSINE(CModUser* u) { return PrepareSource(u, kSourceS_ROTB, Waveform::Sine); }
DOMAINS_EXPORT long Simulate_S_ROTBSINE(CModUser* u) { return SimulateSource(u, kSourceS_ROTB, Waveform::Sine); }
DOMAINS_EXPORT long Prepare_S_ROTBST_RISE(CModUser* u) { return PrepareSource(u, kSourceS_ROTB, Waveform::StRise); }
DOMAINS_EXPORT long Simulate_S_ROTBST_RISE(CModUser* u) { return SimulateSource(u, kSourceS_ROTB, Waveform::StRise); }
DOMAINS_EXPORT long Prepare_S_ROTBST_FALL(CModUser* u) { return PrepareSource(u, kSourceS_ROTB, Waveform::StFall); }
DOMAINS_EXPORT long Simulate_S_ROTBST_FALL(CModUser* u) { return SimulateSource(u, kSourceS_ROTB, Waveform::StFall); }
// The rotational kind shares SimulateSourceDC with translation and passes the same "VALUE" and
// "OFF" strings.
DOMAINS_EXPORT long Simulate_S_ROTB_DC(CModUser* u) { return SimulateSourceDC(u, kSourceS_ROTB, "VALUE"); }
DOMAINS_EXPORT long Simulate_S_ROTB_DC_OFF(CModUser* u) { return SimulateSourceDC(u, kSourceS_ROTB, "OFF"); }
DOMAINS_EXPORT long Simulate_S_ROTB_AC(CModUser* u) { return SimulateSourceAC(u, kSourceS_ROTB); }

// Torque source F_ROTB and its waveforms.
DOMAINS_EXPORT long Prepare_F_ROTB(CModUser* u) { return PrepareSource(u, kSourceF_ROTB, Waveform::Constant); }
// F_ROTB mirrors F_TRB, with kSourceF_ROTB in every line.
DOMAINS_EXPORT long Simulate_F_ROTB(CModUser* u) { return SimulateSource(u, kSourceF_ROTB, Waveform::Constant); }
DOMAINS_EXPORT long Prepare_F_ROTBPULSE(CModUser* u) { return PrepareSource(u, kSourceF_ROTB, Waveform::Pulse); }
DOMAINS_EXPORT long Simulate_F_ROTBPULSE(CModUser* u) { return SimulateSource(u, kSourceF_ROTB, Waveform::Pulse); }
DOMAINS_EXPORT long Prepare_F_ROTBTRIANG(CModUser* u) { return PrepareSource(u, kSourceF_ROTB, Waveform::Triang); }
DOMAINS_EXPORT long Simulate_F_ROTBTRIANG(CModUser* u) { return SimulateSource(u, kSourceF_ROTB, Waveform::Triang); }
DOMAINS_EXPORT long Prepare_F_ROTBTRAPEZ(CModUser* u) { return PrepareSource(u, kSourceF_ROTB, Waveform::Trapez); }
DOMAINS_EXPORT long Simulate_F_ROTBTRAPEZ(CModUser* u) { return SimulateSource(u, kSourceF_ROTB, Waveform::Trapez); }
DOMAINS_EXPORT long Prepare_F_ROTBSINE(CModUser* u) { return PrepareSource(u, kSourceF_ROTB, Waveform::Sine); }
DOMAINS_EXPORT long Simulate_F_ROTBSINE(CModUser* u) { return SimulateSource(u, kSourceF_ROTB, Waveform::Sine); }
DOMAINS_EXPORT long Prepare_F_ROTBST_RISE(CModUser* u) { return PrepareSource(u, kSourceF_ROTB, Waveform::StRise); }
DOMAINS_EXPORT long Simulate_F_ROTBST_RISE(CModUser* u) { return SimulateSource(u, kSourceF_ROTB, Waveform::StRise); }
DOMAINS_EXPORT long Prepare_F_ROTBST_FALL(CModUser* u) { return PrepareSource(u, kSourceF_ROTB, Waveform::StFall); }
DOMAINS_EXPORT long Simulate_F_ROTBST_FALL(CModUser* u) { return SimulateSource(u, kSourceF_ROTB, Waveform::StFall); }
DOMAINS_EXPORT long Simulate_F_ROTB_DC(CModUser* u) { return SimulateSourceDC(u, kSourceF_ROTB, "VALUE"); }
DOMAINS_EXPORT long Simulate_F_ROTB_DC_OFF(CModUser* u) { return SimulateSourceDC(u, kSourceF_ROTB, "OFF"); }
// Last group on the general layout: AC again goes through SimulateSourceAC with the kind alone.
DOMAINS_EXPORT long Simulate_F_ROTB_AC(CModUser* u) { return SimulateSourceAC(u, kSourceF_ROTB); }

// Angular velocity source V_ROTB and its waveforms.
DOMAINS_EXPORT long Prepare_V_ROTB(CModUser* u) { return PrepareSource(u, kSourceV_ROTB, Waveform::Constant); }
// V_ROTB mirrors V_TRB: general transient pairs, then a velocity-specific DC side.
DOMAINS_EXPORT long Simulate_V_ROTB(CModUser* u) { return SimulateSource(u, kSourceV_ROTB, Waveform::Constant); }
DOMAINS_EXPORT long Prepare_V_ROTBPULSE(CModUser* u) { return PrepareSource(u, kSourceV_ROTB, Waveform::Pulse); }
DOMAINS_EXPORT long Simulate_V_ROTBPULSE(CModUser* u) { return SimulateSource(u, kSourceV_ROTB, Waveform::Pulse); }
DOMAINS_EXPORT long Prepare_V_ROTBTRIANG(CModUser* u) { return PrepareSource(u, kSourceV_ROTB, Waveform::Triang); }
DOMAINS_EXPORT long Simulate_V_ROTBTRIANG(CModUser* u) { return SimulateSource(u, kSourceV_ROTB, Waveform::Triang); }
DOMAINS_EXPORT long Prepare_V_ROTBTRAPEZ(CModUser* u) { return PrepareSource(u, kSourceV_ROTB, Waveform::Trapez); }
DOMAINS_EXPORT long Simulate_V_ROTBTRAPEZ(CModUser* u) { return SimulateSource(u, kSourceV_ROTB, Waveform::Trapez); }
DOMAINS_EXPORT long Prepare_V_ROTBSINE(CModUser* u) { return PrepareSource(u, kSourceV_ROTB, Waveform::Sine); }
DOMAINS_EXPORT long Simulate_V_ROTBSINE(CModUser* u) { return SimulateSource(u, kSourceV_ROTB, Waveform::Sine); }
DOMAINS_EXPORT long Prepare_V_ROTBST_RISE(CModUser* u) { return PrepareSource(u, kSourceV_ROTB, Waveform::StRise); }
DOMAINS_EXPORT long Simulate_V_ROTBST_RISE(CModUser* u) { return SimulateSource(u, kSourceV_ROTB, Waveform::StRise); }
DOMAINS_EXPORT long Prepare_V_ROTBST_FALL(CModUser* u) { return PrepareSource(u, kSourceV_ROTB, Waveform::StFall); }
DOMAINS_EXPORT long Simulate_V_ROTBST_FALL(CModUser* u) { return SimulateSource(u, kSourceV_ROTB, Waveform::StFall); }
// Same InitializeVelocitySource as V_TRB, with kSourceV_ROTB as the kind.
DOMAINS_EXPORT long Initialize_V_ROTB(CModUser* u) { return InitializeVelocitySource(u, kSourceV_ROTB); }
// There is no DC_OFF simulate entry here either; the kind is the only argument besides u.
DOMAINS_EXPORT long Simulate_V_ROTB_DC(CModUser* u) { return SimulateVelocitySourceDC(u, kSourceV_ROTB); }
// Identical call to Validate_V_TRB_DC, since ValidateVelocitySourceDC is given no kind.
DOMAINS_EXPORT long Validate_V_ROTB_DC(CModUser* u) { return ValidateVelocitySourceDC(u, "VALUE"); }
// The OFF variant, mirroring Validate_V_TRB_DC_OFF.
DOMAINS_EXPORT long Validate_V_ROTB_DC_OFF(CModUser* u) { return ValidateVelocitySourceDC(u, "OFF"); }
// AC for V_ROTB goes through the general SimulateSourceAC, as it does for every kind in this file.
DOMAINS_EXPORT long Simulate_V_ROTB_AC(CModUser* u) { return SimulateSourceAC(u, kSourceV_ROTB); }
