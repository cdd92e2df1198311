// Readable units: every unit text the model library declares, and markup
// that is incomplete or holds more than digits.
#include <gtest/gtest.h>

#include "output/Units.h"

namespace {

struct UnitCase {
    const char* declared;
    const char* readable;
};

TEST(ReadableUnit, EveryUnitOfTheLibrary)
{
    const UnitCase cases[] = {
        {"rad", "rad"},
        {"deg", "deg"},
        {"kg m\\2super\\", "kg m\u00b2"},
        {"rad/s\\2super\\", "rad/s\u00b2"},
        {"W", "W"},
        {"Nms/rad", "Nms/rad"},
        {"Pa", "Pa"},
        {"Nm/rad", "Nm/rad"},
        {"Ohm", "Ohm"},
        {"rad/s", "rad/s"},
        {"N/m", "N/m"},
        {"Ns/m", "Ns/m"},
        {"K", "K"},
        {"kg/m\\3super\\", "kg/m\u00b3"},
        {"Ws/K", "Ws/K"},
        {"m\\3super\\/Pa", "m\u00b3/Pa"},
        {"K/W", "K/W"},
        {"N", "N"},
        {"Nm", "Nm"},
        {"m", "m"},
        {"m/s\\2super\\", "m/s\u00b2"},
        {"Vs", "Vs"},
        {"m/s", "m/s"},
        {"A/Wb", "A/Wb"},
        {"m\\3super\\/(Pa s)", "m\u00b3/(Pa s)"},
        {"kg", "kg"},
        {"m\\3super\\/s", "m\u00b3/s"},
        {"A", "A"},
        {"V", "V"},
        {"m\\3super\\", "m\u00b3"},
        {"", ""},
    };
    for (const UnitCase& c : cases)
        EXPECT_EQ(engine::readableUnit(c.declared), c.readable) << c.declared;
}

TEST(ReadableUnit, OtherMarkup)
{
    const UnitCase cases[] = {
        {"m\\-1super\\", "m\u207b\u00b9"},  // signs and several digits
        {"s\\10super\\", "s\u00b9\u2070"}, {"m\\2super\\ s\\-2super\\", "m\u00b2 s\u207b\u00b2"},  // two superscripts
        {"m\\nsuper\\", "m^n"},                          // no superscript letters
        {"m\\super\\", "m"},                             // an empty superscript
        {"m\\3", "m\\3"},                                // never closed
        {"m\\3super", "m\\3super"}, {"a\\b", "a\\b"},    // a lone backslash
        {"\\", "\\"}, {"a\\b\\2super\\", "a\\b\u00b2"},  // the superscript is the last one opened
    };
    for (const UnitCase& c : cases)
        EXPECT_EQ(engine::readableUnit(c.declared), c.readable) << c.declared;
}

}  // namespace
