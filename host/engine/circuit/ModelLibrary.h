// A model library loaded as a plug-in: its version, its catalogue of model
// names and the binding of an instance for an analysis type.
#pragma once

#include <string>
#include <vector>

#include "Diagnostic.h"
#include "hostapi/ModUser.h"

namespace engine {

class ModelLibrary {
public:
    ModelLibrary() = default;
    ~ModelLibrary();
    ModelLibrary(const ModelLibrary&) = delete;
    ModelLibrary& operator=(const ModelLibrary&) = delete;

    Error load(const std::string& path);
    const std::string& version() const { return version_; }
    const std::vector<std::string>& models() const { return models_; }
    bool has(const std::string& model) const;
    // The catalogue names nearest to a wrong one, ignoring case (none when
    // nothing is close).
    std::vector<std::string> closest(const std::string& model) const;
    // "unknown model X (did you mean Y?)", or a pointer to the catalogue.
    std::string unknownModel(const std::string& model) const;

    // Calls the library's binding function for the instance; it binds for
    // the analysis type the instance was set to with beginBinding.
    void bind(CModUser* instance) const;

private:
    void* handle_ = nullptr;
    long (*bind_)(CModUser*) = nullptr;
    std::string version_;
    std::vector<std::string> models_;
};

}  // namespace engine
