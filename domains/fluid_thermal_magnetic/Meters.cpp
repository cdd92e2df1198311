// The hydraulic, thermal and magnetic meters: one implementation per meter
// kernel, the meters of the three domains differ only by their name sets.
#include "Functions.h"
#include "ModelShape.h"
#include "domains/kernels/MeterKernels.h"

using namespace domains;

#define DEFINE_METER(M, KERNEL)                                                                                  \
    DOMAINS_EXPORT long Prepare_##M(CModUser* u) { return PrepareShape(u, kShape##M); }                         \
    DOMAINS_EXPORT long Simulate_##M(CModUser* u) { return RunKernel(u, kShape##M, Simulate_BASIC_##KERNEL); }  \
    DOMAINS_EXPORT long Simulate_##M##_AC(CModUser* u) { return RunKernelAC(u, kShape##M, Simulate_BASIC_##KERNEL##_AC); }

// Across meters.
DEFINE_METER(PM, VM)
DEFINE_METER(THM, VM)
DEFINE_METER(VM_MAG, VM)
// Through meters.
DEFINE_METER(QM, AM)
DEFINE_METER(HFM, AM)
DEFINE_METER(FLUXM, AM)
// Power meters: pressure * flow; magnetic voltage * rate of change of flux.
DEFINE_METER(WM_HYD, WM)
DEFINE_METER(WM_MAG, DWM2)
