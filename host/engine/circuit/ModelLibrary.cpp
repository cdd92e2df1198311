// Loading a model library with dlopen, reading its catalogue and binding.
#include "circuit/ModelLibrary.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>

#include "circuit/Electrical.h"

namespace engine {

ModelLibrary::~ModelLibrary()
{
    if (handle_ != nullptr)
        dlclose(handle_);
}

Error ModelLibrary::load(const std::string& path)
{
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
    if (version == nullptr || reg == nullptr || bind_ == nullptr)
        return inputError(path
            + " is not a model library (GetVersionNumber, RegisterUserModel or "
              "RegisterUMODELFct missing)");
    const char* v = version();
    version_ = v ? v : "";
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
    if (electrical::isModel(model))  // the host's own elements
        return true;
    return std::find(models_.begin(), models_.end(), model) != models_.end();
}

namespace {
size_t distance(const std::string& a, const std::string& b)
{
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diag = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t up = row[j];
            const bool same = std::toupper(static_cast<unsigned char>(a[i - 1]))
                == std::toupper(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (same ? 0 : 1)});
            diag = up;
        }
    }
    return row[b.size()];
}
}  // namespace

std::string ModelLibrary::closest(const std::string& model) const
{
    std::string best;
    size_t bestD = static_cast<size_t>(-1);
    for (const std::string& m : models_) {
        const size_t d = distance(model, m);
        if (d < bestD) {
            bestD = d;
            best = m;
        }
    }
    return best;
}

void ModelLibrary::bind(CModUser* instance) const
{
    if (electrical::bind(instance))  // the host's own elements
        return;
    bind_(instance);
}

}  // namespace engine
