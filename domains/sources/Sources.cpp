// The exported functions of the sources and their binding rows, both made
// from the rows of SourceTable.def: each row's prepare and transient simulate
// function hands its kind and waveform to the one source implementation.
#include "SourceKind.h"
#include "domains/frame/Binding.h"
#include "domains/kernels/SourceKernels.h"

using namespace domains;

// For each source kind row, this first expansion exports two DC functions and one AC function.
// Both DC functions call SimulateSourceDC with the kind: one passes the string "VALUE" and the
// other "OFF". The AC function passes only the kind. The macro takes no waveform, so each kind row
// yields these three functions once, shared by all waveform rows of that kind.
#define SOURCE_KIND(KIND, SIMULATE_DC, SIMULATE_DC_OFF, SIMULATE_AC)                                                   \
    DOMAINS_EXPORT long SIMULATE_DC(CModUser* u) { return SimulateSourceDC(u, KIND, "VALUE"); }                        \
    DOMAINS_EXPORT long SIMULATE_DC_OFF(CModUser* u) { return SimulateSourceDC(u, KIND, "OFF"); }                      \
    DOMAINS_EXPORT long SIMULATE_AC(CModUser* u) { return SimulateSourceAC(u, KIND); }
// Velocity kind rows also export an init function. Their plain DC simulate passes the name of
// KIND.initialPosition instead of "VALUE". The strings "VALUE" and "OFF" go to
// ValidateVelocitySourceDC.
#define VELOCITY_SOURCE_KIND(KIND, INIT, SIMULATE_DC, VALIDATE_DC, VALIDATE_DC_OFF, SIMULATE_AC)                       \
    DOMAINS_EXPORT long INIT(CModUser* u) { return InitializeVelocitySource(u, KIND); }                                \
    DOMAINS_EXPORT long SIMULATE_DC(CModUser* u) { return SimulateSourceDC(u, KIND, KIND.initialPosition->name); }     \
    DOMAINS_EXPORT long VALIDATE_DC(CModUser* u) { return ValidateVelocitySourceDC(u, "VALUE"); }                      \
    DOMAINS_EXPORT long VALIDATE_DC_OFF(CModUser* u) { return ValidateVelocitySourceDC(u, "OFF"); }                    \
    DOMAINS_EXPORT long SIMULATE_AC(CModUser* u) { return SimulateSourceAC(u, KIND); }
// Each waveform row exports only its prepare and transient simulate functions, passing the kind
// and Waveform::WAVEFORM. The row's other function names are only referenced, by the binding rows
// built in the second expansion.
#define SOURCE(                                                                                                        \
    MODEL, KIND, WAVEFORM, PREPARE, INIT, SIMULATE, VALIDATE, INIT_DC, SIMULATE_DC, VALIDATE_DC, INIT_AC, SIMULATE_AC) \
    DOMAINS_EXPORT long PREPARE(CModUser* u) { return PrepareSource(u, KIND, Waveform::WAVEFORM); }                    \
    DOMAINS_EXPORT long SIMULATE(CModUser* u) { return SimulateSource(u, KIND, Waveform::WAVEFORM); }
#include "SourceTable.def"
#undef SOURCE_KIND
#undef VELOCITY_SOURCE_KIND
#undef SOURCE

namespace domains {

namespace {

// In the second pass, kind rows expand to nothing, so only SOURCE rows become entries of kRows.
#define SOURCE_KIND(KIND, SIMULATE_DC, SIMULATE_DC_OFF, SIMULATE_AC)
#define VELOCITY_SOURCE_KIND(KIND, INIT, SIMULATE_DC, VALIDATE_DC, VALIDATE_DC_OFF, SIMULATE_AC)
// Each SOURCE row becomes a ModelBinding holding the model name as a string, its prepare function,
// and three sets of init, simulate and validate in the order transient, DC, AC. The AC set always
// uses Validate_BASIC, and every set closes with Close_BASIC followed by nullptr.
#define SOURCE(                                                                                                        \
    MODEL, KIND, WAVEFORM, PREPARE, INIT, SIMULATE, VALIDATE, INIT_DC, SIMULATE_DC, VALIDATE_DC, INIT_AC, SIMULATE_AC) \
    {#MODEL, PREPARE,                                                                                                  \
        {{INIT, SIMULATE, VALIDATE, Close_BASIC, nullptr}, {INIT_DC, SIMULATE_DC, VALIDATE_DC, Close_BASIC, nullptr},  \
            {INIT_AC, SIMULATE_AC, Validate_BASIC, Close_BASIC, nullptr}}},
// kRows is constexpr so that IndexRows can build the index from it at compile time, and its order
// is the order of the rows in SourceTable.def.
constexpr ModelBinding kRows[] = {
#include "SourceTable.def"
};
#undef SOURCE_KIND
#undef VELOCITY_SOURCE_KIND
#undef SOURCE

}  // namespace

constexpr BindingIndex kIndex = IndexRows(kRows);
// The row count comes from the array size, so adding a row to SourceTable.def changes this table
// with no edit here.
const BindingTable kSourceBindings{kRows, static_cast<int>(sizeof kRows / sizeof kRows[0]), kIndex.cells};

}  // namespace domains
