// The symbol table of neg: ports input (in) and val (out), generic ts, and
// the architecture behav with temp_val.
#include "Neg.h"
#include "StandardRecords.h"

namespace neg {

using namespace vhdlunit;

namespace {

constinit const ExpressionRecord ts_default = real_literal(&real_type, 0.0, 26, 26, 315);
constinit const ExpressionRecord temp_val_initial = real_literal(&real_type, 0.0, 2, 31, 319);

constexpr uint64_t kPortClass = 20, kGenericClass = 13, kFreeQuantityClass = 12;

constinit const SymbolRecord input = symbol(kQuantity, "input", &real_type, nullptr, &entity_scope, 311, 0, kPortClass);
constinit const SymbolRecord val = symbol(kQuantity, "val", &real_type, nullptr, &entity_scope, 313, 0, kPortClass);
constinit const SymbolRecord ts
    = symbol(kGenericConstant, "ts", &real_type, &ts_default, &entity_scope, 317, 1, kGenericClass);
constinit const SymbolRecord temp_val
    = symbol(kQuantity, "temp_val", &real_type, &temp_val_initial, &architecture_scope, 321, 2, kFreeQuantityClass);

constinit const PortEntry input_port = {&input, kModeIn};
constinit const PortEntry val_port = {&val, kModeOut};
constinit const PortEntry* const ports[] = {&input_port, &val_port};
constinit const SymbolRecord* const generics[] = {&ts};
constinit const InterfaceLists interface_lists = {2, ports, 1, generics};

constinit const SymbolRecord* const behav_declarations[] = {&temp_val};
constinit const ArchitectureDeclarations behav_region = {0, 1, behav_declarations, {}};
constinit const ArchitectureRecord behav = {"behav", &behav_region};
constinit const ArchitectureRecord* const architectures[] = {&behav};

}  // namespace

constinit const UnitRecord unit_record = {"neg", &entity_scope, &interface_lists, 0, 1, architectures, {323, 0}, 0};

constinit const SymbolRecord* const visible[] = {&input, &ts, &val, nullptr};

constinit const LookupEntry declaration_order[2] = {{kTagDeclaration, 0, &input}, {kTagDeclaration, 0, &ts}};

}  // namespace neg
