// The runtime's design: every object units create through the
// vhdl_* calls, kept for inspection, and the runtime's side of the callbacks
// (setup, evaluation, AC, step check, accepted step, processes, events).
#pragma once

#include <complex>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "vhdlapi/VhdlRuntime.h"

struct vhdl_scope {
    std::string name;
};

struct vhdl_node {
    std::string name;
    vhdl_scope* parent = nullptr;
    int kind = 0;
    int flags = 0;
    double value = 0.0;    // at the present iterate
    double dcValue = 0.0;  // at the DC operating point
    bool initialised = false;
    // Set for a zero-order-hold quantity: what it samples, and how.
    const vhdl_node* holdOf = nullptr;
    double period = 0.0;
    double delay = 0.0;
    int index = -1;  // the simulator's unknown, once the design is assembled
};

namespace vhdlrun {

// One call of vhdl_merge_transaction_list, as the runtime received it.
struct Merge {
    std::vector<vhdl_transaction> transactions;
    int64_t time = 0;
    bool hasValue = false;
    int64_t value = 0;
};

}  // namespace vhdlrun

struct vhdl_driver {
    vhdl_signal* signal = nullptr;
    std::vector<vhdl_transaction> pending;  // ordered by time
    std::vector<vhdlrun::Merge> merges;
};

struct vhdl_equation {
    vhdl_analog_instance* instance = nullptr;
    int index = 0;
    double rhs = 0.0;
    int fills = 0;  // rhs fills since the last evaluation began
    int row = -1;   // the simulator's row, once the design is assembled
};

namespace vhdlrun {

struct JacobianEntry {
    vhdl_equation* equation = nullptr;
    vhdl_node* node = nullptr;
    unsigned char mode = 0;
    bool constant = true;
    double value = 0.0;
    std::complex<double> ac{0.0, 0.0};
    int updates = 0;  // updates since the last evaluation began
    int slot = -1;    // the simulator's matrix slot, once the design is assembled
};

struct VHDLRUN_API AnalogInstance {
    vhdl_analog_instance record{};
    std::vector<vhdl_node*> nodes;
    std::vector<unsigned char> data, state, savedState;
    std::vector<std::unique_ptr<vhdl_equation>> equations;
    std::vector<vhdl_equation*> rhs;
    std::vector<JacobianEntry> entries;  // in declaration order
    std::size_t nextUpdate = 0;          // cursor over the non-constant entries
    int strayUpdates = 0;                // updates with no non-constant entry left
    int strayEquations = 0;              // equations requested outside setup

    double stateReal(std::size_t offset) const;
    double savedReal(std::size_t offset) const;
    int64_t stateWord(std::size_t offset) const;
    int64_t savedWord(std::size_t offset) const;
    void* dataPointer(std::size_t offset) const;
    std::vector<JacobianEntry*> updatedEntries();
};

struct Signal {
    vhdl_signal record{};
    std::string name;
    std::vector<std::unique_ptr<vhdl_driver>> drivers;
    std::vector<vhdl_process*> readers;  // processes run on each event
};

struct Process {
    vhdl_process record{};
    std::vector<vhdl_signal*> signals;
    std::vector<vhdl_driver*> drivers;
    int runs = 0;
};

struct Assertion {
    std::string text, unit, file, path;
    int line = 0, severity = 0, flags = 0;
};

struct Break {
    vhdl_process* process = nullptr;
    int64_t time = 0;
};

// A design under elaboration or simulation. Constructing one makes it the
// runtime's current design (the one the vhdl_* calls work on) until it is
// destroyed; only one exists at a time.
struct VHDLRUN_API Design {
    Design();
    ~Design();
    Design(const Design&) = delete;
    Design& operator=(const Design&) = delete;

    double analogTime = 0.0;
    std::vector<std::unique_ptr<vhdl_scope>> scopes;
    std::vector<std::unique_ptr<vhdl_node>> nodes;
    std::vector<std::unique_ptr<Signal>> signals;
    std::vector<std::unique_ptr<Process>> processes;
    std::vector<std::unique_ptr<AnalogInstance>> instances;
    std::vector<Assertion> assertions;
    std::vector<Break> breaks;  // kept while keepLog is set
    int64_t breakCount = 0;     // every break requested
    int conditionChanges = 0;
    std::vector<std::string> calls;  // names of the vhdl_* calls, in order, while keepLog is set
    int refusedCalls = 0;            // calls with handles the runtime does not know
    int processFailures = 0;         // process bodies that returned 0
    bool deltaOverflow = false;      // a time step ran out of delta cycles
    // The logs of calls, breaks and merges serve inspection; a long
    // simulation turns them off so that memory stays flat.
    bool keepLog = true;

    // Building blocks the design provides to an instance.
    vhdl_scope* newScope(const std::string& name);
    vhdl_node* newNode(const std::string& name, double value);

    // Finding what units created.
    vhdl_node* node(const std::string& name) const;
    Signal* signal(const std::string& name) const;
    Signal* signalOf(const vhdl_signal* record) const;
    Process* processOf(const vhdl_process* record) const;
    AnalogInstance* instanceOf(const vhdl_analog_instance* record) const;
    AnalogInstance* instanceOf(const vhdl_equation* equation) const;

    // The runtime's calls into a unit.
    void setup(AnalogInstance& instance, unsigned char mode);
    void evaluate(AnalogInstance& instance, int flags);
    void ac(AnalogInstance& instance);
    int stepCheck(AnalogInstance& instance, double step, double tolerance, double* proposed);
    void accept(AnalogInstance& instance);  // callback, then state copied to the saved state
    int runProcess(Process& process, int64_t time);
    // Applies every transaction due at or before time, running the readers of
    // each signal that changes, until no event is left; returns the events.
    int advanceDigital(int64_t time);

    // The earliest pending transaction after time on any driver, or -1.
    int64_t nextTransactionAfter(int64_t time) const;

    // Set while the runtime is inside a callback of this instance.
    AnalogInstance* active = nullptr;
    bool inSetup = false;

    // Handles the design made, for checking what units pass back.
    std::unordered_set<const void*> knownNodes, knownDrivers;
    std::unordered_map<const void*, Signal*> signalRecords;
    std::unordered_map<const void*, Process*> processRecords;
    std::unordered_map<const void*, AnalogInstance*> instanceRecords;
};

// The current design, or null.
VHDLRUN_API Design* currentDesign();

}  // namespace vhdlrun
