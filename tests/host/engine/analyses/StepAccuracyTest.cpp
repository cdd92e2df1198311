// The accuracy of the step control against closed forms: the error falls
// with reltol (also where an integrated unknown is small in its own unit,
// given a chgtol below it), on unknowns integrated through derivative
// entries and through the host's derivative read by the model alike, and
// the first step is short; the tangent predictor and its error estimate
// after a discontinuity.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <string>

#include "analyses/Integration.h"
#include "support/DomsimRun.h"

namespace {

using Csv = testing_support::CsvTable;
using StepAccuracy = testing_support::NetlistRun;

struct Network {
    const char* name;
    const char* elements;  // without .options, .tran and .print
    const char* tran;      // the .tran line: TSTEP (and TMAX) TSTOP
    double tstep;
    const char* column;
    std::function<double(double)> exact;
    double scale;  // the largest value: errors are relative to it
    double bound;  // largest relative error at reltol 1e-3
};

const Network kNetworks[] = {
    // A heat flow of 1 W into 1 mWs/K beside 1 K/W: T = 1 - exp(-t/1 ms).
    {"thermal RC", "HIN H 0 n1 VALUE=1\nR1 RTH n1 0 K=1\nC1 CTH n1 C_TH=1e-3 T0=0\n", ".tran 1m 5m", 1e-3, "n1",
        [](double t) { return 1.0 - std::exp(-t / 1e-3); }, 1.0, 3e-3},
    // The same with a capacity of 1 uWs/K: the stored heat (about 1e-6 Ws)
    // is near abstol in its own unit; with a floor below it, it still
    // follows reltol (with the floor at abstol its error falls only 1.3
    // times from reltol 1e-3 to 1e-5).
    {"small thermal RC", "HIN H 0 n1 VALUE=1\nR1 RTH n1 0 K=1\nC1 CTH n1 C_TH=1e-6 T0=0\n.options chgtol=1e-15\n",
        ".tran 1u 5u", 1e-6, "n1", [](double t) { return 1.0 - std::exp(-t / 1e-6); }, 1.0, 3e-3},
    // An undamped mass of 1 kg on 1 N/m started at 1 m/s: v = cos t, over
    // one and a half periods.
    {"mass and spring", "M1 MASS_TR v M=1 V0=1\nK1 SPRING_TR v 0 C=1 S0=0\n", ".tran 1 10", 1.0, "v",
        [](double t) { return std::cos(t); }, 1.0, 5e-2},
    // A force of 1 N on a position damper of 1 Ns/m (it differentiates the
    // position through the host's derivative) beside 1000 N/m:
    // s = 1 mm (1 - exp(-t/1 ms)).
    {"position damper and spring", "F1 F_TRB 0 p VALUE=1\nB1 DAMP_TRB p 0 DAMPING=1\nK1 SPRING_TRB p 0 C=1000\n",
        ".tran 1m 5m", 1e-3, "p", [](double t) { return 1e-3 * (1.0 - std::exp(-t / 1e-3)); }, 1e-3, 3e-3},
};

// The width of the first step taken after the operating point.
double firstStep(const std::filesystem::path& trace)
{
    std::ifstream in(trace);
    std::string line;
    std::getline(in, line);  // header
    std::getline(in, line);  // the operating point
    while (std::getline(in, line))
        if (line.find(",accepted,") != std::string::npos)
            return std::stod(line.substr(line.find(',') + 1));
    return NAN;
}

}  // namespace

TEST_F(StepAccuracy, ErrorFallsWithReltolAndTheFirstStepIsShort)
{
    for (const Network& k : kNetworks) {
        SCOPED_TRACE(k.name);
        double errors[2] = {0.0, 0.0};
        const double tolerances[2] = {1e-3, 1e-5};
        for (int r = 0; r < 2; ++r) {
            SCOPED_TRACE(tolerances[r]);
            char options[64];
            std::snprintf(options, sizeof options, ".options reltol=%g trace=1\n", tolerances[r]);
            ASSERT_EQ(run(std::string(k.elements) + options + k.tran + "\n.print tran " + k.column + "\n.end\n"), 0)
                << err_;
            const Csv tran = result("tran");
            ASSERT_GT(tran.rows.size(), 2u);
            for (size_t i = 1; i < tran.rows.size(); ++i) {
                const double t = tran.at(i, "time");
                errors[r] = std::max(errors[r], std::fabs(tran.at(i, k.column) - k.exact(t)) / k.scale);
            }
            // The first step is a tenth of TSTEP at most, and its point is
            // within the tolerance (a backward-Euler step of TSTEP would miss
            // by several per cent).
            EXPECT_LE(firstStep(out() / "tran.trace.csv"), 0.1 * k.tstep * (1 + 1e-12));
            const double t1 = tran.at(1, "time");
            EXPECT_LE(std::fabs(tran.at(1, k.column) - k.exact(t1)) / k.scale, tolerances[r]);
        }
        EXPECT_LT(errors[0], k.bound);
        EXPECT_LT(errors[1], errors[0] / 10.0) << errors[0];
    }
}

TEST(SlopePredictor, StepsAfterADiscontinuityUseTheTangentAndEstimateTheLeadingTerm)
{
    // One unknown integrated, one not; the history restarts at t0 = 1 with
    // the slope there.
    engine::Options opt;
    opt.reltol = 1.0;
    opt.abstol = 0.0;
    opt.chgtol = 0.0;
    const char integrated[2] = {1, 0};
    double pred[2];
    size_t worst = 99;
    {
        // x = t^2: the tangent predicts 1.2 at 1.1; backward Euler gives
        // 1 + 0.1 * 2.2 = 1.22 and errs by h^2/2 x'' = 0.01.
        engine::History h;
        h.resize(2);
        const double x0[2] = {1.0, 5.0};
        h.push(1.0, x0, 2);
        h.restart();
        h.xdot = {2.0, 100.0};
        ASSERT_TRUE(engine::predict(1, 1.1, h, integrated, pred, 2, true));
        EXPECT_NEAR(pred[0], 1.2, 1e-14);
        EXPECT_EQ(pred[1], 5.0);  // not integrated: keeps its value
        EXPECT_FALSE(engine::predict(1, 1.1, h, integrated, pred, 2, false));
        const double x[2] = {1.22, 1e6};
        const double q = engine::errorRatio(engine::Method::BE, 1, 0.1, h, x, pred, integrated, 2, opt, worst);
        EXPECT_EQ(worst, 0u);
        EXPECT_NEAR(q * 1.22, 0.01, 1e-14);  // the tolerance is |x| = 1.22
    }
    {
        // x = t^3 with one point at 0.9 before t0 = 1: the parabola through
        // it with the tangent at t0 misses t^3 at 1.1 by x'''/6 h^2 (h + 0.1),
        // and the trapezoidal rule errs by h^3/12 x'''.
        engine::History h;
        h.resize(2);
        const double a[2] = {0.729, 0.0}, b[2] = {1.0, 0.0};
        h.push(0.9, a, 2);
        h.restart();
        h.push(1.0, b, 2);
        h.xdot = {3.0, 0.0};
        EXPECT_EQ(engine::stepOrder(engine::Method::Trap, h, true), 2);
        EXPECT_EQ(engine::stepOrder(engine::Method::Trap, h, false), 1);
        ASSERT_TRUE(engine::predict(2, 1.1, h, integrated, pred, 2, true));
        EXPECT_NEAR(1.331 - pred[0], 0.002, 1e-13);
        const double x[2] = {1.331, 0.0};
        const double q = engine::errorRatio(engine::Method::Trap, 2, 0.1, h, x, pred, integrated, 2, opt, worst);
        EXPECT_NEAR(q * 1.331, 0.001 / 12.0 * 6.0, 1e-13);
    }
}

TEST_F(StepAccuracy, FixedStepsStillStartWithTstep)
{
    ASSERT_EQ(
        run(std::string(kNetworks[0].elements) + ".options fixedstep=1 trace=1\n.tran 0.1m 1m\n.print tran n1\n"), 0)
        << err_;
    const Csv tran = result("tran");
    ASSERT_EQ(tran.rows.size(), 11u);
    EXPECT_DOUBLE_EQ(tran.at(1, "time"), 1e-4);
    EXPECT_DOUBLE_EQ(firstStep(out() / "tran.trace.csv"), 1e-4);
}
