// Integration formulas, predictor and local-error estimate.
#include "Integration.h"

#include <algorithm>
#include <cmath>

namespace engine {

void History::resize(size_t n)
{
    for (auto& v : x)
        v.assign(n, 0.0);
    xdot.assign(n, 0.0);
    size = 0;
}

// Shifts the stored points by swapping buffers, so no vector reallocates, and copies the new
// solution into x[0], which holds the newest. size counts stored points up to 3, and xdot is left
// as it was.
void History::push(double time, const double* solution, size_t n)
{
    std::swap(x[2], x[1]);
    std::swap(x[1], x[0]);
    std::copy(solution, solution + n, x[0].begin());
    t[2] = t[1];
    t[1] = t[0];
    t[0] = time;
    size = std::min(size + 1, 3);
}

// Second order needs three stored points. Until then, and always with BE, the step is first order.
int stepOrder(Method method, const History& past)
{
    if (method == Method::BE || past.size < 3)
        return 1;
    return 2;
}

// Writes the derivative of the new solution as D·x + hist and returns D. First order gives (x −
// x1)/h, and trapezoidal gives 2(x − x1)/h − xdot1. Otherwise it uses variable-step BDF2, where
// rho is the new step over the last. With equal steps rho = 1 gives a0 = 3/(2h), a1 = −2/h, a2 =
// 1/(2h), which is (3x − 4x1 + x2)/(2h).
double integrationStep(Method method, int order, double h, const History& past, double* hist, size_t n)
{
    const double* x1 = past.x[0].data();
    if (order == 1) {
        const double D = 1.0 / h;
        for (size_t i = 0; i < n; ++i)
            hist[i] = -D * x1[i];
        return D;
    }
    if (method == Method::Trap) {
        const double D = 2.0 / h;
        const double* d1 = past.xdot.data();
        for (size_t i = 0; i < n; ++i)
            hist[i] = -D * x1[i] - d1[i];
        return D;
    }
    // Variable-step second-order backward differentiation.
    const double h1 = past.t[0] - past.t[1];
    const double rho = h / h1;
    const double a0 = (1.0 + 2.0 * rho) / (h * (1.0 + rho));
    const double a1 = -(1.0 + rho) / h;
    const double a2 = rho * rho / (h * (1.0 + rho));
    const double* x2 = past.x[1].data();
    for (size_t i = 0; i < n; ++i)
        hist[i] = a1 * x1[i] + a2 * x2[i];
    return a0;
}

// Extrapolates the solution at t from order+1 stored points and returns false when there are
// fewer. Order 1 is linear: with t0 = 2, t1 = 1 and t = 3, a is 1, giving 2x0 − x1.
bool predict(int order, double t, const History& past, double* out, size_t n)
{
    if (past.size < order + 1)
        return false;
    const double t0 = past.t[0], t1 = past.t[1];
    const double* x0 = past.x[0].data();
    const double* x1 = past.x[1].data();
    if (order == 1) {
        const double a = (t - t0) / (t0 - t1);
        for (size_t i = 0; i < n; ++i)
            out[i] = x0[i] + a * (x0[i] - x1[i]);
        return true;
    }
    const double t2 = past.t[2];
    const double* x2 = past.x[2].data();
    // Lagrange weights through (t0, t1, t2).
    const double l0 = (t - t1) * (t - t2) / ((t0 - t1) * (t0 - t2));
    const double l1 = (t - t0) * (t - t2) / ((t1 - t0) * (t1 - t2));
    const double l2 = (t - t0) * (t - t1) / ((t2 - t0) * (t2 - t1));
    for (size_t i = 0; i < n; ++i)
        out[i] = l0 * x0[i] + l1 * x1[i] + l2 * x2[i];
    return true;
}

// Returns the largest ratio of estimated local error to tolerance over all unknowns and stores its
// index in worstAt. worstAt is left unchanged if every ratio is zero. For order 1 with equal
// steps, factor = h/(2h) = 0.5.
double errorRatio(Method method, int order, double h, const History& past, const double* x, const double* predicted,
                  size_t n, const Options& opt, size_t& worstAt)
{
    // Local error = factor * (corrector - predictor), from the leading error
    // terms of the formula and of the predictor through the same points.
    const double s1 = h + (past.t[0] - past.t[1]);
    double factor = 0.0;
    if (order == 1) {
        factor = h / s1;
    } else {
        const double s2 = s1 + (past.t[1] - past.t[2]);
        factor = (method == Method::Gear2 ? 4.0 / 3.0 : 0.5) * h * h / (s1 * s2);
    }
    const double* x0 = past.x[0].data();
    double worst = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double err = factor * std::fabs(x[i] - predicted[i]);
        const double tol = opt.trtol * (opt.reltol * std::max(std::fabs(x[i]), std::fabs(x0[i])) + opt.abstol);
        if (err / tol > worst) {
            worst = err / tol;
            worstAt = i;
        }
    }
    return worst;
}

}  // namespace engine
