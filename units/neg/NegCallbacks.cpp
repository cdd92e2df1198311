// The analog callbacks of neg: equation 1 (temp_val = -input) and
// equation 2 (val = hold), all four entries constant.
#include "Neg.h"
#include "vhdlapi/VhdlRuntime.h"

namespace neg {

namespace {

double value(const vhdl_analog_instance* instance, Node node)
{
    return vhdl_get_analog_node_value(instance->nodes[node]);
}

}  // namespace

void setup(vhdl_analog_instance* instance, unsigned char mode)
{
    vhdl_node* const* nodes = instance->nodes;
    vhdl_equation* negation = get_equation_node(instance);
    if (!negation)
        return;
    vhdl_setup_jacobian_contribution(mode, negation, nodes[kTempVal], 1, 1.0);
    vhdl_setup_jacobian_contribution(mode, negation, nodes[kInput], 1, 1.0);
    vhdl_equation* output = get_equation_node(instance);
    if (!output)
        return;
    vhdl_setup_jacobian_contribution(mode, output, nodes[kVal], 1, 1.0);
    vhdl_setup_jacobian_contribution(mode, output, nodes[kHold], 1, -1.0);
}

void evaluate(vhdl_analog_instance* instance, int flags)
{
    if (!(flags & VHDL_EVAL_FILL_RHS) || !instance->rhs)
        return;
    vhdl_fill_rhs_entry(instance->rhs[0], value(instance, kTempVal) + value(instance, kInput));
    vhdl_fill_rhs_entry(instance->rhs[1], value(instance, kVal) - value(instance, kHold));
}

// The constant entries declared at setup serve the small-signal analysis.
void ac(vhdl_analog_instance*) { }

}  // namespace neg
