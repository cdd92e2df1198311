// The checks of an element value before a stamp writes it or divides by it:
// finite and, where divided by, nonzero. Inline, for they run at every
// evaluation; the report of a refused value is not.
#pragma once

#include <cmath>

#include "hostapi/ModUser.h"

namespace domains {

// Reports a level-0 error "<instance>: <what> <why>"; returns false.
bool RefuseValue(CModUser* u, const char* what, const char* why);

// Otherwise the instance reports a level-0 error "<instance>: <what> ..."
// and the caller returns 0.
inline bool UsableValue(CModUser* u, double value, const char* what)
{
    return std::isfinite(value) || RefuseValue(u, what, "is not finite");
}
inline bool UsableDivisor(CModUser* u, double value, const char* what)
{
    return (std::isfinite(value) && value != 0.0) || RefuseValue(u, what, "is zero or not finite");
}
bool UsableDivisor(CModUser* u, const CComplex& value, const char* what);

}  // namespace domains
