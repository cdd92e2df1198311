// The symbol table of neg: ports input (in) and val (out), generic ts, and
// the architecture behav with temp_val.
#include "Neg.h"
#include "StandardRecords.h"

namespace neg {

using namespace vhdlunit;

namespace {

// ts defaults to 0.0, and temp_val starts at 0.0, the value build writes into its node.
constinit const ExpressionRecord kTsDefault = realLiteral(&kRealType, 0.0, 26, 26, 315);
constinit const ExpressionRecord kTempValInitial = realLiteral(&kRealType, 0.0, 2, 31, 319);

// Written into each symbol's class_code; ports use 20 here where comp uses 19.
constexpr uint64_t kPortClass = 20, kGenericClass = 13, kFreeQuantityClass = 12;

// Unlike comp's in ports, neither port has a default value.
constinit const SymbolRecord kInputSymbol
    = symbol(kQuantity, "input", &kRealType, nullptr, &kEntityScope, 311, 0, kPortClass);
constinit const SymbolRecord kValSymbol
    = symbol(kQuantity, "val", &kRealType, nullptr, &kEntityScope, 313, 0, kPortClass);
constinit const SymbolRecord kTsSymbol
    = symbol(kGenericConstant, "ts", &kRealType, &kTsDefault, &kEntityScope, 317, 1, kGenericClass);
constinit const SymbolRecord kTempValSymbol
    = symbol(kQuantity, "temp_val", &kRealType, &kTempValInitial, &kArchitectureScope, 321, 2, kFreeQuantityClass);

constinit const PortEntry kInputPort = {&kInputSymbol, kModeIn};
constinit const PortEntry kValPort = {&kValSymbol, kModeOut};
// Same order as kPortNames in NegInstance.cpp, input then val, which build indexes through its
// Port enum.
constinit const PortEntry* const kPorts[] = {&kInputPort, &kValPort};
constinit const SymbolRecord* const kGenerics[] = {&kTsSymbol};
// Two ports and one generic, matching kPorts and kGenerics.
constinit const InterfaceLists kInterfaceLists = {2, kPorts, 1, kGenerics};

constinit const SymbolRecord* const kBehavDeclarations[] = {&kTempValSymbol};
constinit const ArchitectureDeclarations kBehavRegion = {0, 1, kBehavDeclarations, {}};
constinit const ArchitectureRecord kBehav = {"behav", &kBehavRegion};
constinit const ArchitectureRecord* const kArchitectures[] = {&kBehav};

}  // namespace

constinit const UnitRecord kUnitRecord = {"neg", &kEntityScope, &kInterfaceLists, 0, 1, kArchitectures, {323, 0}, 0};

// In ascending name order and null-terminated, as Neg.h declares for this list.
constinit const SymbolRecord* const kVisible[] = {&kInputSymbol, &kTsSymbol, &kValSymbol, nullptr};

// The first port and the only generic; the two entries match the declared size.
constinit const LookupEntry kDeclarationOrder[2]
    = {{kTagDeclaration, 0, &kInputSymbol}, {kTagDeclaration, 0, &kTsSymbol}};

}  // namespace neg
