// CSV files written whole rows at a time; the stop requests of signals and
// the temporary files a signal handler may have to delete.
#include "output/CsvWriter.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>

namespace engine {

namespace {

// Holds the first stop signal, or 0 when none is pending.
std::atomic<int> stopSignal{0};

// The temporary files of the open writers, where a signal handler can read
// them: fixed buffers, each published by its flag.
struct TemporarySlot {
    std::atomic<bool> used{false};
    std::atomic<CsvWriter*> writer{nullptr};  // the writer whose file it is, if any
    char path[4096] = {};
};
// At most 32 paths are registered at once, each fitting 4095 bytes plus its NUL.
constexpr int kTemporarySlots = 32;
TemporarySlot temporaries[kTemporarySlots];

}  // namespace

// The path is copied before `used` is set, so a handler that sees the flag reads a complete path.
int registerTemporary(const std::string& path)
{
    // A path that does not fit with its terminating NUL is refused with -1, the same as a full
    // table.
    if (path.size() >= sizeof temporaries[0].path)
        return -1;
    for (int i = 0; i < kTemporarySlots; ++i) {
        TemporarySlot& slot = temporaries[i];
        if (slot.used.load())
            continue;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        slot.used.store(true);
        return i;
    }
    return -1;
}

void unregisterTemporary(int slot)
{
    // Out-of-range slots, including the -1 of a failed registration, are ignored.
    if (slot >= 0 && slot < kTemporarySlots) {
        temporaries[slot].writer.store(nullptr);
        temporaries[slot].used.store(false);
    }
}

// Only slots that carry a writer are handled, so registered paths without one are left in place.
// Each slot is cleared after use, so a second call skips it.
void keepPartialsNow() noexcept
{
    for (TemporarySlot& slot : temporaries) {
        CsvWriter* writer = slot.used.load() ? slot.writer.load() : nullptr;
        if (writer == nullptr)
            continue;
        writer->keepPartialNow();
        slot.writer.store(nullptr);
        slot.used.store(false);
    }
}

namespace {

// Keeps the first failure until takeOutputFailure. Later failures are dropped.
Error outputFailure;

void noteOutputFailure(const Error& e)
{
    if (!outputFailure)
        outputFailure = e;
}

// symlink_status looks at a link itself rather than its target. A folder gives false, so finish
// never removes one.
bool isFileOrLink(const std::filesystem::path& p)
{
    std::error_code ec;
    const auto st = std::filesystem::symlink_status(p, ec);
    return !ec
        && (st.type() == std::filesystem::file_type::regular || st.type() == std::filesystem::file_type::symlink);
}

}  // namespace

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
    "the stop request and the temporaries are read by a signal handler");

namespace {

using EndNow = void (*)(int) noexcept;
std::atomic<EndNow> endNowFn{nullptr};

// A first signal only records the stop. A signal arriving while a stop is pending runs endNow,
// restores the default action and raises the signal again. Because the signal is blocked while its
// handler runs, it is delivered once the handler returns and ends the process by that signal.
extern "C" void onStopSignal(int signal)
{
    if (stopRequested() != 0) {
        if (auto endNow = endNowFn.load())
            endNow(signal);
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    requestStop(signal);
}

}  // namespace

void catchStopSignals(void (*endNow)(int) noexcept)
{
    endNowFn.store(endNow);
    struct sigaction action { };
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by the first signal resume instead of failing.
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction before { };
        // A signal that was ignored at startup stays ignored.
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        sigaction(signal, &action, nullptr);
    }
    std::signal(SIGXFSZ, SIG_IGN);
}

void requestStop(int signal) noexcept
{
    int none = 0;
    // Exchanges only from 0, so a later signal never replaces the first one.
    stopSignal.compare_exchange_strong(none, signal);
}

int stopRequested() noexcept { return stopSignal.load(); }

void clearStopRequest() noexcept { stopSignal.store(0); }

// Only unlinks the files. Their slots stay marked as used.
void removeTemporariesNow() noexcept
{
    for (TemporarySlot& slot : temporaries)
        if (slot.used.load())
            ::unlink(slot.path);
}

// Returns the failure and resets it, so each failure is reported once.
Error takeOutputFailure()
{
    Error e = outputFailure;
    outputFailure = Error();
    return e;
}

// A writer still open here is finished as failed. This is how unwinding from RunStopped keeps
// NAME.partial.csv.
CsvWriter::~CsvWriter()
{
    if (fd_ >= 0)
        finish(false);
}

Error CsvWriter::open(const std::string& dir, const std::string& name, const std::vector<std::string>& header)
{
    dir_ = dir;
    name_ = name;
    // The leading dot hides the file, and the process id keeps runs sharing a folder apart. Name
    // "tran" in process 4242 gives ".tran.csv.tmp4242".
    temp_ = (std::filesystem::path(dir) / ("." + name + ".csv.tmp" + std::to_string(getpid()))).string();
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0)
        return failure("cannot write in the output folder " + dir + ": " + std::strerror(errno));
    // Computed now so that keepPartialNow needs no allocation.
    partial_ = finalPath(false);
    // If the table is full the slot stays -1. The signal-time helpers then neither remove nor keep
    // this file, but finish still renames it.
    slot_ = registerTemporary(temp_);
    if (slot_ >= 0)
        temporaries[slot_].writer.store(this);
    header_ = header;
    buffer_.clear();
    // The reserved size matches the size at which endRow flushes.
    buffer_.reserve(1 << 16);
    for (size_t i = 0; i < header.size(); ++i) {
        if (i)
            buffer_ += ',';
        buffer_ += header[i];
    }
    buffer_ += '\n';
    row_.clear();
    column_ = 0;
    nonFinite_ = -1;
    written_ = 0;
    writeErrno_ = 0;
    rows_ = 0;
    unflushed_ = 0;
    return {};
}

// Writes 17 significant digits, enough to read the same double back: 0.1 becomes
// "0.10000000000000001". A non-finite value is still appended, but only the first such column is
// remembered.
void CsvWriter::value(double v)
{
    if (column_ == 0)
        firstValue_ = v;
    else
        row_ += ',';
    if (!std::isfinite(v) && nonFinite_ < 0)
        nonFinite_ = static_cast<int>(column_);
    ++column_;
    char text[40];
    const auto result = std::to_chars(text, text + sizeof text, v, std::chars_format::general, 17);
    row_.append(text, result.ptr);
}

void CsvWriter::endRow()
{
    // After a failed open or after finish, rows are ignored.
    if (fd_ < 0)
        return;
    if (nonFinite_ >= 0) {
        // The row is dropped: the file keeps the rows before it.
        const size_t column = static_cast<size_t>(nonFinite_);
        // Names the column from the header, or as "column N" counting from 1.
        const std::string item = column < header_.size() ? header_[column] : "column " + std::to_string(column + 1);
        std::string at;
        if (!header_.empty() && header_[0] == "time")
            at = " at time " + messageNumber(firstValue_);
        else if (!header_.empty() && header_[0] == "freq")
            at = " at frequency " + messageNumber(firstValue_);
        // Finds the text of the bad value by skipping `column` commas. For column 2 of
        // "1e-3,5,inf" it shows "inf".
        size_t begin = 0;
        for (size_t c = 0; c < column; ++c)
            begin = row_.find(',', begin) + 1;
        const std::string shown = row_.substr(begin, row_.find(',', begin) - begin);
        // Resets the row before throwing, so finish later sees no half-recorded row.
        row_.clear();
        column_ = 0;
        nonFinite_ = -1;
        stop(failure(item + " is not finite (" + shown + ")" + at));
    }
    row_ += '\n';
    buffer_ += row_;
    row_.clear();
    column_ = 0;
    ++rows_;
    // Written out every 64 rows: a crash or a kill keeps most of what was computed.
    if (++unflushed_ >= 64 || buffer_.size() >= (1u << 16))
        if (!flush())
            stop(failure("cannot write " + finalPath(true) + ": " + std::strerror(writeErrno_)));
    // A stop signal is checked only after a whole row has joined the buffer. The thrown RunStopped
    // carries an empty error.
    if (const int signal = stopRequested())
        throw RunStopped{Error(), signal};
}

bool CsvWriter::flush()
{
    // Reset even on failure. Once a write has failed, every later flush fails at once without
    // writing, so the file keeps its cut length.
    unflushed_ = 0;
    if (writeErrno_ != 0)
        return false;
    size_t done = 0;
    while (done < buffer_.size()) {
        // Partial writes are continued and EINTR is retried. A write of 0 bytes is treated as EIO.
        const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            writeErrno_ = n < 0 ? errno : EIO;
            buffer_.clear();
            // Whole rows only: a row cut by the failed write goes.
            if (::ftruncate(fd_, static_cast<off_t>(written_)) != 0) { }
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // Counts only buffers that reached the file whole, which is the length ftruncate restores.
    written_ += buffer_.size();
    buffer_.clear();
    return true;
}

// Uses only write, ftruncate, close, rename and unlink on paths prepared in open, so it can run
// from a crash handler.
void CsvWriter::keepPartialNow() noexcept
{
    if (fd_ < 0)
        return;
    // The rows buffered are whole (a row joins the buffer when it ends).
    for (size_t done = 0; writeErrno_ == 0 && done < buffer_.size();) {
        const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        // As in flush, 0 bytes or any error other than EINTR cuts the file back to whole rows.
        if (n <= 0 && errno != EINTR) {
            if (::ftruncate(fd_, static_cast<off_t>(written_)) != 0) { }
            break;
        }
        done += n > 0 ? static_cast<size_t>(n) : 0;
    }
    ::close(fd_);
    fd_ = -1;
    // When the rename fails, the temporary file is deleted and nothing is kept.
    if (::rename(temp_.c_str(), partial_.c_str()) != 0)
        ::unlink(temp_.c_str());
}

// An error with signal 0 tells runSimulation that the stop came from the output and not from a
// signal.
void CsvWriter::stop(Error e) { throw RunStopped{std::move(e), 0}; }

// Dir "out" and name "tran" give "out/tran.csv" or "out/tran.partial.csv".
std::string CsvWriter::finalPath(bool ok) const
{
    return (std::filesystem::path(dir_) / (name_ + (ok ? ".csv" : ".partial.csv"))).string();
}

// The order is: write out, close, choose the name, remove a stale file of the other kind, rename.
// A write failure already raised by endRow is not reported a second time.
std::string CsvWriter::finish(bool ok)
{
    if (fd_ < 0)
        return {};
    row_.clear();  // a row not ended is not kept
    column_ = 0;
    Error problem;
    const bool reported = writeErrno_ != 0;  // endRow has stopped the run for it
    if (!flush() && !reported)
        problem = failure("cannot write " + finalPath(true) + ": " + std::strerror(writeErrno_));
    if (::close(fd_) != 0 && !problem && !reported)
        problem = failure("cannot write " + finalPath(true) + ": " + std::strerror(errno));
    fd_ = -1;
    // Complete only when the caller says ok and nothing failed, either now or during the run.
    const bool complete = ok && !problem && !reported;
    std::error_code ec;
    // A stale file of the other kind from an earlier run would mislead.
    if (isFileOrLink(finalPath(!complete)))
        std::filesystem::remove(finalPath(!complete), ec);
    std::string kept = finalPath(complete);
    // The error_code form turns a failed rename into `ec` instead of an exception.
    std::filesystem::rename(temp_, kept, ec);
    if (ec && complete) {
        // NAME.csv cannot be written (a folder of that name, say): what was
        // computed is kept as NAME.partial.csv.
        problem = failure("cannot write " + kept + ": " + ec.message());
        kept = finalPath(false);
        std::filesystem::rename(temp_, kept, ec);
    }
    // If even the fallback rename fails, the rows remain in the temporary file, the message names
    // it, and no path is returned.
    if (ec) {
        if (!problem)
            problem = failure("cannot write " + kept + ": " + ec.message());
        problem.text += "; what was computed is in " + temp_;
        kept.clear();
    } else if (problem && ok) {
        problem.text += "; what was computed is in " + kept;
    }
    // Unregistered so the signal-time helpers no longer touch this file.
    unregisterTemporary(slot_);
    slot_ = -1;
    if (problem)
        noteOutputFailure(problem);
    // When ok was asked but a problem arose, the result is empty and the kept path is given only
    // in the message. When not ok, the partial path is returned.
    return ok && problem ? std::string() : kept;
}

}  // namespace engine
