// Records every unit shares: package std.standard, its type real, the two
// declarative regions and the quantity info.
#pragma once

#include "DesignUnit.h"

namespace vhdlunit {

extern const PackageReference standard_package;
extern const TypeRecord real_type;
extern const ScopeRecord entity_scope;        // generic and ports
extern const ScopeRecord architecture_scope;  // declarations of the architecture

// Null-terminated lists handed out by pkg_dllif_get_dependencies and
// pkg_dllif_get_local_scopes.
extern const PackageReference* const dependencies[];
extern const ScopeRecord* const local_scopes[];

}  // namespace vhdlunit
