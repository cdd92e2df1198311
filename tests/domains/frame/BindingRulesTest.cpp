// Loads the model library as the host does (dlopen), binds every catalogue
// model in every analysis and checks each bound function against the naming
// rules: prepare is Prepare_ and the model name; a model's own functions are
// the stage, the model name and the analysis suffix; everything else is a
// kernel's. Which kernel a model uses is physics, not naming: the table below
// gives only that, per model, and the rest is derived.
#include <map>
#include <string>

#include "support/PluginFixture.h"

namespace {

// Indexed by analysis (0 transient, 1 DC, 2 AC), so the "=" entries and own() turn into the
// model's function for that analysis: CHYD in DC gives Initialize_CHYD_DC, and in transient plain
// Initialize_CHYD.
const char* const kSuffix[3] = {"", "_DC", "_AC"};

// The kernel functions of a model that is not a source, per analysis
// (transient, DC, AC): initialize and, in DC, close. "=" stands for the
// model's own function (Initialize_RHYD_AC, Close_RHYD_DC); an empty DC close
// is Close_BASIC. dcSimulate "=" is Simulate_<model>_DC; "T" is the
// transient simulate function again (meters read the same in DC).
struct KernelUse {
    // One name per analysis, in kSuffix order; a "=" at index 1 or 2 takes that analysis's suffix.
    const char* init[3];
    // Read only for analysis 1; transient and AC always expect Close_BASIC.
    const char* closeDC;
    // Only "T" changes the result; any other value, "=" included, leaves Simulate_<model>_DC.
    const char* dcSimulate;
    // Read only in the transient analysis; DC and AC always expect Validate_BASIC.
    const char* validate;  // transient validate: "" Validate_BASIC, "=" Validate_<model>, or a kernel's
    // Read only in the transient analysis; DC and AC always expect an empty save name.
    bool saves;            // has SaveInitVal_<model>
};

// Its 52 keys and the 112 source models checked in PluginBindingTest together make up the 164
// catalogue names. std::map iterates in key order, so the table test runs alphabetically, not in
// catalogue order.
const std::map<std::string, KernelUse> kKernels = {
    {"RHYD", {{"Initialize_BASIC_R", "Initialize_BASIC_R_DC", "="}, "=", "=", "", false}},
    {"CHYD", {{"=", "=", "Initialize_BASIC_C2_AC"}, "=", "=", "=", true}},
    {"LHYD", {{"=", "Initialize_BASIC_L_DC", "Initialize_BASIC_L_AC"}, "=", "=", "", true}},
    {"PM", {{"Initialize_BASIC_VM", "Initialize_BASIC_VM", "Initialize_BASIC_VM"}, "", "T", "", false}},
    {"QM", {{"Initialize_BASIC_AM", "Initialize_BASIC_AM", "Initialize_BASIC_AM_AC"}, "", "T", "", false}},
    {"WM_HYD",
        {{"Initialize_BASIC_WM", "Initialize_BASIC_WM", "Initialize_BASIC_WM_AC"}, "Close_BASIC_WM_DC", "T", "",
            false}},
    {"RTH",
        {{"Initialize_BASIC_R", "Initialize_BASIC_R_DC", "Initialize_BASIC_R_AC"}, "Close_BASIC_R_DC", "=", "", false}},
    {"CTH", {{"Initialize_BASIC_C2", "Initialize_BASIC_C2_DC", "Initialize_BASIC_C2_AC"}, "=", "=", "", true}},
    {"THM", {{"Initialize_BASIC_VM", "Initialize_BASIC_VM", "Initialize_BASIC_VM"}, "", "T", "", false}},
    {"HFM", {{"Initialize_BASIC_AM", "Initialize_BASIC_AM", "Initialize_BASIC_AM_AC"}, "", "T", "", false}},
    {"RMAG",
        {{"Initialize_BASIC_R", "Initialize_BASIC_R_DC", "Initialize_BASIC_R_AC"}, "Close_BASIC_R_DC", "=", "", false}},
    {"VM_MAG", {{"Initialize_BASIC_VM", "Initialize_BASIC_VM", "Initialize_BASIC_VM"}, "", "T", "", false}},
    {"FLUXM", {{"Initialize_BASIC_AM", "Initialize_BASIC_AM", "Initialize_BASIC_AM_AC"}, "", "T", "", false}},
    {"WM_MAG",
        {{"Initialize_BASIC_DWM2", "Initialize_BASIC_DWM2", "Initialize_BASIC_DWM2_AC"}, "Close_BASIC_DWM2_DC", "T", "",
            false}},
    {"DAMP_TR", {{"Initialize_BASIC_R", "Initialize_BASIC_R_DC", "="}, "=", "=", "", false}},
    {"DAMP_ROT", {{"Initialize_BASIC_R", "Initialize_BASIC_R_DC", "="}, "=", "=", "", false}},
    {"MASS_TR", {{"=", "=", "="}, "=", "=", "", true}},
    {"MASS_ROT", {{"=", "=", "="}, "=", "=", "", true}},
    {"SPRING_TR",
        {{"Initialize_BASIC_SPRING_V", "Initialize_BASIC_SPRING_V_DC", "Initialize_BASIC_SPRING_V_AC"}, "=", "=", "",
            true}},
    {"SPRING_ROT",
        {{"Initialize_BASIC_SPRING_V", "Initialize_BASIC_SPRING_V_DC", "Initialize_BASIC_SPRING_V_AC"}, "=", "=", "",
            true}},
    {"LIMIT_TR",
        {{"Initialize_BASIC_LIMIT2", "Initialize_BASIC_LIMIT2_DC", "Initialize_BASIC_LIMIT2_AC"},
            "Close_BASIC_LIMIT2_DC", "=", "Validate_BASIC_LIMIT2", true}},
    {"LIMIT_ROT",
        {{"Initialize_BASIC_LIMIT2", "Initialize_BASIC_LIMIT2_DC", "Initialize_BASIC_LIMIT2_AC"},
            "Close_BASIC_LIMIT2_DC", "=", "Validate_BASIC_LIMIT2", true}},
    {"SPRING_TRB", {{"Initialize_BASIC_R", "Initialize_BASIC_R_DC", "="}, "=", "=", "", false}},
    {"DAMP_TRB", {{"Initialize_BASIC_C", "Initialize_BASIC_C_DC", "="}, "=", "=", "", false}},
    {"MASS_TRB", {{"=", "=", "="}, "=", "=", "", true}},
    {"LIMIT_TRB",
        {{"Initialize_BASIC_LIMIT", "Initialize_BASIC_LIMIT_DC", "="}, "=", "=", "Validate_BASIC_LIMIT", false}},
    {"SPACER_TRB", {{"Initialize_ACROSS", "Initialize_ACROSS_DC", "Initialize_ACROSS_AC"}, "=", "=", "", false}},
    {"SPRING_ROTB", {{"Initialize_BASIC_R", "Initialize_BASIC_R_DC", "="}, "=", "=", "", false}},
    {"DAMP_ROTB", {{"Initialize_BASIC_C", "Initialize_BASIC_C_DC", "="}, "=", "=", "", false}},
    {"MASS_ROTB", {{"=", "=", "="}, "=", "=", "", true}},
    {"LIMIT_ROTB",
        {{"Initialize_BASIC_LIMIT", "Initialize_BASIC_LIMIT_DC", "="}, "=", "=", "Validate_BASIC_LIMIT", false}},
    {"SPACER_ROTB", {{"Initialize_ACROSS", "Initialize_ACROSS_DC", "Initialize_ACROSS_AC"}, "=", "=", "", false}},
    {"VM_TR", {{"Initialize_BASIC_VM", "Initialize_BASIC_VM", "Initialize_BASIC_VM"}, "", "T", "", false}},
    {"FM_TR", {{"Initialize_BASIC_AM", "Initialize_BASIC_AM", "Initialize_BASIC_AM_AC"}, "", "T", "", false}},
    {"SM_TR", {{"Initialize_BASIC_IVM", "Initialize_BASIC_VM", "Initialize_BASIC_VM"}, "=", "=", "", false}},
    {"WM_TR",
        {{"Initialize_BASIC_WM", "Initialize_BASIC_WM", "Initialize_BASIC_WM_AC"}, "Close_BASIC_WM_DC", "T", "",
            false}},
    {"VM_ROT", {{"Initialize_BASIC_VM", "Initialize_BASIC_VM", "Initialize_BASIC_VM"}, "", "T", "", false}},
    {"FM_ROT", {{"Initialize_BASIC_AM", "Initialize_BASIC_AM", "Initialize_BASIC_AM_AC"}, "", "T", "", false}},
    {"SM_ROT", {{"Initialize_BASIC_IVM", "Initialize_BASIC_VM", "Initialize_BASIC_VM"}, "=", "=", "", false}},
    {"WM_ROT",
        {{"Initialize_BASIC_WM", "Initialize_BASIC_WM", "Initialize_BASIC_WM_AC"}, "Close_BASIC_WM_DC", "T", "",
            false}},
    {"SM_TRB", {{"Initialize_BASIC_VM", "Initialize_BASIC_VM", "Initialize_BASIC_VM"}, "", "T", "", false}},
    {"FM_TRB", {{"Initialize_BASIC_AM", "Initialize_BASIC_AM", "Initialize_BASIC_AM_AC"}, "", "T", "", false}},
    {"VM_TRB", {{"Initialize_BASIC_DVM", "Initialize_BASIC_DVM", "Initialize_BASIC_DVM"}, "", "=", "", false}},
    {"WM_TRB",
        {{"Initialize_BASIC_DWM", "Initialize_BASIC_DWM", "Initialize_BASIC_DWM_AC"}, "Close_BASIC_DWM_DC", "=", "",
            false}},
    {"SM_ROTB", {{"Initialize_BASIC_VM", "Initialize_BASIC_VM", "Initialize_BASIC_VM"}, "", "T", "", false}},
    {"FM_ROTB", {{"Initialize_BASIC_AM", "Initialize_BASIC_AM", "Initialize_BASIC_AM_AC"}, "", "T", "", false}},
    {"VM_ROTB", {{"Initialize_BASIC_DVM", "Initialize_BASIC_DVM", "Initialize_BASIC_DVM"}, "", "=", "", false}},
    {"WM_ROTB",
        {{"Initialize_BASIC_DWM", "Initialize_BASIC_DWM", "Initialize_BASIC_DWM_AC"}, "Close_BASIC_DWM_DC", "=", "",
            false}},
    {"ELTOMAG", {{"=", "=", "="}, "=", "=", "", true}},
    {"TRB_TR", {{"=", "=", "="}, "=", "=", "", false}},
    {"ROTB_ROT", {{"=", "=", "="}, "=", "=", "", false}},
    {"D2D", {{"=", "Initialize_D2D", "Initialize_D2D"}, "", "T", "", false}},
};

// The names the binding should yield for one model and analysis; an empty save means no
// SaveInitVal function is expected.
struct Expected {
    std::string init, sim, valid, close, save;
};

// Starts every stage from the model's own or the kernel default, then applies the table's
// overrides for the given analysis. Trace for LIMIT_TR in DC (a = 1): init
// Initialize_BASIC_LIMIT2_DC, simulate Simulate_LIMIT_TR_DC since dcSimulate is "=", validate
// Validate_BASIC since a is not 0, close Close_BASIC_LIMIT2_DC, save empty.
Expected ExpectedOf(const std::string& model, const KernelUse& k, int a)
{
    // Stage, model and the analysis suffix run together, e.g. own("Close_") for RHYD in DC is
    // Close_RHYD_DC.
    auto own = [&](const char* stage) { return std::string(stage) + model + kSuffix[a]; };
    Expected e;
    // Wrapping in std::string makes == compare text; comparing the const char* directly would
    // compare pointers.
    e.init = std::string(k.init[a]) == "=" ? own("Initialize_") : k.init[a];
    // Default simulate is the model's own with the analysis suffix; the two cases below drop the
    // suffix.
    e.sim = own("Simulate_");
    // Meters marked "T" reuse the transient function in DC: PM in DC expects Simulate_PM, not
    // Simulate_PM_DC.
    if (a == 1 && std::string(k.dcSimulate) == "T")
        e.sim = "Simulate_" + model;
    // The domain connector binds the same functions in every analysis.
    if (a == 2 && model == "D2D")
        e.sim = "Simulate_" + model;
    // The own validate takes no suffix: CHYD in transient gives Validate_CHYD, while LIMIT_TR
    // names its kernel, Validate_BASIC_LIMIT2.
    e.valid = "Validate_BASIC";
    if (a == 0 && *k.validate != '\0')
        e.valid = std::string(k.validate) == "=" ? "Validate_" + model : k.validate;
    // An empty closeDC keeps the kernel default, as for PM in DC; "=" gives the model's own, e.g.
    // Close_RHYD_DC.
    e.close = "Close_BASIC";
    if (a == 1 && *k.closeDC != '\0')
        e.close = std::string(k.closeDC) == "=" ? own("Close_") : k.closeDC;
    // Left empty otherwise, and the test then compares the bound save function's name with "".
    if (a == 0 && k.saves)
        e.save = "SaveInitVal_" + model;
    return e;
}

// Adds catalogue lookup by index to the shared plugin fixture.
class BindingRules : public testing_support::PluginTest {
protected:
    // Asks the library's RegisterUserModel export to fill a declaration for the index and returns
    // its name; the test only passes indices 0 to 163, and the return value is checked in
    // EnumeratesTheCatalogueInOrder, not here.
    static std::string CatalogueName(int index)
    {
        CUModDecl d;
        fn<RegisterUserModelFn>("RegisterUserModel")(index, &d);
        return d.GetDefName();
    }
};

// rfind with position 0 tries only a match at the start, so this is a prefix test; an empty prefix
// always matches.
bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// A bound function is the model's own (stage + model, or + kind for the
// shared functions of a source family) or a kernel's (stage + BASIC, ACROSS,
// THROUGH, DACROSS).
bool FollowsTheNamingRule(const std::string& fn, const std::string& stage, const std::string& model)
{
    // The stage must be followed by '_', so "Simulate" alone or "SimulateX" fails at once.
    if (!StartsWith(fn, stage + "_"))
        return false;
    const std::string rest = fn.substr(stage.size() + 1);
    // A kernel matches whole or followed by '_': Initialize_BASIC_R_DC passes through BASIC.
    // DACROSS is listed on its own because "DACROSS_AC" does not start with "ACROSS".
    for (const char* kernel : {"BASIC", "ACROSS", "THROUGH", "DACROSS"})
        if (rest == kernel || StartsWith(rest, std::string(kernel) + "_"))
            return true;
    // The model's name or a prefix of it that ends where a waveform suffix
    // starts (the kind of a source).
    for (size_t n = model.size(); n > 0; --n)
        if (StartsWith(rest, model.substr(0, n)) && (rest.size() == n || rest[n] == '_'))
            return n == model.size() || model.compare(n, std::string::npos, "PULSE") == 0
                || model.compare(n, std::string::npos, "TRIANG") == 0
                || model.compare(n, std::string::npos, "TRAPEZ") == 0
                || model.compare(n, std::string::npos, "SINE") == 0
                || model.compare(n, std::string::npos, "ST_RISE") == 0
                || model.compare(n, std::string::npos, "ST_FALL") == 0;
    // Reached only when no prefix of the model ends at a '_' or the end of rest. The prefix loop
    // runs from longest to shortest and returns at the first match: for PSINE and
    // Simulate_P_DC_OFF, rest P_DC_OFF matches prefix P at n = 1, and the remaining SINE is a
    // waveform, so it passes. For RTH and Initialize_R_X, prefix R leaves TH, which is no
    // waveform, so it fails without trying shorter prefixes.
    return false;
}

// Checks rules, not exact names, so it also covers the 112 sources whose names kKernels does not
// list.
TEST_F(BindingRules, EveryBoundFunctionOfTheCatalogueFollowsTheNamingRules)
{
    int bound = 0;
    // 164 is the catalogue size that EnumeratesTheCatalogueInOrder asserts for kExpectedCatalogue.
    for (int index = 0; index < 164; ++index) {
        const std::string model = CatalogueName(index);
        for (int a = 0; a < 3; ++a) {
            auto inst = bind(model, a);
            // Any skip still fails the test, because the count checked at the end demands every
            // index in every analysis.
            if (inst->prepareFn() == nullptr)
                continue;  // a model of a later part of the library
            SCOPED_TRACE(model + " analysis " + std::to_string(a));
            ++bound;
            // Prepare allows no kernel: it must be exactly Prepare_ plus the catalogue name.
            EXPECT_EQ(NameOf(reinterpret_cast<void*>(inst->prepareFn())), "Prepare_" + model);
            // Only the naming rule is checked here; exact names come from the table test below
            // and, for sources, from PluginBindingTest.
            const std::pair<const char*, UMODFct> stages[] = {{"Initialize", inst->initializeFn()},
                {"Simulate", inst->simulateFn()}, {"Validate", inst->validateFn()}, {"Close", inst->closeFn()}};
            for (const auto& [stage, fn] : stages) {
                const std::string name = NameOf(reinterpret_cast<void*>(fn));
                EXPECT_TRUE(FollowsTheNamingRule(name, stage, model)) << stage << ": '" << name << "'";
            }
            // Own AC simulate functions carry the analysis suffix, unless the
            // model binds its transient one in every analysis.
            const std::string sim = NameOf(reinterpret_cast<void*>(inst->simulateFn()));
            // D2D's AC simulate is Simulate_D2D, per ExpectedOf, and takes this exception;
            // ends_with needs C++20.
            if (a == 2 && sim != "Simulate_" + model) {
                EXPECT_TRUE(sim.ends_with("_AC")) << sim;
            }
            const std::string save = NameOf(reinterpret_cast<void*>(inst->saveInitValFn()));
            // Outside the transient analysis the save function's name must be empty; in transient
            // a model may lack one, but if it has one the name is fixed.
            if (a != 0) {
                EXPECT_EQ(save, "");
            } else if (!save.empty()) {
                EXPECT_EQ(save, "SaveInitVal_" + model);
            }
            // All three analyses are offered whichever one was bound.
            EXPECT_TRUE(inst->offers(0) && inst->offers(1) && inst->offers(2));
        }
    }
    // 164 names × 3 analyses = 492 bindings.
    EXPECT_EQ(bound, 164 * 3) << "every name of the catalogue binds in every analysis";
}

// Exact names for each non-source model in kKernels, derived by ExpectedOf.
TEST_F(BindingRules, ModelsBindTheirKernelsAndTheirOwnFunctions)
{
    for (const auto& [model, kernels] : kKernels) {
        for (int a = 0; a < 3; ++a) {
            SCOPED_TRACE(model + " analysis " + std::to_string(a));
            const Expected e = ExpectedOf(model, kernels, a);
            auto inst = bind(model, a);
            EXPECT_EQ(NameOf(reinterpret_cast<void*>(inst->prepareFn())), "Prepare_" + model);
            EXPECT_EQ(NameOf(reinterpret_cast<void*>(inst->initializeFn())), e.init);
            EXPECT_EQ(NameOf(reinterpret_cast<void*>(inst->simulateFn())), e.sim);
            EXPECT_EQ(NameOf(reinterpret_cast<void*>(inst->validateFn())), e.valid);
            EXPECT_EQ(NameOf(reinterpret_cast<void*>(inst->closeFn())), e.close);
            // e.save is "" whenever no save function is expected, so this also checks its absence.
            EXPECT_EQ(NameOf(reinterpret_cast<void*>(inst->saveInitValFn())), e.save);
            // Save is left out of the export check because it is empty in DC and AC and for models
            // without one.
            for (const std::string& name : {e.init, e.sim, e.valid, e.close})
                EXPECT_NE(sym(name), nullptr) << name << " is not exported";
        }
    }
}

}  // namespace
