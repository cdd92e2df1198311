// Elaboration of instances, the design's analog system set up once, and the
// checks of what units did.
#include "Simulator.h"

#include <cmath>
#include <cstring>

namespace vhdlrun {

namespace {

// The type sizes the runtime passes generics in: every scalar is one word.
constexpr std::size_t kScalarBytes = 8;

// Severities 0 to 2 are named; any other value, negatives included, is reported as failure.
const char* severityName(int severity)
{
    switch (severity) {
    case 0:
        return "note";
    case 1:
        return "warning";
    case 2:
        return "error";
    default:
        return "failure";
    }
}

// The generic values as elaborate takes them: names, sizes and the values
// back to back; an error for a generic the unit lacks or a value that is
// not one word.
struct PackedGenerics {
    std::vector<const char*> names;
    std::vector<int> sizes;
    std::vector<unsigned char> data;
};

// Each given generic is looked up by name; an unknown one is an error listing the declared names,
// such as "(it has R, C)". Every value must be exactly one 8-byte word. The packed names point
// into the generics' strings, so they are valid only while generics lives.
Error packGenerics(
    const std::string& name, const UnitInfo& info, const std::vector<GenericValue>& generics, PackedGenerics& out)
{
    for (const GenericValue& generic : generics) {
        const GenericInfo* declared = info.generic(generic.name);
        if (!declared) {
            std::string known;
            for (const GenericInfo& g : info.generics)
                known += (known.empty() ? "" : ", ") + g.name;
            return failure(name + ": unit " + info.name + " has no generic " + generic.name
                + (known.empty() ? " (it has none)" : " (it has " + known + ")"));
        }
        if (generic.bytes.size() != kScalarBytes)
            return failure(name + ": generic " + generic.name + " of unit " + info.name + " is of type "
                + declared->type + " and takes " + std::to_string(kScalarBytes) + " bytes, not "
                + std::to_string(generic.bytes.size()));
        out.names.push_back(generic.name.c_str());
        out.sizes.push_back(static_cast<int>(generic.bytes.size()));
        out.data.insert(out.data.end(), generic.bytes.begin(), generic.bytes.end());
    }
    return {};
}

}  // namespace

GenericValue GenericValue::real(const std::string& name, double value)
{
    // The bytes are the double's own representation, copied as they lie in memory.
    GenericValue generic{name, std::vector<unsigned char>(sizeof value)};
    std::memcpy(generic.bytes.data(), &value, sizeof value);
    return generic;
}

// keepLog is turned off so the call, break and merge logs do not grow over a simulation.
Simulator::Simulator() : design_(std::make_unique<Design>()) { design_->keepLog = false; }

Simulator::~Simulator() = default;

vhdl_node* Simulator::newPortNode(const std::string& name, double initial) { return design_->newNode(name, initial); }

void Simulator::drive(vhdl_node* node, const Waveform& waveform)
{
    // The waveform's value at time 0 seeds both the present and the DC value, and the source entry
    // lets setSourcesAt move the node with time.
    node->value = waveform.value(0.0);
    node->dcValue = node->value;
    system_.sources().push_back({node, waveform});
}

Error Simulator::elaborate(const std::string& name, const UnitLibrary& unit, const std::string& architecture,
    const std::vector<vhdl_node*>& ports, const std::vector<GenericValue>& generics)
{
    const UnitInfo& info = unit.info();
    if (ports.size() != info.ports.size())
        return failure(name + ": unit " + info.name + " has " + std::to_string(info.ports.size()) + " ports, not "
            + std::to_string(ports.size()));
    std::vector<int> codes;
    // Only out ports get the out code; every other mode is passed as in.
    for (const PortInfo& port : info.ports)
        codes.push_back(port.mode == VHDL_MODE_OUT ? VHDL_PORT_CODE_OUT : VHDL_PORT_CODE_IN);
    PackedGenerics packed;
    if (Error e = packGenerics(name, info, generics, packed))
        return e;
    // The counts before elaboration let the nodes and assertions this unit adds be found
    // afterwards.
    const std::size_t nodesBefore = design_->nodes.size();
    const std::size_t assertionsBefore = design_->assertions.size();
    vhdl_scope* scope = design_->newScope(name);
    const char* const* portNames = nullptr;
    // Only a return of 1 means success; anything else is a refusal.
    const int built = unit.elaborate()(scope, architecture.c_str(), ports.data(), static_cast<int>(ports.size()),
        codes.data(), &portNames, static_cast<int>(packed.names.size()), packed.names.data(), packed.sizes.data(),
        packed.data.data());
    if (built != 1) {
        std::string refusal = name + ": unit " + info.name + " refused to elaborate";
        if (!architecture.empty())
            refusal += " architecture " + architecture;
        // The refusal message carries the text of each assertion raised during this elaboration.
        for (std::size_t k = assertionsBefore; k < design_->assertions.size(); ++k)
            refusal += ": " + design_->assertions[k].text;
        checks_.skipAssertions(*design_);
        return failure(refusal);
    }
    checks_.skipAssertions(*design_);
    // Each port name the unit reports must equal its declaration at the same position; no names at
    // all also fails.
    for (std::size_t k = 0; k < info.ports.size(); ++k)
        if (!portNames || !portNames[k] || info.ports[k].name != portNames[k])
            return failure(name + ": unit " + info.name + " names its ports differently from its declarations");
    // Only nodes created by this elaboration are scanned; each zero-order hold among them is
    // registered with the system.
    for (std::size_t k = nodesBefore; k < design_->nodes.size(); ++k) {
        vhdl_node* node = design_->nodes[k].get();
        if (!node->holdOf)
            continue;
        if (Error e = addHold(node))
            return failure(name + ": " + e.text);
    }
    return {};
}

Error Simulator::addHold(vhdl_node* hold)
{
    if (!hold || !hold->holdOf || !design_->knownNodes.count(hold))
        return failure("not a zero-order hold of this design");
    // Period and delay must be finite and at least 0; zero is allowed for both.
    if (!std::isfinite(hold->period) || hold->period < 0.0 || !std::isfinite(hold->delay) || hold->delay < 0.0)
        return failure("the zero-order hold of " + hold->holdOf->name + " has period " + std::to_string(hold->period)
            + " and delay " + std::to_string(hold->delay) + "; both must be finite and not negative");
    // The hold entry takes a non-const pointer to the sampled node, so the const holdOf is cast.
    system_.holds().push_back({hold, const_cast<vhdl_node*>(hold->holdOf), hold->period, hold->delay});
    return {};
}

// Linear search on the scope name and the node name; the first match wins, and nodes with no
// parent scope are skipped.
vhdl_node* Simulator::quantity(const std::string& instance, const std::string& name) const
{
    for (const auto& node : design_->nodes)
        if (node->parent && node->parent->name == instance && node->name == name)
            return node.get();
    return nullptr;
}

Signal* Simulator::signal(const std::string& instance, const std::string& name) const
{
    for (const auto& s : design_->signals)
        if (s->record.parent && s->record.parent->name == instance && s->name == name)
            return s.get();
    return nullptr;
}

// The units' setup (their equations and entries), then the system of the
// design; once per design.
Error Simulator::assemble()
{
    // Returns at once once the system is built, so a second call does no setup.
    if (system_.built())
        return {};
    // Setup mode 0 runs for each instance in creation order, before build, which reads the
    // equations and entries setup declared.
    for (auto& instance : design_->instances)
        design_->setup(*instance, 0);
    if (Error e = system_.build(*design_))
        return e;
    return checkUnits();
}

// Faults of units show as refused calls, stray entries and failed
// processes; assertions of severity error or failure stop the analysis.
Error UnitChecks::check(const Design& design)
{
    // faulty_ is cleared only at the end, so any early return leaves it set.
    faulty_ = true;
    // Assertions are read from where the last check stopped; notes and warnings become warnings,
    // and the first of severity 2 or more stops the check.
    for (; assertionsSeen_ < design.assertions.size(); ++assertionsSeen_) {
        const Assertion& a = design.assertions[assertionsSeen_];
        const std::string text = "assertion " + std::string(severityName(a.severity)) + " in "
            + (a.unit.empty() ? std::string("a unit") : a.unit) + ": " + a.text;
        if (a.severity >= 2)
            return failure(text);
        warnings_.push_back(text);
    }
    // Refused calls and stray counts are compared with the totals seen last time and then updated,
    // so each new batch fails one check.
    if (design.refusedCalls != refusedSeen_) {
        refusedSeen_ = design.refusedCalls;
        return failure("a unit passed the runtime a handle it never made");
    }
    int stray = 0;
    for (const auto& instance : design.instances)
        stray += instance->strayUpdates + instance->strayEquations;
    if (stray != straySeen_) {
        straySeen_ = stray;
        return failure("a unit updated more Jacobian entries, or asked for more equations, than it declared at setup");
    }
    // Process failures and delta overflow are compared with zero, not with a seen count.
    if (design.processFailures)
        return failure("a process body failed");
    if (design.deltaOverflow)
        return failure("processes kept waking each other for 1000 delta cycles");
    faulty_ = false;
    return {};
}

Error Simulator::checkUnits() { return checks_.check(*design_); }

void Simulator::setTime(double time)
{
    design_->analogTime = time;
    system_.setSourcesAt(time);
}

// Every step check runs (each keeps its own state); the step is accepted
// when all accept, else proposed is the shortest proposal.
bool Simulator::stepChecks(double step, double* proposed)
{
    // Each instance with a step_check runs, with its proposal starting at step; the first
    // rejection overwrites *proposed, and later ones keep the smallest, so rejections proposing
    // 2e-9 and then 1e-9 leave 1e-9.
    bool accepted = true;
    for (auto& instance : design_->instances) {
        if (!instance->record.step_check)
            continue;
        double proposal = step;
        if (!design_->stepCheck(*instance, step, crosstol_, &proposal)) {
            if (accepted || proposal < *proposed)
                *proposed = proposal;
            accepted = false;
        }
    }
    return accepted;
}

}  // namespace vhdlrun
