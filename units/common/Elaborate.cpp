// The elaborate export: checks the port association and the architecture
// name, reads the generics, then lets the unit build its instance.
#include <cstring>
#include <new>

#include "UnitDescription.h"
#include "UnitExports.h"
#include "vhdlapi/VhdlRuntime.h"

using namespace vhdlunit;

namespace {

// The ports must match the unit's interface in count and codes, and every
// port needs a node.
bool portsMatch(const UnitDescription& unit, vhdl_node* const* nodes, int count, const int* codes)
{
    if (count != unit.portCount || !nodes || !codes)
        return false;
    for (int k = 0; k < count; ++k)
        if (codes[k] != unit.portCodes[k] || !nodes[k])
            return false;
    return true;
}

bool namesArchitecture(const char* name)
{
    const char* only = kThisUnit.unit->architectures[0]->name;
    return name[0] == '\0' || std::strcmp(name, only) == 0;
}

}  // namespace

extern "C" int elaborate(vhdl_scope* parent, const char* architecture, vhdl_node* const* portNodes, int portCount,
    const int* portCodes, const char* const** portNames, int genericCount, const char* const* genericNames,
    const int* genericSizes, const void* genericData) noexcept
{
    if (!portsMatch(kThisUnit, portNodes, portCount, portCodes) || !portNames)
        return 0;
    *portNames = kThisUnit.portNames;
    if (!architecture)
        return 0;
    if (!namesArchitecture(architecture)) {
        vhdl_report_assert("request for non-existent architecture", kThisUnit.name, "", "", 0, 2, 0);
        return 0;
    }
    try {
        GenericMap generics;
        if (!buildGenericMap(generics, genericCount, genericNames, genericSizes, genericData))
            return 0;
        return kThisUnit.build({parent, portNodes, &generics}) ? 1 : 0;
    } catch (...) {
        return 0;  // a failed allocation; the map is already released
    }
}
