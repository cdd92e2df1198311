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
Error Simulator::settle(double time, bool transparentHolds, bool sample, const std::function<void(double)>* record)
{
    const int64_t now = vhdl_double_to_dig_time(time);
    for (int round = 0;; ++round) {
        ++statistics_.points;
        const int conditionsBefore = design_->conditionChanges;
        for (auto& instance : design_->instances)
            design_->accept(*instance);
        // The point was solved with the new condition already: a change
        // marks a discontinuity, which equations without derivatives need
        // nothing more for.
        statistics_.conditionChanges += design_->conditionChanges - conditionsBefore;
        if (Error e = checkUnits())
            return e;
        if (record)
            (*record)(time);

        bool changed = false;
        if (sample && round == 0) {
            const double reach = time + hmin_ * 0.5;
            for (HoldRow& h : system_.holds()) {
                if (h.period == 0.0 || h.nextInstant() > reach)
                    continue;
                changed = changed || h.held != h.sampled->value;
                h.held = h.sampled->value;
                while (h.nextInstant() <= reach)
                    ++h.nextSample;
            }
        }
        const int64_t breaksBefore = design_->breakCount;
        const int events = design_->advanceDigital(now);
        statistics_.events += events;
        if (Error e = checkUnits())
            return e;
        changed = changed || events > 0 || design_->breakCount != breaksBefore;
        if (!changed)
            return {};
        if (round == kMaxRestarts)
            return failure("the design does not settle at time " + std::to_string(time)
                + ": events keep breaking the analog solution");
        ++statistics_.restarts;
        if (Error e = newton(transparentHolds))
            return e;
        double proposed = 0.0;
        stepChecks(0.0, &proposed);  // a restart cannot be shortened; the checks see the new values
    }
}

Error Simulator::initialPoint()
{
    setTime(0.0);
    if (Error e = assemble())
        return e;
    for (auto& process : design_->processes)
        design_->runProcess(*process, 0);
    statistics_.events += design_->advanceDigital(0);
    if (Error e = checkUnits())
        return e;
    if (Error e = newton(true))
        return e;
    double proposed = 0.0;
    stepChecks(0.0, &proposed);
    if (Error e = settle(0.0, true, false, nullptr))
        return e;
    for (vhdl_node* node : system_.unknowns())
        node->dcValue = node->value;
    for (HoldRow& h : system_.holds()) {
        h.held = h.sampled->value;
        h.nextSample = h.delay > 0.0 ? 0 : 1;  // a hold without delay samples the quiescent point at 0
    }
    return {};
}

Error Simulator::operatingPoint(const SolverOptions& options)
{
    options_ = options;
    crosstol_ = options.crosstol > 0.0 ? options.crosstol : 1e-9;
    hmin_ = options.hmin > 0.0 ? options.hmin : 1e-15;
    return initialPoint();
}

// The next time a step may not pass: TSTOP, a hold's sample, a source's
// corner or a pending transaction; one closer than the smallest step is
// taken as reached.
double Simulator::nextBoundary(double t, double tstop) const
{
    double boundary = tstop;
    for (const HoldRow& h : system_.holds())
        if (h.period > 0.0)
            boundary = std::min(boundary, h.nextInstant());
    for (const SourceRow& s : system_.sources()) {
        const double corner = s.waveform.nextCorner(t);
        if (corner > t)
            boundary = std::min(boundary, corner);
    }
    const int64_t digital = design_->nextTransactionAfter(vhdl_double_to_dig_time(t));
    if (digital >= 0)
        boundary = std::min(boundary, std::max(static_cast<double>(digital) * 1e-15, t + hmin_));
    return std::max(boundary, std::min(t + hmin_, tstop));
}

// One accepted point after t, at most at boundary: steps that Newton or a
// step check rejects are tried again shorter, from the values at t.
Error Simulator::advance(double t, double boundary, double step)
{
    const std::vector<vhdl_node*>& unknowns = system_.unknowns();
    start_.resize(unknowns.size());
    for (std::size_t k = 0; k < unknowns.size(); ++k)
        start_[k] = unknowns[k]->value;
    const auto restart = [&] {
        ++statistics_.rejections;
        for (std::size_t k = 0; k < unknowns.size(); ++k)
            unknowns[k]->value = start_[k];
    };
    for (bool retry = false;; retry = true) {
        // A first try that would end within rounding of the boundary ends
        // on it, so that samples and corners fall on their exact times.
        const bool landing = step >= boundary - t || (!retry && step >= boundary - t - hmin_ * 0.5);
        const double next = landing ? boundary : t + step;
        if (!(next > t))
            return failure("the time step vanished at time " + std::to_string(t));
        setTime(next);
        if (Error why = newton(false)) {
            restart();
            if (checks_.faulty() || step <= hmin_)
                return why;
            step = std::max(step / 8.0, hmin_);
            continue;
        }
        double proposed = step;
        if (stepChecks(step, &proposed) || step <= hmin_ * 1.000001)
            return {};
        restart();
        // The retry is no longer than the proposal; a proposal that is not
        // a positive length halves the step instead.
        const double shorter = proposed > 0.0 && proposed < step ? proposed : step * 0.5;
        step = std::max(shorter, hmin_);
    }
}

Error Simulator::transient(
    double tstep, double tstop, double tmax, const SolverOptions& options, const std::function<void(double)>& record)
{
    options_ = options;
    if (!(tstop > 0.0) || !(tstep > 0.0) || !std::isfinite(tstop))
        return failure("the transient needs a positive step and stop time");
    if (!(tmax > 0.0))
        tmax = tstep;
    tmax = std::min(tmax, tstop);
    if (tstop / tmax > kMaxStepRatio)
        return failure("TSTOP / TMAX is above 1e12: the run would never end");
    // The smallest step stays a few roundings of the stop time, so that
    // every step moves the time.
    hmin_ = std::max(options.hmin > 0.0 ? options.hmin : tstop * 1e-13, tstop * 1e-15);
    crosstol_ = options.crosstol > 0.0 ? options.crosstol : tmax * 1e-6;
    crosstol_ = std::max(crosstol_, 4.0 * hmin_);
    for (const HoldRow& h : system_.holds()) {
        if (h.period > 0.0 && h.period < hmin_ * 16.0)
            return failure("the zero-order hold of " + nodeLabel(h.sampled) + " has period " + std::to_string(h.period)
                + ", too short for the smallest step " + std::to_string(hmin_));
    }
    if (Error e = initialPoint())
        return e;
    record(0.0);
    double t = 0.0, nextStep = std::min(tstep, tmax);
    while (t < tstop - hmin_ * 0.5) {
        const double boundary = nextBoundary(t, tstop);
        if (Error e = advance(t, boundary, std::min(nextStep, boundary - t)))
            return e;
        t = design_->analogTime;
        if (Error e = settle(t, false, true, &record))
            return e;
        nextStep = tmax;
    }
    return {};
}

Error Simulator::ac(const std::vector<double>& frequencies, const SolverOptions& options,
    const std::function<void(double, const std::vector<std::complex<double>>&)>& record)
{
    if (Error e = operatingPoint(options))
        return e;
    engine::KluSolver solver(true);
    solver.keepOrderAbove(kKeptOrderFloor);
    if (!solver.analyze(system_.pattern()))
        return failure("the sparse solver could not analyse the design's matrix");
    const std::size_t n = system_.unknowns().size();
    std::vector<CComplex> x(n);
    std::vector<std::complex<double>> phasors(n);
    for (double frequency : frequencies) {
        for (auto& instance : design_->instances) {
            for (JacobianEntry& entry : instance->entries)
                if (!entry.constant)
                    entry.ac = {entry.value, 0.0};  // unless the AC callback says otherwise
            design_->ac(*instance);
        }
        if (Error e = checkUnits())
            return e;
        if (Error e = system_.solveAc(*design_, solver, frequency, x))
            return e;
        for (std::size_t k = 0; k < n; ++k)
            phasors[k] = {x[k].re, x[k].im};
        record(frequency, phasors);
    }
    return {};
}

}  // namespace vhdlrun
