// Records every unit shares: package std.standard, its type real (serials
// 303 to 309), the two declarative regions and the quantity info.
#include "StandardRecords.h"

namespace vhdlunit {

constinit const QuantityInfo kQuantityInfo = {{1, 0, 0, 0, 0, 0}};

constinit const PackageReference kStandardPackage = {{3, 1}, "standard", "std", 0};

namespace {
constinit const ExpressionRecord kRealBounds[2] = {
    realLiteral(&kRealType, -1.7e308, 0, 0, 303),
    realLiteral(&kRealType, 1.7e308, 0, 0, 305),
};
constinit const ExpressionRecord kRealRange = rangeOf(kRealBounds, 307);
constinit const RangeDefinition kRealDefinition = {&kRealRange, 0};
}  // namespace

constinit const TypeRecord kRealType
    = {"real", 0, {kFloatingClass, 1}, &kRealDefinition, &kStandardPackage, 0, {309, 119}, 0};

constinit const ScopeRecord kEntityScope = {1, "", "", 0};
constinit const ScopeRecord kArchitectureScope = {2, "", "", 0};

constinit const PackageReference* const kDependencies[] = {&kStandardPackage, nullptr};
constinit const ScopeRecord* const kLocalScopes[] = {&kEntityScope, &kArchitectureScope, nullptr};

}  // namespace vhdlunit
