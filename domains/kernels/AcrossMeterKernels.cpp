// Across meters: BASIC_VM (across difference), BASIC_DVM (its rate of
// change) and BASIC_IVM (its integral from an initial value). The first two
// are ideal probes with no matrix entries.

#include "MeterKernels.h"
#include "ModelChoices.h"
#include "SourceKernels.h"

using namespace domains;

DOMAINS_EXPORT long Initialize_BASIC_VM(CModUser*) { return 1; }

long domains::Simulate_BASIC_VM(CModUser* u)
{
    u->SetRealRSEntry(0, 0.0);
    u->SetRealRSEntry(1, 0.0);
    u->SetValNode_State("ACROSS", AcrossOf(u));
    return 1;
}

long domains::Simulate_BASIC_VM_AC(CModUser* u)
{
    u->SetValNode_State("ACROSS", AcrossPhasorOf(u));
    return 1;
}

DOMAINS_EXPORT long Initialize_BASIC_DVM(CModUser*) { return 1; }

long domains::Simulate_BASIC_DVM(CModUser* u)
{
    u->SetValNode_State("ACROSS", getISIM_BASE(u) != 0.0 ? DAcrossOf(u) : 0.0);
    u->SetRealRSEntry(0, 0.0);
    u->SetRealRSEntry(1, 0.0);
    return 1;
}

long domains::Simulate_BASIC_DVM_AC(CModUser* u)
{
    u->SetCplxRSEntry(0, CComplex());
    u->SetCplxRSEntry(1, CComplex());
    u->SetValNode_State("ACROSS", getISIM_ECM_P(u) * AcrossPhasorOf(u));
    return 1;
}

// Row 2: (x0 - x1) - dx2/dt = 0, from the initial position or angle of the
// velocity-force position meters.
DOMAINS_EXPORT long Initialize_BASIC_IVM(CModUser* u)
{
    u->SetSymbolicGSEntry(2, 0);
    u->SetSymbolicGSEntry(2, 1);
    u->SetSymbolicGSEntry(2, 2, 0, GS_ENTRY_DERIVATIVE);
    u->SetRealGSEntry(2, 0, 1.0);
    u->SetRealGSEntry(2, 1, -1.0);
    u->SetSVVal(2, InitialIntegral(u));
    return 1;
}

long domains::Simulate_BASIC_IVM(CModUser* u)
{
    u->SetRealGSEntry(2, 2, -getISIM_ECM_D_DT(u));
    u->SetRealRSEntry(0, 0.0);
    u->SetRealRSEntry(1, 0.0);
    u->SetRealRSEntry(2, 0.0);
    u->SetValNode_State("IACROSS", u->GetSVVal(2));
    return 1;
}

long domains::Simulate_BASIC_IVM_AC(CModUser* u)
{
    const CComplex P = getISIM_ECM_P(u);
    // At zero frequency the integral of a phasor is undefined: report 0.
    u->SetValNode_State("IACROSS", P == CComplex() ? CComplex() : AcrossPhasorOf(u) / P);
    return 1;
}
