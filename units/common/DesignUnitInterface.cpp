// The pkg_dllif_* exports: name, dependencies, scopes, compilation time,
// format version, declarations and identifier lookup of this library's unit.
#include <cstring>

#include "StandardRecords.h"
#include "UnitDescription.h"
#include "UnitExports.h"

using namespace vhdlunit;

namespace {

// The library's lookup result buffer: each lookup overwrites it.
LookupEntry lookup_entries[2];

constexpr int kMajorVersion = 1;
constexpr int kMinorVersion = 9;

}  // namespace

extern "C" {

const char* pkg_dllif_get_package_name() noexcept { return this_unit.name; }

const char* pkg_dllif_get_entity_name() noexcept { return this_unit.name; }

const char* pkg_dllif_get_library_name() noexcept { return ""; }

const PackageReference* const* pkg_dllif_get_dependencies() noexcept { return dependencies; }

const ScopeRecord* const* pkg_dllif_get_local_scopes() noexcept { return local_scopes; }

uint64_t pkg_dllif_get_compilation_time() noexcept { return this_unit.compilation_time; }

int pkg_dllif_get_major_version() noexcept { return kMajorVersion; }

int pkg_dllif_get_minor_version() noexcept { return kMinorVersion; }

void pkg_dllif_get_all_declared(UnitSummary* summary) noexcept
{
    if (!summary)
        return;
    *summary = UnitSummary{2, this_unit.visible_count, 0, {1, 1}, 0, 0, this_unit.visible, {0, 0, 0, 0}, this_unit.unit,
        this_unit.unit->architectures};
}

const LookupEntry* pkg_dllif_get_symbols_in_decl_order(int* count) noexcept
{
    if (count)
        *count = 2;
    return this_unit.declaration_order;
}

// The unit name matches exactly (case-sensitive); then every visible
// declaration of that name, as long as the buffer has room.
void pkg_dllif_lookup_identifier(const char* name, LookupResult* result) noexcept
{
    if (!result)
        return;
    result->count = 0;
    result->entries = lookup_entries;
    if (!name)
        return;
    constexpr uint32_t capacity = sizeof lookup_entries / sizeof lookup_entries[0];
    if (std::strcmp(name, this_unit.name) == 0)
        lookup_entries[result->count++] = {kTagUnit, 0, this_unit.unit};
    for (const SymbolRecord* const* symbol = this_unit.visible; *symbol && result->count < capacity; ++symbol)
        if (std::strcmp(name, (*symbol)->name) == 0)
            lookup_entries[result->count++] = {kTagDeclaration, 0, *symbol};
}

}  // extern "C"
