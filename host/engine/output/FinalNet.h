// final.net: the end state of a transient run, as .set lines a later run
// can include to start from there.
#pragma once

#include <string>

#include "Diagnostic.h"
#include "circuit/Circuit.h"

namespace engine {

// Writes DIR/final.net: a .set line per instance with a save-initial-value
// function, carrying what it offers.
Error writeFinalNet(Circuit& circuit, const std::string& dir);

}  // namespace engine
