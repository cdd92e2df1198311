// The design-unit interface of both libraries, read the way the runtime
// reads it: exports resolved by name, every record walked by byte offsets.
#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "UnitLibrary.h"

namespace {

using unittest::UnitLibrary;

// Raw reads at a byte offset from a record.
uint64_t word(const void* record, std::size_t offset)
{
    // memcpy reads a field at any offset without depending on its alignment.
    uint64_t value;
    std::memcpy(&value, static_cast<const char*>(record) + offset, sizeof value);
    return value;
}
// Records often pack two 32-bit fields into one word, as at offsets 16 and 20.
uint32_t u32(const void* record, std::size_t offset)
{
    uint32_t value;
    std::memcpy(&value, static_cast<const char*>(record) + offset, sizeof value);
    return value;
}
// Pointers are stored as 8-byte words, so they are read as a word and then reinterpreted.
const void* pointer(const void* record, std::size_t offset)
{
    return reinterpret_cast<const void*>(word(record, offset));
}
std::string text(const void* record, std::size_t offset)
{
    // A null string pointer becomes "<null>". The comparison then reports a mismatch instead of
    // constructing a std::string from a null pointer.
    const auto* chars = static_cast<const char*>(pointer(record, offset));
    return chars ? chars : "<null>";
}
double real(const void* record, std::size_t offset)
{
    double value;
    std::memcpy(&value, static_cast<const char*>(record) + offset, sizeof value);
    return value;
}
// Element i of an array of pointers.
const void* at(const void* array, std::size_t i) { return pointer(array, 8 * i); }

// The names of the defined global symbols in the ELF file's dynamic symbol table.
std::set<std::string> dynamicExports(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> image{std::istreambuf_iterator<char>(file), {}};
    std::set<std::string> names;
    // A file too short for an ELF header yields an empty set, which then differs from kExports.
    if (image.size() < sizeof(Elf64_Ehdr))
        return names;
    Elf64_Ehdr header;
    std::memcpy(&header, image.data(), sizeof header);
    // The section headers are copied from e_shoff, e_shnum entries in all.
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    std::memcpy(sections.data(), image.data() + header.e_shoff, header.e_shnum * sizeof(Elf64_Shdr));
    for (const Elf64_Shdr& section : sections) {
        if (section.sh_type != SHT_DYNSYM)
            continue;
        // sh_link of a dynamic symbol section names its string table, and st_name is an offset
        // into that table.
        const char* strings = image.data() + sections[section.sh_link].sh_offset;
        for (std::size_t i = 0; i < section.sh_size / sizeof(Elf64_Sym); ++i) {
            Elf64_Sym symbol;
            std::memcpy(&symbol, image.data() + section.sh_offset + i * sizeof symbol, sizeof symbol);
            const int binding = ELF64_ST_BIND(symbol.st_info);
            // Undefined entries are imports, so only defined global or weak symbols count as
            // exported.
            if (symbol.st_shndx != SHN_UNDEF && (binding == STB_GLOBAL || binding == STB_WEAK))
                names.insert(strings + symbol.st_name);
        }
    }
    return names;
}

// Eleven pkg_dllif functions plus elaborate. The export test compares for equality, so an extra
// export fails just as a missing one does.
const std::set<std::string> kExports = {"pkg_dllif_get_package_name", "pkg_dllif_get_entity_name",
    "pkg_dllif_get_library_name", "pkg_dllif_get_dependencies", "pkg_dllif_get_local_scopes",
    "pkg_dllif_get_compilation_time", "pkg_dllif_get_major_version", "pkg_dllif_get_minor_version",
    "pkg_dllif_get_all_declared", "pkg_dllif_get_symbols_in_decl_order", "pkg_dllif_lookup_identifier", "elaborate"};

// A declaration as the table lists it.
struct Declaration {
    const char* name;
    // This is compared with the symbol record's first word.
    uint64_t kind;
    const char* type;
    // This decides whether an initial expression is expected, and whether the word at offset 40 is
    // 0x100 or 0.
    bool hasDefault;
    double defaultValue;
    // line, column and defaultSerial belong to the default expression, and they are all 0 when
    // there is none.
    uint32_t line, column, defaultSerial;
    // The scope is compared with word 0 of the scope record, using the same ids 1 and 2 that the
    // local scopes list carries.
    uint64_t scope;
    // serial, index and classCode are checked at symbol offsets 64, 68 and 72.
    uint32_t serial, index;
    uint64_t classCode;
};

// unitSerial is checked at offset 48 of the unit record. lastSerial ends the run of odd serials
// that starts at 303.
struct UnitExpectation {
    const char* unit;
    std::string path;
    uint64_t compilationTime;
    uint32_t unitSerial;
    uint32_t lastSerial;
    std::vector<std::pair<const char*, uint64_t>> ports;  // name, mode
    std::vector<const char*> architectureDeclarations;
    std::vector<const char*> visible;
    std::vector<Declaration> declarations;
};

// The comp unit uses the serials 303 to 353, which are 26 odd values. These are the real type and
// its range at 303 to 309, ports and defaults from 311, the boolean type at 337, crossing's
// literal, conversion and symbol at 339 to 343, the unit at 345, and the integer type at 347 to
// 353.
const UnitExpectation kComp = {"comp", unittest::compPath(), 0x01CE99E9B4E3AD4FULL, 345, 353,
    {{"input", 1}, {"val1", 1}, {"val2", 1}, {"thres", 1}, {"val", 2}}, {"temp_val", "crossing"},
    {"input", "thres", "ts", "val", "val1", "val2"},
    {
        {"input", 2, "real", true, 0.0, 27, 38, 311, 1, 313, 0, 19},
        {"val1", 2, "real", true, 1.0, 28, 37, 315, 1, 317, 0, 19},
        {"val2", 2, "real", true, -1.0, 29, 37, 319, 1, 321, 0, 19},
        {"thres", 2, "real", true, 0.0, 30, 38, 323, 1, 325, 0, 19},
        {"val", 2, "real", false, 0.0, 0, 0, 0, 1, 327, 0, 19},
        {"ts", 5, "real", true, 0.0, 26, 26, 329, 1, 331, 1, 13},
        {"temp_val", 2, "real", true, 0.0, 2, 31, 333, 2, 335, 2, 12},
        {"crossing", 3, "boolean", true, 0.0, 3, 32, 341, 2, 343, 3, 10},
    }};

// The neg unit never reaches the integer or boolean types, so its run stops at the unit serial
// 323. That gives the 11 odd values from 303.
const UnitExpectation kNeg = {"neg", unittest::negPath(), 0x01CE99E9B39A5C01ULL, 323, 323, {{"input", 1}, {"val", 2}},
    {"temp_val"}, {"input", "ts", "val"},
    {
        {"input", 2, "real", false, 0.0, 0, 0, 0, 1, 311, 0, 20},
        {"val", 2, "real", false, 0.0, 0, 0, 0, 1, 313, 0, 20},
        {"ts", 5, "real", true, 0.0, 26, 26, 315, 1, 317, 1, 13},
        {"temp_val", 2, "real", true, 0.0, 2, 31, 319, 2, 321, 2, 12},
    }};

class SymbolTable : public ::testing::TestWithParam<const UnitExpectation*> {
protected:
    void SetUp() override
    {
        // Each test loads the library afresh from the unit's path, while the sets below accumulate
        // over one test.
        library_ = std::make_unique<UnitLibrary>(GetParam()->path);
        // A fatal failure in SetUp means the test body never runs against a missing library.
        ASSERT_TRUE(library_->loaded());
    }
    template <typename F>
    F get(const char* name)
    {
        auto f = library_->function<F>(name);
        // A missing export is reported by name, but the null pointer is still returned.
        EXPECT_NE(f, nullptr) << name;
        return f;
    }
    // Records every serial it meets, to check them as a whole afterwards.
    void serial(uint32_t value) { EXPECT_TRUE(serials_.insert(value).second) << "serial " << value << " twice"; }

    // An expression record; literals also checked for value and type name.
    void checkLiteral(const void* expression, uint32_t kind, double value, const char* typeName, uint32_t line,
        uint32_t column, uint32_t serialNumber)
    {
        ASSERT_NE(expression, nullptr);
        // The literal's first word points at a type record whose name sits at offset 0.
        EXPECT_EQ(text(pointer(expression, 0), 0), typeName);
        EXPECT_EQ(pointer(expression, 8), nullptr);
        EXPECT_EQ(u32(expression, 16), 0u);
        EXPECT_EQ(u32(expression, 20), kind);
        // Kind 110 holds a double and other kinds hold a 64-bit integer. For example, the integer
        // low bound reads as -2147483648.
        if (kind == 110)
            EXPECT_EQ(real(expression, 24), value);
        else
            EXPECT_EQ(static_cast<int64_t>(word(expression, 24)), static_cast<int64_t>(value));
        EXPECT_EQ(u32(expression, 32), line);
        EXPECT_EQ(u32(expression, 36), column);
        EXPECT_EQ(word(expression, 40), 0u);
        EXPECT_EQ(u32(expression, 48), 0u);
        EXPECT_EQ(u32(expression, 52), serialNumber);
        EXPECT_EQ(word(expression, 56), 0u);
        serial(serialNumber);
    }

    // A type record with its definition, package reference and serials.
    void checkType(const void* type)
    {
        // One type is shared by many symbols. Checking it only once also keeps its serial from
        // being recorded twice, which serial() would reject as a duplicate.
        if (!types_.insert(type).second)
            return;
        const std::string name = text(type, 0);
        struct Known {
            uint32_t typeClass, serial, code, rangeSerial, lowSerial, highSerial;
            double low, high;
        };
        // Only these three type names are accepted. low and high are the expected bounds of the
        // range.
        static const std::map<std::string, Known> known = {
            {"real", {3, 309, 119, 307, 303, 305, -1.7e308, 1.7e308}},
            {"integer", {1, 353, 109, 351, 347, 349, -2147483648.0, 2147483647.0}},
            {"boolean", {2, 337, 123, 0, 0, 0, 0, 0}},
        };
        ASSERT_TRUE(known.count(name)) << name;
        const Known& expected = known.at(name);
        EXPECT_EQ(word(type, 8), 0u);
        EXPECT_EQ(u32(type, 16), expected.typeClass);
        EXPECT_EQ(u32(type, 20), 1u);
        const void* definition = pointer(type, 24);
        ASSERT_NE(definition, nullptr);
        // The boolean type holds two 32-byte literal records, false then true, at positions 0 and
        // 1. The other types hold a range whose low and high literals are 64-byte records, one
        // after the other.
        if (expected.typeClass == 2) {
            EXPECT_EQ(u32(definition, 0), 1u);
            EXPECT_EQ(u32(definition, 4), 2u);
            const auto* literals = static_cast<const char*>(pointer(definition, 8));
            for (uint32_t position = 0; position < 2; ++position) {
                const void* literal = literals + 32 * position;
                EXPECT_EQ(text(literal, 0), position ? "true" : "false");
                EXPECT_EQ(u32(literal, 8), 0u);
                EXPECT_EQ(u32(literal, 12), position);
                EXPECT_EQ(word(literal, 16), 0u);
                EXPECT_EQ(word(literal, 24), 0u);
            }
        } else {
            const void* range = pointer(definition, 0);
            EXPECT_EQ(word(definition, 8), 0u);
            ASSERT_NE(range, nullptr);
            EXPECT_EQ(pointer(range, 0), nullptr);
            EXPECT_EQ(u32(range, 16), 2u);
            EXPECT_EQ(u32(range, 20), 14u);
            EXPECT_EQ(u32(range, 52), expected.rangeSerial);
            serial(expected.rangeSerial);
            const auto* bounds = static_cast<const char*>(pointer(range, 8));
            // Real bounds are kind 110 literals and integer bounds are kind 109.
            const uint32_t literalKind = expected.typeClass == 3 ? 110 : 109;
            checkLiteral(bounds, literalKind, expected.low, name.c_str(), 0, 0, expected.lowSerial);
            checkLiteral(bounds + 64, literalKind, expected.high, name.c_str(), 0, 0, expected.highSerial);
        }
        // Every type points at the same kind of package record as dependency 0 in
        // IdentifiesTheUnit: 3, 1, "standard", "std".
        const void* package = pointer(type, 32);
        ASSERT_NE(package, nullptr);
        EXPECT_EQ(u32(package, 0), 3u);
        EXPECT_EQ(u32(package, 4), 1u);
        EXPECT_EQ(text(package, 8), "standard");
        EXPECT_EQ(text(package, 16), "std");
        EXPECT_EQ(word(package, 24), 0u);
        EXPECT_EQ(word(type, 40), 0u);
        EXPECT_EQ(u32(type, 48), expected.serial);
        EXPECT_EQ(u32(type, 52), expected.code);
        EXPECT_EQ(word(type, 56), 0u);
        serial(expected.serial);
    }

    // A symbol record against its row of the table.
    void checkSymbol(const void* symbol)
    {
        ASSERT_NE(symbol, nullptr);
        // The same symbol is reached from the visible list, the port list and the architecture
        // region, and it is checked only once.
        if (!symbols_.insert(symbol).second)
            return;
        const std::string name = text(symbol, 8);
        const auto& rows = GetParam()->declarations;
        // A symbol whose name has no row fails here.
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const Declaration& d) { return name == d.name; });
        ASSERT_NE(row, rows.end()) << name;
        SCOPED_TRACE(name);
        EXPECT_EQ(word(symbol, 0), row->kind);
        const void* type = pointer(symbol, 16);
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(text(type, 0), row->type);
        checkType(type);
        const void* initial = pointer(symbol, 24);
        // There are three shapes: no initial value; for crossing, a conversion to boolean wrapping
        // an integer literal at offset 8; otherwise a real literal.
        if (!row->hasDefault) {
            EXPECT_EQ(initial, nullptr);
        } else if (row->kind == 3) {
            // crossing: a conversion to boolean over the integer literal 0.
            ASSERT_NE(initial, nullptr);
            EXPECT_EQ(text(pointer(initial, 0), 0), "boolean");
            EXPECT_EQ(u32(initial, 16), 1u);
            EXPECT_EQ(u32(initial, 20), 108u);
            EXPECT_EQ(word(initial, 24), 0u);
            EXPECT_EQ(u32(initial, 32), row->line);
            EXPECT_EQ(u32(initial, 36), row->column);
            EXPECT_EQ(u32(initial, 52), row->defaultSerial);
            serial(row->defaultSerial);
            // The inner literal's serial 339 falls between boolean's 337 and the conversion's 341.
            checkLiteral(pointer(initial, 8), 109, 0, "integer", 3, 32, 339);
            // Only this path reaches the integer type, which adds serials 347 to 353 to comp's
            // run.
            checkType(pointer(pointer(initial, 8), 0));  // integer
        } else {
            checkLiteral(initial, 110, row->defaultValue, "real", row->line, row->column, row->defaultSerial);
        }
        const void* quantity = pointer(symbol, 32);
        // Kind 2 symbols carry a six-word record whose first word is 1 and whose other words are
        // zero. Every other kind has null here.
        if (row->kind == 2) {
            ASSERT_NE(quantity, nullptr);
            for (std::size_t w = 0; w < 6; ++w)
                EXPECT_EQ(word(quantity, 8 * w), w == 0 ? 1u : 0u);
        } else {
            EXPECT_EQ(quantity, nullptr);
        }
        EXPECT_EQ(word(symbol, 40), row->hasDefault ? 0x100u : 0u);
        const void* scope = pointer(symbol, 48);
        ASSERT_NE(scope, nullptr);
        EXPECT_EQ(word(scope, 0), row->scope);
        EXPECT_EQ(word(symbol, 56), 0u);
        EXPECT_EQ(u32(symbol, 64), row->serial);
        EXPECT_EQ(u32(symbol, 68), row->index);
        EXPECT_EQ(word(symbol, 72), row->classCode);
        serial(row->serial);
    }

    std::unique_ptr<UnitLibrary> library_;
    // This collects every serial met in one test, so the summary test can compare them with the
    // expected run.
    std::set<uint32_t> serials_;
    std::set<const void*> types_, symbols_;
};

TEST_P(SymbolTable, ExportsExactlyTheInterfaceFunctions)
{
    EXPECT_EQ(dynamicExports(GetParam()->path), kExports);
    // Internal routines stay out of reach of the loader.
    for (const char* hidden : {"array_to_text", "reals_close", "generic_lookup_sized", "this_unit"})
        EXPECT_EQ(library_->symbol(hidden), nullptr) << hidden;
}

TEST_P(SymbolTable, IdentifiesTheUnit)
{
    const UnitExpectation& unit = *GetParam();
    // The package name and the entity name are both the unit's name, and the library name is
    // empty.
    EXPECT_STREQ(get<const char* (*)()>("pkg_dllif_get_package_name")(), unit.unit);
    EXPECT_STREQ(get<const char* (*)()>("pkg_dllif_get_entity_name")(), unit.unit);
    EXPECT_STREQ(get<const char* (*)()>("pkg_dllif_get_library_name")(), "");
    EXPECT_EQ(get<uint64_t (*)()>("pkg_dllif_get_compilation_time")(), unit.compilationTime);
    EXPECT_EQ(get<int (*)()>("pkg_dllif_get_major_version")(), 1);
    EXPECT_EQ(get<int (*)()>("pkg_dllif_get_minor_version")(), 9);

    // The dependencies form a null-terminated array of pointers holding a single entry.
    const void* dependencies = get<const void* (*)()>("pkg_dllif_get_dependencies")();
    ASSERT_NE(dependencies, nullptr);
    const void* standard = at(dependencies, 0);
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(u32(standard, 0), 3u);
    EXPECT_EQ(u32(standard, 4), 1u);
    EXPECT_EQ(text(standard, 8), "standard");
    EXPECT_EQ(text(standard, 16), "std");
    EXPECT_EQ(at(dependencies, 1), nullptr);

    const void* scopes = get<const void* (*)()>("pkg_dllif_get_local_scopes")();
    ASSERT_NE(scopes, nullptr);
    // Scope k sits at index k - 1 and carries id k. A null pointer follows the second scope.
    for (uint64_t id : {1u, 2u}) {
        const void* scope = at(scopes, id - 1);
        ASSERT_NE(scope, nullptr);
        EXPECT_EQ(word(scope, 0), id);
        EXPECT_EQ(text(scope, 8), "");
        EXPECT_EQ(text(scope, 16), "");
        EXPECT_EQ(word(scope, 24), 0u);
    }
    EXPECT_EQ(at(scopes, 2), nullptr);
}

// Every record reachable from the unit summary, with all serials of the unit
// forming the unbroken odd run from 303.
TEST_P(SymbolTable, SummaryAndAllRecords)
{
    const UnitExpectation& unit = *GetParam();
    // The buffer has one spare word past the 13 the call may fill. The 0xdeadbeef sentinel in word
    // 13 catches any overrun.
    uint64_t summary[14];
    std::fill(std::begin(summary), std::end(summary), 0xdeadbeefu);
    get<void (*)(void*)>("pkg_dllif_get_all_declared")(summary);
    EXPECT_EQ(summary[13], 0xdeadbeefu) << "wrote past 13 words";
    EXPECT_EQ(summary[0], 2u);
    EXPECT_EQ(summary[1], unit.visible.size());
    EXPECT_EQ(summary[2], 0u);
    // Word 3 holds two 32-bit fields, and both equal 1.
    EXPECT_EQ(u32(summary, 24), 1u);
    EXPECT_EQ(u32(summary, 28), 1u);
    EXPECT_EQ(summary[4], 0u);
    EXPECT_EQ(summary[5], 0u);
    for (int w = 7; w <= 10; ++w)
        EXPECT_EQ(summary[w], 0u);

    // Word 6 points at a null-terminated list of the visible symbols.
    const void* visible = pointer(summary, 48);
    std::vector<std::string> names;
    for (std::size_t i = 0; at(visible, i); ++i) {
        names.push_back(text(at(visible, i), 8));
        checkSymbol(at(visible, i));
    }
    EXPECT_EQ(names, std::vector<std::string>(unit.visible.begin(), unit.visible.end()));
    // The order is byte order, as strcmp gives: "input", "thres", "ts", "val", "val1", "val2".
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end(),
        [](const std::string& a, const std::string& b) { return std::strcmp(a.c_str(), b.c_str()) < 0; }));

    // Word 11 is the unit record. Its architecture list at offset 40 must be the same pointer as
    // summary word 12.
    const void* record = pointer(summary, 88);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(text(record, 0), unit.unit);
    EXPECT_EQ(word(pointer(record, 8), 0), 1u);
    EXPECT_EQ(word(record, 24), 0u);
    EXPECT_EQ(word(record, 32), 1u);
    EXPECT_EQ(pointer(record, 40), pointer(summary, 96));
    EXPECT_EQ(u32(record, 48), unit.unitSerial);
    EXPECT_EQ(u32(record, 52), 0u);
    EXPECT_EQ(word(record, 56), 0u);
    serial(unit.unitSerial);

    const void* lists = pointer(record, 16);
    ASSERT_NE(lists, nullptr);
    // The port count sits at word 0 and the port array at offset 8. Each port is a symbol pointer
    // followed by a mode.
    ASSERT_EQ(word(lists, 0), unit.ports.size());
    for (std::size_t k = 0; k < unit.ports.size(); ++k) {
        const void* port = at(pointer(lists, 8), k);
        EXPECT_EQ(text(pointer(port, 0), 8), unit.ports[k].first);
        EXPECT_EQ(word(port, 8), unit.ports[k].second);
        checkSymbol(pointer(port, 0));
    }
    // A second list, of count 1 at offset 16 with its array at 24, holds only ts.
    ASSERT_EQ(word(lists, 16), 1u);
    EXPECT_EQ(text(at(pointer(lists, 24), 0), 8), "ts");

    const void* architecture = at(pointer(record, 40), 0);
    ASSERT_NE(architecture, nullptr);
    EXPECT_EQ(text(architecture, 0), "behav");
    const void* region = pointer(architecture, 8);
    EXPECT_EQ(word(region, 0), 0u);
    // The region holds a count at word 1 and an array at offset 16, in the same order as
    // architectureDeclarations.
    ASSERT_EQ(word(region, 8), unit.architectureDeclarations.size());
    for (std::size_t i = 0; i < unit.architectureDeclarations.size(); ++i) {
        EXPECT_EQ(text(at(pointer(region, 16), i), 8), unit.architectureDeclarations[i]);
        checkSymbol(at(pointer(region, 16), i));
    }
    for (std::size_t w = 3; w < 16; ++w)
        EXPECT_EQ(word(region, 8 * w), 0u);

    // As many distinct symbol records were reached as the table has rows.
    EXPECT_EQ(symbols_.size(), unit.declarations.size());
    std::set<uint32_t> run;
    // For neg, this builds 303, 305 and so on up to 323. Equality then rules out gaps, extra
    // serials and serials from outside the run.
    for (uint32_t s = 303; s <= unit.lastSerial; s += 2)
        run.insert(s);
    EXPECT_EQ(serials_, run);
}

TEST_P(SymbolTable, DeclarationOrderListsInputThenTs)
{
    int count = 0;
    const void* entries = get<const void* (*)(int*)>("pkg_dllif_get_symbols_in_decl_order")(&count);
    ASSERT_EQ(count, 2);
    ASSERT_NE(entries, nullptr);
    for (int i = 0; i < 2; ++i) {
        // Entries are 16 bytes each: a tag of 2 at offset 0 and a symbol pointer at offset 8.
        const void* entry = static_cast<const char*>(entries) + 16 * i;
        EXPECT_EQ(u32(entry, 0), 2u);
        EXPECT_EQ(text(pointer(entry, 8), 8), i == 0 ? "input" : "ts");
    }
}

// There is one instantiation per unit, named after the unit.
INSTANTIATE_TEST_SUITE_P(
    Units, SymbolTable, ::testing::Values(&kComp, &kNeg), [](const auto& p) { return std::string(p.param->unit); });

struct LookupCase {
    bool comp;
    const char* name;
    uint32_t count;
    uint32_t tag;        // of the one entry
    const char* record;  // its record's name
};

class Lookup : public ::testing::TestWithParam<LookupCase> { };

TEST_P(Lookup, FindsExactNames)
{
    const LookupCase& c = GetParam();
    const UnitLibrary& library = c.comp ? unittest::compLibrary() : unittest::negLibrary();
    auto lookup = library.function<void (*)(const char*, void*)>("pkg_dllif_lookup_identifier");
    ASSERT_NE(lookup, nullptr);
    unsigned char result[16];
    // The 0xff fill makes an unwritten count show up as a mismatch.
    std::memset(result, 0xff, sizeof result);
    lookup(c.name, result);
    ASSERT_EQ(u32(result, 0), c.count);
    // Even when nothing is found, the entry pointer is not null.
    ASSERT_NE(pointer(result, 8), nullptr);
    if (c.count == 0)
        return;
    const void* entry = pointer(result, 8);
    EXPECT_EQ(u32(entry, 0), c.tag);
    const void* record = pointer(entry, 8);
    // Tag 5 points at the unit record, whose name sits at offset 0. Other tags point at symbols,
    // whose names sit at offset 8.
    EXPECT_EQ(text(record, c.tag == 5 ? 0 : 8), c.record);
}

// Matching is exact and case-sensitive, with no prefix or trailing-blank matches. Ports, ts and
// the unit name are found, while architecture declarations such as crossing and temp_val are not.
// neg does not see comp's names.
INSTANTIATE_TEST_SUITE_P(Names, Lookup,
    ::testing::Values(LookupCase{true, "comp", 1, 5, "comp"}, LookupCase{true, "val1", 1, 2, "val1"},
        LookupCase{true, "ts", 1, 2, "ts"}, LookupCase{true, "Input", 0, 0, ""}, LookupCase{true, "com", 0, 0, ""},
        LookupCase{true, "crossing", 0, 0, ""}, LookupCase{true, "comp ", 0, 0, ""}, LookupCase{true, "", 0, 0, ""},
        LookupCase{false, "neg", 1, 5, "neg"}, LookupCase{false, "val", 1, 2, "val"},
        LookupCase{false, "comp", 0, 0, ""}, LookupCase{false, "temp_val", 0, 0, ""}));

TEST(Lookup, EachLookupOverwritesTheOneBuffer)
{
    auto lookup = unittest::compLibrary().function<void (*)(const char*, void*)>("pkg_dllif_lookup_identifier");
    unsigned char first[16], second[16];
    lookup("val1", first);
    lookup("comp", second);
    // Both calls return a pointer into the same buffer, so the second lookup overwrites what the
    // first one returned.
    EXPECT_EQ(pointer(first, 8), pointer(second, 8));
    EXPECT_EQ(u32(pointer(first, 8), 0), 5u);  // the first result now shows the second lookup
}

}  // namespace
