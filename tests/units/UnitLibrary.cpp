// Test helpers: unit libraries loaded with dlopen, generic lists and port
// nodes for comp instances.
#include "UnitLibrary.h"

#include <dlfcn.h>

#include <cstring>

namespace unittest {

UnitLibrary::UnitLibrary(const std::string& path) { handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }

UnitLibrary::~UnitLibrary()
{
    if (handle_)
        dlclose(handle_);
}

void* UnitLibrary::symbol(const char* name) const { return handle_ ? dlsym(handle_, name) : nullptr; }

std::string comp_path() { return VHDL_COMP_LIBRARY; }
std::string neg_path() { return VHDL_NEG_LIBRARY; }

const UnitLibrary& comp_library()
{
    static const UnitLibrary library(comp_path());
    return library;
}

const UnitLibrary& neg_library()
{
    static const UnitLibrary library(neg_path());
    return library;
}

Generics& Generics::add(const char* name, const void* value, int size)
{
    names.push_back(name);
    sizes.push_back(size);
    const auto* bytes = static_cast<const unsigned char*>(value);
    data.insert(data.end(), bytes, bytes + size);
    return *this;
}

CompPorts::CompPorts(vhdlrun::Design& design, double input, double thres)
    : nodes{design.new_node("in", input), design.new_node("v1", 1.0), design.new_node("v2", -1.0),
        design.new_node("th", thres), design.new_node("out", 0.0)}
{
}

int elaborate_comp(vhdlrun::Design& design, const CompPorts& ports, const Generics& generics, const char* architecture)
{
    const char* const* names = nullptr;
    return comp_library().elaborate()(design.new_scope("u1"), architecture, ports.nodes.data(), 5, kCompCodes, &names,
        generics.count(), generics.names.data(), generics.sizes.data(), generics.data.data());
}

}  // namespace unittest
