// The analyses: the initial point (processes run once at time 0, then the
// quiescent point with transparent holds), transient stepping with step
// checks, breaks, samples and events, and the small-signal sweep.
#include <algorithm>
#include <cmath>
#include <limits>

#include "Simulator.h"

namespace vhdlrun {

namespace {

// Re-solving a point at one time more often than this means the design
// does not settle there.
constexpr int kMaxRestarts = 100;
// More steps than this between 0 and TSTOP do not end in any useful time.
constexpr double kMaxStepRatio = 1e12;

}  // namespace

// After an accepted point at time: the accepted-step callbacks (each
// instance's state block then copied to its saved one), the record, the
// samples due, and the digital cycle; a break, a signal event or a changed
// held value solves the point again at the same time.
bool Simulator::settle(
    double time, bool transparent_holds, bool sample, const std::function<void(double)>* record, std::string& error)
{
    const int64_t now = vhdl_double_to_dig_time(time);
    for (int round = 0;; ++round) {
        ++statistics_.points;
        const int conditions_before = design_->condition_changes;
        for (auto& instance : design_->instances)
            design_->accept(*instance);
        // The point was solved with the new condition already: a change
        // marks a discontinuity, which equations without derivatives need
        // nothing more for.
        statistics_.condition_changes += design_->condition_changes - conditions_before;
        if (!check_units(error))
            return false;
        if (record)
            (*record)(time);

        bool changed = false;
        if (sample && round == 0) {
            const double reach = time + hmin_ * 0.5;
            for (HoldRow& h : holds_) {
                if (h.period == 0.0 || h.next_instant() > reach)
                    continue;
                changed = changed || h.held != h.sampled->value;
                h.held = h.sampled->value;
                while (h.next_instant() <= reach)
                    ++h.next_sample;
            }
        }
        const int64_t breaks_before = design_->break_count;
        const int events = design_->advance_digital(now);
        statistics_.events += events;
        if (!check_units(error))
            return false;
        changed = changed || events > 0 || design_->break_count != breaks_before;
        if (!changed)
            return true;
        if (round == kMaxRestarts) {
            error = "the design does not settle at time " + std::to_string(time)
                + ": events keep breaking the analog solution";
            return false;
        }
        ++statistics_.restarts;
        if (!newton(transparent_holds, error))
            return false;
        double proposed = 0.0;
        step_checks(0.0, &proposed);  // a restart cannot be shortened; the checks see the new values
    }
}

bool Simulator::initial_point(std::string& error)
{
    set_time(0.0);
    if (!assemble(error))
        return false;
    for (auto& process : design_->processes)
        design_->run_process(*process, 0);
    statistics_.events += design_->advance_digital(0);
    if (!check_units(error))
        return false;
    if (!newton(true, error))
        return false;
    double proposed = 0.0;
    step_checks(0.0, &proposed);
    if (!settle(0.0, true, false, nullptr, error))
        return false;
    for (vhdl_node* node : unknowns_)
        node->dc_value = node->value;
    for (HoldRow& h : holds_) {
        h.held = h.sampled->value;
        h.next_sample = h.delay > 0.0 ? 0 : 1;  // a hold without delay samples the quiescent point at 0
    }
    return true;
}

bool Simulator::operating_point(const SolverOptions& options, std::string& error)
{
    options_ = options;
    crosstol_ = options.crosstol > 0.0 ? options.crosstol : 1e-9;
    hmin_ = options.hmin > 0.0 ? options.hmin : 1e-15;
    return initial_point(error);
}

bool Simulator::transient(double tstep, double tstop, double tmax, const SolverOptions& options,
    const std::function<void(double)>& record, std::string& error)
{
    options_ = options;
    if (!(tstop > 0.0) || !(tstep > 0.0) || !std::isfinite(tstop)) {
        error = "the transient needs a positive step and stop time";
        return false;
    }
    if (!(tmax > 0.0))
        tmax = tstep;
    tmax = std::min(tmax, tstop);
    if (tstop / tmax > kMaxStepRatio) {
        error = "TSTOP / TMAX is above 1e12: the run would never end";
        return false;
    }
    // The smallest step stays a few roundings of the stop time, so that
    // every step moves the time.
    hmin_ = std::max(options.hmin > 0.0 ? options.hmin : tstop * 1e-13, tstop * 1e-15);
    crosstol_ = options.crosstol > 0.0 ? options.crosstol : tmax * 1e-6;
    crosstol_ = std::max(crosstol_, 4.0 * hmin_);
    for (const HoldRow& h : holds_) {
        if (h.period > 0.0 && h.period < hmin_ * 16.0) {
            error = "the zero-order hold of " + node_label(h.sampled) + " has period " + std::to_string(h.period)
                + ", too short for the smallest step " + std::to_string(hmin_);
            return false;
        }
    }
    if (!initial_point(error))
        return false;
    record(0.0);

    std::vector<double> start(unknowns_.size());
    double t = 0.0, next_step = std::min(tstep, tmax);
    while (t < tstop - hmin_ * 0.5) {
        double boundary = tstop;
        for (const HoldRow& h : holds_)
            if (h.period > 0.0)
                boundary = std::min(boundary, h.next_instant());
        for (const SourceRow& s : sources_) {
            const double corner = s.waveform.next_corner(t);
            if (corner > t)
                boundary = std::min(boundary, corner);
        }
        const int64_t digital = design_->next_transaction_after(vhdl_double_to_dig_time(t));
        if (digital >= 0)
            boundary = std::min(boundary, std::max(static_cast<double>(digital) * 1e-15, t + hmin_));
        // A boundary closer than the smallest step is taken as reached.
        boundary = std::max(boundary, std::min(t + hmin_, tstop));

        for (std::size_t k = 0; k < unknowns_.size(); ++k)
            start[k] = unknowns_[k]->value;
        double step = std::min(next_step, boundary - t);
        bool retry = false;
        for (;;) {
            // A first try that would end within rounding of the boundary ends
            // on it, so that samples and corners fall on their exact times.
            const bool landing = step >= boundary - t || (!retry && step >= boundary - t - hmin_ * 0.5);
            const double next = landing ? boundary : t + step;
            if (!(next > t)) {
                error = "the time step vanished at time " + std::to_string(t);
                return false;
            }
            set_time(next);
            std::string why;
            if (!newton(false, why)) {
                ++statistics_.rejections;
                for (std::size_t k = 0; k < unknowns_.size(); ++k)
                    unknowns_[k]->value = start[k];
                if (unit_fault_ || step <= hmin_) {
                    error = why;
                    return false;
                }
                step = std::max(step / 8.0, hmin_);
                retry = true;
                continue;
            }
            double proposed = step;
            if (step_checks(step, &proposed) || step <= hmin_ * 1.000001)
                break;
            ++statistics_.rejections;
            for (std::size_t k = 0; k < unknowns_.size(); ++k)
                unknowns_[k]->value = start[k];
            // The retry is no longer than the proposal; a proposal that is not
            // a positive length halves the step instead.
            const double shorter = proposed > 0.0 && proposed < step ? proposed : step * 0.5;
            step = std::max(shorter, hmin_);
            retry = true;
        }
        t = design_->analog_time;
        if (!settle(t, false, true, &record, error))
            return false;
        next_step = tmax;
    }
    return true;
}

bool Simulator::ac(const std::vector<double>& frequencies, const SolverOptions& options,
    const std::function<void(double, const std::vector<std::complex<double>>&)>& record, std::string& error)
{
    if (!operating_point(options, error))
        return false;
    SparseSolver solver(true);
    if (!solver.analyze(pattern_)) {
        error = "the sparse solver could not analyse the design's matrix";
        return false;
    }
    const std::size_t n = unknowns_.size();
    std::vector<std::complex<double>> values(static_cast<std::size_t>(pattern_.nnz())), x(n);
    for (double frequency : frequencies) {
        std::fill(values.begin(), values.end(), std::complex<double>());
        std::fill(x.begin(), x.end(), std::complex<double>());
        for (auto& instance : design_->instances) {
            for (JacobianEntry& entry : instance->entries)
                if (!entry.constant)
                    entry.ac = {entry.value, 0.0};  // unless the AC callback says otherwise
            design_->ac(*instance);
        }
        if (!check_units(error))
            return false;
        for (auto& instance : design_->instances)
            for (const JacobianEntry& entry : instance->entries)
                values[static_cast<std::size_t>(entry.slot)]
                    += entry.constant ? std::complex<double>(entry.value) : entry.ac;
        for (const SourceRow& s : sources_) {
            values[static_cast<std::size_t>(s.slot)] += 1.0;
            x[static_cast<std::size_t>(s.row)] = s.waveform.ac;
        }
        for (const HoldRow& h : holds_) {
            values[static_cast<std::size_t>(h.diag_slot)] += 1.0;
            values[static_cast<std::size_t>(h.sample_slot)] -= 1.0;
        }
        if (!solver.factor(values.data())) {
            const int column = solver.singular_column();
            error = "the small-signal matrix is singular at " + std::to_string(frequency) + " Hz"
                + (column >= 0 ? "; " + node_label(unknowns_[static_cast<std::size_t>(column)]) + " is not determined"
                               : std::string());
            return false;
        }
        solver.solve(x.data());
        record(frequency, x);
    }
    return true;
}

}  // namespace vhdlrun
