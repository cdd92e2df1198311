// Text support of the generated code: the shared text buffer, writing into
// and reading from text lines (growable character arrays ending at their
// first zero element).
#include "TextLines.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace vhdlunit {

namespace {

// The library's shared text buffer; released when the library is unloaded.
struct TextBuffer {
    char* bytes = nullptr;
    std::size_t size = 0;
    ~TextBuffer() { std::free(bytes); }
};
TextBuffer textBuffer;

bool reserveText(std::size_t size)
{
    if (size <= textBuffer.size)
        return true;
    char* grown = static_cast<char*>(std::realloc(textBuffer.bytes, size));
    if (!grown)
        return false;
    textBuffer.bytes = grown;
    textBuffer.size = size;
    return true;
}

char characterAt(const ArrayView& view, uint64_t k) { return static_cast<char>(*elementAt(view, k) & 0xff); }

// Positions before the line's first zero element.
uint64_t contentLength(const ArrayView& line)
{
    uint64_t k = 0;
    while (k < line.length && characterAt(line, k) != '\0')
        ++k;
    return k;
}

// Appends count characters, charAt(i) giving the i-th, padded to width.
template <typename CharAt>
void writePadded(ArrayValue* line, uint64_t count, CharAt charAt, uint64_t justified, int64_t width)
{
    ArrayView view;
    if (!viewArray(line, view))
        return;
    const uint64_t start = contentLength(view);
    const uint64_t padding
        = width > 0 && static_cast<uint64_t>(width) > count ? static_cast<uint64_t>(width) - count : 0;
    if (count > kMaxArrayWords || padding > kMaxArrayWords)
        return;
    const uint64_t end = start + padding + count;  // the zero element goes here
    if (!ensureLength(line, end + 1) || !viewArray(line, view))
        return;
    uint64_t k = start;
    if (justified)
        for (uint64_t i = 0; i < padding; ++i)
            *elementAt(view, k++) = ' ';
    for (uint64_t i = 0; i < count; ++i)
        *elementAt(view, k++) = static_cast<unsigned char>(charAt(i));
    if (!justified)
        for (uint64_t i = 0; i < padding; ++i)
            *elementAt(view, k++) = ' ';
    *elementAt(view, k) = 0;
}

// Removes the first count characters of the line's content.
void removeFront(ArrayValue* line, uint64_t count)
{
    ArrayView view;
    if (!viewArray(line, view))
        return;
    const uint64_t length = contentLength(view);
    if (count > length)
        count = length;
    for (uint64_t k = count; k < length; ++k)
        *elementAt(view, k - count) = *elementAt(view, k);
    if (length - count < view.length)
        *elementAt(view, length - count) = 0;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

struct TimeUnit {
    const char* name;
    double seconds;
};

constexpr TimeUnit kWrittenUnits[] = {{"fs", 1e-15}, {"ps", 1e-12}, {"ns", 1e-9}, {"us", 1e-6}, {"ms", 0.001},
    {"sec", 1.0}, {"min", 60.0}, {"hr", 3600.0}};

// The time unit at the start of text, checked in the order fs, ps, ns, us,
// ms (two characters), sec, min (three), hr (two) and ignoring case; a text
// that starts with none gives factor 0 and consumes nothing.
struct ReadUnit {
    const char* name;
    std::size_t length;
    double seconds;
};

constexpr ReadUnit kReadUnits[] = {{"fs", 2, 1e-15}, {"ps", 2, 1e-12}, {"ns", 2, 1e-9}, {"us", 2, 1e-6},
    {"ms", 2, 0.001}, {"sec", 3, 1.0}, {"min", 3, 60.0}, {"hr", 2, 3600.0}};

ReadUnit readUnit(const char* text)
{
    for (const ReadUnit& unit : kReadUnits)
        if (strncasecmp(text, unit.name, unit.length) == 0)
            return unit;
    return {"", 0, 0.0};
}

}  // namespace

const char* array_to_text(const ArrayValue* array, int count)
{
    ArrayView view;
    if (!viewArray(array, view))
        return "";
    const uint64_t n
        = count > 0 && static_cast<uint64_t>(count) <= view.length ? static_cast<uint64_t>(count) + 1 : view.length + 1;
    if (!reserveText(n))
        return "";
    char* out = textBuffer.bytes;
    for (uint64_t k = 0; k + 1 < n; ++k) {
        out[k] = characterAt(view, k);
        if (out[k] == '\0')
            break;
    }
    out[n - 1] = '\0';
    return out;
}

void line_write_text(ArrayValue* line, const char* text, uint64_t justified, int64_t width)
{
    const uint64_t count = text ? std::strlen(text) : 0;
    writePadded(
        line, count, [text](uint64_t i) { return text[i]; }, justified, width);
}

void line_write_string(ArrayValue* line, const ArrayValue* characters, uint64_t justified, int64_t width)
{
    line_write_text(line, array_to_text(characters, -1), justified, width);
}

void line_write_bits(ArrayValue* line, const ArrayValue* bits, uint64_t justified, int64_t width)
{
    ArrayView view;
    if (!viewArray(bits, view))
        return;
    // Bits that live in the line's own storage would move while the line grows.
    if (bits->storage && line && bits->storage == line->storage)
        return;
    writePadded(
        line, view.length, [&view](uint64_t i) { return *elementAt(view, i) ? '1' : '0'; }, justified, width);
}

void line_write_time(ArrayValue* line, double value, uint64_t justified, int64_t width, double unit)
{
    if (unit == 0.0)
        unit = 1e-9;
    const char* name = "";
    for (const TimeUnit& known : kWrittenUnits) {
        if (reals_close(unit, known.seconds)) {
            name = known.name;
            break;
        }
    }
    char text[32];
    std::snprintf(text, sizeof text, "%G %s", value / unit, name);
    line_write_text(line, text, justified, width);
}

int line_read_bits(ArrayValue* line, ArrayValue* bits)
{
    ArrayView view;
    if (!viewArray(line, view) || !viewArray(bits, view))
        return 0;
    const char* text = array_to_text(line, -1);
    std::size_t i = 0;
    while (isBlank(text[i]))
        ++i;
    std::size_t count = 0;
    while (text[i + count] == '0' || text[i + count] == '1')
        ++count;
    if (count == 0)
        return 0;
    if (bits->storage && bits->storage == line->storage)
        return 0;
    if (!ensureLength(bits, count) || !viewArray(bits, view))
        return 0;
    for (std::size_t k = 0; k < count; ++k)
        *elementAt(view, k) = text[i + k] == '1' ? 1 : 0;
    removeFront(line, i + count);
    return 1;
}

int line_read_time(ArrayValue* line, double* value)
{
    ArrayView view;
    if (!value || !viewArray(line, view))
        return 0;
    const char* text = array_to_text(line, -1);
    char* end = nullptr;
    const double number = std::strtod(text, &end);
    if (end == text)
        return 0;
    std::size_t i = static_cast<std::size_t>(end - text);
    while (isBlank(text[i]))
        ++i;
    const ReadUnit unit = readUnit(text + i);
    *value = unit.seconds * number;
    removeFront(line, i + unit.length);
    return 1;
}

bool reals_close(double a, double b)
{
    if (b == 0.0)
        return a == 0.0;
    return std::fabs(a - b) / std::fabs(b) < 1e-6;
}

}  // namespace vhdlunit
