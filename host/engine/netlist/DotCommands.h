// The dot commands that describe what to run and record: .op, .tran, .ac,
// .print, .step and .options, each checked and added to the netlist. (The
// reader itself handles .include and .end, which steer the reading.)
#pragma once

#include <string>
#include <vector>

#include "netlist/Netlist.h"

namespace engine {

// t: the line's tokens, t[0] the command as written. An unknown command is
// an error naming it.
Error readDotCommand(const std::vector<std::string>& t, const SourceLoc& loc, Netlist& out);

}  // namespace engine
