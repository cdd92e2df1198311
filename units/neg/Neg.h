// The sampled inverter unit neg: its symbol table, its instance layout and
// the callbacks elaboration installs.
#pragma once

#include "DesignUnit.h"
#include "vhdlapi/VhdlRecords.h"

namespace neg {

extern const vhdlunit::UnitRecord kUnitRecord;
extern const vhdlunit::SymbolRecord* const kVisible[];  // sorted, null-terminated
extern const vhdlunit::LookupEntry kDeclarationOrder[2];

// Node array of the analog instance.
enum Node { kInput, kTempVal, kHold, kVal, kNodeCount };

struct Data {
    double ts;  // sampling period of the hold
};

void setup(vhdl_analog_instance* instance, unsigned char mode);
void evaluate(vhdl_analog_instance* instance, int flags);
void ac(vhdl_analog_instance* instance);

}  // namespace neg
