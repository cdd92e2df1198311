// Loads the model library as the host does (dlopen) and checks, for every
// hydraulic, thermal and magnetic element and meter and every analysis type,
// that the functions bound are the exports named below, and that the kernel
// exports no catalogue entry binds are there while internal routines stay
// hidden.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Instance.h"

namespace {

using RegisterFctFn = long (*)(CModUser*);

struct Bound {
    const char* init;
    const char* sim;
    const char* valid;
    const char* close;
    const char* save;  // null: none
};

struct Row {
    const char* model;
    Bound analysis[3];  // transient, DC, AC
};

constexpr const char* V = "Validate_BASIC";
constexpr const char* C = "Close_BASIC";

const Row kRows[] = {
    {"RHYD",
     {{"Initialize_BASIC_R", "Simulate_RHYD", V, C, nullptr},
      {"Initialize_BASIC_R_DC", "Simulate_RHYD_DC", V, "Close_RHYD_DC", nullptr},
      {"Initialize_RHYD_AC", "Simulate_RHYD_AC", V, C, nullptr}}},
    {"CHYD",
     {{"Initialize_CHYD", "Simulate_CHYD", "Validate_CHYD", C, "SaveInitVal_CHYD"},
      {"Initialize_CHYD_DC", "Simulate_CHYD_DC", V, "Close_CHYD_DC", nullptr},
      {"Initialize_BASIC_C2_AC", "Simulate_CHYD_AC", V, C, nullptr}}},
    {"LHYD",
     {{"Initialize_LHYD", "Simulate_LHYD", V, C, "SaveInitVal_LHYD"},
      {"Initialize_BASIC_L_DC", "Simulate_LHYD_DC", V, "Close_LHYD_DC", nullptr},
      {"Initialize_BASIC_L_AC", "Simulate_LHYD_AC", V, C, nullptr}}},
    {"PM",
     {{"Initialize_BASIC_VM", "Simulate_PM", V, C, nullptr},
      {"Initialize_BASIC_VM", "Simulate_PM", V, C, nullptr},
      {"Initialize_BASIC_VM", "Simulate_PM_AC", V, C, nullptr}}},
    {"QM",
     {{"Initialize_BASIC_AM", "Simulate_QM", V, C, nullptr},
      {"Initialize_BASIC_AM", "Simulate_QM", V, C, nullptr},
      {"Initialize_BASIC_AM_AC", "Simulate_QM_AC", V, C, nullptr}}},
    {"WM_HYD",
     {{"Initialize_BASIC_WM", "Simulate_WM_HYD", V, C, nullptr},
      {"Initialize_BASIC_WM", "Simulate_WM_HYD", V, "Close_BASIC_WM_DC", nullptr},
      {"Initialize_BASIC_WM_AC", "Simulate_WM_HYD_AC", V, C, nullptr}}},
    {"RTH",
     {{"Initialize_BASIC_R", "Simulate_RTH", V, C, nullptr},
      {"Initialize_BASIC_R_DC", "Simulate_RTH_DC", V, "Close_BASIC_R_DC", nullptr},
      {"Initialize_BASIC_R_AC", "Simulate_RTH_AC", V, C, nullptr}}},
    {"CTH",
     {{"Initialize_BASIC_C2", "Simulate_CTH", V, C, "SaveInitVal_CTH"},
      {"Initialize_BASIC_C2_DC", "Simulate_CTH_DC", V, "Close_CTH_DC", nullptr},
      {"Initialize_BASIC_C2_AC", "Simulate_CTH_AC", V, C, nullptr}}},
    {"THM",
     {{"Initialize_BASIC_VM", "Simulate_THM", V, C, nullptr},
      {"Initialize_BASIC_VM", "Simulate_THM", V, C, nullptr},
      {"Initialize_BASIC_VM", "Simulate_THM_AC", V, C, nullptr}}},
    {"HFM",
     {{"Initialize_BASIC_AM", "Simulate_HFM", V, C, nullptr},
      {"Initialize_BASIC_AM", "Simulate_HFM", V, C, nullptr},
      {"Initialize_BASIC_AM_AC", "Simulate_HFM_AC", V, C, nullptr}}},
    {"RMAG",
     {{"Initialize_BASIC_R", "Simulate_RMAG", V, C, nullptr},
      {"Initialize_BASIC_R_DC", "Simulate_RMAG_DC", V, "Close_BASIC_R_DC", nullptr},
      {"Initialize_BASIC_R_AC", "Simulate_RMAG_AC", V, C, nullptr}}},
    {"VM_MAG",
     {{"Initialize_BASIC_VM", "Simulate_VM_MAG", V, C, nullptr},
      {"Initialize_BASIC_VM", "Simulate_VM_MAG", V, C, nullptr},
      {"Initialize_BASIC_VM", "Simulate_VM_MAG_AC", V, C, nullptr}}},
    {"FLUXM",
     {{"Initialize_BASIC_AM", "Simulate_FLUXM", V, C, nullptr},
      {"Initialize_BASIC_AM", "Simulate_FLUXM", V, C, nullptr},
      {"Initialize_BASIC_AM_AC", "Simulate_FLUXM_AC", V, C, nullptr}}},
    {"WM_MAG",
     {{"Initialize_BASIC_DWM2", "Simulate_WM_MAG", V, C, nullptr},
      {"Initialize_BASIC_DWM2", "Simulate_WM_MAG", V, "Close_BASIC_DWM2_DC", nullptr},
      {"Initialize_BASIC_DWM2_AC", "Simulate_WM_MAG_AC", V, C, nullptr}}},
};

class ModelsPlugin : public ::testing::Test {
protected:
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
    static void* sym(const std::string& name) { return dlsym(handle_, name.c_str()); }

    std::unique_ptr<hostlink::Instance> bind(const std::string& model, int analysis)
    {
        auto inst = std::make_unique<hostlink::Instance>(ctx_, model, "X1");
        inst->beginBinding(static_cast<eAnlsType>(analysis));
        auto reg = reinterpret_cast<RegisterFctFn>(sym("RegisterUMODELFct"));
        EXPECT_EQ(reg(inst.get()), 1);
        return inst;
    }

    hostlink::SimContext ctx_;
    static void* handle_;
};

void* ModelsPlugin::handle_ = nullptr;

void* Fn(UMODFct f) { return reinterpret_cast<void*>(f); }

TEST_F(ModelsPlugin, BindsEveryModelInEveryAnalysis)
{
    int checked = 0;
    for (const Row& row : kRows) {
        for (int analysis = 0; analysis < 3; ++analysis) {
            SCOPED_TRACE(std::string(row.model) + " analysis " + std::to_string(analysis));
            const Bound& e = row.analysis[analysis];
            const std::string prepare = std::string("Prepare_") + row.model;
            for (const std::string name : {prepare.c_str(), e.init, e.sim, e.valid, e.close})
                ASSERT_NE(sym(name), nullptr) << name << " is not exported";
            auto inst = bind(row.model, analysis);
            EXPECT_EQ(Fn(inst->prepareFn()), sym(prepare));
            EXPECT_EQ(Fn(inst->initializeFn()), sym(e.init)) << e.init;
            EXPECT_EQ(Fn(inst->simulateFn()), sym(e.sim)) << e.sim;
            EXPECT_EQ(Fn(inst->validateFn()), sym(e.valid)) << e.valid;
            EXPECT_EQ(Fn(inst->closeFn()), sym(e.close)) << e.close;
            if (e.save == nullptr) {
                EXPECT_EQ(inst->saveInitValFn(), nullptr);
            } else {
                ASSERT_NE(sym(e.save), nullptr) << e.save;
                EXPECT_EQ(reinterpret_cast<void*>(inst->saveInitValFn()), sym(e.save)) << e.save;
            }
            EXPECT_TRUE(inst->offers(0) && inst->offers(1) && inst->offers(2));
            ++checked;
        }
    }
    EXPECT_EQ(checked, 14 * 3);
}

TEST_F(ModelsPlugin, ExportsEveryKernelFunctionAndHidesTheInternalOnes)
{
    const char* exported[] = {
        "Initialize_BASIC_R", "Initialize_BASIC_R_DC", "Close_BASIC_R_DC", "Initialize_BASIC_R_AC",
        "Initialize_BASIC_C", "Initialize_BASIC_C_DC", "Close_BASIC_C_DC", "Initialize_BASIC_C2",
        "Initialize_BASIC_C2_DC", "Initialize_BASIC_C2_AC", "Initialize_BASIC_L_DC", "Initialize_BASIC_L_AC",
        "Initialize_BASIC_AM", "Initialize_BASIC_AM_AC", "Initialize_BASIC_VM", "Initialize_BASIC_DVM",
        "Initialize_BASIC_IVM", "Initialize_BASIC_WM", "Close_BASIC_WM_DC", "Initialize_BASIC_WM_AC",
        "Initialize_BASIC_DWM", "Close_BASIC_DWM_DC", "Initialize_BASIC_DWM_AC", "Initialize_BASIC_DWM2",
        "Close_BASIC_DWM2_DC", "Initialize_BASIC_DWM2_AC",
    };
    for (const char* name : exported)
        EXPECT_NE(sym(name), nullptr) << name;
    const char* internal[] = {
        "Simulate_BASIC_R", "Simulate_BASIC_R_DC", "Simulate_BASIC_R_AC", "Initialize_BASIC_R_AC_VAL",
        "Simulate_BASIC_R_AC_VAL", "Simulate_BASIC_C", "Simulate_BASIC_C_DC", "Initialize_BASIC_C_AC",
        "Simulate_BASIC_C_AC", "Simulate_BASIC_C2", "Simulate_BASIC_C2_DC", "Close_BASIC_C2_DC",
        "Simulate_BASIC_C2_AC", "Initialize_BASIC_L", "Simulate_BASIC_L", "Simulate_BASIC_L_DC",
        "Simulate_BASIC_L_AC", "Simulate_BASIC_AM", "Simulate_BASIC_AM_AC", "Simulate_BASIC_VM",
        "Simulate_BASIC_VM_AC", "Simulate_BASIC_DVM", "Simulate_BASIC_DVM_AC", "Simulate_BASIC_IVM",
        "Simulate_BASIC_IVM_AC", "Simulate_BASIC_WM", "Simulate_BASIC_WM_AC", "Simulate_BASIC_DWM",
        "Simulate_BASIC_DWM_DC", "Simulate_BASIC_DWM_AC", "Simulate_BASIC_DWM2", "Simulate_BASIC_DWM2_AC",
    };
    for (const char* name : internal)
        EXPECT_EQ(sym(name), nullptr) << name;
}

}  // namespace
