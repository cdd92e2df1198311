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

#include "AnalogSystem.h"
#include "Design.h"
#include "Result.h"
#include "SolverOptions.h"
#include "UnitLibrary.h"
#include "Waveform.h"

namespace vhdlrun {

struct GenericValue {
    std::string name;
    std::vector<unsigned char> bytes;
    static GenericValue real(const std::string& name, double value);
};

struct RunStatistics {
    long points = 0;            // accepted analog points, restarts included
    long rejections = 0;        // steps a step check or Newton threw away
    long restarts = 0;          // re-solved points after a break, sample or condition change
    long iterations = 0;        // Newton iterations
    long events = 0;            // signal events
    long conditionChanges = 0;  // of simultaneous if conditions, as units reported them
};

// What units did wrong since the last look: assertions (those below
// severity error kept as warnings), handles the runtime never made, stray
// entries or equations, failed processes, endless delta cycles.
class UnitChecks {
public:
    Error check(const Design& design);
    // Assertions so far are the caller's to report.
    void skipAssertions(const Design& design) { assertionsSeen_ = design.assertions.size(); }
    // Set while the last check found a fault: no retry helps.
    bool faulty() const { return faulty_; }
    const std::vector<std::string>& warnings() const { return warnings_; }

private:
    bool faulty_ = false;
    std::size_t assertionsSeen_ = 0;
    int refusedSeen_ = 0, straySeen_ = 0;
    std::vector<std::string> warnings_;
};

class Simulator {
public:
    Simulator();
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    Design& design() { return *design_; }

    // A port node, named for messages; its value is initial until solved.
    vhdl_node* newPortNode(const std::string& name, double initial);
    // Drives node with a source: the runtime's row node = waveform(t).
    void drive(vhdl_node* node, const Waveform& waveform);
    // One instance of unit; ports in the unit's port order. An error when
    // the generics do not fit the unit or the unit refuses.
    Error elaborate(const std::string& name, const UnitLibrary& unit, const std::string& architecture,
        const std::vector<vhdl_node*>& ports, const std::vector<GenericValue>& generics);

    // Registers a zero-order hold of the design (elaborate registers those a
    // unit makes); an error for a negative or non-finite period or delay.
    Error addHold(vhdl_node* hold);

    // What an instance created, by the name the unit gave it.
    vhdl_node* quantity(const std::string& instance, const std::string& name) const;
    Signal* signal(const std::string& instance, const std::string& name) const;

    // Analyses. record(t) runs at every recorded point: the operating point,
    // each accepted point and each restart. Each returns why the analysis
    // failed, or no error.
    Error operatingPoint(const SolverOptions& options);
    Error transient(double tstep, double tstop, double tmax, const SolverOptions& options,
        const std::function<void(double)>& record);
    Error ac(const std::vector<double>& frequencies, const SolverOptions& options,
        const std::function<void(double, const std::vector<std::complex<double>>&)>& record);

    // The phasor of node in the last AC solution is values[node->index].
    const RunStatistics& statistics() const { return statistics_; }
    // Notes and warnings units reported (assertions below severity error).
    const std::vector<std::string>& warnings() const { return checks_.warnings(); }

private:
    Error assemble();
    Error initialPoint();
    Error newton(bool transparentHolds);
    double nextBoundary(double t, double tstop) const;
    Error advance(double t, double boundary, double step);
    Error checkUnits();
    Error settle(double time, bool transparentHolds, bool sample, const std::function<void(double)>* record);
    void setTime(double time);
    bool stepChecks(double step, double* proposed);

    std::unique_ptr<Design> design_;
    AnalogSystem system_;
    SolverOptions options_;
    std::vector<double> start_;  // the unknowns at the start of a step
    double crosstol_ = 0.0, hmin_ = 0.0;
    UnitChecks checks_;
    RunStatistics statistics_;
};

}  // namespace vhdlrun
