// Binding rows of the hydraulic, thermal and magnetic elements and meters.
#include "Functions.h"
#include "domains/frame/Binding.h"
#include "domains/kernels/MeterKernels.h"
#include "domains/kernels/PassiveKernels.h"
#include "domains/kernels/SourceKernels.h"

namespace domains {

namespace {

// A meter binds the same functions in transient and DC.
#define METER_ROW(M, INIT, INIT_AC, CLOSE_DC)                                         \
    {#M,                                                                              \
     Prepare_##M,                                                                     \
     {{INIT, Simulate_##M, Validate_BASIC, Close_BASIC, nullptr},                     \
      {INIT, Simulate_##M, Validate_BASIC, CLOSE_DC, nullptr},                        \
      {INIT_AC, Simulate_##M##_AC, Validate_BASIC, Close_BASIC, nullptr}}}

// RTH and RMAG: resistive kernel with its own hand-over and AC stamp.
#define RESISTANCE_ROW(M)                                                                      \
    {#M,                                                                                       \
     Prepare_##M,                                                                              \
     {{Initialize_BASIC_R, Simulate_##M, Validate_BASIC, Close_BASIC, nullptr},                \
      {Initialize_BASIC_R_DC, Simulate_##M##_DC, Validate_BASIC, Close_BASIC_R_DC, nullptr},   \
      {Initialize_BASIC_R_AC, Simulate_##M##_AC, Validate_BASIC, Close_BASIC, nullptr}}}

// Each row holds a model name, its Prepare function and three sets of Initialize, Simulate,
// Validate, Close and SaveInitVal, for transient, DC and AC in that order. Only CHYD, LHYD and CTH
// give a SaveInitVal, and only in transient; only CHYD has a Validate of its own. For example,
// METER_ROW(QM, ...) binds Initialize_BASIC_AM with Simulate_QM for transient and DC, and
// Initialize_BASIC_AM_AC with Simulate_QM_AC for AC. PM, THM and VM_MAG instead reuse
// Initialize_BASIC_VM in AC. RHYD is written out rather than built through RESISTANCE_ROW, because
// its DC Close and AC Initialize are its own.
constexpr ModelBinding kRows[] = {
    {"RHYD",
     Prepare_RHYD,
     {{Initialize_BASIC_R, Simulate_RHYD, Validate_BASIC, Close_BASIC, nullptr},
      {Initialize_BASIC_R_DC, Simulate_RHYD_DC, Validate_BASIC, Close_RHYD_DC, nullptr},
      {Initialize_RHYD_AC, Simulate_RHYD_AC, Validate_BASIC, Close_BASIC, nullptr}}},
    {"CHYD",
     Prepare_CHYD,
     {{Initialize_CHYD, Simulate_CHYD, Validate_CHYD, Close_BASIC, SaveInitVal_CHYD},
      {Initialize_CHYD_DC, Simulate_CHYD_DC, Validate_BASIC, Close_CHYD_DC, nullptr},
      {Initialize_BASIC_C2_AC, Simulate_CHYD_AC, Validate_BASIC, Close_BASIC, nullptr}}},
    {"LHYD",
     Prepare_LHYD,
     {{Initialize_LHYD, Simulate_LHYD, Validate_BASIC, Close_BASIC, SaveInitVal_LHYD},
      {Initialize_BASIC_L_DC, Simulate_LHYD_DC, Validate_BASIC, Close_LHYD_DC, nullptr},
      {Initialize_BASIC_L_AC, Simulate_LHYD_AC, Validate_BASIC, Close_BASIC, nullptr}}},
    METER_ROW(PM, Initialize_BASIC_VM, Initialize_BASIC_VM, Close_BASIC),
    METER_ROW(QM, Initialize_BASIC_AM, Initialize_BASIC_AM_AC, Close_BASIC),
    METER_ROW(WM_HYD, Initialize_BASIC_WM, Initialize_BASIC_WM_AC, Close_BASIC_WM_DC),
    RESISTANCE_ROW(RTH),
    {"CTH",
     Prepare_CTH,
     {{Initialize_BASIC_C2, Simulate_CTH, Validate_BASIC, Close_BASIC, SaveInitVal_CTH},
      {Initialize_BASIC_C2_DC, Simulate_CTH_DC, Validate_BASIC, Close_CTH_DC, nullptr},
      {Initialize_BASIC_C2_AC, Simulate_CTH_AC, Validate_BASIC, Close_BASIC, nullptr}}},
    METER_ROW(THM, Initialize_BASIC_VM, Initialize_BASIC_VM, Close_BASIC),
    METER_ROW(HFM, Initialize_BASIC_AM, Initialize_BASIC_AM_AC, Close_BASIC),
    RESISTANCE_ROW(RMAG),
    METER_ROW(VM_MAG, Initialize_BASIC_VM, Initialize_BASIC_VM, Close_BASIC),
    METER_ROW(FLUXM, Initialize_BASIC_AM, Initialize_BASIC_AM_AC, Close_BASIC),
    METER_ROW(WM_MAG, Initialize_BASIC_DWM2, Initialize_BASIC_DWM2_AC, Close_BASIC_DWM2_DC),
};

}  // namespace

// The count follows the array, 14 rows, so a row added above needs no change here. Unlike
// kConverterBindings, this table is built from the rows and their count only, with no index.
const BindingTable kFluidThermalMagneticBindings{kRows, static_cast<int>(sizeof kRows / sizeof kRows[0])};

}  // namespace domains
