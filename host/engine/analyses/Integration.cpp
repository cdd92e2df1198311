// Integration formulas, predictor and local-error estimate.
#include "analyses/Integration.h"

#include <algorithm>
#include <cmath>

namespace engine {

void History::resize(size_t n, bool peaks)
{
    for (auto& v : x)
        v.assign(n, 0.0);
    xdot.assign(n, 0.0);
    peak.assign(peaks ? n : 0, 0.0);
    peak.shrink_to_fit();
    size = 0;
}

void History::push(double time, const double* solution, size_t n)
{
    rotate(time);
    store(solution, 0, n);
}

void History::store(const double* solution, size_t begin, size_t end)
{
    std::copy(solution + begin, solution + end, x[0].begin() + static_cast<long>(begin));
    if (!peak.empty())
        for (size_t i = begin; i < end; ++i)
            peak[i] = std::max(peak[i], std::fabs(solution[i]));
}

void History::rotate(double time)
{
    std::swap(x[2], x[1]);
    std::swap(x[1], x[0]);
    t[2] = t[1];
    t[1] = t[0];
    t[0] = time;
    size = std::min(size + 1, 3);
    fresh = std::min(fresh + 1, 4);
}

int stepOrder(Method method, const History& past, bool slope)
{
    if (method == Method::BE || past.size < (slope ? 2 : 3))
        return 1;
    return 2;
}

double integrationStep(Method method, int order, double h, const History& past, double* hist, size_t n)
{
    return integrationStep(method, order, h, past, hist, 0, n);
}

double integrationStep(Method method, int order, double h, const History& past, double* hist, size_t begin, size_t end)
{
    const double* x1 = past.x[0].data();
    if (order == 1) {
        const double D = 1.0 / h;
        for (size_t i = begin; i < end; ++i)
            hist[i] = -D * x1[i];
        return D;
    }
    if (method == Method::Trap) {
        const double D = 2.0 / h;
        const double* d1 = past.xdot.data();
        for (size_t i = begin; i < end; ++i)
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
    for (size_t i = begin; i < end; ++i)
        hist[i] = a1 * x1[i] + a2 * x2[i];
    return a0;
}

namespace {

// Lagrange weights at t through the first `points` of t0, t1, t2.
void weights(int points, double t, const double* ts, double* l)
{
    l[0] = 1.0;
    l[1] = l[2] = 0.0;
    if (points == 2) {
        const double a = (t - ts[0]) / (ts[0] - ts[1]);
        l[0] = 1.0 + a;
        l[1] = -a;
    } else if (points == 3) {
        l[0] = (t - ts[1]) * (t - ts[2]) / ((ts[0] - ts[1]) * (ts[0] - ts[2]));
        l[1] = (t - ts[0]) * (t - ts[2]) / ((ts[1] - ts[0]) * (ts[1] - ts[2]));
        l[2] = (t - ts[0]) * (t - ts[1]) / ((ts[2] - ts[0]) * (ts[2] - ts[1]));
    }
}

}  // namespace

bool predict(int order, double t, const History& past, const char* integrated, double* out, size_t n, bool slope)
{
    return predict(order, t, past, integrated, out, 0, n, slope);
}

bool predict(
    int order, double t, const History& past, const char* integrated, double* out, size_t begin, size_t end, bool slope)
{
    if (slope && past.size <= order) {
        // The tangent at t0, or the parabola through t1 with the tangent at
        // t0; the other unknowns keep their last value.
        const double h = t - past.t[0];
        const double* x0 = past.x[0].data();
        const double* d0 = past.xdot.data();
        const double back = past.size == 2 ? past.t[1] - past.t[0] : 0.0;
        const double* x1 = past.x[1].data();
        for (size_t i = begin; i < end; ++i) {
            if (integrated[i] == 0) {
                out[i] = x0[i];
                continue;
            }
            const double c = back != 0.0 ? (x1[i] - x0[i] - d0[i] * back) / (back * back) : 0.0;
            out[i] = x0[i] + h * (d0[i] + c * h);
        }
        return true;
    }
    if (past.size < order + 1)
        return false;
    // Integrated unknowns through order+1 points; the others through the
    // points after the last discontinuity only (at least the last point).
    double li[3], la[3];
    weights(order + 1, t, past.t, li);
    weights(std::max(1, std::min(order + 1, past.fresh - 1)), t, past.t, la);
    const double* x0 = past.x[0].data();
    const double* x1 = past.x[1].data();
    const double* x2 = past.x[2].data();
    for (size_t i = begin; i < end; ++i) {
        const double* l = integrated[i] != 0 ? li : la;
        out[i] = l[0] * x0[i] + l[1] * x1[i] + l[2] * x2[i];
    }
    return true;
}

namespace {

// The pass of startTrapStep over [begin, end), every array distinct, the
// predictor's weights of the integrated unknowns (li) and of the others (la).
void trapStartPass(double* __restrict x, double* __restrict hist, double* __restrict pred, double* __restrict x0,
    const double* __restrict x1, const double* __restrict x2, double* __restrict xdot, double* __restrict peak,
    const char* __restrict integrated, double pushD, double D, const double (&li)[3], const double (&la)[3],
    size_t begin, size_t end)
{
    const double li0 = li[0], li1 = li[1], li2 = li[2], la0 = la[0], la1 = la[1], la2 = la[2];
    for (size_t i = begin; i < end; ++i) {
        // The accepted point's derivative and its place in the history.
        const double xi = x[i];
        const double d = pushD * xi + hist[i];
        xdot[i] = d;
        x0[i] = xi;
        const double m = std::fabs(xi);
        peak[i] = peak[i] < m ? m : peak[i];
        // The step's history and the predictor, Newton's start.
        hist[i] = -D * xi - d;
        const bool in = integrated[i] != 0;
        const double l0 = in ? li0 : la0, l1 = in ? li1 : la1, l2 = in ? li2 : la2;
        const double p = l0 * xi + l1 * x1[i] + l2 * x2[i];
        pred[i] = p;
        x[i] = p;
    }
}

}  // namespace

bool startTrapStep(const TrapStart& s, History& past, double* x, double* hist, double* pred, size_t begin, size_t end)
{
    // As integrationStep (trapezoidal, second order) and predict (through
    // three points) after the accepted point's push, each unknown with the
    // same operations: the pass applies only where those are the ones taken.
    if (s.method != Method::Trap || s.order != 2 || (s.slope && past.size <= s.order) || past.size < s.order + 1
        || past.peak.empty())
        return false;
    if (begin == end)
        return true;
    double li[3], la[3];
    weights(s.order + 1, s.t, past.t, li);
    weights(std::max(1, std::min(s.order + 1, past.fresh - 1)), s.t, past.t, la);
    trapStartPass(x, hist, pred, past.x[0].data(), past.x[1].data(), past.x[2].data(), past.xdot.data(),
        past.peak.data(), s.integrated, s.pushD, s.D, li, la, begin, end);
    return true;
}

namespace {

// The factor that turns x - predicted into the local error (see errorRatio).
double errorFactor(Method method, int order, double h, const History& past)
{
    // Local error = factor * (corrector - predictor): x - predicted is the
    // divided difference of order+1 through the new point and the last
    // order+1 points times the product of the distances, and the factor
    // turns it into the leading error term of the formula.
    // Backward Euler errs by h^2/2 x'' while the linear predictor through
    // t0 and t1 misses the exact value by x''/2 h s1: the corrector minus
    // the predictor is x''/2 h (h + s1). After a discontinuity the
    // predictor is the tangent at t0 (s1 = h).
    // The predictor through fewer points than order+1 used the tangent at
    // t0: that point counts twice.
    const bool tangent = past.size <= order;
    const double s1 = h + (tangent ? 0.0 : past.t[0] - past.t[1]);
    if (order == 1)
        return h / (h + s1);
    const double s2 = s1 + (tangent ? past.t[0] - past.t[1] : past.t[1] - past.t[2]);
    return (method == Method::Gear2 ? 4.0 / 3.0 : 0.5) * h * h / (s1 * s2);
}

// The ratio of unknown i's local error to its tolerance.
inline double unknownErrorRatio(size_t i, double factor, const double* x, const double* predicted, const double* x0,
    const double* peak, const Options& opt)
{
    const double err = factor * std::fabs(x[i] - predicted[i]);
    const double size = std::max({std::fabs(x[i]), std::fabs(x0[i]), peak[i]});
    const double tol = opt.trtol * (opt.reltol * size + opt.chgtol);
    return err / tol;
}

// The largest ratio over the integrated unknowns, and where it is when
// asked (only when a step is rejected: the usual pass keeps the ratio
// alone). Only integrated unknowns are estimated: an unknown that merely
// equals a derivative (a velocity defined as the derivative of a position)
// carries the formula's derivative, whose step-to-step alternation under
// the trapezoidal rule does not shrink with the step. A ratio that is NaN
// is passed over.
template <bool kWhere>
double largestErrorRatio(Method method, int order, double h, const History& past, const double* x,
    const double* predicted, const char* integrated, size_t n, const Options& opt, size_t* worstAt)
{
    const double factor = errorFactor(method, order, h, past);
    const double* x0 = past.x[0].data();
    const double* peak = past.peak.data();
    double worst = 0.0;
    for (size_t i = 0; i < n; ++i) {
        if (integrated[i] == 0)
            continue;
        const double q = unknownErrorRatio(i, factor, x, predicted, x0, peak, opt);
        if constexpr (kWhere) {
            if (q > worst) {
                worst = q;
                *worstAt = i;
            }
        } else {
            worst = q > worst ? q : worst;
        }
    }
    return worst;
}

}  // namespace

double errorRatio(Method method, int order, double h, const History& past, const double* x, const double* predicted,
    const char* integrated, size_t n, const Options& opt)
{
    return largestErrorRatio<false>(method, order, h, past, x, predicted, integrated, n, opt, nullptr);
}

double errorRatio(Method method, int order, double h, const History& past, const double* x, const double* predicted,
    const char* integrated, size_t n, const Options& opt, size_t& worstAt)
{
    return largestErrorRatio<true>(method, order, h, past, x, predicted, integrated, n, opt, &worstAt);
}

}  // namespace engine
