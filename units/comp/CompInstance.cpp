// Building one comp instance: free quantity, hold, the signals crossing and
// input'above(thres) with drivers, processes P1 and P2 and the analog
// instance with its initial above state.
#include "Comp.h"
#include "UnitDescription.h"
#include "vhdlapi/VhdlRuntime.h"

namespace comp {

using namespace vhdlunit;

namespace {

// One code per port, in kPortNames order: 1 (VHDL_PORT_CODE_IN) for the four in ports, whose
// values come from outside, and 3 (VHDL_PORT_CODE_OUT) for val, which the unit's equations
// determine.
constexpr int kPortCodes[] = {1, 1, 1, 1, 3};
// Same order as the Port enum and kPortCodes; the trailing nullptr ends the list.
constinit const char* const kPortNames[] = {"input", "val1", "val2", "thres", "val", nullptr};

// A boolean signal starting false.
vhdl_signal* newBooleanSignal(const char* name, vhdl_scope* parent)
{
    vhdl_signal* signal = vhdl_new_signal(1, name, parent);
    if (!signal)
        return nullptr;
    // Marks that the unit supplied the initial value; value 0 is boolean false, matching the false
    // initial value in the symbol table.
    signal->has_initial = 1;
    signal->value = 0;
    signal->last_event = 0;
    return signal;
}

// Port k of elaborate is input, val1, val2, thres, val.
enum Port { kPortInput, kPortVal1, kPortVal2, kPortThres, kPortVal };

// Creates the objects in a fixed order and returns false as soon as any runtime call yields null;
// later steps read handles made by earlier ones.
bool build(const InstanceRequest& request)
{
    vhdl_scope* parent = request.parent;
    // 0.0 is the fallback passed when the generics carry no ts.
    const double ts = genericReal(*request.generics, "ts", 0.0);

    // temp_val starts at 0.0, the initial value its symbol declares.
    vhdl_node* tempVal = vhdl_new_node(0, "temp_val", parent, 1);
    if (!tempVal)
        return false;
    vhdl_set_analog_node_value(tempVal, 0.0);
    vhdl_signal* crossing = newBooleanSignal("crossing", parent);
    if (!crossing)
        return false;
    // above holds input'above(thres); it gets its own driver here, which becomes above->driver.
    vhdl_signal* above = newBooleanSignal("input_attr_above1", parent);
    if (!above)
        return false;
    vhdl_add_new_driver_to_signal(above);
    // hold is a zero-order hold of temp_val with period ts and delay 0.
    vhdl_node* hold = vhdl_create_quantity_zoh(tempVal, parent, ts, 0.0);
    if (!hold)
        return false;

    // One signal slot and one driver slot: assignCrossing reads signals[0] and writes through
    // drivers[0]. The driver must be added to crossing before crossing->driver is read, since that
    // field holds the driver added last.
    vhdl_process* p1 = vhdl_new_process_instance(1, 1, 0, 0);
    if (!p1 || !p1->signals || !p1->drivers)
        return false;
    p1->body = assignCrossing;
    p1->signals[0] = above;
    vhdl_add_new_driver_to_signal(crossing);
    p1->drivers[0] = crossing->driver;
    vhdl_add_instance_to_signal(above, p1);
    // P2 needs no slots; it is registered only on crossing, so its body runs on crossing's events.
    vhdl_process* p2 = vhdl_new_process_instance(0, 0, 0, 0);
    if (!p2)
        return false;
    p2->body = breakOnCrossing;
    vhdl_add_instance_to_signal(crossing, p2);

    // saved_state is checked as well because the initial difference is written into both state
    // blocks below.
    vhdl_analog_instance* instance = vhdl_new_analog_instance(kNodeCount, sizeof(Data), sizeof(State), parent, 0);
    if (!instance || !instance->nodes || !instance->data || !instance->state || !instance->saved_state)
        return false;
    instance->setup = setup;
    instance->evaluate = evaluate;
    instance->ac = ac;
    instance->step_check = stepCheck;
    instance->accepted = accepted;

    // ports follow elaborate's Port order while nodes follow the Node enum, so each node is copied
    // by name, not by position.
    vhdl_node* const* ports = request.ports;
    vhdl_node** nodes = instance->nodes;
    nodes[kInput] = ports[kPortInput];
    nodes[kTempVal] = tempVal;
    nodes[kHold] = hold;
    nodes[kThres] = ports[kPortThres];
    nodes[kVal] = ports[kPortVal];
    nodes[kVal1] = ports[kPortVal1];
    nodes[kVal2] = ports[kPortVal2];
    *static_cast<Data*>(instance->data) = {ts, crossing, above};

    // The initial side is fixed from the values at elaboration, e.g. input 0.3 and thres 0.5 give
    // -0.2, so above starts at 0; a difference of exactly 0 also counts as not above.
    const double difference = vhdl_get_analog_node_value(nodes[kInput]) - vhdl_get_analog_node_value(nodes[kThres]);
    auto* state = static_cast<State*>(instance->state);
    auto* saved = static_cast<State*>(instance->saved_state);
    state->difference = difference;
    saved->difference = difference;
    const bool isAbove = difference > 0.0;
    above->value = isAbove ? 1 : 0;
    // Clears kAbove and kPending, keeps the other flag bits, then sets kAbove when the input
    // starts above.
    state->flags = static_cast<uint8_t>((state->flags & ~(kAbove | kPending)) | (isAbove ? kAbove : 0));
    return true;
}

}  // namespace

}  // namespace comp

namespace vhdlunit {

// Compiled 2013-08-15 19:00:28.1572687 UTC.
constinit const UnitDescription kThisUnit = {"comp", 0x01CE99E9B4E3AD4FULL, &comp::kUnitRecord, comp::kVisible, 6,
    comp::kDeclarationOrder, 5, comp::kPortCodes, comp::kPortNames, comp::build};

}  // namespace vhdlunit
