// Number parsing with scale suffixes.
#include "netlist/Number.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {
// Only `s` is lowered, so `prefix` must be given in lower case.
bool startsWithNoCase(std::string_view s, std::string_view prefix)
{
    if (s.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i])
            return false;
    return true;
}
}  // namespace

std::optional<double> parseNumber(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // A leading '+' is stepped over here because from_chars takes only a '-' sign, so "+-5" would
    // otherwise slip through as a negative value.
    if (*begin == '+') {
        ++begin;
        if (begin != end && *begin == '-')
            return std::nullopt;  // one sign only
    }
    double value = 0.0;
    const char* ptr = begin;
    // Whole numbers of up to 15 digits, most values of a netlist, are exact
    // as doubles: read here, they are what from_chars would give.
    uint64_t whole = 0;
    const char* digit = begin;
    // Reads at most 16 digits; `plain` then accepts up to 15, for example "47k" gives whole 47
    // with `digit` at 'k'.
    while (digit != end && digit - begin < 16 && *digit >= '0' && *digit <= '9')
        whole = whole * 10 + static_cast<uint64_t>(*digit++ - '0');
    // A '.', an exponent or a 16th digit after the digits sends the text to from_chars instead,
    // for example "1.5", "2e3" or "1234567890123456".
    const bool plain = digit != begin && digit - begin <= 15
        && (digit == end || (*digit != '.' && *digit != 'e' && *digit != 'E' && (*digit < '0' || *digit > '9')));
    if (plain) {
        value = static_cast<double>(whole);
        ptr = digit;
    } else {
        const auto [stop, ec] = std::from_chars(begin, end, value, std::chars_format::general);
        if (ec != std::errc() || stop == begin)
            return std::nullopt;
        ptr = stop;
    }
    std::string_view rest(ptr, static_cast<size_t>(end - ptr));
    double scale = 1.0;
    // "meg" is tried before the single letters so that "1MEG" gives 1e6 rather than 1e-3 followed
    // by the unit "EG".
    if (startsWithNoCase(rest, "meg")) {
        scale = 1e6;
        rest.remove_prefix(3);
    } else if (!rest.empty()) {
        switch (std::tolower(static_cast<unsigned char>(rest[0]))) {
        case 'f':
            scale = 1e-15;
            break;
        case 'p':
            scale = 1e-12;
            break;
        case 'n':
            scale = 1e-9;
            break;
        case 'u':
            scale = 1e-6;
            break;
        case 'm':
            scale = 1e-3;
            break;
        case 'k':
            scale = 1e3;
            break;
        case 'g':
            scale = 1e9;
            break;
        case 't':
            scale = 1e12;
            break;
        // Any other letter right after the number is refused, for example "5x" yields no value.
        default:
            return std::nullopt;
        }
        rest.remove_prefix(1);
    }
    // What follows a suffix may be a unit name (10kOhm, 2.5ms), letters only.
    for (char c : rest)
        if (!std::isalpha(static_cast<unsigned char>(c)))
            return std::nullopt;
    // The scale can overflow a finite value, for example "1e300t" gives infinity, which is
    // refused.
    const double v = value * scale;
    if (!std::isfinite(v))
        return std::nullopt;
    return v;
}

}  // namespace engine
