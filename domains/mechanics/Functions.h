// The exported functions of the mechanical models and meters, as their rows
// in ModelTable.cpp and MeterTable.cpp bind them.
#pragma once

#include "domains/frame/Export.h"
#include "hostapi/ModUser.h"

// Masses.
DOMAINS_EXPORT long Prepare_MASS_TR(CModUser* u);
// Initialize_MASS_TR gives Initialize_BASIC_MASS_V the initial position, the initial velocity
// value, the mass and the flag telling whether the initial velocity was set. All long results here
// are 1 on success and 0 on failure.
DOMAINS_EXPORT long Initialize_MASS_TR(CModUser* u);
// Simulate_MASS_TR tells the mass kernel to leave the velocity free only at the transient
// operating point when the initial velocity was not set, then writes position, force, velocity and
// acceleration from the returned states.
DOMAINS_EXPORT long Simulate_MASS_TR(CModUser* u);
// Both DC functions of a velocity-force mass pass only the initial position to the kernel. Neither
// "M" nor the initial velocity enters the DC run.
DOMAINS_EXPORT long Initialize_MASS_TR_DC(CModUser* u);
DOMAINS_EXPORT long Simulate_MASS_TR_DC(CModUser* u);
// The Close_*_DC functions hand a value over to the AC functions below. Simulate_MASS_TR_AC
// returns 0 when ReadHandOver cannot read it, so the DC close has to run before the AC run.
DOMAINS_EXPORT long Close_MASS_TR_DC(CModUser* u);
DOMAINS_EXPORT long Initialize_MASS_TR_AC(CModUser* u);
DOMAINS_EXPORT long Simulate_MASS_TR_AC(CModUser* u);
// Each SaveInitVal takes an index and fills value through the reference. The mass ones forward to
// SaveMassInitVal and the limit-stop ones to SaveOneInitialValue with the position and
// initial-position names.
DOMAINS_EXPORT const char* SaveInitVal_MASS_TR(CModUser* u, int index, double& value);
// The rotational mass has the same nine functions as the translational one, bound to kRotationV
// instead of kTranslationV.
DOMAINS_EXPORT long Prepare_MASS_ROT(CModUser* u);
DOMAINS_EXPORT long Initialize_MASS_ROT(CModUser* u);
DOMAINS_EXPORT long Simulate_MASS_ROT(CModUser* u);
DOMAINS_EXPORT long Initialize_MASS_ROT_DC(CModUser* u);
DOMAINS_EXPORT long Simulate_MASS_ROT_DC(CModUser* u);
DOMAINS_EXPORT long Close_MASS_ROT_DC(CModUser* u);
DOMAINS_EXPORT long Initialize_MASS_ROT_AC(CModUser* u);
DOMAINS_EXPORT long Simulate_MASS_ROT_AC(CModUser* u);
DOMAINS_EXPORT const char* SaveInitVal_MASS_ROT(CModUser* u, int index, double& value);

// Springs.
DOMAINS_EXPORT long Prepare_SPRING_TR(CModUser* u);
// The velocity-force springs declare no Initialize for any analysis: DC has a Simulate and a
// Close, and AC has only a Simulate.
DOMAINS_EXPORT long Simulate_SPRING_TR(CModUser* u);
DOMAINS_EXPORT long Simulate_SPRING_TR_DC(CModUser* u);
DOMAINS_EXPORT long Close_SPRING_TR_DC(CModUser* u);
DOMAINS_EXPORT long Simulate_SPRING_TR_AC(CModUser* u);
DOMAINS_EXPORT const char* SaveInitVal_SPRING_TR(CModUser* u, int index, double& value);
DOMAINS_EXPORT long Prepare_SPRING_ROT(CModUser* u);
DOMAINS_EXPORT long Simulate_SPRING_ROT(CModUser* u);
DOMAINS_EXPORT long Simulate_SPRING_ROT_DC(CModUser* u);
DOMAINS_EXPORT long Close_SPRING_ROT_DC(CModUser* u);
DOMAINS_EXPORT long Simulate_SPRING_ROT_AC(CModUser* u);
DOMAINS_EXPORT const char* SaveInitVal_SPRING_ROT(CModUser* u, int index, double& value);

// Dampers.
DOMAINS_EXPORT long Prepare_DAMP_TR(CModUser* u);
// Simulate_DAMP_TR stamps "DAMPING" as a conductance through StampR. It returns 0 when StampR
// fails, before any output is written.
DOMAINS_EXPORT long Simulate_DAMP_TR(CModUser* u);
DOMAINS_EXPORT long Simulate_DAMP_TR_DC(CModUser* u);
// Close_DAMP_TR_DC hands "DAMPING" over. Both AC functions read it back and stamp the impedance
// 1/damping: for example, 2 Ns/m gives 0.5. A damping of 0 is stamped as the admittance 0 instead.
DOMAINS_EXPORT long Close_DAMP_TR_DC(CModUser* u);
DOMAINS_EXPORT long Initialize_DAMP_TR_AC(CModUser* u);
DOMAINS_EXPORT long Simulate_DAMP_TR_AC(CModUser* u);
DOMAINS_EXPORT long Prepare_DAMP_ROT(CModUser* u);
DOMAINS_EXPORT long Simulate_DAMP_ROT(CModUser* u);
DOMAINS_EXPORT long Simulate_DAMP_ROT_DC(CModUser* u);
DOMAINS_EXPORT long Close_DAMP_ROT_DC(CModUser* u);
DOMAINS_EXPORT long Initialize_DAMP_ROT_AC(CModUser* u);
DOMAINS_EXPORT long Simulate_DAMP_ROT_AC(CModUser* u);

// Limit stops.
DOMAINS_EXPORT long Prepare_LIMIT_TR(CModUser* u);
// LIMIT_TR and LIMIT_ROT have no DC Close and no AC Initialize. Their AC run calls
// Simulate_BASIC_LIMIT2_AC alone and takes nothing over from DC.
DOMAINS_EXPORT long Simulate_LIMIT_TR(CModUser* u);
DOMAINS_EXPORT long Simulate_LIMIT_TR_DC(CModUser* u);
DOMAINS_EXPORT long Simulate_LIMIT_TR_AC(CModUser* u);
DOMAINS_EXPORT const char* SaveInitVal_LIMIT_TR(CModUser* u, int index, double& value);
DOMAINS_EXPORT long Prepare_LIMIT_ROT(CModUser* u);
DOMAINS_EXPORT long Simulate_LIMIT_ROT(CModUser* u);
DOMAINS_EXPORT long Simulate_LIMIT_ROT_DC(CModUser* u);
DOMAINS_EXPORT long Simulate_LIMIT_ROT_AC(CModUser* u);
DOMAINS_EXPORT const char* SaveInitVal_LIMIT_ROT(CModUser* u, int index, double& value);
DOMAINS_EXPORT long Prepare_LIMIT_TRB(CModUser* u);
DOMAINS_EXPORT long Simulate_LIMIT_TRB(CModUser* u);
DOMAINS_EXPORT long Simulate_LIMIT_TRB_DC(CModUser* u);
// For LIMIT_TRB and LIMIT_ROTB, the DC Close stores a record built from the "ACROSS" state. Both
// AC functions return 0 when that record cannot be restored.
DOMAINS_EXPORT long Close_LIMIT_TRB_DC(CModUser* u);
DOMAINS_EXPORT long Initialize_LIMIT_TRB_AC(CModUser* u);
DOMAINS_EXPORT long Simulate_LIMIT_TRB_AC(CModUser* u);
DOMAINS_EXPORT long Prepare_LIMIT_ROTB(CModUser* u);
DOMAINS_EXPORT long Simulate_LIMIT_ROTB(CModUser* u);
DOMAINS_EXPORT long Simulate_LIMIT_ROTB_DC(CModUser* u);
DOMAINS_EXPORT long Close_LIMIT_ROTB_DC(CModUser* u);
DOMAINS_EXPORT long Initialize_LIMIT_ROTB_AC(CModUser* u);
DOMAINS_EXPORT long Simulate_LIMIT_ROTB_AC(CModUser* u);

// Spacers; the velocity-force ones have no catalogue entry.
DOMAINS_EXPORT long Prepare_SPACER_TR(CModUser* u);
// Unlike the position-force spacers, SPACER_TR and SPACER_ROT declare no DC or AC function.
DOMAINS_EXPORT long Simulate_SPACER_TR(CModUser* u);
DOMAINS_EXPORT long Prepare_SPACER_ROT(CModUser* u);
DOMAINS_EXPORT long Simulate_SPACER_ROT(CModUser* u);
DOMAINS_EXPORT long Prepare_SPACER_TRB(CModUser* u);
DOMAINS_EXPORT long Simulate_SPACER_TRB(CModUser* u);
// SPACER_TRB and SPACER_ROTB close their DC run but declare no AC Initialize.
DOMAINS_EXPORT long Simulate_SPACER_TRB_DC(CModUser* u);
DOMAINS_EXPORT long Close_SPACER_TRB_DC(CModUser* u);
DOMAINS_EXPORT long Simulate_SPACER_TRB_AC(CModUser* u);
DOMAINS_EXPORT long Prepare_SPACER_ROTB(CModUser* u);
DOMAINS_EXPORT long Simulate_SPACER_ROTB(CModUser* u);
DOMAINS_EXPORT long Simulate_SPACER_ROTB_DC(CModUser* u);
DOMAINS_EXPORT long Close_SPACER_ROTB_DC(CModUser* u);
DOMAINS_EXPORT long Simulate_SPACER_ROTB_AC(CModUser* u);

// Position-force springs, dampers and masses.
DOMAINS_EXPORT long Prepare_SPRING_TRB(CModUser* u);
// The position-force springs, dampers and masses each declare an AC Initialize, which the
// velocity-force springs lack. The masses also keep a transient and a DC Initialize and a
// SaveInitVal.
DOMAINS_EXPORT long Simulate_SPRING_TRB(CModUser* u);
DOMAINS_EXPORT long Simulate_SPRING_TRB_DC(CModUser* u);
DOMAINS_EXPORT long Close_SPRING_TRB_DC(CModUser* u);
DOMAINS_EXPORT long Initialize_SPRING_TRB_AC(CModUser* u);
DOMAINS_EXPORT long Simulate_SPRING_TRB_AC(CModUser* u);
DOMAINS_EXPORT long Prepare_SPRING_ROTB(CModUser* u);
DOMAINS_EXPORT long Simulate_SPRING_ROTB(CModUser* u);
DOMAINS_EXPORT long Simulate_SPRING_ROTB_DC(CModUser* u);
DOMAINS_EXPORT long Close_SPRING_ROTB_DC(CModUser* u);
DOMAINS_EXPORT long Initialize_SPRING_ROTB_AC(CModUser* u);
DOMAINS_EXPORT long Simulate_SPRING_ROTB_AC(CModUser* u);
DOMAINS_EXPORT long Prepare_DAMP_TRB(CModUser* u);
DOMAINS_EXPORT long Simulate_DAMP_TRB(CModUser* u);
DOMAINS_EXPORT long Simulate_DAMP_TRB_DC(CModUser* u);
DOMAINS_EXPORT long Close_DAMP_TRB_DC(CModUser* u);
DOMAINS_EXPORT long Initialize_DAMP_TRB_AC(CModUser* u);
DOMAINS_EXPORT long Simulate_DAMP_TRB_AC(CModUser* u);
DOMAINS_EXPORT long Prepare_DAMP_ROTB(CModUser* u);
DOMAINS_EXPORT long Simulate_DAMP_ROTB(CModUser* u);
DOMAINS_EXPORT long Simulate_DAMP_ROTB_DC(CModUser* u);
DOMAINS_EXPORT long Close_DAMP_ROTB_DC(CModUser* u);
DOMAINS_EXPORT long Initialize_DAMP_ROTB_AC(CModUser* u);
DOMAINS_EXPORT long Simulate_DAMP_ROTB_AC(CModUser* u);
DOMAINS_EXPORT long Prepare_MASS_TRB(CModUser* u);
DOMAINS_EXPORT long Initialize_MASS_TRB(CModUser* u);
DOMAINS_EXPORT long Simulate_MASS_TRB(CModUser* u);
DOMAINS_EXPORT long Initialize_MASS_TRB_DC(CModUser* u);
DOMAINS_EXPORT long Simulate_MASS_TRB_DC(CModUser* u);
DOMAINS_EXPORT long Close_MASS_TRB_DC(CModUser* u);
DOMAINS_EXPORT long Initialize_MASS_TRB_AC(CModUser* u);
DOMAINS_EXPORT long Simulate_MASS_TRB_AC(CModUser* u);
DOMAINS_EXPORT const char* SaveInitVal_MASS_TRB(CModUser* u, int index, double& value);
DOMAINS_EXPORT long Prepare_MASS_ROTB(CModUser* u);
DOMAINS_EXPORT long Initialize_MASS_ROTB(CModUser* u);
DOMAINS_EXPORT long Simulate_MASS_ROTB(CModUser* u);
DOMAINS_EXPORT long Initialize_MASS_ROTB_DC(CModUser* u);
DOMAINS_EXPORT long Simulate_MASS_ROTB_DC(CModUser* u);
DOMAINS_EXPORT long Close_MASS_ROTB_DC(CModUser* u);
DOMAINS_EXPORT long Initialize_MASS_ROTB_AC(CModUser* u);
DOMAINS_EXPORT long Simulate_MASS_ROTB_AC(CModUser* u);
DOMAINS_EXPORT const char* SaveInitVal_MASS_ROTB(CModUser* u, int index, double& value);

// Meters: velocity, force (torque), position and power of both formulations.
DOMAINS_EXPORT long Prepare_VM_TR(CModUser* u);
// VM_TR and VM_ROT have transient and AC functions only. Their position-force forms VM_TRB and
// VM_ROTB add a DC Simulate and no DC Close.
DOMAINS_EXPORT long Simulate_VM_TR(CModUser* u);
DOMAINS_EXPORT long Simulate_VM_TR_AC(CModUser* u);
DOMAINS_EXPORT long Prepare_VM_ROT(CModUser* u);
DOMAINS_EXPORT long Simulate_VM_ROT(CModUser* u);
DOMAINS_EXPORT long Simulate_VM_ROT_AC(CModUser* u);
DOMAINS_EXPORT long Prepare_VM_TRB(CModUser* u);
DOMAINS_EXPORT long Simulate_VM_TRB(CModUser* u);
DOMAINS_EXPORT long Simulate_VM_TRB_DC(CModUser* u);
DOMAINS_EXPORT long Simulate_VM_TRB_AC(CModUser* u);
DOMAINS_EXPORT long Prepare_VM_ROTB(CModUser* u);
DOMAINS_EXPORT long Simulate_VM_ROTB(CModUser* u);
DOMAINS_EXPORT long Simulate_VM_ROTB_DC(CModUser* u);
DOMAINS_EXPORT long Simulate_VM_ROTB_AC(CModUser* u);
// The four force meters run on the through-meter kernel and declare Prepare, Simulate and an AC
// Simulate each.
DOMAINS_EXPORT long Prepare_FM_TR(CModUser* u);
DOMAINS_EXPORT long Simulate_FM_TR(CModUser* u);
DOMAINS_EXPORT long Simulate_FM_TR_AC(CModUser* u);
DOMAINS_EXPORT long Prepare_FM_ROT(CModUser* u);
DOMAINS_EXPORT long Simulate_FM_ROT(CModUser* u);
DOMAINS_EXPORT long Simulate_FM_ROT_AC(CModUser* u);
DOMAINS_EXPORT long Prepare_FM_TRB(CModUser* u);
DOMAINS_EXPORT long Simulate_FM_TRB(CModUser* u);
DOMAINS_EXPORT long Simulate_FM_TRB_AC(CModUser* u);
DOMAINS_EXPORT long Prepare_FM_ROTB(CModUser* u);
DOMAINS_EXPORT long Simulate_FM_ROTB(CModUser* u);
DOMAINS_EXPORT long Simulate_FM_ROTB_AC(CModUser* u);
// The SM meters split the other way round: SM_TRB and SM_ROTB have no DC function, while SM_TR and
// SM_ROT have a DC Simulate and a DC Close.
DOMAINS_EXPORT long Prepare_SM_TRB(CModUser* u);
DOMAINS_EXPORT long Simulate_SM_TRB(CModUser* u);
DOMAINS_EXPORT long Simulate_SM_TRB_AC(CModUser* u);
DOMAINS_EXPORT long Prepare_SM_ROTB(CModUser* u);
DOMAINS_EXPORT long Simulate_SM_ROTB(CModUser* u);
DOMAINS_EXPORT long Simulate_SM_ROTB_AC(CModUser* u);
DOMAINS_EXPORT long Prepare_SM_TR(CModUser* u);
DOMAINS_EXPORT long Simulate_SM_TR(CModUser* u);
DOMAINS_EXPORT long Simulate_SM_TR_DC(CModUser* u);
DOMAINS_EXPORT long Close_SM_TR_DC(CModUser* u);
DOMAINS_EXPORT long Simulate_SM_TR_AC(CModUser* u);
DOMAINS_EXPORT long Prepare_SM_ROT(CModUser* u);
DOMAINS_EXPORT long Simulate_SM_ROT(CModUser* u);
DOMAINS_EXPORT long Simulate_SM_ROT_DC(CModUser* u);
DOMAINS_EXPORT long Close_SM_ROT_DC(CModUser* u);
DOMAINS_EXPORT long Simulate_SM_ROT_AC(CModUser* u);
// The WM meters follow the VM pattern, with a DC Simulate only in the position-force forms WM_TRB
// and WM_ROTB.
DOMAINS_EXPORT long Prepare_WM_TR(CModUser* u);
DOMAINS_EXPORT long Simulate_WM_TR(CModUser* u);
DOMAINS_EXPORT long Simulate_WM_TR_AC(CModUser* u);
DOMAINS_EXPORT long Prepare_WM_ROT(CModUser* u);
DOMAINS_EXPORT long Simulate_WM_ROT(CModUser* u);
DOMAINS_EXPORT long Simulate_WM_ROT_AC(CModUser* u);
DOMAINS_EXPORT long Prepare_WM_TRB(CModUser* u);
DOMAINS_EXPORT long Simulate_WM_TRB(CModUser* u);
DOMAINS_EXPORT long Simulate_WM_TRB_DC(CModUser* u);
DOMAINS_EXPORT long Simulate_WM_TRB_AC(CModUser* u);
DOMAINS_EXPORT long Prepare_WM_ROTB(CModUser* u);
DOMAINS_EXPORT long Simulate_WM_ROTB(CModUser* u);
DOMAINS_EXPORT long Simulate_WM_ROTB_DC(CModUser* u);
DOMAINS_EXPORT long Simulate_WM_ROTB_AC(CModUser* u);
