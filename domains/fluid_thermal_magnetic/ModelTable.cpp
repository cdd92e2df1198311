// The binding rows of the hydraulic, thermal and magnetic elements and
// meters, one per model; the columns are explained in
// domains/frame/ModelRows.h. An element's functions are in the file named
// after it (Resistances.cpp, HydraulicVolume.cpp, ...), the meters' in
// Meters.cpp.
#include "Functions.h"
#include "domains/kernels/MeterKernels.h"
#include "domains/kernels/PassiveKernels.h"
#include "domains/kernels/SourceKernels.h"

#include "domains/frame/ModelRows.h"

namespace domains {

namespace {

// clang-format off
constexpr ModelBinding kRows[] = {
MODEL(RHYD, Hydraulics, Elements,
      "Hydraulic resistance, given as the conductance `K`: flow `K` times pressure.",
      Prepare_RHYD,
      Initialize_BASIC_R,     Simulate_RHYD,     Validate_BASIC, Close_BASIC,      nullptr,
      Initialize_BASIC_R_DC,  Simulate_RHYD_DC,  Validate_BASIC, Close_RHYD_DC,
      Initialize_RHYD_AC,     Simulate_RHYD_AC,  Validate_BASIC, Close_BASIC)
MODEL(CHYD, Hydraulics, Elements,
      "Compressible fluid volume `VOL` with bulk modulus `B` on one pin, starting at `P0` (by its law on that side of "
      "-1E5 Pa); warns below -1E5 Pa.",
      Prepare_CHYD,
      Initialize_CHYD,        Simulate_CHYD,     Validate_CHYD,  Close_BASIC,      SaveInitVal_CHYD,
      Initialize_CHYD_DC,     Simulate_CHYD_DC,  Validate_BASIC, Close_CHYD_DC,
      Initialize_BASIC_C2_AC, Simulate_CHYD_AC,  Validate_BASIC, Close_BASIC)
MODEL(LHYD, Hydraulics, Elements,
      "Pipe inertance: the fluid of density `RHO` in a pipe of diameter `DIA` and length `LEN`, starting at `Q0`.",
      Prepare_LHYD,
      Initialize_LHYD,        Simulate_LHYD,     Validate_BASIC, Close_BASIC,      SaveInitVal_LHYD,
      Initialize_BASIC_L_DC,  Simulate_LHYD_DC,  Validate_BASIC, Close_LHYD_DC,
      Initialize_BASIC_L_AC,  Simulate_LHYD_AC,  Validate_BASIC, Close_BASIC)
METER(PM, Hydraulics,
      "Pressure meter: the pressure between its pins.",
      Prepare_PM,     Simulate_PM,     Simulate_PM_AC,     Initialize_BASIC_VM,   Initialize_BASIC_VM,      Close_BASIC)
METER(QM, Hydraulics,
      "Flow meter: the volume flow through the meter, in series.",
      Prepare_QM,     Simulate_QM,     Simulate_QM_AC,     Initialize_BASIC_AM,   Initialize_BASIC_AM_AC,   Close_BASIC)
METER(WM_HYD, Hydraulics,
      "Hydraulic power meter: the pressure across `HP1`, `HP2` times the flow through `HQ1`, `HQ2`.",
      Prepare_WM_HYD, Simulate_WM_HYD, Simulate_WM_HYD_AC, Initialize_BASIC_WM,   Initialize_BASIC_WM_AC,   Close_BASIC_WM_DC)
MODEL(RTH, Thermal, Elements,
      "Thermal resistance `K`: heat flow is the temperature difference over `K`.",
      Prepare_RTH,
      Initialize_BASIC_R,     Simulate_RTH,      Validate_BASIC, Close_BASIC,      nullptr,
      Initialize_BASIC_R_DC,  Simulate_RTH_DC,   Validate_BASIC, Close_BASIC_R_DC,
      Initialize_BASIC_R_AC,  Simulate_RTH_AC,   Validate_BASIC, Close_BASIC)
MODEL(CTH, Thermal, Elements,
      "Thermal capacitance `C_TH` on one pin, starting at `T0`.",
      Prepare_CTH,
      Initialize_BASIC_C2,    Simulate_CTH,      Validate_BASIC, Close_BASIC,      SaveInitVal_CTH,
      Initialize_BASIC_C2_DC, Simulate_CTH_DC,   Validate_BASIC, Close_CTH_DC,
      Initialize_BASIC_C2_AC, Simulate_CTH_AC,   Validate_BASIC, Close_BASIC)
METER(THM, Thermal,
      "Temperature meter: the temperature between its pins.",
      Prepare_THM,    Simulate_THM,    Simulate_THM_AC,    Initialize_BASIC_VM,   Initialize_BASIC_VM,      Close_BASIC)
METER(HFM, Thermal,
      "Heat-flow meter: the heat flow through the meter, in series.",
      Prepare_HFM,    Simulate_HFM,    Simulate_HFM_AC,    Initialize_BASIC_AM,   Initialize_BASIC_AM_AC,   Close_BASIC)
MODEL(RMAG, Magnetics, Elements,
      "Magnetic reluctance `K`: magnetic voltage is `K` times the flux.",
      Prepare_RMAG,
      Initialize_BASIC_R,     Simulate_RMAG,     Validate_BASIC, Close_BASIC,      nullptr,
      Initialize_BASIC_R_DC,  Simulate_RMAG_DC,  Validate_BASIC, Close_BASIC_R_DC,
      Initialize_BASIC_R_AC,  Simulate_RMAG_AC,  Validate_BASIC, Close_BASIC)
METER(VM_MAG, Magnetics,
      "Magnetic-voltage meter: the magnetomotive force between its pins.",
      Prepare_VM_MAG, Simulate_VM_MAG, Simulate_VM_MAG_AC, Initialize_BASIC_VM,   Initialize_BASIC_VM,      Close_BASIC)
METER(FLUXM, Magnetics,
      "Flux meter: the magnetic flux through the meter, in series.",
      Prepare_FLUXM,  Simulate_FLUXM,  Simulate_FLUXM_AC,  Initialize_BASIC_AM,   Initialize_BASIC_AM_AC,   Close_BASIC)
METER(WM_MAG, Magnetics,
      "Magnetic power meter: the magnetic voltage across `MAGV1`, `MAGV2` times the rate of change of the flux "
      "through `MAGF1`, `MAGF2`.",
      Prepare_WM_MAG, Simulate_WM_MAG, Simulate_WM_MAG_AC, Initialize_BASIC_DWM2, Initialize_BASIC_DWM2_AC, Close_BASIC_DWM2_DC)
};
// clang-format on

}  // namespace

// IndexRows builds the 256-cell index at compile time. Every cell starts as kNoRow; then each row
// i goes to the cell NameHash(name) & 255, or to the next free cell after it, wrapping from 255 to
// 0. The 14 rows here take at most 14 cells, well within the static_assert limit of 128 rows. If
// two names both hash to cell 40, the earlier row takes 40 and the later 41. FindBinding starts at
// 40 and walks on until it meets the name or an empty cell, so a row is always reachable from its
// hash cell.
constexpr BindingIndex kIndex = IndexRows(kRows);
// The count, 14 here, comes from the array's size, so adding a MODEL or METER row updates the
// count and the index together. index points into kIndex, a namespace-scope constant, so it stays
// valid for the program's life. FindBinding searches kSourceBindings before this table, so a name
// present in both resolves to the source row. RegisterUMODELFct then takes analysis[0], [1] or [2]
// (transient, DC, AC) by GetAnalysisType.
const BindingTable kFluidThermalMagneticBindings{kRows, static_cast<int>(sizeof kRows / sizeof kRows[0]), kIndex.cells};

}  // namespace domains
