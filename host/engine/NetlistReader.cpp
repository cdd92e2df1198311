// The netlist reader: logical lines (comments, continuations), element and
// dot lines, includes with cycle detection. Every error names file and line.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <deque>
#include <filesystem>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "Netlist.h"
#include "Number.h"

namespace engine {

// Maps each of the three analysis kinds to its lowercase name as written after .print; any other
// value, such as an integer cast to the enum, gives "?".
const char* analysisName(AnalysisKind kind)
{
    switch (kind) {
    case AnalysisKind::Op:
        return "op";
    case AnalysisKind::Tran:
        return "tran";
    case AnalysisKind::Ac:
        return "ac";
    }
    return "?";
}

namespace {

// Lowercases a copy byte by byte, passing each char through unsigned char because std::tolower is
// undefined for negative values other than EOF, which bytes above 127 would be.
std::string lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The white space that separates tokens.
// A number in a message: %g, never hundreds of digits.
std::string shortNumber(double v)
{
    // %g keeps six significant digits and switches to an exponent for very large or small values,
    // so 1e-100 prints as "1e-100"; any double fits in 32 bytes this way.
    char t[32];
    std::snprintf(t, sizeof t, "%g", v);
    return t;
}

// True for an '=' anywhere in the token, including its first or last byte.
bool hasEquals(std::string_view t) { return t.find('=') != std::string_view::npos; }

// What the tokenizer looks for in a line, a bit per kind of character.
enum : uint8_t { kSpace = 1, kEquals = 2, kComma = 4 };
// A 256-entry table built at compile time. Every byte not listed stays 0, so split skips ordinary
// characters with a single lookup and a compare.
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
    // One pass over the text: skip whitespace, then take the run of non-space bytes as a token,
    // noting the offset of its first '=' and whether it holds a comma. The returned vector, and
    // the views in it, are valid only until the next split, and views into `text` only while
    // `text` lives. Example: "r =1k" gives "r" and "=1k"; the second starts with '=', so the
    // joining pass makes "r=1k".
    const std::vector<std::string_view>& split(std::string_view text)
    {
        // Clearing joined_ frees the joined strings of the previous line, so its views must no
        // longer be in use.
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
                // An ordinary character: it neither ends the token nor is recorded.
                if (c == 0)
                    continue;
                if (c & kSpace)
                    break;
                // Only the first '=' counts: "a=b=c" records offset 1, so the name is "a" and the
                // value "b=c".
                if ((c & kEquals) && eq == std::string_view::npos)
                    eq = static_cast<size_t>(p - begin);
                comma |= (c & kComma) != 0;
            }
            // begin is never a space and p is past it, so p[-1] is the token's last byte. Only a
            // line with a token that starts or ends in '=' pays for the joining pass.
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
    // Rebuilds out_ from raw_ with three joins. A lone "=" merges the tokens on either side ("A =
    // B"). A token ending in '=' takes the next token ("A= B"). A token starting with '=' is
    // appended to the one before ("A =B"). Each merged token is skipped by advancing i.
    void joinAssignments()
    {
        // Swapping lets out_ and raw_ trade buffers instead of copying the views.
        raw_.swap(out_);
        out_.clear();
        for (size_t i = 0; i < raw_.size(); ++i) {
            std::string_view t = raw_[i];
            // A lone "=" at the start or end of the line fails this test and the two below (its
            // size is 1), so it is kept as a token and later refused by the element or .set
            // checks.
            if (t == "=" && !out_.empty() && i + 1 < raw_.size()) {
                out_.back() = join(out_.back(), "=", raw_[++i]);
                continue;
            }
            // A next token that already holds '=' is not taken, so "a= b=c" stays as "a=" and
            // "b=c", and "a=" is then reported as having no value.
            if (t.back() == '=' && t.size() > 1 && i + 1 < raw_.size() && !hasEquals(raw_[i + 1])) {
                t = join(t, "", raw_[++i]);
            } else if (t.front() == '=' && t.size() > 1 && !out_.empty() && !hasEquals(out_.back())) {
                out_.back() = join(out_.back(), "", t);
                continue;
            }
            out_.push_back(t);
        }
        // The joins moved the '=' offsets and merged comma flags, so both are recomputed from the
        // final tokens.
        equals_.clear();
        commas_.clear();
        for (const std::string_view t : out_) {
            equals_.push_back(t.find('='));
            commas_.push_back(t.find(',') != std::string_view::npos);
        }
    }

    // Each joined string is placed in the deque. Adding to the back of a deque does not move the
    // strings already in it, so the views returned for earlier joins stay valid. Reserving first
    // means the three appends allocate at most once.
    std::string_view join(std::string_view a, std::string_view b, std::string_view c)
    {
        std::string& s = joined_.emplace_back();
        s.reserve(a.size() + b.size() + c.size());
        s.append(a).append(b).append(c);
        return s;
    }

    // The tokens as first split, read only while joining.
    std::vector<std::string_view> raw_;
    // The tokens handed back by split.
    std::vector<std::string_view> out_;
    // For each token of out_, the offset of its first '=' or npos.
    std::vector<size_t> equals_;
    // For each token of out_, whether it holds a comma.
    std::vector<bool> commas_;
    std::deque<std::string> joined_;  // stays put while it grows
};

// Exactly ".set" in any letter case; ".settings" or ".se" is not a .set line.
bool isSetCommand(std::string_view command)
{
    return command.size() == 4 && command[0] == '.' && std::tolower(static_cast<unsigned char>(command[1])) == 's'
        && std::tolower(static_cast<unsigned char>(command[2])) == 'e'
        && std::tolower(static_cast<unsigned char>(command[3])) == 't';
}

// Strips one pair of surrounding double quotes: "\"x\"" gives x, "\"\"" gives an empty value, and
// a lone quote is kept as it is.
std::string_view unquoted(std::string_view v)
{
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
        return v.substr(1, v.size() - 2);
    return v;
}

// The statement of a checked element or .set line (all but its place).
void fill(const std::vector<std::string_view>& t, Statement& s)
{
    // The tokens must already have passed checkElement or checkSet, which guarantee a name, a
    // model for an element, and every '=' token after the nodes. The .set word itself is not
    // stored; its element name is t[1].
    s.isSet = isSetCommand(t[0]);
    const size_t first = s.isSet ? 1 : 0;
    s.name.assign(t[first]);
    if (s.isSet)
        s.model.clear();
    else
        s.model.assign(t[1]);
    // Nodes run from t[2] to the first token with '='. Example: "R1 res a b r=1k" gives nodes a
    // and b and one parameter r=1k. For .set, t[2] already holds '=', so there are no nodes.
    size_t i = 2;
    while (i < t.size() && !hasEquals(t[i]))
        ++i;
    s.nodes.resize(i - 2);
    for (size_t k = 2; k < i; ++k)
        s.nodes[k - 2].assign(t[k]);
    s.params.resize(t.size() - i);
    for (size_t k = i; k < t.size(); ++k) {
        const size_t eq = t[k].find('=');
        Assignment& a = s.params[k - i];
        a.name.assign(t[k].substr(0, eq));
        // The value is cut at the first '=' and loses one pair of quotes, as keep does, so both
        // storage forms read alike.
        a.value.assign(unquoted(t[k].substr(eq + 1)));
    }
}

// Reads one netlist and the files it includes into out_, either as Statements or, with asLines,
// packed into out_.lines. The include stack, the .end flag and the byte and file counts are shared
// across all files of one read. ended_ is never reset, so a Reader serves a single read.
class Reader {
public:
    Reader(Netlist& out, bool asLines) : out_(out), asLines_(asLines) { }

    // The key is the weakly canonical path, so "d/../x.cir" and "x.cir" are seen as one file; when
    // canonicalization fails, the path as given is the key. Only files still open on the stack
    // count as a cycle, so one file included twice side by side is read twice, within
    // kMaxFilesRead and kMaxTotalBytes. All checks come before the read, so the error names the
    // including line.
    Error readFile(const std::string& path, const SourceLoc& from)
    {
        std::error_code ec;
        std::filesystem::path canonical = std::filesystem::weakly_canonical(path, ec);
        const std::string key = ec ? path : canonical.string();
        for (const std::string& open : stack_)
            if (open == key)
                return errorAt(from, "circular include of " + path);
        if (stack_.size() >= 32)
            return errorAt(from, "includes nested deeper than 32 files");
        // Every read counts, repeats included, and the count rises even when the read then fails.
        if (++filesRead_ > kMaxFilesRead)
            return errorAt(from, "more than " + std::to_string(kMaxFilesRead) + " files read (includes repeated)");
        FileText text;
        if (Error e = readRegularFile(path, from, text))
            return e;
        // out_.files lists each distinct file once, in the order first read.
        if (std::find(out_.files.begin(), out_.files.end(), key) == out_.files.end())
            out_.files.push_back(key);
        // The key is on the stack only while its text is read, so sibling includes are not cycles.
        // It is popped before any error is returned, so the stack stays consistent.
        stack_.push_back(key);
        Error e = readText(text.view(), path);
        stack_.pop_back();
        return e;
    }

    // Splits the text into logical lines (comments dropped, '+' lines
    // joined to the line before) and reads each.
    Error readText(std::string_view text, const std::string& name)
    {
        // Newlines plus one is an upper bound on the logical lines ("a\nb" gives 2), so storage is
        // reserved once per text rather than grown line by line.
        const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
        if (asLines_) {
            out_.lines.lines.reserve(out_.lines.lines.size() + lines);
            // A kept line takes at most one byte more than its text.
            out_.lines.text.reserve(out_.lines.text.size() + text.size() + lines);
        } else if (out_.statements.capacity() < out_.statements.size() + lines) {
            out_.statements.reserve(out_.statements.size() + lines);
        }
        // kept stays -1 until keep first stores a line of this text and looks up its file index.
        Source source{name, -1};
        // The logical line being read: a view of the text until a '+' line
        // continues it, then a copy with its continuations in `joined`.
        std::string_view logical;
        std::string joined;
        // continued: `joined` holds the line with its '+' lines. pending: a logical line waits to
        // be read. logicalNumber: the number of its first physical line, which every message about
        // it reports.
        bool continued = false;
        int logicalNumber = 0;
        bool pending = false;
        int number = 0;
        // Once .end is seen, here or in any included file, no further line of this file or of any
        // file that included it is read.
        for (size_t pos = 0; pos < text.size() && !ended_;) {
            size_t end = text.find('\n', pos);
            if (end == std::string_view::npos)
                end = text.size();
            std::string_view raw = text.substr(pos, end - pos);
            // On a last line without '\n', pos becomes size + 1 and the loop ends.
            pos = end + 1;
            ++number;
            // Strips the '\r' of CRLF line ends.
            if (!raw.empty() && raw.back() == '\r')
                raw.remove_suffix(1);
            // Checked before ';' cuts the line, so a NUL anywhere refuses the file, comment part
            // included.
            if (raw.find('\0') != std::string_view::npos)
                return errorAt(SourceLoc{name, number}, "a NUL byte in the line (is this a text file?)");
            // ';' begins a comment anywhere in a line, inside quotes as well.
            if (const size_t semi = raw.find(';'); semi != std::string_view::npos)
                raw = raw.substr(0, semi);
            const size_t first = raw.find_first_not_of(" \t");
            // Blank and '*' lines leave the pending line open, so a '+' line after a comment still
            // continues the line before it.
            if (first == std::string_view::npos || raw[first] == '*')
                continue;
            // The first continuation copies the pending view into `joined`, and each '+' line adds
            // a space and its text. A '+' with nothing pending starts `joined` as "+", which
            // statement then reports at that line.
            if (raw[first] == '+') {
                if (pending) {
                    if (!continued)
                        joined.assign(logical);
                    joined.append(" ").append(raw.substr(first + 1));
                } else {
                    joined.assign("+");  // reported as a continuation without a line
                    logicalNumber = number;
                    pending = true;
                }
                continued = true;
                continue;
            }
            // A line is read only when the next non-continuation line starts, because until then a
            // '+' line could still extend it.
            if (pending)
                if (Error e = statement(continued ? std::string_view(joined) : logical, source, logicalNumber))
                    return e;
            // Leading blanks are dropped, so statement can test text[0] for '+' and '.'.
            logical = raw.substr(first);
            continued = false;
            logicalNumber = number;
            pending = true;
        }
        // The last logical line has no following line to flush it.
        if (pending && !ended_)
            return statement(continued ? std::string_view(joined) : logical, source, logicalNumber);
        return {};
    }

private:
    // The file a line is read from: its name for messages and, once a line
    // of it is kept, its number among the kept lines' files.
    struct Source {
        // A reference to the file's name, which must outlive the Source.
        const std::string& name;
        // An index into out_.lines.files, looked up once per text by keep.
        int64_t kept;  // -1: not known yet
    };

    // A file's bytes, in pages of their own when it is large: written once
    // and given back whole when the file is read.
    class FileText {
    public:
        FileText() = default;
        // The destructor gives the pages back, so a copy holding the same pointer would give them
        // back twice.
        FileText(const FileText&) = delete;
        FileText& operator=(const FileText&) = delete;
        // On the small path pages_ stays null and capacity_ 0.
        ~FileText() { pages::give(pages_, capacity_); }

        // Room for `n` bytes; false when the system has none.
        bool reserve(size_t n)
        {
            // Below pages::kLeast bytes the file goes into a plain std::string; resize zero-fills
            // it.
            if (n < pages::kLeast) {
                small_.resize(n);
                data_ = small_.data();
                return true;
            }
            // errno tells why, and readRegularFile reports it.
            pages_ = pages::take(n);
            if (pages_ == nullptr)
                return false;
            capacity_ = n;
            data_ = static_cast<char*>(pages_);
            return true;
        }
        // Writable room for the reserved bytes, valid while this FileText lives.
        char* data() { return data_; }
        // The bytes actually read, which may be fewer than reserved.
        void setSize(size_t n) { size_ = n; }
        // readText's views point into these bytes, so the FileText must outlive readText. In
        // readFile it is a local there, and Statements and kept lines copy what they keep.
        std::string_view view() const { return std::string_view(data_, size_); }

    private:
        std::string small_;
        void* pages_ = nullptr;
        size_t capacity_ = 0;
        char* data_ = nullptr;
        size_t size_ = 0;
    };

    // Only a regular file of a sane size is read: a device (/dev/zero), a
    // FIFO or a folder would never end or cannot be read. The file is opened
    // without blocking, so that a FIFO is refused rather than waited on.
    Error readRegularFile(const std::string& path, const SourceLoc& from, FileText& text)
    {
        // With O_NONBLOCK, opening a FIFO with no writer returns at once, and fstat then refuses
        // it. O_CLOEXEC keeps the descriptor out of child processes.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return errorAt(from, "cannot read " + path + ": " + std::strerror(errno));
        // Closes the descriptor on every return below, errors included.
        struct FdCloser {
            int fd;
            ~FdCloser() { ::close(fd); }
        } closer{fd};
        struct stat st { };
        if (::fstat(fd, &st) != 0)
            return errorAt(from, "cannot read " + path + ": " + std::strerror(errno));
        if (S_ISDIR(st.st_mode))
            return errorAt(from, "cannot read " + path + ": it is a folder");
        if (!S_ISREG(st.st_mode))
            return errorAt(from, "cannot read " + path + ": not a regular file (a device, a FIFO or a socket)");
        const auto size = static_cast<uint64_t>(st.st_size);
        // The total is checked before any memory is taken. Example: with 900 MiB already read, a
        // 200 MiB file passes the 1 GiB bound and is refused.
        if (bytesRead_ + size > kMaxTotalBytes)
            return errorAt(from,
                "cannot read " + path + ": " + std::to_string(size) + " bytes; a netlist and "
                    + "what it includes may hold at most " + std::to_string(kMaxTotalBytes) + " bytes");
        if (!text.reserve(static_cast<size_t>(size)))
            return errorAt(from, "cannot read " + path + ": " + std::strerror(errno));
        size_t got = 0;
        // read may return fewer bytes than asked, so it loops; EINTR means a signal came before
        // any byte and the call is retried.
        while (got < size) {
            const ssize_t n = ::read(fd, text.data() + got, static_cast<size_t>(size) - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return errorAt(from, "cannot read " + path + ": " + std::strerror(errno));
            if (n == 0)
                break;  // shorter than it was a moment ago
            got += static_cast<size_t>(n);
        }
        text.setSize(got);
        // Counts the bytes actually read, not the size fstat gave.
        bytesRead_ += got;
        return {};
    }

    // text is a logical line from readText: not empty, with no leading blank.
    Error statement(std::string_view text, Source& source, int number)
    {
        const Where at{source.name, number};
        if (text[0] == '+')
            return errorAt(at.loc(), "continuation line without a line to continue");
        // The views in t are valid only until the tokenizer splits again.
        const std::vector<std::string_view>& t = tokenizer_.split(text);
        if (t.empty())
            return {};
        const bool set = isSetCommand(t[0]);
        // Dot commands get their tokens as copied strings: .include reads further files through
        // the same tokenizer, and its splits would invalidate these views.
        if (t[0][0] == '.' && !set)
            return dot(std::vector<std::string>(t.begin(), t.end()), at.loc(), source.name);
        const std::vector<size_t>& eq = tokenizer_.equals();
        // The line is checked whole before anything of it goes into out_, so a refused line leaves
        // no partial entry.
        if (Error e = set ? checkSet(t, eq, at) : checkElement(t, eq, tokenizer_.commas(), at))
            return e;
        if (asLines_) {
            keep(t, eq, set, source, number);
            return {};
        }
        Statement& s = out_.statements.emplace_back();
        s.loc = at.loc();
        fill(t, s);
        return {};
    }

    // Kept as its words, each followed by a NUL, to be read as a statement
    // again when the circuit is built (forEachStatementView):
    //   NAME MODEL NODE... "" (PARAM VALUE)...    an element line
    //   "" NAME "" (PARAM VALUE)...               a .set line
    // No word of a line is empty, so an empty one marks where the nodes end
    // (and a .set line); values are kept without their quotes.
    void keep(
        const std::vector<std::string_view>& t, const std::vector<size_t>& eq, bool set, Source& source, int number)
    {
        // The file index is searched from the back, where the latest file most likely sits, once
        // per text; source.kept caches it. A file read twice reuses its first index.
        StatementLines& k = out_.lines;
        if (source.kept < 0) {
            size_t file = k.files.size();
            while (file > 0 && k.files[file - 1] != source.name)
                --file;
            if (file == 0) {
                k.files.push_back(source.name);
                file = k.files.size();
            }
            source.kept = static_cast<int64_t>(file - 1);
        }
        // A line's words end where the next line's begin, or at the end of text; forEachKeptLine
        // relies on that.
        k.lines.push_back({static_cast<uint32_t>(source.kept), number, k.text.size()});
        // The words and their NULs (a value's quotes are dropped below).
        size_t bytes = 2 + (set ? 0 : 1);
        for (size_t i = set ? 1 : 0; i < t.size(); ++i)
            bytes += t[i].size() + 1;
        // The buffer is resized before data() is taken, since resize may move it.
        const size_t at = k.text.size();
        k.text.resize(at + bytes);
        char* w = k.text.data() + at;
        const auto word = [&w](std::string_view text) {
            std::memcpy(w, text.data(), text.size());
            w += text.size();
            *w++ = '\0';
        };
        size_t i = 2;
        // The leading empty word tells forEachKeptLine that this is a .set line; the ".set" token
        // itself is not stored.
        if (set) {
            *w++ = '\0';
            word(t[1]);
        } else {
            word(t[0]);
            word(t[1]);
            // checkElement has ensured that every token without '=' comes before the parameters.
            for (; i < t.size() && eq[i] == std::string_view::npos; ++i)
                word(t[i]);
        }
        *w++ = '\0';
        for (; i < t.size(); ++i) {
            // The name without its '=' and the value without its quotes, as two words.
            word(t[i].substr(0, eq[i]));
            word(unquoted(t[i].substr(eq[i] + 1)));
        }
        // Drops the unused bytes of the upper bound.
        k.text.resize(static_cast<size_t>(w - k.text.data()));
    }

    // Where a line is, for its messages (a SourceLoc is made only for one).
    struct Where {
        // A reference to the file's name, which must outlive the Where.
        const std::string& file;
        int line;
        SourceLoc loc() const { return SourceLoc{file, line}; }
    };

    // An element line is NAME MODEL NODE... PARAM=VALUE...: a name without '=' or comma, a model
    // without '=', nodes without commas, and then only assignments. A node after a parameter is
    // refused: in "R1 r a x=1 b", b comes at i = 4 with one node seen, and 1 + 2 < 4 shows a
    // parameter lies between.
    static Error checkElement(const std::vector<std::string_view>& t, const std::vector<size_t>& eq,
        const std::vector<bool>& commas, const Where& at)
    {
        constexpr size_t none = std::string_view::npos;
        if (eq[0] != none)
            return errorAt(at.loc(), "an element line starts with its name, not \"" + std::string(t[0]) + "\"");
        if (commas[0])
            return commaIn(t[0], "element", at);
        if (t.size() < 2 || eq[1] != none)
            return errorAt(at.loc(), "element " + std::string(t[0]) + " has no model name");
        size_t nodes = 0;
        for (size_t i = 2; i < t.size(); ++i) {
            if (eq[i] == none) {
                if (nodes + 2 < i)
                    return errorAt(at.loc(),
                        "node \"" + std::string(t[i]) + "\" of " + std::string(t[0]) + " after its parameters");
                if (commas[i])
                    return commaIn(t[i], "node", at);
                ++nodes;
            } else if (!assignmentOk(t, eq, i, 2 + nodes)) {
                return assignmentError(t, eq, i, at);
            }
        }
        return {};
    }

    // Names become CSV column names: a comma in one would split its column.
    static Error commaIn(std::string_view name, const char* what, const Where& at)
    {
        // Raised for an element name or a node name.
        return errorAt(at.loc(), std::string(what) + " name \"" + std::string(name) + "\" holds a comma");
    }

    static Error checkSet(const std::vector<std::string_view>& t, const std::vector<size_t>& eq, const Where& at)
    {
        // The shortest .set line is ".set R1 r=2", three tokens.
        if (t.size() < 3)
            return errorAt(at.loc(), ".set takes an element name and at least one PARAM=VALUE");
        for (size_t i = 2; i < t.size(); ++i) {
            if (eq[i] == std::string_view::npos)
                return errorAt(at.loc(), ".set expects PARAM=VALUE, not \"" + std::string(t[i]) + "\"");
            if (!assignmentOk(t, eq, i, 2))
                return assignmentError(t, eq, i, at);
        }
        return {};
    }

    // Token t[i] is PARAM=VALUE (its '=' at eq[i]), the first such token of
    // the line is t[first]; a name given twice on one line is refused rather
    // than the last taken.
    static bool assignmentOk(
        const std::vector<std::string_view>& t, const std::vector<size_t>& eq, size_t i, size_t first)
    {
        // Refuses "=v" (no name) and "n=" (no value). Names compare byte for byte, so "R=1 r=2"
        // passes as two names. Every token from `first` holds '=', so eq[k] is a valid offset.
        if (eq[i] == 0 || eq[i] + 1 == t[i].size())
            return false;
        const std::string_view name = t[i].substr(0, eq[i]);
        for (size_t k = first; k < i; ++k)
            if (t[k].substr(0, eq[k]) == name)
                return false;
        return true;
    }

    static Error assignmentError(
        const std::vector<std::string_view>& t, const std::vector<size_t>& eq, size_t i, const Where& at)
    {
        const std::string_view token = t[i];
        // The checks run in the same order as in assignmentOk, so the message fits the rule that
        // failed; what remains is a name given twice.
        if (eq[i] == 0)
            return errorAt(at.loc(), "\"" + std::string(token) + "\" assigns to no name");
        if (eq[i] + 1 == token.size())
            return errorAt(at.loc(), "\"" + std::string(token) + "\" has no value");
        const std::string_view name = token.substr(0, eq[i]);
        return errorAt(at.loc(),
            "parameter " + std::string(name) + " is given twice on the line of "
                + std::string(t[isSetCommand(t[0]) ? 1 : 0]));
    }

    // The same rules as assignmentOk, applied to one .options token; the caller has already
    // checked that it holds '='.
    static Error assignment(const std::string& token, const SourceLoc& loc, Assignment& a)
    {
        const size_t eq = token.find('=');
        a.name = token.substr(0, eq);
        a.value = token.substr(eq + 1);
        if (a.name.empty())
            return errorAt(loc, "\"" + token + "\" assigns to no name");
        if (a.value.empty())
            return errorAt(loc, "\"" + token + "\" has no value");
        if (a.value.size() >= 2 && a.value.front() == '"' && a.value.back() == '"')
            a.value = a.value.substr(1, a.value.size() - 2);
        return {};
    }

    // parseNumber decides what a number may look like; v is left unchanged on failure.
    static Error number(const std::string& text, const SourceLoc& loc, const char* what, double& v)
    {
        const auto n = parseNumber(text);
        if (!n)
            return errorAt(loc, std::string("bad number \"") + text + "\" for " + what);
        v = *n;
        return {};
    }

    Error dot(const std::vector<std::string>& t, const SourceLoc& loc, const std::string& file)
    {
        // Only the command is lowercased; its arguments stay as written.
        const std::string cmd = lower(t[0]);
        const size_t n = t.size();
        // .end accepts trailing words and ignores them; the flag stops every readText loop in
        // progress.
        if (cmd == ".end") {
            ended_ = true;
            return {};
        }
        if (cmd == ".include" || cmd == ".inc") {
            if (n != 2)
                return errorAt(loc, ".include takes one file name");
            std::string name = t[1];
            if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
                name = name.substr(1, name.size() - 2);
            std::filesystem::path p(name);
            // A relative name resolves against the including file's folder, not the working
            // folder. Example: "sub/x.cir" included from "dir/top.cir" reads "dir/sub/x.cir".
            if (p.is_relative())
                p = std::filesystem::path(file).parent_path() / p;
            // Errors from the included file, and from files it includes, come back unchanged and
            // already name their own line.
            return readFile(p.string(), loc);
        }
        if (cmd == ".op") {
            if (n != 1)
                return errorAt(loc, ".op takes no arguments");
            AnalysisLine a;
            a.kind = AnalysisKind::Op;
            a.loc = loc;
            out_.analyses.push_back(a);
            return {};
        }
        if (cmd == ".tran")
            return tran(t, loc);
        if (cmd == ".ac")
            return ac(t, loc);
        if (cmd == ".print")
            return print(t, loc);
        if (cmd == ".step")
            return step(t, loc);
        // Keys are lowercased and values kept as written. A key given twice is refused only within
        // one line; the same key on two lines is kept twice, in order.
        if (cmd == ".options" || cmd == ".option") {
            const size_t firstOption = out_.options.size();
            for (size_t i = 1; i < n; ++i) {
                if (t[i].find('=') == std::string::npos)
                    return errorAt(loc, ".options expects KEY=VALUE, not \"" + t[i] + "\"");
                Assignment a;
                if (Error e = assignment(t[i], loc, a))
                    return e;
                a.name = lower(a.name);
                // Counts down from the last option to the first one of this line.
                for (size_t k = out_.options.size(); k-- > firstOption;)
                    if (out_.options[k].first.name == a.name)
                        return errorAt(loc, "option " + a.name + " is given twice on one line");
                out_.options.push_back({a, loc});
            }
            return {};
        }
        return errorAt(loc, "unknown command " + t[0]);
    }

    Error tran(const std::vector<std::string>& t, const SourceLoc& loc)
    {
        if (t.size() != 3 && t.size() != 4)
            return errorAt(loc, ".tran takes TSTEP TSTOP [TMAX]");
        AnalysisLine a;
        a.kind = AnalysisKind::Tran;
        a.loc = loc;
        if (Error e = number(t[1], loc, "TSTEP", a.tstep))
            return e;
        if (Error e = number(t[2], loc, "TSTOP", a.tstop))
            return e;
        // TMAX defaults to TSTEP.
        a.tmax = a.tstep;
        if (t.size() == 4)
            if (Error e = number(t[3], loc, "TMAX", a.tmax))
                return e;
        // Written as !(x > 0) so that a NaN, for which every comparison is false, is refused too.
        if (!(a.tstep > 0.0) || !(a.tstop > 0.0) || !(a.tmax > 0.0))
            return errorAt(loc, ".tran needs TSTEP, TSTOP and TMAX greater than 0");
        if (a.tstep > a.tstop)
            return errorAt(loc, ".tran TSTEP is longer than TSTOP");
        // Beyond these, products of times and of integration coefficients
        // leave the range of doubles.
        for (const double v : {a.tstep, a.tstop, a.tmax})
            if (v < kShortestTime || v > kLongestTime)
                return errorAt(loc,
                    ".tran times must lie between " + shortNumber(kShortestTime) + " and " + shortNumber(kLongestTime)
                        + " s, not " + shortNumber(v));
        // Every step is at most TMAX long.
        const double points = a.tstop / std::min(a.tmax, a.tstop);
        if (points > kMostPoints)
            return errorAt(loc,
                ".tran would take at least " + shortNumber(points) + " steps (TSTOP/TMAX), more than "
                    + shortNumber(kMostPoints) + ": give a longer TMAX (or TSTEP)");
        out_.analyses.push_back(a);
        return {};
    }

    Error ac(const std::vector<std::string>& t, const SourceLoc& loc)
    {
        if (t.size() != 5)
            return errorAt(loc, ".ac takes dec|oct|lin N FSTART FSTOP");
        AnalysisLine a;
        a.kind = AnalysisKind::Ac;
        a.loc = loc;
        const std::string sweep = lower(t[1]);
        if (sweep == "dec")
            a.sweep = Sweep::Dec;
        else if (sweep == "oct")
            a.sweep = Sweep::Oct;
        else if (sweep == "lin")
            a.sweep = Sweep::Lin;
        else
            return errorAt(loc, ".ac sweep must be dec, oct or lin, not \"" + t[1] + "\"");
        double points = 0.0;
        if (Error e = number(t[2], loc, "N", points))
            return e;
        // N must be a whole number; a NaN fails the first test.
        if (!(points >= 1.0) || points != std::floor(points) || points > 1e7)
            return errorAt(loc, ".ac N must be a whole number from 1 to 1e7");
        a.points = static_cast<long>(points);
        if (Error e = number(t[3], loc, "FSTART", a.fstart))
            return e;
        if (Error e = number(t[4], loc, "FSTOP", a.fstop))
            return e;
        // Also refuses NaN, and a negative or zero FSTART.
        if (!(a.fstart > 0.0) || !(a.fstop >= a.fstart))
            return errorAt(loc, ".ac needs 0 < FSTART <= FSTOP");
        // A linear sweep of one point between two different frequencies has no single frequency to
        // take.
        if (a.sweep == Sweep::Lin && a.points == 1 && a.fstop != a.fstart)
            return errorAt(loc, ".ac lin with one point needs FSTART = FSTOP");
        // The sweep counts its points from FSTOP/FSTART: both the ratio and
        // the count must be finite and the count reasonable.
        double count = static_cast<double>(a.points);
        if (a.sweep != Sweep::Lin) {
            // span is the width in decades or octaves. Example: dec, N = 10, 1 to 1e3 gives span 3
            // and a count of floor(30 + 1e-9) + 2 = 32. The 1e-9 stops a log ratio that comes out
            // just under a whole number, such as 2.9999999999999996, from dropping a point.
            const double span = std::log(a.fstop / a.fstart) / std::log(a.sweep == Sweep::Dec ? 10.0 : 2.0);
            if (!std::isfinite(span))
                return errorAt(loc,
                    ".ac FSTOP/FSTART = " + shortNumber(a.fstop) + "/" + shortNumber(a.fstart)
                        + " is beyond the range of numbers");
            count = std::floor(span * static_cast<double>(a.points) + 1e-9) + 2.0;
        }
        if (count > kMostPoints)
            return errorAt(
                loc, ".ac would take " + shortNumber(count) + " frequencies, more than " + shortNumber(kMostPoints));
        out_.analyses.push_back(a);
        return {};
    }

    Error print(const std::vector<std::string>& t, const SourceLoc& loc)
    {
        if (t.size() < 3)
            return errorAt(loc, ".print takes op|tran|ac and at least one item");
        const std::string kind = lower(t[1]);
        int k = 0;
        if (kind == "op")
            k = static_cast<int>(AnalysisKind::Op);
        else if (kind == "tran")
            k = static_cast<int>(AnalysisKind::Tran);
        else if (kind == "ac")
            k = static_cast<int>(AnalysisKind::Ac);
        else
            return errorAt(loc, ".print analysis must be op, tran or ac, not \"" + t[1] + "\"");
        // Indexed by the enum's value. Each .print adds to the items of its analysis; the items
        // are stored as written and not checked here.
        out_.hasPrint[k] = true;
        for (size_t i = 2; i < t.size(); ++i)
            out_.prints[k].push_back({t[i], loc});
        return {};
    }

    // .step NAME.PARAM lin START STOP STEP | dec START STOP N | list V1 V2 ...
    Error step(const std::vector<std::string>& t, const SourceLoc& loc)
    {
        const char* usage = ".step takes NAME.PARAM lin START STOP STEP, dec START STOP N or list V1 V2 ...";
        if (t.size() < 3)
            return errorAt(loc, usage);
        StepLine s;
        s.loc = loc;
        // Split at the first '.', so "X1.sub.r" gives element X1 and parameter sub.r.
        const size_t dot = t[1].find('.');
        if (dot == 0 || dot == std::string::npos || dot + 1 == t[1].size())
            return errorAt(loc, ".step names a parameter as NAME.PARAM, not \"" + t[1] + "\"");
        s.element = t[1].substr(0, dot);
        s.param = t[1].substr(dot + 1);
        // The same NAME.PARAM, compared byte for byte, may be stepped only once; the message
        // points to the earlier line.
        for (const StepLine& other : out_.steps)
            if (other.element == s.element && other.param == s.param)
                return errorAt(
                    loc, t[1] + " is already stepped at " + other.loc.file + ":" + std::to_string(other.loc.line));
        const std::string kind = lower(t[2]);
        std::vector<double> v;
        // Every value is parsed before the sweep kind is checked, so a bad number is reported even
        // when the kind is unknown.
        for (size_t i = 3; i < t.size(); ++i) {
            v.emplace_back();
            if (Error e = number(t[i], loc, ".step", v.back()))
                return e;
        }
        if (kind == "list") {
            if (v.empty())
                return errorAt(loc, ".step list needs at least one value");
            // List values are kept as given, in any order and with repeats.
            s.values = v;
        } else if (kind == "lin" || kind == "dec") {
            if (v.size() != 3)
                return errorAt(loc, usage);
            if (Error e = stepRange(kind == "dec", v[0], v[1], v[2], loc, s.values))
                return e;
        } else {
            return errorAt(loc, ".step sweep must be lin, dec or list, not \"" + t[2] + "\"");
        }
        out_.steps.push_back(s);
        return {};
    }

    // The values of a lin or dec .step, counted before they are made.
    static Error stepRange(
        bool dec, double start, double stop, double by, const SourceLoc& loc, std::vector<double>& out)
    {
        // The count comes first, so a huge range is refused before any value is made.
        double count = 0.0;
        if (dec) {
            if (!(start > 0.0) || !(stop >= start))
                return errorAt(loc, ".step dec needs 0 < START <= STOP");
            if (!(by >= 1.0) || by != std::floor(by))
                return errorAt(loc, ".step dec N (points per decade) must be a whole number from 1");
            // dec: N points per decade, start * 10^(k/N). Example: 1 to 100 with N = 2 gives
            // floor(2 * 2 + 1e-9) + 1 = 5 values: 1, 3.16, 10, 31.6, 100.
            count = std::floor(std::log10(stop / start) * by + 1e-9) + 1.0;
        } else {
            if (!(by > 0.0) || !(stop >= start))
                return errorAt(loc, ".step lin needs START <= STOP and a STEP greater than 0");
            // lin: 0 to 1 by 0.25 gives floor(4 + 1e-9) + 1 = 5 values, STOP included.
            count = std::floor((stop - start) / by + 1e-9) + 1.0;
        }
        // Written this way so that a NaN or infinite count, from an infinite STOP for instance, is
        // refused too.
        if (!(count <= kMostStepValues))
            return errorAt(
                loc, ".step would take " + shortNumber(count) + " values, more than " + shortNumber(kMostStepValues));
        for (long i = 0; i < static_cast<long>(count); ++i) {
            const double k = static_cast<double>(i);
            // Each value is computed from start and k instead of added up step by step, so
            // rounding errors do not pile up along the sweep.
            out.push_back(dec ? start * std::pow(10.0, k / by) : start + k * by);
        }
        return {};
    }

    // Bounds on what a netlist with its includes may read: a file included
    // from many lines of many files would otherwise be read without end.
    static constexpr uint64_t kMaxTotalBytes = uint64_t{1} << 30;
    // Counts reads, not distinct files.
    static constexpr long kMaxFilesRead = 10000;
    // Bounds on analyses: the times of .tran, and the points of a sweep or a
    // transient (at least TSTOP/TMAX), beyond which a run would not end or
    // would fill the disk.
    static constexpr double kShortestTime = 1e-100, kLongestTime = 1e100;
    // Also bounds .ac sweeps.
    static constexpr double kMostPoints = 1e8;
    // Values of one .step line (the grid of all of them is bounded where it
    // is planned).
    static constexpr double kMostStepValues = 1e5;

    Netlist& out_;
    bool asLines_ = false;
    Tokenizer tokenizer_;
    // Keys of the files being read, the innermost last.
    std::vector<std::string> stack_;
    // Set by .end; it stops all further reading for this Reader.
    bool ended_ = false;
    // Totals over every file read, repeats included, held against kMaxTotalBytes and
    // kMaxFilesRead.
    uint64_t bytesRead_ = 0;
    long filesRead_ = 0;
};

}  // namespace

bool isGround(std::string_view node)
{
    // Exactly "0", or "gnd" in any letter case; "00" is not ground.
    if (node.size() == 1)
        return node[0] == '0';
    return node.size() == 3 && std::tolower(static_cast<unsigned char>(node[0])) == 'g'
        && std::tolower(static_cast<unsigned char>(node[1])) == 'n'
        && std::tolower(static_cast<unsigned char>(node[2])) == 'd';
}

Error readNetlist(const std::string& path, Netlist& out, bool asLines)
{
    Reader reader(out, asLines);
    return reader.readFile(path, SourceLoc{path, 0});
}

Error readNetlistText(const std::string& text, const std::string& name, Netlist& out)
{
    // Text given directly is always read as Statements. Its name resolves relative includes, but
    // it is not put on the include stack.
    Reader reader(out, false);
    return reader.readText(text, name);
}

// Fills the caller's vectors from s and points the view at them and at s's strings, so both must
// outlive the view. The next call with the same vectors overwrites them, and reusing them lets
// their capacity serve many statements.
StatementView viewOf(
    const Statement& s, std::vector<std::string_view>& nodes, std::vector<StatementView::Param>& params)
{
    nodes.assign(s.nodes.begin(), s.nodes.end());
    params.clear();
    for (const Assignment& a : s.params)
        params.push_back({a.name, a.value});
    StatementView v;
    v.isSet = s.isSet;
    v.name = s.name;
    v.model = s.model;
    v.nodes = nodes;
    v.params = params;
    v.file = &s.loc.file;
    v.line = s.loc.line;
    return v;
}

// assign and resize write into out's existing strings and vectors, so a Statement refilled for
// every line keeps its buffers.
void copyStatement(const StatementView& v, Statement& out)
{
    out.isSet = v.isSet;
    out.name.assign(v.name);
    out.model.assign(v.model);
    out.nodes.resize(v.nodes.size());
    for (size_t k = 0; k < v.nodes.size(); ++k)
        out.nodes[k].assign(v.nodes[k]);
    out.params.resize(v.params.size());
    for (size_t k = 0; k < v.params.size(); ++k) {
        out.params[k].name.assign(v.params[k].name);
        out.params[k].value.assign(v.params[k].value);
    }
    out.loc.file.assign(*v.file);
    out.loc.line = v.line;
}

namespace {

// The kept lines, their words as Reader::keep wrote them.
Error forEachKeptLine(const StatementLines& k, const std::function<Error(const StatementView&)>& use)
{
    std::vector<std::string_view> nodes;
    std::vector<StatementView::Param> params;
    StatementView v;
    for (size_t i = 0; i < k.lines.size(); ++i) {
        const char* p = k.text.data() + k.lines[i].begin;
        // A line's words end where the next line's begin, or at the end of the text.
        const char* const end = k.text.data() + (i + 1 < k.lines.size() ? k.lines[i + 1].begin : k.text.size());
        const auto word = [&p]() {
            // Each word ends at the NUL keep wrote after it; the pointer then moves past that NUL.
            const std::string_view w(p);
            p += w.size() + 1;
            return w;
        };
        nodes.clear();
        params.clear();
        const std::string_view first = word();
        // An empty first word marks a .set line; an element's name is never empty.
        v.isSet = first.empty();
        v.name = v.isSet ? word() : first;
        v.model = v.isSet ? std::string_view("") : word();
        // The nodes run to the empty marker, which this loop consumes; with no nodes the marker is
        // the first word read.
        for (std::string_view node = v.isSet ? std::string_view() : word(); !node.empty(); node = word())
            nodes.push_back(node);
        if (v.isSet)
            (void)word();  // the empty word after the name
        // The rest of the line holds name and value words in pairs.
        while (p < end) {
            const std::string_view name = word();
            params.push_back({name, word()});
        }
        v.nodes = nodes;
        v.params = params;
        v.file = &k.files[k.lines[i].file];
        v.line = k.lines[i].number;
        // Points to the next line's words, or null for the last line.
        v.nextWords = i + 1 < k.lines.size() ? end : nullptr;
        if (Error e = use(v))
            return e;
    }
    return {};
}

}  // namespace

// Statements first, then kept lines; each view is valid only during its call to `use`.
Error forEachStatementView(const Netlist& netlist, const std::function<Error(const StatementView&)>& use)
{
    std::vector<std::string_view> nodes;
    std::vector<StatementView::Param> params;
    for (const Statement& s : netlist.statements)
        if (Error e = use(viewOf(s, nodes, params)))
            return e;
    return forEachKeptLine(netlist.lines, use);
}

Error forEachStatement(const Netlist& netlist, const std::function<Error(const Statement&)>& use)
{
    for (const Statement& s : netlist.statements)
        if (Error e = use(s))
            return e;
    // Every kept line is copied into this one Statement, so the reference `use` gets is
    // overwritten by the next line; `use` must copy whatever it keeps.
    Statement s;  // one, filled anew for each line
    return forEachKeptLine(netlist.lines, [&s, &use](const StatementView& v) -> Error {
        copyStatement(v, s);
        return use(s);
    });
}

}  // namespace engine
