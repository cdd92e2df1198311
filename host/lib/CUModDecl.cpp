// A catalogue entry as RegisterUserModel fills it.
#include <cstring>

#include "hostapi/ModUser.h"

void CUModDecl::SetDefName(const char* name)
{
    std::strncpy(name_, name ? name : "", sizeof name_ - 1);
    name_[sizeof name_ - 1] = '\0';
    named_ = true;
}

void CUModDecl::SetModelType(eUModType type) { type_ = type; }
void CUModDecl::SetSimPref(unsigned long pref) { pref_ = pref; }
