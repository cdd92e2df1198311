// The binding row that one line of a family's table becomes. A family's
// table (ModelTable.cpp, MeterTable.cpp, SourceTable.cpp) includes this
// header and writes its rows inside its array:
//
//   constexpr ModelBinding kRows[] = {
//       MODEL(...)
//       METER(...)
//   };
//
// MODEL(model, prepare,
//       transient initialize, simulate, validate, close, save-initial-value,
//       DC initialize, simulate, validate, close,
//       AC initialize, simulate, validate, close)
// METER(model, prepare, simulate, AC simulate, initialize, AC initialize,
//       DC close): a meter binds one simulate function in transient and DC,
//       Validate_BASIC throughout and Close_BASIC except in DC.
// SOURCE(model, prepare, transient initialize, simulate, validate,
//       DC initialize, simulate, validate, AC initialize, simulate): a source
//       binds Close_BASIC throughout and Validate_BASIC in AC.
//
// A row names functions only; each is defined once, on a line of its own, in
// the file named after the model.
#pragma once

#include "Binding.h"

#define MODEL(MODEL, PREPARE, INIT, SIMULATE, VALIDATE, CLOSE, SAVE, INIT_DC, SIMULATE_DC, VALIDATE_DC, CLOSE_DC,      \
    INIT_AC, SIMULATE_AC, VALIDATE_AC, CLOSE_AC)                                                                       \
    {#MODEL, PREPARE,                                                                                                  \
        {{INIT, SIMULATE, VALIDATE, CLOSE, SAVE}, {INIT_DC, SIMULATE_DC, VALIDATE_DC, CLOSE_DC, nullptr},              \
            {INIT_AC, SIMULATE_AC, VALIDATE_AC, CLOSE_AC, nullptr}}},

#define METER(MODEL, PREPARE, SIMULATE, SIMULATE_AC, INIT, INIT_AC, CLOSE_DC)                                          \
    {#MODEL, PREPARE,                                                                                                  \
        {{INIT, SIMULATE, Validate_BASIC, Close_BASIC, nullptr}, {INIT, SIMULATE, Validate_BASIC, CLOSE_DC, nullptr},  \
            {INIT_AC, SIMULATE_AC, Validate_BASIC, Close_BASIC, nullptr}}},

#define SOURCE(MODEL, PREPARE, INIT, SIMULATE, VALIDATE, INIT_DC, SIMULATE_DC, VALIDATE_DC, INIT_AC, SIMULATE_AC)      \
    {#MODEL, PREPARE,                                                                                                  \
        {{INIT, SIMULATE, VALIDATE, Close_BASIC, nullptr}, {INIT_DC, SIMULATE_DC, VALIDATE_DC, Close_BASIC, nullptr},  \
            {INIT_AC, SIMULATE_AC, Validate_BASIC, Close_BASIC, nullptr}}},
