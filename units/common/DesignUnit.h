// Byte layouts of the symbol-table records a unit library hands to the
// runtime (all words 64 bits, pointers are words), and constexpr makers that
// keep the tables short. The records' fields are named as the runtime's view
// of them names them (vhdlapi/VhdlUnitRecords.h).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace vhdlunit {

// One word holding two 32-bit values, the first at the lower address.
struct U32Pair {
    uint32_t first;
    uint32_t second;
};

// Symbol kinds, expression kinds, type classes and port modes.
enum : uint64_t { kQuantity = 2, kSignal = 3, kGenericConstant = 5 };
enum : uint32_t { kRange = 14, kConversion = 108, kIntegerLiteral = 109, kRealLiteral = 110 };
enum : uint32_t { kIntegerClass = 1, kEnumerationClass = 2, kFloatingClass = 3 };
enum : uint64_t { kModeIn = 1, kModeOut = 2 };
enum : uint32_t { kTagUnit = 5, kTagDeclaration = 2 };
constexpr uint64_t kHasDefault = 0x100;

struct TypeRecord;

struct ExpressionRecord {
    const TypeRecord* type;            // null for a range
    const ExpressionRecord* operands;  // contiguous records, or null
    U32Pair count_kind;
    uint64_t value;  // bits of a double (real literal) or of an int64 (integer literal)
    U32Pair line_column;
    uint64_t reserved0;
    U32Pair zero_serial;
    uint64_t reserved1;
};

// Type definition of an integer or floating type.
struct RangeDefinition {
    const ExpressionRecord* range;
    uint64_t reserved;
};

struct EnumerationLiteral {
    const char* name;
    U32Pair zero_position;
    uint64_t reserved[2];
};

// Type definition of an enumeration type.
struct EnumerationDefinition {
    U32Pair one_count;
    const EnumerationLiteral* literals;
};

struct PackageReference {
    U32Pair three_one;
    const char* package;
    const char* library;
    uint64_t reserved;
};

struct TypeRecord {
    const char* name;
    uint64_t reserved0;
    U32Pair class_one;
    const void* definition;  // RangeDefinition or EnumerationDefinition
    const PackageReference* package;
    uint64_t reserved1;
    U32Pair serial_code;
    uint64_t reserved2;
};

struct QuantityInfo {
    uint64_t words[6];
};

struct ScopeRecord {
    uint64_t id;  // 1 the entity's region, 2 the architecture's
    const char* first;
    const char* second;
    uint64_t reserved;
};

struct SymbolRecord {
    uint64_t kind;
    const char* name;
    const TypeRecord* type;
    const ExpressionRecord* initial;
    const QuantityInfo* quantity;
    uint64_t flags;
    const ScopeRecord* scope;
    uint64_t reserved;
    U32Pair serial_index;
    uint64_t class_code;
};

struct PortEntry {
    const SymbolRecord* symbol;
    uint64_t mode;
};

struct InterfaceLists {
    uint64_t port_count;
    const PortEntry* const* ports;
    uint64_t generic_count;
    const SymbolRecord* const* generics;
};

struct ArchitectureDeclarations {
    uint64_t reserved0;
    uint64_t count;
    const SymbolRecord* const* declarations;
    uint64_t reserved[13];
};

struct ArchitectureRecord {
    const char* name;
    const ArchitectureDeclarations* declarations;
};

struct UnitRecord {
    const char* name;
    const ScopeRecord* scope;
    const InterfaceLists* interface;
    uint64_t reserved0;
    uint64_t architecture_count;
    const ArchitectureRecord* const* architectures;
    U32Pair serial_zero;
    uint64_t reserved1;
};

// Copied out by pkg_dllif_get_all_declared.
struct UnitSummary {
    uint64_t two;
    uint64_t visible_count;
    uint64_t reserved2;
    U32Pair one_one;
    uint64_t reserved4;
    uint64_t reserved5;
    const SymbolRecord* const* visible;  // sorted by name, null-terminated
    uint64_t reserved7[4];
    const UnitRecord* unit;
    const ArchitectureRecord* const* architectures;
};

struct LookupEntry {
    uint32_t tag;
    uint32_t padding;
    const void* record;
};

struct LookupResult {
    uint32_t count;
    uint32_t padding;
    LookupEntry* entries;
};

static_assert(sizeof(SymbolRecord) == 80 && offsetof(SymbolRecord, serial_index) == 64);
static_assert(sizeof(TypeRecord) == 64 && offsetof(TypeRecord, serial_code) == 48);
static_assert(sizeof(ExpressionRecord) == 64 && offsetof(ExpressionRecord, zero_serial) == 48);
static_assert(sizeof(RangeDefinition) == 16 && sizeof(EnumerationDefinition) == 16);
static_assert(sizeof(EnumerationLiteral) == 32 && sizeof(QuantityInfo) == 48);
static_assert(sizeof(ScopeRecord) == 32 && sizeof(PackageReference) == 32);
static_assert(sizeof(InterfaceLists) == 32 && sizeof(PortEntry) == 16);
static_assert(sizeof(ArchitectureRecord) == 16 && sizeof(ArchitectureDeclarations) == 128);
static_assert(sizeof(UnitRecord) == 64 && sizeof(UnitSummary) == 13 * 8);
static_assert(sizeof(LookupEntry) == 16 && sizeof(LookupResult) == 16);

constexpr ExpressionRecord realLiteral(
    const TypeRecord* type, double value, uint32_t line, uint32_t column, uint32_t serial)
{
    return {type, nullptr, {0, kRealLiteral}, std::bit_cast<uint64_t>(value), {line, column}, 0, {0, serial}, 0};
}

constexpr ExpressionRecord integerLiteral(
    const TypeRecord* type, int64_t value, uint32_t line, uint32_t column, uint32_t serial)
{
    return {type, nullptr, {0, kIntegerLiteral}, std::bit_cast<uint64_t>(value), {line, column}, 0, {0, serial}, 0};
}

// A range over two contiguous bound records (left, right).
constexpr ExpressionRecord rangeOf(const ExpressionRecord* bounds, uint32_t serial)
{
    return {nullptr, bounds, {2, kRange}, 0, {0, 0}, 0, {0, serial}, 0};
}

constexpr ExpressionRecord conversion(
    const TypeRecord* type, const ExpressionRecord* operand, uint32_t line, uint32_t column, uint32_t serial)
{
    return {type, operand, {1, kConversion}, 0, {line, column}, 0, {0, serial}, 0};
}

extern const QuantityInfo kQuantityInfo;

// A declaration; its flags and quantity info follow from its kind and initial value.
constexpr SymbolRecord symbol(uint64_t kind, const char* name, const TypeRecord* type, const ExpressionRecord* initial,
    const ScopeRecord* scope, uint32_t serial, uint32_t index, uint64_t classCode)
{
    return {kind, name, type, initial, kind == kQuantity ? &kQuantityInfo : nullptr, initial ? kHasDefault : 0, scope,
        0, {serial, index}, classCode};
}

}  // namespace vhdlunit
