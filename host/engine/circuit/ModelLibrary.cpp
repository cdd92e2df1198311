// Loading a model library with dlopen, reading its catalogue and binding.
#include "circuit/ModelLibrary.h"

#include <dlfcn.h>

#include <algorithm>

#include "circuit/Electrical.h"
#include "netlist/Spelling.h"

namespace engine {

// Closes the library only if load got as far as opening it; the header deletes copying, so no
// second object can close the same handle.
ModelLibrary::~ModelLibrary()
{
    if (handle_ != nullptr)
        dlclose(handle_);
}

Error ModelLibrary::load(const std::string& path)
{
    // RTLD_NOW resolves every symbol of the library here, so unresolved dependencies fail at load
    // rather than at a first call; RTLD_LOCAL keeps its symbols from binding later libraries.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* why = dlerror();
        return inputError("cannot load model library " + path + ": " + (why ? why : "unknown reason"));
    }
    using VersionFn = const char* (*)();
    using RegisterFn = long (*)(int, CUModDecl*);
    auto version = reinterpret_cast<VersionFn>(dlsym(handle_, "GetVersionNumber"));
    auto reg = reinterpret_cast<RegisterFn>(dlsym(handle_, "RegisterUserModel"));
    bind_ = reinterpret_cast<long (*)(CModUser*)>(dlsym(handle_, "RegisterUMODELFct"));
    // On this failure handle_ stays open and is closed by the destructor.
    if (version == nullptr || reg == nullptr || bind_ == nullptr)
        return inputError(path
            + " is not a model library (GetVersionNumber, RegisterUserModel or "
              "RegisterUMODELFct missing)");
    const char* v = version();
    version_ = v ? v : "";
    // The catalogue is read by asking for declaration 0, 1, 2, ... until one comes back unnamed;
    // the bound only caps a library that never returns one.
    for (int index = 0; index < 100000; ++index) {
        CUModDecl decl;
        reg(index, &decl);
        if (!decl.IsNamed())
            break;
        models_.emplace_back(decl.GetDefName());
    }
    return {};
}

bool ModelLibrary::has(const std::string& model) const
{
    // Native element names count as known although they are never in models_.
    if (electrical::isModel(model))  // the host's own elements
        return true;
    return std::find(models_.begin(), models_.end(), model) != models_.end();
}

// Suggestions come from the library's catalogue only, not from the native element names.
std::vector<std::string> ModelLibrary::closest(const std::string& model) const { return closestNames(model, models_); }

std::string ModelLibrary::unknownModel(const std::string& model) const
{
    const std::vector<std::string> near = closest(model);
    return "unknown model " + model
        + (near.empty() ? " (domsim --list-models lists the models)" : " (did you mean " + alternatives(near) + "?)");
}

void ModelLibrary::bind(CModUser* instance) const
{
    // electrical::bind returns true for a native element; any other instance reaches bind_, which
    // only a successful load sets.
    if (electrical::bind(instance))  // the host's own elements
        return;
    bind_(instance);
}

}  // namespace engine
