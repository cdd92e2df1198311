// The declarations of one model (pins, parameters, outputs, text parameters,
// state nodes) as its prepare function makes them, shared by every instance
// of the model, with constant-time look-up of the names models pass.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hostlink {

enum class DeclKind : uint8_t { Pin, Parameter, Output, Text, State };

const char* declKindName(DeclKind kind);

struct Decl {
    DeclKind kind = DeclKind::Parameter;
    std::string name;
    std::string nature;         // pins
    double defaultValue = 0.0;  // parameters, outputs, state nodes
    std::string defaultText;    // text parameters
    bool hasInfo = false;
    std::string info;
    unsigned short language = 0;
    bool hasUnit = false;
    std::string unit;
    bool hasQuantityType = false;
    std::string quantityType;
    int dataType = 0;
    int slot = 0;  // index among the pins, the nodes (parameters, outputs, texts) or the state nodes

    bool operator==(const Decl&) const = default;
};

// Names of one namespace; find() is a pointer-hash lookup for names whose
// storage lives in a loaded image (string literals of a model library), and a
// string search for any other name.
class NameIndex {
public:
    void add(const std::string& name, int value);
    int find(const char* name) const;  // -1 when absent
    int findSlow(const char* name) const;
    void clear();

private:
    struct Cell {
        const char* key = nullptr;
        int32_t value = -1;
    };
    void remember(const char* key, int value) const;
    std::vector<std::string> names_;
    std::vector<int> values_;
    mutable std::vector<Cell> cells_;
    mutable size_t used_ = 0;
};

struct Schema {
    std::string model;
    std::vector<Decl> decls;
    std::vector<int> pins;    // pin index -> decl
    std::vector<int> nodes;   // node slot -> decl (parameters, outputs, texts)
    std::vector<int> states;  // state slot -> decl
    bool hasText = false;
    bool sealed = false;      // complete: later instances are checked against it

    NameIndex nodeIndex;
    NameIndex stateIndex;

    int findDecl(const std::string& name) const;  // any kind, -1 when absent
    const Decl& node(int slot) const { return decls[nodes[slot]]; }
    const Decl& state(int slot) const { return decls[states[slot]]; }
    const Decl& pin(int index) const { return decls[pins[index]]; }

    // Appends a declaration; returns an empty text or what is wrong with it.
    std::string add(Decl decl);
};

}  // namespace hostlink
