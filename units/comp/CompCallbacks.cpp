// The analog callbacks of comp: equation 1 (if crossing and thres > input
// then temp_val = val1 else temp_val = val2), equation 2 (val = hold), and
// the step control that locates threshold crossings.
#include <cfloat>

#include "Comp.h"
#include "vhdlapi/VhdlRuntime.h"

namespace comp {

namespace {

Data& dataOf(const vhdl_analog_instance* instance) { return *static_cast<Data*>(instance->data); }
State& stateOf(const vhdl_analog_instance* instance) { return *static_cast<State*>(instance->state); }
const State& savedOf(const vhdl_analog_instance* instance) { return *static_cast<const State*>(instance->saved_state); }

double value(const vhdl_analog_instance* instance, Node node)
{
    return vhdl_get_analog_node_value(instance->nodes[node]);
}

double dcValue(const vhdl_analog_instance* instance, Node node)
{
    return vhdl_get_analog_node_DC_value(instance->nodes[node]);
}

// "crossing and thres > input": a crossing of 1 (true) asks the comparison,
// which is false when unordered; any other value is the condition itself.
template <typename Read>
bool condition(const vhdl_analog_instance* instance, Read read)
{
    const int64_t crossing = vhdl_get_signal_value_for_analog(dataOf(instance).crossing);
    if (crossing == 1)
        return read(instance, kThres) > read(instance, kInput);
    return crossing != 0;
}

}  // namespace

void setup(vhdl_analog_instance* instance, unsigned char mode)
{
    vhdl_node* const* nodes = instance->nodes;
    vhdl_equation* choice = get_equation_node(instance);
    if (!choice)
        return;
    vhdl_setup_jacobian_contribution(mode, choice, nodes[kTempVal], 1, 1.0);
    vhdl_setup_jacobian_contribution(mode, choice, nodes[kVal1], 0, 0.0);
    vhdl_setup_jacobian_contribution(mode, choice, nodes[kVal2], 0, 0.0);
    vhdl_equation* output = get_equation_node(instance);
    if (!output)
        return;
    vhdl_setup_jacobian_contribution(mode, output, nodes[kVal], 1, 1.0);
    vhdl_setup_jacobian_contribution(mode, output, nodes[kHold], 1, -1.0);
}

void evaluate(vhdl_analog_instance* instance, int flags)
{
    const bool choosesVal1 = condition(instance, value);
    stateOf(instance).condition = choosesVal1 ? 1 : 0;
    const bool fill = (flags & VHDL_EVAL_FILL_RHS) && instance->rhs;
    if (fill)
        vhdl_fill_rhs_entry(instance->rhs[0], value(instance, kTempVal) - value(instance, choosesVal1 ? kVal1 : kVal2));
    if (flags & VHDL_EVAL_UPDATE_JACOBIAN) {
        vhdl_update_jacobian_entry(choosesVal1 ? -1.0 : 0.0);  // d/d val1
        vhdl_update_jacobian_entry(choosesVal1 ? 0.0 : -1.0);  // d/d val2
    }
    if (fill)
        vhdl_fill_rhs_entry(instance->rhs[1], value(instance, kVal) - value(instance, kHold));
}

// Small-signal entries follow the condition at the DC operating point.
void ac(vhdl_analog_instance* instance)
{
    const bool choosesVal1 = condition(instance, dcValue);
    vhdl_update_jacobian_entry_complex(choosesVal1 ? -1.0 : 0.0, 0.0);
    vhdl_update_jacobian_entry_complex(choosesVal1 ? 0.0 : -1.0, 0.0);
}

// Accepts a step without a sign change of input - thres, or whose linearly
// interpolated crossing lies within tolerance of its end; otherwise proposes
// the step that ends at the crossing (a rising one a little before it).
int stepCheck(vhdl_analog_instance* instance, double step, double tolerance, double* proposedStep)
{
    State& state = stateOf(instance);
    const double saved = savedOf(instance).difference;
    const double difference = value(instance, kInput) - value(instance, kThres);
    state.difference = difference;
    state.flags = static_cast<uint8_t>(state.flags & ~kPending);
    if ((difference > 0.0) == (saved > 0.0))
        return 1;

    state.flags = static_cast<uint8_t>(state.flags | kPending);
    double toEnd = difference / (difference - saved) * step;  // from the crossing to the step's end
    if (difference > 0.0) {
        // A rising crossing is approached to within a margin before it. When
        // the step that ends there would be shorter than the margin (or
        // negative), the crossing counts as at the step's start, and the
        // proposal passes it by less than the tolerance instead.
        const double margin = tolerance * 1e-4;
        toEnd += margin;
        if (step - toEnd < margin)
            toEnd -= tolerance;
    }
    if (toEnd <= tolerance)
        return 1;
    double proposal = step - toEnd;
    if (!(proposal < DBL_MAX))
        proposal = DBL_MAX;
    if (proposedStep)
        *proposedStep = proposal;
    return 0;
}

// Commits a pending crossing: flips the above state and posts it on above's
// driver at the accepted time; reports a change of the if condition.
void accepted(vhdl_analog_instance* instance)
{
    const int64_t now = vhdl_double_to_dig_time(vhdl_get_analog_time());
    State& state = stateOf(instance);
    if (state.flags & kPending) {
        const bool isAbove = !(state.flags & kAbove);
        state.flags = static_cast<uint8_t>((state.flags & ~(kAbove | kPending)) | (isAbove ? kAbove : 0));
        vhdl_signal* above = dataOf(instance).above;
        if (above && above->driver) {
            const vhdl_transaction transaction{now, isAbove ? 1 : 0};
            vhdl_merge_transaction_list(above->driver, &transaction, 1, now, nullptr);
        }
    }
    if (savedOf(instance).condition != state.condition)
        vhdl_set_analog_if_condition_changed();
}

}  // namespace comp
