// Resistive, capacitive, storage and inductive kernels: the stamps of the
// passive linear elements of every domain, with their DC hand-over.
#pragma once

#include "ElementValues.h"
#include "ResistiveKernel.h"
#include "StorageKernel.h"
#include "domains/frame/Export.h"
#include "hostapi/ModUser.h"

// Exported: bound by the catalogue as a model's initialize or close function.
DOMAINS_EXPORT long Initialize_BASIC_R(CModUser* u);
DOMAINS_EXPORT long Initialize_BASIC_R_DC(CModUser* u);
DOMAINS_EXPORT long Close_BASIC_R_DC(CModUser* u);
DOMAINS_EXPORT long Initialize_BASIC_R_AC(CModUser* u);
DOMAINS_EXPORT long Initialize_BASIC_C(CModUser* u);
DOMAINS_EXPORT long Initialize_BASIC_C_DC(CModUser* u);
DOMAINS_EXPORT long Close_BASIC_C_DC(CModUser* u);
DOMAINS_EXPORT long Initialize_BASIC_C2(CModUser* u);
DOMAINS_EXPORT long Initialize_BASIC_C2_DC(CModUser* u);
DOMAINS_EXPORT long Initialize_BASIC_C2_AC(CModUser* u);
DOMAINS_EXPORT long Initialize_BASIC_L_DC(CModUser* u);
DOMAINS_EXPORT long Initialize_BASIC_L_AC(CModUser* u);

namespace domains {

// Resistive kernel, conductance G (flow G*(x0 - x1)); in transient x2
// integrates the across difference. The AC routines take the resistance.
// (Simulate_BASIC_R and Simulate_BASIC_R_DC: ResistiveKernel.h.)
long Simulate_BASIC_R_AC(CModUser* u);
long Initialize_BASIC_R_AC_VAL(CModUser* u, const CComplex& Z);
long Simulate_BASIC_R_AC_VAL(CModUser* u, const CComplex& Z);
// The same stamp from the admittance Y, which may be 0 (an open element).
long Initialize_BASIC_R_AC_Y(CModUser* u, const CComplex& Y);
long Simulate_BASIC_R_AC_Y(CModUser* u, const CComplex& Y);

// Capacitive kernel, coefficient d (flow d * d(x0 - x1)/dt).
long Simulate_BASIC_C(CModUser* u, double d);
long Simulate_BASIC_C_DC(CModUser* u, double d);
long Initialize_BASIC_C_AC(CModUser* u);
long Simulate_BASIC_C_AC(CModUser* u, const CComplex& d);

// Storage kernel, one pin x0 and the stored quantity x1 = C*x0; the flow out
// of the pin is dx1/dt.
// (Simulate_BASIC_C2 and Simulate_BASIC_C2_DC: StorageKernel.h.)
long Close_BASIC_C2_DC(CModUser* u, double value);
long Simulate_BASIC_C2_AC(CModUser* u);

// Inductive kernel, inductance L: x2 integrates the across difference and
// the flow is x2/L.
long Initialize_BASIC_L(CModUser* u, double L, double F0);
long Simulate_BASIC_L(CModUser* u, double L);
long Simulate_BASIC_L_DC(CModUser* u, double L);
long Simulate_BASIC_L_AC(CModUser* u, const CComplex& L);

// DC hand-over: a DC close routine stores n doubles; the AC routines of the
// same instance read them back. ReadHandOver reports a level-0 error and
// returns false when the DC analysis stored fewer than n.
void StoreHandOver(CModUser* u, const double* values, int n);
// Hands one parameter's present value over; returns 1.
long HandOverParameter(CModUser* u, const char* parameter);
bool ReadHandOver(CModUser* u, double* values, int n);

}  // namespace domains
