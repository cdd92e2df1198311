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
    double value = 0.0;     // at the present iterate
    double dc_value = 0.0;  // at the DC operating point
    bool initialised = false;
    // Set for a zero-order-hold quantity: what it samples, and how.
    const vhdl_node* hold_of = nullptr;
    double period = 0.0;
    double delay = 0.0;
    int index = -1;  // the simulator's unknown, once the design is assembled
};

namespace vhdlrun {

// One call of vhdl_merge_transaction_list, as the runtime received it.
struct Merge {
    std::vector<vhdl_transaction> transactions;
    int64_t time = 0;
    bool has_value = false;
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
    std::vector<unsigned char> data, state, saved_state;
    std::vector<std::unique_ptr<vhdl_equation>> equations;
    std::vector<vhdl_equation*> rhs;
    std::vector<JacobianEntry> entries;  // in declaration order
    std::size_t next_update = 0;         // cursor over the non-constant entries
    int stray_updates = 0;               // updates with no non-constant entry left
    int stray_equations = 0;             // equations requested outside setup

    double state_real(std::size_t offset) const;
    double saved_real(std::size_t offset) const;
    int64_t state_word(std::size_t offset) const;
    int64_t saved_word(std::size_t offset) const;
    void* data_pointer(std::size_t offset) const;
    std::vector<JacobianEntry*> updated_entries();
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

    double analog_time = 0.0;
    std::vector<std::unique_ptr<vhdl_scope>> scopes;
    std::vector<std::unique_ptr<vhdl_node>> nodes;
    std::vector<std::unique_ptr<Signal>> signals;
    std::vector<std::unique_ptr<Process>> processes;
    std::vector<std::unique_ptr<AnalogInstance>> instances;
    std::vector<Assertion> assertions;
    std::vector<Break> breaks;  // kept while keep_log is set
    int64_t break_count = 0;    // every break requested
    int condition_changes = 0;
    std::vector<std::string> calls;  // names of the vhdl_* calls, in order, while keep_log is set
    int refused_calls = 0;           // calls with handles the runtime does not know
    int process_failures = 0;        // process bodies that returned 0
    bool delta_overflow = false;     // a time step ran out of delta cycles
    // The logs of calls, breaks and merges serve inspection; a long
    // simulation turns them off so that memory stays flat.
    bool keep_log = true;

    // Building blocks the design provides to an instance.
    vhdl_scope* new_scope(const std::string& name);
    vhdl_node* new_node(const std::string& name, double value);

    // Finding what units created.
    vhdl_node* node(const std::string& name) const;
    Signal* signal(const std::string& name) const;
    Signal* signal_of(const vhdl_signal* record) const;
    Process* process_of(const vhdl_process* record) const;
    AnalogInstance* instance_of(const vhdl_analog_instance* record) const;
    AnalogInstance* instance_of(const vhdl_equation* equation) const;

    // The runtime's calls into a unit.
    void setup(AnalogInstance& instance, unsigned char mode);
    void evaluate(AnalogInstance& instance, int flags);
    void ac(AnalogInstance& instance);
    int step_check(AnalogInstance& instance, double step, double tolerance, double* proposed);
    void accept(AnalogInstance& instance);  // callback, then state copied to the saved state
    int run_process(Process& process, int64_t time);
    // Applies every transaction due at or before time, running the readers of
    // each signal that changes, until no event is left; returns the events.
    int advance_digital(int64_t time);

    // The earliest pending transaction after time on any driver, or -1.
    int64_t next_transaction_after(int64_t time) const;

    // Set while the runtime is inside a callback of this instance.
    AnalogInstance* active = nullptr;
    bool in_setup = false;

    // Handles the design made, for checking what units pass back.
    std::unordered_set<const void*> known_nodes, known_drivers;
    std::unordered_map<const void*, Signal*> signal_records;
    std::unordered_map<const void*, Process*> process_records;
    std::unordered_map<const void*, AnalogInstance*> instance_records;
};

// The current design, or null.
VHDLRUN_API Design* current_design();

}  // namespace vhdlrun
