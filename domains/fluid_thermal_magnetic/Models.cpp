// The meters' exported functions and the binding rows of the hydraulic,
// thermal and magnetic models, both made from the rows of ModelTable.def.
#include "Functions.h"
#include "domains/kernels/MeterKernels.h"
#include "domains/kernels/PassiveKernels.h"
#include "domains/kernels/SourceKernels.h"

using namespace domains;

#include "domains/frame/DefineMeters.h"
#include "ModelTable.def"
#undef MODEL
#undef METER

#include "domains/frame/ModelRows.h"

namespace domains {

namespace {

constexpr ModelBinding kRows[] = {
#include "ModelTable.def"
};
#undef MODEL
#undef METER

}  // namespace

constexpr BindingIndex kIndex = IndexRows(kRows);
const BindingTable kFluidThermalMagneticBindings{kRows, static_cast<int>(sizeof kRows / sizeof kRows[0]), kIndex.cells};

}  // namespace domains
