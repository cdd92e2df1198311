// A test fixture that loads the model library as the host does (dlopen),
// resolves its exports by name and binds instances through it.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Instance.h"

namespace testing_support {

class PluginTest : public ::testing::Test {
protected:
    using RegisterUserModelFn = long (*)(int, CUModDecl*);
    using RegisterFctFn = long (*)(CModUser*);

    static void SetUpTestSuite()
    {
        handle_ = dlopen(DOMAINS_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << dlerror();
    }
    static void TearDownTestSuite()
    {
        if (handle_)
            dlclose(handle_);
        handle_ = nullptr;
    }

    template <class F>
    static F fn(const std::string& name)
    {
        return reinterpret_cast<F>(dlsym(handle_, name.c_str()));
    }
    static void* sym(const std::string& name) { return dlsym(handle_, name.c_str()); }

    // The exported name of a function of the library ("" for none).
    static std::string NameOf(const void* function)
    {
        Dl_info info{};
        if (function == nullptr || dladdr(function, &info) == 0 || info.dli_sname == nullptr)
            return "";
        return info.dli_sname;
    }

    // Binds an instance of `model` for `analysis` through the library.
    std::unique_ptr<hostlink::Instance> bind(const std::string& model, int analysis)
    {
        auto inst = std::make_unique<hostlink::Instance>(ctx_, model, "X1");
        inst->beginBinding(static_cast<eAnlsType>(analysis));
        EXPECT_EQ(fn<RegisterFctFn>("RegisterUMODELFct")(inst.get()), 1);
        return inst;
    }

    hostlink::SimContext ctx_;
    static inline void* handle_ = nullptr;
};

}  // namespace testing_support
