// What a native electrical element's model name says: the element letter,
// a source's waveform and the number of its PWL points; and the names of a
// source's parameters, which its line and its model share.
#pragma once

#include <string>

#include "circuit/ElectricalWaveform.h"

namespace engine::electrical {

struct Kind {
    char letter = 0;  // R, C, L, V or I
    Shape shape = Shape::None;
    int points = 0;  // PWL
};

// "native R", "native V", "native V PULSE", "native I SIN", "native V PWL 4".
std::string modelName(const Kind& kind);
// The kind a model name names; false when it names no native element.
bool kindOf(const char* model, Kind& kind);

// A source declares "DC", "AC_MAG", "AC_PHASE", then its waveform's
// parameters: PULSE V1 V2 TD TR TF PW PER, SIN VO VA FREQ TD THETA PHASE,
// PWL T1 V1 T2 V2 ... (a current source has I1, I2, IO, IA in place of V1,
// V2, VO, VA).
constexpr int kFirstWaveSlot = 3;
int waveParamCount(const Kind& kind);
std::string waveParamName(const Kind& kind, int k);

}  // namespace engine::electrical
