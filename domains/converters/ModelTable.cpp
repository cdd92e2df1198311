// The binding rows of the converters between domains, one per model; the
// columns are explained in domains/frame/ModelRows.h. Each model's functions
// are in the file named after it (Coil.cpp, PositionVelocity.cpp,
// DomainConnector.cpp).
#include "Functions.h"
#include "domains/kernels/SourceKernels.h"

#include "domains/frame/ModelRows.h"

namespace domains {

namespace {

// clang-format off
constexpr ModelBinding kRows[] = {
MODEL(ELTOMAG, Converters, Converters,
      "Electromagnetic coil of `W` turns and winding resistance `R`: the current between `N1` and `N2` drives the "
      "magnetomotive force `W`·I between `MAG1` and `MAG2`, and the flux induces `W`·dΦ/dt on the electrical side.",
      Prepare_ELTOMAG,
      Initialize_ELTOMAG,    Simulate_ELTOMAG,     Validate_BASIC, Close_BASIC,       SaveInitVal_ELTOMAG,
      Initialize_ELTOMAG_DC, Simulate_ELTOMAG_DC,  Validate_BASIC, Close_ELTOMAG_DC,
      Initialize_ELTOMAG_AC, Simulate_ELTOMAG_AC,  Validate_BASIC, Close_BASIC)
MODEL(TRB_TR, Converters, Converters,
      "Joins a position-force net (`TRB1`) to a velocity-force net (`TR1`): the velocity is the rate of change of the "
      "position, the force passes unchanged. Holds the velocity at 0 in DC, with a warning.",
      Prepare_TRB_TR,
      Initialize_TRB_TR,     Simulate_TRB_TR,      Validate_BASIC, Close_BASIC,       nullptr,
      Initialize_TRB_TR_DC,  Simulate_TRB_TR_DC,   Validate_BASIC, Close_TRB_TR_DC,
      Initialize_TRB_TR_AC,  Simulate_TRB_TR_AC,   Validate_BASIC, Close_BASIC)
MODEL(ROTB_ROT, Converters, Converters,
      "Joins a position-force rotational net (`ROTB1`) to a velocity-force one (`ROT1`): the angular velocity is the "
      "rate of change of the angle, the torque passes unchanged. Holds the angular velocity at 0 in DC.",
      Prepare_ROTB_ROT,
      Initialize_ROTB_ROT,    Simulate_ROTB_ROT,    Validate_BASIC, Close_BASIC,      nullptr,
      Initialize_ROTB_ROT_DC, Simulate_ROTB_ROT_DC, Validate_BASIC, Close_ROTB_ROT_DC,
      Initialize_ROTB_ROT_AC, Simulate_ROTB_ROT_AC, Validate_BASIC, Close_BASIC)
MODEL(D2D, Converters, Converters,
      "Domain connector: joins a net of nature `NATURE_1` (pin `N1`) to one of nature `NATURE_2` (pin `N2`); the "
      "across values are equal and the through quantity passes. Two different mechanical natures cannot be joined.",
      Prepare_D2D,
      Initialize_D2D,        Simulate_D2D,         Validate_BASIC, Close_BASIC,       nullptr,
      Initialize_D2D,        Simulate_D2D,         Validate_BASIC, Close_BASIC,
      Initialize_D2D,        Simulate_D2D,         Validate_BASIC, Close_BASIC)
};
// clang-format on

}  // namespace

// IndexRows is evaluated at compile time over kRows. kIndex is a namespace-scope object, so it
// lives as long as the program, and the table below can keep what it takes from kIndex.cells.
constexpr BindingIndex kIndex = IndexRows(kRows);
// The row count follows the array, so adding a MODEL row needs no change to this line. Here it is
// 4 rows: ELTOMAG, TRB_TR, ROTB_ROT and D2D. D2D binds the same Initialize_D2D and Simulate_D2D in
// all three analyses, and Initialize_D2D tells AC apart by the analysis type it reads. In DC,
// ELTOMAG's row binds Close_ELTOMAG_DC, which stores R, W and FLUX0 for the AC functions;
// Initialize_ELTOMAG_AC and Simulate_ELTOMAG_AC return 0 when ReadHandOver fails. Only ELTOMAG
// binds a SaveInitVal.
const BindingTable kConverterBindings{kRows, static_cast<int>(sizeof kRows / sizeof kRows[0]), kIndex.cells};

}  // namespace domains
