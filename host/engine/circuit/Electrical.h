// The host's own electrical elements: resistors, capacitors, inductors and
// voltage and current sources on nodes of nature "ELECTRICAL", written as in
// SPICE (R1 a b 1k, C1 a 0 1u IC=2, V1 in 0 DC 1 AC 1 0 PULSE(0 10 1m ...)).
// Each is a model of the host's model interface whose name holds a space
// ("native R", "native V PWL 3"), so that no model word of a netlist line can
// name it: the engine builds, binds, solves and records them as it does the
// models of a library.
#pragma once

#include <string>

#include "Diagnostic.h"
#include "hostapi/ModUser.h"

namespace engine {

class ModelLibrary;
struct Netlist;
struct Statement;

namespace electrical {

// Whether `model` is the name of a native element.
bool isModel(const std::string& model);

// Binds the instance's functions for its analysis type when its model is a
// native element; false (and nothing bound) otherwise.
bool bind(CModUser* instance);

// Whether an element line named `name` may be one of a native element: the
// name starts with R, C, L, V or I (any case). It is one when its second word
// is not a model of the library.
bool mayBeElement(const std::string& name);

// Reads such an element line (its words as a statement of a library model:
// the second word in `line.model`, the words after it in `line.nodes`) into
// the statement of the native element it describes. Defaults that SPICE takes
// from the transient analysis (PULSE rise and fall times, width and period,
// the SIN frequency) come from the netlist's first .tran line.
Error readElementLine(const Statement& line, const Netlist& netlist, const ModelLibrary& library, Statement& out);

}  // namespace electrical
}  // namespace engine
