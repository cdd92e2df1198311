// The model-dependent choices of the kernels, in one place (see the header).
#include "ModelChoices.h"

#include <cstring>

namespace domains {

// Compares the name exactly against each of the sixteen trapezoid names; a null name returns
// false, as does any name not in the list.
bool IsTrapezoidModel(const char* model)
{
    static constexpr const char* kNames[] = {
        "F_TRBTRAPEZ",
        "S_TRBTRAPEZ",
        "V_TRBTRAPEZ",
        "F_ROTBTRAPEZ",
        "S_ROTBTRAPEZ",
        "V_ROTBTRAPEZ",
        "F_TRTRAPEZ",
        "V_TRTRAPEZ",
        "F_ROTTRAPEZ",
        "V_ROTTRAPEZ",
        "QTRAPEZ",
        "PTRAPEZ",
        "FLUXTRAPEZ",
        "MMFTRAPEZ",
        "TTRAPEZ",
        "HTRAPEZ",
    };
    if (model == nullptr)
        return false;
    for (const char* n : kNames)
        if (std::strcmp(n, model) == 0)
            return true;
    return false;
}

double InitialIntegral(CModUser* u)
{
    const char* model = u->GetDefName();
    // Only SM_TR and SM_ROT start from a parameter; every other model starts the integral at 0.
    if (std::strcmp(model, "SM_TR") == 0)
        return u->GetValNode_nc("S0");
    if (std::strcmp(model, "SM_ROT") == 0)
        return u->GetValNode_nc("PHI0");
    return 0.0;
}

const char* SpringDeflectionParameter(CModUser* u)
{
    const char* model = u->GetDefName();
    if (std::strcmp(model, "SPRING_TR") == 0)
        return "S0";
    if (std::strcmp(model, "SPRING_ROT") == 0)
        return "PHI0";
    return nullptr;
}

const char* LimitPositionParameter(CModUser* u)
{
    // Any model name other than LIMIT_TR yields "PHI0".
    return std::strcmp(u->GetDefName(), "LIMIT_TR") == 0 ? "S0" : "PHI0";
}

double HandedOverResistance(CModUser* u) { return u->GetValNode_nc("K"); }

double HandedOverCapacitance(CModUser* u) { return u->GetValNode_nc("C_TH"); }

// The stored heat is the initial temperature times the capacitance: for example, "T0" 300 and
// "C_TH" 2 give 600.
double InitialStoredQuantity(CModUser* u) { return u->GetValNode_nc("T0") * u->GetValNode_nc("C_TH"); }

}  // namespace domains
