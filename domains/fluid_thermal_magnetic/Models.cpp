// The meters' exported functions and the binding rows of the hydraulic,
// thermal and magnetic models, both made from the rows of ModelTable.def.
#include "Functions.h"
#include "domains/frame/Binding.h"
#include "domains/frame/ModelShape.h"
#include "domains/kernels/MeterKernels.h"
#include "domains/kernels/PassiveKernels.h"
#include "domains/kernels/SourceKernels.h"

using namespace domains;

#define MODEL(MODEL, PREPARE, INIT, SIMULATE, VALIDATE, CLOSE, SAVE, INIT_DC, SIMULATE_DC, VALIDATE_DC, CLOSE_DC, \
              INIT_AC, SIMULATE_AC, VALIDATE_AC, CLOSE_AC)
#define METER(MODEL, SHAPE, KERNEL, KERNEL_AC, PREPARE, SIMULATE, SIMULATE_AC, INIT, INIT_AC, CLOSE_DC)   \
    DOMAINS_EXPORT long PREPARE(CModUser* u) { return PrepareShape(u, SHAPE); }                          \
    DOMAINS_EXPORT long SIMULATE(CModUser* u) { return RunKernel(u, SHAPE, KERNEL); }                    \
    DOMAINS_EXPORT long SIMULATE_AC(CModUser* u) { return RunKernelAC(u, SHAPE, KERNEL_AC); }
#include "ModelTable.def"
#undef MODEL
#undef METER

namespace domains {

namespace {

#define MODEL(MODEL, PREPARE, INIT, SIMULATE, VALIDATE, CLOSE, SAVE, INIT_DC, SIMULATE_DC, VALIDATE_DC, CLOSE_DC, \
              INIT_AC, SIMULATE_AC, VALIDATE_AC, CLOSE_AC)                                                      \
    {#MODEL,                                                                                                    \
     PREPARE,                                                                                                   \
     {{INIT, SIMULATE, VALIDATE, CLOSE, SAVE},                                                                  \
      {INIT_DC, SIMULATE_DC, VALIDATE_DC, CLOSE_DC, nullptr},                                                   \
      {INIT_AC, SIMULATE_AC, VALIDATE_AC, CLOSE_AC, nullptr}}},
#define METER(MODEL, SHAPE, KERNEL, KERNEL_AC, PREPARE, SIMULATE, SIMULATE_AC, INIT, INIT_AC, CLOSE_DC) \
    {#MODEL,                                                                                          \
     PREPARE,                                                                                         \
     {{INIT, SIMULATE, Validate_BASIC, Close_BASIC, nullptr},                                         \
      {INIT, SIMULATE, Validate_BASIC, CLOSE_DC, nullptr},                                            \
      {INIT_AC, SIMULATE_AC, Validate_BASIC, Close_BASIC, nullptr}}},
constexpr ModelBinding kRows[] = {
#include "ModelTable.def"
};
#undef MODEL
#undef METER

}  // namespace

const BindingTable kFluidThermalMagneticBindings{kRows, static_cast<int>(sizeof kRows / sizeof kRows[0])};

}  // namespace domains
