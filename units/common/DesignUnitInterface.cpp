// The pkg_dllif_* exports: name, dependencies, scopes, compilation time,
// format version, declarations and identifier lookup of this library's unit.
#include <cstring>

#include "StandardRecords.h"
#include "UnitDescription.h"
#include "UnitExports.h"

using namespace vhdlunit;

namespace {

// The library's lookup result buffer: each lookup overwrites it.
LookupEntry lookupEntries[2];

constexpr int kMajorVersion = 1;
constexpr int kMinorVersion = 9;

}  // namespace

extern "C" {

const char* pkg_dllif_get_package_name() noexcept { return kThisUnit.name; }

const char* pkg_dllif_get_entity_name() noexcept { return kThisUnit.name; }

const char* pkg_dllif_get_library_name() noexcept { return ""; }

const PackageReference* const* pkg_dllif_get_dependencies() noexcept { return kDependencies; }

const ScopeRecord* const* pkg_dllif_get_local_scopes() noexcept { return kLocalScopes; }

uint64_t pkg_dllif_get_compilation_time() noexcept { return kThisUnit.compilationTime; }

int pkg_dllif_get_major_version() noexcept { return kMajorVersion; }

int pkg_dllif_get_minor_version() noexcept { return kMinorVersion; }

void pkg_dllif_get_all_declared(UnitSummary* summary) noexcept
{
    if (!summary)
        return;
    *summary = UnitSummary{2, kThisUnit.visibleCount, 0, {1, 1}, 0, 0, kThisUnit.visible, {0, 0, 0, 0}, kThisUnit.unit,
        kThisUnit.unit->architectures};
}

const LookupEntry* pkg_dllif_get_symbols_in_decl_order(int* count) noexcept
{
    if (count)
        *count = 2;
    return kThisUnit.declarationOrder;
}

// The unit name matches exactly (case-sensitive); then every visible
// declaration of that name, as long as the buffer has room.
void pkg_dllif_lookup_identifier(const char* name, LookupResult* result) noexcept
{
    if (!result)
        return;
    result->count = 0;
    result->entries = lookupEntries;
    if (!name)
        return;
    constexpr uint32_t capacity = sizeof lookupEntries / sizeof lookupEntries[0];
    if (std::strcmp(name, kThisUnit.name) == 0)
        lookupEntries[result->count++] = {kTagUnit, 0, kThisUnit.unit};
    for (const SymbolRecord* const* symbol = kThisUnit.visible; *symbol && result->count < capacity; ++symbol)
        if (std::strcmp(name, (*symbol)->name) == 0)
            lookupEntries[result->count++] = {kTagDeclaration, 0, *symbol};
}

}  // extern "C"
