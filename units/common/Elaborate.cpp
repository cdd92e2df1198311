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
bool ports_match(const UnitDescription& unit, vhdl_node* const* nodes, int count, const int* codes)
{
    if (count != unit.port_count || !nodes || !codes)
        return false;
    for (int k = 0; k < count; ++k)
        if (codes[k] != unit.port_codes[k] || !nodes[k])
            return false;
    return true;
}

bool names_architecture(const char* name)
{
    const char* only = this_unit.unit->architectures[0]->name;
    return name[0] == '\0' || std::strcmp(name, only) == 0;
}

}  // namespace

extern "C" int elaborate(vhdl_scope* parent, const char* architecture, vhdl_node* const* port_nodes, int port_count,
    const int* port_codes, const char* const** port_names, int generic_count, const char* const* generic_names,
    const int* generic_sizes, const void* generic_data) noexcept
{
    if (!ports_match(this_unit, port_nodes, port_count, port_codes) || !port_names)
        return 0;
    *port_names = this_unit.port_names;
    if (!architecture)
        return 0;
    if (!names_architecture(architecture)) {
        vhdl_report_assert("request for non-existent architecture", this_unit.name, "", "", 0, 2, 0);
        return 0;
    }
    try {
        GenericMap generics;
        if (!build_generic_map(generics, generic_count, generic_names, generic_sizes, generic_data))
            return 0;
        return this_unit.build({parent, port_nodes, &generics}) ? 1 : 0;
    } catch (...) {
        return 0;  // a failed allocation; the map is already released
    }
}
