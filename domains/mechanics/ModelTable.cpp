// The binding rows of the mechanical models, one per model; the columns are
// explained in domains/frame/ModelRows.h. Each twin's functions are defined
// in the file named after the element (Mass.cpp, Spring.cpp, ...), over its
// name set.
#include "Functions.h"
#include "domains/kernels/LimitStopKernels.h"
#include "domains/kernels/MechanicalKernels.h"
#include "domains/kernels/PassiveKernels.h"
#include "domains/kernels/SourceKernels.h"

#include "domains/frame/ModelRows.h"

namespace domains {

namespace {

// clang-format off
constexpr ModelBinding kRows[] = {
MODEL(DAMP_TR, TranslationVelocity, Elements,
      "Damper: force `DAMPING` times the velocity between its pins.",
      Prepare_DAMP_TR,
      Initialize_BASIC_R,           Simulate_DAMP_TR,       Validate_BASIC, Close_BASIC,        nullptr,
      Initialize_BASIC_R_DC,        Simulate_DAMP_TR_DC,    Validate_BASIC, Close_DAMP_TR_DC,
      Initialize_DAMP_TR_AC,        Simulate_DAMP_TR_AC,    Validate_BASIC, Close_BASIC)
MODEL(MASS_TR, TranslationVelocity, Elements,
      "Mass on one pin, starting at `V0` when given (at rest where the network holds it, as a spring without `S0`); "
      "keeps its position from `S0`.",
      Prepare_MASS_TR,
      Initialize_MASS_TR,           Simulate_MASS_TR,       Validate_BASIC, Close_BASIC,        SaveInitVal_MASS_TR,
      Initialize_MASS_TR_DC,        Simulate_MASS_TR_DC,    Validate_BASIC, Close_MASS_TR_DC,
      Initialize_MASS_TR_AC,        Simulate_MASS_TR_AC,    Validate_BASIC, Close_BASIC)
MODEL(SPRING_TR, TranslationVelocity, Elements,
      "Spring: force `C` times the displacement, the integral of the velocity between its pins.",
      Prepare_SPRING_TR,
      Initialize_BASIC_SPRING_V,    Simulate_SPRING_TR,     Validate_BASIC, Close_BASIC,        SaveInitVal_SPRING_TR,
      Initialize_BASIC_SPRING_V_DC, Simulate_SPRING_TR_DC,  Validate_BASIC, Close_SPRING_TR_DC,
      Initialize_BASIC_SPRING_V_AC, Simulate_SPRING_TR_AC,  Validate_BASIC, Close_BASIC)
MODEL(DAMP_ROT, RotationVelocity, Elements,
      "Rotational damper: torque `DAMPING` times the angular velocity between its pins.",
      Prepare_DAMP_ROT,
      Initialize_BASIC_R,           Simulate_DAMP_ROT,      Validate_BASIC, Close_BASIC,        nullptr,
      Initialize_BASIC_R_DC,        Simulate_DAMP_ROT_DC,   Validate_BASIC, Close_DAMP_ROT_DC,
      Initialize_DAMP_ROT_AC,       Simulate_DAMP_ROT_AC,   Validate_BASIC, Close_BASIC)
MODEL(MASS_ROT, RotationVelocity, Elements,
      "Inertia on one pin, starting at `OMEGA0` when given (at rest where the network holds it, as a torsion spring "
      "without `PHI0`); keeps its angle from `PHI0`.",
      Prepare_MASS_ROT,
      Initialize_MASS_ROT,          Simulate_MASS_ROT,      Validate_BASIC, Close_BASIC,        SaveInitVal_MASS_ROT,
      Initialize_MASS_ROT_DC,       Simulate_MASS_ROT_DC,   Validate_BASIC, Close_MASS_ROT_DC,
      Initialize_MASS_ROT_AC,       Simulate_MASS_ROT_AC,   Validate_BASIC, Close_BASIC)
MODEL(SPRING_ROT, RotationVelocity, Elements,
      "Torsion spring: torque `C` times the angle, the integral of the angular velocity between its pins.",
      Prepare_SPRING_ROT,
      Initialize_BASIC_SPRING_V,    Simulate_SPRING_ROT,    Validate_BASIC, Close_BASIC,        SaveInitVal_SPRING_ROT,
      Initialize_BASIC_SPRING_V_DC, Simulate_SPRING_ROT_DC, Validate_BASIC, Close_SPRING_ROT_DC,
      Initialize_BASIC_SPRING_V_AC, Simulate_SPRING_ROT_AC, Validate_BASIC, Close_BASIC)
MODEL(LIMIT_TR, TranslationVelocity, Elements,
      "Limit stop: free between the positions `SLL` and `SUL`, a spring `C` with damper `DAMPING` beyond them.",
      Prepare_LIMIT_TR,
      Initialize_BASIC_LIMIT2, Simulate_LIMIT_TR, Validate_BASIC_LIMIT2, Close_BASIC, SaveInitVal_LIMIT_TR,
      Initialize_BASIC_LIMIT2_DC, Simulate_LIMIT_TR_DC, Validate_BASIC, Close_BASIC_LIMIT2_DC,
      Initialize_BASIC_LIMIT2_AC, Simulate_LIMIT_TR_AC, Validate_BASIC, Close_BASIC)
MODEL(LIMIT_ROT, RotationVelocity, Elements,
      "Rotational limit stop: free between its angle limits, a torsion spring with damper beyond them.",
      Prepare_LIMIT_ROT,
      Initialize_BASIC_LIMIT2, Simulate_LIMIT_ROT, Validate_BASIC_LIMIT2, Close_BASIC, SaveInitVal_LIMIT_ROT,
      Initialize_BASIC_LIMIT2_DC, Simulate_LIMIT_ROT_DC, Validate_BASIC, Close_BASIC_LIMIT2_DC,
      Initialize_BASIC_LIMIT2_AC, Simulate_LIMIT_ROT_AC, Validate_BASIC, Close_BASIC)
MODEL(SPRING_TRB, TranslationPosition, Elements,
      "Spring: force `C` times the displacement between its pins.",
      Prepare_SPRING_TRB,
      Initialize_BASIC_R, Simulate_SPRING_TRB, Validate_BASIC, Close_BASIC, nullptr,
      Initialize_BASIC_R_DC, Simulate_SPRING_TRB_DC, Validate_BASIC, Close_SPRING_TRB_DC,
      Initialize_SPRING_TRB_AC, Simulate_SPRING_TRB_AC, Validate_BASIC, Close_BASIC)
MODEL(DAMP_TRB, TranslationPosition, Elements,
      "Damper: force `DAMPING` times the velocity between its pins.",
      Prepare_DAMP_TRB,
      Initialize_BASIC_C, Simulate_DAMP_TRB, Validate_BASIC, Close_BASIC, nullptr,
      Initialize_BASIC_C_DC, Simulate_DAMP_TRB_DC, Validate_BASIC, Close_DAMP_TRB_DC,
      Initialize_DAMP_TRB_AC, Simulate_DAMP_TRB_AC, Validate_BASIC, Close_BASIC)
MODEL(MASS_TRB, TranslationPosition, Elements,
      "Mass on one pin (its other side is the inertial reference), starting at `S0` when given, else at rest at 0; "
      "`V0` counts only together with `S0`.",
      Prepare_MASS_TRB,
      Initialize_MASS_TRB, Simulate_MASS_TRB, Validate_BASIC, Close_BASIC, SaveInitVal_MASS_TRB,
      Initialize_MASS_TRB_DC, Simulate_MASS_TRB_DC, Validate_BASIC, Close_MASS_TRB_DC,
      Initialize_MASS_TRB_AC, Simulate_MASS_TRB_AC, Validate_BASIC, Close_BASIC)
MODEL(LIMIT_TRB, TranslationPosition, Elements,
      "Limit stop: free between the positions `SLL` and `SUL`, a spring `C` with damper `DAMPING` beyond them; steers "
      "the time step to its contacts.",
      Prepare_LIMIT_TRB,
      Initialize_BASIC_LIMIT, Simulate_LIMIT_TRB, Validate_BASIC_LIMIT, Close_BASIC, nullptr,
      Initialize_BASIC_LIMIT_DC, Simulate_LIMIT_TRB_DC, Validate_BASIC, Close_LIMIT_TRB_DC,
      Initialize_LIMIT_TRB_AC, Simulate_LIMIT_TRB_AC, Validate_BASIC, Close_BASIC)
MODEL(SPACER_TRB, TranslationPosition, Elements,
      "Spacer: holds its two pins at the distance `LEN`.",
      Prepare_SPACER_TRB,
      Initialize_ACROSS, Simulate_SPACER_TRB, Validate_BASIC, Close_BASIC, nullptr,
      Initialize_ACROSS_DC, Simulate_SPACER_TRB_DC, Validate_BASIC, Close_SPACER_TRB_DC,
      Initialize_ACROSS_AC, Simulate_SPACER_TRB_AC, Validate_BASIC, Close_BASIC)
MODEL(SPRING_ROTB, RotationPosition, Elements,
      "Torsion spring: torque `C` times the angle between its pins.",
      Prepare_SPRING_ROTB,
      Initialize_BASIC_R, Simulate_SPRING_ROTB, Validate_BASIC, Close_BASIC, nullptr,
      Initialize_BASIC_R_DC, Simulate_SPRING_ROTB_DC, Validate_BASIC, Close_SPRING_ROTB_DC,
      Initialize_SPRING_ROTB_AC, Simulate_SPRING_ROTB_AC, Validate_BASIC, Close_BASIC)
MODEL(DAMP_ROTB, RotationPosition, Elements,
      "Rotational damper: torque `DAMPING` times the angular velocity between its pins.",
      Prepare_DAMP_ROTB,
      Initialize_BASIC_C, Simulate_DAMP_ROTB, Validate_BASIC, Close_BASIC, nullptr,
      Initialize_BASIC_C_DC, Simulate_DAMP_ROTB_DC, Validate_BASIC, Close_DAMP_ROTB_DC,
      Initialize_DAMP_ROTB_AC, Simulate_DAMP_ROTB_AC, Validate_BASIC, Close_BASIC)
MODEL(MASS_ROTB, RotationPosition, Elements,
      "Inertia on one pin, starting at `PHI0` when given, else at rest at 0; `OMEGA0` counts only together with "
      "`PHI0`.",
      Prepare_MASS_ROTB,
      Initialize_MASS_ROTB, Simulate_MASS_ROTB, Validate_BASIC, Close_BASIC, SaveInitVal_MASS_ROTB,
      Initialize_MASS_ROTB_DC, Simulate_MASS_ROTB_DC, Validate_BASIC, Close_MASS_ROTB_DC,
      Initialize_MASS_ROTB_AC, Simulate_MASS_ROTB_AC, Validate_BASIC, Close_BASIC)
MODEL(LIMIT_ROTB, RotationPosition, Elements,
      "Rotational limit stop: free between its angle limits, a torsion spring with damper beyond them.",
      Prepare_LIMIT_ROTB,
      Initialize_BASIC_LIMIT, Simulate_LIMIT_ROTB, Validate_BASIC_LIMIT, Close_BASIC, nullptr,
      Initialize_BASIC_LIMIT_DC, Simulate_LIMIT_ROTB_DC, Validate_BASIC, Close_LIMIT_ROTB_DC,
      Initialize_LIMIT_ROTB_AC, Simulate_LIMIT_ROTB_AC, Validate_BASIC, Close_BASIC)
MODEL(SPACER_ROTB, RotationPosition, Elements,
      "Rotational spacer: holds its two pins at a fixed angle.",
      Prepare_SPACER_ROTB,
      Initialize_ACROSS, Simulate_SPACER_ROTB, Validate_BASIC, Close_BASIC, nullptr,
      Initialize_ACROSS_DC, Simulate_SPACER_ROTB_DC, Validate_BASIC, Close_SPACER_ROTB_DC,
      Initialize_ACROSS_AC, Simulate_SPACER_ROTB_AC, Validate_BASIC, Close_BASIC)
};
// clang-format on

}  // namespace

// kIndex is computed from kRows during compilation and must precede the table, whose initializer
// reads its cells. Each row gives prepare, then transient, DC and AC groups of initialize,
// simulate, validate and close. The transient group has a fifth entry that saves initial values.
// Only the four masses, the two velocity-force springs and the two velocity-force limit stops fill
// that entry; every other row has nullptr there, so 8 of the 18 rows save initial values.
constexpr BindingIndex kIndex = IndexRows(kRows);
// The count is sizeof kRows over one row's size, 18 here. Every DC group has its own close, while
// every transient and AC group uses Close_BASIC. For DAMP_TRB, DAMP_ROTB and the position-force
// masses, that DC close hands the parameter over, and the AC simulate reads it back with
// ReadHandOver and fails without it, so DC must run before AC. In the position-force rows the
// across quantity is position, so the springs bind the R initializers and the dampers the C ones.
// Only the limit stops use a transient validator other than Validate_BASIC.
const BindingTable kMechanicsBindings{kRows, static_cast<int>(sizeof kRows / sizeof kRows[0]), kIndex.cells};

}  // namespace domains
