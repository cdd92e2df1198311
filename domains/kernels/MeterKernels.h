// Meter kernels: through (AM), across (VM), differentiating (DVM) and
// integrating (IVM) meters, and the power meters WM, DWM and DWM2, whose
// across pair is pins 0 and 1 and whose flow x4 runs from pin 2 to pin 3.
#pragma once

#include "domains/frame/Export.h"
#include "hostapi/ModUser.h"

DOMAINS_EXPORT long Initialize_BASIC_AM(CModUser* u);
DOMAINS_EXPORT long Initialize_BASIC_AM_AC(CModUser* u);
DOMAINS_EXPORT long Initialize_BASIC_VM(CModUser* u);
DOMAINS_EXPORT long Initialize_BASIC_DVM(CModUser* u);
DOMAINS_EXPORT long Initialize_BASIC_IVM(CModUser* u);
DOMAINS_EXPORT long Initialize_BASIC_WM(CModUser* u);
DOMAINS_EXPORT long Close_BASIC_WM_DC(CModUser* u);
DOMAINS_EXPORT long Initialize_BASIC_WM_AC(CModUser* u);
DOMAINS_EXPORT long Initialize_BASIC_DWM(CModUser* u);
DOMAINS_EXPORT long Close_BASIC_DWM_DC(CModUser* u);
DOMAINS_EXPORT long Initialize_BASIC_DWM_AC(CModUser* u);
DOMAINS_EXPORT long Initialize_BASIC_DWM2(CModUser* u);
DOMAINS_EXPORT long Close_BASIC_DWM2_DC(CModUser* u);
DOMAINS_EXPORT long Initialize_BASIC_DWM2_AC(CModUser* u);

namespace domains {

// Through meter: "THROUGH" = x2, the flow from pin 0 to pin 1.
long Simulate_BASIC_AM(CModUser* u);
long Simulate_BASIC_AM_AC(CModUser* u);

// Across meter: "ACROSS" = x0 - x1.
long Simulate_BASIC_VM(CModUser* u);
long Simulate_BASIC_VM_AC(CModUser* u);

// Differentiating across meter (transient and AC): "ACROSS" = d(x0 - x1)/dt.
long Simulate_BASIC_DVM(CModUser* u);
long Simulate_BASIC_DVM_AC(CModUser* u);

// Integrating across meter: "IACROSS" = x2, initial value plus the integral.
long Simulate_BASIC_IVM(CModUser* u);
long Simulate_BASIC_IVM_AC(CModUser* u);

// Power meter: "ACROSS", "THROUGH", "POWER" = across * through; AC power is
// the linearisation around the handed-over DC point.
long Simulate_BASIC_WM(CModUser* u);
long Simulate_BASIC_WM_AC(CModUser* u);

// Power meter over the rate of change of the across difference.
long Simulate_BASIC_DWM(CModUser* u);
long Simulate_BASIC_DWM_DC(CModUser* u);
long Simulate_BASIC_DWM_AC(CModUser* u);

// Power meter over the rate of change of the through quantity.
long Simulate_BASIC_DWM2(CModUser* u);
long Simulate_BASIC_DWM2_AC(CModUser* u);

}  // namespace domains
