// Test helpers: a unit library loaded with dlopen, its exports resolved by
// name, and the port nodes of comp and neg instances in a stand-in design.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "Design.h"

namespace unittest {

using Elaborate = int (*)(vhdl_scope*, const char*, vhdl_node* const*, int, const int*, const char* const**, int,
    const char* const*, const int*, const void*);

class UnitLibrary {
public:
    explicit UnitLibrary(const std::string& path);
    ~UnitLibrary();
    UnitLibrary(const UnitLibrary&) = delete;
    UnitLibrary& operator=(const UnitLibrary&) = delete;

    bool loaded() const { return handle_ != nullptr; }
    void* symbol(const char* name) const;
    template <typename F>
    F function(const char* name) const
    {
        return reinterpret_cast<F>(symbol(name));
    }
    Elaborate elaborate() const { return function<Elaborate>("elaborate"); }

private:
    void* handle_ = nullptr;
};

const UnitLibrary& compLibrary();
const UnitLibrary& negLibrary();
std::string compPath();
std::string negPath();

// Generic values back to back, as elaborate takes them.
struct Generics {
    std::vector<const char*> names;
    std::vector<int> sizes;
    std::vector<unsigned char> data;

    Generics& add(const char* name, const void* value, int size);
    Generics& real(const char* name, double value) { return add(name, &value, sizeof value); }
    int count() const { return static_cast<int>(names.size()); }
};

// The five port nodes of a comp instance: input, val1, val2, thres, val.
struct CompPorts {
    explicit CompPorts(vhdlrun::Design& design, double input = -1.0, double thres = 0.0);
    std::array<vhdl_node*, 5> nodes;
    vhdl_node* input() const { return nodes[0]; }
    vhdl_node* val1() const { return nodes[1]; }
    vhdl_node* val2() const { return nodes[2]; }
    vhdl_node* thres() const { return nodes[3]; }
    vhdl_node* val() const { return nodes[4]; }
};

inline constexpr int kCompCodes[5] = {1, 1, 1, 1, 3};
inline constexpr int kNegCodes[2] = {1, 3};

// elaborate of comp with the right ports: "behav", the given generics.
int elaborateComp(
    vhdlrun::Design& design, const CompPorts& ports, const Generics& generics = {}, const char* architecture = "behav");

}  // namespace unittest
