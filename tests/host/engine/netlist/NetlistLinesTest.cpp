// Element and .set lines kept as words (how domsim reads a netlist) against
// the same lines read into statements at once: the same words, files and
// line numbers, and a circuit built from either gives the same network or
// the same error at the same line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "circuit/Circuit.h"
#include "netlist/Netlist.h"

using namespace engine;

namespace {

// Gives each test an empty temporary directory and a write helper for putting netlist files in it.
class KeptLines : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The name carries the run's random seed and the test's name, so different tests, and runs
        // with different seeds, do not share files. TearDown removes the whole directory.
        dir_ = std::filesystem::temp_directory_path()
            / ("domsim-lines-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string write(const std::string& name, const std::string& text)
    {
        // Binary mode writes the bytes unchanged, so the CR LF case reaches the reader with its
        // carriage returns intact. The temporary stream closes at the end of the statement, before
        // the path is returned and read.
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return (dir_ / name).string();
    }
    std::filesystem::path dir_;
};

// Appends the words one after the other (GCC 12 warns wrongly about
// chains of std::string additions).
template <class... Words>
void Add(std::string& to, const Words&... words)
{
    (to.append(std::string_view(words)), ...);
}

// Every statement of a netlist, as forEachStatement gives it, in one text.
std::string Statements(const Netlist& n)
{
    // Brackets, angles and braces mark where each word starts and ends. A word that swallows a
    // blank or loses a quote therefore prints as different text.
    std::string all;
    const Error e = forEachStatement(n, [&all](const Statement& s) -> Error {
        Add(all, s.isSet ? ".set " : "", s.name, " [", s.model, "]");
        for (const std::string& node : s.nodes)
            Add(all, " <", node, ">");
        for (const Assignment& a : s.params)
            Add(all, " {", a.name, "}={", a.value, "}");
        Add(all, " @", s.loc.file, ":", std::to_string(s.loc.line), "\n");
        // An empty Error lets forEachStatement go on to the next statement.
        return {};
    });
    EXPECT_FALSE(e) << e.format();
    return all;
}

// The same from the views, which must show the same words.
std::string Views(const Netlist& n)
{
    std::string all;
    const Error e = forEachStatementView(n, [&all](const StatementView& s) -> Error {
        Add(all, s.isSet ? ".set " : "", s.name, " [", s.model, "]");
        for (const std::string_view node : s.nodes)
            Add(all, " <", node, ">");
        for (const StatementView::Param& a : s.params)
            Add(all, " {", a.name, "}={", a.value, "}");
        // The view holds the file as a pointer and the line as a plain number, where Statement
        // keeps both in loc. The text written is the same either way.
        Add(all, " @", *s.file, ":", std::to_string(s.line), "\n");
        return {};
    });
    EXPECT_FALSE(e) << e.format();
    return all;
}

// Each view's look-ahead, read as words, against the view that follows it:
// "" when they agree, else what differs.
std::string LookAheads(const Netlist& n)
{
    // next holds each view as its successor's look-ahead should show it; ahead holds what that
    // view's nextWords actually gave.
    std::vector<std::string> ahead, next;
    const Error e = forEachStatementView(n, [&](const StatementView& s) -> Error {
        // A look-ahead carries only a .set's name, or an element's name, model and nodes, so
        // parameters are left out of the comparison.
        std::string shown = s.isSet ? ".set " + std::string(s.name) : std::string(s.name) + " " + std::string(s.model);
        if (!s.isSet)
            for (const std::string_view node : s.nodes)
                Add(shown, " ", node);
        next.push_back(shown);
        std::string words;
        // nextWords is read as words, each ended by a NUL. An element gives its name, model and
        // nodes, up to an empty word. A .set starts with an empty word followed by its name. A
        // null pointer gives "".
        if (const char* w = s.nextWords) {
            const auto word = [&w]() {
                const std::string_view v(w);
                // Steps past the word and its NUL to reach the next word.
                w += v.size() + 1;
                return v;
            };
            const std::string_view first = word();
            if (first.empty()) {
                Add(words, ".set ", word());
            } else {
                Add(words, first, " ", word());
                for (std::string_view node = word(); !node.empty(); node = word())
                    Add(words, " ", node);
            }
        }
        ahead.push_back(words);
        return {};
    });
    EXPECT_FALSE(e) << e.format();
    std::string differences;
    for (size_t i = 0; i < ahead.size(); ++i) {
        // Each look-ahead must equal the next view. The last view has nothing after it, so its
        // nextWords must be null for the result to be "".
        const std::string expected = i + 1 < next.size() ? next[i + 1] : "";
        if (ahead[i] != expected)
            Add(differences, "after ", next[i], ": ", ahead[i], " instead of ", expected, "\n");
    }
    return differences;
}

TEST_F(KeptLines, HoldTheWordsOfTheStatements)
{
    // Only element and .set lines count. In "dot lines between", .op, .print and .end add nothing,
    // and R3, after .end, is never read. Continuations join their element across comment and blank
    // lines.
    const struct {
        const char* name;
        const char* text;
        size_t statements;
    } cases[] = {
        {"plain", "R1 RES a b R=1k\nR2 RES b 0\n", 2},
        {"assignments written apart", "R1 RES a b R = 1k\nR2 RES b 0 R= 2\nR3 RES b 0 R =3 T=4\n", 3},
        {"quoted values", "D1 D2D a b NATURE_1=\"FLUIDIC\" NATURE_2=\"\"\n", 1},
        {"set lines", "R1 RES a b\n.set R1 R=5\n.SET R1 R = 6 T=1\n", 3},
        {"continuations and comments", "R1 RES a ; the first pin\n* between\n+ b\n\n+ R=2\nR2 RES b 0\n", 2},
        {"CR LF and other blanks", "R1\tRES a\vb R=1\r\nR2 RES  b  0\f\r\n", 2},
        {"no newline at the end", "R1 RES a b R=1", 1},
        {"dot lines between", ".op\nR1 RES a b\n.print op a\nR2 RES b 0\n.end\nR3 RES c 0\n", 2},
        {"no parameters nor nodes", "X1 TOY\n", 1},
        {"many nodes", "U1 BIG n1 n2 n3 n4 n5 n6 n7 n8 n9 n10 n11 n12 P=1 Q=2 R=3\n", 1},
    };
    // Each text is read twice. With false, the reader fills statements. With true, statements stay
    // empty and one kept line is stored per element or .set. Both forms must print the same
    // through both walkers.
    for (const auto& c : cases) {
        const std::string path = write("t.net", c.text);
        Netlist plain, kept;
        ASSERT_FALSE(readNetlist(path, plain, false)) << c.name;
        ASSERT_FALSE(readNetlist(path, kept, true)) << c.name;
        EXPECT_EQ(plain.statements.size(), c.statements) << c.name;
        EXPECT_TRUE(kept.statements.empty()) << c.name;
        EXPECT_EQ(kept.lines.lines.size(), c.statements) << c.name;
        const std::string expected = Statements(plain);
        EXPECT_EQ(Statements(kept), expected) << c.name;
        EXPECT_EQ(Views(kept), expected) << c.name;
        EXPECT_EQ(Views(plain), expected) << c.name;
        EXPECT_EQ(LookAheads(kept), "") << c.name;
    }
}

TEST_F(KeptLines, KeepTheFileAndLineOfEachIncludedLine)
{
    write("inner.net", "* inner\nR2 RES b c\n.set R1 R=3\n");
    const std::string path = write("outer.net", "R1 RES a b\n.include inner.net\n\nR3 RES c 0\n.include inner.net\n");
    Netlist plain, kept;
    ASSERT_FALSE(readNetlist(path, plain, false));
    ASSERT_FALSE(readNetlist(path, kept, true));
    // inner.net is included twice but is stored only once, alongside outer.net.
    ASSERT_EQ(kept.lines.files.size(), 2u) << "each file once";
    const std::string expected = Statements(plain);
    EXPECT_EQ(Statements(kept), expected);
    // R2's line counts inner.net's comment line, so it is 2. R3's line counts outer.net's blank
    // line, so it is 4.
    std::string r2 = "R2 [RES] <b> <c> @", r3 = "R3 [RES] <c> <0> @";
    Add(r2, (dir_ / "inner.net").string(), ":2\n");
    Add(r3, path, ":4\n");
    EXPECT_NE(expected.find(r2), std::string::npos) << expected;
    EXPECT_NE(expected.find(r3), std::string::npos) << expected;
}

TEST_F(KeptLines, OfALargeFileAreThoseOfItsText)
{
    // Larger than a huge page: the file is read into pages of its own.
    std::string text;
    // Each line names a new resistor between two consecutive nodes. The ASSERT below checks that
    // the total really does pass pages::kHuge.
    for (int k = 0; k < 70000; ++k)
        Add(text, "R", std::to_string(k), " RES node", std::to_string(k), " node", std::to_string(k + 1),
            " R = ", std::to_string(k), "k\n");
    ASSERT_GT(text.size(), pages::kHuge);
    const std::string path = write("large.net", text);
    Netlist fromText, kept;
    // The same text read from memory gives the statements that the kept file read must match, file
    // and line included.
    ASSERT_FALSE(readNetlistText(text, path, fromText));
    ASSERT_FALSE(readNetlist(path, kept, true));
    EXPECT_EQ(kept.lines.lines.size(), 70000u);
    EXPECT_EQ(Statements(kept), Statements(fromText));
}

// The outcome of building `text` read both ways with the toy library.
struct Built {
    std::string error;
    std::string network;
};

// Builds with the toy library and returns the outcome as text: the formatted error if the build
// fails, otherwise one line per instance with its two names, its pin nodes, and each schema node
// that is set.
Built Build(const Netlist& netlist)
{
    ModelLibrary library;
    // load returns an Error, which is false on success.
    EXPECT_FALSE(library.load(TOY_LIBRARY));
    Circuit circuit;
    Built b;
    if (const Error e = circuit.build(netlist, library)) {
        b.error = e.format();
        return b;
    }
    for (size_t i = 0; i < circuit.instanceCount(); ++i) {
        const hostlink::Instance& in = circuit.instance(i);
        Add(b.network, in.useName(), " ", in.defName());
        for (int p = 0; p < circuit.pinCount(i); ++p) {
            const int node = circuit.pinNode(i, p);
            // A negative node number is printed as "0", the ground node the netlists use.
            Add(b.network, " ", node < 0 ? std::string("0") : circuit.nodeName(node));
        }
        // Only slots that isSet reports are printed, each as the schema node's name and its value
        // through std::to_string.
        for (size_t slot = 0; slot < in.schema().nodes.size(); ++slot)
            if (in.isSet(static_cast<int>(slot)))
                Add(b.network, " ", in.schema().node(static_cast<int>(slot)).name, "=",
                    std::to_string(in.nodeValue(static_cast<int>(slot))));
        Add(b.network, "\n");
    }
    return b;
}

TEST_F(KeptLines, BuildTheNetworkOrTheErrorOfTheStatements)
{
    const struct {
        const char* name;
        const char* text;
        const char* says;  // in the error; empty: the build succeeds
    } cases[] = {
        {"a chain", "V1 VSRC a 0 V=2\nR1 RES a b R=1k\nR2 RES b 0\n.set R2 R=3\n", ""},
        {"a native element among models", "V1 VSRC a 0 V=2\nR1 a b 1k\nR2 RES b 0\nR3 b 0 2k\n", ""},
        {"natures from texts set later", "T1 RTHT t 0\nC1 CONN t e\nR1 RES e 0\n.set C1 NATURE_1=THERMAL\n", ""},
        {"natures that clash", "T1 RTHT t 0\nC1 CONN t e NATURE_1=ELECTRICAL\n", "mixes natures"},
        {"a name used twice", "R1 RES a b\nR2 RES b 0\n\nR1 RES a 0\n", "R1 is used twice (first at"},
        {".set of no element", "R1 RES a 0\n.set R9 R=1\n", "R9, which no element"},
        {"an unknown model", "R1 RESS a 0\n", "unknown model RESS (did you mean RES?)"},
        {"too few nodes", "R1 RES a\n", "the line gives 1 node"},
        {"a bad number", "R1 RES a 0 R=1x\n", "bad number \"1x\" for R"},
        {"no such parameter", "R1 RES a 0 Q=1\n", "has no parameter Q"},
    };
    for (const auto& c : cases) {
        const std::string path = write("b.net", c.text);
        Netlist plain, kept;
        ASSERT_FALSE(readNetlist(path, plain, false)) << c.name;
        ASSERT_FALSE(readNetlist(path, kept, true)) << c.name;
        // Both readings are built, and their error texts and networks must match exactly.
        const Built a = Build(plain), b = Build(kept);
        EXPECT_EQ(b.error, a.error) << c.name;
        EXPECT_EQ(b.network, a.network) << c.name;
        // A row with no expected text must build without error into a non-empty network. Otherwise
        // the error must contain the row's text and start with the file's path; rfind from
        // position 0 checks the start.
        if (*c.says == '\0') {
            EXPECT_TRUE(a.error.empty()) << c.name << ": " << a.error;
            EXPECT_FALSE(a.network.empty()) << c.name;
        } else {
            EXPECT_NE(a.error.find(c.says), std::string::npos) << c.name << ": " << a.error;
            EXPECT_EQ(a.error.rfind(path, 0), 0u) << c.name << ": " << a.error;
        }
    }
}

}  // namespace
