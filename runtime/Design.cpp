// The runtime's design: lifetime, look-ups, and the runtime's side
// of every callback (instance state copy, delta cycles of digital events).
#include "Design.h"

#include <algorithm>
#include <cstring>

namespace vhdlrun {

namespace {

// The Design constructed most recently, cleared only when that same design is destroyed, so
// destroying an older design leaves a newer one in place.
Design* current = nullptr;

// A digital time step can run at most this many delta cycles; more means
// processes that keep re-triggering one another.
constexpr int kMaxDeltaCycles = 1000;

// Reads a value at a byte offset; an offset whose value would run past the block gives a
// zero-initialized T instead, and memcpy avoids a misaligned read.
template <typename T>
T readAt(const std::vector<unsigned char>& block, std::size_t offset)
{
    T value{};
    if (offset + sizeof(T) <= block.size())
        std::memcpy(&value, block.data() + offset, sizeof(T));
    return value;
}

}  // namespace

Design* currentDesign() { return current; }

Design::Design() { current = this; }

Design::~Design()
{
    if (current == this)
        current = nullptr;
}

double AnalogInstance::stateReal(std::size_t offset) const { return readAt<double>(state, offset); }
double AnalogInstance::savedReal(std::size_t offset) const { return readAt<double>(savedState, offset); }
int64_t AnalogInstance::stateWord(std::size_t offset) const { return readAt<int64_t>(state, offset); }
int64_t AnalogInstance::savedWord(std::size_t offset) const { return readAt<int64_t>(savedState, offset); }
void* AnalogInstance::dataPointer(std::size_t offset) const { return readAt<void*>(data, offset); }

// The pointers stay valid only while entries is not resized.
std::vector<JacobianEntry*> AnalogInstance::updatedEntries()
{
    std::vector<JacobianEntry*> out;
    for (auto& entry : entries)
        if (!entry.constant)
            out.push_back(&entry);
    return out;
}

vhdl_scope* Design::newScope(const std::string& name)
{
    scopes.push_back(std::make_unique<vhdl_scope>(vhdl_scope{name}));
    return scopes.back().get();
}

// The DC value starts equal to the given value, and knownNodes records each node this design owns.
vhdl_node* Design::newNode(const std::string& name, double value)
{
    auto node = std::make_unique<vhdl_node>();
    node->name = name;
    node->value = value;
    node->dcValue = value;
    knownNodes.insert(node.get());
    nodes.push_back(std::move(node));
    return nodes.back().get();
}

// Linear search returning the first node with that name; the signal look-up below works the same
// way.
vhdl_node* Design::node(const std::string& name) const
{
    for (const auto& node : nodes)
        if (node->name == name)
            return node.get();
    return nullptr;
}

Signal* Design::signal(const std::string& name) const
{
    for (const auto& signal : signals)
        if (signal->name == name)
            return signal.get();
    return nullptr;
}

Signal* Design::signalOf(const vhdl_signal* record) const
{
    const auto found = signalRecords.find(record);
    return found == signalRecords.end() ? nullptr : found->second;
}

Process* Design::processOf(const vhdl_process* record) const
{
    const auto found = processRecords.find(record);
    return found == processRecords.end() ? nullptr : found->second;
}

AnalogInstance* Design::instanceOf(const vhdl_analog_instance* record) const
{
    const auto found = instanceRecords.find(record);
    return found == instanceRecords.end() ? nullptr : found->second;
}

AnalogInstance* Design::instanceOf(const vhdl_equation* equation) const
{
    return equation ? instanceOf(equation->instance) : nullptr;
}

// active and inSetup mark, for the duration of the callback only, which instance is being set up.
void Design::setup(AnalogInstance& instance, unsigned char mode)
{
    if (!instance.record.setup)
        return;
    active = &instance;
    inSetup = true;
    instance.record.setup(&instance.record, mode);
    inSetup = false;
    active = nullptr;
}

// The per-call counters are reset first, so each evaluation fills entries and equations from the
// start.
void Design::evaluate(AnalogInstance& instance, int flags)
{
    if (!instance.record.evaluate)
        return;
    instance.nextUpdate = 0;
    for (auto& entry : instance.entries)
        entry.updates = 0;
    for (auto& equation : instance.equations)
        equation->fills = 0;
    active = &instance;
    instance.record.evaluate(&instance.record, flags);
    active = nullptr;
}

void Design::ac(AnalogInstance& instance)
{
    if (!instance.record.ac)
        return;
    // As in evaluate, but the equations' fill counters are not reset.
    instance.nextUpdate = 0;
    for (auto& entry : instance.entries)
        entry.updates = 0;
    active = &instance;
    instance.record.ac(&instance.record);
    active = nullptr;
}

int Design::stepCheck(AnalogInstance& instance, double step, double tolerance, double* proposed)
{
    // A unit without a step check returns 1 for every step.
    if (!instance.record.step_check)
        return 1;
    active = &instance;
    const int result = instance.record.step_check(&instance.record, step, tolerance, proposed);
    active = nullptr;
    return result;
}

void Design::accept(AnalogInstance& instance)
{
    if (instance.record.accepted) {
        active = &instance;
        instance.record.accepted(&instance.record);
        active = nullptr;
    }
    // The state is saved after the callback, so savedReal and savedWord read the state as of the
    // last accepted step.
    instance.savedState = instance.state;
}

// A process without a body returns 0 without being counted; a body that returns 0 adds to
// processFailures.
int Design::runProcess(Process& process, int64_t time)
{
    if (!process.record.body)
        return 0;
    ++process.runs;
    const int result = process.record.body(&process.record, time);
    if (result == 0)
        ++processFailures;
    return result;
}

// The earliest pending transaction strictly after time over every driver of every signal, or -1
// when there is none.
int64_t Design::nextTransactionAfter(int64_t time) const
{
    int64_t next = -1;
    for (const auto& signal : signals)
        for (const auto& driver : signal->drivers)
            for (const vhdl_transaction& t : driver->pending)
                if (t.time > time && (next < 0 || t.time < next))
                    next = t.time;
    return next;
}

// Each delta cycle applies every transaction due by time, then runs the readers of the signals
// that changed; readers that schedule more for the same time cause another cycle, until nothing
// changes or the cycle limit sets deltaOverflow.
int Design::advanceDigital(int64_t time)
{
    int events = 0;
    for (int cycle = 0; cycle < kMaxDeltaCycles; ++cycle) {
        std::vector<Signal*> changed;
        for (auto& signal : signals) {
            bool due = false;
            int64_t value = signal->record.value;
            for (auto& driver : signal->drivers) {
                auto& pending = driver->pending;
                // The transactions before the first one later than time are due; the value of the
                // last of them is taken and they are removed, and when several drivers have due
                // transactions, the driver visited last decides.
                auto end = std::find_if(
                    pending.begin(), pending.end(), [time](const vhdl_transaction& t) { return t.time > time; });
                if (end == pending.begin())
                    continue;
                due = true;
                value = std::prev(end)->value;
                pending.erase(pending.begin(), end);
            }
            // Only a real change counts: a due transaction that writes the current value is no
            // event and wakes no reader.
            if (due && value != signal->record.value) {
                signal->record.value = value;
                signal->record.last_event = time;
                changed.push_back(signal.get());
            }
        }
        if (changed.empty())
            return events;
        events += static_cast<int>(changed.size());
        // Every changed signal is flagged before any reader runs, so a process sees all of this
        // cycle's events, and the flags are cleared afterwards.
        for (Signal* signal : changed)
            signal->record.event = 1;
        // A process reading two changed signals runs once for each of them.
        for (Signal* signal : changed)
            for (vhdl_process* reader : signal->readers)
                if (Process* process = processOf(reader))
                    runProcess(*process, time);
        for (Signal* signal : changed)
            signal->record.event = 0;
    }
    deltaOverflow = true;
    return events;
}

}  // namespace vhdlrun
