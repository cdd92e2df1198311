// The netlist reader: files and their includes (with cycle detection) split
// into logical lines (comments dropped, continuations joined), each line
// checked and kept as an element, a .set or a dot command. Every error names
// file and line.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "Pages.h"
#include "netlist/DotCommands.h"
#include "netlist/LineChecks.h"
#include "netlist/Netlist.h"
#include "netlist/Tokens.h"

namespace engine {

namespace {

// The statement of a checked element or .set line (all but its place).
void fill(const std::vector<std::string_view>& t, Statement& s)
{
    s.isSet = isSetCommand(t[0]);
    const size_t first = s.isSet ? 1 : 0;
    s.name.assign(t[first]);
    if (s.isSet)
        s.model.clear();
    else
        s.model.assign(t[1]);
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
        a.value.assign(unquoted(t[k].substr(eq + 1)));
    }
}

class Reader {
public:
    Reader(Netlist& out, bool asLines) : out_(out), asLines_(asLines) { }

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
        if (++filesRead_ > kMaxFilesRead)
            return errorAt(from, "more than " + std::to_string(kMaxFilesRead) + " files read (includes repeated)");
        FileText text;
        if (Error e = readRegularFile(path, from, text))
            return e;
        if (std::find(out_.files.begin(), out_.files.end(), key) == out_.files.end())
            out_.files.push_back(key);
        stack_.push_back(key);
        Error e = readText(text.view(), path);
        stack_.pop_back();
        return e;
    }

    // Splits the text into logical lines (comments dropped, '+' lines
    // joined to the line before) and reads each.
    Error readText(std::string_view text, const std::string& name)
    {
        const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
        if (asLines_) {
            out_.lines.lines.reserve(out_.lines.lines.size() + lines);
            // A kept line takes at most one byte more than its text.
            out_.lines.text.reserve(out_.lines.text.size() + text.size() + lines);
        } else if (out_.statements.capacity() < out_.statements.size() + lines) {
            out_.statements.reserve(out_.statements.size() + lines);
        }
        Source source{name, -1};
        // The logical line being read: a view of the text until a '+' line
        // continues it, then a copy with its continuations in `joined`.
        std::string_view logical;
        std::string joined;
        bool continued = false;
        int logicalNumber = 0;
        bool pending = false;
        int number = 0;
        for (size_t pos = 0; pos < text.size() && !ended_;) {
            size_t end = text.find('\n', pos);
            if (end == std::string_view::npos)
                end = text.size();
            std::string_view raw = text.substr(pos, end - pos);
            pos = end + 1;
            ++number;
            if (!raw.empty() && raw.back() == '\r')
                raw.remove_suffix(1);
            if (raw.find('\0') != std::string_view::npos)
                return errorAt(SourceLoc{name, number}, "a NUL byte in the line (is this a text file?)");
            if (const size_t semi = raw.find(';'); semi != std::string_view::npos)
                raw = raw.substr(0, semi);
            const size_t first = raw.find_first_not_of(" \t");
            if (first == std::string_view::npos || raw[first] == '*')
                continue;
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
            if (pending)
                if (Error e = statement(continued ? std::string_view(joined) : logical, source, logicalNumber))
                    return e;
            logical = raw.substr(first);
            continued = false;
            logicalNumber = number;
            pending = true;
        }
        if (pending && !ended_)
            return statement(continued ? std::string_view(joined) : logical, source, logicalNumber);
        return {};
    }

private:
    // The file a line is read from: its name for messages and, once a line
    // of it is kept, its number among the kept lines' files.
    struct Source {
        const std::string& name;
        int64_t kept;  // -1: not known yet
    };

    // A file's bytes, in pages of their own when it is large: written once
    // and given back whole when the file is read.
    class FileText {
    public:
        FileText() = default;
        FileText(const FileText&) = delete;
        FileText& operator=(const FileText&) = delete;
        ~FileText() { pages::give(pages_, capacity_); }

        // Room for `n` bytes; false when the system has none.
        bool reserve(size_t n)
        {
            if (n < pages::kLeast) {
                small_.resize(n);
                data_ = small_.data();
                return true;
            }
            pages_ = pages::take(n);
            if (pages_ == nullptr)
                return false;
            capacity_ = n;
            data_ = static_cast<char*>(pages_);
            return true;
        }
        char* data() { return data_; }
        void setSize(size_t n) { size_ = n; }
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
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return errorAt(from, "cannot read " + path + ": " + std::strerror(errno));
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
        if (bytesRead_ + size > kMaxTotalBytes)
            return errorAt(from,
                "cannot read " + path + ": " + std::to_string(size) + " bytes; a netlist and "
                    + "what it includes may hold at most " + std::to_string(kMaxTotalBytes) + " bytes");
        if (!text.reserve(static_cast<size_t>(size)))
            return errorAt(from, "cannot read " + path + ": " + std::strerror(errno));
        size_t got = 0;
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
        bytesRead_ += got;
        return {};
    }

    Error statement(std::string_view text, Source& source, int number)
    {
        const Where at{source.name, number};
        if (text[0] == '+')
            return errorAt(at.loc(), "continuation line without a line to continue");
        const std::vector<std::string_view>& t = tokenizer_.split(text);
        if (t.empty())
            return {};
        const bool set = isSetCommand(t[0]);
        if (t[0][0] == '.' && !set)
            return dot(std::vector<std::string>(t.begin(), t.end()), at.loc(), source.name);
        const std::vector<size_t>& eq = tokenizer_.equals();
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
        k.lines.push_back({static_cast<uint32_t>(source.kept), number, k.text.size()});
        // The words and their NULs (a value's quotes are dropped below).
        size_t bytes = 2 + (set ? 0 : 1);
        for (size_t i = set ? 1 : 0; i < t.size(); ++i)
            bytes += t[i].size() + 1;
        const size_t at = k.text.size();
        k.text.resize(at + bytes);
        char* w = k.text.data() + at;
        const auto word = [&w](std::string_view text) {
            std::memcpy(w, text.data(), text.size());
            w += text.size();
            *w++ = '\0';
        };
        size_t i = 2;
        if (set) {
            *w++ = '\0';
            word(t[1]);
        } else {
            word(t[0]);
            word(t[1]);
            for (; i < t.size() && eq[i] == std::string_view::npos; ++i)
                word(t[i]);
        }
        *w++ = '\0';
        for (; i < t.size(); ++i) {
            word(t[i].substr(0, eq[i]));
            word(unquoted(t[i].substr(eq[i] + 1)));
        }
        k.text.resize(static_cast<size_t>(w - k.text.data()));
    }

    // .end stops the reading; .include reads a file relative to the one
    // that names it; every other command describes what to run.
    Error dot(const std::vector<std::string>& t, const SourceLoc& loc, const std::string& file)
    {
        const std::string cmd = lower(t[0]);
        if (cmd == ".end") {
            ended_ = true;
            return {};
        }
        if (cmd == ".include" || cmd == ".inc") {
            if (t.size() != 2)
                return errorAt(loc, ".include takes one file name");
            std::filesystem::path p(std::string(unquoted(t[1])));
            if (p.is_relative())
                p = std::filesystem::path(file).parent_path() / p;
            return readFile(p.string(), loc);
        }
        return readDotCommand(t, loc, out_);
    }

    // Bounds on what a netlist with its includes may read: a file included
    // from many lines of many files would otherwise be read without end.
    static constexpr uint64_t kMaxTotalBytes = uint64_t{1} << 30;
    static constexpr long kMaxFilesRead = 10000;
    Netlist& out_;
    bool asLines_ = false;
    Tokenizer tokenizer_;
    std::vector<std::string> stack_;
    bool ended_ = false;
    uint64_t bytesRead_ = 0;
    long filesRead_ = 0;
};

}  // namespace

Error readNetlist(const std::string& path, Netlist& out, bool asLines)
{
    Reader reader(out, asLines);
    return reader.readFile(path, SourceLoc{path, 0});
}

Error readNetlistText(const std::string& text, const std::string& name, Netlist& out, bool asLines)
{
    Reader reader(out, asLines);
    return reader.readText(text, name);
}

}  // namespace engine
