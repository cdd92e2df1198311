// Binding rows of the hydraulic, thermal and magnetic elements and meters.
#include "domains/frame/Binding.h"

namespace domains {

const BindingTable kFluidThermalMagneticBindings{nullptr, 0};

}  // namespace domains
