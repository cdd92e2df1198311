// The step control of the transient analysis: the width of each step and
// why it has it, the boundary a model asked for, and the end of a step a
// model rejected; and the trace of every attempted step.
#pragma once

#include <cstdio>
#include <string>

#include "netlist/Netlist.h"
#include "netlist/Options.h"
#include "SimContext.h"

namespace engine {

// Whether a step of length h from t is the minimum step hmin: t + hmin is
// rounded to the resolution of t, so the step landing there may be a few
// units in the last place of t longer (or shorter) than hmin.
bool isMinimumStep(double t, double h, double hmin);

// The bounds of the steps of a .tran line under the options.
struct StepLimits {
    double tstep = 0.0;  // the first step
    double tstop = 0.0;
    double tmax = 0.0;  // the longest step: TMAX, no longer than TSTOP
    double hmin = 0.0;  // the shortest: the option, or TSTOP*1e-9
    double h0 = 0.0;    // the operating point's backward-Euler step: hmin, or TSTEP*1e-6 when shorter
    // The first step, at the start and after a boundary, as a fraction of
    // TSTEP (and of the step before the boundary): 1 with fixed steps; with
    // step control a tenth, which its local error accepts or shortens.
    double first = 1.0;
};
StepLimits stepLimits(const AnalysisLine& line, const Options& opt);

// Chooses the steps. A step is planned from the accepted time; then exactly
// one outcome says what became of it (no convergence, a model's rejection,
// a local error too large, or accepted), and each outcome sets the width of
// the next attempt and its reason.
class StepControl {
public:
    // The step about to be attempted.
    struct Step {
        double start = 0.0;
        double end = 0.0;         // the time it reaches
        double width = 0.0;       // end - start
        double modelWidth = 0.0;  // the width the models see: hmin for the minimum step
        bool minimum = false;     // the minimum step: neither a rejection nor the local error shortens it
        bool onBoundary = false;  // lands on a boundary a model asked for: a discontinuity
    };

    // The first step is limits.first times TSTEP, no longer than TMAX.
    StepControl(const Options& opt, const StepLimits& limits);

    double width() const { return h_; }                 // of the next attempt
    const std::string& reason() const { return why_; }  // why it has that width

    // The boundary a model asked for in the last simulate call at the
    // accepted time t; one less than hmin away counts as reached.
    void noteBoundary(const hostlink::SimContext& ctx, double t);

    // The next step from the accepted time t: the width wanted, no longer
    // than TMAX nor shorter than hmin, landing on TSTOP or on the boundary
    // when it reaches them, and halving what is left before them rather
    // than leaving less than hmin (or, with step control, a sliver).
    Step plan(double t);

    // Outcomes of the planned step.
    // Newton did not converge: an eighth of the step; false at the minimum step.
    bool noConvergence();
    // A model rejected it: no longer than it asks (`asked`, or half the step).
    void rejected(const std::string& by, double asked);
    // The local error (ratio q to its tolerance, when `estimated`) accepts
    // the step (true, and sets the width wanted next) or rejects it.
    bool localError(bool estimated, double q, int order);
    // The step the local error rejected erred so far beyond its tolerance
    // that it straddles a jump of the forcing (an edge of a source, an
    // impact) rather than a smooth stretch: its retry starts over with
    // backward Euler, whose local-error estimate sees a jump at its full
    // size (the second-order estimates, made for smooth solutions, see a
    // fraction of it).
    bool straddlesJump() const { return jump_; }
    // The step is taken: the width wanted next after a boundary or a
    // rejected step. True when the step ended on a boundary (a discontinuity).
    bool accepted(double t);
    // Makes the width wanted next the one to attempt; true when it is longer
    // than the last step (the models are then asked about their boundaries
    // with it).
    bool advance();

private:
    bool fixedStep_;
    double tstep_, tmax_, tstop_, hmin_;
    double first_;    // the first step's fraction
    double h_ = 0.0;  // the width of the next attempt, and of the planned step once planned
    std::string why_;
    double hNext_ = 0.0;  // after an accepted step: the width wanted next
    std::string whyNext_;
    double wanted_ = 0.0;  // the width the planned step wanted before landing or halving
    Step step_;
    double nextSync_;  // the boundary a model asked for (infinity: none)
    std::string syncBy_;
    // A model rejected the step ending here: the event it waits for lies
    // before it, and the steps after the retry bisect toward it (until the
    // local error or a failed solve takes over the step length).
    double rejectedAt_;
    std::string rejectedBy_;
    bool jump_ = false;
};

// One line per attempted step when tracing is on.
class StepTrace {
public:
    bool open(const std::string& path);
    void record(double time, double h, int order, int iterations, const char* outcome, const std::string& reason);
    void close();
    ~StepTrace() { close(); }

private:
    std::FILE* file_ = nullptr;
};

}  // namespace engine
