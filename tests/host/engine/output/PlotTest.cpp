// The gnuplot scripts of domsim's plots: one panel per quantity type with
// quantity and unit on its axis, AC as magnitude in dB and phase over log
// frequency, a family with one curve per point, and AC items whose magnitude
// is 0 that are named instead of failing the plot.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "output/Plot.h"

namespace fs = std::filesystem;

namespace {

class PlotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("domsim-plot-" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string write(const std::string& name, const std::string& text)
    {
        const fs::path p = dir_ / name;
        std::ofstream(p) << text;
        return p.string();
    }

    static size_t count(const std::string& text, const std::string& what)
    {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }

    fs::path dir_;
};

TEST_F(PlotTest, ItemsOfOneQuantityTypeShareAPanelLabelledWithItsUnit)
{
    engine::PlotSpec spec;
    spec.png = (dir_ / "tran.png").string();
    spec.xColumn = "time";
    spec.xLabel = "time (s)";
    spec.curves = {{write("tran.csv", "time,a,b,c\n0,1,2,3\n1,2,3,4\n"), "", ""}};
    spec.items = {{"a", "TEMPERATURE", "K"}, {"b", "HEAT_FLOW", "W"}, {"c", "TEMPERATURE", "K"}};
    const std::string s = engine::plotScript(spec);
    EXPECT_EQ(count(s, "set tmargin at screen"), 2u) << s;
    EXPECT_EQ(count(s, "set ylabel 'temperature (K)'"), 1u) << s;
    EXPECT_EQ(count(s, "set ylabel 'heat flow (W)'"), 1u) << s;
    // a and c in the first panel, each with its name in the legend.
    EXPECT_NE(
        s.find("using 1:2 with lines linewidth 2 linecolor rgb '#0072b2' dashtype 1 title 'a', \\\n     '"
            + spec.curves[0].csv + "' using 1:4 with lines linewidth 2 linecolor rgb '#d55e00' dashtype 1 title 'c'"),
        std::string::npos)
        << s;
    EXPECT_EQ(s.rfind("set xlabel '"), s.find("set xlabel '")) << "only the last panel names x";
    ASSERT_TRUE(!engine::plotSpec(spec)) << "gnuplot failed";
    EXPECT_GT(fs::file_size(spec.png), 1000u);
}

TEST_F(PlotTest, AcIsMagnitudeInDecibelsAndPhaseOverLogFrequency)
{
    const std::string csv = write("ac.csv", "freq,x.re,x.im,z.re,z.im\n1,1,0,0,0\n10,0.5,-0.5,0,0\n100,0,0,0,0\n");
    ASSERT_TRUE(!engine::plotCsv(csv, {{"x", "TEMPERATURE", "K"}, {"z", "FORCE", "N"}}));
    EXPECT_GT(fs::file_size(dir_ / "ac.png"), 1000u);
    engine::PlotSpec spec;
    spec.png = (dir_ / "ac2.png").string();
    spec.ac = true;
    spec.xColumn = "freq";
    spec.xLabel = "frequency (Hz)";
    spec.curves = {{csv, "", ""}};
    spec.items = {{"x", "TEMPERATURE", "K"}, {"z", "FORCE", "N"}};
    const std::string s = engine::plotScript(spec);
    EXPECT_NE(s.find("set logscale x"), std::string::npos);
    EXPECT_EQ(s.find("set logscale y"), std::string::npos);
    EXPECT_EQ(count(s, "set tmargin at screen"), 4u) << s;
    EXPECT_NE(s.find("set ylabel '|temperature| (dB re 1 K)'"), std::string::npos) << s;
    EXPECT_NE(s.find("set ylabel 'phase of temperature (deg)'"), std::string::npos) << s;
    // A magnitude of 0 at one frequency leaves a gap; 0 at every frequency
    // (z, a force left free) is said in its panel.
    EXPECT_NE(s.find("20*log10(sqrt($2**2+$3**2))"), std::string::npos) << s;
    EXPECT_NE(s.find("z: magnitude 0 at every frequency"), std::string::npos) << s;
    EXPECT_EQ(s.find("using 1:(sqrt($4"), std::string::npos) << s;
    ASSERT_TRUE(!engine::plotSpec(spec));
}

TEST_F(PlotTest, AFamilyHasOneCurvePerPointNamedByItsValues)
{
    engine::PlotSpec spec;
    spec.png = (dir_ / "family.png").string();
    spec.xColumn = "time";
    spec.xLabel = "time (s)";
    spec.curves = {
        {write("p1.csv", "time,t\n0,1\n1,2\n"), "R1.K=1", ""}, {write("p2.csv", "time,t\n0,1\n1,3\n"), "R1.K=2", ""}};
    spec.items = {{"t", "TEMPERATURE", "K"}};
    const std::string s = engine::plotScript(spec);
    EXPECT_NE(s.find("title 'R1.K=1'"), std::string::npos) << s;
    EXPECT_NE(s.find("title 'R1.K=2'"), std::string::npos) << s;
    ASSERT_TRUE(!engine::plotSpec(spec));
}

TEST_F(PlotTest, UnitMarkupIsReadableOnTheAxis)
{
    engine::PlotSpec spec;
    spec.png = (dir_ / "q.png").string();
    spec.xColumn = "time";
    spec.xLabel = "time (s)";
    spec.curves = {{write("q.csv", "time,Q\n0,1\n1,2\n"), "", ""}};
    spec.items = {{"Q", "VFLOW_RATE", "m\\3super\\/s"}};
    EXPECT_NE(engine::plotScript(spec).find("set ylabel 'vflow rate (m\u00b3/s)'"), std::string::npos)
        << engine::plotScript(spec);
}

// Ticks read as plain numbers: a panel's values in its unit with an SI
// prefix, or a power of ten where a prefix would misread; the time axis in
// ms and ending with the data; every panel at the same margins.
TEST_F(PlotTest, ValuesAreShownInAUnitThatKeepsTicksPlain)
{
    engine::PlotSpec spec;
    spec.png = (dir_ / "scaled.png").string();
    spec.xColumn = "time";
    spec.xLabel = "time (s)";
    spec.curves = {{write("scaled.csv", "time,flux,q,T,I\n0,0.00045,2e-4,293,1\n0.15,5e-5,-1e-4,300,2\n"), "", ""}};
    spec.items = {{"flux", "MAGNETIC_FLUX", "Vs"}, {"q", "VFLOW_RATE", "m\\3super\\/s"}, {"T", "TEMPERATURE", "K"},
        {"I", "MMF", "A", false, "Current"}};
    const std::string s = engine::plotScript(spec);
    EXPECT_NE(s.find("set ylabel 'magnetic flux (\u00b5Vs)'"), std::string::npos) << s;
    EXPECT_NE(s.find("using ($1*1e+03):($2*1e+06)"), std::string::npos) << s;
    EXPECT_NE(s.find("set ylabel 'vflow rate (10\u207b\u2076 m\u00b3/s)'"), std::string::npos) << s;
    EXPECT_NE(s.find("set ylabel 'temperature (K)'"), std::string::npos) << s;
    EXPECT_NE(s.find("using ($1*1e+03):5 "), std::string::npos) << s;
    // The model calls the coil's current a current, whatever its quantity type.
    EXPECT_NE(s.find("set ylabel 'current (A)'"), std::string::npos) << s;
    EXPECT_NE(s.find("set xlabel 'time (ms)'"), std::string::npos) << s;
    EXPECT_NE(s.find("set autoscale xfix"), std::string::npos) << s;
    EXPECT_NE(s.find("set format y '%g'"), std::string::npos) << s;
    EXPECT_EQ(count(s, "set lmargin at screen"), 1u) << s;
    EXPECT_EQ(count(s, "set rmargin at screen"), 1u) << s;
    ASSERT_TRUE(!engine::plotSpec(spec));
}

// A family whose panel holds several items: a colour per point and a dash
// pattern per item, the legend naming each item's dash and each point's
// colour (with the swept value's unit as the label gives it).
TEST_F(PlotTest, AFamilyOfSeveralItemsColoursPointsAndDashesItems)
{
    engine::PlotSpec spec;
    spec.png = (dir_ / "family2.png").string();
    spec.xColumn = "time";
    spec.xLabel = "time (s)";
    spec.curves = {{write("q1.csv", "time,a,b\n0,1,2\n1,2,3\n"), "RB.C=2000 N/m", ""},
        {write("q2.csv", "time,a,b\n0,1,2\n1,3,4\n"), "RB.C=4000 N/m", ""}};
    spec.items = {{"a", "LENGTH", "m"}, {"b", "LENGTH", "m"}};
    const std::string s = engine::plotScript(spec);
    EXPECT_EQ(count(s, "linecolor rgb '#0072b2' dashtype 1 notitle"), 1u) << s;  // a of the first point
    EXPECT_EQ(count(s, "linecolor rgb '#0072b2' dashtype 2 notitle"), 1u) << s;  // b of the first point
    EXPECT_EQ(count(s, "linecolor rgb '#d55e00' dashtype 2 notitle"), 1u) << s;  // b of the second
    EXPECT_NE(s.find("NaN with lines linewidth 2 linecolor rgb '#000000' dashtype 2 title 'b'"), std::string::npos)
        << s;
    EXPECT_NE(s.find("NaN with lines linewidth 2 linecolor rgb '#d55e00' dashtype 1 title 'RB.C=4000 N/m'"),
        std::string::npos)
        << s;
    ASSERT_TRUE(!engine::plotSpec(spec));
}

TEST_F(PlotTest, ReadableQuantities)
{
    EXPECT_EQ(engine::readableQuantity("THERMAL_CAPACITANCE"), "thermal capacitance");
    EXPECT_EQ(engine::readableQuantity(""), "");
}

}  // namespace

// amsrun's signals jump and hold: drawn as steps, each item without a
// quantity type in a panel of its own, the quantities as lines.
TEST_F(PlotTest, ItemsThatHoldTheirValuesAreDrawnAsSteps)
{
    engine::PlotSpec spec;
    spec.png = (dir_ / "tran.png").string();
    spec.xColumn = "time";
    spec.xLabel = "time (s)";
    spec.curves = {{write("tran.csv", "time,U1.val,U1.crossing\n0,1,0\n1,-1,1\n"), "", ""}};
    spec.items = {{"U1.val", "", "", false}, {"U1.crossing", "", "", true}};
    const std::string s = engine::plotScript(spec);
    EXPECT_EQ(count(s, "set tmargin at screen"), 2u) << s;
    EXPECT_NE(
        s.find("using 1:2 with lines linewidth 2 linecolor rgb '#0072b2' dashtype 1 title 'U1.val'"), std::string::npos)
        << s;
    EXPECT_NE(s.find("using 1:3 with steps linewidth 2 linecolor rgb '#0072b2' dashtype 1 title 'U1.crossing'"),
        std::string::npos)
        << s;
    EXPECT_EQ(count(s, "with steps"), 1u) << s;
}
