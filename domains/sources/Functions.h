// The exported functions of the sources, as their rows in SourceTable.cpp
// bind them: per kind, each member's prepare and transient simulate
// function, then what the kind's members share.
#pragma once

#include "domains/frame/Export.h"
#include "hostapi/ModUser.h"

// Displacement source S_TRB and its waveforms.
DOMAINS_EXPORT long Prepare_S_TRB(CModUser* u);
// Defined to forward to SimulateSource with kSourceS_TRB and Waveform::Constant, the same two
// arguments its Prepare partner passes to PrepareSource. The two members of each pair differ only
// in which shared routine they call.
DOMAINS_EXPORT long Simulate_S_TRB(CModUser* u);
// Each waveform member appends its suffix to the kind name with no separator, as in S_TRBPULSE,
// while the DC and AC entries use an underscore, as in S_TRB_DC. Each name is a separate exported
// symbol, so it must match its definition exactly.
DOMAINS_EXPORT long Prepare_S_TRBPULSE(CModUser* u);
DOMAINS_EXPORT long Simulate_S_TRBPULSE(CModUser* u);
// TRIANG and TRAPEZ are both abbreviated, but they are separate Waveform values, Triang and
// Trapez, and each has its own pair.
DOMAINS_EXPORT long Prepare_S_TRBTRIANG(CModUser* u);
DOMAINS_EXPORT long Simulate_S_TRBTRIANG(CModUser* u);
DOMAINS_EXPORT long Prepare_S_TRBTRAPEZ(CModUser* u);
DOMAINS_EXPORT long Simulate_S_TRBTRAPEZ(CModUser* u);
DOMAINS_EXPORT long Prepare_S_TRBSINE(CModUser* u);
DOMAINS_EXPORT long Simulate_S_TRBSINE(CModUser* u);
// ST_RISE and ST_FALL are waveform names with an underscore of their own. They map to
// Waveform::StRise and Waveform::StFall and are transient pairs like PULSE, not DC or AC entries.
DOMAINS_EXPORT long Prepare_S_TRBST_RISE(CModUser* u);
DOMAINS_EXPORT long Simulate_S_TRBST_RISE(CModUser* u);
DOMAINS_EXPORT long Prepare_S_TRBST_FALL(CModUser* u);
DOMAINS_EXPORT long Simulate_S_TRBST_FALL(CModUser* u);
// DC entries have no Prepare partner. This one hands the string "VALUE" to SimulateSourceDC and
// Simulate_S_TRB_DC_OFF hands "OFF", so the two share the kind and differ only in that string.
DOMAINS_EXPORT long Simulate_S_TRB_DC(CModUser* u);
DOMAINS_EXPORT long Simulate_S_TRB_DC_OFF(CModUser* u);
// SimulateSourceAC receives only the kind, so nothing in its arguments tells the seven transient
// waveforms of S_TRB apart. Each kind declares exactly one AC entry.
DOMAINS_EXPORT long Simulate_S_TRB_AC(CModUser* u);

// Force source F_TRB and its waveforms.
DOMAINS_EXPORT long Prepare_F_TRB(CModUser* u);
// F_TRB repeats the S_TRB layout line for line, with kSourceF_TRB in place of kSourceS_TRB. In the
// transient pairs, the kind constant is the only argument that changes from group to group.
DOMAINS_EXPORT long Simulate_F_TRB(CModUser* u);
DOMAINS_EXPORT long Prepare_F_TRBPULSE(CModUser* u);
DOMAINS_EXPORT long Simulate_F_TRBPULSE(CModUser* u);
DOMAINS_EXPORT long Prepare_F_TRBTRIANG(CModUser* u);
DOMAINS_EXPORT long Simulate_F_TRBTRIANG(CModUser* u);
DOMAINS_EXPORT long Prepare_F_TRBTRAPEZ(CModUser* u);
DOMAINS_EXPORT long Simulate_F_TRBTRAPEZ(CModUser* u);
DOMAINS_EXPORT long Prepare_F_TRBSINE(CModUser* u);
DOMAINS_EXPORT long Simulate_F_TRBSINE(CModUser* u);
DOMAINS_EXPORT long Prepare_F_TRBST_RISE(CModUser* u);
DOMAINS_EXPORT long Simulate_F_TRBST_RISE(CModUser* u);
DOMAINS_EXPORT long Prepare_F_TRBST_FALL(CModUser* u);
DOMAINS_EXPORT long Simulate_F_TRBST_FALL(CModUser* u);
// Goes through the same SimulateSourceDC as the S_TRB DC entry; only kSourceF_TRB differs.
DOMAINS_EXPORT long Simulate_F_TRB_DC(CModUser* u);
DOMAINS_EXPORT long Simulate_F_TRB_DC_OFF(CModUser* u);
DOMAINS_EXPORT long Simulate_F_TRB_AC(CModUser* u);

// Velocity source V_TRB and its waveforms.
DOMAINS_EXPORT long Prepare_V_TRB(CModUser* u);
// V_TRB keeps the seven transient pairs of the other kinds. Its DC side, from Initialize_V_TRB
// down, has a layout of its own that only V_ROTB shares.
DOMAINS_EXPORT long Simulate_V_TRB(CModUser* u);
DOMAINS_EXPORT long Prepare_V_TRBPULSE(CModUser* u);
DOMAINS_EXPORT long Simulate_V_TRBPULSE(CModUser* u);
DOMAINS_EXPORT long Prepare_V_TRBTRIANG(CModUser* u);
DOMAINS_EXPORT long Simulate_V_TRBTRIANG(CModUser* u);
DOMAINS_EXPORT long Prepare_V_TRBTRAPEZ(CModUser* u);
DOMAINS_EXPORT long Simulate_V_TRBTRAPEZ(CModUser* u);
DOMAINS_EXPORT long Prepare_V_TRBSINE(CModUser* u);
DOMAINS_EXPORT long Simulate_V_TRBSINE(CModUser* u);
DOMAINS_EXPORT long Prepare_V_TRBST_RISE(CModUser* u);
DOMAINS_EXPORT long Simulate_V_TRBST_RISE(CModUser* u);
DOMAINS_EXPORT long Prepare_V_TRBST_FALL(CModUser* u);
DOMAINS_EXPORT long Simulate_V_TRBST_FALL(CModUser* u);
// One of two Initialize entries in this header, the other being Initialize_V_ROTB. It forwards the
// kind to InitializeVelocitySource, and no other kind declares an initialize step.
DOMAINS_EXPORT long Initialize_V_TRB(CModUser* u);
// Calls SimulateVelocitySourceDC with the kind but no "VALUE" or "OFF" string, so there is no
// Simulate_V_TRB_DC_OFF. The choice between value and off moves to the two Validate entries below.
DOMAINS_EXPORT long Simulate_V_TRB_DC(CModUser* u);
// ValidateVelocitySourceDC is called without a kind, so this body is identical to
// Validate_V_ROTB_DC. A change to that routine reaches both velocity kinds at once.
DOMAINS_EXPORT long Validate_V_TRB_DC(CModUser* u);
// Passes "OFF" where Validate_V_TRB_DC passes "VALUE"; that string is the only difference.
DOMAINS_EXPORT long Validate_V_TRB_DC_OFF(CModUser* u);
// AC stays on the general SimulateSourceAC, so only the initialize and DC entries set V_TRB apart
// from the other kinds.
DOMAINS_EXPORT long Simulate_V_TRB_AC(CModUser* u);

// Angle source S_ROTB and its waveforms.
DOMAINS_EXPORT long Prepare_S_ROTB(CModUser* u);
// S_ROTB has the same seventeen entries as S_TRB: seven waveform pairs, then DC, DC_OFF and AC.
DOMAINS_EXPORT long Simulate_S_ROTB(CModUser* u);
DOMAINS_EXPORT long Prepare_S_ROTBPULSE(CModUser* u);
DOMAINS_EXPORT long Simulate_S_ROTBPULSE(CModUser* u);
DOMAINS_EXPORT long Prepare_S_ROTBTRIANG(CModUser* u);
DOMAINS_EXPORT long Simulate_S_ROTBTRIANG(CModUser* u);
DOMAINS_EXPORT long Prepare_S_ROTBTRAPEZ(CModUser* u);
DOMAINS_EXPORT long Simulate_S_ROTBTRAPEZ(CModUser* u);
DOMAINS_EXPORT long Prepare_S_ROTBSINE(CModUser* u);
DOMAINS_EXPORT long Simulate_S_ROTBSINE(CModUser* u);
DOMAINS_EXPORT long Prepare_S_ROTBST_RISE(CModUser* u);
DOMAINS_EXPORT long Simulate_S_ROTBST_RISE(CModUser* u);
DOMAINS_EXPORT long Prepare_S_ROTBST_FALL(CModUser* u);
DOMAINS_EXPORT long Simulate_S_ROTBST_FALL(CModUser* u);
// The rotational kind reuses the translational DC routine, SimulateSourceDC, with kSourceS_ROTB as
// the kind; no rotation-specific routine appears.
DOMAINS_EXPORT long Simulate_S_ROTB_DC(CModUser* u);
DOMAINS_EXPORT long Simulate_S_ROTB_DC_OFF(CModUser* u);
DOMAINS_EXPORT long Simulate_S_ROTB_AC(CModUser* u);

// Torque source F_ROTB and its waveforms.
DOMAINS_EXPORT long Prepare_F_ROTB(CModUser* u);
// F_ROTB mirrors F_TRB entry for entry, with kSourceF_ROTB as the kind.
DOMAINS_EXPORT long Simulate_F_ROTB(CModUser* u);
DOMAINS_EXPORT long Prepare_F_ROTBPULSE(CModUser* u);
DOMAINS_EXPORT long Simulate_F_ROTBPULSE(CModUser* u);
DOMAINS_EXPORT long Prepare_F_ROTBTRIANG(CModUser* u);
DOMAINS_EXPORT long Simulate_F_ROTBTRIANG(CModUser* u);
DOMAINS_EXPORT long Prepare_F_ROTBTRAPEZ(CModUser* u);
DOMAINS_EXPORT long Simulate_F_ROTBTRAPEZ(CModUser* u);
DOMAINS_EXPORT long Prepare_F_ROTBSINE(CModUser* u);
DOMAINS_EXPORT long Simulate_F_ROTBSINE(CModUser* u);
DOMAINS_EXPORT long Prepare_F_ROTBST_RISE(CModUser* u);
DOMAINS_EXPORT long Simulate_F_ROTBST_RISE(CModUser* u);
DOMAINS_EXPORT long Prepare_F_ROTBST_FALL(CModUser* u);
DOMAINS_EXPORT long Simulate_F_ROTBST_FALL(CModUser* u);
DOMAINS_EXPORT long Simulate_F_ROTB_DC(CModUser* u);
DOMAINS_EXPORT long Simulate_F_ROTB_DC_OFF(CModUser* u);
DOMAINS_EXPORT long Simulate_F_ROTB_AC(CModUser* u);

// Angular velocity source V_ROTB and its waveforms.
DOMAINS_EXPORT long Prepare_V_ROTB(CModUser* u);
// V_ROTB follows the V_TRB layout: an Initialize entry, and two Validate entries where the other
// kinds have a DC_OFF simulate.
DOMAINS_EXPORT long Simulate_V_ROTB(CModUser* u);
DOMAINS_EXPORT long Prepare_V_ROTBPULSE(CModUser* u);
DOMAINS_EXPORT long Simulate_V_ROTBPULSE(CModUser* u);
DOMAINS_EXPORT long Prepare_V_ROTBTRIANG(CModUser* u);
DOMAINS_EXPORT long Simulate_V_ROTBTRIANG(CModUser* u);
DOMAINS_EXPORT long Prepare_V_ROTBTRAPEZ(CModUser* u);
DOMAINS_EXPORT long Simulate_V_ROTBTRAPEZ(CModUser* u);
DOMAINS_EXPORT long Prepare_V_ROTBSINE(CModUser* u);
DOMAINS_EXPORT long Simulate_V_ROTBSINE(CModUser* u);
DOMAINS_EXPORT long Prepare_V_ROTBST_RISE(CModUser* u);
DOMAINS_EXPORT long Simulate_V_ROTBST_RISE(CModUser* u);
DOMAINS_EXPORT long Prepare_V_ROTBST_FALL(CModUser* u);
DOMAINS_EXPORT long Simulate_V_ROTBST_FALL(CModUser* u);
DOMAINS_EXPORT long Initialize_V_ROTB(CModUser* u);
DOMAINS_EXPORT long Simulate_V_ROTB_DC(CModUser* u);
// Same body as Validate_V_TRB_DC, since neither passes a kind; only the exported name differs.
DOMAINS_EXPORT long Validate_V_ROTB_DC(CModUser* u);
DOMAINS_EXPORT long Validate_V_ROTB_DC_OFF(CModUser* u);
DOMAINS_EXPORT long Simulate_V_ROTB_AC(CModUser* u);

// Velocity source V_TR and its waveforms.
DOMAINS_EXPORT long Prepare_V_TR(CModUser* u);
// V_TR, without the B, is a separate group from V_TRB and uses the general layout:
// Simulate_V_TR_DC and Simulate_V_TR_DC_OFF, with no Initialize or Validate entries.
DOMAINS_EXPORT long Simulate_V_TR(CModUser* u);
DOMAINS_EXPORT long Prepare_V_TRPULSE(CModUser* u);
DOMAINS_EXPORT long Simulate_V_TRPULSE(CModUser* u);
DOMAINS_EXPORT long Prepare_V_TRTRIANG(CModUser* u);
DOMAINS_EXPORT long Simulate_V_TRTRIANG(CModUser* u);
DOMAINS_EXPORT long Prepare_V_TRTRAPEZ(CModUser* u);
DOMAINS_EXPORT long Simulate_V_TRTRAPEZ(CModUser* u);
DOMAINS_EXPORT long Prepare_V_TRSINE(CModUser* u);
DOMAINS_EXPORT long Simulate_V_TRSINE(CModUser* u);
DOMAINS_EXPORT long Prepare_V_TRST_RISE(CModUser* u);
DOMAINS_EXPORT long Simulate_V_TRST_RISE(CModUser* u);
DOMAINS_EXPORT long Prepare_V_TRST_FALL(CModUser* u);
DOMAINS_EXPORT long Simulate_V_TRST_FALL(CModUser* u);
// The DC_OFF member is a simulate entry here. V_TRB has no such entry; its OFF role falls to
// Validate_V_TRB_DC_OFF.
DOMAINS_EXPORT long Simulate_V_TR_DC(CModUser* u);
DOMAINS_EXPORT long Simulate_V_TR_DC_OFF(CModUser* u);
DOMAINS_EXPORT long Simulate_V_TR_AC(CModUser* u);

// Force source F_TR and its waveforms.
DOMAINS_EXPORT long Prepare_F_TR(CModUser* u);
// F_TR stands apart from F_TRB in the same way and has the general seventeen-entry layout.
DOMAINS_EXPORT long Simulate_F_TR(CModUser* u);
DOMAINS_EXPORT long Prepare_F_TRPULSE(CModUser* u);
DOMAINS_EXPORT long Simulate_F_TRPULSE(CModUser* u);
DOMAINS_EXPORT long Prepare_F_TRTRIANG(CModUser* u);
DOMAINS_EXPORT long Simulate_F_TRTRIANG(CModUser* u);
DOMAINS_EXPORT long Prepare_F_TRTRAPEZ(CModUser* u);
DOMAINS_EXPORT long Simulate_F_TRTRAPEZ(CModUser* u);
DOMAINS_EXPORT long Prepare_F_TRSINE(CModUser* u);
DOMAINS_EXPORT long Simulate_F_TRSINE(CModUser* u);
DOMAINS_EXPORT long Prepare_F_TRST_RISE(CModUser* u);
DOMAINS_EXPORT long Simulate_F_TRST_RISE(CModUser* u);
DOMAINS_EXPORT long Prepare_F_TRST_FALL(CModUser* u);
DOMAINS_EXPORT long Simulate_F_TRST_FALL(CModUser* u);
DOMAINS_EXPORT long Simulate_F_TR_DC(CModUser* u);
DOMAINS_EXPORT long Simulate_F_TR_DC_OFF(CModUser* u);
DOMAINS_EXPORT long Simulate_F_TR_AC(CModUser* u);

// Angular velocity source V_ROT and its waveforms.
DOMAINS_EXPORT long Prepare_V_ROT(CModUser* u);
// V_ROT also declares DC and DC_OFF simulate entries and no Initialize or Validate entries, unlike
// V_ROTB.
DOMAINS_EXPORT long Simulate_V_ROT(CModUser* u);
DOMAINS_EXPORT long Prepare_V_ROTPULSE(CModUser* u);
DOMAINS_EXPORT long Simulate_V_ROTPULSE(CModUser* u);
DOMAINS_EXPORT long Prepare_V_ROTTRIANG(CModUser* u);
DOMAINS_EXPORT long Simulate_V_ROTTRIANG(CModUser* u);
DOMAINS_EXPORT long Prepare_V_ROTTRAPEZ(CModUser* u);
DOMAINS_EXPORT long Simulate_V_ROTTRAPEZ(CModUser* u);
DOMAINS_EXPORT long Prepare_V_ROTSINE(CModUser* u);
DOMAINS_EXPORT long Simulate_V_ROTSINE(CModUser* u);
DOMAINS_EXPORT long Prepare_V_ROTST_RISE(CModUser* u);
DOMAINS_EXPORT long Simulate_V_ROTST_RISE(CModUser* u);
DOMAINS_EXPORT long Prepare_V_ROTST_FALL(CModUser* u);
DOMAINS_EXPORT long Simulate_V_ROTST_FALL(CModUser* u);
// V_ROT_DC_OFF exists as a simulate entry, whereas V_ROTB carries its OFF variant as
// Validate_V_ROTB_DC_OFF.
DOMAINS_EXPORT long Simulate_V_ROT_DC(CModUser* u);
DOMAINS_EXPORT long Simulate_V_ROT_DC_OFF(CModUser* u);
DOMAINS_EXPORT long Simulate_V_ROT_AC(CModUser* u);

// Torque source F_ROT and its waveforms.
DOMAINS_EXPORT long Prepare_F_ROT(CModUser* u);
// F_ROT follows the general layout, as F_ROTB does.
DOMAINS_EXPORT long Simulate_F_ROT(CModUser* u);
DOMAINS_EXPORT long Prepare_F_ROTPULSE(CModUser* u);
DOMAINS_EXPORT long Simulate_F_ROTPULSE(CModUser* u);
DOMAINS_EXPORT long Prepare_F_ROTTRIANG(CModUser* u);
DOMAINS_EXPORT long Simulate_F_ROTTRIANG(CModUser* u);
DOMAINS_EXPORT long Prepare_F_ROTTRAPEZ(CModUser* u);
DOMAINS_EXPORT long Simulate_F_ROTTRAPEZ(CModUser* u);
DOMAINS_EXPORT long Prepare_F_ROTSINE(CModUser* u);
DOMAINS_EXPORT long Simulate_F_ROTSINE(CModUser* u);
DOMAINS_EXPORT long Prepare_F_ROTST_RISE(CModUser* u);
DOMAINS_EXPORT long Simulate_F_ROTST_RISE(CModUser* u);
DOMAINS_EXPORT long Prepare_F_ROTST_FALL(CModUser* u);
DOMAINS_EXPORT long Simulate_F_ROTST_FALL(CModUser* u);
DOMAINS_EXPORT long Simulate_F_ROT_DC(CModUser* u);
DOMAINS_EXPORT long Simulate_F_ROT_DC_OFF(CModUser* u);
DOMAINS_EXPORT long Simulate_F_ROT_AC(CModUser* u);

// Pressure source P and its waveforms.
DOMAINS_EXPORT long Prepare_P(CModUser* u);
// Kinds with a one-letter name still append the waveform directly, giving PPULSE and PST_RISE.
// Their DC and AC entries keep the underscore, as in P_DC.
DOMAINS_EXPORT long Simulate_P(CModUser* u);
DOMAINS_EXPORT long Prepare_PPULSE(CModUser* u);
DOMAINS_EXPORT long Simulate_PPULSE(CModUser* u);
DOMAINS_EXPORT long Prepare_PTRIANG(CModUser* u);
DOMAINS_EXPORT long Simulate_PTRIANG(CModUser* u);
DOMAINS_EXPORT long Prepare_PTRAPEZ(CModUser* u);
DOMAINS_EXPORT long Simulate_PTRAPEZ(CModUser* u);
DOMAINS_EXPORT long Prepare_PSINE(CModUser* u);
DOMAINS_EXPORT long Simulate_PSINE(CModUser* u);
DOMAINS_EXPORT long Prepare_PST_RISE(CModUser* u);
DOMAINS_EXPORT long Simulate_PST_RISE(CModUser* u);
DOMAINS_EXPORT long Prepare_PST_FALL(CModUser* u);
DOMAINS_EXPORT long Simulate_PST_FALL(CModUser* u);
// The DC, DC_OFF and AC trio of P has the same shape as in the position-force kinds.
DOMAINS_EXPORT long Simulate_P_DC(CModUser* u);
DOMAINS_EXPORT long Simulate_P_DC_OFF(CModUser* u);
DOMAINS_EXPORT long Simulate_P_AC(CModUser* u);

// Volume flow source Q and its waveforms.
DOMAINS_EXPORT long Prepare_Q(CModUser* u);
// Q follows the same naming and layout as P.
DOMAINS_EXPORT long Simulate_Q(CModUser* u);
DOMAINS_EXPORT long Prepare_QPULSE(CModUser* u);
DOMAINS_EXPORT long Simulate_QPULSE(CModUser* u);
DOMAINS_EXPORT long Prepare_QTRIANG(CModUser* u);
DOMAINS_EXPORT long Simulate_QTRIANG(CModUser* u);
DOMAINS_EXPORT long Prepare_QTRAPEZ(CModUser* u);
DOMAINS_EXPORT long Simulate_QTRAPEZ(CModUser* u);
DOMAINS_EXPORT long Prepare_QSINE(CModUser* u);
DOMAINS_EXPORT long Simulate_QSINE(CModUser* u);
DOMAINS_EXPORT long Prepare_QST_RISE(CModUser* u);
DOMAINS_EXPORT long Simulate_QST_RISE(CModUser* u);
DOMAINS_EXPORT long Prepare_QST_FALL(CModUser* u);
DOMAINS_EXPORT long Simulate_QST_FALL(CModUser* u);
DOMAINS_EXPORT long Simulate_Q_DC(CModUser* u);
DOMAINS_EXPORT long Simulate_Q_DC_OFF(CModUser* u);
DOMAINS_EXPORT long Simulate_Q_AC(CModUser* u);

// Temperature source T and its waveforms.
DOMAINS_EXPORT long Prepare_T(CModUser* u);
// T repeats the layout of P and Q.
DOMAINS_EXPORT long Simulate_T(CModUser* u);
DOMAINS_EXPORT long Prepare_TPULSE(CModUser* u);
DOMAINS_EXPORT long Simulate_TPULSE(CModUser* u);
DOMAINS_EXPORT long Prepare_TTRIANG(CModUser* u);
DOMAINS_EXPORT long Simulate_TTRIANG(CModUser* u);
DOMAINS_EXPORT long Prepare_TTRAPEZ(CModUser* u);
DOMAINS_EXPORT long Simulate_TTRAPEZ(CModUser* u);
DOMAINS_EXPORT long Prepare_TSINE(CModUser* u);
DOMAINS_EXPORT long Simulate_TSINE(CModUser* u);
DOMAINS_EXPORT long Prepare_TST_RISE(CModUser* u);
DOMAINS_EXPORT long Simulate_TST_RISE(CModUser* u);
DOMAINS_EXPORT long Prepare_TST_FALL(CModUser* u);
DOMAINS_EXPORT long Simulate_TST_FALL(CModUser* u);
DOMAINS_EXPORT long Simulate_T_DC(CModUser* u);
DOMAINS_EXPORT long Simulate_T_DC_OFF(CModUser* u);
DOMAINS_EXPORT long Simulate_T_AC(CModUser* u);

// Heat flow source H and its waveforms.
DOMAINS_EXPORT long Prepare_H(CModUser* u);
// H repeats the same seventeen-entry layout.
DOMAINS_EXPORT long Simulate_H(CModUser* u);
DOMAINS_EXPORT long Prepare_HPULSE(CModUser* u);
DOMAINS_EXPORT long Simulate_HPULSE(CModUser* u);
DOMAINS_EXPORT long Prepare_HTRIANG(CModUser* u);
DOMAINS_EXPORT long Simulate_HTRIANG(CModUser* u);
DOMAINS_EXPORT long Prepare_HTRAPEZ(CModUser* u);
DOMAINS_EXPORT long Simulate_HTRAPEZ(CModUser* u);
DOMAINS_EXPORT long Prepare_HSINE(CModUser* u);
DOMAINS_EXPORT long Simulate_HSINE(CModUser* u);
DOMAINS_EXPORT long Prepare_HST_RISE(CModUser* u);
DOMAINS_EXPORT long Simulate_HST_RISE(CModUser* u);
DOMAINS_EXPORT long Prepare_HST_FALL(CModUser* u);
DOMAINS_EXPORT long Simulate_HST_FALL(CModUser* u);
DOMAINS_EXPORT long Simulate_H_DC(CModUser* u);
DOMAINS_EXPORT long Simulate_H_DC_OFF(CModUser* u);
DOMAINS_EXPORT long Simulate_H_AC(CModUser* u);

// Magnetomotive force source MMF and its waveforms.
DOMAINS_EXPORT long Prepare_MMF(CModUser* u);
// MMF and FLUX are multi-letter names joined to the waveform in the same way, giving MMFPULSE and
// FLUXST_FALL.
DOMAINS_EXPORT long Simulate_MMF(CModUser* u);
DOMAINS_EXPORT long Prepare_MMFPULSE(CModUser* u);
DOMAINS_EXPORT long Simulate_MMFPULSE(CModUser* u);
DOMAINS_EXPORT long Prepare_MMFTRIANG(CModUser* u);
DOMAINS_EXPORT long Simulate_MMFTRIANG(CModUser* u);
DOMAINS_EXPORT long Prepare_MMFTRAPEZ(CModUser* u);
DOMAINS_EXPORT long Simulate_MMFTRAPEZ(CModUser* u);
DOMAINS_EXPORT long Prepare_MMFSINE(CModUser* u);
DOMAINS_EXPORT long Simulate_MMFSINE(CModUser* u);
DOMAINS_EXPORT long Prepare_MMFST_RISE(CModUser* u);
DOMAINS_EXPORT long Simulate_MMFST_RISE(CModUser* u);
DOMAINS_EXPORT long Prepare_MMFST_FALL(CModUser* u);
DOMAINS_EXPORT long Simulate_MMFST_FALL(CModUser* u);
DOMAINS_EXPORT long Simulate_MMF_DC(CModUser* u);
DOMAINS_EXPORT long Simulate_MMF_DC_OFF(CModUser* u);
DOMAINS_EXPORT long Simulate_MMF_AC(CModUser* u);

// Magnetic flux source FLUX and its waveforms.
DOMAINS_EXPORT long Prepare_FLUX(CModUser* u);
DOMAINS_EXPORT long Simulate_FLUX(CModUser* u);
DOMAINS_EXPORT long Prepare_FLUXPULSE(CModUser* u);
DOMAINS_EXPORT long Simulate_FLUXPULSE(CModUser* u);
DOMAINS_EXPORT long Prepare_FLUXTRIANG(CModUser* u);
DOMAINS_EXPORT long Simulate_FLUXTRIANG(CModUser* u);
DOMAINS_EXPORT long Prepare_FLUXTRAPEZ(CModUser* u);
DOMAINS_EXPORT long Simulate_FLUXTRAPEZ(CModUser* u);
DOMAINS_EXPORT long Prepare_FLUXSINE(CModUser* u);
DOMAINS_EXPORT long Simulate_FLUXSINE(CModUser* u);
DOMAINS_EXPORT long Prepare_FLUXST_RISE(CModUser* u);
DOMAINS_EXPORT long Simulate_FLUXST_RISE(CModUser* u);
DOMAINS_EXPORT long Prepare_FLUXST_FALL(CModUser* u);
DOMAINS_EXPORT long Simulate_FLUXST_FALL(CModUser* u);
DOMAINS_EXPORT long Simulate_FLUX_DC(CModUser* u);
DOMAINS_EXPORT long Simulate_FLUX_DC_OFF(CModUser* u);
// FLUX_AC closes the per-kind groups. The two Validate declarations after it stand outside those
// groups and have no Prepare or Simulate partner.
DOMAINS_EXPORT long Simulate_FLUX_AC(CModUser* u);

// Low-pressure check of the flow sources.
DOMAINS_EXPORT long Validate_BASIC_HYD(CModUser* u);
// Transient validate of the constant angular-velocity source.
DOMAINS_EXPORT long Validate_V_ROTB(CModUser* u);
