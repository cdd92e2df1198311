// The declarations of the mechanical models and meters of both formulations:
// order, names, natures, defaults, info texts, units, quantity types and
// state nodes, against tables written from the model descriptions, for both
// members of every twin.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "domains/mechanics/Functions.h"
#include "support/DeclBuilders.h"
#include "support/ModelHarness.h"

namespace {

using hostlink::Decl;
using testing_support::ModelHarness;
using testing_support::Out;
using testing_support::Param;
using testing_support::Pin;
using testing_support::State;

// What differs between a translational model and its rotational twin.
struct Twin {
    // Appended to the model prefixes, as in "SPRING_" + suffix; Meters also reads its last
    // character, where 'B' marks the position-force formulation.
    const char* suffix;  // "TRB", "ROTB", "TR", "ROT"
    const char* pin1;
    const char* pin2;
    const char* nature;
    // Output declarations shared by the models; each model's position in its list comes from
    // Catalogued, not from this order.
    Decl s, f, v, acc;
    // Parameter declarations with their defaults, info texts, units and quantity types, spliced as
    // needed into each model's expected list.
    Decl mass, s0, v0, c, damping, upper, lower, len;
    Decl meterPosition;  // the position meters' output: "Position" or "Angle"
    // Power meter pins in declared order: two velocity pins, then two force or moment pins; Meters
    // makes each a Pin of the twin's nature.
    const char* powerPins[4];
};

// Only names and nature depend on positionForce; both formulations get identical parameter and
// output declarations, e.g. "C" defaults to 1 N/m either way.
Twin Translation(bool positionForce)
{
    return {positionForce ? "TRB" : "TR", positionForce ? "TRB1" : "TR1", positionForce ? "TRB2" : "TR2",
        positionForce ? "TRANSLATIONAL" : "TRANSLATIONAL_V", Out("S", "Displacement", "m", "LENGTH"),
        Out("F", "Force", "N", "FORCE"), Out("V", "Velocity", "m/s", "VELOCITY"),
        Out("ACC", "Acceleration", "m/s\\2super\\", "TRANSLATIONAL_ACCELERATION"), Param("M", 1, "Mass", "kg", "MASS"),
        Param("S0", 0, "Initial Position", "m", "LENGTH"), Param("V0", 0, "Initial Velocity", "m/s", "VELOCITY"),
        Param("C", 1, "Spring Rate", "N/m", "STIFFNESS"), Param("DAMPING", 1, "Damping Coefficient", "Ns/m", "DAMPING"),
        Param("SUL", 1, "Upper Position Limit", "m", "LENGTH"), Param("SLL", 0, "Lower Position Limit", "m", "LENGTH"),
        Param("LEN", 0, "Length", "m", "LENGTH"), Out("S", "Position", "m", "LENGTH"),
        {positionForce ? "TRBV1" : "TRV1", positionForce ? "TRBV2" : "TRV2", positionForce ? "TRBF1" : "TRF1",
            positionForce ? "TRBF2" : "TRF2"}};
}

// Same layout as Translation with angle, torque and angular velocity in place of position, force
// and velocity; "LEN" here is declared as an angle in rad.
Twin Rotation(bool positionForce)
{
    return {positionForce ? "ROTB" : "ROT", positionForce ? "ROTB1" : "ROT1", positionForce ? "ROTB2" : "ROT2",
        positionForce ? "ROTATIONAL" : "ROTATIONAL_V", Out("PHI", "Angle", "rad", "ANGLE"),
        Out("TORQUE", "Torque", "Nm", "TORQUE"), Out("OMEGA", "Angular Velocity", "rad/s", "ANGULAR_VELOCITY"),
        Out("ACC", "Acceleration", "rad/s\\2super\\", "ANGULAR_ACCELERATION"),
        Param("J", 1, "Mass Moment of Inertia", "kg m\\2super\\", "MOMENT_INERTIA"),
        Param("PHI0", 0, "Initial Angle", "rad", "ANGLE"),
        Param("OMEGA0", 0, "Initial Angular Velocity", "rad/s", "ANGULAR_VELOCITY"),
        Param("C", 1, "Spring Rate", "Nm/rad", "ANGULAR_STIFFNESS"),
        Param("DAMPING", 1, "Damping Coefficient", "Nms/rad", "ANGULAR_DAMPING"),
        Param("PHIUL", 1, "Upper Angle Limit", "rad", "ANGLE"), Param("PHILL", 0, "Lower Angle Limit", "rad", "ANGLE"),
        Param("LEN", 0, "Length", "rad", "ANGLE"), Out("PHI", "Angle", "rad", "ANGLE"),
        {positionForce ? "ROTBV1" : "ROTV1", positionForce ? "ROTBV2" : "ROTV2", positionForce ? "ROTBM1" : "ROTM1",
            positionForce ? "ROTBM2" : "ROTM2"}};
}

// One model name with the full declaration list its prepared instance must show, compared entry by
// entry.
struct ModelDecls {
    std::string model;
    std::vector<Decl> decls;
};

// head is taken by value and grown, so the state nodes always follow the pins, parameters and
// outputs, in the order given.
std::vector<Decl> With(std::vector<Decl> head, std::initializer_list<const char*> states)
{
    for (const char* s : states)
        head.push_back(State(s));
    return head;
}

// Position-force twins are built first, then velocity-force ones; each model's list is written out
// separately because the two formulations differ in parameters and states.
std::vector<ModelDecls> Catalogued()
{
    std::vector<ModelDecls> all;
    for (const Twin& t : {Translation(true), Rotation(true)}) {
        const std::string k = t.suffix;
        const Decl p1 = Pin(t.pin1, t.nature), p2 = Pin(t.pin2, t.nature);
        all.push_back({"SPRING_" + k, With({p1, p2, t.c, t.s, t.f, t.v}, {"ACROSS", "THROUGH", "DACROSS", "IACROSS"})});
        all.push_back({"DAMP_" + k, With({p1, p2, t.damping, t.s, t.v, t.f}, {"ACROSS", "THROUGH", "DACROSS"})});
        all.push_back({"MASS_" + k,
            With({p1, t.mass, t.s0, t.v0, t.s, t.f, t.v, t.acc}, {"ACROSS", "THROUGH", "DACROSS", "DDACROSS"})});
        // The position-force stop has no "S0" and keeps "ACROSS_OLD" among its states.
        all.push_back({"LIMIT_" + k,
            With({p1, p2, t.c, t.damping, t.upper, t.lower, t.s, t.f, t.v},
                {"ACROSS", "THROUGH", "DACROSS", "ACROSS_OLD", "FLAG", "UL", "LL"})});
        all.push_back(
            {"SPACER_" + k, With({p1, p2, t.len, t.s, t.f, t.v}, {"ACROSS", "THROUGH", "DACROSS", "IACROSS"})});
    }
    for (const Twin& t : {Translation(false), Rotation(false)}) {
        const std::string k = t.suffix;
        const Decl p1 = Pin(t.pin1, t.nature), p2 = Pin(t.pin2, t.nature);
        // Only used to swap the first two parameters of the velocity-force spring.
        const bool rotation = k == "ROT";
        all.push_back({"MASS_" + k,
            With({p1, t.mass, t.s0, t.v0, t.s, t.f, t.v, t.acc}, {"ACROSS", "THROUGH", "DACROSS", "IACROSS"})});
        // The rotational spring declares its rate first.
        all.push_back({"SPRING_" + k,
            With(rotation ? std::vector<Decl>{p1, p2, t.c, t.s0, t.s, t.f, t.v}
                          : std::vector<Decl>{p1, p2, t.s0, t.c, t.s, t.f, t.v},
                {"ACROSS", "THROUGH", "IACROSS"})});
        // The velocity-force damper declares no "S" output, only "V" then "F".
        all.push_back({"DAMP_" + k, With({p1, p2, t.damping, t.v, t.f}, {"ACROSS", "THROUGH", "DACROSS", "IACROSS"})});
        // Unlike the position-force stop it declares "S0" and starts its states with "IACROSS",
        // keeping "IACROSS_OLD" in place of "ACROSS_OLD".
        all.push_back({std::string("LIMIT_") + t.suffix,
            With({p1, p2, t.c, t.damping, t.upper, t.lower, t.s0, t.s, t.f, t.v},
                {"IACROSS", "THROUGH", "ACROSS", "IACROSS_OLD", "FLAG", "UL", "LL"})});
    }
    return all;
}

// Meters declare their pins, then their state nodes, then parameters and
// outputs.
std::vector<ModelDecls> Meters()
{
    std::vector<ModelDecls> all;
    const Decl power = Out("POWER", "Power", "W", "POWER");
    for (const Twin& t : {Translation(false), Rotation(false), Translation(true), Rotation(true)}) {
        const std::string k = t.suffix;
        // Four twins with four meters each give the 16 entries asserted in EveryMeterInOrder.
        const bool positionForce = k.back() == 'B';
        const Decl p1 = Pin(t.pin1, t.nature), p2 = Pin(t.pin2, t.nature);
        std::vector<Decl> powerPins;
        for (const char* name : t.powerPins)
            powerPins.push_back(Pin(name, t.nature));
        all.push_back({"FM_" + k, {p1, p2, State("THROUGH"), t.f}});
        if (positionForce) {
            all.push_back({"SM_" + k, {p1, p2, State("ACROSS"), t.meterPosition}});
            all.push_back({"VM_" + k, {p1, p2, State("ACROSS"), t.v}});
            // The position-force power meter reads its velocity from "DACROSS"; its outputs then
            // follow the three states.
            powerPins.insert(powerPins.end(), {State("DACROSS"), State("THROUGH"), State("POWER"), t.v, t.f, power});
        } else {
            // The velocity-force position meter integrates ("IACROSS") and so takes an "S0" start
            // value; the position-force one reads "ACROSS" directly.
            all.push_back({"SM_" + k, {p1, p2, State("IACROSS"), t.s0, t.meterPosition}});
            all.push_back({"VM_" + k, {p1, p2, State("ACROSS"), t.v}});
            // Here velocity is the across quantity itself, so the state is "ACROSS".
            powerPins.insert(powerPins.end(), {State("ACROSS"), State("THROUGH"), State("POWER"), t.v, t.f, power});
        }
        all.push_back({"WM_" + k, powerPins});
    }
    return all;
}

// The size check comes first so the index loop cannot run past either list; a failing ASSERT
// returns from this helper only, and the caller moves on.
void ExpectDecls(const std::vector<Decl>& actual, const std::vector<Decl>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        Decl e = expected[i];
        // The slot is copied from the actual entry so only slot numbering is ignored; every other
        // field must match exactly.
        e.slot = actual[i].slot;  // numbering is the host's
        EXPECT_EQ(actual[i], e) << "declaration " << i << " (" << actual[i].name << ")";
    }
}

// For each model the harness binds by name, prepare must report 1 with an empty error text, and
// only then are the declarations compared.
TEST(MechanicsDeclarations, EveryCataloguedModelInOrder)
{
    for (const ModelDecls& m : Catalogued()) {
        SCOPED_TRACE(m.model);
        ModelHarness h(m.model);
        ASSERT_TRUE(h.bound());
        EXPECT_EQ(h.prepareResult, 1);
        EXPECT_EQ(h.prepareError, "");
        ExpectDecls(h.inst().schema().decls, m.decls);
    }
}

// Meters are not checked for prepareError, only for the result 1 and their declarations.
TEST(MechanicsDeclarations, EveryMeterInOrder)
{
    const std::vector<ModelDecls> meters = Meters();
    ASSERT_EQ(meters.size(), 16u);
    for (const ModelDecls& m : meters) {
        SCOPED_TRACE(m.model);
        ModelHarness h(m.model);
        ASSERT_TRUE(h.bound());
        EXPECT_EQ(h.prepareResult, 1);
        ExpectDecls(h.inst().schema().decls, m.decls);
    }
}

// The velocity-force spacers have exports but no catalogue entry: the host
// never binds them, and their prepare functions declare a two-pin link.
TEST(MechanicsDeclarations, VelocityForceSpacerExportsDeclareALink)
{
    const struct {
        const char* model;
        // The exported prepare function is called directly, since the harness cannot bind these
        // models by name.
        UMODFct prepare;
        Twin twin;
    } cases[]
        = {{"SPACER_TR", Prepare_SPACER_TR, Translation(false)}, {"SPACER_ROT", Prepare_SPACER_ROT, Rotation(false)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        // Not being bound is the expected outcome for both spacers.
        EXPECT_FALSE(ModelHarness(c.model).bound());
        hostlink::SimContext ctx;
        hostlink::Instance in(ctx, c.model, "X1");
        // The prepare call must sit between beginPrepare and endPrepare; endPrepare yields the
        // error text, expected empty.
        in.beginPrepare(nullptr);
        EXPECT_EQ(c.prepare(&in), 1);
        EXPECT_EQ(in.endPrepare(), "");
        const Twin& t = c.twin;
        // Expected: two pins, "LEN", the S, F, V outputs, then the states "IACROSS", "THROUGH" and
        // "ACROSS".
        ExpectDecls(in.schema().decls,
            With({Pin(t.pin1, t.nature), Pin(t.pin2, t.nature), t.len, t.s, t.f, t.v},
                {"IACROSS", "THROUGH", "ACROSS"}));
    }
}

}  // namespace
