// The declarations of the converters between domains, in order, against
// tables written from the model descriptions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/DeclBuilders.h"
#include "support/ModelHarness.h"

namespace {

using hostlink::Decl;
using namespace testing_support;

// "W" has an info text and an empty unit, without a quantity type.
Decl Turns()
{
    // Adds an info text, a language code and a unit flag with no unit text, and sets no quantity
    // type.
    Decl d = Plain("W", 1.0);
    d.hasInfo = true;
    d.info = "Number of Turns";
    d.language = 1033;
    d.hasUnit = true;
    return d;
}

// Sets only kind, name and dataType. Every other field keeps Decl's defaults, and the full
// comparison below checks those too.
Decl Text(const char* name)
{
    Decl d;
    d.kind = hostlink::DeclKind::Text;
    d.name = name;
    d.dataType = 13;
    return d;
}

TEST(ConverterDeclarations, EveryConverterInOrder)
{
    // Lists each converter with its declarations in the exact order the model must report them.
    const struct {
        const char* model;
        std::vector<Decl> decls;
    } cases[] = {
        {"ELTOMAG",
            {Pin("N1", "ELECTRICAL"), Pin("N2", "ELECTRICAL"), Pin("MAG1", "MAGNETIC"), Pin("MAG2", "MAGNETIC"),
                Param("R", 1e-6, "Resistance", "Ohm", "RESISTANCE"), Turns(),
                Param("FLUX0", 0.0, "Magnetic Flux", "Vs", "MAGNETIC_FLUX"), Out("V", "Voltage", "V", "VOLTAGE"),
                Out("I", "Current", "A", "MMF"), Out("MV", "Magnetic Voltage", "A", "MMF"),
                Out("FLUX", "Magnetic Flux", "Vs", "MAGNETIC_FLUX")}},
        {"TRB_TR",
            {Pin("TRB1", "TRANSLATIONAL"), Pin("TR1", "TRANSLATIONAL_V"), Out("S", "Displacement", "m", "LENGTH"),
                Out("F", "Force", "N", "FORCE"), Out("V", "Velocity", "m/s", "VELOCITY")}},
        {"ROTB_ROT",
            {Pin("ROTB1", "ROTATIONAL"), Pin("ROT1", "ROTATIONAL_V"), Out("PHI", "Angle", "rad", "ANGLE"),
                Out("TORQUE", "Torque", "Nm", "TORQUE"),
                Out("OMEGA", "Angular Velocity", "rad/s", "ANGULAR_VELOCITY")}},
        {"D2D", {Pin("N1", ""), Pin("N2", ""), Text("NATURE_1"), Text("NATURE_2")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        ModelHarness h(c.model);
        // ASSERT ends the whole test, so a model that fails to bind leaves the models after it
        // unchecked.
        ASSERT_TRUE(h.bound());
        EXPECT_EQ(h.prepareResult, 1);
        const std::vector<Decl>& actual = h.inst().schema().decls;
        // The sizes must match before the loop below indexes both vectors with the same i.
        ASSERT_EQ(actual.size(), c.decls.size());
        for (size_t i = 0; i < actual.size(); ++i) {
            // The copy lets the slot be overwritten without changing the table.
            Decl e = c.decls[i];
            e.slot = actual[i].slot;  // numbering is the host's
            EXPECT_EQ(actual[i], e) << "declaration " << i << " (" << actual[i].name << ")";
        }
    }
}

}  // namespace
