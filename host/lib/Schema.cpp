// Model declarations and name look-up.
#include "Schema.h"

#include <dlfcn.h>

#include <cstring>

namespace hostlink {

const char* declKindName(DeclKind kind)
{
    switch (kind) {
    case DeclKind::Pin:
        return "pin";
    case DeclKind::Parameter:
        return "parameter";
    case DeclKind::Output:
        return "output";
    case DeclKind::Text:
        return "text parameter";
    case DeclKind::State:
        return "state node";
    }
    return "?";
}

namespace {

// A name whose text lives in a loaded image (a string literal of a model
// library) keeps its address and its text for as long as the image is
// loaded, so its address can stand for the name. Stack and heap texts cannot.
// _dl_find_object finds the image from the loader's sorted table of mapped
// ranges, without a lock; dladdr also looks for the nearest symbol through
// the image's whole symbol table (some 20,000 instructions for a model
// library, at each of a library's first declarations).
bool isImageAddress(const char* p)
{
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 35))
    dl_find_object found{};
    return _dl_find_object(const_cast<char*>(p), &found) == 0;
#else
    Dl_info info{};
    return dladdr(p, &info) != 0 && info.dli_fbase != nullptr;
#endif
}

constexpr unsigned kCells = UModNameCell::kCells;
constexpr unsigned kMaxRemembered = kCells / 2;

}  // namespace

const char* DeclTexts::Literal(const char* p) { return p != nullptr && isImageAddress(p) ? p : nullptr; }

NameIndex::NameIndex() : cells_(std::make_unique<UModNameCell[]>(kCells))
{
    for (unsigned i = 0; i < kCells; ++i)
        cells_[i] = {nullptr, -1};
}

NameIndex::NameIndex(const NameIndex& other) : NameIndex()
{
    names_ = other.names_;
    values_ = other.values_;
}

NameIndex& NameIndex::operator=(const NameIndex& other)
{
    if (this != &other) {
        names_ = other.names_;
        values_ = other.values_;
        for (unsigned i = 0; i < kCells; ++i)
            cells_[i] = {nullptr, -1};
        used_ = 0;
    }
    return *this;
}

void NameIndex::add(const std::string& name, int value)
{
    names_.push_back(name);
    values_.push_back(value);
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
    if (name == nullptr)
        return -1;
    for (unsigned h = UModNameCell::CellOf(name), probes = 0; probes < kCells; h = (h + 1) & (kCells - 1), ++probes) {
        const UModNameCell& c = cells_[h];
        if (c.name == name)
            return c.slot;
        if (c.name == nullptr)
            break;
    }
    const int value = findSlow(name);
    if (value >= 0 && isImageAddress(name))
        remember(name, value);
    return value;
}

void NameIndex::remember(const char* key, int value) const
{
    if (used_ >= kMaxRemembered)
        return;  // more names than any model declares: found by text from now on
    unsigned h = UModNameCell::CellOf(key);
    while (cells_[h].name != nullptr)
        h = (h + 1) & (kCells - 1);
    cells_[h] = {key, value};
    ++used_;
}

namespace {
// Pins, quantity nodes (parameters, outputs, texts) and state nodes are three
// name spaces: a power meter has both an output and a state node "POWER".
int nameSpaceOf(DeclKind kind) { return kind == DeclKind::Pin ? 0 : kind == DeclKind::State ? 2 : 1; }
}  // namespace

int Schema::findDecl(const char* name) const
{
    // A pin or quantity node before a state node of the same name.
    int state = -1;
    for (size_t i = 0; i < decls.size(); ++i) {
        if (std::strcmp(decls[i].name.c_str(), name) != 0)
            continue;
        if (decls[i].kind != DeclKind::State)
            return static_cast<int>(i);
        if (state < 0)
            state = static_cast<int>(i);
    }
    return state;
}

void Schema::seal()
{
    sealed = true;
    resolved.resize(decls.size());
    for (size_t i = 0; i < decls.size(); ++i)
        resolved[i] = findDecl(decls[i].name.c_str());
}

std::string Schema::add(Decl decl, const DeclTexts& texts)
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
    literals.push_back(texts);
    return {};
}

}  // namespace hostlink
