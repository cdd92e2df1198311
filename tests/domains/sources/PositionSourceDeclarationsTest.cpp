// The declarations of every member of the six position-force source kinds
// (displacement, force and velocity of translation and rotation): order,
// names, defaults, units, quantity types, info texts and state nodes,
// against a table written from the model descriptions.
#include <gtest/gtest.h>

#include "support/DeclBuilders.h"
#include "support/ModelHarness.h"

namespace {

using hostlink::Decl;
using hostlink::DeclKind;
using testing_support::Described;
using testing_support::ModelHarness;
using testing_support::Out;
using testing_support::Param;
using testing_support::Pin;
using testing_support::Plain;
using testing_support::State;

// One quantity as the table describes it: name, info text, unit and quantity type, in the argument
// order of Out and of Param's trailing arguments.
struct Quantity {
    const char* name;
    const char* info;
    const char* unit;
    const char* type;
};

// A name set of the position-force formulation.
struct Formulation {
    // Only the velocity kinds declare the initial quantity, as a parameter with default 0. The
    // other three quantities become the outputs of every kind.
    const char* pin1;
    const char* pin2;
    const char* nature;
    Quantity position, force, velocity, initial;
};

const Formulation kTranslation{"TRB1", "TRB2", "TRANSLATIONAL", {"S", "Displacement", "m", "LENGTH"},
    {"F", "Force", "N", "FORCE"}, {"V", "Velocity", "m/s", "VELOCITY"}, {"S0", "Initial Position", "m", "LENGTH"}};
const Formulation kRotation{"ROTB1", "ROTB2", "ROTATIONAL", {"PHI", "Angle", "rad", "ANGLE"},
    {"TORQUE", "Torque", "Nm", "TORQUE"}, {"OMEGA", "Angular Velocity", "rad/s", "ANGULAR_VELOCITY"},
    {"PHI0", "Initial Angle", "rad", "ANGLE"}};

// The quantity a kind imposes picks the unit and type of AC_MAG and VALUE, and decides whether the
// initial parameter is declared.
enum Imposes { Position, Force, Velocity };

struct KindRow {
    const char* kind;
    // Refers to one of the two formulation constants above, which outlive every row.
    const Formulation& f;
    Imposes imposes;
    const char* magInfo;
    const char* phaseInfo;
};

const KindRow kKinds[] = {
    {"S_TRB", kTranslation, Position, "Magnitude of S (AC)", "Phase shift of S (AC)"},
    {"F_TRB", kTranslation, Force, "Magnitude of F (AC)", "Phase shift of F (AC)"},
    {"V_TRB", kTranslation, Velocity, "Magnitude of V (AC)", "Phase shift of V (AC)"},
    {"S_ROTB", kRotation, Position, "Magnitude of PHI (AC)", "Phase shift of PHI (AC)"},
    {"F_ROTB", kRotation, Force, "Magnitude of TORQUE (AC)", "Phase shift of TORQUE (AC)"},
    {"V_ROTB", kRotation, Velocity, "Magnitude of OMEGA (AC)", "Phase shift of OMEGA (AC)"},
};

Decl OutputOf(const Quantity& q) { return Out(q.name, q.info, q.unit, q.type); }

// Builds the expected declarations in order: two pins, AC_MAG and AC_PHASE, the initial parameter
// for velocity kinds, three outputs and four state nodes. Then come VALUE alone for the constant
// kind, or the waveform parameters. For V_TRBSINE that is 2 + 2 + 1 + 3 + 4 + 1 (FREQ) + 6 + 1
// (DAMPING) = 20; for F_TRBTRAPEZ it is 2 + 2 + 3 + 4 + 6 + 3 = 20.
std::vector<Decl> Expected(const KindRow& k, const std::string& suffix)
{
    const Quantity& src = k.imposes == Position ? k.f.position : k.imposes == Force ? k.f.force : k.f.velocity;
    std::vector<Decl> e{
        Pin(k.f.pin1, k.f.nature),
        Pin(k.f.pin2, k.f.nature),
        Param("AC_MAG", 0.001, k.magInfo, src.unit, src.type),
        Param("AC_PHASE", 0, k.phaseInfo, "deg", "ANGLE"),
    };
    if (k.imposes == Velocity)
        e.push_back(Param(k.f.initial.name, 0, k.f.initial.info, k.f.initial.unit, k.f.initial.type));
    for (const Quantity* q : {&k.f.position, &k.f.force, &k.f.velocity})
        e.push_back(OutputOf(*q));
    for (const char* s : {"ACROSS", "THROUGH", "DACROSS", "IACROSS"})
        e.push_back(State(s));
    // An empty suffix is the constant kind, whose only extra member is VALUE, with default 1, in
    // the imposed quantity's unit.
    if (suffix.empty()) {
        e.push_back(Param("VALUE", 1, "Value", src.unit, src.type));
        return e;
    }
    // Every waveform but TRAPEZ declares FREQ ahead of the shared six; TRAPEZ adds rise, fall and
    // width after them instead.
    if (suffix != "TRAPEZ")
        e.push_back(Plain("FREQ", 50));
    for (const Decl& d : {Plain("TPERIO", 0.02), Plain("AMPL", 326), Plain("PHASE", 0), Plain("PERIO", 1),
             Plain("OFF", 0), Plain("TDELAY", 0)})
        e.push_back(d);
    if (suffix == "SINE")
        e.push_back(Plain("DAMPING", 0));
    if (suffix == "TRAPEZ")
        for (const Decl& d : {Plain("TRISE", 0.005), Plain("TFALL", 0.01), Plain("PWIDTH", 0.005)})
            e.push_back(d);
    return e;
}

TEST(PositionSourceDeclarations, EveryMemberOfEveryKind)
{
    int checked = 0;
    for (const KindRow& k : kKinds) {
        for (const std::string suffix : {"", "PULSE", "TRIANG", "TRAPEZ", "SINE", "ST_RISE", "ST_FALL"}) {
            const std::string model = k.kind + suffix;
            SCOPED_TRACE(model);
            ModelHarness h(model);
            ASSERT_TRUE(h.bound());
            EXPECT_EQ(h.prepareResult, 1);
            EXPECT_EQ(h.prepareError, "");
            const std::vector<Decl> expected = Expected(k, suffix);
            const std::vector<Decl>& actual = h.inst().schema().decls;
            ASSERT_EQ(actual.size(), expected.size());
            for (size_t i = 0; i < expected.size(); ++i) {
                Decl e = expected[i];
                e.slot = actual[i].slot;  // storage position is the host's business
                EXPECT_EQ(actual[i], e) << "declaration " << i << " (" << e.name << ")";
            }
            ++checked;
        }
    }
    // Six kinds times seven suffixes, each having passed its ASSERT checks.
    EXPECT_EQ(checked, 42);
}

TEST(PositionSourceDeclarations, PinsAreTheFirstStateVariables)
{
    const struct {
        const char* model;
        const char* pin1;
        const char* pin2;
    } cases[] = {{"V_ROTBSINE", "ROTB1", "ROTB2"}, {"F_TRB", "TRB1", "TRB2"}};
    for (const auto& c : cases) {
        ModelHarness h(c.model);
        // The pins take the first two schema places for a rotational waveform kind and a
        // translational constant kind alike.
        EXPECT_EQ(h.inst().pinCount(), 2);
        EXPECT_EQ(h.inst().schema().pin(0).name, c.pin1);
        EXPECT_EQ(h.inst().schema().pin(1).name, c.pin2);
    }
}

}  // namespace
