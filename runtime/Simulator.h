// The mixed-signal simulator: elaborates unit instances into a Design,
// assembles their equations with the runtime's own rows (sources on input
// ports, zero-order holds) into one sparse system, and runs the operating
// point, transient and AC analyses with the units' callbacks, processes and
// events.
#pragma once

#include <complex>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Design.h"
#include "SparseSolver.h"
#include "UnitLibrary.h"
#include "Waveform.h"

namespace vhdlrun {

struct SolverOptions {
    double reltol = 1e-9;
    double abstol = 1e-12;
    int maxiter = 50;
    double crosstol = 0.0;  // time within which a step check locates an event; 0: TMAX * 1e-6
    double hmin = 0.0;      // smallest step; 0: TSTOP * 1e-13
};

struct GenericValue {
    std::string name;
    std::vector<unsigned char> bytes;
    static GenericValue real(const std::string& name, double value);
};

struct RunStatistics {
    long points = 0;             // accepted analog points, restarts included
    long rejections = 0;         // steps a step check or Newton threw away
    long restarts = 0;           // re-solved points after a break, sample or condition change
    long iterations = 0;         // Newton iterations
    long events = 0;             // signal events
    long condition_changes = 0;  // of simultaneous if conditions, as units reported them
};

class Simulator {
public:
    Simulator();
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    Design& design() { return *design_; }

    // A port node, named for messages; its value is initial until solved.
    vhdl_node* new_port_node(const std::string& name, double initial);
    // Drives node with a source: the runtime's row node = waveform(t).
    void drive(vhdl_node* node, const Waveform& waveform);
    // One instance of unit; ports in the unit's port order. False with error
    // set when the generics do not fit the unit or the unit refuses.
    bool elaborate(const std::string& name, const UnitLibrary& unit, const std::string& architecture,
        const std::vector<vhdl_node*>& ports, const std::vector<GenericValue>& generics, std::string& error);

    // Registers a zero-order hold of the design (elaborate registers those a
    // unit makes); false with error set for a negative or non-finite period
    // or delay.
    bool add_hold(vhdl_node* hold, std::string& error);

    // What an instance created, by the name the unit gave it.
    vhdl_node* quantity(const std::string& instance, const std::string& name) const;
    Signal* signal(const std::string& instance, const std::string& name) const;

    // Analyses. record(t) runs at every recorded point: the operating point,
    // each accepted point and each restart. Each returns false with error
    // set when the analysis fails.
    bool operating_point(const SolverOptions& options, std::string& error);
    bool transient(double tstep, double tstop, double tmax, const SolverOptions& options,
        const std::function<void(double)>& record, std::string& error);
    bool ac(const std::vector<double>& frequencies, const SolverOptions& options,
        const std::function<void(double, const std::vector<std::complex<double>>&)>& record, std::string& error);

    // The phasor of node in the last AC solution is values[node->index].
    const RunStatistics& statistics() const { return statistics_; }
    // Notes and warnings units reported (assertions below severity error).
    const std::vector<std::string>& warnings() const { return warnings_; }

private:
    struct SourceRow {
        vhdl_node* node;
        Waveform waveform;
        int row = -1, slot = -1;
        double target = 0.0;
    };
    struct HoldRow {
        vhdl_node* hold;
        vhdl_node* sampled;
        double period, delay;
        double held = 0.0;
        long next_sample = 0;  // index k of the next sample instant delay + k * period
        int row = -1, diag_slot = -1, sample_slot = -1;
        double next_instant() const { return delay + static_cast<double>(next_sample) * period; }
    };

    bool assemble(std::string& error);
    bool initial_point(std::string& error);
    bool newton(bool transparent_holds, std::string& error);
    bool check_units(std::string& error);
    bool settle(double time, bool transparent_holds, bool sample, const std::function<void(double)>* record,
        std::string& error);
    void set_time(double time);
    bool step_checks(double step, double* proposed);
    std::string node_label(const vhdl_node* node) const;

    std::unique_ptr<Design> design_;
    SolverOptions options_;
    std::vector<SourceRow> sources_;
    std::vector<HoldRow> holds_;
    std::vector<vhdl_node*> unknowns_;
    std::vector<vhdl_node*> row_node_;  // a node each row is about, for messages
    SparsePattern pattern_;
    std::unique_ptr<SparseSolver> solver_;
    std::vector<double> values_, factored_, rhs_, scale_;
    bool assembled_ = false, factored_once_ = false;
    bool unit_fault_ = false;  // a unit failed or asserted: no retry helps
    double crosstol_ = 0.0, hmin_ = 0.0;
    std::size_t assertions_seen_ = 0;
    int refused_seen_ = 0, stray_seen_ = 0;
    RunStatistics statistics_;
    std::vector<std::string> warnings_;
};

}  // namespace vhdlrun
