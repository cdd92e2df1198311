// What the common frame needs to know of the one unit a library holds; each
// unit defines kThisUnit.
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
    uint64_t compilationTime;  // FILETIME: 100-ns intervals since 1601-01-01 UTC
    const UnitRecord* unit;
    const SymbolRecord* const* visible;  // sorted by name, null-terminated
    uint64_t visibleCount;
    const LookupEntry* declarationOrder;  // two entries
    int portCount;
    const int* portCodes;
    const char* const* portNames;  // null-terminated
    bool (*build)(const InstanceRequest& request);
};

extern const UnitDescription kThisUnit;

}  // namespace vhdlunit
