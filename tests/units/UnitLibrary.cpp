// Test helpers: unit libraries loaded with dlopen, generic lists and port
// nodes for comp instances.
#include "UnitLibrary.h"

#include <dlfcn.h>

#include <cstring>

namespace unittest {

// A failed dlopen leaves the handle null. loaded() then reports false, and every symbol lookup
// gives null.
UnitLibrary::UnitLibrary(const std::string& path) { handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }

UnitLibrary::~UnitLibrary()
{
    if (handle_)
        dlclose(handle_);
}

void* UnitLibrary::symbol(const char* name) const { return handle_ ? dlsym(handle_, name) : nullptr; }

std::string compPath() { return VHDL_COMP_LIBRARY; }
std::string negPath() { return VHDL_NEG_LIBRARY; }

// Loaded on first use and kept until the program exits, so all tests share one handle.
const UnitLibrary& compLibrary()
{
    static const UnitLibrary library(compPath());
    return library;
}

const UnitLibrary& negLibrary()
{
    static const UnitLibrary library(negPath());
    return library;
}

// Appends size bytes right after the earlier values. Only the name pointer is stored, so the name
// string must outlive this object. Returning *this lets calls chain.
Generics& Generics::add(const char* name, const void* value, int size)
{
    names.push_back(name);
    sizes.push_back(size);
    const auto* bytes = static_cast<const unsigned char*>(value);
    data.insert(data.end(), bytes, bytes + size);
    return *this;
}

// Node order follows the port order input, val1, val2, thres, val. val1 starts at 1.0, val2 at
// -1.0 and the output at 0.0.
CompPorts::CompPorts(vhdlrun::Design& design, double input, double thres)
    : nodes{design.newNode("in", input), design.newNode("v1", 1.0), design.newNode("v2", -1.0),
        design.newNode("th", thres), design.newNode("out", 0.0)}
{
}

// The port-name table elaborate hands back goes into a local and is dropped.
int elaborateComp(vhdlrun::Design& design, const CompPorts& ports, const Generics& generics, const char* architecture)
{
    const char* const* names = nullptr;
    return compLibrary().elaborate()(design.newScope("u1"), architecture, ports.nodes.data(), 5, kCompCodes, &names,
        generics.count(), generics.names.data(), generics.sizes.data(), generics.data.data());
}

}  // namespace unittest
