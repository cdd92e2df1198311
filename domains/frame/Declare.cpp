// Declaration routines and the quantity types with their units.
#include "Declare.h"

#include <cstring>

namespace domains {

namespace {

// Pairs a quantity type's name with the unit text that UnitOf hands to SetUnitNameNode_nc.
struct UnitRow {
    const char* quantityType;
    const char* unit;
};

// UnitOf searches this table linearly, so row order does not matter, and a type missing from it
// gets an empty unit rather than an error.
constexpr UnitRow kUnits[] = {
    {"ANGLE", "rad"},
    {"ANGULAR_ACCELERATION", "rad/s\\2super\\"},
    {"ANGULAR_DAMPING", "Nms/rad"},
    {"ANGULAR_STIFFNESS", "Nm/rad"},
    {"ANGULAR_VELOCITY", "rad/s"},
    {"DAMPING", "Ns/m"},
    {"DENSITY", "kg/m\\3super\\"},
    {"FCAPACITANCE", "m\\3super\\/Pa"},
    {"FORCE", "N"},
    {"LENGTH", "m"},
    {"MAGNETIC_FLUX", "Vs"},
    {"MAGNETIC_RESISTANCE", "A/Wb"},
    {"MASS", "kg"},
    {"MMF", "A"},
    {"MOMENT_INERTIA", "kg m\\2super\\"},
    {"POWER", "W"},
    {"PRESSURE", "Pa"},
    {"RESISTANCE", "Ohm"},
    {"STIFFNESS", "N/m"},
    {"TEMPERATURE", "K"},
    {"THERMAL_CAPACITANCE", "Ws/K"},
    {"THERMAL_RESISTANCE", "K/W"},
    {"TORQUE", "Nm"},
    {"TRANSLATIONAL_ACCELERATION", "m/s\\2super\\"},
    {"VELOCITY", "m/s"},
    {"VFLOW_CONDUCTANCE", "m\\3super\\/(Pa s)"},
    {"VFLOW_RATE", "m\\3super\\/s"},
    {"VOLTAGE", "V"},
    {"VOLUME", "m\\3super\\"},
};

}  // namespace

// Two passes over the table: a cheap pointer comparison, then a text comparison for a type whose
// text lives at another address. For example, "PRESSURE" yields "Pa" on the first pass when the
// pointer matches, and on the second pass when it does not.
const char* UnitOf(const char* quantityType)
{
    // The linker merges equal string literals of the library, so the type's
    // text is usually this very table's: compare addresses first.
    for (const UnitRow& row : kUnits)
        if (row.quantityType == quantityType)
            return row.unit;
    // Only reached when no row shares the caller's pointer; equal text at a different address
    // still finds its unit here.
    for (const UnitRow& row : kUnits)
        if (std::strcmp(row.quantityType, quantityType) == 0)
            return row.unit;
    // An unknown type declares its node with an empty unit name but still passes the type along.
    return "";
}

void DeclarePin(CModUser* u, const char* name, const char* nature) { u->AddNode__c(name, nature); }

void DeclareParameter(CModUser* u, const Quantity& q)
{
    // Creates the node first; the info and unit setters below address it by this same name.
    u->AddNode_nc(q.name, q.defaultValue, NODE_KIND_PARAMETER, 0);
    u->SetInfoNode_nc(q.name, q.info, kEnglishUS);
    u->SetUnitNameNode_nc(q.name, UnitOf(q.quantityType), q.quantityType);
}

void DeclareParameters(CModUser* u, std::initializer_list<Quantity> qs)
{
    for (const Quantity& q : qs)
        DeclareParameter(u, q);
}

void DeclareOutput(CModUser* u, const Quantity& q)
{
    // Outputs take kOutputDefault (2.0) instead of q.defaultValue, so a Quantity's default only
    // matters when it is declared as a parameter.
    u->AddNode_nc(q.name, kOutputDefault, NODE_KIND_OUTPUT, 0);
    u->SetInfoNode_nc(q.name, q.info, kEnglishUS);
    u->SetUnitNameNode_nc(q.name, UnitOf(q.quantityType), q.quantityType);
}

void DeclareOutputs(CModUser* u, std::initializer_list<Quantity> qs)
{
    for (const Quantity& q : qs)
        DeclareOutput(u, q);
}

void DeclarePhase(CModUser* u, const char* name, const char* info)
{
    u->AddNode_nc(name, 0.0, NODE_KIND_PARAMETER, 0);
    u->SetInfoNode_nc(name, info, kEnglishUS);
    // The unit is written directly as "deg" with type ANGLE, not through UnitOf, which would give
    // "rad" for that type.
    u->SetUnitNameNode_nc(name, "deg", "ANGLE");
}

void DeclarePlainParameter(CModUser* u, const char* name, double defaultValue)
{
    // Declared with neither info text nor unit.
    u->AddNode_nc(name, defaultValue, NODE_KIND_PARAMETER, 0);
}

void DeclareText(CModUser* u, const char* name)
{
    // Declared with an empty text default, then retyped as a string, so the data type is set on a
    // node that already exists.
    u->AddNode_nc(name, "", NODE_KIND_PARAMETER, 0);
    u->SetDataTypeNode_nc(name, DATATYPE_STRING);
}

void DeclareStates(CModUser* u, std::initializer_list<const char*> names)
{
    // Each state node starts at 0.0, in the order of the list.
    for (const char* name : names)
        u->AddNode_State(name, 0.0);
}

}  // namespace domains
