// The report of an element value a stamp cannot write or divide by (a value
// that is not finite, a zero divisor): the checks are in PassiveKernels.h.
#include <cmath>
#include <cstdio>

#include "PassiveKernels.h"

namespace domains {

bool RefuseValue(CModUser* u, const char* what, const char* why)
{
    char message[512];
    std::snprintf(message, sizeof message, "%s: %s %s", u->GetUseName(), what, why);
    Report2Sim(u, 0, message);
    return false;
}

bool UsableDivisor(CModUser* u, const CComplex& value, const char* what)
{
    const bool finite = std::isfinite(value.re) && std::isfinite(value.im);
    return (finite && !(value.re == 0.0 && value.im == 0.0)) || RefuseValue(u, what, "is zero or not finite");
}

}  // namespace domains
