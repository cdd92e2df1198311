// Model declarations and name look-up.
#include "Schema.h"

#include <dlfcn.h>

#include <cstring>

namespace hostlink {

const char* declKindName(DeclKind kind)
{
    switch (kind) {
    case DeclKind::Pin: return "pin";
    case DeclKind::Parameter: return "parameter";
    case DeclKind::Output: return "output";
    case DeclKind::Text: return "text parameter";
    case DeclKind::State: return "state node";
    }
    return "?";
}

namespace {

size_t hashPointer(const char* p, size_t mask)
{
    auto v = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p));
    v *= 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(v >> 40) & mask;
}

// A name whose text lives in a loaded image (a string literal of a model
// library) keeps its address and its text for as long as the image is
// loaded, so its address can stand for the name. Stack and heap texts cannot.
bool isImageAddress(const char* p)
{
    Dl_info info{};
    return dladdr(p, &info) != 0 && info.dli_fbase != nullptr;
}

}  // namespace

void NameIndex::add(const std::string& name, int value)
{
    names_.push_back(name);
    values_.push_back(value);
}

void NameIndex::clear()
{
    names_.clear();
    values_.clear();
    cells_.clear();
    used_ = 0;
}

int NameIndex::findSlow(const char* name) const
{
    for (size_t i = 0; i < names_.size(); ++i)
        if (std::strcmp(names_[i].c_str(), name) == 0)
            return values_[i];
    return -1;
}

int NameIndex::find(const char* name) const
{
    if (!cells_.empty()) {
        const size_t mask = cells_.size() - 1;
        for (size_t h = hashPointer(name, mask);; h = (h + 1) & mask) {
            const Cell& c = cells_[h];
            if (c.key == name)
                return c.value;
            if (c.key == nullptr)
                break;
        }
    }
    if (name == nullptr)
        return -1;
    const int value = findSlow(name);
    if (isImageAddress(name))
        remember(name, value);
    return value;
}

void NameIndex::remember(const char* key, int value) const
{
    if ((used_ + 1) * 2 > cells_.size()) {
        std::vector<Cell> old = std::move(cells_);
        cells_.assign(old.empty() ? 64 : old.size() * 2, Cell{});
        used_ = 0;
        for (const Cell& c : old)
            if (c.key)
                remember(c.key, c.value);
    }
    const size_t mask = cells_.size() - 1;
    size_t h = hashPointer(key, mask);
    while (cells_[h].key != nullptr)
        h = (h + 1) & mask;
    cells_[h] = Cell{key, value};
    ++used_;
}

namespace {
// Pins, quantity nodes (parameters, outputs, texts) and state nodes are three
// name spaces: a power meter has both an output and a state node "POWER".
int nameSpaceOf(DeclKind kind)
{
    return kind == DeclKind::Pin ? 0 : kind == DeclKind::State ? 2 : 1;
}
}  // namespace

int Schema::findDecl(const std::string& name) const
{
    // A pin or quantity node before a state node of the same name.
    int state = -1;
    for (size_t i = 0; i < decls.size(); ++i) {
        if (decls[i].name != name)
            continue;
        if (decls[i].kind != DeclKind::State)
            return static_cast<int>(i);
        if (state < 0)
            state = static_cast<int>(i);
    }
    return state;
}

std::string Schema::add(Decl decl)
{
    if (decl.name.empty())
        return "declares a " + std::string(declKindName(decl.kind)) + " without a name";
    for (const Decl& d : decls)
        if (d.name == decl.name && nameSpaceOf(d.kind) == nameSpaceOf(decl.kind))
            return "declares \"" + decl.name + "\" twice";
    const int index = static_cast<int>(decls.size());
    switch (decl.kind) {
    case DeclKind::Pin:
        decl.slot = static_cast<int>(pins.size());
        pins.push_back(index);
        break;
    case DeclKind::Parameter:
    case DeclKind::Output:
    case DeclKind::Text:
        decl.slot = static_cast<int>(nodes.size());
        nodes.push_back(index);
        nodeIndex.add(decl.name, decl.slot);
        hasText = hasText || decl.kind == DeclKind::Text;
        break;
    case DeclKind::State:
        decl.slot = static_cast<int>(states.size());
        states.push_back(index);
        stateIndex.add(decl.name, decl.slot);
        break;
    }
    decls.push_back(std::move(decl));
    return {};
}

}  // namespace hostlink
