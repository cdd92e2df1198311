// Storage kernel BASIC_C2: one pin x0 and the stored quantity x1 = C*x0; the
// flow out of the pin is dx1/dt (the thermal capacitance: x1 is heat, Ws).
// The simulate routines of transient and DC are inline (StorageKernel.h).
#include "ModelChoices.h"
#include "PassiveKernels.h"

using namespace domains;

namespace {

// Row 1: x0 - x1/C = 0.
void DeclareStorageRow(CModUser* u)
{
    u->SetSymbolicGSEntry(1, 0);
    u->SetSymbolicGSEntry(1, 1);
    u->SetRealGSEntry(1, 0, 1.0);
}

}  // namespace

// Starts the thermal capacitance at "T0": stored heat "T0" * "C_TH".
DOMAINS_EXPORT long Initialize_BASIC_C2(CModUser* u)
{
    u->SetSymbolicGSEntry(0, 1, 0, GS_ENTRY_DERIVATIVE);
    DeclareStorageRow(u);
    const double stored = InitialStoredQuantity(u);
    if (!UsableValue(u, stored, "initial stored quantity"))
        return 0;
    u->SetSVVal(1, stored);
    return 1;
}

DOMAINS_EXPORT long Initialize_BASIC_C2_DC(CModUser* u)
{
    DeclareStorageRow(u);
    return 1;
}

long domains::Close_BASIC_C2_DC(CModUser* u, double value)
{
    StoreHandOver(u, &value, 1);
    return 1;
}

DOMAINS_EXPORT long Initialize_BASIC_C2_AC(CModUser* u)
{
    u->SetSymbolicGSEntry(0, 1);
    DeclareStorageRow(u);
    return 1;
}

// Capacity from the DC hand-over.
long domains::Simulate_BASIC_C2_AC(CModUser* u)
{
    double C = 0.0;
    if (!ReadHandOver(u, &C, 1) || !UsableDivisor(u, C, "capacity"))
        return 0;
    const CComplex P = getISIM_ECM_P(u);
    u->SetCplxGSEntry(0, 1, P);
    u->SetCplxGSEntry(1, 1, CComplex(-1.0 / C, 0.0));
    u->SetValNode_State("ACROSS", u->GetCplxSVVal(0));
    u->SetValNode_State("THROUGH", P * u->GetCplxSVVal(1));
    return 1;
}
