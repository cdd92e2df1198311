// The symbol table of comp: ports input, val1, val2, thres (in) and val
// (out), generic ts, and the architecture behav with temp_val and crossing.
#include "Comp.h"
#include "StandardRecords.h"

namespace comp {

using namespace vhdlunit;

namespace {

// Declared ahead so kIntegerBounds can take kIntegerType's address before its definition.
extern const TypeRecord kBooleanType;
extern const TypeRecord kIntegerType;

// false sits at position 0 and true at position 1, so a boolean signal value of 0 reads as false.
constinit const EnumerationLiteral kBooleanLiterals[2] = {{"false", {0, 0}, {0, 0}}, {"true", {0, 1}, {0, 0}}};
// The second value, 2, is the literal count of kBooleanLiterals.
constinit const EnumerationDefinition kBooleanDefinition = {{1, 2}, kBooleanLiterals};
constinit const TypeRecord kBooleanType
    = {"boolean", 0, {kEnumerationClass, 1}, &kBooleanDefinition, &kStandardPackage, 0, {337, 123}, 0};

// The integer range is built from two literal bounds, the 32-bit signed limits, which rangeOf
// joins into one range expression.
constinit const ExpressionRecord kIntegerBounds[2] = {
    integerLiteral(&kIntegerType, -2147483648LL, 0, 0, 347),
    integerLiteral(&kIntegerType, 2147483647LL, 0, 0, 349),
};
constinit const ExpressionRecord kIntegerRange = rangeOf(kIntegerBounds, 351);
constinit const RangeDefinition kIntegerDefinition = {&kIntegerRange, 0};
constinit const TypeRecord kIntegerType
    = {"integer", 0, {kIntegerClass, 1}, &kIntegerDefinition, &kStandardPackage, 0, {353, 109}, 0};

// Defaults of the in ports; val has none. With input and thres both at their 0.0 defaults, build
// computes a difference of 0, so above starts false.
constinit const ExpressionRecord kInputDefault = realLiteral(&kRealType, 0.0, 27, 38, 311);
constinit const ExpressionRecord kVal1Default = realLiteral(&kRealType, 1.0, 28, 37, 315);
constinit const ExpressionRecord kVal2Default = realLiteral(&kRealType, -1.0, 29, 37, 319);
constinit const ExpressionRecord kThresDefault = realLiteral(&kRealType, 0.0, 30, 38, 323);
constinit const ExpressionRecord kTsDefault = realLiteral(&kRealType, 0.0, 26, 26, 329);
constinit const ExpressionRecord kTempValInitial = realLiteral(&kRealType, 0.0, 2, 31, 333);
// crossing's initial value is the integer 0 converted to boolean, that is false, the same value
// newBooleanSignal writes.
constinit const ExpressionRecord kFalseAsInteger = integerLiteral(&kIntegerType, 0, 3, 32, 339);
constinit const ExpressionRecord kCrossingInitial = conversion(&kBooleanType, &kFalseAsInteger, 3, 32, 341);

// These codes go into the class_code word of each symbol; neg uses 20 for its ports, while the
// generic and free-quantity codes are the same in both units.
constexpr uint64_t kPortClass = 19, kGenericClass = 13, kFreeQuantityClass = 12, kSignalClass = 10;

constinit const SymbolRecord kInputSymbol
    = symbol(kQuantity, "input", &kRealType, &kInputDefault, &kEntityScope, 313, 0, kPortClass);
constinit const SymbolRecord kVal1Symbol
    = symbol(kQuantity, "val1", &kRealType, &kVal1Default, &kEntityScope, 317, 0, kPortClass);
constinit const SymbolRecord kVal2Symbol
    = symbol(kQuantity, "val2", &kRealType, &kVal2Default, &kEntityScope, 321, 0, kPortClass);
constinit const SymbolRecord kThresSymbol
    = symbol(kQuantity, "thres", &kRealType, &kThresDefault, &kEntityScope, 325, 0, kPortClass);
constinit const SymbolRecord kValSymbol
    = symbol(kQuantity, "val", &kRealType, nullptr, &kEntityScope, 327, 0, kPortClass);
constinit const SymbolRecord kTsSymbol
    = symbol(kGenericConstant, "ts", &kRealType, &kTsDefault, &kEntityScope, 331, 1, kGenericClass);
constinit const SymbolRecord kTempValSymbol
    = symbol(kQuantity, "temp_val", &kRealType, &kTempValInitial, &kArchitectureScope, 335, 2, kFreeQuantityClass);
constinit const SymbolRecord kCrossingSymbol
    = symbol(kSignal, "crossing", &kBooleanType, &kCrossingInitial, &kArchitectureScope, 343, 3, kSignalClass);

constinit const PortEntry kInputPort = {&kInputSymbol, kModeIn};
constinit const PortEntry kVal1Port = {&kVal1Symbol, kModeIn};
constinit const PortEntry kVal2Port = {&kVal2Symbol, kModeIn};
constinit const PortEntry kThresPort = {&kThresSymbol, kModeIn};
constinit const PortEntry kValPort = {&kValSymbol, kModeOut};
// Same order as kPortNames in CompInstance.cpp, which build indexes through its Port enum;
// reordering one requires reordering the other.
constinit const PortEntry* const kPorts[] = {&kInputPort, &kVal1Port, &kVal2Port, &kThresPort, &kValPort};
constinit const SymbolRecord* const kGenerics[] = {&kTsSymbol};
// The counts 5 and 1 must match the lengths of kPorts and kGenerics.
constinit const InterfaceLists kInterfaceLists = {5, kPorts, 1, kGenerics};

// temp_val and crossing belong to the architecture scope, while the ports and ts belong to the
// entity scope.
constinit const SymbolRecord* const kBehavDeclarations[] = {&kTempValSymbol, &kCrossingSymbol};
// 2 is the number of entries in kBehavDeclarations.
constinit const ArchitectureDeclarations kBehavRegion = {0, 2, kBehavDeclarations, {}};
constinit const ArchitectureRecord kBehav = {"behav", &kBehavRegion};
constinit const ArchitectureRecord* const kArchitectures[] = {&kBehav};

}  // namespace

// One architecture, behav, given by kArchitectures.
constinit const UnitRecord kUnitRecord = {"comp", &kEntityScope, &kInterfaceLists, 0, 1, kArchitectures, {345, 0}, 0};

// Kept in ascending name order and ended by nullptr; a new visible symbol goes at its sorted
// place.
constinit const SymbolRecord* const kVisible[]
    = {&kInputSymbol, &kThresSymbol, &kTsSymbol, &kValSymbol, &kVal1Symbol, &kVal2Symbol, nullptr};

// Two entries, matching the array size: the first port and the only generic.
constinit const LookupEntry kDeclarationOrder[2]
    = {{kTagDeclaration, 0, &kInputSymbol}, {kTagDeclaration, 0, &kTsSymbol}};

}  // namespace comp
