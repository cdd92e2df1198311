// Time-step mathematics of the transient analysis: the integration
// coefficient D and history of BE, trapezoidal and gear2 steps, the
// predictor through the last accepted points and the local-error estimate.
#pragma once

#include <vector>

#include "netlist/Options.h"

namespace engine {

// Accepted points kept for the predictor and the integration formulas.
struct History {
    int size = 0;              // points since the last discontinuity, at most 3
    int fresh = 0;             // the same, counted up to 4
    double t[3] = {0, 0, 0};   // t[0] the last accepted time
    std::vector<double> x[3];  // solutions at t[0], t[1], t[2]
    std::vector<double> peak;  // the largest magnitude of each unknown so far (kept only when wanted)
    std::vector<double> xdot;  // derivative at t[0] (trapezoidal rule; the slope after a discontinuity)

    // n unknowns; `peaks`: keep each one's largest magnitude (the local
    // error needs it, fixed steps do not).
    void resize(size_t n, bool peaks = true);
    void push(double time, const double* solution, size_t n);  // rotates the buffers
    // push in two parts, for shares of the unknowns: rotate once, then store
    // every range of the solution.
    void rotate(double time);
    void store(const double* solution, size_t begin, size_t end);
    // A discontinuity at t[0]: the integrated unknowns are continuous there,
    // the others (a velocity that is the derivative of a position, a flow)
    // take their values at t[0] from the side before it.
    void restart() { size = fresh = 1; }
};

// xdot = D*x + hist for a step of length h to t[0] + h; fills hist.
double integrationStep(Method method, int order, double h, const History& past, double* hist, size_t n);
// The same over the unknowns [begin, end) (an empty range gives D alone).
double integrationStep(Method method, int order, double h, const History& past, double* hist, size_t begin, size_t end);
// The order a step takes: first order right after a discontinuity (with
// `slope`, on that step only: the next one predicts through the tangent).
int stepOrder(Method method, const History& past, bool slope = false);
// Extrapolates to t through order+1 points; false when there are too few.
// An unknown that is not integrated (integrated[i] == 0) is extrapolated
// only through the points after the last discontinuity: its value at the
// discontinuity (or at the operating point, reached by a tiny step from the
// initial values) belongs to what came before. With `slope`, the steps
// after a discontinuity with fewer than order+1 points are predicted with
// the derivative past.xdot at t[0] (the tangent, or the parabola through
// t[1] with that tangent) for the integrated unknowns, the others keeping
// their value.
bool predict(
    int order, double t, const History& past, const char* integrated, double* out, size_t n, bool slope = false);
// The same over the unknowns [begin, end) (an empty range tells whether it predicts).
bool predict(int order, double t, const History& past, const char* integrated, double* out, size_t begin, size_t end,
    bool slope);
// The start of a trapezoidal step of second order right after a point was
// accepted, in one pass over the unknowns [begin, end): the accepted point
// x (its derivative pushD x + hist) stored in the history (rotated, not yet
// stored), the step's history into hist, and the predictor through the last
// three points into pred and x. False (nothing done) when the step is not
// one of those or is predicted otherwise; then the operations are taken one
// by one (as with fixed steps, which keep no peaks).
struct TrapStart {
    Method method = Method::Trap;
    int order = 2;
    double t = 0.0;      // the end of the step
    double D = 0.0;      // the step's integration coefficient
    double pushD = 0.0;  // that of the step that reached the accepted point
    const char* integrated = nullptr;
    bool slope = false;
};
bool startTrapStep(const TrapStart& s, History& past, double* x, double* hist, double* pred, size_t begin, size_t end);
// Largest ratio of estimated local error to tolerance over the integrated
// unknowns (those whose derivative enters the equations or is read by a
// model), from the divided difference of order+1 through the new point and
// the points the predictor used: x - predicted (on the first step after a
// discontinuity, the tangent's point counted twice). `worstAt` receives the
// unknown with the largest ratio. The tolerance of an unknown is relative
// to the largest magnitude it has had: a quantity that oscillates is held to
// reltol of its amplitude, not of its value near a zero crossing.
double errorRatio(Method method, int order, double h, const History& past, const double* x, const double* predicted,
    const char* integrated, size_t n, const Options& opt, size_t& worstAt);
// The same ratio without the unknown (a faster pass, for a step that is
// mostly accepted).
double errorRatio(Method method, int order, double h, const History& past, const double* x, const double* predicted,
    const char* integrated, size_t n, const Options& opt);

}  // namespace engine
