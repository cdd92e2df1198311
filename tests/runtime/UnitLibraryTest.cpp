// Opening unit libraries: what the runtime reads from comp and neg, and the
// libraries it refuses (format version, missing exports, a dependency it
// lacks, a file that is no library), each with a message that says why.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "RuntimeFixture.h"

namespace {

using namespace runtimetest;
using vhdlrun::UnitLibrary;

TEST(UnitLibraryRead, Comp)
{
    const vhdlrun::UnitInfo& info = compUnit().info();
    EXPECT_EQ(info.name, "comp");
    EXPECT_EQ(info.major, 1);
    EXPECT_EQ(info.minor, 9);
    // The compiled time is formatted as UTC, so the text does not depend on the machine's time
    // zone.
    EXPECT_EQ(vhdlrun::formatFiletime(info.compiled), "2013-08-15 19:00:28 UTC");
    EXPECT_EQ(info.dependencies, std::vector<std::string>{"std.standard"});
    EXPECT_EQ(info.architectures, std::vector<std::string>{"behav"});
    struct Port {
        const char* name;
        int mode;
        bool hasDefault;
        double initial;
    };
    // val is comp's only out port and the only one with no default value.
    const Port expected[] = {{"input", VHDL_MODE_IN, true, 0.0}, {"val1", VHDL_MODE_IN, true, 1.0},
        {"val2", VHDL_MODE_IN, true, -1.0}, {"thres", VHDL_MODE_IN, true, 0.0}, {"val", VHDL_MODE_OUT, false, 0.0}};
    ASSERT_EQ(info.ports.size(), std::size(expected));
    for (std::size_t k = 0; k < info.ports.size(); ++k) {
        SCOPED_TRACE(expected[k].name);
        EXPECT_EQ(info.ports[k].name, expected[k].name);
        EXPECT_EQ(info.ports[k].mode, expected[k].mode);
        // ASSERT here guards the dereference below, which runs only when a default exists.
        ASSERT_EQ(info.ports[k].initial.has_value(), expected[k].hasDefault);
        if (expected[k].hasDefault) {
            EXPECT_EQ(*info.ports[k].initial, expected[k].initial);
        }
    }
    ASSERT_EQ(info.generics.size(), 1u);
    EXPECT_EQ(info.generics[0].name, "ts");
    EXPECT_EQ(info.generics[0].type, "real");
    EXPECT_EQ(info.generics[0].typeClass, VHDL_TYPE_FLOATING);
    EXPECT_EQ(info.generics[0].initial, 0.0);
    // Looking up the unit's own name finds exactly one entry, tagged as a unit; an unknown name
    // finds none.
    const auto found = compUnit().lookup("comp");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].tag, static_cast<uint32_t>(VHDL_TAG_UNIT));
    EXPECT_TRUE(compUnit().lookup("crossing").empty());
}

TEST(UnitLibraryRead, Neg)
{
    const vhdlrun::UnitInfo& info = negUnit().info();
    EXPECT_EQ(info.name, "neg");
    EXPECT_EQ(vhdlrun::formatFiletime(info.compiled), "2013-08-15 19:00:25 UTC");
    ASSERT_EQ(info.ports.size(), 2u);
    EXPECT_EQ(info.ports[0].name, "input");
    EXPECT_FALSE(info.ports[0].initial.has_value());
    EXPECT_EQ(info.ports[1].mode, VHDL_MODE_OUT);
}

TEST(UnitLibraryRefused, WithAReason)
{
    // A separate folder named with the process id, created here and removed at the end.
    const std::filesystem::path dir
        = std::filesystem::temp_directory_path() / ("unit_library_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string textFile = (dir / "libnotes.so").string();
    // A text file with a .so name fails when the library is loaded, just like a path that does not
    // exist.
    std::ofstream(textFile) << "not a library\n";
    struct Case {
        std::string path, message;
    };
    // Each message is matched as a substring of the error; VHDLRUN_LIBRARY is the runtime's own
    // shared library, which has none of the unit exports, so the message lists the missing ones.
    const Case cases[] = {
        {FAKE_UNIT_V2, "unit library format 2.0 is not supported; this runtime reads format 1.9"},
        {FAKE_UNIT_V1_8, "unit library format 1.8 is not supported"},
        {FAKE_UNIT_NO_LOOKUP, "is not a VHDL-AMS unit library: it lacks the export pkg_dllif_lookup_identifier"},
        {FAKE_UNIT_FOREIGN, "needs package ieee.math_real, which this runtime does not provide"},
        {VHDLRUN_LIBRARY, "lacks the exports pkg_dllif_get_package_name, "},
        {FAKE_UNIT_HUGE, "the interface of unit buffer is damaged"},
        {FAKE_UNIT_NAMELESS, "the unit library names no entity"},
        {FAKE_UNIT_NO_SUMMARY, "unit buffer has no declarations to read"},
        {textFile, "cannot load unit library"},
        {(dir / "absent.so").string(), "cannot load unit library"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        UnitLibrary library;
        const vhdlrun::Error error = library.load(c.path);
        ASSERT_TRUE(error);
        EXPECT_NE(error.text.find(c.message), std::string::npos) << error.text;
        // Every refusal must also name the path it was given.
        EXPECT_NE(error.text.find(c.path), std::string::npos) << error.text;
    }
    // An ASSERT that fails inside the loop returns before this line, which leaves the folder
    // behind.
    std::filesystem::remove_all(dir);
}

TEST(UnitLibraryRead, FakeBufferLoads)
{
    UnitLibrary library;
    // The fake built with no fault macro loads, so each refusal above comes only from its
    // variant's fault.
    const vhdlrun::Error error = library.load(FAKE_UNIT);
    ASSERT_FALSE(error) << error.text;
    EXPECT_EQ(library.info().name, "buffer");
}

// The runtime passes every generic as one 8-byte word of its declared type;
// a value of another size, or a generic the unit lacks, is refused before
// the unit sees it.
TEST(Elaboration, GenericsThatDoNotFit)
{
    struct Case {
        const char* label;
        vhdlrun::GenericValue generic;
        const char* message;
    };
    // The first case has a 4-byte value, the second an empty one, and the third a generic name
    // comp lacks.
    const Case cases[] = {
        {"four_bytes", {"ts", {0, 0, 0x80, 0x3f}}, "generic ts of unit comp is of type real and takes 8 bytes, not 4"},
        {"empty", {"ts", {}}, "takes 8 bytes, not 0"},
        {"unknown", vhdlrun::GenericValue::real("period", 1.0), "unit comp has no generic period (it has ts)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        vhdlrun::Simulator simulator;
        std::vector<vhdl_node*> ports;
        // Five nodes to match comp's five ports.
        for (int k = 0; k < 5; ++k)
            ports.push_back(simulator.newPortNode("p", 0.0));
        const vhdlrun::Error error = simulator.elaborate("U1", compUnit(), "", ports, {c.generic});
        ASSERT_TRUE(error);
        EXPECT_NE(error.text.find(c.message), std::string::npos) << error.text;
        // A refused elaboration leaves no instance in the design.
        EXPECT_TRUE(simulator.design().instances.empty());
    }
}

// Architectures are passed as written: the unit builds "behav" and the
// empty name and refuses others with its assertion.
TEST(Elaboration, Architectures)
{
    for (const char* architecture : {"", "behav", "rtl"}) {
        SCOPED_TRACE(architecture);
        vhdlrun::Simulator simulator;
        std::vector<vhdl_node*> ports{simulator.newPortNode("in", 0.0), simulator.newPortNode("out", 0.0)};
        const vhdlrun::Error error = simulator.elaborate("N1", negUnit(), architecture, ports, {});
        // Elaboration succeeds exactly when the architecture is not "rtl".
        EXPECT_EQ(!error, std::strcmp(architecture, "rtl") != 0);
        if (error) {
            EXPECT_NE(error.text.find("request for non-existent architecture"), std::string::npos) << error.text;
        }
    }
}

}  // namespace
