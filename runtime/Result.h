// Errors of the runtime's simulator and of amsrun as values: where (a line
// of a test bench, when the bench is at fault) and what. A reader, a loader
// or an analysis returns them; nothing here throws.
#pragma once

#include <string>

namespace vhdlrun {

// A line of a test bench.
struct Place {
    std::string file;
    int line = 0;
    std::string text() const { return file + ":" + std::to_string(line); }
};

struct Error {
    Place place;  // empty file: not tied to a test-bench line
    std::string text;

    explicit operator bool() const { return !text.empty(); }
    // "FILE:LINE: error: TEXT", "FILE: error: TEXT" when no line is named,
    // or TEXT alone when the error names no file.
    std::string format() const
    {
        if (place.file.empty())
            return text;
        if (place.line <= 0)
            return place.file + ": error: " + text;
        return place.text() + ": error: " + text;
    }
};

inline Error errorAt(const Place& place, std::string text) { return Error{place, std::move(text)}; }
inline Error failure(std::string text) { return Error{{}, std::move(text)}; }

}  // namespace vhdlrun
