// The vhdl_* operations units call, working on the current design; a call
// without a design, or with a handle the design does not know, is refused.
#include <cmath>
#include <cstring>
#include <limits>

#include "Design.h"

using vhdlrun::AnalogInstance;
using vhdlrun::Design;

namespace {

// Largest block an analog instance may ask for, in nodes or bytes.
constexpr int kMaxInstanceBlock = 1 << 20;

Design* design_for(const char* call)
{
    Design* design = vhdlrun::current_design();
    if (design && design->keep_log)
        design->calls.emplace_back(call);
    return design;
}

bool known_node(const Design& design, const vhdl_node* node) { return design.known_nodes.count(node) != 0; }

// The current design if it owns node; otherwise null, counting the refusal.
Design* design_with_node(const char* call, const vhdl_node* node)
{
    Design* design = design_for(call);
    if (design && !known_node(*design, node)) {
        ++design->refused_calls;
        return nullptr;
    }
    return design;
}

std::string text_or_empty(const char* text) { return text ? text : ""; }

// The instance's next non-constant entry in declaration order, or null.
vhdlrun::JacobianEntry* next_updated_entry(const char* call)
{
    Design* design = design_for(call);
    AnalogInstance* instance = design ? design->active : nullptr;
    if (!instance) {
        if (design)
            ++design->refused_calls;
        return nullptr;
    }
    auto& entries = instance->entries;
    while (instance->next_update < entries.size() && entries[instance->next_update].constant)
        ++instance->next_update;
    if (instance->next_update == entries.size()) {
        ++instance->stray_updates;
        return nullptr;
    }
    return &entries[instance->next_update++];
}

}  // namespace

extern "C" {

vhdl_node* vhdl_new_node(int kind, const char* name, vhdl_scope* parent, int flags)
{
    Design* design = design_for("vhdl_new_node");
    if (!design)
        return nullptr;
    vhdl_node* node = design->new_node(text_or_empty(name), 0.0);
    node->parent = parent;
    node->kind = kind;
    node->flags = flags;
    return node;
}

void vhdl_set_analog_node_value(vhdl_node* node, double value)
{
    if (!design_with_node("vhdl_set_analog_node_value", node))
        return;
    node->value = value;
    node->dc_value = value;
    node->initialised = true;
}

vhdl_node* vhdl_create_quantity_zoh(vhdl_node* node, vhdl_scope* parent, double period, double delay)
{
    Design* design = design_with_node("vhdl_create_quantity_zoh", node);
    if (!design)
        return nullptr;
    vhdl_node* hold = design->new_node(node->name + "'zoh", node->value);
    hold->parent = parent;
    hold->hold_of = node;
    hold->period = period;
    hold->delay = delay;
    return hold;
}

vhdl_signal* vhdl_new_signal(int kind, const char* name, vhdl_scope* parent)
{
    Design* design = design_for("vhdl_new_signal");
    if (!design)
        return nullptr;
    auto signal = std::make_unique<vhdlrun::Signal>();
    signal->name = text_or_empty(name);
    signal->record.runtime = signal.get();
    signal->record.name = signal->name.c_str();
    signal->record.kind = kind;
    signal->record.parent = parent;
    design->signal_records[&signal->record] = signal.get();
    design->signals.push_back(std::move(signal));
    return &design->signals.back()->record;
}

void vhdl_add_new_driver_to_signal(vhdl_signal* record)
{
    Design* design = design_for("vhdl_add_new_driver_to_signal");
    vhdlrun::Signal* signal = design ? design->signal_of(record) : nullptr;
    if (!signal) {
        if (design)
            ++design->refused_calls;
        return;
    }
    signal->drivers.push_back(std::make_unique<vhdl_driver>());
    design->known_drivers.insert(signal->drivers.back().get());
    signal->drivers.back()->signal = record;
    record->driver = signal->drivers.back().get();
    record->driver_count = static_cast<int64_t>(signal->drivers.size());
}

vhdl_process* vhdl_new_process_instance(int signal_slots, int driver_slots, int, int)
{
    Design* design = design_for("vhdl_new_process_instance");
    if (!design)
        return nullptr;
    if (signal_slots < 0 || driver_slots < 0 || signal_slots > kMaxInstanceBlock || driver_slots > kMaxInstanceBlock) {
        ++design->refused_calls;
        return nullptr;
    }
    auto process = std::make_unique<vhdlrun::Process>();
    process->signals.assign(static_cast<std::size_t>(signal_slots), nullptr);
    process->drivers.assign(static_cast<std::size_t>(driver_slots), nullptr);
    process->record.runtime = process.get();
    process->record.signals = signal_slots ? process->signals.data() : nullptr;
    process->record.drivers = driver_slots ? process->drivers.data() : nullptr;
    process->record.signal_count = signal_slots;
    process->record.driver_count = driver_slots;
    design->process_records[&process->record] = process.get();
    design->processes.push_back(std::move(process));
    return &design->processes.back()->record;
}

void vhdl_add_instance_to_signal(vhdl_signal* record, vhdl_process* process)
{
    Design* design = design_for("vhdl_add_instance_to_signal");
    vhdlrun::Signal* signal = design ? design->signal_of(record) : nullptr;
    if (!signal || !design->process_of(process)) {
        if (design)
            ++design->refused_calls;
        return;
    }
    signal->readers.push_back(process);
}

vhdl_analog_instance* vhdl_new_analog_instance(int node_count, int data_bytes, int state_bytes, vhdl_scope* parent, int)
{
    Design* design = design_for("vhdl_new_analog_instance");
    if (!design)
        return nullptr;
    for (int size : {node_count, data_bytes, state_bytes}) {
        if (size < 0 || size > kMaxInstanceBlock) {
            ++design->refused_calls;
            return nullptr;
        }
    }
    auto instance = std::make_unique<AnalogInstance>();
    instance->nodes.assign(static_cast<std::size_t>(node_count), nullptr);
    instance->data.assign(static_cast<std::size_t>(data_bytes), 0);
    instance->state.assign(static_cast<std::size_t>(state_bytes), 0);
    instance->saved_state.assign(static_cast<std::size_t>(state_bytes), 0);
    vhdl_analog_instance& record = instance->record;
    record.runtime = instance.get();
    record.node_count = node_count;
    record.data_bytes = data_bytes;
    record.state_bytes = state_bytes;
    record.nodes = node_count ? instance->nodes.data() : nullptr;
    record.data = data_bytes ? instance->data.data() : nullptr;
    record.state = state_bytes ? instance->state.data() : nullptr;
    record.saved_state = state_bytes ? instance->saved_state.data() : nullptr;
    record.parent = parent;
    design->instance_records[&record] = instance.get();
    design->instances.push_back(std::move(instance));
    return &design->instances.back()->record;
}

vhdl_equation* get_equation_node(vhdl_analog_instance* record)
{
    Design* design = design_for("get_equation_node");
    AnalogInstance* instance = design ? design->instance_of(record) : nullptr;
    if (!instance) {
        if (design)
            ++design->refused_calls;
        return nullptr;
    }
    if (!design->in_setup || design->active != instance) {
        ++instance->stray_equations;
        return nullptr;
    }
    auto equation = std::make_unique<vhdl_equation>();
    equation->instance = record;
    equation->index = static_cast<int>(instance->equations.size());
    instance->rhs.push_back(equation.get());
    instance->equations.push_back(std::move(equation));
    record->rhs = instance->rhs.data();
    record->equation_count = static_cast<int64_t>(instance->equations.size());
    return instance->equations.back().get();
}

void vhdl_setup_jacobian_contribution(
    unsigned char mode, vhdl_equation* equation, vhdl_node* node, int constant, double value)
{
    Design* design = design_for("vhdl_setup_jacobian_contribution");
    AnalogInstance* instance = design ? design->instance_of(equation) : nullptr;
    if (!instance || !known_node(*design, node)) {
        if (design)
            ++design->refused_calls;
        return;
    }
    vhdlrun::JacobianEntry entry;
    entry.equation = equation;
    entry.node = node;
    entry.mode = mode;
    entry.constant = constant != 0;
    entry.value = value;
    entry.ac = {value, 0.0};
    instance->entries.push_back(entry);
}

void vhdl_update_jacobian_entry(double value)
{
    if (vhdlrun::JacobianEntry* entry = next_updated_entry("vhdl_update_jacobian_entry")) {
        entry->value = value;
        ++entry->updates;
    }
}

void vhdl_update_jacobian_entry_complex(double re, double im)
{
    if (vhdlrun::JacobianEntry* entry = next_updated_entry("vhdl_update_jacobian_entry_complex")) {
        entry->ac = {re, im};
        ++entry->updates;
    }
}

void vhdl_fill_rhs_entry(vhdl_equation* handle, double value)
{
    Design* design = design_for("vhdl_fill_rhs_entry");
    if (!design || !design->instance_of(handle)) {
        if (design)
            ++design->refused_calls;
        return;
    }
    handle->rhs = value;
    ++handle->fills;
}

double vhdl_get_analog_node_value(const vhdl_node* node)
{
    return design_with_node("vhdl_get_analog_node_value", node) ? node->value : 0.0;
}

double vhdl_get_analog_node_DC_value(const vhdl_node* node)
{
    return design_with_node("vhdl_get_analog_node_DC_value", node) ? node->dc_value : 0.0;
}

int64_t vhdl_get_signal_value_for_analog(const vhdl_signal* record)
{
    Design* design = design_for("vhdl_get_signal_value_for_analog");
    if (!design || !design->signal_of(record)) {
        if (design)
            ++design->refused_calls;
        return 0;
    }
    return record->value;
}

double vhdl_get_analog_time(void)
{
    Design* design = design_for("vhdl_get_analog_time");
    return design ? design->analog_time : 0.0;
}

// Digital time counts femtoseconds; times beyond its range saturate.
int64_t vhdl_double_to_dig_time(double time)
{
    design_for("vhdl_double_to_dig_time");
    const double fs = time * 1e15;
    if (std::isnan(fs))
        return 0;
    if (fs >= 9.2e18)
        return std::numeric_limits<int64_t>::max();
    if (fs <= -9.2e18)
        return std::numeric_limits<int64_t>::min();
    return std::llround(fs);
}

// Transactions at or after the first new one are replaced by the new ones.
void vhdl_merge_transaction_list(
    vhdl_driver* driver, const vhdl_transaction* transactions, int count, int64_t time, const int64_t* new_value)
{
    Design* design = design_for("vhdl_merge_transaction_list");
    const bool known = design && design->known_drivers.count(driver) != 0;
    if (!known || count < 0 || (count > 0 && !transactions)) {
        if (design)
            ++design->refused_calls;
        return;
    }
    vhdlrun::Merge merge;
    merge.transactions.assign(transactions, transactions + count);
    merge.time = time;
    merge.has_value = new_value != nullptr;
    merge.value = new_value ? *new_value : 0;
    if (design->keep_log)
        driver->merges.push_back(merge);
    if (count == 0)
        return;
    auto& pending = driver->pending;
    const int64_t first = transactions[0].time;
    std::erase_if(pending, [first](const vhdl_transaction& t) { return t.time >= first; });
    pending.insert(pending.end(), transactions, transactions + count);
}

void vhdl_set_analog_if_condition_changed(void)
{
    if (Design* design = design_for("vhdl_set_analog_if_condition_changed"))
        ++design->condition_changes;
}

void vhdl_set_break(vhdl_process* process, int64_t time)
{
    if (Design* design = design_for("vhdl_set_break")) {
        ++design->break_count;
        if (design->keep_log)
            design->breaks.push_back({process, time});
    }
}

void vhdl_report_assert(
    const char* text, const char* unit, const char* file, const char* path, int line, int severity, int flags)
{
    if (Design* design = design_for("vhdl_report_assert"))
        design->assertions.push_back({text_or_empty(text), text_or_empty(unit), text_or_empty(file),
            text_or_empty(path), line, severity, flags});
}

}  // extern "C"
