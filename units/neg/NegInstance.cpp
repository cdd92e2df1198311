// Building one neg instance: free quantity temp_val, its hold and the
// analog instance; neg has no signals and no processes.
#include "Neg.h"
#include "UnitDescription.h"
#include "vhdlapi/VhdlRuntime.h"

namespace neg {

using namespace vhdlunit;

namespace {

constexpr int kPortCodes[] = {1, 3};
constinit const char* const kPortNames[] = {"input", "val", nullptr};

// Port k of elaborate is input, val.
enum Port { kPortInput, kPortVal };

bool build(const InstanceRequest& request)
{
    vhdl_scope* parent = request.parent;
    const double ts = genericReal(*request.generics, "ts", 0.0);

    vhdl_node* tempVal = vhdl_new_node(0, "temp_val", parent, 1);
    if (!tempVal)
        return false;
    vhdl_set_analog_node_value(tempVal, 0.0);
    vhdl_node* hold = vhdl_create_quantity_zoh(tempVal, parent, ts, 0.0);
    if (!hold)
        return false;

    vhdl_analog_instance* instance = vhdl_new_analog_instance(kNodeCount, sizeof(Data), 0, parent, 0);
    if (!instance || !instance->nodes || !instance->data)
        return false;
    instance->setup = setup;
    instance->evaluate = evaluate;
    instance->ac = ac;

    vhdl_node** nodes = instance->nodes;
    nodes[kInput] = request.ports[kPortInput];
    nodes[kTempVal] = tempVal;
    nodes[kHold] = hold;
    nodes[kVal] = request.ports[kPortVal];
    *static_cast<Data*>(instance->data) = {ts};
    return true;
}

}  // namespace

}  // namespace neg

namespace vhdlunit {

// Compiled 2013-08-15 19:00:25.9990529 UTC.
constinit const UnitDescription kThisUnit = {"neg", 0x01CE99E9B39A5C01ULL, &neg::kUnitRecord, neg::kVisible, 3,
    neg::kDeclarationOrder, 2, neg::kPortCodes, neg::kPortNames, neg::build};

}  // namespace vhdlunit
