// The exported functions of the mechanical models, as their rows in
// ModelTable.def bind them.
#pragma once

#include "domains/frame/Export.h"
#include "hostapi/ModUser.h"

// Masses.
DOMAINS_EXPORT long Prepare_MASS_TR(CModUser* u);
DOMAINS_EXPORT long Initialize_MASS_TR(CModUser* u);
DOMAINS_EXPORT long Simulate_MASS_TR(CModUser* u);
DOMAINS_EXPORT long Initialize_MASS_TR_DC(CModUser* u);
DOMAINS_EXPORT long Simulate_MASS_TR_DC(CModUser* u);
DOMAINS_EXPORT long Close_MASS_TR_DC(CModUser* u);
DOMAINS_EXPORT long Initialize_MASS_TR_AC(CModUser* u);
DOMAINS_EXPORT long Simulate_MASS_TR_AC(CModUser* u);
DOMAINS_EXPORT const char* SaveInitVal_MASS_TR(CModUser* u, int index, double& value);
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
DOMAINS_EXPORT long Simulate_DAMP_TR(CModUser* u);
DOMAINS_EXPORT long Simulate_DAMP_TR_DC(CModUser* u);
DOMAINS_EXPORT long Close_DAMP_TR_DC(CModUser* u);
DOMAINS_EXPORT long Initialize_DAMP_TR_AC(CModUser* u);
DOMAINS_EXPORT long Simulate_DAMP_TR_AC(CModUser* u);
DOMAINS_EXPORT long Prepare_DAMP_ROT(CModUser* u);
DOMAINS_EXPORT long Simulate_DAMP_ROT(CModUser* u);
DOMAINS_EXPORT long Simulate_DAMP_ROT_DC(CModUser* u);
DOMAINS_EXPORT long Close_DAMP_ROT_DC(CModUser* u);
DOMAINS_EXPORT long Initialize_DAMP_ROT_AC(CModUser* u);
DOMAINS_EXPORT long Simulate_DAMP_ROT_AC(CModUser* u);
