// Builders of the declarations a model is expected to make, for tests that
// compare a model's schema with a table written from its description.
#pragma once

#include "Schema.h"

namespace testing_support {

inline hostlink::Decl Pin(const char* name, const char* nature)
{
    hostlink::Decl d;
    d.kind = hostlink::DeclKind::Pin;
    d.name = name;
    d.nature = nature;
    return d;
}

// A parameter or output with a unit and quantity type; the info text (in
// language 1033) only when info is given.
inline hostlink::Decl Described(
    hostlink::DeclKind kind, const char* name, double def, const char* info, const char* unit, const char* type)
{
    hostlink::Decl d;
    d.kind = kind;
    d.name = name;
    d.defaultValue = def;
    if (info != nullptr) {
        d.hasInfo = true;
        d.info = info;
        d.language = 1033;
    }
    d.hasUnit = true;
    d.unit = unit;
    d.hasQuantityType = true;
    d.quantityType = type;
    return d;
}

inline hostlink::Decl Param(const char* name, double def, const char* info, const char* unit, const char* type)
{
    return Described(hostlink::DeclKind::Parameter, name, def, info, unit, type);
}

inline hostlink::Decl Out(const char* name, const char* info, const char* unit, const char* type)
{
    return Described(hostlink::DeclKind::Output, name, 2.0, info, unit, type);
}

// A parameter with a default and nothing else.
inline hostlink::Decl Plain(const char* name, double def)
{
    hostlink::Decl d;
    d.kind = hostlink::DeclKind::Parameter;
    d.name = name;
    d.defaultValue = def;
    return d;
}

inline hostlink::Decl State(const char* name)
{
    hostlink::Decl d;
    d.kind = hostlink::DeclKind::State;
    d.name = name;
    return d;
}

}  // namespace testing_support
