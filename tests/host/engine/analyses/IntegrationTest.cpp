// The predictor and the local-error estimate: integrated unknowns
// extrapolated through every point since the last discontinuity, the others
// only through the points after it; the error estimated on integrated
// unknowns only, and equal to the leading error term on polynomials.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analyses/Integration.h"

namespace {

using engine::History;

// A history of the points (t, x(t)) for two unknowns, restarted at the first.
History history(const std::vector<double>& times, double (*x0)(double), double (*x1)(double))
{
    History h;
    h.resize(2);
    for (size_t k = 0; k < times.size(); ++k) {
        const double x[2] = {x0(times[k]), x1(times[k])};
        h.push(times[k], x, 2);
        if (k == 0)
            h.restart();
    }
    return h;
}

double cubic(double t) { return t * t * t; }
double square(double t) { return t * t; }
// Jumps after the first point: its value there belongs to what came before.
double jump(double t) { return t == 0.0 ? 1e11 : 3.0 + t; }

TEST(Predictor, OtherUnknownsAreNotExtrapolatedFromTheRestartPoint)
{
    const std::vector<double> times = {0.0, 0.1, 0.25};
    const History h = history(times, square, jump);
    const char integrated[2] = {1, 0};
    double out[2];
    // Order 2 through three points: exact for t^2; the jumping unknown
    // goes through the two points after the restart only.
    ASSERT_TRUE(engine::predict(2, 0.4, h, integrated, out, 2));
    EXPECT_NEAR(out[0], 0.16, 1e-12);
    EXPECT_NEAR(out[1], 3.4, 1e-9);
    // With one point after the restart the other unknown keeps its last value.
    const History two = history({0.0, 0.1}, square, jump);
    ASSERT_TRUE(engine::predict(1, 0.3, two, integrated, out, 2));
    EXPECT_NEAR(out[0], 0.03, 1e-12);  // the chord through 0 and 0.1
    EXPECT_NEAR(out[1], 3.1, 1e-12);
    EXPECT_FALSE(engine::predict(2, 0.3, two, integrated, out, 2));  // too few points
}

TEST(LocalError, EstimatesTheLeadingTermOnIntegratedUnknownsOnly)
{
    // On x = t^3 (x''' = 6) with equal steps h the trapezoidal rule's local
    // error is h^3/12 x''' and the second-order backward formula's 2/9 h^3 x'''.
    const History h = history({0.0, 0.1, 0.2}, cubic, jump);
    const double step = 0.1;
    const double x[2] = {cubic(0.3), 1e6};  // the other unknown far off its prediction
    const char integrated[2] = {1, 0};
    double pred[2];
    ASSERT_TRUE(engine::predict(2, 0.3, h, integrated, pred, 2));
    engine::Options opt;
    opt.reltol = 1.0;
    opt.abstol = 0.0;
    opt.chgtol = 0.0;
    opt.trtol = 1.0;
    const struct {
        engine::Method method;
        double error;
    } cases[] = {
        {engine::Method::Trap, step * step * step / 12.0 * 6.0},
        {engine::Method::Gear2, 2.0 / 9.0 * step * step * step * 6.0},
    };
    for (const auto& k : cases) {
        size_t worst = 99;
        const double q = engine::errorRatio(k.method, 2, step, h, x, pred, integrated, 2, opt, worst);
        EXPECT_EQ(worst, 0u);
        EXPECT_NEAR(q * cubic(0.3), k.error, 1e-12);  // the tolerance is |x| = 0.027
    }
}

}  // namespace
