// The mistakes a new user makes first, as domsim answers them: a misspelt
// node, parameter, model or option, a netlist with nothing to run, an output
// folder that cannot be made; and the command line's own help (--version,
// --help, a netlist on standard input, a library named without a folder).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "netlist/Spelling.h"
#include "support/DomsimRun.h"

namespace fs = std::filesystem;

namespace {

using testing_support::shellQuoted;

// A heat flow of 10 W into a thermal RC tied to 293 K: the node t settles at
// 293 + 10 W * 2 K/W = 313 K. The resistor and the temperature source meet
// at the node named on each one's line; `more` ends the netlist.
std::string thermalRc(const std::string& resistorSide, const std::string& sourceSide, const std::string& more = ".op\n")
{
    return "H1 H   0 t   VALUE=10\n"
           "C1 CTH t     C_TH=1e-3 T0=293\n"
           "R1 RTH t "
        + resistorSide + " K=2\nT1 T   " + sourceSide + " 0 VALUE=293\n" + more;
}

class Mistakes : public testing_support::NetlistRun { };

}  // namespace

TEST(Spelling, NearestNamesIgnoreCaseAndCountASwapAsOneEdit)
{
    const std::vector<std::string> models = {"CHYD", "CTH", "RTH", "SPRING_TR", "SPRING_TRB"};
    const struct {
        const char* word;
        std::vector<std::string> expected;
    } cases[] = {
        {"CHT", {"CTH"}},                             // a swap: one edit, nearer than CHYD's two
        {"cth", {"CTH"}},                             // the case alone differs
        {"SPRNG_TR", {"SPRING_TR"}},                  // one letter left out
        {"spring_trx", {"SPRING_TR", "SPRING_TRB"}},  // as near as each other: both
        {"XYZ", {}},                                  // nothing near
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(engine::closestNames(c.word, models), c.expected);
    }
    EXPECT_EQ(engine::spellingDistance("CHT", "CTH"), 1u);
    EXPECT_EQ(engine::spellingDistance("abc", "ABC"), 0u);
    EXPECT_EQ(engine::spellingDistance("", "RTH"), 3u);
    EXPECT_EQ(engine::alternatives({"A", "B", "C"}), "A, B or C");
    EXPECT_EQ(engine::didYouMean("XYZ", models), "");
}

// A node with one connection is most often a misspelt name: the run goes on
// with a warning naming the node and the line of the element on it, or
// with .options dangling=error stops before anything runs.
TEST_F(Mistakes, NodeWithOneConnectionIsNamedAtItsLine)
{
    ASSERT_EQ(run(thermalRc("amb", "amb"), "rc.net"), 0) << err_;
    EXPECT_EQ(err_.find("only one connection"), std::string::npos) << err_;
    EXPECT_NEAR(result("op").at(0, "C1.T"), 313.0, 1e-6);

    // In a transient the capacitance keeps the mistake from being singular:
    // only the warning tells.
    ASSERT_EQ(run(thermalRc("amb", "abm", ".tran 10u 10m 0.1m\n"), "typo.net"), 0) << err_;
    EXPECT_NE(err_.find("typo.net:3: node amb has only one connection (pin TH2 of R1)"), std::string::npos) << err_;
    EXPECT_NE(err_.find("typo.net:4: node abm has only one connection (pin TH1 of T1)"), std::string::npos) << err_;

    EXPECT_EQ(run(thermalRc("amb", "abm", ".options dangling=error\n.op\n"), "strict.net"), 2) << err_;
    EXPECT_NE(err_.find("strict.net:3: node amb has only one connection"), std::string::npos) << err_;
    EXPECT_FALSE(exists("op.csv"));

    EXPECT_EQ(run(thermalRc("amb", "amb", ".options dangling=loud\n.op\n"), "bad.net"), 2) << err_;
    EXPECT_NE(err_.find("option dangling must be warn or error"), std::string::npos) << err_;
}

// Misspelt names are answered with the nearest ones, in any case; a
// parameter with nothing near lists the model's parameters.
TEST_F(Mistakes, MisspeltNamesGetTheNearestSuggested)
{
    const struct {
        const char* what;
        const char* line;
        const char* says;
    } cases[] = {
        {"parameter", "C1 CTH t CTH=1e-3", "C1: model CTH has no parameter CTH (did you mean C_TH?)"},
        {"parameter in lower case", "H2 H 0 t value=1", "H2: model H has no parameter value (did you mean VALUE?)"},
        {"parameter, nothing near", "C1 CTH t K=2", "model CTH has no parameter K (its parameters: C_TH, T0)"},
        {"model with a swap", "C1 CHT t C_TH=1e-3", "unknown model CHT (did you mean CTH?)"},
        {"model in lower case", "C1 cth t C_TH=1e-3", "unknown model cth (did you mean CTH?)"},
        {"model of another letter", "X1 rth t 0 K=1", "unknown model rth (did you mean RTH?)"},
        {"model, nothing near", "X1 QQQQQQ t 0", "unknown model QQQQQQ (domsim --list-models lists the models)"},
        {"set line", ".set R1 k=3", "R1: model RTH has no parameter k (did you mean K?)"},
        {"step line", ".step R1.KK list 1 2", ".step: R1: model RTH has no parameter KK (did you mean K?)"},
        {"option", ".options reltoll=1e-4", "unknown option reltoll (did you mean reltol?)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run("H1 H 0 t VALUE=10\nR1 RTH t 0 K=2\n" + std::string(c.line) + "\n.op\n", "typo.net"), 2) << err_;
        EXPECT_NE(err_.find("typo.net:3: "), std::string::npos) << err_;
        EXPECT_NE(err_.find(c.says), std::string::npos) << err_;
    }
}

// A model's warning names the file and line of the instance's element line.
TEST_F(Mistakes, ModelWarningsNameTheElementLine)
{
    ASSERT_EQ(run("* a 60 Hz sine with the default TPERIO of 20 ms\n"
                  "R1 RTH t 0 K=1\n"
                  "H1 HSINE 0 t AMPL=1 FREQ=60\n"
                  ".tran 1m 40m\n",
                  "sine.net"),
        0)
        << err_;
    EXPECT_NE(err_.find("sine.net:3: H1: TPERIO = 0.02 s is not a whole number of periods"), std::string::npos) << err_;
}

TEST_F(Mistakes, NothingToRunIsAnError)
{
    EXPECT_EQ(run("H1 H 0 t VALUE=10\nR1 RTH t 0 K=2\n", "idle.net"), 2);
    EXPECT_NE(err_.find("idle.net has no analysis line (.op, .tran or .ac): nothing to run"), std::string::npos)
        << err_;
    EXPECT_FALSE(exists("manifest.txt"));
}

TEST_F(Mistakes, OutputFolderThatCannotBeMadeSaysWhy)
{
    const fs::path net = write("rc.net", thermalRc("amb", "amb"));
    write("taken", "a file where the folder should go\n");
    EXPECT_EQ(domsim("-q -o " + shellQuoted(dir_ / "taken" / "out") + " " + shellQuoted(net)), 2);
    EXPECT_NE(err_.find("cannot create the output folder " + (dir_ / "taken" / "out").string() + ": "
                  + (dir_ / "taken").string() + " is a file, not a folder"),
        std::string::npos)
        << err_;
}

TEST_F(Mistakes, CommandLineHelpsTheUser)
{
    EXPECT_EQ(domsim("--version"), 0);
    EXPECT_EQ(testing_support::readText(dir_ / "stdout.txt").rfind("domsim ", 0), 0u);
    EXPECT_EQ(domsim("--help"), 0);
    EXPECT_NE(testing_support::readText(dir_ / "stdout.txt").find("docs/netlist.md"), std::string::npos);
    EXPECT_EQ(domsim("--plt x.net"), 2);
    EXPECT_NE(err_.find("unknown option --plt (did you mean --plot?)"), std::string::npos) << err_;

    // "-" reads the netlist from standard input; messages call it <stdin>.
    const fs::path net = write("rc.net", thermalRc("amb", "amb"));
    ASSERT_EQ(domsim("-q -o " + shellQuoted(out()) + " - < " + shellQuoted(net)), 0) << err_;
    EXPECT_NEAR(result("op").at(0, "C1.T"), 313.0, 1e-6);
    write("idle.net", "R1 RTH t 0 K=2\n");
    EXPECT_EQ(domsim("-q -o " + shellQuoted(out()) + " - < " + shellQuoted(dir_ / "idle.net")), 2);
    EXPECT_NE(err_.find("<stdin> has no analysis line"), std::string::npos) << err_;

    // A library named without a folder is the file in the working folder.
    fs::create_symlink(DOMAINS_LIBRARY, dir_ / "libMine.so");
    const std::string listing = "cd " + shellQuoted(dir_) + " && " + shellQuoted(DOMSIM)
        + " --lib libMine.so --list-models > /dev/null 2> " + shellQuoted(dir_ / "lib.txt");
    EXPECT_EQ(std::system(listing.c_str()), 0) << testing_support::readText(dir_ / "lib.txt");
}
