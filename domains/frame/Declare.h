// Declaration routines shared by every prepare function: pins, parameters
// and outputs with their info text and unit, text parameters, state nodes.
#pragma once

#include <initializer_list>

#include "hostapi/ModUser.h"

namespace domains {

inline constexpr unsigned short kEnglishUS = 1033;
inline constexpr double kOutputDefault = 2.0;

// The unit of a quantity type ("PRESSURE" -> "Pa"); empty for an unknown type.
const char* UnitOf(const char* quantityType);

// A parameter or output with info text and quantity type; its unit is the
// quantity type's.
struct Quantity {
    const char* name;
    double defaultValue;  // ignored for outputs
    const char* info;
    const char* quantityType;
};

void DeclarePin(CModUser* u, const char* name, const char* nature);
void DeclareParameter(CModUser* u, const Quantity& q);
void DeclareParameters(CModUser* u, std::initializer_list<Quantity> qs);
void DeclareOutput(CModUser* u, const Quantity& q);
void DeclareOutputs(CModUser* u, std::initializer_list<Quantity> qs);
// "AC_PHASE"-style parameter in degrees.
void DeclarePhase(CModUser* u, const char* name, const char* info);
// A parameter without info text or unit.
void DeclarePlainParameter(CModUser* u, const char* name, double defaultValue);
void DeclareText(CModUser* u, const char* name);
void DeclareStates(CModUser* u, std::initializer_list<const char*> names);

}  // namespace domains
