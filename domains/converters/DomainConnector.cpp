// The domain connector D2D: an ideal connection between nets of the natures
// "NATURE_1" and "NATURE_2" (equal across values, the through quantity
// passed on), refused between two different mechanical natures.
#include <strings.h>

#include <string>

#include "Functions.h"
#include "domains/frame/Declare.h"
#include "domains/frame/Quantities.h"
#include "domains/kernels/SourceKernels.h"

namespace {

bool IsMechanical(const char* nature)
{
    for (const char* n :
        {domains::kTranslationalV, domains::kTranslational, domains::kRotationalV, domains::kRotational})
        if (strcasecmp(n, nature) == 0)
            return true;
    return false;
}

}  // namespace

DOMAINS_EXPORT int CanConvertDomain(const char* nature1, const char* nature2)
{
    if (nature1 == nullptr || nature2 == nullptr)
        return 1;
    return IsMechanical(nature1) && IsMechanical(nature2) && strcasecmp(nature1, nature2) != 0 ? 0 : 1;
}

DOMAINS_EXPORT long Prepare_D2D(CModUser* u)
{
    domains::DeclarePin(u, "N1", "");
    domains::DeclarePin(u, "N2", "");
    domains::DeclareText(u, "NATURE_1");
    domains::DeclareText(u, "NATURE_2");
    return 1;
}

// The across source of value 0: row 0 + x2, row 1 - x2, row 2 x0 - x1 = 0.
DOMAINS_EXPORT long Initialize_D2D(CModUser* u)
{
    const char* text1 = u->GetValNode_ncStrg("NATURE_1");
    const char* text2 = u->GetValNode_ncStrg("NATURE_2");
    const std::string nature1 = text1 != nullptr ? text1 : "";
    const std::string nature2 = text2 != nullptr ? text2 : "";
    if (CanConvertDomain(nature1.c_str(), nature2.c_str()) == 0)
        return Report2Sim(u, 0, "This combination of Natures is not allowed.");
    domains::StampBranch(u, 0, 1, 2, u->GetAnalysisType() == ANLS_AC);
    return 1;
}

DOMAINS_EXPORT long Simulate_D2D(CModUser*) { return 1; }
