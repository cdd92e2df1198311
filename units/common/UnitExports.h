// The C-linkage exports of a unit library, as the runtime resolves them by
// name: the eleven pkg_dllif_* functions and elaborate.
#pragma once

#include <cstdint>

#include "DesignUnit.h"
#include "vhdlapi/VhdlRecords.h"

#define VHDL_UNIT_EXPORT __attribute__((visibility("default")))

extern "C" {

VHDL_UNIT_EXPORT const char* pkg_dllif_get_package_name() noexcept;
VHDL_UNIT_EXPORT const char* pkg_dllif_get_entity_name() noexcept;
VHDL_UNIT_EXPORT const char* pkg_dllif_get_library_name() noexcept;
VHDL_UNIT_EXPORT const vhdlunit::PackageReference* const* pkg_dllif_get_dependencies() noexcept;
VHDL_UNIT_EXPORT const vhdlunit::ScopeRecord* const* pkg_dllif_get_local_scopes() noexcept;
VHDL_UNIT_EXPORT uint64_t pkg_dllif_get_compilation_time() noexcept;
VHDL_UNIT_EXPORT int pkg_dllif_get_major_version() noexcept;
VHDL_UNIT_EXPORT int pkg_dllif_get_minor_version() noexcept;
VHDL_UNIT_EXPORT void pkg_dllif_get_all_declared(vhdlunit::UnitSummary* summary) noexcept;
VHDL_UNIT_EXPORT const vhdlunit::LookupEntry* pkg_dllif_get_symbols_in_decl_order(int* count) noexcept;
VHDL_UNIT_EXPORT void pkg_dllif_lookup_identifier(const char* name, vhdlunit::LookupResult* result) noexcept;

// Builds one instance of the unit; 1 when built, 0 otherwise.
VHDL_UNIT_EXPORT int elaborate(vhdl_scope* parent, const char* architecture, vhdl_node* const* portNodes, int portCount,
    const int* portCodes, const char* const** portNames, int genericCount, const char* const* genericNames,
    const int* genericSizes, const void* genericData) noexcept;
}
