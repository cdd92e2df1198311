// Binding rows of the seventy flow- and velocity-domain sources.
#include "SourceFunctions.h"
#include "domains/frame/Binding.h"
#include "domains/kernels/SourceKernels.h"

namespace domains {

namespace {

// One member: transient simulate by model name, DC by constant or offset,
// AC by kind; initialize and validate by kernel.
#define SOURCE_ROW(K, SUFFIX, DC_SIMULATE, INIT_TR, INIT_DC, INIT_AC, VALID)                          \
    {#K #SUFFIX,                                                                                      \
     Prepare_##K##SUFFIX,                                                                             \
     {{INIT_TR, Simulate_##K##SUFFIX, VALID, Close_BASIC, nullptr},                                   \
      {INIT_DC, DC_SIMULATE, VALID, Close_BASIC, nullptr},                                            \
      {INIT_AC, Simulate_##K##_AC, Validate_BASIC, Close_BASIC, nullptr}}}

// Seven rows per kind, in the member order of SOURCE_WAVEFORMS: first the constant, whose DC
// simulate Simulate_K_DC reads "VALUE", then the six waveforms, which share Simulate_K_DC_OFF
// reading "OFF".
#define SOURCE_ROWS(K, INIT_TR, INIT_DC, INIT_AC, VALID)                                              \
    SOURCE_ROW(K, , Simulate_##K##_DC, INIT_TR, INIT_DC, INIT_AC, VALID),                             \
        SOURCE_ROW(K, PULSE, Simulate_##K##_DC_OFF, INIT_TR, INIT_DC, INIT_AC, VALID),                \
        SOURCE_ROW(K, TRIANG, Simulate_##K##_DC_OFF, INIT_TR, INIT_DC, INIT_AC, VALID),               \
        SOURCE_ROW(K, TRAPEZ, Simulate_##K##_DC_OFF, INIT_TR, INIT_DC, INIT_AC, VALID),               \
        SOURCE_ROW(K, SINE, Simulate_##K##_DC_OFF, INIT_TR, INIT_DC, INIT_AC, VALID),                 \
        SOURCE_ROW(K, ST_RISE, Simulate_##K##_DC_OFF, INIT_TR, INIT_DC, INIT_AC, VALID),              \
        SOURCE_ROW(K, ST_FALL, Simulate_##K##_DC_OFF, INIT_TR, INIT_DC, INIT_AC, VALID)

// Across kinds use the across initializer of each analysis and Validate_BASIC in every column.
#define ACROSS_SOURCE_ROWS(K) \
    SOURCE_ROWS(K, Initialize_ACROSS, Initialize_ACROSS_DC, Initialize_ACROSS_AC, Validate_BASIC)
// Through kinds reuse Initialize_THROUGH_DC for AC. VALID reaches only transient and DC, since
// SOURCE_ROW fixes the AC validate to Validate_BASIC.
#define THROUGH_SOURCE_ROWS(K, VALID) \
    SOURCE_ROWS(K, Initialize_THROUGH, Initialize_THROUGH_DC, Initialize_THROUGH_DC, VALID)

// Ten kinds of seven rows give seventy. Every function named here must be declared and defined
// through FLOW_VELOCITY_SOURCE_KINDS, or the build fails.
constexpr ModelBinding kRows[] = {
    ACROSS_SOURCE_ROWS(V_TR),
    THROUGH_SOURCE_ROWS(F_TR, Validate_BASIC),
    ACROSS_SOURCE_ROWS(V_ROT),
    THROUGH_SOURCE_ROWS(F_ROT, Validate_BASIC),
    ACROSS_SOURCE_ROWS(P),
    THROUGH_SOURCE_ROWS(Q, Validate_BASIC_HYD),
    ACROSS_SOURCE_ROWS(T),
    THROUGH_SOURCE_ROWS(H, Validate_BASIC),
    ACROSS_SOURCE_ROWS(MMF),
    THROUGH_SOURCE_ROWS(FLUX, Validate_BASIC),
};

}  // namespace

// The row count is taken from the array size, 70 here, so adding or removing a kind in kRows needs
// no separate count.
const BindingTable kSourceBindings{kRows, static_cast<int>(sizeof kRows / sizeof kRows[0])};

}  // namespace domains
