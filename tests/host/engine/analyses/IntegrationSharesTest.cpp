// The step's history, the predictor and the accepted point's push computed
// share by share give the values of one sweep over all unknowns, bit for
// bit, whatever the cut (the transient runs them on the worker threads).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analyses/Integration.h"

namespace {

using engine::History;
using engine::Method;

constexpr size_t kN = 11;
// Cuts of [0, kN): one share, empty shares, single unknowns.
const std::vector<std::vector<size_t>> kCuts = {{0, kN}, {0, 0, 4, 4, 5, kN}, {0, 1, 2, 3, 7, 10, kN}};

double value(int point, size_t i) { return std::sin(1.7 * static_cast<double>(i) + 0.9 * point) * (1.0 + point); }

// Three points at uneven steps; the derivative at the last is given.
History history(int points, bool restartAtFirst)
{
    History h;
    h.resize(kN);
    const double times[] = {0.0, 0.1, 0.25};
    for (int k = 0; k < points; ++k) {
        std::vector<double> x(kN);
        for (size_t i = 0; i < kN; ++i)
            x[i] = value(k, i);
        h.push(times[k], x.data(), kN);
        if (k == 0 && restartAtFirst)
            h.restart();
    }
    for (size_t i = 0; i < kN; ++i)
        h.xdot[i] = std::cos(3.1 * static_cast<double>(i));
    return h;
}

std::vector<char> integrated()
{
    std::vector<char> flags(kN);
    for (size_t i = 0; i < kN; ++i)
        flags[i] = static_cast<char>(i % 3 != 1);
    return flags;
}

TEST(IntegrationShares, HistoryOfTheStepIsTheSameInShares)
{
    const struct {
        Method method;
        int order;
    } cases[] = {{Method::BE, 1}, {Method::Trap, 1}, {Method::Trap, 2}, {Method::Gear2, 2}};
    const History h = history(3, false);
    for (const auto& c : cases) {
        std::vector<double> whole(kN), shared(kN, NAN);
        const double D = engine::integrationStep(c.method, c.order, 0.07, h, whole.data(), kN);
        EXPECT_EQ(engine::integrationStep(c.method, c.order, 0.07, h, shared.data(), 0, 0), D);
        for (const auto& cut : kCuts) {
            for (size_t s = 0; s + 1 < cut.size(); ++s)
                EXPECT_EQ(engine::integrationStep(c.method, c.order, 0.07, h, shared.data(), cut[s], cut[s + 1]), D);
            for (size_t i = 0; i < kN; ++i)
                EXPECT_EQ(shared[i], whole[i]) << "order " << c.order << " unknown " << i;
        }
    }
}

TEST(IntegrationShares, PredictorIsTheSameInShares)
{
    const std::vector<char> flags = integrated();
    const struct {
        int points, order;
        bool slope;
    } cases[] = {{3, 2, false}, {3, 1, false}, {2, 1, false}, {1, 1, true}, {2, 2, true}, {1, 1, false}};
    for (const auto& c : cases) {
        const History h = history(c.points, true);
        std::vector<double> whole(kN, -1.0);
        const bool predicted = engine::predict(c.order, 0.31, h, flags.data(), whole.data(), kN, c.slope);
        EXPECT_EQ(engine::predict(c.order, 0.31, h, flags.data(), nullptr, 0, 0, c.slope), predicted);
        for (const auto& cut : kCuts) {
            std::vector<double> shared(kN, -1.0);
            for (size_t s = 0; s + 1 < cut.size(); ++s)
                EXPECT_EQ(engine::predict(c.order, 0.31, h, flags.data(), shared.data(), cut[s], cut[s + 1], c.slope),
                    predicted);
            for (size_t i = 0; i < kN; ++i)
                EXPECT_EQ(shared[i], whole[i]) << c.points << " points, unknown " << i;
        }
    }
}

TEST(IntegrationShares, PushIsRotateThenStoreInShares)
{
    for (const auto& cut : kCuts) {
        History whole = history(3, true), shared = history(3, true);
        std::vector<double> x(kN);
        for (size_t i = 0; i < kN; ++i)
            x[i] = -4.0 * value(5, i);  // beyond every peak so far for some unknowns
        whole.push(0.4, x.data(), kN);
        shared.rotate(0.4);
        for (size_t s = 0; s + 1 < cut.size(); ++s)
            shared.store(x.data(), cut[s], cut[s + 1]);
        EXPECT_EQ(shared.size, whole.size);
        EXPECT_EQ(shared.fresh, whole.fresh);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(shared.t[k], whole.t[k]);
            EXPECT_EQ(shared.x[k], whole.x[k]) << "point " << k;
        }
        EXPECT_EQ(shared.peak, whole.peak);
        EXPECT_EQ(whole.x[0], x);
    }
}

// The start of a trapezoidal step in one pass gives what the push, the
// step's history and the predictor give one after the other, bit for bit,
// in any cut; the steps it does not cover are left to those.
TEST(IntegrationShares, TrapezoidalStartInOnePassIsThePushHistoryAndPredictor)
{
    const std::vector<char> flags = integrated();
    const double pushD = 2.0 / 0.15, h = 0.06, t = 0.4 + h;
    for (const auto& cut : kCuts) {
        // One by one, as after an accepted point at 0.4.
        History byOne = history(3, true), fused = history(3, true);
        std::vector<double> x(kN), hist(kN);
        for (size_t i = 0; i < kN; ++i) {
            x[i] = -4.0 * value(5, i);  // beyond every peak so far for some unknowns
            hist[i] = 0.3 * value(6, i);
        }
        std::vector<double> xFused = x, histFused = hist;
        std::vector<double> xdot(kN);
        for (size_t i = 0; i < kN; ++i)
            xdot[i] = pushD * x[i] + hist[i];
        byOne.push(0.4, x.data(), kN);
        byOne.xdot = xdot;
        const double D = engine::integrationStep(Method::Trap, 2, h, byOne, hist.data(), kN);
        std::vector<double> pred(kN);
        ASSERT_TRUE(engine::predict(2, t, byOne, flags.data(), pred.data(), kN, true));

        fused.rotate(0.4);
        const engine::TrapStart start{Method::Trap, 2, t, D, pushD, flags.data(), true};
        std::vector<double> predFused(kN, NAN);
        for (size_t s = 0; s + 1 < cut.size(); ++s)
            ASSERT_TRUE(engine::startTrapStep(
                start, fused, xFused.data(), histFused.data(), predFused.data(), cut[s], cut[s + 1]));
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(fused.x[k], byOne.x[k]) << "point " << k;
        EXPECT_EQ(fused.xdot, byOne.xdot);
        EXPECT_EQ(fused.peak, byOne.peak);
        EXPECT_EQ(histFused, hist);
        EXPECT_EQ(predFused, pred);
        EXPECT_EQ(xFused, pred);
    }
    // Not covered: another method or order, the tangent after a
    // discontinuity, fixed steps (no peaks).
    std::vector<double> v(kN);
    History h3 = history(3, true), h2 = history(2, true), noPeaks;
    noPeaks.resize(kN, false);
    for (int k = 0; k < 3; ++k)
        noPeaks.push(0.1 * k, v.data(), kN);
    const engine::TrapStart gear{Method::Gear2, 2, t, 1.0, pushD, flags.data(), true};
    const engine::TrapStart first{Method::Trap, 1, t, 1.0, pushD, flags.data(), true};
    const engine::TrapStart usual{Method::Trap, 2, t, 1.0, pushD, flags.data(), true};
    EXPECT_FALSE(engine::startTrapStep(gear, h3, v.data(), v.data(), v.data(), 0, kN));
    EXPECT_FALSE(engine::startTrapStep(first, h3, v.data(), v.data(), v.data(), 0, kN));
    EXPECT_FALSE(engine::startTrapStep(usual, h2, v.data(), v.data(), v.data(), 0, kN));
    EXPECT_FALSE(engine::startTrapStep(usual, noPeaks, v.data(), v.data(), v.data(), 0, kN));
}

}  // namespace
