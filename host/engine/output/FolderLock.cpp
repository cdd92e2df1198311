// The lock of an output folder, held with flock on DIR/.run.lock for the
// life of a run.
#include "output/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "output/CsvWriter.h"

namespace engine {

namespace {

std::string lockPath(const std::string& dir) { return (std::filesystem::path(dir) / kLockFileName).string(); }

// The text of a lock file, its first line; a holder that has just taken the
// lock may not have written it yet, so an empty file is read again briefly.
std::string readHolder(int fd, bool wait)
{
    for (int attempt = 0; attempt < (wait ? 50 : 1); ++attempt) {
        char text[512];
        const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
        if (n > 0) {
            std::string line(text, static_cast<size_t>(n));
            return line.substr(0, line.find('\n'));
        }
        const timespec pause{0, 2'000'000};
        nanosleep(&pause, nullptr);
    }
    return {};
}

bool sameFile(int fd, const std::string& path)
{
    struct stat open {
    }, named{};
    return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev
        && open.st_ino == named.st_ino;
}

}  // namespace

Error FolderLock::acquire(const std::string& dir, const std::string& holder, std::string* tookOver)
{
    release();
    const std::string path = lockPath(dir);
    // A lock file removed by its holder between our open and our flock is
    // not the folder's lock any more: open the folder's again.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            return failure("cannot write in the output folder " + dir + ": " + std::strerror(errno));
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int why = errno;
            const std::string other = why == EWOULDBLOCK ? readHolder(fd, true) : std::string();
            ::close(fd);
            if (why != EWOULDBLOCK)
                return failure("cannot lock the output folder " + dir + ": " + std::strerror(why));
            return inputError("the output folder " + dir + " is in use by another run ("
                + (other.empty() ? std::string("its lock names no process") : other)
                + "): wait for it to end or write to another folder (-o DIR)");
        }
        if (!sameFile(fd, path)) {
            ::close(fd);
            continue;
        }
        const std::string stale = readHolder(fd, false);
        if (tookOver)
            *tookOver = stale;
        const std::time_t now = std::time(nullptr);
        char when[64];
        std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S UTC", std::gmtime(&now));
        const std::string text = "process " + std::to_string(::getpid()) + ": " + holder + ", started " + when + "\n";
        // The lock holds without its text (on a full disk, say): others then
        // learn only that the folder is in use.
        if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, text.data(), text.size(), 0) < 0) { }
        fd_ = fd;
        path_ = path;
        slot_ = registerTemporary(path_);
        return {};
    }
    return failure("cannot lock the output folder " + dir + ": its lock file keeps changing");
}

void FolderLock::release()
{
    if (fd_ < 0)
        return;
    // Removed while still held: a run waiting on this file sees that it is
    // no longer the folder's lock and takes a new one.
    ::unlink(path_.c_str());
    unregisterTemporary(slot_);
    slot_ = -1;
    ::close(fd_);
    fd_ = -1;
}

std::string FolderLock::holderOf(const std::string& dir)
{
    const int fd = ::open(lockPath(dir).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    std::string holder;
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        holder = readHolder(fd, true);
        if (holder.empty())
            holder = "a run whose lock names no process";
    }
    ::close(fd);
    return holder;
}

}  // namespace engine
