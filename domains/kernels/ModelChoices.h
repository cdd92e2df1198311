// Where a kernel's behaviour depends on the model it serves. Kernels take
// their element values from the model that calls them, except in two cases
// gathered here: kernels that the catalogue binds directly as a model's
// initialize or close function receive nothing but the instance, so they
// read the element value by the parameter name of the models that bind
// them; and a few kernels serve several models that differ in one choice,
// which they make by the instance's model name.
#pragma once

#include "hostapi/ModUser.h"

namespace domains {

// The waveform's period: "TPERIO" for the sixteen trapezoid models, which
// declare no "FREQ"; 1/"FREQ" for every other waveform.
bool IsTrapezoidModel(const char* model);

// The integrating meter's initial value: "S0" of SM_TR, "PHI0" of SM_ROT;
// 0 for any other model.
double InitialIntegral(CModUser* u);

// The initial-deflection parameter of the velocity-domain spring: "S0" of
// SPRING_TR, "PHI0" of SPRING_ROT; null (no initial value) for any other.
const char* SpringDeflectionParameter(CModUser* u);

// The initial relative position of the velocity-force limit stop: "S0" of
// LIMIT_TR and "PHI0" of every other model, given or not.
const char* LimitPositionParameter(CModUser* u);

// The resistance the resistive kernel hands over to AC ("K" of RTH and RMAG).
double HandedOverResistance(CModUser* u);

// The capacitance the capacitive and storage kernels hand over to AC
// ("C_TH" of the thermal capacitance).
double HandedOverCapacitance(CModUser* u);

// The quantity the storage kernel starts from: "T0" * "C_TH" of CTH.
double InitialStoredQuantity(CModUser* u);

}  // namespace domains
