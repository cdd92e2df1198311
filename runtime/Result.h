// Errors of the runtime's simulator and of amsrun are the engine's Error
// values: where (a line of a test bench, when the bench is at fault) and
// what. A reader, a loader or an analysis returns them; nothing here throws.
#pragma once

#include <string>

#include "host/engine/Diagnostic.h"

namespace vhdlrun {

using engine::Error;
using engine::errorAt;
using engine::failure;

// A line of a test bench.
using Place = engine::SourceLoc;

// "FILE:LINE", as messages name a line of a test bench.
inline std::string lineText(const Place& place) { return place.file + ":" + std::to_string(place.line); }

// As amsrun prints a fault of a test bench: "FILE:LINE: error: TEXT",
// "FILE: error: TEXT" when no line is named, or TEXT alone.
inline std::string benchMessage(const Error& error)
{
    if (error.loc.file.empty())
        return error.text;
    if (error.loc.line <= 0)
        return error.loc.file + ": error: " + error.text;
    return lineText(error.loc) + ": error: " + error.text;
}

}  // namespace vhdlrun
