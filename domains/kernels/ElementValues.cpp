// Checks of the element values a stamp writes or divides by: a value that is
// not finite, or a zero divisor, is reported instead of stamped.
#include <cmath>
#include <cstdio>

#include "PassiveKernels.h"

namespace domains {

namespace {

bool Refuse(CModUser* u, const char* what, const char* why)
{
    char message[512];
    std::snprintf(message, sizeof message, "%s: %s %s", u->GetUseName(), what, why);
    Report2Sim(u, 0, message);
    return false;
}

}  // namespace

bool UsableValue(CModUser* u, double value, const char* what)
{
    return std::isfinite(value) || Refuse(u, what, "is not finite");
}

bool UsableDivisor(CModUser* u, double value, const char* what)
{
    return (std::isfinite(value) && value != 0.0) || Refuse(u, what, "is zero or not finite");
}

bool UsableDivisor(CModUser* u, const CComplex& value, const char* what)
{
    const bool finite = std::isfinite(value.re) && std::isfinite(value.im);
    return (finite && !(value.re == 0.0 && value.im == 0.0)) || Refuse(u, what, "is zero or not finite");
}

}  // namespace domains
