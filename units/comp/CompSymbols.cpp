// The symbol table of comp: ports input, val1, val2, thres (in) and val
// (out), generic ts, and the architecture behav with temp_val and crossing.
#include "Comp.h"
#include "StandardRecords.h"

namespace comp {

using namespace vhdlunit;

namespace {

extern const TypeRecord boolean_type;
extern const TypeRecord integer_type;

constinit const EnumerationLiteral boolean_literals[2] = {{"false", {0, 0}, {0, 0}}, {"true", {0, 1}, {0, 0}}};
constinit const EnumerationDefinition boolean_definition = {{1, 2}, boolean_literals};
constinit const TypeRecord boolean_type
    = {"boolean", 0, {kEnumerationClass, 1}, &boolean_definition, &standard_package, 0, {337, 123}, 0};

constinit const ExpressionRecord integer_bounds[2] = {
    integer_literal(&integer_type, -2147483648LL, 0, 0, 347),
    integer_literal(&integer_type, 2147483647LL, 0, 0, 349),
};
constinit const ExpressionRecord integer_range = range_of(integer_bounds, 351);
constinit const RangeDefinition integer_definition = {&integer_range, 0};
constinit const TypeRecord integer_type
    = {"integer", 0, {kIntegerClass, 1}, &integer_definition, &standard_package, 0, {353, 109}, 0};

constinit const ExpressionRecord input_default = real_literal(&real_type, 0.0, 27, 38, 311);
constinit const ExpressionRecord val1_default = real_literal(&real_type, 1.0, 28, 37, 315);
constinit const ExpressionRecord val2_default = real_literal(&real_type, -1.0, 29, 37, 319);
constinit const ExpressionRecord thres_default = real_literal(&real_type, 0.0, 30, 38, 323);
constinit const ExpressionRecord ts_default = real_literal(&real_type, 0.0, 26, 26, 329);
constinit const ExpressionRecord temp_val_initial = real_literal(&real_type, 0.0, 2, 31, 333);
constinit const ExpressionRecord false_as_integer = integer_literal(&integer_type, 0, 3, 32, 339);
constinit const ExpressionRecord crossing_initial = conversion(&boolean_type, &false_as_integer, 3, 32, 341);

constexpr uint64_t kPortClass = 19, kGenericClass = 13, kFreeQuantityClass = 12, kSignalClass = 10;

constinit const SymbolRecord input
    = symbol(kQuantity, "input", &real_type, &input_default, &entity_scope, 313, 0, kPortClass);
constinit const SymbolRecord val1
    = symbol(kQuantity, "val1", &real_type, &val1_default, &entity_scope, 317, 0, kPortClass);
constinit const SymbolRecord val2
    = symbol(kQuantity, "val2", &real_type, &val2_default, &entity_scope, 321, 0, kPortClass);
constinit const SymbolRecord thres
    = symbol(kQuantity, "thres", &real_type, &thres_default, &entity_scope, 325, 0, kPortClass);
constinit const SymbolRecord val = symbol(kQuantity, "val", &real_type, nullptr, &entity_scope, 327, 0, kPortClass);
constinit const SymbolRecord ts
    = symbol(kGenericConstant, "ts", &real_type, &ts_default, &entity_scope, 331, 1, kGenericClass);
constinit const SymbolRecord temp_val
    = symbol(kQuantity, "temp_val", &real_type, &temp_val_initial, &architecture_scope, 335, 2, kFreeQuantityClass);
constinit const SymbolRecord crossing
    = symbol(kSignal, "crossing", &boolean_type, &crossing_initial, &architecture_scope, 343, 3, kSignalClass);

constinit const PortEntry input_port = {&input, kModeIn};
constinit const PortEntry val1_port = {&val1, kModeIn};
constinit const PortEntry val2_port = {&val2, kModeIn};
constinit const PortEntry thres_port = {&thres, kModeIn};
constinit const PortEntry val_port = {&val, kModeOut};
constinit const PortEntry* const ports[] = {&input_port, &val1_port, &val2_port, &thres_port, &val_port};
constinit const SymbolRecord* const generics[] = {&ts};
constinit const InterfaceLists interface_lists = {5, ports, 1, generics};

constinit const SymbolRecord* const behav_declarations[] = {&temp_val, &crossing};
constinit const ArchitectureDeclarations behav_region = {0, 2, behav_declarations, {}};
constinit const ArchitectureRecord behav = {"behav", &behav_region};
constinit const ArchitectureRecord* const architectures[] = {&behav};

}  // namespace

constinit const UnitRecord unit_record = {"comp", &entity_scope, &interface_lists, 0, 1, architectures, {345, 0}, 0};

constinit const SymbolRecord* const visible[] = {&input, &thres, &ts, &val, &val1, &val2, nullptr};

constinit const LookupEntry declaration_order[2] = {{kTagDeclaration, 0, &input}, {kTagDeclaration, 0, &ts}};

}  // namespace comp
