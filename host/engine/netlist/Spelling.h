// Suggestions for a misspelt name: the known names nearest to it, ignoring
// case, as "did you mean" texts of the messages.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Edits that turn one word into the other, ignoring case: a character put
// in, left out or changed, or two neighbours swapped ("CHT" and "CTH" are
// one edit apart).
size_t spellingDistance(std::string_view a, std::string_view b);

// The names of `known` nearest to `word`: those at the least distance, when
// it is small against the word's length (a third of it, at least one edit),
// at most `limit` of them, in the order of `known`.
std::vector<std::string> closestNames(std::string_view word, const std::vector<std::string>& known, size_t limit = 3);

// "A", "A or B", "A, B or C".
std::string alternatives(const std::vector<std::string>& names);

// " (did you mean A or B?)", or "" when nothing is close.
std::string didYouMean(std::string_view word, const std::vector<std::string>& known);

}  // namespace engine
