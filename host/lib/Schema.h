// The declarations of one model (pins, parameters, outputs, text parameters,
// state nodes) as its prepare function makes them, shared by every instance
// of the model, with constant-time look-up of the names models pass.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "hostapi/ModUser.h"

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

// The texts a declaration was made with, where they are literals of a
// loaded image (null otherwise): a later instance of the model that passes
// the same addresses passes the same texts, recognised without comparing
// them.
struct DeclTexts {
    const char* name = nullptr;
    const char* nature = nullptr;
    const char* text = nullptr;  // a text parameter's default
    const char* info = nullptr;
    const char* unit = nullptr;
    const char* quantityType = nullptr;

    static const char* Literal(const char* p);  // p when it lies in a loaded image, else null
    // Whether `given` is the text `known` that was given as `literal`.
    static bool Same(const char* given, const char* literal, const std::string& known)
    {
        if (given != nullptr && given == literal)
            return true;
        return given == nullptr ? known.empty() : std::strcmp(given, known.c_str()) == 0;
    }
};

// Names of one namespace. A name whose text lives in a loaded image (a
// string literal of a model library) is remembered by its address in a fixed
// table of cells that instances read directly (UModNameCell); any other name
// is found by its text.
class NameIndex {
public:
    NameIndex();
    NameIndex(const NameIndex& other);
    NameIndex& operator=(const NameIndex& other);
    void add(const std::string& name, int value);
    int find(const char* name) const;  // -1 when absent
    int findSlow(const char* name) const;
    const UModNameCell* cells() const { return cells_.get(); }

private:
    void remember(const char* key, int value) const;
    std::vector<std::string> names_;
    std::vector<int> values_;
    std::unique_ptr<UModNameCell[]> cells_;
    mutable unsigned used_ = 0;
};

struct Schema {
    std::string model;
    std::vector<Decl> decls;
    std::vector<DeclTexts> literals;  // per declaration
    std::vector<int> pins;            // pin index -> decl
    std::vector<int> nodes;           // node slot -> decl (parameters, outputs, texts)
    std::vector<int> states;          // state slot -> decl
    bool hasText = false;
    bool sealed = false;  // complete: later instances are checked against it
    // Of a sealed schema, per declaration: the one findDecl gives for its name.
    std::vector<int32_t> resolved;

    NameIndex nodeIndex;
    NameIndex stateIndex;

    // The entries (rows and columns, kinds) and initial values the last
    // instances of this schema kept in an equation arena: later instances
    // that declare and set the same share them until the arena is reset.
    struct Entries {
        const void* arena = nullptr;
        uint64_t generation = 0;
        size_t count = 0;
        const int32_t* key = nullptr;
        const uint8_t* kind = nullptr;
        const uint16_t* cells = nullptr;  // UModEntryCells of the keys
        size_t vars = 0;
        uint64_t initSet = 0;
        double* init = nullptr;
    };
    Entries lastEntries;

    int findDecl(const std::string& name) const { return findDecl(name.c_str()); }
    int findDecl(const char* name) const;  // any kind, -1 when absent
    // The declaration a modifier of `name` refers to, when `hint` (a
    // declaration the model just made) is it; otherwise found by findDecl.
    int findDeclFrom(uint32_t hint, const char* name) const
    {
        if (hint < resolved.size() && resolved[hint] == static_cast<int32_t>(hint)
            && DeclTexts::Same(name, literals[hint].name, decls[hint].name))
            return static_cast<int>(hint);
        return findDecl(name);
    }
    void seal();

    // Whether the declaration at `at` is the one a prepare function makes
    // with these arguments (null texts read as empty ones). Inline: each
    // declaring call passes constants for some of them.
    bool matches(uint32_t at, DeclKind kind, const char* name, const char* nature, double value, const char* text) const
    {
        if (at >= decls.size())
            return false;
        const Decl& d = decls[at];
        const DeclTexts& t = literals[at];
        return d.kind == kind && d.defaultValue == value && DeclTexts::Same(name, t.name, d.name)
            && DeclTexts::Same(nature, t.nature, d.nature) && DeclTexts::Same(text, t.text, d.defaultText);
    }
    const Decl& node(int slot) const { return decls[nodes[slot]]; }
    const Decl& state(int slot) const { return decls[states[slot]]; }
    const Decl& pin(int index) const { return decls[pins[index]]; }

    // Appends a declaration; returns an empty text or what is wrong with it.
    std::string add(Decl decl, const DeclTexts& texts = {});
};

}  // namespace hostlink
