// Time-step mathematics of the transient analysis: the integration
// coefficient D and history of BE, trapezoidal and gear2 steps, the
// predictor through the last accepted points, the local-error estimate, and
// the trace of why each step was chosen.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "Options.h"

namespace engine {

// Accepted points kept for the predictor and the integration formulas.
struct History {
    int size = 0;                // points since the last discontinuity, at most 3
    double t[3] = {0, 0, 0};     // t[0] the last accepted time
    std::vector<double> x[3];    // solutions at t[0], t[1], t[2]
    std::vector<double> xdot;    // derivative at t[0] (trapezoidal rule)

    void resize(size_t n);
    void push(double time, const double* solution, size_t n);  // rotates the buffers
    void restart() { size = 1; }  // a discontinuity at t[0]
};

// xdot = D*x + hist for a step of length h to t[0] + h; fills hist.
double integrationStep(Method method, int order, double h, const History& past, double* hist, size_t n);
// The order a step takes: first order right after a discontinuity.
int stepOrder(Method method, const History& past);
// Extrapolates to t through order+1 points; false when there are too few.
bool predict(int order, double t, const History& past, double* out, size_t n);
// Whether a step of length h from t is the minimum step hmin: t + hmin is
// rounded to the resolution of t, so the step landing there may be a few
// units in the last place of t longer (or shorter) than hmin.
bool isMinimumStep(double t, double h, double hmin);

// Largest ratio of estimated local error to tolerance over the unknowns.
// `worstAt` receives the unknown with the largest ratio.
double errorRatio(Method method, int order, double h, const History& past, const double* x, const double* predicted,
                  size_t n, const Options& opt, size_t& worstAt);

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
