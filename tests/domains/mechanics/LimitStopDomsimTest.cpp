// Limit stops run end to end by domsim against closed forms: a mass that
// runs into an undamped stop comes back with its speed, contact starting
// within the minimum step of the exact contact time (the crossing step is
// rejected and retried); a damped stop returns the speed times the
// restitution coefficient of the linear spring-damper contact; reversed
// limits; DC with a stop dragged into contact and in contact from the start; the
// position-force stop bounces a mass as its velocity-force twin does.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/DomsimRun.h"

namespace fs = std::filesystem;

namespace {

using Csv = testing_support::CsvTable;
constexpr double kPi = 3.14159265358979323846;

class LimitStops : public testing_support::NetlistRun {
protected:
    int Run(const std::string& netlist, const std::string& out = "out")
    {
        const int status = runInto(out, netlist, out + ".net");
        stderr_ = err_;
        return status;
    }
    Csv Out(const std::string& file, const std::string& out = "out") const
    {
        return testing_support::readCsvTable(dir_ / out / file);
    }

    // One attempted step of tran.trace.csv.
    struct Step {
        double end, width;
        bool accepted;
        std::string reason;
    };
    std::vector<Step> Trace(const std::string& out = "out") const
    {
        std::vector<Step> steps;
        std::ifstream in(dir_ / out / "tran.trace.csv");
        std::string line;
        std::getline(in, line);  // header
        while (std::getline(in, line)) {
            std::vector<std::string> cells;
            std::stringstream s(line);
            for (std::string c; std::getline(s, c, ',');)
                cells.push_back(c);
            if (cells.size() >= 6)
                steps.push_back({std::stod(cells[0]), std::stod(cells[1]), cells[4] == "accepted", cells[5]});
        }
        return steps;
    }

    std::string stderr_;
};

// A mass of 1 kg at 1 m/s from the middle of a stop 0.2 m wide (limits
// +-0.1) with a contact spring of 1e4 N/m: contact lasts half a period of
// the contact oscillation, pi/100 s.
std::string Bounce(double damping, const std::string& stop = "L1 LIMIT_TR a 0")
{
    std::string net = "M1 MASS_TR a M=1 V0=1\n";
    net += stop;
    net += " C=1e4 DAMPING=" + std::to_string(damping) + " SUL=0.1 SLL=-0.1\n";
    net += ".options trace=1 reltol=1e-6 abstol=1e-12\n"
           ".tran 1m 0.3 1m\n"
           ".print tran M1.V L1.S L1.F\n";
    return net;
}

TEST_F(LimitStops, UndampedStopReturnsTheSpeedAndContactStartsWithinTheMinimumStep)
{
    ASSERT_EQ(Run(Bounce(0)), 0) << stderr_;
    const Csv t = Out("tran.csv");
    const double hmin = 0.3 * 1e-9;  // the default: TSTOP * 1e-9
    // The relative position moves at 1 m/s from its value at time 0.
    const double contact = 0.1 - t.at(0, "L1.S");
    size_t first = 0;
    while (first < t.rows.size() && t.at(first, "L1.S") <= 0.1)
        ++first;
    ASSERT_LT(first, t.rows.size());
    // The first point beyond the limit lies within a minimum step of the
    // contact time; the stop force begins with the next step.
    EXPECT_GE(t.at(first, "time"), contact - 1e-12);
    EXPECT_LE(t.at(first, "time"), contact + hmin * 1.001);
    EXPECT_LE(t.at(first, "time") - t.at(first - 1, "time"), hmin * 1.001);
    EXPECT_EQ(t.at(first, "L1.F"), 0.0);

    // The step that crossed the limit at full width was rejected by the stop.
    bool rejectedCrossing = false;
    for (const Step& s : Trace())
        if (!s.accepted && s.reason == "rejected by L1" && s.end - s.width < contact && s.end > contact
            && s.width > hmin * 1.001)
            rejectedCrossing = true;
    EXPECT_TRUE(rejectedCrossing);

    // Back out of contact after half a contact period, at the same speed.
    const double leave = contact + kPi / 100;
    for (size_t r = 0; r < t.rows.size(); ++r) {
        const double time = t.at(r, "time");
        if (time > leave + 1e-3) {
            EXPECT_NEAR(t.at(r, "M1.V"), -1.0, 2e-3) << time;
        }
        if (time > contact + 1e-3 && time < leave - 1e-3) {
            // In contact: s - 0.1 = sin(100 (t - tc)) / 100.
            EXPECT_NEAR(t.at(r, "L1.S") - 0.1, std::sin(100 * (time - contact)) / 100, 1e-4) << time;
            EXPECT_NEAR(t.at(r, "L1.F"), 1e4 * (t.at(r, "L1.S") - 0.1), 1e-6) << time;
        }
    }
    // Free flight back through the middle, to the lower limit not yet.
    EXPECT_NEAR(t.last("L1.S"), 0.1 - (0.3 - leave), 2e-3);
}

// Linear spring-damper contact: the speed comes back multiplied by
// exp(-zeta pi / sqrt(1 - zeta^2)), zeta = B / (2 sqrt(C m)).
TEST_F(LimitStops, DampedStopReturnsTheSpeedTimesTheRestitutionCoefficient)
{
    for (const double zeta : {0.05, 0.2, 0.5}) {
        SCOPED_TRACE(zeta);
        const double b = zeta * 2 * std::sqrt(1e4 * 1.0);
        std::string out = "z";
        out += std::to_string(static_cast<int>(zeta * 100));
        ASSERT_EQ(Run(Bounce(b), out), 0) << stderr_;
        const Csv t = Out("tran.csv", out);
        const double e = std::exp(-zeta * kPi / std::sqrt(1 - zeta * zeta));
        // Contact ends when the relative position is back at the limit.
        const double leave = 0.1 + kPi / (100 * std::sqrt(1 - zeta * zeta));
        for (size_t r = 0; r < t.rows.size(); ++r)
            if (t.at(r, "time") > leave + 1e-3) {
                EXPECT_NEAR(t.at(r, "M1.V"), -e, 2e-3 * e) << t.at(r, "time");
            }
    }
}

// "SUL" below "SLL": between them both stops would act; the upper one has
// precedence in transient. From rest at 0 the mass swings about "SUL"
// (-0.1) with the contact spring, 100 rad/s with C = 1e4, until it crosses
// "SUL" and the lower stop pushes it back.
TEST_F(LimitStops, ReversedLimitsLetTheUpperStopActBetweenThem)
{
    ASSERT_EQ(Run("M1 MASS_TR a M=1 V0=0\n"
                  "L1 LIMIT_TR a 0 C=1e4 DAMPING=0 SUL=-0.1 SLL=0.1\n"
                  ".options reltol=1e-6 abstol=1e-12\n"
                  ".tran 0.1m 0.03 0.1m\n"
                  ".print tran M1.V L1.S L1.F\n"),
        0)
        << stderr_;
    const Csv t = Out("tran.csv");
    const double quarter = kPi / 200;  // reaches "SUL" after a quarter period
    for (size_t r = 1; r < t.rows.size(); ++r) {
        const double time = t.at(r, "time");
        if (time < quarter - 1e-4) {
            EXPECT_NEAR(t.at(r, "L1.S"), -0.1 + 0.1 * std::cos(100 * time), 1e-4) << time;
        }
        if (time > quarter + 1e-4 && time < 0.02) {
            // Below "SUL" the lower stop, 0.2 m away, pushes it up at once.
            EXPECT_LT(t.at(r, "L1.F"), -0.2 * 1e4 * 0.99) << time;
        }
    }
}

// DC: a velocity-force stop between its limits is free: it carries no
// force and leaves its pins their own velocities (the damper behind it
// rests while the source drives the other pin); in contact it holds its
// pins to one velocity and the force sets its deflection beyond the limit.
// A position-force stop in contact shares the force with a spring in
// parallel.
TEST_F(LimitStops, DcSolvesBetweenTheLimitsAndInContact)
{
    // A velocity source drags a damper through the stop. In DC the stop
    // holds both pins at one velocity, so the damper moves at 1 m/s and
    // takes 3 N, which the stop carries only in contact: beyond its upper
    // limit by 3/100 m.
    ASSERT_EQ(Run("V1 V_TR a 0 VALUE=1\n"
                  "L1 LIMIT_TR a b C=100 SUL=0.1 SLL=-0.1\n"
                  "B1 DAMP_TR b 0 DAMPING=3\n"
                  ".op\n"
                  ".print op L1.F L1.V L1.S B1.F B1.V\n",
                  "between"),
        0)
        << stderr_;
    const Csv op = Out("op.csv", "between");
    EXPECT_NEAR(op.at(0, "L1.F"), 3.0, 1e-12);
    EXPECT_EQ(op.at(0, "L1.V"), 0.0);
    EXPECT_NEAR(op.at(0, "L1.S"), 0.13, 1e-12);
    EXPECT_NEAR(op.at(0, "B1.V"), 1.0, 1e-12);
    EXPECT_NEAR(op.at(0, "B1.F"), 3.0, 1e-12);

    // The relative position starts at 0, below "SLL": the lower stop takes
    // the 5 N the source pushes with and is compressed by 5/100 m.
    for (const double force : {-5.0, 5.0}) {
        SCOPED_TRACE(force);
        const bool lower = force < 0;
        std::string net = "F1 F_TR 0 a VALUE=" + std::to_string(force) + "\n";
        net += lower ? "L1 LIMIT_TR a 0 C=100 SUL=1 SLL=0.1\n" : "L1 LIMIT_TR a 0 C=100 SUL=-0.1 SLL=-1\n";
        net += ".op\n.print op L1.F L1.V L1.S\n";
        ASSERT_EQ(Run(net, lower ? "lower" : "upper"), 0) << stderr_;
        const Csv c = Out("op.csv", lower ? "lower" : "upper");
        EXPECT_NEAR(c.at(0, "L1.S"), lower ? 0.05 : -0.05, 1e-12);
        EXPECT_NEAR(c.at(0, "L1.F"), force, 1e-9);
        EXPECT_EQ(c.at(0, "L1.V"), 0.0);
    }

    // 5 N into a spring of 10 N/m would go to 0.5 m; beyond 0.1 the stop of
    // 100 N/m joins: 10 s + 100 (s - 0.1) = 5.
    ASSERT_EQ(Run("F1 F_TRB 0 a VALUE=5\n"
                  "K1 SPRING_TRB a 0 C=10\n"
                  "L1 LIMIT_TRB a 0 C=100 SUL=0.1 SLL=-0.1\n"
                  ".op\n"
                  ".print op L1.S L1.F K1.F\n",
                  "contact"),
        0)
        << stderr_;
    const Csv c = Out("op.csv", "contact");
    const double s = 15.0 / 110.0;
    EXPECT_NEAR(c.at(0, "L1.S"), s, 1e-9);
    EXPECT_NEAR(c.at(0, "L1.F"), 100 * (s - 0.1), 1e-7);
    EXPECT_NEAR(c.at(0, "K1.F") + c.at(0, "L1.F"), 5.0, 1e-7);
}

// The position-force stop on a mass in the position-force formulation: the
// same bounce as the velocity-force twin, position for position.
TEST_F(LimitStops, PositionForceStopBouncesAMassAsItsTwinDoes)
{
    ASSERT_EQ(Run(Bounce(40), "v"), 0) << stderr_;
    ASSERT_EQ(Run("M1 MASS_TRB a M=1 S0=0 V0=1\n"
                  "L1 LIMIT_TRB a 0 C=1e4 DAMPING=40 SUL=0.1 SLL=-0.1\n"
                  ".options trace=1 reltol=1e-6 abstol=1e-12\n"
                  ".tran 1m 0.3 1m\n"
                  ".print tran M1.V M1.S L1.S L1.F\n",
                  "b"),
        0)
        << stderr_;
    const Csv v = Out("tran.csv", "v"), b = Out("tran.csv", "b");
    EXPECT_NEAR(b.at(0, "M1.V"), 1.0, 1e-9);
    EXPECT_NEAR(b.at(0, "M1.S"), 0.0, 1e-9);
    const double e = std::exp(-0.2 * kPi / std::sqrt(1 - 0.04));
    EXPECT_NEAR(b.last("M1.V"), -e, 2e-3 * e);
    EXPECT_NEAR(b.last("M1.V"), v.last("M1.V"), 2e-3 * e);
    EXPECT_NEAR(b.last("L1.S"), v.last("L1.S"), 1e-3);
    // The position-force stop's contact also begins at a minimum step.
    size_t first = 0;
    while (first < b.rows.size() && b.at(first, "L1.S") <= 0.1)
        ++first;
    ASSERT_LT(first, b.rows.size());
    EXPECT_NEAR(b.at(first, "time"), 0.1, 1e-6);
    EXPECT_LE(b.at(first, "time") - b.at(first - 1, "time"), 0.3e-9 * 1.001);
}

// AC around a DC end state in contact: the stop is a spring "C" in parallel
// with a damper "DAMPING", at every frequency of the sweep (the phasors of
// one frequency do not leak into the next); a stop that was free at the end
// of DC carries nothing.
TEST_F(LimitStops, AcLinearisesAroundTheContactOfTheDcEnd)
{
    for (const bool positionForce : {false, true}) {
        SCOPED_TRACE(positionForce);
        const std::string k = positionForce ? "TRB" : "TR";
        std::string net = "F1 F_" + k + " 0 a VALUE=-5 AC_MAG=1\n";
        net += "L1 LIMIT_" + k + " a 0 C=100 DAMPING=2 SUL=1 SLL=0.1\n";
        net += "L2 LIMIT_" + k + " a 0 C=1e6 DAMPING=1e3 SUL=10 SLL=-10\n";  // free: nothing
        net += ".ac dec 4 0.1 100\n.print ac L1.V L1.S L1.F L2.F\n";
        ASSERT_EQ(Run(net, k), 0) << stderr_;
        const Csv ac = Out("ac.csv", k);
        ASSERT_GT(ac.rows.size(), 10u);
        for (size_t r = 0; r < ac.rows.size(); ++r) {
            const double f = ac.at(r, "freq");
            const std::complex<double> jw(0.0, 2 * kPi * f);
            // The source pushes 1 into the stop: S = 1 / (C + jw B), V = jw S.
            const std::complex<double> s = 1.0 / (100.0 + jw * 2.0);
            EXPECT_NEAR(std::abs(ac.phasor(r, "L1.S") - s), 0.0, 1e-9 * std::abs(s)) << f;
            EXPECT_NEAR(std::abs(ac.phasor(r, "L1.V") - jw * s), 0.0, 1e-9 * std::abs(jw * s)) << f;
            EXPECT_NEAR(std::abs(ac.phasor(r, "L1.F")), 1.0, 1e-9) << f;
            EXPECT_EQ(std::abs(ac.phasor(r, "L2.F")), 0.0) << f;
        }
    }
}

}  // namespace
