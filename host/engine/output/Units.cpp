// Readable unit texts from the library's superscript markup.
#include "output/Units.h"

namespace engine {

namespace {

// The superscript form of one character, or null when it has none here.
const char* superscript(char c)
{
    // Only these sixteen characters (digits, both signs, both parentheses) have a superscript form
    // here; any other character makes readableUnit fall back to the "^TEXT" form for the whole
    // superscript.
    switch (c) {
    case '0':
        return "\u2070";
    case '1':
        return "\u00b9";
    case '2':
        return "\u00b2";
    case '3':
        return "\u00b3";
    case '4':
        return "\u2074";
    case '5':
        return "\u2075";
    case '6':
        return "\u2076";
    case '7':
        return "\u2077";
    case '8':
        return "\u2078";
    case '9':
        return "\u2079";
    case '-':
        return "\u207b";
    case '+':
        return "\u207a";
    case '(':
        return "\u207d";
    case ')':
        return "\u207e";
    default:
        return nullptr;
    }
}

// The closing marker; its trailing backslash is the one the opening backslash must pair with.
constexpr std::string_view kSuper = "super\\";

}  // namespace

std::string readableUnit(std::string_view declared)
{
    std::string out;
    out.reserve(declared.size());
    size_t i = 0;
    while (i < declared.size()) {
        const char c = declared[i];
        if (c != '\\') {
            out += c;
            ++i;
            continue;
        }
        // A superscript runs from this backslash to the next "super\".
        const size_t end = declared.find(kSuper, i + 1);
        const size_t nextSlash = declared.find('\\', i + 1);
        // The first backslash after this one must be the closing marker's own backslash. For
        // "m\3super\/s": i=1, end=3, nextSlash=8, which is 3+6-1, so it matches. A stray backslash
        // in between keeps this one as plain text.
        if (end == std::string_view::npos || nextSlash != end + kSuper.size() - 1) {
            out += c;
            ++i;
            continue;
        }
        const std::string_view text = declared.substr(i + 1, end - i - 1);
        std::string raised;
        // An empty text, as in "\super\", sets `all` false and appends nothing, so the marker
        // vanishes.
        bool all = !text.empty();
        for (const char t : text) {
            const char* s = superscript(t);
            if (s == nullptr) {
                all = false;
                break;
            }
            raised += s;
        }
        if (all)
            out += raised;
        else if (!text.empty())
            out += "^" + std::string(text);
        // Resumes after the closing marker: 3+6=9 in the example, at "/s".
        i = end + kSuper.size();
    }
    return out;
}

}  // namespace engine
