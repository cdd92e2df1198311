// What the runtime passes is not trusted: malformed calls are refused
// cleanly, without reading or writing past what the caller gave. Arrays here
// are heap blocks of exactly the stated size, so AddressSanitizer sees any
// stray access.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>

#include "UnitLibrary.h"

namespace {

using namespace unittest;
using vhdlrun::Design;

// An exact-size heap copy of a small array.
template <typename T>
std::unique_ptr<T[]> exact(std::initializer_list<T> values)
{
    auto block = std::make_unique<T[]>(values.size());
    std::copy(values.begin(), values.end(), block.get());
    return block;
}

struct GenericAbuse {
    const char* label;
    int count;
    bool names, sizes, data;  // whether each array is given
    int size;                 // of the one value
    bool nullName;
};

class UntrustedGenerics : public ::testing::TestWithParam<GenericAbuse> { };

// Refused before anything is created in the runtime.
TEST_P(UntrustedGenerics, RefusedCleanly)
{
    const GenericAbuse& c = GetParam();
    Design design;
    CompPorts ports(design);
    auto names = exact<const char*>({c.nullName ? nullptr : "ts"});
    auto sizes = exact<int>({c.size});
    auto data = std::make_unique<unsigned char[]>(8);
    const char* const* table = nullptr;
    EXPECT_EQ(
        compLibrary().elaborate()(design.newScope("u"), "behav", ports.nodes.data(), 5, kCompCodes, &table, c.count,
            c.names ? names.get() : nullptr, c.sizes ? sizes.get() : nullptr, c.data ? data.get() : nullptr),
        0);
    EXPECT_TRUE(design.calls.empty());
    EXPECT_TRUE(design.instances.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, UntrustedGenerics,
    ::testing::Values(GenericAbuse{"NegativeCount", -1, true, true, true, 8, false},
        GenericAbuse{"NegativeSize", 1, true, true, true, -8, false},
        GenericAbuse{"HugeSize", 1, true, true, true, INT_MAX, false},
        GenericAbuse{"NullNames", 1, false, true, true, 8, false},
        GenericAbuse{"NullSizes", 1, true, false, true, 8, false},
        GenericAbuse{"NullData", 1, true, true, false, 8, false},
        GenericAbuse{"NullName", 1, true, true, true, 8, true}),
    [](const auto& p) { return std::string(p.param.label); });

TEST(UntrustedGenerics, EmptyListNeedsNoArrays)
{
    Design design;
    CompPorts ports(design);
    const char* const* table = nullptr;
    EXPECT_EQ(compLibrary().elaborate()(design.newScope("u"), "behav", ports.nodes.data(), 5, kCompCodes, &table, 0,
                  nullptr, nullptr, nullptr),
        1);
}

struct PortAbuse {
    const char* label;
    int count;          // passed as the port count; the arrays hold exactly this many
    bool nodes, codes;  // whether each array is given
    bool nullNode;      // the first node handle is null
    bool namesOut;      // whether argument 6 is given
};

class UntrustedPorts : public ::testing::TestWithParam<PortAbuse> { };

TEST_P(UntrustedPorts, RefusedCleanly)
{
    const PortAbuse& c = GetParam();
    Design design;
    const std::size_t n = c.count > 0 ? static_cast<std::size_t>(c.count) : 0;
    auto nodes = std::make_unique<vhdl_node*[]>(n ? n : 1);
    auto codes = std::make_unique<int[]>(n ? n : 1);
    for (std::size_t k = 0; k < n; ++k) {
        nodes[k] = (k == 0 && c.nullNode) ? nullptr : design.newNode("p", 0.0);
        codes[k] = k < 5 ? kCompCodes[k] : 1;
    }
    const char* const* table = nullptr;
    EXPECT_EQ(compLibrary().elaborate()(design.newScope("u"), "behav", c.nodes ? nodes.get() : nullptr, c.count,
                  c.codes ? codes.get() : nullptr, c.namesOut ? &table : nullptr, 0, nullptr, nullptr, nullptr),
        0);
    EXPECT_EQ(table, nullptr);
    EXPECT_TRUE(design.calls.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, UntrustedPorts,
    ::testing::Values(PortAbuse{"NegativeCount", -5, true, true, false, true},
        PortAbuse{"ShortArrays", 2, true, true, false, true}, PortAbuse{"NullNodes", 5, false, true, false, true},
        PortAbuse{"NullCodes", 5, true, false, false, true}, PortAbuse{"NullNode", 5, true, true, true, true},
        PortAbuse{"NullNamesOut", 5, true, true, false, false}),
    [](const auto& p) { return std::string(p.param.label); });

// Without a runtime design every creating call fails; elaborate says so.
TEST(UntrustedRuntime, FailedCreationGivesZero)
{
    vhdl_node* nodes[2] = {};
    {
        Design design;
        nodes[0] = design.newNode("in", 0.0);
        nodes[1] = design.newNode("out", 0.0);
        const char* const* table = nullptr;
        // The nodes belong to this design; elaboration would succeed here.
        ASSERT_EQ(
            negLibrary().elaborate()(nullptr, "behav", nodes, 2, kNegCodes, &table, 0, nullptr, nullptr, nullptr), 1);
    }
    const char* const* table = nullptr;
    auto dangling = exact<vhdl_node*>({reinterpret_cast<vhdl_node*>(8), reinterpret_cast<vhdl_node*>(16)});
    EXPECT_EQ(
        negLibrary().elaborate()(nullptr, "behav", dangling.get(), 2, kNegCodes, &table, 0, nullptr, nullptr, nullptr),
        0);
}

TEST(UntrustedLookups, NullArgumentsAreIgnored)
{
    const UnitLibrary& library = compLibrary();
    auto lookup = library.function<void (*)(const char*, void*)>("pkg_dllif_lookup_identifier");
    auto all = library.function<void (*)(void*)>("pkg_dllif_get_all_declared");
    auto order = library.function<const void* (*)(int*)>("pkg_dllif_get_symbols_in_decl_order");
    unsigned char result[16];
    std::memset(result, 0xff, sizeof result);
    lookup(nullptr, result);
    uint32_t count;
    std::memcpy(&count, result, sizeof count);
    EXPECT_EQ(count, 0u);
    lookup("comp", nullptr);
    all(nullptr);
    EXPECT_NE(order(nullptr), nullptr);
}

TEST(UntrustedRecords, MalformedProcessAndMissingProposal)
{
    Design design;
    CompPorts ports(design, -1.0, 0.0);
    ASSERT_EQ(elaborateComp(design, ports), 1);
    vhdlrun::Process& p1 = *design.processes.at(0);
    p1.signals[0] = nullptr;
    EXPECT_EQ(design.runProcess(p1, 0), 0);

    vhdlrun::AnalogInstance& instance = *design.instances.at(0);
    ports.input()->value = 1.0;
    EXPECT_EQ(design.stepCheck(instance, 1e-3, 1e-6, nullptr), 0);  // rejected, nowhere to propose
}

}  // namespace
