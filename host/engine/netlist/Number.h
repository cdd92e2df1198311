// Numbers of the netlist: a decimal number with an optional scale suffix
// (f p n u m k meg g t, any case; letters after the suffix are ignored as a unit).
#pragma once

#include <optional>
#include <string_view>

namespace engine {

std::optional<double> parseNumber(std::string_view text);

}  // namespace engine
