// The exported functions of the hydraulic, thermal and magnetic elements and
// meters, as the catalogue binds them.
#pragma once

#include "domains/frame/Export.h"
#include "hostapi/ModUser.h"

// Meters: prepare, simulate (transient and DC) and AC simulate.
#define FTM_METERS(X) X(PM) X(QM) X(WM_HYD) X(THM) X(HFM) X(VM_MAG) X(FLUXM) X(WM_MAG)
#define DECLARE_METER(M)                              \
    DOMAINS_EXPORT long Prepare_##M(CModUser* u);     \
    DOMAINS_EXPORT long Simulate_##M(CModUser* u);    \
    DOMAINS_EXPORT long Simulate_##M##_AC(CModUser* u);
FTM_METERS(DECLARE_METER)
#undef DECLARE_METER

// Resistances: hydraulic conductance, thermal resistance, reluctance.
DOMAINS_EXPORT long Prepare_RHYD(CModUser* u);
DOMAINS_EXPORT long Simulate_RHYD(CModUser* u);
DOMAINS_EXPORT long Simulate_RHYD_DC(CModUser* u);
DOMAINS_EXPORT long Close_RHYD_DC(CModUser* u);
DOMAINS_EXPORT long Initialize_RHYD_AC(CModUser* u);
DOMAINS_EXPORT long Simulate_RHYD_AC(CModUser* u);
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
DOMAINS_EXPORT long Initialize_CHYD(CModUser* u);
DOMAINS_EXPORT long Simulate_CHYD(CModUser* u);
DOMAINS_EXPORT long Validate_CHYD(CModUser* u);
DOMAINS_EXPORT const char* SaveInitVal_CHYD(CModUser* u, int index, double& value);
DOMAINS_EXPORT long Initialize_CHYD_DC(CModUser* u);
DOMAINS_EXPORT long Simulate_CHYD_DC(CModUser* u);
DOMAINS_EXPORT long Close_CHYD_DC(CModUser* u);
DOMAINS_EXPORT long Simulate_CHYD_AC(CModUser* u);

// Pipe inertance.
DOMAINS_EXPORT long Prepare_LHYD(CModUser* u);
DOMAINS_EXPORT long Initialize_LHYD(CModUser* u);
DOMAINS_EXPORT long Simulate_LHYD(CModUser* u);
DOMAINS_EXPORT const char* SaveInitVal_LHYD(CModUser* u, int index, double& value);
DOMAINS_EXPORT long Simulate_LHYD_DC(CModUser* u);
DOMAINS_EXPORT long Close_LHYD_DC(CModUser* u);
DOMAINS_EXPORT long Simulate_LHYD_AC(CModUser* u);

// Thermal capacitance.
DOMAINS_EXPORT long Prepare_CTH(CModUser* u);
DOMAINS_EXPORT long Simulate_CTH(CModUser* u);
DOMAINS_EXPORT const char* SaveInitVal_CTH(CModUser* u, int index, double& value);
DOMAINS_EXPORT long Simulate_CTH_DC(CModUser* u);
DOMAINS_EXPORT long Close_CTH_DC(CModUser* u);
DOMAINS_EXPORT long Simulate_CTH_AC(CModUser* u);
