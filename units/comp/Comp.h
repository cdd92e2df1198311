// The comparator unit comp: its symbol table, its instance layout and the
// callbacks and process bodies elaboration installs.
#pragma once

#include <cstdint>

#include "DesignUnit.h"
#include "vhdlapi/VhdlRecords.h"

namespace comp {

extern const vhdlunit::UnitRecord kUnitRecord;
extern const vhdlunit::SymbolRecord* const kVisible[];  // sorted, null-terminated
extern const vhdlunit::LookupEntry kDeclarationOrder[2];

// Node array of the analog instance.
enum Node { kInput, kTempVal, kHold, kThres, kVal, kVal1, kVal2, kNodeCount };

struct Data {
    double ts;              // sampling period of the hold
    vhdl_signal* crossing;  // assigned not above
    vhdl_signal* above;     // input'above(thres)
};

// State block and saved state block.
struct State {
    double difference;  // input - thres at the last step check
    int64_t condition;  // the simultaneous if condition at the last evaluation
    uint8_t flags;      // kAbove, kPending; bits 0 to 5 belong to nobody here
    uint8_t unused[7];
};

constexpr uint8_t kAbove = 0x80;    // input is above thres
constexpr uint8_t kPending = 0x40;  // a crossing found by the step check, not yet committed

static_assert(sizeof(Data) == 24 && sizeof(State) == 24);

void setup(vhdl_analog_instance* instance, unsigned char mode);
void evaluate(vhdl_analog_instance* instance, int flags);
void ac(vhdl_analog_instance* instance);
int stepCheck(vhdl_analog_instance* instance, double step, double tolerance, double* proposedStep);
void accepted(vhdl_analog_instance* instance);

// P1: crossing <= not above, on each event of above.
int assignCrossing(vhdl_process* process, int64_t time);
// P2: break, on each event of crossing.
int breakOnCrossing(vhdl_process* process, int64_t time);

}  // namespace comp
