// What the model reference (docs/models.md, written by model_reference)
// says of a model beyond its declarations: the domain and family it is
// listed under and a line about what it is. A column of every family's
// table, beside the model's binding; the library itself never reads it.
#pragma once

#include <cstdint>

namespace domains {

// The reference's sections, in its order.
enum class DocDomain : uint8_t {
    TranslationPosition,
    RotationPosition,
    TranslationVelocity,
    RotationVelocity,
    Hydraulics,
    Thermal,
    Magnetics,
    Converters,
};

enum class DocFamily : uint8_t { Sources, Elements, Meters, Converters };

struct ModelDoc {
    DocDomain domain;
    DocFamily family;
    // What the model is, in a sentence or two; the part before the first
    // colon names it in the reference's list of models. The members of a
    // source kind share their kind's.
    const char* description;
};

}  // namespace domains
