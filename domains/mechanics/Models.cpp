// The binding rows of the mechanical models, made from ModelTable.def.
#include "Functions.h"
#include "domains/kernels/MechanicalKernels.h"
#include "domains/kernels/LimitStopKernels.h"
#include "domains/kernels/PassiveKernels.h"
#include "domains/kernels/SourceKernels.h"

#include "domains/frame/ModelRows.h"

namespace domains {

namespace {

constexpr ModelBinding kRows[] = {
#include "ModelTable.def"
};

}  // namespace

constexpr BindingIndex kIndex = IndexRows(kRows);
const BindingTable kMechanicsBindings{kRows, static_cast<int>(sizeof kRows / sizeof kRows[0]), kIndex.cells};

}  // namespace domains
