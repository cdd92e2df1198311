// What the common frame needs to know of the one unit a library holds; each
// unit defines this_unit.
#pragma once

#include <cstdint>

#include "DesignUnit.h"
#include "GenericMap.h"
#include "vhdlapi/VhdlRecords.h"

namespace vhdlunit {

// What elaborate hands a unit's builder once the call has been checked.
struct InstanceRequest {
    vhdl_scope* parent;
    vhdl_node* const* ports;  // in the unit's port order, none null
    const GenericMap* generics;
};

struct UnitDescription {
    const char* name;
    uint64_t compilation_time;  // FILETIME: 100-ns intervals since 1601-01-01 UTC
    const UnitRecord* unit;
    const SymbolRecord* const* visible;  // sorted by name, null-terminated
    uint64_t visible_count;
    const LookupEntry* declaration_order;  // two entries
    int port_count;
    const int* port_codes;
    const char* const* port_names;  // null-terminated
    bool (*build)(const InstanceRequest& request);
};

extern const UnitDescription this_unit;

}  // namespace vhdlunit
