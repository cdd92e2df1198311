// The netlist reader: numbers, logical lines, dot commands, includes, errors.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "netlist/Netlist.h"
#include "netlist/Number.h"

using namespace engine;

TEST(Number, ScaleSuffixesAndPlainForms)
{
    // Scale letters work in either case (1meg, 1MEG), and letters after a scale are ignored
    // (10kOhm, 2.5ms). A lone unknown letter (1x) or digits after a scale (1k2) make the text
    // refused.
    const struct {
        const char* text;
        double value;
    } cases[] = {{"1", 1}, {"2.5m", 2.5e-3}, {"1e-3", 1e-3}, {"10k", 1e4}, {"1meg", 1e6}, {"1MEG", 1e6}, {"3G", 3e9},
        {"2t", 2e12}, {"4u", 4e-6}, {"5n", 5e-9}, {"6p", 6e-12}, {"7f", 7e-15}, {"-1.5", -1.5}, {"+2", 2},
        {"10kOhm", 1e4}, {"2.5ms", 2.5e-3}, {".5", 0.5}};
    for (const auto& c : cases) {
        const auto v = parseNumber(c.text);
        ASSERT_TRUE(v.has_value()) << c.text;
        // The tolerance is relative, 1e-15 of the value, so each form must parse to almost exactly
        // the written double.
        EXPECT_NEAR(*v, c.value, std::fabs(c.value) * 1e-15) << c.text;
    }
    // nan and inf are refused as words, and 1e999 is refused because it overflows a double.
    for (const char* bad : {"", "abc", "1.2.3", "1e", "--1", "1x", "1k2", "nan", "inf", "1e999"})
        EXPECT_FALSE(parseNumber(bad).has_value()) << bad;
}

TEST(NetlistReader, LogicalLinesCommentsAndContinuations)
{
    Netlist n;
    // The title is a comment, ';' ends a line's words, '+' continues V1, indented '*' lines are
    // comments, and .END stops reading. The last line is therefore never checked.
    const Error e = readNetlistText("* title comment\n"
                                    "\n"
                                    "R1 RES a b R=1k ; trailing comment\n"
                                    "V1 VSRC a 0\n"
                                    "+ V=2 AMPL = 3\n"
                                    "   * indented comment\n"
                                    ".op\n"
                                    ".END\n"
                                    "this line is not read\n",
        "t.net", n);
    ASSERT_FALSE(e) << e.format();
    ASSERT_EQ(n.statements.size(), 2u);
    EXPECT_EQ(n.statements[0].name, "R1");
    EXPECT_EQ(n.statements[0].nodes, (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(n.statements[0].params.size(), 1u);
    EXPECT_EQ(n.statements[0].params[0].value, "1k");
    EXPECT_EQ(n.statements[0].loc.line, 3);
    ASSERT_EQ(n.statements[1].params.size(), 2u);
    EXPECT_EQ(n.statements[1].params[1].name, "AMPL");
    EXPECT_EQ(n.statements[1].params[1].value, "3");
    EXPECT_EQ(n.statements[1].loc.line, 4);
    // Only .op counts as an analysis; .END adds none.
    ASSERT_EQ(n.analyses.size(), 1u);
}

TEST(NetlistReader, AnalysesPrintsAndOptions)
{
    Netlist n;
    const Error e = readNetlistText(".tran 1u 1m\n.tran 1u 2m 10u\n.ac oct 3 1 1k\n.print tran a R1.I\n"
                                    ".print AC a\n.options reltol=1e-4 METHOD=gear2\n.set R1 R=2\n",
        "t.net", n);
    ASSERT_FALSE(e) << e.format();
    ASSERT_EQ(n.analyses.size(), 3u);
    EXPECT_DOUBLE_EQ(n.analyses[0].tmax, 1e-6);  // TMAX defaults to TSTEP
    EXPECT_DOUBLE_EQ(n.analyses[1].tmax, 1e-5);
    EXPECT_EQ(n.analyses[2].sweep, Sweep::Oct);
    EXPECT_EQ(n.analyses[2].points, 3);
    EXPECT_TRUE(n.hasPrint[static_cast<int>(AnalysisKind::Tran)]);
    EXPECT_FALSE(n.hasPrint[static_cast<int>(AnalysisKind::Op)]);
    // The tran print holds two items, a and R1.I. .print AC marks only AC, so Op stays unset.
    EXPECT_EQ(n.prints[static_cast<int>(AnalysisKind::Tran)].size(), 2u);
    ASSERT_EQ(n.options.size(), 2u);
    // Option keys are stored in lower case: METHOD becomes method.
    EXPECT_EQ(n.options[1].first.name, "method");
    ASSERT_EQ(n.statements.size(), 1u);
    EXPECT_TRUE(n.statements[0].isSet);
}

TEST(NetlistReader, MalformedLinesNameTheirLine)
{
    const struct {
        const char* text;
        int line;
        const char* says;
    } cases[] = {
        {"R1 RES a b\n.tran 1u\n", 2, ".tran takes"},
        {".tran x 1m\n", 1, "bad number"},
        {".tran 1m 1u\n", 1, "longer than TSTOP"},
        {".tran 0 1m\n", 1, "greater than 0"},
        {".ac dec 0 1 10\n", 1, "whole number"},
        {".ac log 5 1 10\n", 1, "dec, oct or lin"},
        {".ac dec 5 10 1\n", 1, "FSTART <= FSTOP"},
        {".op now\n", 1, "no arguments"},
        {"\n\n.print dc a\n", 3, "op, tran or ac"},
        {".print tran\n", 1, "at least one item"},
        {".frobnicate\n", 1, "unknown command"},
        {"+ R=1\n", 1, "continuation"},
        {"R1\n", 1, "no model name"},
        {"R1 RES a R=1 b\n", 1, "after its parameters"},
        {"R1 RES a b R=\n", 1, "no value"},
        {".set R1\n", 1, ".set takes"},
        {".options reltol\n", 1, "KEY=VALUE"},
        {"*\n.include\n", 2, "one file name"},
        {".include /nonexistent/file.net\n", 1, "cannot read"},
    };
    for (const auto& c : cases) {
        Netlist n;
        const Error e = readNetlistText(c.text, "bad.net", n);
        ASSERT_TRUE(e) << c.text;
        EXPECT_EQ(e.loc.file, "bad.net") << c.text;
        EXPECT_EQ(e.loc.line, c.line) << c.text;
        EXPECT_NE(e.text.find(c.says), std::string::npos) << c.text << " -> " << e.text;
        // Every reader error in this table carries status 2.
        EXPECT_EQ(e.status, 2);
    }
}

// Like KeptLines, but with a "sub" directory for nested includes and files written in text mode.
class IncludeFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = std::filesystem::temp_directory_path()
            / ("domsim-include-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_ / "sub");
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string write(const std::string& name, const std::string& text)
    {
        std::ofstream(dir_ / name) << text;
        return (dir_ / name).string();
    }
    std::filesystem::path dir_;
};

TEST_F(IncludeFiles, IncludeIsRelativeToTheIncludingFile)
{
    // leaf.net is resolved from sub, the directory of the file that includes it, not from
    // top.net's directory.
    write("sub/inner.net", "R2 RES b 0\n.include leaf.net\n");
    write("sub/leaf.net", "R3 RES c 0\n");
    const std::string top = write("top.net", "R1 RES a 0\n.include sub/inner.net\nR4 RES d 0\n");
    Netlist n;
    const Error e = readNetlist(top, n);
    ASSERT_FALSE(e) << e.format();
    // Included statements take the place of their .include, so the order is R1, R2, R3, R4.
    ASSERT_EQ(n.statements.size(), 4u);
    EXPECT_EQ(n.statements[1].name, "R2");
    EXPECT_EQ(n.statements[2].name, "R3");
    EXPECT_NE(n.statements[2].loc.file.find("leaf.net"), std::string::npos);
    EXPECT_EQ(n.statements[3].name, "R4");
}

TEST_F(IncludeFiles, CircularIncludeIsAnErrorAtTheIncludeLine)
{
    // a.net includes b.net, which includes a.net again on its third line.
    write("a.net", "R1 RES a 0\n.include b.net\n");
    write("b.net", "* b\n\n.include a.net\n");
    Netlist n;
    const Error e = readNetlist((dir_ / "a.net").string(), n);
    ASSERT_TRUE(e);
    EXPECT_NE(e.text.find("circular include"), std::string::npos);
    EXPECT_NE(e.loc.file.find("b.net"), std::string::npos);
    EXPECT_EQ(e.loc.line, 3);
}

TEST(NetlistReader, ArbitraryBytesNeverCrash)
{
    // A small deterministic fuzz: random lines built from netlist-like pieces.
    const char* pieces[] = {"R1", "RES", "a", "0", "=", "R=", "1k", ".tran", ".ac", "dec", ".print", "tran", "+", "*",
        ";", ".include", ".set", ".options", "1e999", "\t", "\"", "meg", "-"};
    // A fixed-seed linear congruential generator that wraps in 32 bits, so every run reads the
    // same texts.
    uint32_t seed = 12345;
    auto next = [&seed]() { return seed = seed * 1664525u + 1013904223u; };
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        // Up to five lines of up to six pieces each. A piece is followed by a blank two times in
        // three, and about one line in eleven gets one arbitrary byte, which may be NUL.
        const int lines = static_cast<int>(next() % 6);
        for (int l = 0; l < lines; ++l) {
            const int words = static_cast<int>(next() % 7);
            for (int w = 0; w < words; ++w) {
                text += pieces[next() % (sizeof pieces / sizeof pieces[0])];
                if (next() % 3)
                    text += ' ';
            }
            if (next() % 11 == 0)
                text += static_cast<char>(next() % 256);
            text += '\n';
        }
        // The returned Error is ignored: the test passes as long as no text crashes the reader.
        Netlist n;
        (void)readNetlistText(text, "fuzz.net", n);
    }
    SUCCEED();
}
