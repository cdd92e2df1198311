// Errors of the engine as values: where (file and line, when the netlist is
// at fault) and what; an analysis or a reader returns them, never throws.
#pragma once

#include <cstdio>
#include <string>

namespace engine {

struct SourceLoc {
    std::string file;
    int line = 0;
};

struct Error {
    SourceLoc loc;  // empty file: not tied to a netlist line
    std::string text;
    int status = 2;  // exit status it leads to: 2 input at fault, 1 analysis failed

    explicit operator bool() const { return !text.empty(); }
    std::string format() const
    {
        if (loc.file.empty())
            return text;
        if (loc.line <= 0)
            return loc.file + ": " + text;
        return loc.file + ":" + std::to_string(loc.line) + ": " + text;
    }
};

inline Error errorAt(const SourceLoc& loc, std::string text)
{
    Error e;
    e.loc = loc;
    e.text = std::move(text);
    return e;
}
inline Error inputError(std::string text)  // wrong input not tied to a line
{
    Error e;
    e.text = std::move(text);
    return e;
}
inline Error failure(std::string text)  // an analysis that failed
{
    Error e;
    e.text = std::move(text);
    e.status = 1;
    return e;
}

// A time or a value as messages give it: nine significant digits.
inline std::string messageNumber(double v)
{
    char t[64];
    std::snprintf(t, sizeof t, "%.9g", v);
    return t;
}

}  // namespace engine
