// Thermal capacitance CTH: one pin at temperature x0 (K) against the
// reference, stored heat x1 = "C_TH" * x0 (Ws), starting at "T0".
#include "Functions.h"
#include "domains/frame/ModelShape.h"
#include "domains/kernels/PassiveKernels.h"

using namespace domains;

namespace {

inline bool Capacitance(CModUser* u, double& C)
{
    C = u->GetValNode_nc("C_TH");
    return UsableDivisor(u, C, "thermal capacitance C_TH");
}

}  // namespace

DOMAINS_EXPORT long Prepare_CTH(CModUser* u) { return PrepareShape(u, kShapeCTH); }

DOMAINS_EXPORT long Simulate_CTH(CModUser* u)
{
    return RunKernelShowing<kShapeCTH, Capacitance, StorageStates, StampC2>(u);
}

DOMAINS_EXPORT long Simulate_CTH_DC(CModUser* u) { return RunKernel(u, kShapeCTH, Capacitance, Simulate_BASIC_C2_DC); }

DOMAINS_EXPORT long Close_CTH_DC(CModUser* u) { return Close_BASIC_C2_DC(u, u->GetValNode_nc("C_TH")); }

DOMAINS_EXPORT long Simulate_CTH_AC(CModUser* u) { return RunKernelAC(u, kShapeCTH, Simulate_BASIC_C2_AC); }

DOMAINS_EXPORT const char* SaveInitVal_CTH(CModUser* u, int index, double& value)
{
    return SaveOneInitialValue(u, index, value, "T", "T0");
}
