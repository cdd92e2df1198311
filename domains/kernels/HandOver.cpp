// DC hand-over: the doubles a DC close routine stores in host memory for the
// AC routines of the same instance.
#include <cstdio>
#include <cstring>

#include "PassiveKernels.h"

namespace domains {

void StoreHandOver(CModUser* u, const double* values, int n)
{
    const long bytes = 8L * n;
    void* block = u->AllocateUserDataMemory(bytes);
    if (block == nullptr)
        return;
    std::memcpy(block, values, static_cast<size_t>(bytes));
    u->SetUserData(block, bytes);
}

long HandOverParameter(CModUser* u, const char* parameter)
{
    const double value = u->GetValNode_nc(parameter);
    StoreHandOver(u, &value, 1);
    return 1;
}

bool ReadHandOver(CModUser* u, double* values, int n)
{
    long bytes = 0;
    const void* block = u->GetDCUserData(&bytes);
    if (block == nullptr || bytes < 8L * n) {
        char message[512];
        std::snprintf(
            message, sizeof message, "%s: no DC operating point was handed over to the AC analysis", u->GetUseName());
        Report2Sim(u, 0, message);
        return false;
    }
    std::memcpy(values, block, 8U * static_cast<size_t>(n));
    return true;
}

}  // namespace domains
