// The support routines every unit library carries: text conversion, line
// writes and reads, array copy, the tolerant real comparison and the
// generic map's look-up.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "GenericMap.h"
#include "TestArrays.h"
#include "TextLines.h"

namespace {

using unittest::TestArray;
using namespace vhdlunit;

struct WriteCase {
    const char* label;
    const char* before;
    const char* text;
    uint64_t justified;
    int64_t width;
    const char* after;
};

class LineWriteText : public ::testing::TestWithParam<WriteCase> { };

// Each case starts from a line holding c.before, writes c.text into a field of c.width, and then
// checks the text along with the bookkeeping of the array that holds it.
TEST_P(LineWriteText, PadsAndAppends)
{
    const WriteCase& c = GetParam();
    auto line = TestArray::line(c.before);
    line_write_text(line->get(), c.text, c.justified, c.width);
    EXPECT_EQ(line->text(), c.after);
    // The range grew to the content and its terminating zero element.
    EXPECT_EQ(line->length(), std::strlen(c.after) + 1);
    // The last element must be the terminating zero. Without it, a later write could not find
    // where the content ends.
    EXPECT_EQ(line->positions().back(), 0u);
    // The type size counts bytes at 8 per element word. "   ab" has 5 characters plus the zero, so
    // 6 elements and a size of 48.
    EXPECT_EQ(line->type.size, 8 * line->length());
    EXPECT_GE(line->storage.in_use, line->length());
}

// A width smaller than the text, and a negative width, both leave the text unpadded. Width 0 adds
// no field, so "xy" plus "ab" gives "xyab". A null text still pads, so "x" becomes "x" followed by
// three blanks.
INSTANTIATE_TEST_SUITE_P(Cases, LineWriteText,
    ::testing::Values(WriteCase{"RightJustified", "", "ab", 1, 5, "   ab"},
        WriteCase{"LeftJustified", "", "ab", 0, 5, "ab   "}, WriteCase{"NarrowField", "", "ab", 1, 1, "ab"},
        WriteCase{"NegativeField", "", "ab", 0, -4, "ab"}, WriteCase{"Appends", "xy", "ab", 0, 0, "xyab"},
        WriteCase{"NullTextPads", "x", nullptr, 1, 3, "x   "}, WriteCase{"NullTextAlone", "", nullptr, 0, 0, ""}),
    [](const auto& p) { return std::string(p.param.label); });

// "hello" needs six words, five characters and the zero, so the capacity must rise from 0 to at
// least 6.
TEST(LineWrite, GrowsFromNoCapacity)
{
    auto line = TestArray::line("");  // no words at all
    ASSERT_EQ(line->storage.capacity, 0u);
    line_write_text(line->get(), "hello", 0, 0);
    EXPECT_EQ(line->text(), "hello");
    EXPECT_GE(line->storage.capacity, 6u);
}

// The write begins at the first zero element, not at the last element. So 'b' replaces the zero,
// the new zero replaces the first 'z', and the trailing 'z' stays.
TEST(LineWrite, WritesAfterTheFirstZeroElement)
{
    auto line = TestArray::growable({'a', 0, 'z', 'z'});
    line_write_text(line->get(), "b", 0, 0);
    EXPECT_EQ(line->positions(), (std::vector<uint64_t>{'a', 'b', 0, 'z'}));
}

// A fixed line cannot grow. "cdef" plus its zero needs 5 elements from position 2, but only 2
// remain. The write is refused whole, with no partial text.
TEST(LineWrite, FixedLineWithoutRoomIsLeftUnchanged)
{
    auto line = TestArray::fixed({'a', 'b', 0, 0});
    line_write_text(line->get(), "cdef", 0, 0);
    EXPECT_EQ(line->positions(), (std::vector<uint64_t>{'a', 'b', 0, 0}));
    line_write_text(line->get(), "c", 0, 0);  // fits with its zero element
    EXPECT_EQ(line->positions(), (std::vector<uint64_t>{'a', 'b', 'c', 0}));
}

// After the write the line holds "abcd" and its zero, five elements in all. It stays descending,
// as 5 downto 1, instead of being turned ascending.
TEST(LineWrite, DescendingLineKeepsItsPositions)
{
    auto line = TestArray::growable(TestArray::chars("ab"), false);
    line_write_text(line->get(), "cd", 0, 0);
    EXPECT_EQ(line->text(), "abcd");
    EXPECT_EQ(line->range.right, 1);
    EXPECT_EQ(line->range.left, 5);
}

TEST(LineWrite, HugeFieldWidthIsRefused)
{
    auto line = TestArray::line("ab");
    // A field of 2 to the power 40 is refused entirely, so not even the "c" is appended.
    line_write_text(line->get(), "c", 1, int64_t{1} << 40);
    EXPECT_EQ(line->text(), "ab");
}

TEST(LineWrite, StringsAndBits)
{
    auto line = TestArray::line("");
    auto word = TestArray::fixed(TestArray::chars("cat"), false);
    // The string goes left-justified into width 4, giving "cat" and one blank. A descending source
    // still comes out in left-to-right order.
    line_write_string(line->get(), word->get(), 0, 4);
    auto bits = TestArray::fixed({1, 0, 7, 0});
    // The bits go right-justified into width 6, giving two blanks then "1010". The element 7
    // prints as '1', so any non-zero element counts as a one bit.
    line_write_bits(line->get(), bits->get(), 1, 6);
    EXPECT_EQ(line->text(), "cat   1010");
}

// The value and the unit are both in seconds. The expected text is the value divided by the unit,
// then a blank, then the unit's name.
struct TimeCase {
    const char* label;
    double value, unit;
    const char* text;
};

class LineWriteTime : public ::testing::TestWithParam<TimeCase> { };

TEST_P(LineWriteTime, NamesTheUnit)
{
    auto line = TestArray::line("");
    line_write_time(line->get(), GetParam().value, 0, 0, GetParam().unit);
    EXPECT_EQ(line->text(), GetParam().text);
}

// 1/3 shows six significant digits. A unit of 2e-9 has no name, so only the trailing blank
// follows. A zero unit falls back to ns. A negative unit divides the sign into the number and gets
// no name.
INSTANTIATE_TEST_SUITE_P(Cases, LineWriteTime,
    ::testing::Values(TimeCase{"Nanoseconds", 1.5e-9, 1e-9, "1.5 ns"},
        TimeCase{"ZeroUnitMeansNs", 1.5e-9, 0.0, "1.5 ns"}, TimeCase{"UnnamedUnit", 1.5e-9, 2e-9, "0.75 "},
        TimeCase{"Femtoseconds", 3e-15, 1e-15, "3 fs"}, TimeCase{"Minutes", 90.0, 60.0, "1.5 min"},
        TimeCase{"Hours", 7200.0, 3600.0, "2 hr"}, TimeCase{"SixDigits", 1.0 / 3.0, 1.0, "0.333333 sec"},
        TimeCase{"NegativeUnitHasNoName", 1.5e-9, -1e-9, "-1.5 "}),
    [](const auto& p) { return std::string(p.param.label); });

// result is the expected return value, value is the expected time in seconds, and rest is what
// should remain on the line afterwards.
struct ReadTimeCase {
    const char* label;
    const char* line;
    int result;
    double value;
    const char* rest;
};

class LineReadTime : public ::testing::TestWithParam<ReadTimeCase> { };

TEST_P(LineReadTime, ReadsNumberAndUnit)
{
    const ReadTimeCase& c = GetParam();
    auto line = TestArray::line(c.line);
    // The sentinel -99 shows that a failed read leaves the output untouched.
    double value = -99.0;
    EXPECT_EQ(line_read_time(line->get(), &value), c.result);
    if (c.result)
        EXPECT_DOUBLE_EQ(value, c.value);
    else
        EXPECT_EQ(value, -99.0);
    EXPECT_EQ(line->text(), c.rest);
}

// Leading blanks are skipped. The gap before the unit may be a blank, a tab or nothing, and units
// match in any case. An unknown unit still returns 1 with value 0 and leaves the unit text on the
// line. Text after a known unit keeps its leading blank.
INSTANTIATE_TEST_SUITE_P(Cases, LineReadTime,
    ::testing::Values(ReadTimeCase{"Nanoseconds", "10 ns word", 1, 1e-8, " word"},
        ReadTimeCase{"MinutesAnyCase", "5 MIN", 1, 300.0, ""}, ReadTimeCase{"UnknownUnit", "7 xy", 1, 0.0, "xy"},
        ReadTimeCase{"LeadingBlanks", "  2.5us", 1, 2.5e-6, ""},
        ReadTimeCase{"Seconds", "3 sec later", 1, 3.0, " later"}, ReadTimeCase{"Milliseconds", "4\tms", 1, 4e-3, ""},
        ReadTimeCase{"Hours", "1 hr", 1, 3600.0, ""}, ReadTimeCase{"NoNumber", "abc", 0, 0.0, "abc"},
        ReadTimeCase{"Empty", "", 0, 0.0, ""}),
    [](const auto& p) { return std::string(p.param.label); });

TEST(LineReadBits, ReadsBitsAndLeavesTheRest)
{
    auto line = TestArray::line("  0110x");
    auto bits = TestArray::growable({});
    // Blanks are skipped and reading stops at the first character that is not 0 or 1. The growable
    // target is resized to the 4 bits read.
    EXPECT_EQ(line_read_bits(line->get(), bits->get()), 1);
    EXPECT_EQ(bits->positions(), (std::vector<uint64_t>{0, 1, 1, 0}));
    EXPECT_EQ(line->text(), "x");
}

TEST(LineReadBits, NothingToReadLeavesTheLine)
{
    auto line = TestArray::line("x01");
    auto bits = TestArray::fixed({9, 9});
    // A line that starts with no bit returns 0, consumes nothing and leaves the target as it was.
    EXPECT_EQ(line_read_bits(line->get(), bits->get()), 0);
    EXPECT_EQ(line->text(), "x01");
    EXPECT_EQ(bits->positions(), (std::vector<uint64_t>{9, 9}));
}

TEST(LineReadBits, FixedTargetTooShortIsRefused)
{
    auto line = TestArray::line("10110");
    auto bits = TestArray::fixed({9, 9, 9});
    // Five bits cannot fit a fixed target of 3. The whole read is refused, and the line is not
    // consumed either.
    EXPECT_EQ(line_read_bits(line->get(), bits->get()), 0);
    EXPECT_EQ(line->text(), "10110");
    EXPECT_EQ(bits->positions(), (std::vector<uint64_t>{9, 9, 9}));
}

TEST(LineReadBits, DescendingTargetKeepsPositions)
{
    auto line = TestArray::line("101");
    auto bits = TestArray::growable({0}, false);
    EXPECT_EQ(line_read_bits(line->get(), bits->get()), 1);
    // A descending target receives the bits in the order they were read, just as an ascending one
    // does.
    EXPECT_EQ(bits->positions(), (std::vector<uint64_t>{1, 0, 1}));
}

struct TextCase {
    const char* label;
    std::vector<uint64_t> words;
    bool ascending;
    // A count of -1 asks for the whole array.
    int count;
    const char* text;
};

class ArrayToText : public ::testing::TestWithParam<TextCase> { };

TEST_P(ArrayToText, CopiesCharacters)
{
    auto array = TestArray::fixed(GetParam().words, GetParam().ascending);
    EXPECT_STREQ(array_to_text(array->get(), GetParam().count), GetParam().text);
}

// A count of 0, or one beyond the length, gives the whole text. Copying stops at a zero element.
// Only the low byte of each word becomes a character, so 0x100 + 'k' gives 'k'.
INSTANTIATE_TEST_SUITE_P(Cases, ArrayToText,
    ::testing::Values(TextCase{"All", TestArray::chars("hello"), true, -1, "hello"},
        TextCase{"Count", TestArray::chars("hello"), true, 3, "hel"},
        TextCase{"CountBeyondLength", TestArray::chars("hello"), true, 9, "hello"},
        TextCase{"ZeroCountMeansAll", TestArray::chars("hello"), true, 0, "hello"},
        TextCase{"StopsAtZero", {'a', 0, 'b'}, true, -1, "a"},
        TextCase{"LowByteOnly", {0x4100 + 'o', 0x100 + 'k'}, true, -1, "ok"},
        TextCase{"Descending", TestArray::chars("abc"), false, -1, "abc"}, TextCase{"Empty", {}, true, -1, ""}),
    [](const auto& p) { return std::string(p.param.label); });

TEST(ArrayToText, NullRangeHasNoElements)
{
    uint64_t none = 'x';
    // A range running from 1 to 0 holds no elements, so the 'x' behind the data pointer must never
    // be read.
    RangeRecord range{1, 0, 1};  // 1 to 0
    ArrayType type{0, 0, 1, &range, nullptr};
    ArrayValue array{&type, nullptr, &none};
    EXPECT_STREQ(array_to_text(&array, -1), "");
}

TEST(ArrayCopy, CopiesPositionByPosition)
{
    // Copying goes by position, not by index. A descending source fills a growable target of 1,
    // growing it to 3, and a longer fixed target keeps its extra element.
    auto source = TestArray::fixed({1, 2, 3}, false);
    auto grown = TestArray::growable({7});
    EXPECT_EQ(array_copy(source->get(), grown->get()), 1);
    EXPECT_EQ(grown->positions(), (std::vector<uint64_t>{1, 2, 3}));
    auto descending = TestArray::growable({8, 9}, false);
    EXPECT_EQ(array_copy(source->get(), descending->get()), 1);
    EXPECT_EQ(descending->positions(), (std::vector<uint64_t>{1, 2, 3}));
    auto longer = TestArray::fixed({0, 0, 0, 0});
    EXPECT_EQ(array_copy(source->get(), longer->get()), 1);
    EXPECT_EQ(longer->positions(), (std::vector<uint64_t>{1, 2, 3, 0}));
}

TEST(ArrayCopy, RefusesWhatCannotBeCopied)
{
    auto source = TestArray::fixed({1, 2, 3});
    auto shorter = TestArray::fixed({5, 5});
    // A fixed target shorter than the source is refused and left unchanged.
    EXPECT_EQ(array_copy(source->get(), shorter->get()), 0);
    EXPECT_EQ(shorter->positions(), (std::vector<uint64_t>{5, 5}));
    auto wide = TestArray::fixed({1, 2, 3, 4});
    // With elements of two words, these four words form 2 elements. Copying them into a target of
    // one-word elements is refused, and the target stays empty.
    wide->element.size = 16;  // two words an element: 1 to 2
    wide->range.right = 2;
    auto target = TestArray::growable({});
    EXPECT_EQ(array_copy(wide->get(), target->get()), 0);
    EXPECT_EQ(target->length(), 0u);
    // A null source or a null target returns 0.
    EXPECT_EQ(array_copy(nullptr, target->get()), 0);
    EXPECT_EQ(array_copy(source->get(), nullptr), 0);
}

TEST(ArrayCopy, EmptySourceCopiesNothing)
{
    auto empty = TestArray::fixed({});
    auto target = TestArray::fixed({4});
    // An empty source counts as success and writes nothing.
    EXPECT_EQ(array_copy(empty->get(), target->get()), 1);
    EXPECT_EQ(target->positions(), (std::vector<uint64_t>{4}));
}

struct CloseCase {
    double a, b;
    bool close;
};

class RealsClose : public ::testing::TestWithParam<CloseCase> { };

TEST_P(RealsClose, RelativeToB) { EXPECT_EQ(reals_close(GetParam().a, GetParam().b), GetParam().close); }

// The tolerance is relative to b. An offset of 5e-7 on 1 is close, while 1e-5 is not. With b equal
// to 0, only an exact 0 is close, so 1e-12 fails. Opposite signs are never close, and at 1e-9 the
// same relative offset still passes.
INSTANTIATE_TEST_SUITE_P(Cases, RealsClose,
    ::testing::Values(CloseCase{1.0000005, 1.0, true}, CloseCase{0.0, 0.0, true}, CloseCase{1e-12, 0.0, false},
        CloseCase{1.00001, 1.0, false}, CloseCase{-1.0000005, -1.0, true}, CloseCase{5.0, -1.0, false},
        CloseCase{1e-9, 1e-9 * (1 + 5e-7), true}));

TEST(GenericLookup, ValueOrDefault)
{
    GenericMap map;
    const char* names[] = {"ts", "n"};
    const int sizes[] = {8, 2};
    // The values sit back to back. "ts" holds a double in bytes 0 to 7, and "n" holds 0x1234 in
    // bytes 8 and 9 with the low byte first.
    unsigned char data[10] = {};
    const double ts = 4e-6;
    std::memcpy(data, &ts, 8);
    data[8] = 0x34;
    data[9] = 0x12;
    ASSERT_TRUE(buildGenericMap(map, 2, names, sizes, data));

    // The value -1 shows whether the size output was written.
    int size = -1;
    const int fallback = 77;
    double read;
    std::memcpy(&read, generic_lookup_sized(&map, "ts", &fallback, &size), sizeof read);
    EXPECT_EQ(read, 4e-6);
    EXPECT_EQ(size, 8);
    uint64_t small;
    std::memcpy(&small, generic_lookup_sized(&map, "n", &fallback, &size), sizeof small);
    EXPECT_EQ(small, 0x1234u);  // zero-extended to 8 bytes
    EXPECT_EQ(size, 2);
    // An unknown name returns the fallback pointer itself and reports size 0.
    EXPECT_EQ(generic_lookup_sized(&map, "x", &fallback, &size), &fallback);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(generic_lookup_sized(nullptr, "ts", &fallback, &size), &fallback);
    // A null map returns the fallback, and so does a null name with a null size pointer, in which
    // case no size can be written.
    EXPECT_EQ(generic_lookup_sized(&map, nullptr, &fallback, nullptr), &fallback);
}

}  // namespace
