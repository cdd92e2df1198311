// A model library of one model, RC_NODE: a node with a capacitance C and a
// conductance G to the reference, fed by a constant flow I, starting at V0:
// C dv/dt + G v = I. Built against an installed Domains tree.
#include "hostapi/ModUser.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Pin P (x0); x1 is a copy of x0 that carries the conductance, so that the
// derivative entry (0,0) holds C·D alone.
long Prepare(CModUser* u)
{
    u->AddNode__c("P", "THERMAL");
    u->AddNode_nc("C", 1.0, NODE_KIND_PARAMETER, 0);
    u->AddNode_nc("G", 1.0, NODE_KIND_PARAMETER, 0);
    u->AddNode_nc("I", 0.0, NODE_KIND_PARAMETER, 0);
    u->AddNode_nc("V0", 0.0, NODE_KIND_PARAMETER, 0);
    u->AddNode_nc("V", 2.0, NODE_KIND_OUTPUT, 0);
    return 1;
}

long Initialize(CModUser* u)
{
    const bool transient = u->GetAnalysisType() == ANLS_TRANSIENT;
    if (transient)
        u->SetSymbolicGSEntry(0, 0, 0, GS_ENTRY_DERIVATIVE);
    u->SetSymbolicGSEntry(0, 1);
    u->SetSymbolicGSEntry(1, 0);
    u->SetSymbolicGSEntry(1, 1);
    if (transient) {
        u->SetSVVal(0, u->GetValNode_nc("V0"));
        u->SetSVVal(1, u->GetValNode_nc("V0"));
    }
    return 1;
}

long Simulate(CModUser* u)
{
    if (u->GetAnalysisType() == ANLS_AC)
        return 1;
    if (u->GetAnalysisType() == ANLS_TRANSIENT)
        u->SetRealGSEntry(0, 0, u->GetValNode_nc("C") * getISIM_ECM_D_DT(u));
    u->SetRealGSEntry(0, 1, u->GetValNode_nc("G"));
    u->SetRealGSEntry(1, 0, -1.0);
    u->SetRealGSEntry(1, 1, 1.0);
    u->SetRealRSEntry(0, u->GetValNode_nc("I"));
    u->SetRealRSEntry(1, 0.0);
    u->SetValNode_nc("V", u->GetSVVal(0));
    return 1;
}

long Nothing(CModUser*)
{
    return 1;
}

}  // namespace

EXPORT const char* GetVersionNumber()
{
    return "1.0";
}

EXPORT long RegisterUserModel(int index, CUModDecl* declaration)
{
    if (index == 0 && declaration != nullptr) {
        declaration->SetDefName("RC_NODE");
        declaration->SetModelType(UMOD_TYPE_ANALOG);
    }
    return 1;
}

EXPORT long RegisterUMODELFct(CModUser* u)
{
    if (u == nullptr)
        return 1;
    u->SetUMODPrepFct(Prepare);
    u->AddAvailableAnalysisType(ANLS_TRANSIENT, nullptr);
    u->AddAvailableAnalysisType(ANLS_DC, nullptr);
    u->SetUMODInitFct(Initialize);
    u->SetUMODSimFct(Simulate);
    u->SetUMODValidFct(Nothing);
    u->SetUMODCloseFct(Nothing);
    return 1;
}
