// Loads the model library as the host does (dlopen), reads its version,
// enumerates the catalogue and checks, for every one of the 112 source
// models and every analysis type, that the functions bound are the exports
// the naming rules give.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/PluginFixture.h"

namespace {

using VersionFn = const char* (*)();

// Order matters: index i of RegisterUserModel must give entry i. Of the 164 names, 112 are sources
// (16 kinds, each bare and with 6 waveforms), and the other 52 are the keys of kKernels in
// BindingRulesTest.
const std::vector<std::string> kExpectedCatalogue = {
    "S_TRB",
    "S_TRBPULSE",
    "S_TRBTRIANG",
    "S_TRBTRAPEZ",
    "S_TRBSINE",
    "S_TRBST_RISE",
    "S_TRBST_FALL",
    "SPRING_TRB",
    "DAMP_TRB",
    "MASS_TRB",
    "SM_TRB",
    "FM_TRB",
    "WM_TRB",
    "VM_TRB",
    "F_TRB",
    "F_TRBPULSE",
    "F_TRBTRIANG",
    "F_TRBTRAPEZ",
    "F_TRBSINE",
    "F_TRBST_RISE",
    "F_TRBST_FALL",
    "V_TRB",
    "V_TRBPULSE",
    "V_TRBTRIANG",
    "V_TRBTRAPEZ",
    "V_TRBSINE",
    "V_TRBST_RISE",
    "V_TRBST_FALL",
    "LIMIT_TRB",
    "SPACER_TRB",
    "S_ROTB",
    "S_ROTBPULSE",
    "S_ROTBTRIANG",
    "S_ROTBTRAPEZ",
    "S_ROTBSINE",
    "S_ROTBST_RISE",
    "S_ROTBST_FALL",
    "SPRING_ROTB",
    "DAMP_ROTB",
    "MASS_ROTB",
    "SM_ROTB",
    "FM_ROTB",
    "WM_ROTB",
    "VM_ROTB",
    "F_ROTB",
    "F_ROTBPULSE",
    "F_ROTBTRIANG",
    "F_ROTBTRAPEZ",
    "F_ROTBSINE",
    "F_ROTBST_RISE",
    "F_ROTBST_FALL",
    "V_ROTB",
    "V_ROTBPULSE",
    "V_ROTBTRIANG",
    "V_ROTBTRAPEZ",
    "V_ROTBSINE",
    "V_ROTBST_RISE",
    "V_ROTBST_FALL",
    "LIMIT_ROTB",
    "SPACER_ROTB",
    "V_TR",
    "V_TRPULSE",
    "V_TRTRIANG",
    "V_TRTRAPEZ",
    "V_TRSINE",
    "V_TRST_RISE",
    "V_TRST_FALL",
    "F_TR",
    "F_TRPULSE",
    "F_TRTRIANG",
    "F_TRTRAPEZ",
    "F_TRSINE",
    "F_TRST_RISE",
    "F_TRST_FALL",
    "DAMP_TR",
    "MASS_TR",
    "SPRING_TR",
    "LIMIT_TR",
    "VM_TR",
    "FM_TR",
    "SM_TR",
    "WM_TR",
    "V_ROT",
    "V_ROTPULSE",
    "V_ROTTRIANG",
    "V_ROTTRAPEZ",
    "V_ROTSINE",
    "V_ROTST_RISE",
    "V_ROTST_FALL",
    "F_ROT",
    "F_ROTPULSE",
    "F_ROTTRIANG",
    "F_ROTTRAPEZ",
    "F_ROTSINE",
    "F_ROTST_RISE",
    "F_ROTST_FALL",
    "DAMP_ROT",
    "MASS_ROT",
    "SPRING_ROT",
    "LIMIT_ROT",
    "VM_ROT",
    "FM_ROT",
    "SM_ROT",
    "WM_ROT",
    "P",
    "PPULSE",
    "PTRIANG",
    "PTRAPEZ",
    "PSINE",
    "PST_RISE",
    "PST_FALL",
    "Q",
    "QPULSE",
    "QTRIANG",
    "QTRAPEZ",
    "QSINE",
    "QST_RISE",
    "QST_FALL",
    "RHYD",
    "CHYD",
    "LHYD",
    "PM",
    "QM",
    "WM_HYD",
    "T",
    "TPULSE",
    "TTRIANG",
    "TTRAPEZ",
    "TSINE",
    "TST_RISE",
    "TST_FALL",
    "H",
    "HPULSE",
    "HTRIANG",
    "HTRAPEZ",
    "HSINE",
    "HST_RISE",
    "HST_FALL",
    "RTH",
    "CTH",
    "THM",
    "HFM",
    "MMF",
    "MMFPULSE",
    "MMFTRIANG",
    "MMFTRAPEZ",
    "MMFSINE",
    "MMFST_RISE",
    "MMFST_FALL",
    "FLUX",
    "FLUXPULSE",
    "FLUXTRIANG",
    "FLUXTRAPEZ",
    "FLUXSINE",
    "FLUXST_RISE",
    "FLUXST_FALL",
    "RMAG",
    "VM_MAG",
    "FLUXM",
    "WM_MAG",
    "ELTOMAG",
    "TRB_TR",
    "ROTB_ROT",
    "D2D",
};

// Appended to a kind with no separator, so kind P gives PSINE and V_TRB gives V_TRBST_RISE.
const char* const kWaveforms[] = {"PULSE", "TRIANG", "TRAPEZ", "SINE", "ST_RISE", "ST_FALL"};
// Kinds initialized with the ACROSS kernel. A kind in neither this list nor the velocity list is
// treated as a through kind by ExpectedSourceBinding.
const char* const kAcrossKinds[] = {"S_TRB", "S_ROTB", "P", "T", "MMF", "V_TR", "V_ROT"};
// These kinds initialize with THROUGH in transient and with Initialize_THROUGH_DC in both DC and
// AC.
const char* const kThroughKinds[] = {"F_TRB", "F_ROTB", "Q", "H", "FLUX", "F_TR", "F_ROT"};
// Velocity sources of the position-force formulation: a transient
// initialize of their own, the across stamp in DC and AC.
const char* const kVelocityKinds[] = {"V_TRB", "V_ROTB"};

using Plugin = testing_support::PluginTest;

// EXPECT_EQ on two const char* compares pointers, so the second check needs the same storage on
// every call, not just the same text.
TEST_F(Plugin, ReportsItsVersion)
{
    auto version = fn<VersionFn>("GetVersionNumber");
    ASSERT_NE(version, nullptr);
    EXPECT_STREQ(version(), "12.0.0.0");
    EXPECT_EQ(version(), version()) << "the version text is a constant of the library";
}

TEST_F(Plugin, EnumeratesTheCatalogueInOrder)
{
    // The same export CatalogueName uses in BindingRulesTest.
    auto reg = fn<PluginTest::RegisterUserModelFn>("RegisterUserModel");
    ASSERT_NE(reg, nullptr);
    ASSERT_EQ(kExpectedCatalogue.size(), 164u);
    for (int i = 0; i < 164; ++i) {
        CUModDecl d;
        // The call returns 1 for every index, the ones outside the catalogue included (see below).
        EXPECT_EQ(reg(i, &d), 1);
        EXPECT_TRUE(d.IsNamed());
        EXPECT_EQ(d.GetDefName(), kExpectedCatalogue[static_cast<size_t>(i)]) << "index " << i;
        EXPECT_EQ(d.GetModelType(), 1);
        EXPECT_EQ(d.GetSimPref(), 10u);
    }
    // Indices past the end and negative ones still return 1 but leave the declaration unnamed,
    // with model type and preference 0.
    for (int outside : {164, -1, 1000, -1000}) {
        CUModDecl d;
        EXPECT_EQ(reg(outside, &d), 1);
        EXPECT_FALSE(d.IsNamed()) << outside;
        EXPECT_EQ(d.GetModelType(), 0) << outside;
        EXPECT_EQ(d.GetSimPref(), 0u) << outside;
    }
}

struct Expected {
    std::string init, sim, valid, close;
};

// Trace for PSINE in DC: P is an across kind, so init is Initialize_ACROSS_DC and simulate is
// Simulate_P_DC_OFF. For V_TRBSINE in DC, velocity gives Simulate_V_TRB_DC and
// Validate_V_TRB_DC_OFF. NamedEdgeCasesOfTheBinding spells out both.
Expected ExpectedSourceBinding(const std::string& kind, const std::string& suffix, int analysis)
{
    bool across = false, velocity = false;
    for (const char* k : kAcrossKinds)
        across = across || kind == k;
    for (const char* k : kVelocityKinds)
        velocity = velocity || kind == k;
    Expected e;
    e.close = "Close_BASIC";
    // Q is the only kind with its own kernel validate, and only in transient and DC; the velocity
    // cases below may override it.
    e.valid = (kind == "Q" && analysis != 2) ? "Validate_BASIC_HYD" : "Validate_BASIC";
    switch (analysis) {
    case 0:
        // Velocity kinds use an initialize named after the kind without the waveform: V_TRBPULSE
        // expects Initialize_V_TRB.
        e.init = velocity ? "Initialize_" + kind : across ? "Initialize_ACROSS" : "Initialize_THROUGH";
        // Only the transient simulate keeps the waveform in its name.
        e.sim = "Simulate_" + kind + suffix;
        // True only for the bare V_ROTB; its waveform variants and every V_TRB keep Validate_BASIC
        // in transient.
        if (velocity && kind + suffix == "V_ROTB")
            e.valid = "Validate_V_ROTB";
        break;
    case 1:
        // In DC, velocity kinds use the across stamp, as the comment on kVelocityKinds says.
        e.init = across || velocity ? "Initialize_ACROSS_DC" : "Initialize_THROUGH_DC";
        // Bare kinds and all velocity kinds get _DC; waveform variants of the other kinds share
        // _DC_OFF, e.g. FLUXPULSE gives Simulate_FLUX_DC_OFF.
        e.sim = "Simulate_" + kind + (suffix.empty() || velocity ? "_DC" : "_DC_OFF");
        if (velocity)
            e.valid = "Validate_" + kind + (suffix.empty() ? "_DC" : "_DC_OFF");
        break;
    default:
        // Through kinds reuse the DC initialize in AC. The AC simulate drops the waveform, so
        // QSINE gives Simulate_Q_AC.
        e.init = across || velocity ? "Initialize_ACROSS_AC" : "Initialize_THROUGH_DC";
        e.sim = "Simulate_" + kind + "_AC";
        break;
    }
    return e;
}

// 16 kinds × 7 suffixes = 112 models, each in 3 analyses, for 336 checks.
TEST_F(Plugin, BindsEverySourceMemberInEveryAnalysis)
{
    std::vector<std::string> kinds(std::begin(kAcrossKinds), std::end(kAcrossKinds));
    kinds.insert(kinds.end(), std::begin(kThroughKinds), std::end(kThroughKinds));
    kinds.insert(kinds.end(), std::begin(kVelocityKinds), std::end(kVelocityKinds));
    int checked = 0;
    for (const std::string& kind : kinds) {
        std::vector<std::string> suffixes{""};
        suffixes.insert(suffixes.end(), std::begin(kWaveforms), std::end(kWaveforms));
        for (const std::string& suffix : suffixes) {
            const std::string model = kind + suffix;
            for (int analysis = 0; analysis < 3; ++analysis) {
                SCOPED_TRACE(model + " analysis " + std::to_string(analysis));
                auto inst = bind(model, analysis);
                const Expected e = ExpectedSourceBinding(kind, suffix, analysis);
                // ASSERT stops at a missing export; otherwise a null sym() could equal a null
                // bound pointer and the comparisons below would pass.
                for (const std::string& name : {"Prepare_" + model, e.init, e.sim, e.valid, e.close})
                    ASSERT_NE(sym(name), nullptr) << name << " is not exported";
                // Compares addresses with the exports, where BindingRulesTest compares symbol
                // names.
                EXPECT_EQ(reinterpret_cast<void*>(inst->prepareFn()), sym("Prepare_" + model));
                EXPECT_EQ(reinterpret_cast<void*>(inst->initializeFn()), sym(e.init)) << e.init;
                EXPECT_EQ(reinterpret_cast<void*>(inst->simulateFn()), sym(e.sim)) << e.sim;
                EXPECT_EQ(reinterpret_cast<void*>(inst->validateFn()), sym(e.valid)) << e.valid;
                EXPECT_EQ(reinterpret_cast<void*>(inst->closeFn()), sym(e.close)) << e.close;
                EXPECT_EQ(inst->saveInitValFn(), nullptr);
                EXPECT_TRUE(inst->offers(0) && inst->offers(1) && inst->offers(2));
                ++checked;
            }
        }
    }
    // 7 across + 7 through + 2 velocity kinds.
    EXPECT_EQ(kinds.size(), 16u);
    EXPECT_EQ(checked, 112 * 3);
}

// Writes out the expected names literally rather than deriving them, so ExpectedSourceBinding and
// the library cannot agree on a wrong name unnoticed.
TEST_F(Plugin, NamedEdgeCasesOfTheBinding)
{
    {
        auto p = bind("P", 2);
        EXPECT_EQ(reinterpret_cast<void*>(p->prepareFn()), sym("Prepare_P"));
        EXPECT_EQ(reinterpret_cast<void*>(p->initializeFn()), sym("Initialize_ACROSS_AC"));
        EXPECT_EQ(reinterpret_cast<void*>(p->simulateFn()), sym("Simulate_P_AC"));
        EXPECT_EQ(reinterpret_cast<void*>(p->validateFn()), sym("Validate_BASIC"));
        EXPECT_EQ(reinterpret_cast<void*>(p->closeFn()), sym("Close_BASIC"));
    }
    {
        auto s = bind("PSINE", 1);
        EXPECT_EQ(reinterpret_cast<void*>(s->initializeFn()), sym("Initialize_ACROSS_DC"));
        EXPECT_EQ(reinterpret_cast<void*>(s->simulateFn()), sym("Simulate_P_DC_OFF"));
    }
    {
        auto v = bind("V_TRBSINE", 1);
        EXPECT_EQ(reinterpret_cast<void*>(v->simulateFn()), sym("Simulate_V_TRB_DC"));
        EXPECT_EQ(reinterpret_cast<void*>(v->validateFn()), sym("Validate_V_TRB_DC_OFF"));
    }
    // QPULSE keeps the HYD validate in transient and DC and falls back to Validate_BASIC in AC.
    for (int analysis : {0, 1})
        EXPECT_EQ(reinterpret_cast<void*>(bind("QPULSE", analysis)->validateFn()), sym("Validate_BASIC_HYD"));
    EXPECT_EQ(reinterpret_cast<void*>(bind("QPULSE", 2)->validateFn()), sym("Validate_BASIC"));
}

TEST_F(Plugin, NamesThatAreNotInTheCatalogueBindNothing)
{
    // Lookup is exact: case, surrounding spaces, a repeated kind (PP) or a trailing '_' (RTH_) all
    // fail, and so does the empty name.
    for (const char* name : {"psine", "P ", " P", "PSINE ", "", "PP", "Psine", "RTH_", "UNKNOWN"}) {
        SCOPED_TRACE(std::string("'") + name + "'");
        auto inst = bind(name, 0);
        EXPECT_EQ(inst->prepareFn(), nullptr);
        EXPECT_EQ(inst->simulateFn(), nullptr);
        EXPECT_FALSE(inst->offers(0) || inst->offers(1) || inst->offers(2));
    }
}

// An analysis outside 0 to 2 still binds prepare and all three offers, but leaves every stage
// function null.
TEST_F(Plugin, AnAnalysisTypeOutsideTheThreeBindsOnlyPrepareAndTheOffers)
{
    for (int analysis : {3, -1, 99}) {
        auto inst = bind("PSINE", analysis);
        EXPECT_EQ(reinterpret_cast<void*>(inst->prepareFn()), sym("Prepare_PSINE"));
        EXPECT_TRUE(inst->offers(0) && inst->offers(1) && inst->offers(2));
        EXPECT_EQ(inst->initializeFn(), nullptr);
        EXPECT_EQ(inst->simulateFn(), nullptr);
        EXPECT_EQ(inst->validateFn(), nullptr);
        EXPECT_EQ(inst->closeFn(), nullptr);
    }
}

TEST_F(Plugin, ExportsTheKernelFunctionsNoEntryBinds)
{
    // Each of these names must resolve through sym().
    for (const char* name : {"Initialize_IACROSS", "Initialize_DACROSS_AC", "Validate_BASIC", "Close_BASIC",
             "GetVersionNumber", "RegisterUserModel", "RegisterUMODELFct"})
        EXPECT_NE(sym(name), nullptr) << name;
    // Internal routines stay hidden, and the velocity sources of the
    // position-force formulation have no DC simulate of their waveforms.
    for (const char* name : {"Simulate_ACROSS", "Simulate_THROUGH_DC", "Waveform_TIMEBASE", "Initialize_DACROSS",
             "Simulate_DACROSS", "Simulate_DACROSS_AC", "Simulate_V_TRB_DC_OFF", "Simulate_V_ROTB_DC_OFF"})
        EXPECT_EQ(sym(name), nullptr) << name;
}

}  // namespace
