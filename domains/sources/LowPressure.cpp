// Low-pressure check of the flow sources: a pressure below -1E5 Pa at either
// pin is reported once per instance, at level 1 (the host decides).
#include <cstdio>

#include "Functions.h"

DOMAINS_EXPORT long Validate_BASIC_HYD(CModUser* u)
{
    constexpr double kLowPressure = -1e5;
    const double flag = u->GetValNode_State("FLAG");
    const double p1 = u->GetSVVal(0);
    const double p2 = u->GetSVVal(1);
    char message[512];
    std::snprintf(message, sizeof message, "Low Pressure at %s! (P < -1E5Pa)", u->GetUseName());
    if ((p1 < kLowPressure || p2 < kLowPressure) && flag == 0.0) {
        if (Report2Sim(u, 1, message) != 0)
            return 0;
        u->SetValNode_State("FLAG", 1.0);
    }
    return 1;
}
