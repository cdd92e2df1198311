// Text support of the generated code: character arrays to C text, writing
// text, strings, bits and times into a text line and reading bits and times
// back, and the tolerant comparison of reals used for time units.
#pragma once

#include <cstdint>

#include "ArrayValues.h"

namespace vhdlunit {

// The characters of array (count of them, or all for -1) as NUL-terminated
// text in the library's one shared text buffer, overwritten by the next call.
const char* array_to_text(const ArrayValue* array, int count);

// Appends text after the line's content (which ends at its first zero
// element), padded with spaces to width: before the text when justified is
// nonzero, after it otherwise; a zero element follows. A fixed line without
// room is left unchanged.
void line_write_text(ArrayValue* line, const char* text, uint64_t justified, int64_t width);
void line_write_string(ArrayValue* line, const ArrayValue* characters, uint64_t justified, int64_t width);
void line_write_bits(ArrayValue* line, const ArrayValue* bits, uint64_t justified, int64_t width);
// value / unit with six significant digits and the unit's name ("ns", ...).
void line_write_time(ArrayValue* line, double value, uint64_t justified, int64_t width, double unit);

// Read from the start of the line (after blanks) and remove what was read;
// 0, with the line unchanged, when there is nothing of the kind to read.
int line_read_bits(ArrayValue* line, ArrayValue* bits);
int line_read_time(ArrayValue* line, double* value);

// a lies within a relative 1e-6 of b; only 0.0 is close to 0.0.
bool reals_close(double a, double b);

}  // namespace vhdlunit
