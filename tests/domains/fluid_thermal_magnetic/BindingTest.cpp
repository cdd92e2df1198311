// Loads the model library as the host does (dlopen) and checks that the
// kernel functions the hydraulic, thermal and magnetic models bind are
// exported while the kernels' internal routines stay hidden.
#include "support/PluginFixture.h"

namespace {

using ModelsPlugin = testing_support::PluginTest;

// Resolves each name through the fixture's sym. Names in the first list must resolve, and names in
// the second must come back null.
TEST_F(ModelsPlugin, ExportsEveryKernelFunctionAndHidesTheInternalOnes)
{
    // Only Initialize and Close entry points appear here, and no Simulate routine is exported.
    const char* exported[] = {
        "Initialize_BASIC_R",
        "Initialize_BASIC_R_DC",
        "Close_BASIC_R_DC",
        "Initialize_BASIC_R_AC",
        "Initialize_BASIC_C",
        "Initialize_BASIC_C_DC",
        "Close_BASIC_C_DC",
        "Initialize_BASIC_C2",
        "Initialize_BASIC_C2_DC",
        "Initialize_BASIC_C2_AC",
        "Initialize_BASIC_L_DC",
        "Initialize_BASIC_L_AC",
        "Initialize_BASIC_AM",
        "Initialize_BASIC_AM_AC",
        "Initialize_BASIC_VM",
        "Initialize_BASIC_DVM",
        "Initialize_BASIC_IVM",
        "Initialize_BASIC_WM",
        "Close_BASIC_WM_DC",
        "Initialize_BASIC_WM_AC",
        "Initialize_BASIC_DWM",
        "Close_BASIC_DWM_DC",
        "Initialize_BASIC_DWM_AC",
        "Initialize_BASIC_DWM2",
        "Close_BASIC_DWM2_DC",
        "Initialize_BASIC_DWM2_AC",
    };
    // EXPECT rather than ASSERT reports every missing name in one run, each one tagged with its
    // name.
    for (const char* name : exported)
        EXPECT_NE(sym(name), nullptr) << name;
    // Holds every Simulate routine plus the Initialize and Close variants left out above. For
    // example, Close_BASIC_C2_DC is hidden while Close_BASIC_C_DC is exported, and
    // Initialize_BASIC_L is hidden while Initialize_BASIC_L_DC is exported.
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
    // A non-null result here means a routine that should stay internal is visible.
    for (const char* name : internal)
        EXPECT_EQ(sym(name), nullptr) << name;
}

}  // namespace
