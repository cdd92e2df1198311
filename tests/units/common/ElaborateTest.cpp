// elaborate of both units: the port and architecture checks, the generics,
// and the objects an instance is built from, read back from the runtime.
#include <gtest/gtest.h>

#include <cstring>

#include "UnitLibrary.h"

namespace {

using namespace unittest;
using vhdlrun::Design;

// Sentinel pointer, never dereferenced. It lets a test see whether elaborate wrote the name-table
// argument.
const char* const* const kUntouched = reinterpret_cast<const char* const*>(0x1234);

struct PortCase {
    const char* label;
    std::vector<int> codes;  // also gives the port count
};

class CompPortCheck : public ::testing::TestWithParam<PortCase> { };

// A port association that does not match the interface is refused before
// anything is created or written.
TEST_P(CompPortCheck, RefusesWithoutTouchingAnything)
{
    // One node per code, no generics. A refusal must return 0, leave names unwritten and make no
    // runtime call.
    Design design;
    std::vector<vhdl_node*> nodes;
    for (std::size_t k = 0; k < GetParam().codes.size(); ++k)
        nodes.push_back(design.newNode("p", 0.0));
    const char* const* names = kUntouched;
    EXPECT_EQ(compLibrary().elaborate()(design.newScope("u1"), "behav", nodes.data(), static_cast<int>(nodes.size()),
                  GetParam().codes.data(), &names, 0, nullptr, nullptr, nullptr),
        0);
    EXPECT_EQ(names, kUntouched);
    EXPECT_TRUE(design.calls.empty());
}

// Mismatches: every code 1, the 3 moved first, one port short, one extra port, and no ports.
INSTANTIATE_TEST_SUITE_P(Mismatches, CompPortCheck,
    ::testing::Values(PortCase{"AllIn", {1, 1, 1, 1, 1}}, PortCase{"OutFirst", {3, 1, 1, 1, 1}},
        PortCase{"FourPorts", {1, 1, 1, 1}}, PortCase{"SixPorts", {1, 1, 1, 1, 3, 1}}, PortCase{"None", {}}),
    [](const auto& p) { return std::string(p.param.label); });

// result is the expected return value; asserted says whether exactly one assertion is expected.
struct ArchitectureCase {
    bool comp;
    const char* architecture;  // may be null
    int result;
    bool asserted;
};

class ArchitectureChoice : public ::testing::TestWithParam<ArchitectureCase> { };

// comp gets five ports and neg two, both with matching codes. Because the ports match, the name
// table is checked even when the architecture is refused.
TEST_P(ArchitectureChoice, BuildsBehavOrReports)
{
    const ArchitectureCase& c = GetParam();
    Design design;
    std::vector<vhdl_node*> nodes;
    for (int k = 0; k < (c.comp ? 5 : 2); ++k)
        nodes.push_back(design.newNode("p", 0.0));
    const char* const* names = kUntouched;
    const UnitLibrary& library = c.comp ? compLibrary() : negLibrary();
    EXPECT_EQ(library.elaborate()(design.newScope("u1"), c.architecture, nodes.data(), static_cast<int>(nodes.size()),
                  c.comp ? kCompCodes : kNegCodes, &names, 0, nullptr, nullptr, nullptr),
        c.result);

    // The port-name table is handed out once the ports match.
    ASSERT_NE(names, kUntouched);
    // The table ends with a null pointer after the last name.
    const std::vector<std::string> expected = c.comp ? std::vector<std::string>{"input", "val1", "val2", "thres", "val"}
                                                     : std::vector<std::string>{"input", "val"};
    for (std::size_t k = 0; k < expected.size(); ++k)
        EXPECT_STREQ(names[k], expected[k].c_str());
    EXPECT_EQ(names[expected.size()], nullptr);

    // An instance is created only on success.
    EXPECT_EQ(design.instances.size(), c.result ? 1u : 0u);
    if (!c.asserted) {
        EXPECT_TRUE(design.assertions.empty());
        return;
    }
    ASSERT_EQ(design.assertions.size(), 1u);
    const vhdlrun::Assertion& a = design.assertions[0];
    EXPECT_EQ(a.text, "request for non-existent architecture");
    EXPECT_EQ(a.unit, c.comp ? "comp" : "neg");
    EXPECT_EQ(a.file, "");
    EXPECT_EQ(a.path, "");
    EXPECT_EQ(a.line, 0);
    EXPECT_EQ(a.severity, 2);
    EXPECT_EQ(a.flags, 0);
}

// "behav" and "" both build. A different case ("BEHAV") or another name returns 0 and reports one
// assertion. A null architecture returns 0 with no assertion.
INSTANTIATE_TEST_SUITE_P(Names, ArchitectureChoice,
    ::testing::Values(ArchitectureCase{true, "behav", 1, false}, ArchitectureCase{true, "", 1, false},
        ArchitectureCase{true, "BEHAV", 0, true}, ArchitectureCase{true, "behav2", 0, true},
        ArchitectureCase{true, nullptr, 0, false}, ArchitectureCase{false, "behav", 1, false},
        ArchitectureCase{false, "", 1, false}, ArchitectureCase{false, "structural", 0, true},
        ArchitectureCase{false, nullptr, 0, false}));

// The runtime calls of a comp build, in order.
TEST(CompElaboration, CreatesObjectsInOrder)
{
    Design design;
    CompPorts ports(design);
    ASSERT_EQ(elaborateComp(design, ports, Generics().real("ts", 1e-6)), 1);
    // Fourteen calls in this exact order; any reordering of the runtime calls fails here.
    const std::vector<std::string> expected = {"vhdl_new_node", "vhdl_set_analog_node_value", "vhdl_new_signal",
        "vhdl_new_signal", "vhdl_add_new_driver_to_signal", "vhdl_create_quantity_zoh", "vhdl_new_process_instance",
        "vhdl_add_new_driver_to_signal", "vhdl_add_instance_to_signal", "vhdl_new_process_instance",
        "vhdl_add_instance_to_signal", "vhdl_new_analog_instance", "vhdl_get_analog_node_value",
        "vhdl_get_analog_node_value"};
    EXPECT_EQ(design.calls, expected);
    EXPECT_EQ(design.refusedCalls, 0);
}

TEST(CompElaboration, ObjectsAndRecords)
{
    Design design;
    CompPorts ports(design);
    ASSERT_EQ(elaborateComp(design, ports, Generics().real("ts", 1e-6)), 1);
    // The scope elaborateComp created last ("u1").
    vhdl_scope* scope = design.scopes.back().get();

    vhdl_node* tempVal = design.node("temp_val");
    ASSERT_NE(tempVal, nullptr);
    EXPECT_EQ(tempVal->kind, 0);
    EXPECT_EQ(tempVal->flags, 1);
    EXPECT_EQ(tempVal->parent, scope);
    EXPECT_TRUE(tempVal->initialised);
    EXPECT_EQ(tempVal->value, 0.0);
    // The hold node is the last node created: the zero-order hold of temp_val, with period equal
    // to ts (1e-6) and zero delay.
    vhdl_node* hold = design.nodes.back().get();
    EXPECT_EQ(hold->holdOf, tempVal);
    EXPECT_EQ(hold->period, 1e-6);
    EXPECT_EQ(hold->delay, 0.0);
    EXPECT_EQ(hold->parent, scope);

    vhdlrun::Signal* crossing = design.signal("crossing");
    vhdlrun::Signal* above = design.signal("input_attr_above1");
    ASSERT_TRUE(crossing && above);
    // Each signal has a single driver, which is also the driver its record names.
    for (vhdlrun::Signal* s : {crossing, above}) {
        EXPECT_EQ(s->record.kind, 1);
        EXPECT_EQ(s->record.parent, scope);
        EXPECT_EQ(s->record.has_initial, 1);
        EXPECT_EQ(s->record.value, 0);
        EXPECT_EQ(s->record.last_event, 0);
        ASSERT_EQ(s->drivers.size(), 1u);
        EXPECT_EQ(s->record.driver, s->drivers[0].get());
    }

    // The first process reads input_attr_above1 and drives crossing. The second has no signals or
    // drivers of its own but is listed as a reader of crossing.
    ASSERT_EQ(design.processes.size(), 2u);
    vhdlrun::Process& p1 = *design.processes[0];
    vhdlrun::Process& p2 = *design.processes[1];
    EXPECT_NE(p1.record.body, nullptr);
    EXPECT_NE(p2.record.body, nullptr);
    EXPECT_EQ(p1.signals, std::vector<vhdl_signal*>{&above->record});
    EXPECT_EQ(p1.drivers, std::vector<vhdl_driver*>{crossing->record.driver});
    EXPECT_TRUE(p2.signals.empty() && p2.drivers.empty());
    EXPECT_EQ(above->readers, std::vector<vhdl_process*>{&p1.record});
    EXPECT_EQ(crossing->readers, std::vector<vhdl_process*>{&p2.record});

    ASSERT_EQ(design.instances.size(), 1u);
    const vhdl_analog_instance& record = design.instances[0]->record;
    // Seven nodes, in the order checked below. The 24 data bytes hold ts at offset 0, then
    // pointers to the crossing record at 8 and the above record at 16.
    EXPECT_EQ(record.node_count, 7);
    EXPECT_EQ(record.data_bytes, 24);
    EXPECT_EQ(record.state_bytes, 24);
    EXPECT_EQ(record.parent, scope);
    EXPECT_TRUE(record.setup && record.evaluate && record.ac && record.step_check && record.accepted);
    const std::vector<vhdl_node*> nodes(record.nodes, record.nodes + 7);
    EXPECT_EQ(nodes,
        (std::vector<vhdl_node*>{
            ports.input(), tempVal, hold, ports.thres(), ports.val(), ports.val1(), ports.val2()}));
    double ts;
    std::memcpy(&ts, record.data, sizeof ts);
    EXPECT_EQ(ts, 1e-6);
    EXPECT_EQ(design.instances[0]->dataPointer(8), &crossing->record);
    EXPECT_EQ(design.instances[0]->dataPointer(16), &above->record);
}

// neg builds no signals or processes. Its instance has four nodes, 8 data bytes, no state, and no
// step_check or accepted routine.
TEST(NegElaboration, ObjectsAndRecords)
{
    Design design;
    vhdl_node* ports[2] = {design.newNode("in", 2.5), design.newNode("out", 0.0)};
    const char* const* names = nullptr;
    vhdl_scope* scope = design.newScope("n1");
    ASSERT_EQ(negLibrary().elaborate()(scope, "behav", ports, 2, kNegCodes, &names, 0, nullptr, nullptr, nullptr), 1);
    const std::vector<std::string> expected
        = {"vhdl_new_node", "vhdl_set_analog_node_value", "vhdl_create_quantity_zoh", "vhdl_new_analog_instance"};
    EXPECT_EQ(design.calls, expected);
    EXPECT_TRUE(design.signals.empty());
    EXPECT_TRUE(design.processes.empty());

    vhdl_node* tempVal = design.node("temp_val");
    vhdl_node* hold = design.nodes.back().get();
    ASSERT_NE(tempVal, nullptr);
    EXPECT_EQ(hold->holdOf, tempVal);
    EXPECT_EQ(hold->period, 0.0);  // no generic ts
    ASSERT_EQ(design.instances.size(), 1u);
    const vhdl_analog_instance& record = design.instances[0]->record;
    EXPECT_EQ(record.node_count, 4);
    EXPECT_EQ(record.data_bytes, 8);
    EXPECT_EQ(record.state_bytes, 0);
    EXPECT_EQ(record.parent, scope);
    EXPECT_TRUE(record.setup && record.evaluate && record.ac);
    EXPECT_EQ(record.step_check, nullptr);
    EXPECT_EQ(record.accepted, nullptr);
    EXPECT_EQ(std::vector<vhdl_node*>(record.nodes, record.nodes + 4),
        (std::vector<vhdl_node*>{ports[0], tempVal, hold, ports[1]}));
}

// Reinterprets the bits without conversion, for generic values given as raw bytes.
double bitsAsDouble(uint64_t bits)
{
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

struct GenericCase {
    const char* label;
    Generics generics;
    double period;
};

class GenericTs : public ::testing::TestWithParam<GenericCase> { };

// The hold's period and the data block's ts come from generic ts.
TEST_P(GenericTs, GivesThePeriod)
{
    Design design;
    CompPorts ports(design);
    ASSERT_EQ(elaborateComp(design, ports, GetParam().generics), 1);
    EXPECT_EQ(design.nodes.back()->period, GetParam().period);
    double ts;
    std::memcpy(&ts, design.instances.at(0)->record.data, sizeof ts);
    EXPECT_EQ(ts, GetParam().period);
}

const unsigned char kFourBytes[4] = {0x01, 0x02, 0x03, 0x04};
const double kSixteenBytes[2] = {3e-3, 7.0};
const int64_t kWidth = 12;

// A repeated ts keeps the last value, and other names are ignored. An empty value or a name in
// another case leaves the period at 0. A short value is expected to read as its bytes followed by
// zeros; a long one as its first eight bytes.
INSTANTIATE_TEST_SUITE_P(Values, GenericTs,
    ::testing::Values(GenericCase{"Missing", Generics(), 0.0}, GenericCase{"Given", Generics().real("ts", 2e-6), 2e-6},
        GenericCase{"RepeatedKeepsLast", Generics().real("ts", 2e-6).real("ts", 1e-6), 1e-6},
        GenericCase{"ShortReadsZeroExtended", Generics().add("ts", kFourBytes, 4), bitsAsDouble(0x04030201u)},
        GenericCase{"LongReadsFirstEightBytes", Generics().add("ts", kSixteenBytes, 16), 3e-3},
        GenericCase{"OthersIgnored", Generics().add("width", &kWidth, 8).real("ts", 5e-6), 5e-6},
        GenericCase{"EmptyValue", Generics().add("ts", nullptr, 0), 0.0},
        GenericCase{"CaseSensitive", Generics().real("TS", 5e-6), 0.0}),
    [](const auto& p) { return std::string(p.param.label); });

struct AboveCase {
    const char* label;
    double input, thres;
    int64_t above;
};

class InitialAbove : public ::testing::TestWithParam<AboveCase> { };

// Checks the initial above signal, the saved and current state difference input - thres, and the
// state bytes at offsets 8 and 16.
TEST_P(InitialAbove, FollowsInputMinusThres)
{
    const AboveCase& c = GetParam();
    Design design;
    CompPorts ports(design, c.input, c.thres);
    ASSERT_EQ(elaborateComp(design, ports), 1);
    const vhdlrun::AnalogInstance& instance = *design.instances.at(0);
    EXPECT_EQ(design.signal("input_attr_above1")->record.value, c.above);
    EXPECT_EQ(design.signal("crossing")->record.value, 0);
    EXPECT_EQ(instance.stateReal(0), c.input - c.thres);
    EXPECT_EQ(instance.savedReal(0), c.input - c.thres);
    EXPECT_EQ(instance.stateWord(8), 0);
    EXPECT_EQ(instance.state[16], c.above ? 0x80 : 0x00);
}

// Equal inputs give a difference of 0, which counts as not above. 1e-300 minus 0 is still
// positive, so JustAbove gives 1.
INSTANTIATE_TEST_SUITE_P(Values, InitialAbove,
    ::testing::Values(AboveCase{"Above", 1.0, 0.0, 1}, AboveCase{"Equal", 0.5, 0.5, 0},
        AboveCase{"Below", -1.0, 0.0, 0}, AboveCase{"JustAbove", 1e-300, 0.0, 1}),
    [](const auto& p) { return std::string(p.param.label); });

}  // namespace
