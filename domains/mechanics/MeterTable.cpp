// The binding rows of the sixteen mechanical meters, one per model; the
// columns are explained in domains/frame/ModelRows.h. A METER row binds the
// kernels' initialize and close functions around the meter's own prepare and
// simulate functions; a MODEL row is a meter whose DC differs from its
// transient (the integrating, differentiating and rate-power meters). The
// functions are in the file named after the meter (VelocityMeters.cpp,
// ForceMeters.cpp, PositionMeters.cpp, PowerMeters.cpp).
#include "Functions.h"
#include "domains/kernels/MeterKernels.h"
#include "domains/kernels/SourceKernels.h"

#include "domains/frame/ModelRows.h"

namespace domains {

namespace {

// clang-format off
constexpr ModelBinding kRows[] = {
METER(VM_TR, TranslationVelocity,
      "Velocity meter: the velocity between its pins.",
      Prepare_VM_TR,   Simulate_VM_TR,   Simulate_VM_TR_AC,   Initialize_BASIC_VM, Initialize_BASIC_VM,    Close_BASIC)
METER(FM_TR, TranslationVelocity,
      "Force meter: the force through the meter, in series.",
      Prepare_FM_TR,   Simulate_FM_TR,   Simulate_FM_TR_AC,   Initialize_BASIC_AM, Initialize_BASIC_AM_AC, Close_BASIC)
MODEL(SM_TR, TranslationVelocity, Meters,
      "Position meter: the integral of the velocity between its pins, from `S0`.",
      Prepare_SM_TR,
      Initialize_BASIC_IVM,  Simulate_SM_TR,     Validate_BASIC, Close_BASIC,       nullptr,
      Initialize_BASIC_VM,   Simulate_SM_TR_DC,  Validate_BASIC, Close_SM_TR_DC,
      Initialize_BASIC_VM,   Simulate_SM_TR_AC,  Validate_BASIC, Close_BASIC)
METER(WM_TR, TranslationVelocity,
      "Power meter: the velocity across `TRV1`, `TRV2` times the force through `TRF1`, `TRF2`.",
      Prepare_WM_TR,   Simulate_WM_TR,   Simulate_WM_TR_AC,   Initialize_BASIC_WM, Initialize_BASIC_WM_AC, Close_BASIC_WM_DC)
METER(VM_ROT, RotationVelocity,
      "Angular-velocity meter: the angular velocity between its pins.",
      Prepare_VM_ROT,  Simulate_VM_ROT,  Simulate_VM_ROT_AC,  Initialize_BASIC_VM, Initialize_BASIC_VM,    Close_BASIC)
METER(FM_ROT, RotationVelocity,
      "Torque meter: the torque through the meter, in series.",
      Prepare_FM_ROT,  Simulate_FM_ROT,  Simulate_FM_ROT_AC,  Initialize_BASIC_AM, Initialize_BASIC_AM_AC, Close_BASIC)
MODEL(SM_ROT, RotationVelocity, Meters,
      "Angle meter: the integral of the angular velocity between its pins, from `PHI0`.",
      Prepare_SM_ROT,
      Initialize_BASIC_IVM,  Simulate_SM_ROT,    Validate_BASIC, Close_BASIC,       nullptr,
      Initialize_BASIC_VM,   Simulate_SM_ROT_DC, Validate_BASIC, Close_SM_ROT_DC,
      Initialize_BASIC_VM,   Simulate_SM_ROT_AC, Validate_BASIC, Close_BASIC)
METER(WM_ROT, RotationVelocity,
      "Power meter: the angular velocity across `ROTV1`, `ROTV2` times the torque through `ROTM1`, `ROTM2`.",
      Prepare_WM_ROT,  Simulate_WM_ROT,  Simulate_WM_ROT_AC,  Initialize_BASIC_WM, Initialize_BASIC_WM_AC, Close_BASIC_WM_DC)
METER(SM_TRB, TranslationPosition,
      "Position meter: the displacement between its pins.",
      Prepare_SM_TRB,  Simulate_SM_TRB,  Simulate_SM_TRB_AC,  Initialize_BASIC_VM, Initialize_BASIC_VM,    Close_BASIC)
METER(FM_TRB, TranslationPosition,
      "Force meter: the force through the meter, in series.",
      Prepare_FM_TRB,  Simulate_FM_TRB,  Simulate_FM_TRB_AC,  Initialize_BASIC_AM, Initialize_BASIC_AM_AC, Close_BASIC)
MODEL(VM_TRB, TranslationPosition, Meters,
      "Velocity meter: the rate of change of the displacement between its pins.",
      Prepare_VM_TRB,
      Initialize_BASIC_DVM,  Simulate_VM_TRB,     Validate_BASIC, Close_BASIC,       nullptr,
      Initialize_BASIC_DVM,  Simulate_VM_TRB_DC,  Validate_BASIC, Close_BASIC,
      Initialize_BASIC_DVM,  Simulate_VM_TRB_AC,  Validate_BASIC, Close_BASIC)
MODEL(WM_TRB, TranslationPosition, Meters,
      "Power meter: the velocity across `TRBV1`, `TRBV2` times the force through `TRBF1`, `TRBF2`.",
      Prepare_WM_TRB,
      Initialize_BASIC_DWM,  Simulate_WM_TRB,     Validate_BASIC, Close_BASIC,        nullptr,
      Initialize_BASIC_DWM,  Simulate_WM_TRB_DC,  Validate_BASIC, Close_BASIC_DWM_DC,
      Initialize_BASIC_DWM_AC, Simulate_WM_TRB_AC, Validate_BASIC, Close_BASIC)
METER(SM_ROTB, RotationPosition,
      "Angle meter: the angle between its pins.",
      Prepare_SM_ROTB, Simulate_SM_ROTB, Simulate_SM_ROTB_AC, Initialize_BASIC_VM, Initialize_BASIC_VM,    Close_BASIC)
METER(FM_ROTB, RotationPosition,
      "Torque meter: the torque through the meter, in series.",
      Prepare_FM_ROTB, Simulate_FM_ROTB, Simulate_FM_ROTB_AC, Initialize_BASIC_AM, Initialize_BASIC_AM_AC, Close_BASIC)
MODEL(VM_ROTB, RotationPosition, Meters,
      "Angular-velocity meter: the rate of change of the angle between its pins.",
      Prepare_VM_ROTB,
      Initialize_BASIC_DVM,  Simulate_VM_ROTB,    Validate_BASIC, Close_BASIC,       nullptr,
      Initialize_BASIC_DVM,  Simulate_VM_ROTB_DC, Validate_BASIC, Close_BASIC,
      Initialize_BASIC_DVM,  Simulate_VM_ROTB_AC, Validate_BASIC, Close_BASIC)
MODEL(WM_ROTB, RotationPosition, Meters,
      "Power meter: the angular velocity across `ROTBV1`, `ROTBV2` times the torque through `ROTBM1`, `ROTBM2`.",
      Prepare_WM_ROTB,
      Initialize_BASIC_DWM,  Simulate_WM_ROTB,    Validate_BASIC, Close_BASIC,        nullptr,
      Initialize_BASIC_DWM,  Simulate_WM_ROTB_DC, Validate_BASIC, Close_BASIC_DWM_DC,
      Initialize_BASIC_DWM_AC, Simulate_WM_ROTB_AC, Validate_BASIC, Close_BASIC)
};
// clang-format on

}  // namespace

// kIndex is computed from kRows during compilation, since both are constexpr, so adding, removing
// or reordering a row above needs no other edit here. It has to be defined before the table below,
// whose initializer reads kIndex.cells. A METER row lists prepare, transient simulate and AC
// simulate, then two initialize functions and a close. The force meters differ only in the second
// initialize, Initialize_BASIC_AM_AC.
constexpr BindingIndex kIndex = IndexRows(kRows);
// The row count comes from the array itself, sizeof kRows over the size of one row: 16 for the
// sixteen rows above, cast from size_t to int. In each MODEL row, the prepare function is followed
// by transient, DC and AC groups. The transient group's fifth entry is nullptr in every row here.
// The DC groups of SM_TR and SM_ROT pair a simulate that writes 0 with a close that reports the DC
// position as undefined. WM_TRB and WM_ROTB instead run a DC kernel and close with
// Close_BASIC_DWM_DC.
const BindingTable kMechanicalMeterBindings{kRows, static_cast<int>(sizeof kRows / sizeof kRows[0]), kIndex.cells};

}  // namespace domains
