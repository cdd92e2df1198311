// The exported functions of the converters between domains, as their rows
// in ModelTable.def bind them, and the nature check of the domain connector.
#pragma once

#include "domains/frame/Export.h"
#include "hostapi/ModUser.h"

// 1 when a domain connector may join nets of the two natures (compared
// without regard to case): every pair but two different mechanical natures.
DOMAINS_EXPORT int CanConvertDomain(const char* nature1, const char* nature2);

// Electromagnetic coil.
DOMAINS_EXPORT long Prepare_ELTOMAG(CModUser* u);
DOMAINS_EXPORT long Initialize_ELTOMAG(CModUser* u);
DOMAINS_EXPORT long Simulate_ELTOMAG(CModUser* u);
DOMAINS_EXPORT const char* SaveInitVal_ELTOMAG(CModUser* u, int index, double& value);
DOMAINS_EXPORT long Initialize_ELTOMAG_DC(CModUser* u);
DOMAINS_EXPORT long Simulate_ELTOMAG_DC(CModUser* u);
DOMAINS_EXPORT long Close_ELTOMAG_DC(CModUser* u);
DOMAINS_EXPORT long Initialize_ELTOMAG_AC(CModUser* u);
DOMAINS_EXPORT long Simulate_ELTOMAG_AC(CModUser* u);

// Position/velocity converters.
DOMAINS_EXPORT long Prepare_TRB_TR(CModUser* u);
DOMAINS_EXPORT long Initialize_TRB_TR(CModUser* u);
DOMAINS_EXPORT long Simulate_TRB_TR(CModUser* u);
DOMAINS_EXPORT long Initialize_TRB_TR_DC(CModUser* u);
DOMAINS_EXPORT long Simulate_TRB_TR_DC(CModUser* u);
DOMAINS_EXPORT long Close_TRB_TR_DC(CModUser* u);
DOMAINS_EXPORT long Initialize_TRB_TR_AC(CModUser* u);
DOMAINS_EXPORT long Simulate_TRB_TR_AC(CModUser* u);
DOMAINS_EXPORT long Prepare_ROTB_ROT(CModUser* u);
DOMAINS_EXPORT long Initialize_ROTB_ROT(CModUser* u);
DOMAINS_EXPORT long Simulate_ROTB_ROT(CModUser* u);
DOMAINS_EXPORT long Initialize_ROTB_ROT_DC(CModUser* u);
DOMAINS_EXPORT long Simulate_ROTB_ROT_DC(CModUser* u);
DOMAINS_EXPORT long Close_ROTB_ROT_DC(CModUser* u);
DOMAINS_EXPORT long Initialize_ROTB_ROT_AC(CModUser* u);
DOMAINS_EXPORT long Simulate_ROTB_ROT_AC(CModUser* u);

// Domain connector.
DOMAINS_EXPORT long Prepare_D2D(CModUser* u);
DOMAINS_EXPORT long Initialize_D2D(CModUser* u);
DOMAINS_EXPORT long Simulate_D2D(CModUser* u);
