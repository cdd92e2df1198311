// The binding row that one line of a family's table becomes. A family's
// table (ModelTable.cpp, MeterTable.cpp, SourceTable.cpp) includes this
// header and writes its rows inside its array:
//
//   constexpr ModelBinding kRows[] = {
//       MODEL(...)
//       METER(...)
//   };
//
// MODEL(model, domain, family, description, prepare,
//       transient initialize, simulate, validate, close, save-initial-value,
//       DC initialize, simulate, validate, close,
//       AC initialize, simulate, validate, close)
// METER(model, domain, description, prepare, simulate, AC simulate,
//       initialize, AC initialize, DC close): a meter binds one simulate
//       function in transient and DC, Validate_BASIC throughout and
//       Close_BASIC except in DC.
// SOURCE(model, kind's ModelDoc, prepare, transient initialize, simulate,
//       validate, DC initialize, simulate, validate, AC initialize,
//       simulate): a source binds Close_BASIC throughout and Validate_BASIC
//       in AC.
//
// The domain (a DocDomain), family (a DocFamily) and description are what
// the model reference says of the model (ModelDoc.h). A row names functions
// only; each is defined once, on a line of its own, in the file named after
// the model.
#pragma once

#include "Binding.h"

#define MODEL(MODEL, DOMAIN, FAMILY, DESCRIPTION, PREPARE, INIT, SIMULATE, VALIDATE, CLOSE, SAVE, INIT_DC,             \
    SIMULATE_DC, VALIDATE_DC, CLOSE_DC, INIT_AC, SIMULATE_AC, VALIDATE_AC, CLOSE_AC)                                   \
    {#MODEL, PREPARE,                                                                                                  \
        {{INIT, SIMULATE, VALIDATE, CLOSE, SAVE}, {INIT_DC, SIMULATE_DC, VALIDATE_DC, CLOSE_DC, nullptr},              \
            {INIT_AC, SIMULATE_AC, VALIDATE_AC, CLOSE_AC, nullptr}},                                                   \
        {DocDomain::DOMAIN, DocFamily::FAMILY, DESCRIPTION}},

#define METER(MODEL, DOMAIN, DESCRIPTION, PREPARE, SIMULATE, SIMULATE_AC, INIT, INIT_AC, CLOSE_DC)                     \
    {#MODEL, PREPARE,                                                                                                  \
        {{INIT, SIMULATE, Validate_BASIC, Close_BASIC, nullptr}, {INIT, SIMULATE, Validate_BASIC, CLOSE_DC, nullptr},  \
            {INIT_AC, SIMULATE_AC, Validate_BASIC, Close_BASIC, nullptr}},                                             \
        {DocDomain::DOMAIN, DocFamily::Meters, DESCRIPTION}},

#define SOURCE(                                                                                                        \
    MODEL, KIND_DOC, PREPARE, INIT, SIMULATE, VALIDATE, INIT_DC, SIMULATE_DC, VALIDATE_DC, INIT_AC, SIMULATE_AC)       \
    {#MODEL, PREPARE,                                                                                                  \
        {{INIT, SIMULATE, VALIDATE, Close_BASIC, nullptr}, {INIT_DC, SIMULATE_DC, VALIDATE_DC, Close_BASIC, nullptr},  \
            {INIT_AC, SIMULATE_AC, Validate_BASIC, Close_BASIC, nullptr}},                                             \
        KIND_DOC},
