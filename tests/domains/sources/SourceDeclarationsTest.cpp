// The declarations of every member of the ten flow- and velocity-domain
// source kinds: order, names, defaults, units, quantity types, info texts
// and state nodes, against a table written from the model descriptions.
#include <gtest/gtest.h>

#include "support/DeclBuilders.h"
#include "support/ModelHarness.h"

namespace {

using hostlink::Decl;
using hostlink::DeclKind;
using testing_support::Described;
using testing_support::ModelHarness;
using testing_support::Pin;
using testing_support::Plain;
using testing_support::State;

// One output of a source kind: its declared name, info text, unit and quantity type, each compared
// verbatim, so the spelling and case of every string count.
struct Output {
    const char* name;
    const char* info;
    const char* unit;
    const char* type;
};

// One source kind: the kind name that every waveform suffix is appended to, its two pin names and
// nature, its two outputs in declaration order, and the AC info texts. Their capitalisation
// differs between rows ("Phase shift" against "Phase Shift") and is checked as written.
struct KindRow {
    const char* kind;
    const char* pin1;
    const char* pin2;
    const char* nature;
    Output out1, out2;
    int source;  // which output is the imposed quantity
    // Default of VALUE, which only the constant model with no suffix declares.
    double value;
    const char* magInfo;
    const char* phaseInfo;
};

const Output P{"P", "Differential Pressure", "Pa", "PRESSURE"};
const Output Q{"Q", "Flow Rate", "m\\3super\\/s", "VFLOW_RATE"};
const Output T{"T", "Temperature", "K", "TEMPERATURE"};
const Output H{"H", "Heat Flow", "W", "POWER"};
// MMF and MV share unit and type and differ only in name and info. The MMF kind lists MMF first,
// the FLUX kind lists MV first.
const Output MMF{"MMF", "Magnetomotive Force", "A", "MMF"};
const Output MV{"MV", "Magnetic Voltage", "A", "MMF"};
const Output FLUX{"FLUX", "Magnetic Flux", "Vs", "MAGNETIC_FLUX"};
const Output F{"F", "Force", "N", "FORCE"};
const Output V{"V", "Velocity", "m/s", "VELOCITY"};
const Output TORQUE{"TORQUE", "Torque", "Nm", "TORQUE"};
const Output OMEGA{"OMEGA", "Angular Velocity", "rad/s", "ANGULAR_VELOCITY"};

const KindRow kKinds[] = {
    {"P", "H1", "H2", "FLUIDIC", P, Q, 0, 1000000, "Magnitude of P (AC)", "Phase shift of P (AC)"},
    {"Q", "H1", "H2", "FLUIDIC", P, Q, 1, 0.0001, "Magnitude of Q (AC)", "Phase shift of Q (AC)"},
    {"T", "TH1", "TH2", "THERMAL", T, H, 0, 293, "Magnitude of T (AC)", "Phase Shift of T (AC)"},
    {"H", "TH1", "TH2", "THERMAL", T, H, 1, 1, "Magnitude of H (AC)", "Phase Shift of H (AC)"},
    {"MMF", "MAG1", "MAG2", "MAGNETIC", MMF, FLUX, 0, 10000, "Magnitude of MMF (AC)", "Phase Shift of MMF (AC)"},
    {"FLUX", "MAG1", "MAG2", "MAGNETIC", MV, FLUX, 1, 1, "Magnitude of FLUX (AC)", "Phase Shift of FLUX (AC)"},
    {"V_TR", "TR1", "TR2", "TRANSLATIONAL_V", F, V, 1, 1, "Magnitude of V (AC)", "Phase shift of V (AC)"},
    {"F_TR", "TR1", "TR2", "TRANSLATIONAL_V", F, V, 0, 1, "Magnitude of F (AC)", "Phase shift of F (AC)"},
    {"V_ROT", "ROT1", "ROT2", "ROTATIONAL_V", TORQUE, OMEGA, 1, 1, "Magnitude of OMEGA (AC)",
        "Phase shift of OMEGA (AC)"},
    {"F_ROT", "ROT1", "ROT2", "ROTATIONAL_V", TORQUE, OMEGA, 0, 1, "Magnitude of TORQUE (AC)",
        "Phase shift of TORQUE (AC)"},
};

// Builds, in order, the declarations one model should have: two pins, AC_MAG and AC_PHASE, both
// outputs, the state nodes, then either VALUE or the waveform parameters. For Q with no suffix
// that is 2 + 2 + 2 + 5 states + VALUE = 12 entries. For PTRAPEZ it is 2 + 2 + 2 + 4 + 6 + 3 = 19,
// and for PSINE 2 + 2 + 2 + 4 + FREQ + 6 + DAMPING = 18.
std::vector<Decl> Expected(const KindRow& k, const std::string& suffix)
{
    // The imposed output lends its unit and type to AC_MAG and VALUE. The FLUX row has source 1,
    // so both take FLUX's "Vs" and MAGNETIC_FLUX rather than MV's.
    const Output& src = k.source == 0 ? k.out1 : k.out2;
    std::vector<Decl> e{
        Pin(k.pin1, k.nature),
        Pin(k.pin2, k.nature),
        Described(DeclKind::Parameter, "AC_MAG", 0.001, k.magInfo, src.unit, src.type),
        Described(DeclKind::Parameter, "AC_PHASE", 0, k.phaseInfo, "deg", "ANGLE"),
        Described(DeclKind::Output, k.out1.name, 2.0, k.out1.info, k.out1.unit, k.out1.type),
        Described(DeclKind::Output, k.out2.name, 2.0, k.out2.info, k.out2.unit, k.out2.type),
    };
    std::vector<const char*> states{"ACROSS", "THROUGH", "DACROSS", "IACROSS"};
    // Only the Q kind, with each of its seven suffixes, has a FLAG state, placed second, right
    // after ACROSS.
    if (std::string(k.kind) == "Q")
        states.insert(states.begin() + 1, "FLAG");
    for (const char* s : states)
        e.push_back(State(s));
    // An empty suffix is the constant source, which declares VALUE after the states and no
    // waveform parameters.
    if (suffix.empty()) {
        e.push_back(Described(DeclKind::Parameter, "VALUE", k.value, "Value", src.unit, src.type));
        return e;
    }
    // TRAPEZ declares no FREQ; every other waveform puts it before the six shared parameters.
    if (suffix != "TRAPEZ")
        e.push_back(Plain("FREQ", 50));
    for (Decl d : {Plain("TPERIO", 0.02), Plain("AMPL", 326), Plain("PHASE", 0), Plain("PERIO", 1), Plain("OFF", 0),
             Plain("TDELAY", 0)})
        e.push_back(d);
    if (suffix == "SINE")
        e.push_back(Plain("DAMPING", 0));
    if (suffix == "TRAPEZ")
        for (Decl d : {Plain("TRISE", 0.005), Plain("TFALL", 0.01), Plain("PWIDTH", 0.005)})
            e.push_back(d);
    return e;
}

TEST(SourceDeclarations, EveryMemberOfEveryKind)
{
    int checked = 0;
    for (const KindRow& k : kKinds) {
        for (const std::string suffix : {"", "PULSE", "TRIANG", "TRAPEZ", "SINE", "ST_RISE", "ST_FALL"}) {
            const std::string model = k.kind + suffix;
            SCOPED_TRACE(model);
            ModelHarness h(model);
            // An ASSERT returns from the whole test, so one model that fails to bind stops the
            // checks of every later model.
            ASSERT_TRUE(h.bound());
            EXPECT_EQ(h.prepareResult, 1);
            EXPECT_EQ(h.prepareError, "");
            const std::vector<Decl> expected = Expected(k, suffix);
            const std::vector<Decl>& actual = h.inst().schema().decls;
            // The sizes must agree before the loop below, which indexes actual with the positions
            // of expected.
            ASSERT_EQ(actual.size(), expected.size());
            for (size_t i = 0; i < expected.size(); ++i) {
                Decl e = expected[i];
                e.slot = actual[i].slot;  // storage position is the host's business
                EXPECT_EQ(actual[i], e) << "declaration " << i << " (" << e.name << ")";
            }
            ++checked;
        }
    }
    // 10 kinds times 7 suffixes gives 70 models.
    EXPECT_EQ(checked, 70);
}

// QSINE is a Q model, whose states include the extra FLAG; the schema must still report exactly
// two pins, H1 then H2.
TEST(SourceDeclarations, PinsAreTheFirstStateVariables)
{
    ModelHarness h("QSINE");
    EXPECT_EQ(h.inst().pinCount(), 2);
    EXPECT_EQ(h.inst().schema().pin(0).name, "H1");
    EXPECT_EQ(h.inst().schema().pin(1).name, "H2");
}

}  // namespace
