// DC, transient and AC analyses on small networks of toy models, checked
// against closed-form results, conservation and the same network two ways.
#include <unistd.h>

#include <cmath>

#include "circuit/Circuit.h"
#include "solver/Equations.h"
#include "solver/Newton.h"
#include "support/DomsimRun.h"

namespace {
// Turns the sweep's frequencies in Hz into angular frequencies, w = 2*pi*f, for the closed forms
// of the AC tests.
constexpr double kPi = 3.14159265358979323846;

using Csv = testing_support::CsvTable;

// Netlists of the toy models run through domsim.
class ToyRun : public testing_support::NetlistRun {
protected:
    // Every fixture alias below (Dc, Tran, Ac, Failures) shares this setup, so each netlist in
    // this file runs against the toy model library.
    void SetUp() override
    {
        NetlistRun::SetUp();
        // Assigned after the base SetUp has run, so any value that setup gives library_ is
        // replaced by the toy library.
        library_ = TOY_LIBRARY;
    }
};
}  // namespace

using Dc = ToyRun;
using Tran = ToyRun;
using Ac = ToyRun;
using Failures = ToyRun;

// Checks the current balance at node b rather than a stored answer: the resistor's current from
// the solved vb must equal the diode law evaluated at that same vb.
TEST_F(Dc, DiodeAndResistorSatisfyTheCurrentBalance)
{
    ASSERT_EQ(run("V1 VSRC a 0 V=5\nR1 RES a b R=1k\nD1 DIODE b 0\n.op\n.print op b D1.I R1.I\n"), 0) << err_;
    const Csv op = result("op");
    const double vb = op.at(0, "b");
    // Saturation current 1e-14 A and 25 mV thermal voltage; with about 4.33 mA through the
    // resistor, vb = 0.025*ln(4.33e-3/1e-14), about 0.67 V, inside the 0.5 to 0.8 window below.
    const double diode = 1e-14 * (std::exp(vb / 0.025) - 1.0);
    EXPECT_NEAR((5.0 - vb) / 1000.0, diode, 1e-3 * diode);
    // The two printed currents must agree to 0.1% of the diode current; comparing them directly
    // also checks that each output is read from the same solution.
    EXPECT_NEAR(op.at(0, "R1.I"), op.at(0, "D1.I"), 1e-3 * diode);
    EXPECT_GT(vb, 0.5);
    EXPECT_LT(vb, 0.8);
}

// With no .print, the header holds only the instances' outputs, in netlist order; node values such
// as a and b are left out.
TEST_F(Dc, WithoutPrintEveryOutputIsRecorded)
{
    ASSERT_EQ(run("V1 VSRC a 0 V=3\nR1 RES a b R=1\nR2 RES b 0 R=2\n.op\n"), 0) << err_;
    const Csv op = result("op");
    EXPECT_EQ(op.header, (std::vector<std::string>{"V1.I", "R1.I", "R1.V", "R2.I", "R2.V"}));
    // 3 V across 1 + 2 ohms drives 1 A, so R2 drops 2 V and R1 carries 1 A.
    EXPECT_NEAR(op.at(0, "R2.V"), 2.0, 1e-12);
    EXPECT_NEAR(op.at(0, "R1.I"), 1.0, 1e-12);
    EXPECT_NEAR(op.at(0, "V1.I"), -1.0, 1e-12);  // the branch flow enters at P
}

// The same network is run with and without M1; its variable has no equation, so the source current
// must come out the same both ways.
TEST_F(Dc, VariableWithoutEquationKeepsItsValueAndChangesNothingElse)
{
    ASSERT_EQ(run("V1 VSRC a 0 V=2\nR1 RES a 0 R=4\nM1 DEGEN a\n.op\n.print op a V1.I\n"), 0) << err_;
    const Csv with = result("op");
    ASSERT_EQ(run("V1 VSRC a 0 V=2\nR1 RES a 0 R=4\n.op\n.print op a V1.I\n"), 0) << err_;
    const Csv without = result("op");
    EXPECT_NEAR(with.at(0, "V1.I"), without.at(0, "V1.I"), 1e-12);
    // 2 V over 4 ohms is 0.5 A, which enters the source at P and is reported as -0.5.
    EXPECT_NEAR(with.at(0, "V1.I"), -0.5, 1e-12);
}

// The expected 1.0 is 3 V over 3 ohms: the connector carries a's voltage onto the thermal node t,
// which works only if its pin natures come from NATURE_1 and NATURE_2.
TEST_F(Dc, ConnectorTakesPinNaturesFromItsTextParameters)
{
    ASSERT_EQ(run("V1 VSRC a 0 V=3\nK1 CONN a t NATURE_1=ELECTRICAL NATURE_2=THERMAL\nR2 RTHT t 0 R=3\n"
                  ".op\n.print op t R2.I\n"),
        0)
        << err_;
    EXPECT_NEAR(result("op").at(0, "R2.I"), 1.0, 1e-12);
}

TEST(Equations, LinearNetworkIsFactoredOnceAcrossSolves)
{
    engine::Netlist netlist;
    // Each step of the chain, from reading to preparing Newton, returns false on success, hence
    // ASSERT_FALSE throughout.
    ASSERT_FALSE(engine::readNetlistText("V1 VSRC a 0 V=1\nR1 RES a b\nR2 RES b 0\n", "n.net", netlist));
    engine::ModelLibrary library;
    ASSERT_FALSE(library.load(TOY_LIBRARY));
    engine::Circuit circuit;
    ASSERT_FALSE(circuit.build(netlist, library));
    engine::Equations eq(circuit);
    ASSERT_FALSE(eq.setup(ANLS_DC));
    engine::Newton newton(eq);
    ASSERT_FALSE(newton.prepare());
    engine::Options opt;
    bool converged = false;
    for (int repeat = 0; repeat < 3; ++repeat) {
        // Clears all size()+1 entries, so each repeat starts from zero instead of from the
        // previous solution.
        std::fill(newton.x(), newton.x() + newton.size() + 1, 0.0);
        ASSERT_FALSE(newton.solve(opt, nullptr, 0.0, 0.0, converged));
        ASSERT_TRUE(converged);
        EXPECT_EQ(newton.lastIterations(), 2);  // one solve, one check
        // R1 and R2 are given no R, so both take the same default and halve the 1 V.
        EXPECT_NEAR(newton.x()[circuit.findNode("b")], 0.5, 1e-15);
    }
    // Three solves of two iterations each, yet one factorisation and no refactorisation: a linear
    // network's matrix never changes between iterations or solves.
    EXPECT_EQ(newton.klu().factorCount(), 1);
    EXPECT_EQ(newton.klu().refactorCount(), 0);
}

TEST_F(Tran, RcChargingFollowsTheExponentialWithEveryMethod)
{
    for (const char* method : {"be", "trap", "gear2"}) {
        SCOPED_TRACE(method);
        // Backward Euler is first order, so it gets 5e-3 against 1e-3 for the second-order
        // trapezoidal and Gear methods.
        const double tol = std::string(method) == "be" ? 5e-3 : 1e-3;
        ASSERT_EQ(
            run(std::string("V1 VSRC in 0 V=1\nR1 RES in out R=1k\nC1 CAPG out C=1u\n.options reltol=1e-4 method=")
                + method + "\n.tran 1u 5m 1m\n.print tran out C1.I R1.I\n"),
            0)
            << err_;
        const Csv tr = result("tran");
        const std::vector<double> t = tr.column("time");
        ASSERT_GT(t.size(), 10u);
        EXPECT_EQ(t.front(), 0.0);
        EXPECT_EQ(t.back(), 5e-3);
        for (size_t i = 0; i < t.size(); ++i) {
            // R C = 1e3 * 1e-6 = 1 ms, so at t = 1 ms out should be 1 - e^-1, about 0.632.
            EXPECT_NEAR(tr.at(i, "out"), 1.0 - std::exp(-t[i] / 1e-3), tol) << "t=" << t[i];
            if (i > 0) {  // the capacitor takes what the resistor carries
                EXPECT_NEAR(tr.at(i, "C1.I"), tr.at(i, "R1.I"), 1e-9 + 1e-3 * std::fabs(tr.at(i, "R1.I")));
            }
        }
        EXPECT_LT(t.size(), 1000u);  // far fewer than TSTOP/TSTEP: the step grows where the solution is smooth
    }
}

// No source: the capacitor given V0=2 discharges through 1k, so a(t) = 2 e^(-t/1 ms), starting at
// 2 V in the first row.
TEST_F(Tran, OperatingPointStartsStorageFromItsInitialValue)
{
    ASSERT_EQ(run("R1 RES a 0 R=1k\nC1 CAPG a C=1u V0=2\n.tran 10u 3m 50u\n.options reltol=1e-4\n.print tran a\n"), 0)
        << err_;
    const Csv tr = result("tran");
    const std::vector<double> t = tr.column("time");
    EXPECT_NEAR(tr.at(0, "a"), 2.0, 1e-6);
    for (size_t i = 0; i < t.size(); ++i)
        EXPECT_NEAR(tr.at(i, "a"), 2.0 * std::exp(-t[i] / 1e-3), 2e-3) << t[i];
}

TEST_F(Tran, FinalNetContinuesARunWhereItEnded)
{
    ASSERT_EQ(run("R1 RES a 0 R=1k\nC1 CAPG a C=1u V0=2\n.tran 10u 1m\n.print tran a\n"), 0) << err_;
    // After one time constant of discharge, end is about 2 e^-1 = 0.736.
    const double end = result("tran").last("a");
    ASSERT_TRUE(exists("final.net"));
    // The next run writes its own final.net: it starts from a copy of this one.
    std::filesystem::copy_file(dir_ / "out" / "final.net", dir_ / "start.net");
    // Including the copy makes the second run's initial state the first run's end, so its first
    // row must equal end to 1e-6.
    const std::string next = "R1 RES a 0 R=1k\nC1 CAPG a C=1u V0=2\n.include " + (dir_ / "start.net").string()
        + "\n.tran 10u 1m\n.print tran a\n";
    ASSERT_EQ(run(next, "next.net"), 0) << err_;
    EXPECT_NEAR(result("tran").at(0, "a"), end, 1e-6);
    EXPECT_NEAR(end, 2.0 * std::exp(-1.0), 2e-3);
}

TEST_F(Tran, SineSourceLandsOnEveryHalfPeriod)
{
    ASSERT_EQ(run("V1 VSRC in 0 V=0 AMPL=1 FREQ=1k\nR1 RES in out R=1k\nC1 CAPG out C=0.1u\n"
                  ".tran 0.03m 3m 0.35m\n.print tran in\n"),
        0)
        << err_;
    const Csv tr = result("tran");
    const std::vector<double> t = tr.column("time");
    // A 1 kHz sine has a half period of 0.5 ms; k = 1 to 6 covers every half period up to TSTOP =
    // 3 ms, and each must be hit by a time point to within 1e-15.
    for (int k = 1; k <= 6; ++k) {
        const double corner = 0.5e-3 * k;
        double nearest = 1.0;
        for (double ti : t)
            nearest = std::min(nearest, std::fabs(ti - corner));
        EXPECT_LT(nearest, 1e-15) << "half period " << k;
    }
}

TEST_F(Tran, RejectedStepsCrossTheEventWithTheSmallestStep)
{
    ASSERT_EQ(
        run("V1 VSRC a 0 V=1\nR1 RES a b\nX1 REJ b TSW=0.7m\n.options hmin=1n\n.tran 0.1m 2m 0.5m\n.print tran b\n"), 0)
        << err_;
    const Csv tr = result("tran");
    const std::vector<double> t = tr.column("time");
    bool crossed = false;
    for (size_t i = 1; i < t.size(); ++i) {
        // The step that jumps over 0.7 ms must be no longer than hmin = 1 ns; the 1e-6 relative
        // slack absorbs rounding when a step is taken as a difference of two times.
        if (t[i - 1] < 0.7e-3 && t[i] > 0.7e-3) {
            crossed = true;
            EXPECT_LE(t[i] - t[i - 1], 1e-9 * (1 + 1e-6));
        }
    }
    EXPECT_TRUE(crossed);
    EXPECT_EQ(t.back(), 2e-3);
}

TEST_F(Tran, RetryAtTheMinimumStepIsTakenWhateverTheRoundingOfTheTime)
{
    // Fixed steps of 0.1 reach times t where t + hmin rounds to more than
    // hmin beyond t. An event just after such a t makes the model reject the
    // step from t and ask for hmin; the retry is then the minimum step, and
    // the model must not be able to reject it for ever.
    const double hmin = 1e-9;
    double t = 0.0, tsw = 0.0;
    // Adds 0.1 as fixed steps would, up to 0.9, stopping at the first t where t + hmin rounds to
    // more than hmin beyond t; the event is then placed half an hmin past it.
    for (int k = 0; k < 9 && tsw == 0.0; ++k) {
        t += 0.1;
        if ((t + hmin) - t > hmin * (1.0 + 1e-9))
            tsw = t + 0.5 * hmin;
    }
    ASSERT_GT(tsw, 0.0) << "no time whose rounding lengthens the minimum step";
    // %.17g prints enough significant digits for tsw to read back as the same double.
    char net[256];
    std::snprintf(net, sizeof net,
        "V1 VSRC a 0 V=1\nR1 RES a b\nX1 REJ b TSW=%.17g\n.options fixedstep=1 hmin=1n\n"
        ".tran 0.1 1 0.1\n.print tran b\n",
        tsw);
    ASSERT_EQ(run(net), 0) << err_;
    const Csv tran = result("tran");
    const std::vector<double> times = tran.column("time");
    size_t crossing = 0;
    for (size_t i = 1; i < times.size(); ++i)
        if (times[i - 1] < tsw && times[i] > tsw)
            crossing = i;
    ASSERT_GT(crossing, 0u);
    // Exact equality: the crossing step must start at the very t computed above.
    EXPECT_EQ(times[crossing - 1], t);
    EXPECT_LE(times[crossing] - t, hmin * (1.0 + 1e-6));
    EXPECT_EQ(times.back(), 1.0);
}

TEST_F(Tran, StepsAfterARejectionReachTheRejectedTimeQuickly)
{
    // A model that rejects the first step across its event and asks for the
    // minimum step costs a few steps, not a climb from hmin by doublings.
    const char* net = "V1 VSRC a 0 V=1\nR1 RES a b\nX1 REJ b TSW=%s ONCE=1\n.options hmin=1n\n"
                      ".tran 0.1m 2m 0.5m\n.print tran b\n";
    char text[256];
    // An event at 1 s lies beyond TSTOP = 2 ms, so this run rejects nothing and gives the baseline
    // row count.
    std::snprintf(text, sizeof text, net, "1");  // the event after TSTOP
    ASSERT_EQ(run(text), 0) << err_;
    const size_t without = result("tran").rows.size();
    for (const char* event : {"0.7m", "0.25m", "1.9m"}) {
        SCOPED_TRACE(event);
        std::snprintf(text, sizeof text, net, event);
        ASSERT_EQ(run(text), 0) << err_;
        const Csv tr = result("tran");
        // Each event may cost at most three rows beyond the baseline, whether it falls early, in
        // the middle or just before TSTOP.
        EXPECT_LE(tr.rows.size(), without + 3);
        EXPECT_EQ(tr.column("time").back(), 2e-3);
    }
}

TEST_F(Tran, FixedStepsAfterARejectionApproachTheEventInsteadOfCrossingItAgain)
{
    // The model rejects every step across its event that is longer than
    // hmin (and fails after 1000 rejections): after the retry the steps
    // halve the distance to the rejected time, as with step control.
    ASSERT_EQ(run("V1 VSRC a 0 V=1\nR1 RES a b\nX1 REJ b TSW=0.7m\n.options fixedstep=1 hmin=1n\n"
                  ".tran 0.1m 2m 0.1m\n.print tran b\n"),
        0)
        << err_;
    const std::vector<double> t = result("tran").column("time");
    EXPECT_LE(t.size(), 21u + 40u);  // TMAX steps and one bisection down to hmin
    EXPECT_EQ(t.back(), 2e-3);
    bool crossed = false;
    for (size_t i = 1; i < t.size(); ++i)
        if (t[i - 1] < 0.7e-3 && t[i] > 0.7e-3)
            crossed = t[i] - t[i - 1] <= 1e-9 * (1 + 1e-6);
    EXPECT_TRUE(crossed);
}

TEST_F(Tran, FixedStepTakesTmaxSteps)
{
    ASSERT_EQ(run("V1 VSRC in 0 V=1\nR1 RES in out R=1k\nC1 CAPG out C=1u\n.options fixedstep=1\n"
                  ".tran 0.1m 2m 0.1m\n.print tran out\n"),
        0)
        << err_;
    const Csv tr = result("tran");
    const std::vector<double> t = tr.column("time");
    // 2 ms in fixed steps of 0.1 ms is 20 steps, plus the row at t = 0, giving 21 rows evenly
    // spaced.
    ASSERT_EQ(t.size(), 21u);
    for (size_t i = 1; i < t.size(); ++i)
        EXPECT_NEAR(t[i] - t[i - 1], 1e-4, 1e-15);
}

TEST_F(Tran, TraceRecordsWhyEachStepWasChosen)
{
    ASSERT_EQ(run("V1 VSRC in 0 V=0 AMPL=1 FREQ=1k\nR1 RES in 0\n.options trace=1\n.tran 0.1m 1m 0.3m\n"), 0) << err_;
    std::ifstream in(dir_ / "out" / "tran.trace.csv");
    std::stringstream all;
    all << in.rdbuf();
    // Each searched phrase must appear somewhere in the trace file: the starting operating point,
    // a step placed on V1's requested boundary, and the last step landing on TSTOP.
    EXPECT_NE(all.str().find("operating point"), std::string::npos);
    EXPECT_NE(all.str().find("lands on the boundary requested by V1"), std::string::npos);
    EXPECT_NE(all.str().find("lands on TSTOP"), std::string::npos);
}

TEST_F(Ac, RcLowPassMatchesItsTransferFunction)
{
    ASSERT_EQ(run("V1 VSRC in 0 V=1 ACMAG=1\nR1 RES in out R=1k\nC1 CAPG out C=1u\n.ac dec 5 10 100k\n"
                  ".print ac out C1.I\n"),
        0)
        << err_;
    const Csv ac = result("ac");
    const std::vector<double> f = ac.column("freq");
    // dec 5 from 10 Hz to 100 kHz spans 4 decades at 5 points each, plus the end point: 21 rows.
    ASSERT_EQ(f.size(), 21u);
    EXPECT_NEAR(f.back(), 1e5, 1e-6);
    // out = 1/(1 + j wRC) = (1 - j wRC)/(1 + wRC^2); at f = 159.15 Hz, wRC = 1 and out = 0.5 -
    // 0.5j. The capacitor's real part is -w C Im(out), since Re(j w C V) = -w C Im(V).
    for (size_t i = 0; i < f.size(); ++i) {
        const double wrc = 2 * kPi * f[i] * 1e-3;
        const double den = 1 + wrc * wrc;
        EXPECT_NEAR(ac.at(i, "out.re"), 1 / den, 1e-12);
        EXPECT_NEAR(ac.at(i, "out.im"), -wrc / den, 1e-12);
        // The capacitor's flow is P*C*V: its output agrees with the node value.
        EXPECT_NEAR(ac.at(i, "C1.I.re"), -2 * kPi * f[i] * 1e-6 * ac.at(i, "out.im"), 1e-12);
    }
}

// Past 2.86e7 Hz the capacitor's P*C (C = 1e300) is beyond the largest
// double. The sweep writes the system itself from the first frequencies on
// when nothing but nodes is recorded, and calls the models at every
// frequency when an output is: both stop at the first such frequency, name
// the capacitor, and keep the rows before it, the same rows.
TEST_F(Failures, AcValueThatOverflowsLateNamesTheInstanceAndKeepsTheRowsBefore)
{
    // R C = 1e-300 * 1e300 = 1; w * 1e300 passes the largest double, about 1.8e308, once f exceeds
    // 2.86e7 Hz, so in a sweep at 10 points per decade 10^7.5 = 31622776.6 Hz is the first
    // frequency to fail.
    const std::string net
        = "V1 VSRC in 0 V=1 ACMAG=1\nR1 RES in out R=1e-300\nC1 CAPG out C=1e300\n.ac dec 10 1 1e10\n";
    std::vector<Csv> partial;
    for (const char* print : {".print ac out\n", ".print ac out C1.I\n"}) {
        EXPECT_EQ(run(net + print), 1);
        EXPECT_NE(err_.find("C1 (CAPG)"), std::string::npos) << err_;
        EXPECT_NE(err_.find("at frequency 31622776.6"), std::string::npos) << err_;
        // The run fails with exit 1 and writes no ac.csv; only the partial file holds the rows
        // computed before the failure.
        EXPECT_FALSE(exists("ac.csv"));
        partial.push_back(result("ac.partial"));
    }
    for (const Csv& t : partial) {
        const std::vector<double> f = t.column("freq");
        // Points 10^(k/10) for k = 0 to 74 stay below the overflow; that is 75 rows ending at
        // 10^7.4, about 2.51e7 Hz.
        ASSERT_EQ(f.size(), 75u);
        EXPECT_NEAR(f.back(), std::pow(10.0, 7.4), 1e-3);
        for (size_t i = 0; i < f.size(); ++i) {
            // out = 1 / (1 + j w R C), R C = 1.
            const double w = 2 * kPi * f[i], den = 1 + w * w;
            // The tolerances scale with the values, which shrink as 1/w^2 and 1/w at high
            // frequency.
            EXPECT_NEAR(t.at(i, "out.re"), 1 / den, 1e-12 / den);
            EXPECT_NEAR(t.at(i, "out.im"), -w / den, 1e-12 * w / den);
        }
    }
    // Exact equality: both recording paths must give identical rows.
    for (size_t i = 0; i < partial[0].rows.size(); ++i)
        for (const char* column : {"out.re", "out.im"})
            EXPECT_EQ(partial[0].at(i, column), partial[1].at(i, column)) << i << " " << column;
}

TEST_F(Failures, SingularNetworksNameTheNodeOrTheElements)
{
    // Two disagreeing voltage sources on one node leave no solution; the message must name both.
    EXPECT_EQ(run("V1 VSRC a 0 V=1\nV2 VSRC a 0 V=2\n.op\n"), 1);
    EXPECT_NE(err_.find("singular"), std::string::npos) << err_;
    EXPECT_NE(err_.find("V1"), std::string::npos) << err_;
    EXPECT_NE(err_.find("V2"), std::string::npos) << err_;
    // R2 joins b and c, which nothing else connects, so the message must name R2 as floating.
    EXPECT_EQ(run("V1 VSRC a 0 V=1\nR1 RES a 0\nR2 RES b c\n.op\n"), 1);
    EXPECT_NE(err_.find("floating"), std::string::npos) << err_;
    EXPECT_NE(err_.find("R2"), std::string::npos) << err_;
}

TEST_F(Failures, NonFiniteEntryStopsTheAnalysisNamingInstanceAndTime)
{
    // R=0 makes R1 write a non-finite value at the first solve, so the failure is reported at time
    // 0 and only the partial file is kept.
    EXPECT_EQ(run("V1 VSRC a 0 V=1\nR1 RES a 0 R=0\n.tran 1m 10m\n"), 1);
    EXPECT_NE(err_.find("R1 (RES) wrote the non-finite value"), std::string::npos) << err_;
    EXPECT_NE(err_.find("at time 0"), std::string::npos) << err_;
    EXPECT_TRUE(exists("tran.partial.csv"));
    EXPECT_FALSE(exists("tran.csv"));
}

TEST_F(Failures, FailingModelFunctionKeepsWhatWasComputed)
{
    // BAD is expected to fail at T = 1 ms, so the partial result holds more than 5 rows and ends
    // before 1 ms.
    EXPECT_EQ(run("V1 VSRC a 0 V=1\nB1 BAD a T=1m\n.tran 0.1m 2m\n.print tran a\n"), 1);
    EXPECT_NE(err_.find("simulate function of B1 (BAD) failed at time"), std::string::npos) << err_;
    const Csv partial = result("tran.partial");
    ASSERT_GT(partial.rows.size(), 5u);
    EXPECT_LT(partial.column("time").back(), 1e-3);
}

TEST_F(Failures, LevelOneMessagesStopOnlyWhenAskedTo)
{
    EXPECT_EQ(run("V1 VSRC a 0\nW1 WARN a LEVEL=1\n.op\n"), 0) << err_;
    // ":2:" is W1's line in net.net; a level-1 message is only a warning unless level1=stop, while
    // LEVEL=0 always stops as an error.
    EXPECT_NE(err_.find("warning: " + (dir_ / "net.net").string() + ":2: says hello"), std::string::npos);
    EXPECT_EQ(run("V1 VSRC a 0\nW1 WARN a LEVEL=1\n.options level1=stop\n.op\n"), 1);
    EXPECT_EQ(run("V1 VSRC a 0\nW1 WARN a LEVEL=0\n.op\n"), 1);
    EXPECT_NE(err_.find("error: " + (dir_ / "net.net").string() + ":2: says hello"), std::string::npos);
}

TEST_F(Failures, FaultsNameTimeAndInstanceAndKeepTheRowsBefore)
{
    const struct {
        const char* what;
        const char* net;
        std::vector<std::string> said;  // parts of the message
    } cases[] = {
        {"a model function returning 0", "V1 VSRC a 0 V=1\nR1 RES a 0\nB1 BAD a T=1m\n.tran 0.1m 2m\n.print tran a\n",
            {"simulate function of B1 (BAD) failed", "at time 0.001"}},
        {"no convergence down to the smallest step",
            "V1 VSRC a 0 V=1\nR1 RES a b\nF1 FLIP b T=1m\n.options hmin=1n\n.tran 0.1m 2m\n.print tran b\n",
            {"no convergence at time 0.001", "with the smallest step 1e-09", "node b", "F1"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(run(k.net), 1);
        for (const std::string& part : k.said)
            EXPECT_NE(err_.find(part), std::string::npos) << err_;
        EXPECT_FALSE(exists("tran.csv"));
        const Csv partial = result("tran.partial");
        // Both faults occur at 1 ms, so at least 10 rows precede them and none reaches 1 ms.
        ASSERT_GE(partial.rows.size(), 10u);
        EXPECT_LT(partial.column("time").back(), 1e-3);
    }
}

TEST_F(Failures, OperatingPointThatDoesNotConvergeNamesTheUnknown)
{
    // FLIP without T never converges, so the operating point fails and the message names node b
    // and the elements attached to it.
    EXPECT_EQ(run("V1 VSRC a 0 V=1\nR1 RES a b\nF1 FLIP b\n.op\n"), 1);
    EXPECT_NE(err_.find("no convergence"), std::string::npos) << err_;
    EXPECT_NE(err_.find("node b (elements: R1, F1)"), std::string::npos) << err_;
    // Passes if a partial file is written or, failing that, if no final op.csv exists.
    EXPECT_TRUE(exists("op.partial.csv") || !exists("op.csv"));
}
