// The binding rows of the converters between domains, made from
// ModelTable.def.
#include "Functions.h"
#include "domains/kernels/SourceKernels.h"

#include "domains/frame/ModelRows.h"

namespace domains {

namespace {

constexpr ModelBinding kRows[] = {
#include "ModelTable.def"
};

}  // namespace

constexpr BindingIndex kIndex = IndexRows(kRows);
const BindingTable kConverterBindings{kRows, static_cast<int>(sizeof kRows / sizeof kRows[0]), kIndex.cells};

}  // namespace domains
