// Records every unit shares: package std.standard, its type real (serials
// 303 to 309), the two declarative regions and the quantity info.
#include "StandardRecords.h"

namespace vhdlunit {

constinit const QuantityInfo quantity_info = {{1, 0, 0, 0, 0, 0}};

constinit const PackageReference standard_package = {{3, 1}, "standard", "std", 0};

namespace {
constinit const ExpressionRecord real_bounds[2] = {
    real_literal(&real_type, -1.7e308, 0, 0, 303),
    real_literal(&real_type, 1.7e308, 0, 0, 305),
};
constinit const ExpressionRecord real_range = range_of(real_bounds, 307);
constinit const RangeDefinition real_definition = {&real_range, 0};
}  // namespace

constinit const TypeRecord real_type
    = {"real", 0, {kFloatingClass, 1}, &real_definition, &standard_package, 0, {309, 119}, 0};

constinit const ScopeRecord entity_scope = {1, "", "", 0};
constinit const ScopeRecord architecture_scope = {2, "", "", 0};

constinit const PackageReference* const dependencies[] = {&standard_package, nullptr};
constinit const ScopeRecord* const local_scopes[] = {&entity_scope, &architecture_scope, nullptr};

}  // namespace vhdlunit
