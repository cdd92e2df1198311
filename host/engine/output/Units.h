// Unit texts as the model library declares them ("m\3super\/s") turned into
// the text a user reads ("m³/s").
#pragma once

#include <string>
#include <string_view>

namespace engine {

// Each superscript, written as a backslash, the superscript text, the word
// "super" and a backslash, becomes that text in superscript characters
// (digits, signs, parentheses); a superscript with other characters is
// written as "^TEXT". Any other backslash is kept as it is.
std::string readableUnit(std::string_view declared);

}  // namespace engine
