// The lock of an output folder: one run writes into a folder at a time. The
// lock is the kernel's (flock) on DIR/.run.lock, so it ends with its process
// whatever way that ends; the file names the run that holds it and goes when
// the lock is released. A file left by a process that has ended holds no
// lock: the next run takes it over.
#pragma once

#include <string>

#include "Diagnostic.h"

namespace engine {

class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock() { release(); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the lock of DIR for this process; `holder` says what runs there
    // ("domsim net.net"). An input error (exit status 2) naming the folder
    // and the run that holds it when another has it; `tookOver` is set to
    // the text of a lock file that a process that has ended left.
    Error acquire(const std::string& dir, const std::string& holder, std::string* tookOver = nullptr);
    // Removes the lock file and gives the lock back; also in the destructor.
    void release();
    bool held() const { return fd_ >= 0; }

    // What holds DIR's lock now ("process 123: domsim net.net, started ..."),
    // or empty when nothing does.
    static std::string holderOf(const std::string& dir);

private:
    int fd_ = -1;
    int slot_ = -1;  // in the table of files a handler removes
    std::string path_;
};

// The file name of the lock in a folder.
inline constexpr const char* kLockFileName = ".run.lock";

}  // namespace engine
