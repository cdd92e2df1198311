// The crash handler of a run: system calls and fixed buffers only, since the
// heap may be what the model broke.
#include "run/CrashReport.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <string>

#include "Instance.h"
#include "output/CsvWriter.h"
#include "solver/CallSite.h"

namespace engine {

namespace {

// The same five signals that describeStatus in the sweep counts as crashes.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t kPath = 4096;
constexpr size_t kText = 1 << 16;
// These bytes must match kStatusMarkText and kOutcomeMarkText, which callers put into the prepared
// text.
constexpr char kStatusMark = '\x01';
constexpr char kOutcomeMark = '\x02';

// The prepared manifest, published by `ready` (set while no half-written
// text can be seen).
struct CrashManifest {
    // Cleared before any buffer is rewritten and set only after all are filled, so the handler
    // never writes a half-copied manifest.
    std::atomic<bool> ready{false};
    char target[kPath] = {};
    char temp[kPath] = {};
    char dir[kPath] = {};
    char text[kText] = {};
    size_t length = 0;
    char running[512] = {};
    // copyText cuts a longer name to 31 characters.
    char partial[32] = {};  // the running analysis's partial file
};
CrashManifest crashManifest;

// Appends to a fixed buffer, cutting what does not fit.
struct Line {
    char text[2048];
    size_t length = 0;
    Line& operator<<(const char* s)
    {
        // Stops one byte short of the end so that the terminating NUL always fits; a null pointer
        // appends nothing.
        for (; s != nullptr && *s != '\0' && length + 1 < sizeof text; ++s)
            text[length++] = *s;
        text[length] = '\0';
        return *this;
    }
};

const char* signalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV, a segmentation fault";
    case SIGBUS:
        return "SIGBUS, a bus error";
    case SIGFPE:
        return "SIGFPE, an arithmetic fault";
    case SIGILL:
        return "SIGILL, an illegal instruction";
    case SIGABRT:
        return "SIGABRT, an abort";
    }
    return "a signal";
}

// An interrupted write is retried. A zero-byte write counts as failure, so the loop cannot spin.
bool writeAll(int fd, const char* text, size_t length)
{
    while (length > 0) {
        const ssize_t n = ::write(fd, text, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        text += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

// The manifest as prepared, with the run's status, the running analysis's
// outcome and the crash's line (when `what` is given); where it cannot be
// written the one that says `running` goes.
void writeEndManifest(const char* status, const char* outcome, const Line* what)
{
    CrashManifest& m = crashManifest;
    // Before any manifest is prepared, nothing is written.
    if (!m.ready.load())
        return;
    // The text goes to a per-process temporary first, so the target is replaced whole by the
    // rename or not at all.
    const int fd = ::open(m.temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    bool written = fd >= 0;
    if (written) {
        // The status and the running analysis's outcome stand as marks.
        size_t from = 0;
        for (size_t i = 0; i < m.length; ++i) {
            if (m.text[i] != kStatusMark && m.text[i] != kOutcomeMark)
                continue;
            const char* words = m.text[i] == kStatusMark ? status : outcome;
            // Each mark is replaced by its words: the text before the mark, then the words, then
            // scanning resumes past the mark. The writes come before `&& written`, so an earlier
            // failure does not stop later writes.
            written = writeAll(fd, m.text + from, i - from) && writeAll(fd, words, std::strlen(words)) && written;
            from = i + 1;
        }
        written = writeAll(fd, m.text + from, m.length - from) && written;
        if (what != nullptr)
            written = writeAll(fd, "crash: ", 7) && writeAll(fd, what->text, what->length) && writeAll(fd, "\n", 1)
                && written;
        // EINVAL means the file cannot be synced, which is not treated as a failure.
        written = (::fsync(fd) == 0 || errno == EINVAL) && written;
        written = ::close(fd) == 0 && written;
    }
    // When any write fails, both files are unlinked, so no manifest is left still saying the run
    // is going on.
    if (written && ::rename(m.temp, m.target) == 0)
        return;
    ::unlink(m.temp);
    ::unlink(m.target);
}

extern "C" void onCrash(int signal)
{
    // Copied once, so the report names the model call that was current when the signal arrived.
    const ModelCallSite site = currentModelCall;
    Line what;
    if (site.instance != nullptr && site.function != nullptr) {
        what << site.instance->useNameText() << " (" << site.instance->defName() << ") crashed in its " << site.function
             << " function";
    } else {
        what << "domsim crashed";
    }
    what << " (" << signalName(signal) << ")";
    if (crashManifest.running[0] != '\0')
        what << " during the " << crashManifest.running;
    keepPartialsNow();
    // "crashed; " plus the partial file's name, cut to fit 64 bytes.
    char outcome[64] = "crashed; ";
    std::strncat(outcome, crashManifest.partial, sizeof outcome - std::strlen(outcome) - 1);
    writeEndManifest("crashed", outcome, &what);
    Line message;
    message << "domsim: error: " << what.text;
    if (crashManifest.dir[0] != '\0')
        message << "; what was computed is kept in " << crashManifest.dir << " (<analysis>.partial.csv)";
    message << "\n";
    (void)writeAll(2, message.text, message.length);
    removeTemporariesNow();  // the lock among them
    // The handler is reset to the default action and the signal raised again, so the process ends
    // by the same signal. SA_NODEFER lets this raise be delivered at once.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void copyText(char* to, size_t size, const std::string& from)
{
    // Cuts to size-1 bytes so that the NUL always fits. A size of zero is not allowed.
    const size_t n = std::min(from.size(), size - 1);
    std::memcpy(to, from.data(), n);
    to[n] = '\0';
}

}  // namespace

void catchCrashes(const std::string& dir)
{
    CrashManifest& m = crashManifest;
    // Not ready while the paths change; a manifest prepared for an earlier folder is not written
    // here.
    m.ready.store(false);
    copyText(m.dir, sizeof m.dir, dir);
    copyText(m.target, sizeof m.target, (std::filesystem::path(dir) / "manifest.txt").string());
    copyText(m.temp, sizeof m.temp,
        (std::filesystem::path(dir) / (".manifest.txt.tmp" + std::to_string(::getpid()))).string());
    struct sigaction action { };
    action.sa_handler = onCrash;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND makes a second fault inside the handler take the default action instead of
    // reentering.
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (const int signal : kCrashSignals)
        sigaction(signal, &action, nullptr);
}

void prepareCrashManifest(const std::string& text, const std::string& running, const std::string& partial)
{
    CrashManifest& m = crashManifest;
    m.ready.store(false);
    if (text.size() >= sizeof m.text)
        return;  // the manifest is then removed rather than left saying `running`
    std::memcpy(m.text, text.data(), text.size());
    m.length = text.size();
    copyText(m.running, sizeof m.running, running);
    copyText(m.partial, sizeof m.partial, partial);
    m.ready.store(true);
}

void endRunNow(int signal) noexcept
{
    // Any other signal is named only as "a signal".
    const char* name = signal == SIGINT ? "SIGINT"
        : signal == SIGTERM             ? "SIGTERM"
        : signal == SIGHUP              ? "SIGHUP"
                                        : "a signal";
    char status[64] = "interrupted by ";
    std::strncat(status, name, sizeof status - std::strlen(status) - 1);
    // The same words serve as both the run's status and the running analysis's outcome.
    writeEndManifest(status, status, nullptr);
    removeTemporariesNow();
}

}  // namespace engine
