// The words of a netlist line: whitespace tokens with "A = B" joined into
// "A=B", and the small text helpers the reader's parts share.
#pragma once

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

inline std::string lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A number in a message: %g, never hundreds of digits.
inline std::string shortNumber(double v)
{
    char t[32];
    std::snprintf(t, sizeof t, "%g", v);
    return t;
}

inline bool hasEquals(std::string_view t) { return t.find('=') != std::string_view::npos; }

// What the tokenizer looks for in a line, a bit per kind of character.
enum : uint8_t { kSpace = 1, kEquals = 2, kComma = 4 };
constexpr auto kCharClass = [] {
    std::array<uint8_t, 256> c{};
    for (const unsigned char space : {' ', '\t', '\n', '\v', '\f', '\r'})
        c[space] = kSpace;
    c['='] = kEquals;
    c[','] = kComma;
    return c;
}();

// Whitespace tokens of a line, with "A = B", "A= B" and "A =B" joined into
// "A=B". Tokens are views of `text` or, when joined, of strings in `joined`.
// For each token the tokenizer also tells where its first '=' is (npos: it
// has none) and whether it holds a comma.
class Tokenizer {
public:
    const std::vector<std::string_view>& split(std::string_view text)
    {
        out_.clear();
        equals_.clear();
        commas_.clear();
        joined_.clear();
        bool edges = false;  // a token that starts or ends with '=': maybe one to join
        const char* p = text.data();
        const char* const end = p + text.size();
        for (;;) {
            while (p != end && (kCharClass[static_cast<unsigned char>(*p)] & kSpace))
                ++p;
            if (p == end)
                break;
            const char* const begin = p;
            size_t eq = std::string_view::npos;
            bool comma = false;
            for (; p != end; ++p) {
                const uint8_t c = kCharClass[static_cast<unsigned char>(*p)];
                if (c == 0)
                    continue;
                if (c & kSpace)
                    break;
                if ((c & kEquals) && eq == std::string_view::npos)
                    eq = static_cast<size_t>(p - begin);
                comma |= (c & kComma) != 0;
            }
            edges |= *begin == '=' || p[-1] == '=';
            out_.emplace_back(begin, static_cast<size_t>(p - begin));
            equals_.push_back(eq);
            commas_.push_back(comma);
        }
        if (edges)
            joinAssignments();
        return out_;
    }

    // Of the tokens of the last split.
    const std::vector<size_t>& equals() const { return equals_; }
    const std::vector<bool>& commas() const { return commas_; }

private:
    void joinAssignments()
    {
        raw_.swap(out_);
        out_.clear();
        for (size_t i = 0; i < raw_.size(); ++i) {
            std::string_view t = raw_[i];
            if (t == "=" && !out_.empty() && i + 1 < raw_.size()) {
                out_.back() = join(out_.back(), "=", raw_[++i]);
                continue;
            }
            if (t.back() == '=' && t.size() > 1 && i + 1 < raw_.size() && !hasEquals(raw_[i + 1])) {
                t = join(t, "", raw_[++i]);
            } else if (t.front() == '=' && t.size() > 1 && !out_.empty() && !hasEquals(out_.back())) {
                out_.back() = join(out_.back(), "", t);
                continue;
            }
            out_.push_back(t);
        }
        equals_.clear();
        commas_.clear();
        for (const std::string_view t : out_) {
            equals_.push_back(t.find('='));
            commas_.push_back(t.find(',') != std::string_view::npos);
        }
    }

    std::string_view join(std::string_view a, std::string_view b, std::string_view c)
    {
        std::string& s = joined_.emplace_back();
        s.reserve(a.size() + b.size() + c.size());
        s.append(a).append(b).append(c);
        return s;
    }

    std::vector<std::string_view> raw_;
    std::vector<std::string_view> out_;
    std::vector<size_t> equals_;
    std::vector<bool> commas_;
    std::deque<std::string> joined_;  // stays put while it grows
};

inline bool isSetCommand(std::string_view command)
{
    return command.size() == 4 && command[0] == '.' && std::tolower(static_cast<unsigned char>(command[1])) == 's'
        && std::tolower(static_cast<unsigned char>(command[2])) == 'e'
        && std::tolower(static_cast<unsigned char>(command[3])) == 't';
}

inline std::string_view unquoted(std::string_view v)
{
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
        return v.substr(1, v.size() - 2);
    return v;
}

}  // namespace engine
