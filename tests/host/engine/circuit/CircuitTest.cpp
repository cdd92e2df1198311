// The network's name look-ups: elements and nodes found by name during the
// build and after it, by a scan at first and by the tables once names are
// looked up often, always the same answer.
#include <gtest/gtest.h>

#include <string>

#include "circuit/Circuit.h"

namespace {

// "n3" and the like (appended: GCC 12 warns wrongly about "n" + text).
std::string Named(const char* prefix, int k)
{
    std::string name = prefix;
    name.append(std::to_string(k));
    return name;
}

// A chain of resistors: R1 from n0 to n1, R2 from n1 to n2, ...
std::string Chain(int n)
{
    std::string text = "V1 VSRC n0 0 V=1\n";
    for (int k = 1; k <= n; ++k)
        text.append(Named("R", k))
            .append(" RES ")
            .append(Named("n", k - 1))
            .append(" ")
            .append(Named("n", k))
            .append("\n");
    text.append("RLAST RES ").append(Named("n", n)).append(" 0\n");
    return text;
}

TEST(Circuit, NamesAreFoundAfterTheBuildByScanAndByTable)
{
    constexpr int kSections = 40;  // more look-ups below than are made by a scan
    engine::Netlist netlist;
    ASSERT_FALSE(engine::readNetlistText(Chain(kSections), "chain.net", netlist));
    engine::ModelLibrary library;
    ASSERT_FALSE(library.load(TOY_LIBRARY));
    engine::Circuit circuit;
    ASSERT_FALSE(circuit.build(netlist, library));
    ASSERT_EQ(circuit.instanceCount(), static_cast<size_t>(kSections + 2));
    ASSERT_EQ(circuit.nodeCount(), kSections + 1);
    for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i < circuit.instanceCount(); ++i) {
            const std::string name = circuit.instance(i).useName();
            EXPECT_EQ(circuit.findInstance(name), static_cast<int>(i)) << name << ", round " << round;
        }
        for (int k = 0; k < circuit.nodeCount(); ++k) {
            const std::string name = circuit.nodeName(k);
            EXPECT_EQ(circuit.findNode(name), k) << name << ", round " << round;
            EXPECT_EQ(name, Named("n", k)) << "nodes are numbered as first connected";
        }
        EXPECT_EQ(circuit.findInstance("R0"), -1);
        EXPECT_EQ(circuit.findInstance("r1"), -1) << "names are case-sensitive";
        EXPECT_EQ(circuit.findNode("n999"), -1);
        EXPECT_EQ(circuit.findNode("0"), -2);
    }
    EXPECT_EQ(circuit.pinNode(1, 0), circuit.findNode("n0"));
    EXPECT_EQ(circuit.pinNode(1, 1), circuit.findNode("n1"));
    EXPECT_EQ(circuit.pinNode(circuit.instanceCount() - 1, 1), -1);
}

TEST(Circuit, DuplicateElementNamesAreRefusedDuringTheBuild)
{
    engine::Netlist netlist;
    ASSERT_FALSE(engine::readNetlistText(Chain(3).append("R2 RES n0 n3\n"), "dup.net", netlist));
    engine::ModelLibrary library;
    ASSERT_FALSE(library.load(TOY_LIBRARY));
    engine::Circuit circuit;
    const engine::Error e = circuit.build(netlist, library);
    ASSERT_TRUE(e);
    EXPECT_NE(e.text.find("R2 is used twice"), std::string::npos) << e.text;
}

}  // namespace
