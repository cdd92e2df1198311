// Records every unit shares: package std.standard, its type real, the two
// declarative regions and the quantity info.
#pragma once

#include "DesignUnit.h"

namespace vhdlunit {

extern const PackageReference kStandardPackage;
extern const TypeRecord kRealType;
extern const ScopeRecord kEntityScope;        // generic and ports
extern const ScopeRecord kArchitectureScope;  // declarations of the architecture

// Null-terminated lists handed out by pkg_dllif_get_dependencies and
// pkg_dllif_get_local_scopes.
extern const PackageReference* const kDependencies[];
extern const ScopeRecord* const kLocalScopes[];

}  // namespace vhdlunit
