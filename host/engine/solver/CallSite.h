// The model function running on a thread, kept so that a crash inside a
// model can be reported by the instance and function it happened in.
#pragma once

namespace hostlink {
class Instance;
}

namespace engine {

struct ModelCallSite {
    const hostlink::Instance* instance = nullptr;
    const char* function = nullptr;  // "simulate", "validate", ...; null between model calls
};

// This thread's; written before each model call (a store per call).
inline thread_local ModelCallSite currentModelCall;

// Marks the model calls of a scope with their function's name.
class ModelCallScope {
public:
    explicit ModelCallScope(const char* function) { currentModelCall.function = function; }
    ~ModelCallScope() { currentModelCall = ModelCallSite(); }
    ModelCallScope(const ModelCallScope&) = delete;
    ModelCallScope& operator=(const ModelCallScope&) = delete;
    static void at(const hostlink::Instance* instance) { currentModelCall.instance = instance; }
};

}  // namespace engine
