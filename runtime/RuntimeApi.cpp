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

// Every vhdl_* entry point starts here, so the call log records each attempt, refused ones
// included; the log grows only while keepLog is set.
Design* designFor(const char* call)
{
    Design* design = vhdlrun::currentDesign();
    if (design && design->keepLog)
        design->calls.emplace_back(call);
    return design;
}

// A node counts as the design's only when its address is in knownNodes.
bool knownNode(const Design& design, const vhdl_node* node) { return design.knownNodes.count(node) != 0; }

// The current design if it owns node; otherwise null, counting the refusal.
Design* designWithNode(const char* call, const vhdl_node* node)
{
    Design* design = designFor(call);
    if (design && !knownNode(*design, node)) {
        ++design->refusedCalls;
        return nullptr;
    }
    return design;
}

// Turns a null C string into an empty one, so a std::string is never built from null.
std::string textOrEmpty(const char* text) { return text ? text : ""; }

// The instance's next non-constant entry in declaration order, or null.
vhdlrun::JacobianEntry* nextUpdatedEntry(const char* call)
{
    // Non-constant entries are handed out in declaration order through the nextUpdate cursor; with
    // entries constant, varying, constant, varying, the first update goes to index 1, the second
    // to index 3, and a third finds none and counts a stray update. Nothing here rewinds the
    // cursor.
    Design* design = designFor(call);
    AnalogInstance* instance = design ? design->active : nullptr;
    // Updates are accepted only while the runtime is inside a callback of some instance (active is
    // set); otherwise the call counts as refused.
    if (!instance) {
        if (design)
            ++design->refusedCalls;
        return nullptr;
    }
    auto& entries = instance->entries;
    while (instance->nextUpdate < entries.size() && entries[instance->nextUpdate].constant)
        ++instance->nextUpdate;
    if (instance->nextUpdate == entries.size()) {
        ++instance->strayUpdates;
        return nullptr;
    }
    return &entries[instance->nextUpdate++];
}

}  // namespace

extern "C" {

vhdl_node* vhdl_new_node(int kind, const char* name, vhdl_scope* parent, int flags)
{
    Design* design = designFor("vhdl_new_node");
    if (!design)
        return nullptr;
    // The node starts at 0.0 through the design's newNode; the parent scope is stored as given.
    vhdl_node* node = design->newNode(textOrEmpty(name), 0.0);
    node->parent = parent;
    node->kind = kind;
    node->flags = flags;
    return node;
}

void vhdl_set_analog_node_value(vhdl_node* node, double value)
{
    if (!designWithNode("vhdl_set_analog_node_value", node))
        return;
    // Sets both the present and the DC value, and marks the node initialised.
    node->value = value;
    node->dcValue = value;
    node->initialised = true;
}

vhdl_node* vhdl_create_quantity_zoh(vhdl_node* node, vhdl_scope* parent, double period, double delay)
{
    Design* design = designWithNode("vhdl_create_quantity_zoh", node);
    if (!design)
        return nullptr;
    // The hold is a new node named after its source with 'zoh appended and starting at the
    // source's present value; Simulator::elaborate later finds it through holdOf and hands it to
    // the system.
    vhdl_node* hold = design->newNode(node->name + "'zoh", node->value);
    hold->parent = parent;
    hold->holdOf = node;
    hold->period = period;
    hold->delay = delay;
    return hold;
}

vhdl_signal* vhdl_new_signal(int kind, const char* name, vhdl_scope* parent)
{
    Design* design = designFor("vhdl_new_signal");
    if (!design)
        return nullptr;
    auto signal = std::make_unique<vhdlrun::Signal>();
    signal->name = textOrEmpty(name);
    // The record points back to its Signal, and its name points into that Signal's string; the
    // Signal is heap-allocated, so moving the unique_ptr into the vector leaves both pointers
    // valid.
    signal->record.runtime = signal.get();
    signal->record.name = signal->name.c_str();
    signal->record.kind = kind;
    signal->record.parent = parent;
    // Keyed by the record's address, so a handle a unit passes back can be mapped to its Signal.
    design->signalRecords[&signal->record] = signal.get();
    design->signals.push_back(std::move(signal));
    return &design->signals.back()->record;
}

void vhdl_add_new_driver_to_signal(vhdl_signal* record)
{
    Design* design = designFor("vhdl_add_new_driver_to_signal");
    vhdlrun::Signal* signal = design ? design->signalOf(record) : nullptr;
    if (!signal) {
        if (design)
            ++design->refusedCalls;
        return;
    }
    // Each call adds one driver; record->driver points to the newest, driver_count counts all of
    // them, and knownDrivers lets vhdl_merge_transaction_list accept its handle.
    signal->drivers.push_back(std::make_unique<vhdl_driver>());
    design->knownDrivers.insert(signal->drivers.back().get());
    signal->drivers.back()->signal = record;
    record->driver = signal->drivers.back().get();
    record->driver_count = static_cast<int64_t>(signal->drivers.size());
}

vhdl_process* vhdl_new_process_instance(int signalSlots, int driverSlots, int, int)
{
    Design* design = designFor("vhdl_new_process_instance");
    if (!design)
        return nullptr;
    // Slot counts must lie in 0 to 1 << 20; the last two arguments are ignored.
    if (signalSlots < 0 || driverSlots < 0 || signalSlots > kMaxInstanceBlock || driverSlots > kMaxInstanceBlock) {
        ++design->refusedCalls;
        return nullptr;
    }
    auto process = std::make_unique<vhdlrun::Process>();
    // The slot arrays start as nulls, and the record points at their storage, or holds null when a
    // count is zero.
    process->signals.assign(static_cast<std::size_t>(signalSlots), nullptr);
    process->drivers.assign(static_cast<std::size_t>(driverSlots), nullptr);
    process->record.runtime = process.get();
    process->record.signals = signalSlots ? process->signals.data() : nullptr;
    process->record.drivers = driverSlots ? process->drivers.data() : nullptr;
    process->record.signal_count = signalSlots;
    process->record.driver_count = driverSlots;
    design->processRecords[&process->record] = process.get();
    design->processes.push_back(std::move(process));
    return &design->processes.back()->record;
}

void vhdl_add_instance_to_signal(vhdl_signal* record, vhdl_process* process)
{
    Design* design = designFor("vhdl_add_instance_to_signal");
    vhdlrun::Signal* signal = design ? design->signalOf(record) : nullptr;
    if (!signal || !design->processOf(process)) {
        if (design)
            ++design->refusedCalls;
        return;
    }
    // Each registration appends, so a process added twice to one signal appears twice among its
    // readers.
    signal->readers.push_back(process);
}

vhdl_analog_instance* vhdl_new_analog_instance(int nodeCount, int dataBytes, int stateBytes, vhdl_scope* parent, int)
{
    Design* design = designFor("vhdl_new_analog_instance");
    if (!design)
        return nullptr;
    // Node count, data bytes and state bytes are each checked against 0 to 1 << 20; any one out of
    // range refuses the whole instance.
    for (int size : {nodeCount, dataBytes, stateBytes}) {
        if (size < 0 || size > kMaxInstanceBlock) {
            ++design->refusedCalls;
            return nullptr;
        }
    }
    auto instance = std::make_unique<AnalogInstance>();
    instance->nodes.assign(static_cast<std::size_t>(nodeCount), nullptr);
    instance->data.assign(static_cast<std::size_t>(dataBytes), 0);
    instance->state.assign(static_cast<std::size_t>(stateBytes), 0);
    // The saved state has the same size as the state; both start zeroed.
    instance->savedState.assign(static_cast<std::size_t>(stateBytes), 0);
    vhdl_analog_instance& record = instance->record;
    record.runtime = instance.get();
    record.node_count = nodeCount;
    record.data_bytes = dataBytes;
    record.state_bytes = stateBytes;
    record.nodes = nodeCount ? instance->nodes.data() : nullptr;
    record.data = dataBytes ? instance->data.data() : nullptr;
    record.state = stateBytes ? instance->state.data() : nullptr;
    record.saved_state = stateBytes ? instance->savedState.data() : nullptr;
    record.parent = parent;
    design->instanceRecords[&record] = instance.get();
    design->instances.push_back(std::move(instance));
    return &design->instances.back()->record;
}

vhdl_equation* get_equation_node(vhdl_analog_instance* record)
{
    Design* design = designFor("get_equation_node");
    AnalogInstance* instance = design ? design->instanceOf(record) : nullptr;
    if (!instance) {
        if (design)
            ++design->refusedCalls;
        return nullptr;
    }
    // Equations may be requested only during this instance's own setup; any other request is
    // counted as a stray equation for UnitChecks to report.
    if (!design->inSetup || design->active != instance) {
        ++instance->strayEquations;
        return nullptr;
    }
    auto equation = std::make_unique<vhdl_equation>();
    equation->instance = record;
    equation->index = static_cast<int>(instance->equations.size());
    // record->rhs is re-pointed after every push_back, since growing the vector may move its
    // storage.
    instance->rhs.push_back(equation.get());
    instance->equations.push_back(std::move(equation));
    record->rhs = instance->rhs.data();
    record->equation_count = static_cast<int64_t>(instance->equations.size());
    return instance->equations.back().get();
}

void vhdl_setup_jacobian_contribution(
    unsigned char mode, vhdl_equation* equation, vhdl_node* node, int constant, double value)
{
    Design* design = designFor("vhdl_setup_jacobian_contribution");
    // The equation must belong to a known instance and the node must be the design's; otherwise
    // nothing is recorded.
    AnalogInstance* instance = design ? design->instanceOf(equation) : nullptr;
    if (!instance || !knownNode(*design, node)) {
        if (design)
            ++design->refusedCalls;
        return;
    }
    vhdlrun::JacobianEntry entry;
    entry.equation = equation;
    entry.node = node;
    entry.mode = mode;
    // A constant entry keeps value; a non-constant one receives later values from the update
    // calls, in declaration order. The AC value starts as the real value with a zero imaginary
    // part.
    entry.constant = constant != 0;
    entry.value = value;
    entry.ac = {value, 0.0};
    instance->entries.push_back(entry);
}

void vhdl_update_jacobian_entry(double value)
{
    if (vhdlrun::JacobianEntry* entry = nextUpdatedEntry("vhdl_update_jacobian_entry")) {
        entry->value = value;
        ++entry->updates;
    }
}

void vhdl_update_jacobian_entry_complex(double re, double im)
{
    if (vhdlrun::JacobianEntry* entry = nextUpdatedEntry("vhdl_update_jacobian_entry_complex")) {
        // Shares the cursor with the real update, so a real and a complex update each consume
        // their own entry.
        entry->ac = {re, im};
        ++entry->updates;
    }
}

void vhdl_fill_rhs_entry(vhdl_equation* handle, double value)
{
    Design* design = designFor("vhdl_fill_rhs_entry");
    if (!design || !design->instanceOf(handle)) {
        if (design)
            ++design->refusedCalls;
        return;
    }
    // The value overwrites any earlier fill; fills counts how many fills this equation received.
    handle->rhs = value;
    ++handle->fills;
}

double vhdl_get_analog_node_value(const vhdl_node* node)
{
    // An unknown node reads as 0.0 and counts as a refused call.
    return designWithNode("vhdl_get_analog_node_value", node) ? node->value : 0.0;
}

double vhdl_get_analog_node_DC_value(const vhdl_node* node)
{
    return designWithNode("vhdl_get_analog_node_DC_value", node) ? node->dcValue : 0.0;
}

int64_t vhdl_get_signal_value_for_analog(const vhdl_signal* record)
{
    Design* design = designFor("vhdl_get_signal_value_for_analog");
    if (!design || !design->signalOf(record)) {
        if (design)
            ++design->refusedCalls;
        return 0;
    }
    // The value is read from the record itself, as the unit sees it.
    return record->value;
}

double vhdl_get_analog_time(void)
{
    Design* design = designFor("vhdl_get_analog_time");
    return design ? design->analogTime : 0.0;
}

// Digital time counts femtoseconds; times beyond its range saturate.
int64_t vhdl_double_to_dig_time(double time)
{
    // Logged when a design exists, but the conversion works without one.
    designFor("vhdl_double_to_dig_time");
    // Seconds to femtoseconds: 1e-9 s gives 1000000. NaN gives 0, and values at or beyond plus or
    // minus 9.2e18, just inside the int64_t range, saturate instead of overflowing in llround.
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
    vhdl_driver* driver, const vhdl_transaction* transactions, int count, int64_t time, const int64_t* newValue)
{
    Design* design = designFor("vhdl_merge_transaction_list");
    const bool known = design && design->knownDrivers.count(driver) != 0;
    // Refused for an unknown driver, a negative count, or a positive count with no array.
    if (!known || count < 0 || (count > 0 && !transactions)) {
        if (design)
            ++design->refusedCalls;
        return;
    }
    // The merge is recorded as received, including its new value when one was passed, but kept
    // only while keepLog is set.
    vhdlrun::Merge merge;
    merge.transactions.assign(transactions, transactions + count);
    merge.time = time;
    merge.hasValue = newValue != nullptr;
    merge.value = newValue ? *newValue : 0;
    if (design->keepLog)
        driver->merges.push_back(merge);
    // An empty list leaves the pending transactions unchanged.
    if (count == 0)
        return;
    auto& pending = driver->pending;
    const int64_t first = transactions[0].time;
    // Pending at 10, 20 and 30 merged with 20 and 25 drops 20 and 30 and appends, giving 10, 20
    // and 25; the kept ones are all earlier than the first new one, so order holds when the new
    // list is ordered.
    std::erase_if(pending, [first](const vhdl_transaction& t) { return t.time >= first; });
    pending.insert(pending.end(), transactions, transactions + count);
}

void vhdl_set_analog_if_condition_changed(void)
{
    if (Design* design = designFor("vhdl_set_analog_if_condition_changed"))
        ++design->conditionChanges;
}

void vhdl_set_break(vhdl_process* process, int64_t time)
{
    if (Design* design = designFor("vhdl_set_break")) {
        // breakCount counts every request, while the list of breaks grows only while keepLog is
        // set.
        ++design->breakCount;
        if (design->keepLog)
            design->breaks.push_back({process, time});
    }
}

void vhdl_report_assert(
    const char* text, const char* unit, const char* file, const char* path, int line, int severity, int flags)
{
    // Assertions are kept whatever keepLog says; UnitChecks::check and elaborate read them.
    if (Design* design = designFor("vhdl_report_assert"))
        design->assertions.push_back(
            {textOrEmpty(text), textOrEmpty(unit), textOrEmpty(file), textOrEmpty(path), line, severity, flags});
}

}  // extern "C"
