// The binding row that one line of a model table becomes. A family's .cpp
// includes this header and then its table inside its array of rows:
//
//   constexpr ModelBinding kRows[] = {
//   #include "ModelTable.def"
//   };
//
// MODEL(model, prepare,
//       transient initialize, simulate, validate, close, save-initial-value,
//       DC initialize, simulate, validate, close,
//       AC initialize, simulate, validate, close)
// METER(model, shape, kernel, AC kernel, prepare, simulate, AC simulate,
//       initialize, AC initialize, DC close): a meter binds one simulate
//       function in transient and DC, Validate_BASIC throughout and
//       Close_BASIC except in DC (its .cpp defines the three functions from
//       the same row, see DefineMeters.h).
#pragma once

#include "Binding.h"

#define MODEL(MODEL, PREPARE, INIT, SIMULATE, VALIDATE, CLOSE, SAVE, INIT_DC, SIMULATE_DC, VALIDATE_DC, CLOSE_DC,      \
    INIT_AC, SIMULATE_AC, VALIDATE_AC, CLOSE_AC)                                                                       \
    {#MODEL, PREPARE,                                                                                                  \
        {{INIT, SIMULATE, VALIDATE, CLOSE, SAVE}, {INIT_DC, SIMULATE_DC, VALIDATE_DC, CLOSE_DC, nullptr},              \
            {INIT_AC, SIMULATE_AC, VALIDATE_AC, CLOSE_AC, nullptr}}},

#define METER(MODEL, SHAPE, KERNEL, KERNEL_AC, PREPARE, SIMULATE, SIMULATE_AC, INIT, INIT_AC, CLOSE_DC)                \
    {#MODEL, PREPARE,                                                                                                  \
        {{INIT, SIMULATE, Validate_BASIC, Close_BASIC, nullptr}, {INIT, SIMULATE, Validate_BASIC, CLOSE_DC, nullptr},  \
            {INIT_AC, SIMULATE_AC, Validate_BASIC, Close_BASIC, nullptr}}},
