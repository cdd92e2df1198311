// Loads the model library as the host does (dlopen): the kernels' internal
// routines, which the models call but no table binds, stay hidden, and a
// kernel function that no model of the catalogue binds is exported all the
// same. That every function a model binds is exported is checked with the
// binding rules (tests/domains/frame/BindingRulesTest.cpp).
#include "support/PluginFixture.h"

namespace {

using KernelExports = testing_support::PluginTest;

TEST_F(KernelExports, HidesTheInternalRoutinesAndExportsTheUnboundOnes)
{
    // No model of the catalogue binds the capacitive kernel's DC close: the
    // position-force dampers, which use the kernel, bind a DC close of their
    // own.
    EXPECT_NE(sym("Close_BASIC_C_DC"), nullptr);
    const char* internal[] = {
        "Simulate_BASIC_R",
        "Simulate_BASIC_R_DC",
        "Simulate_BASIC_R_AC",
        "Initialize_BASIC_R_AC_VAL",
        "Simulate_BASIC_R_AC_VAL",
        "Simulate_BASIC_C",
        "Simulate_BASIC_C_DC",
        "Initialize_BASIC_C_AC",
        "Simulate_BASIC_C_AC",
        "Simulate_BASIC_C2",
        "Simulate_BASIC_C2_DC",
        "Close_BASIC_C2_DC",
        "Simulate_BASIC_C2_AC",
        "Initialize_BASIC_L",
        "Simulate_BASIC_L",
        "Simulate_BASIC_L_DC",
        "Simulate_BASIC_L_AC",
        "Simulate_BASIC_AM",
        "Simulate_BASIC_AM_AC",
        "Simulate_BASIC_VM",
        "Simulate_BASIC_VM_AC",
        "Simulate_BASIC_DVM",
        "Simulate_BASIC_DVM_AC",
        "Simulate_BASIC_IVM",
        "Simulate_BASIC_IVM_AC",
        "Simulate_BASIC_WM",
        "Simulate_BASIC_WM_AC",
        "Simulate_BASIC_DWM",
        "Simulate_BASIC_DWM_DC",
        "Simulate_BASIC_DWM_AC",
        "Simulate_BASIC_DWM2",
        "Simulate_BASIC_DWM2_AC",
    };
    for (const char* name : internal)
        EXPECT_EQ(sym(name), nullptr) << name;
}

}  // namespace
