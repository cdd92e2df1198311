// The nearest names to a misspelt one, by an edit distance that ignores case
// and counts a swap of neighbours as one edit.
#include "netlist/Spelling.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {
// Compares through std::toupper, so letters that differ only in case count as the same.
bool sameLetter(char a, char b)
{
    return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
}
}  // namespace

// An edit distance over three rolling rows of the table, in which a swap of neighbours costs one
// edit. For "CHT" against "CTH", the plain edits give 2 at the last cell, but the swap check takes
// twoBack[1] + 1 = 1.
size_t spellingDistance(std::string_view a, std::string_view b)
{
    // Three rows of the table: the one before the last, the last, this one.
    std::vector<size_t> twoBack(b.size() + 1), last(b.size() + 1), row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        last[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t change = sameLetter(a[i - 1], b[j - 1]) ? 0 : 1;
            // Deletion, insertion and change of a letter, each costing one unless the letters
            // match.
            row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + change});
            if (i > 1 && j > 1 && sameLetter(a[i - 1], b[j - 2]) && sameLetter(a[i - 2], b[j - 1]))
                row[j] = std::min(row[j], twoBack[j - 2] + 1);
        }
        // The two swaps rotate the rows, so the buffer of the oldest row is reused as the next
        // `row`. Every entry of it is rewritten before it is read.
        std::swap(twoBack, last);
        std::swap(last, row);
    }
    // After the final swap `last` holds the row for all of `a`. For an empty `a` this is the first
    // row, so the result is b.size().
    return last[b.size()];
}

std::vector<std::string> closestNames(std::string_view word, const std::vector<std::string>& known, size_t limit)
{
    // Words under six characters allow one edit. "maxiter" (7 characters) allows two.
    const size_t allowed = std::max<size_t>(1, word.size() / 3);
    // `best` starts at the allowance, so no farther name is ever taken. A closer name clears those
    // collected at the larger distance.
    size_t best = allowed;
    std::vector<std::string> names;
    for (const std::string& name : known) {
        const size_t d = spellingDistance(word, name);
        if (d > best)
            continue;
        if (d < best) {
            best = d;
            names.clear();
        }
        // A name listed twice in `known` is suggested once.
        if (names.size() < limit && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    return names;
}

std::string alternatives(const std::vector<std::string>& names)
{
    std::string text;
    for (size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    return text;
}

std::string didYouMean(std::string_view word, const std::vector<std::string>& known)
{
    const std::vector<std::string> names = closestNames(word, known);
    return names.empty() ? "" : " (did you mean " + alternatives(names) + "?)";
}

}  // namespace engine
