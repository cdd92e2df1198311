// The exported functions of the hydraulic, thermal and magnetic elements and
// meters, as their rows in ModelTable.cpp bind them, and the shapes of all of
// them.
#pragma once

#include "Shapes.h"
#include "domains/frame/Export.h"
#include "domains/frame/ModelShape.h"
#include "hostapi/ModUser.h"

// Resistances: hydraulic conductance, thermal resistance, reluctance.
DOMAINS_EXPORT long Prepare_RHYD(CModUser* u);
// RHYD takes its transient and DC Initialize from the BASIC_R kernel. It therefore declares only a
// Simulate per analysis, its own DC Close and its own AC Initialize.
DOMAINS_EXPORT long Simulate_RHYD(CModUser* u);
DOMAINS_EXPORT long Simulate_RHYD_DC(CModUser* u);
DOMAINS_EXPORT long Close_RHYD_DC(CModUser* u);
DOMAINS_EXPORT long Initialize_RHYD_AC(CModUser* u);
DOMAINS_EXPORT long Simulate_RHYD_AC(CModUser* u);
// RESISTANCE_ROW pastes Simulate_M, Simulate_M_DC and Simulate_M_AC from the model name, so RTH
// and RMAG must keep exactly these names. Their Initialize functions and DC Close come from the
// BASIC_R kernel.
DOMAINS_EXPORT long Prepare_RTH(CModUser* u);
DOMAINS_EXPORT long Simulate_RTH(CModUser* u);
DOMAINS_EXPORT long Simulate_RTH_DC(CModUser* u);
DOMAINS_EXPORT long Simulate_RTH_AC(CModUser* u);
DOMAINS_EXPORT long Prepare_RMAG(CModUser* u);
DOMAINS_EXPORT long Simulate_RMAG(CModUser* u);
DOMAINS_EXPORT long Simulate_RMAG_DC(CModUser* u);
DOMAINS_EXPORT long Simulate_RMAG_AC(CModUser* u);

// Compressible fluid volume with its low-pressure limit.
DOMAINS_EXPORT long Prepare_CHYD(CModUser* u);
// CHYD is the only model here with its own Validate. Validate_CHYD stores the accepted pressure in
// P_OLD, and Simulate_CHYD compares it with the new pressure to find a step across -1E5 Pa.
DOMAINS_EXPORT long Initialize_CHYD(CModUser* u);
DOMAINS_EXPORT long Simulate_CHYD(CModUser* u);
DOMAINS_EXPORT long Validate_CHYD(CModUser* u);
DOMAINS_EXPORT const char* SaveInitVal_CHYD(CModUser* u, int index, double& value);
// CHYD has its own DC Initialize and Close. Close_CHYD_DC hands the capacity over at the end of
// DC, and the AC stamp built through Simulate_CHYD_AC uses it; the AC Initialize is the kernel's
// Initialize_BASIC_C2_AC.
DOMAINS_EXPORT long Initialize_CHYD_DC(CModUser* u);
DOMAINS_EXPORT long Simulate_CHYD_DC(CModUser* u);
DOMAINS_EXPORT long Close_CHYD_DC(CModUser* u);
DOMAINS_EXPORT long Simulate_CHYD_AC(CModUser* u);

// Pipe inertance.
DOMAINS_EXPORT long Prepare_LHYD(CModUser* u);
// LHYD's DC and AC Initialize come from the BASIC_L kernels; its transient Initialize and
// SaveInitVal are its own.
DOMAINS_EXPORT long Initialize_LHYD(CModUser* u);
DOMAINS_EXPORT long Simulate_LHYD(CModUser* u);
DOMAINS_EXPORT const char* SaveInitVal_LHYD(CModUser* u, int index, double& value);
DOMAINS_EXPORT long Simulate_LHYD_DC(CModUser* u);
DOMAINS_EXPORT long Close_LHYD_DC(CModUser* u);
DOMAINS_EXPORT long Simulate_LHYD_AC(CModUser* u);

// Thermal capacitance.
DOMAINS_EXPORT long Prepare_CTH(CModUser* u);
// CTH declares no Initialize: Initialize_BASIC_C2 and its DC and AC forms serve all three
// analyses.
DOMAINS_EXPORT long Simulate_CTH(CModUser* u);
DOMAINS_EXPORT const char* SaveInitVal_CTH(CModUser* u, int index, double& value);
DOMAINS_EXPORT long Simulate_CTH_DC(CModUser* u);
DOMAINS_EXPORT long Close_CTH_DC(CModUser* u);
DOMAINS_EXPORT long Simulate_CTH_AC(CModUser* u);

// Meters: pressure, flow and hydraulic power; temperature and heat flow;
// magnetic voltage, flux and magnetic power.
DOMAINS_EXPORT long Prepare_PM(CModUser* u);
// METER_ROW pastes Prepare_M, Simulate_M and Simulate_M_AC from the model name, so each meter
// declares exactly these three. Simulate_M serves both transient and DC.
DOMAINS_EXPORT long Simulate_PM(CModUser* u);
DOMAINS_EXPORT long Simulate_PM_AC(CModUser* u);
DOMAINS_EXPORT long Prepare_QM(CModUser* u);
DOMAINS_EXPORT long Simulate_QM(CModUser* u);
DOMAINS_EXPORT long Simulate_QM_AC(CModUser* u);
DOMAINS_EXPORT long Prepare_WM_HYD(CModUser* u);
DOMAINS_EXPORT long Simulate_WM_HYD(CModUser* u);
DOMAINS_EXPORT long Simulate_WM_HYD_AC(CModUser* u);
DOMAINS_EXPORT long Prepare_THM(CModUser* u);
DOMAINS_EXPORT long Simulate_THM(CModUser* u);
DOMAINS_EXPORT long Simulate_THM_AC(CModUser* u);
DOMAINS_EXPORT long Prepare_HFM(CModUser* u);
DOMAINS_EXPORT long Simulate_HFM(CModUser* u);
DOMAINS_EXPORT long Simulate_HFM_AC(CModUser* u);
DOMAINS_EXPORT long Prepare_VM_MAG(CModUser* u);
DOMAINS_EXPORT long Simulate_VM_MAG(CModUser* u);
DOMAINS_EXPORT long Simulate_VM_MAG_AC(CModUser* u);
DOMAINS_EXPORT long Prepare_FLUXM(CModUser* u);
DOMAINS_EXPORT long Simulate_FLUXM(CModUser* u);
DOMAINS_EXPORT long Simulate_FLUXM_AC(CModUser* u);
DOMAINS_EXPORT long Prepare_WM_MAG(CModUser* u);
DOMAINS_EXPORT long Simulate_WM_MAG(CModUser* u);
DOMAINS_EXPORT long Simulate_WM_MAG_AC(CModUser* u);
