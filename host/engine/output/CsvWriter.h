// One CSV file of results: written under a hidden temporary name, renamed
// to NAME.csv when its analysis ends, or to NAME.partial.csv when it fails;
// and the stop requests of signals that the writers check after each row.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "Diagnostic.h"

namespace engine {

// Thrown by CsvWriter::endRow when the run cannot go on: a recorded value is
// not finite, the file cannot be written, or a signal asked the run to stop.
// Only runSimulation catches it; on the way, each writer's destructor keeps
// the complete rows it wrote as NAME.partial.csv.
struct RunStopped {
    Error error;     // empty when stopped by a signal
    int signal = 0;  // the signal that stopped the run, or 0
};

// A signal handler asks the run to stop (async-signal-safe); the writers
// check after each complete row, runSimulation between analyses.
void requestStop(int signal) noexcept;
int stopRequested() noexcept;
// Installs the handler of SIGINT, SIGTERM and SIGHUP (those not ignored by
// whoever started the process: nohup, a background job): a first signal
// asks the run to stop; a second calls endNow(signal), which must be
// async-signal-safe, and ends the process by that signal. SIGXFSZ is
// ignored, so that past a file-size limit a write fails (and is reported)
// instead of killing the run.
void catchStopSignals(void (*endNow)(int) noexcept);
void clearStopRequest() noexcept;
// Deletes the temporary files of the open writers (async-signal-safe), for a
// handler that ends the process at once.
void removeTemporariesNow() noexcept;
// Adds a file to those removeTemporariesNow deletes (the CSV writers' own,
// the manifest's temporary, the folder's lock); -1 when the table is full.
int registerTemporary(const std::string& path);
void unregisterTemporary(int slot);
// For a handler of a crash, when the process cannot go on: every open writer
// writes the whole rows it holds and renames its file to NAME.partial.csv
// (system calls only, no allocation).
void keepPartialsNow() noexcept;
// The first file a writer could not finish (close or rename) since the last
// call; empty when every one was kept.
Error takeOutputFailure();

// One CSV file: written under a hidden temporary name, renamed when its
// analysis ends. A row reaches the file only when it is complete and every
// value in it is finite; the file holds whole rows only, also after a failed
// write (it is cut back to the last whole row).
class CsvWriter {
public:
    CsvWriter() = default;
    ~CsvWriter();
    CsvWriter(const CsvWriter&) = delete;
    CsvWriter& operator=(const CsvWriter&) = delete;

    Error open(const std::string& dir, const std::string& name, const std::vector<std::string>& header);
    void value(double v);
    // Throws RunStopped (after which the writer can only finish).
    void endRow();
    // Renames the file: NAME.csv when ok, NAME.partial.csv otherwise; when
    // the file cannot be completed or renamed, NAME.partial.csv if possible,
    // and the failure goes to takeOutputFailure. Returns the final path
    // (empty when nothing was kept as NAME.csv or NAME.partial.csv).
    std::string finish(bool ok);
    long rows() const { return rows_; }
    // What keepPartialsNow does for this writer.
    void keepPartialNow() noexcept;

private:
    bool flush();  // false on a failed write; the file is then cut back to whole rows
    [[noreturn]] void stop(Error e);
    std::string finalPath(bool ok) const;

    int fd_ = -1;
    int slot_ = -1;  // in the table of temporaries
    std::string dir_, name_, temp_;
    std::string partial_;  // NAME.partial.csv, for keepPartialNow
    std::vector<std::string> header_;
    std::string buffer_;  // whole rows not yet written
    std::string row_;     // the row being recorded
    size_t column_ = 0;
    int nonFinite_ = -1;  // first column of the row with a value that is not finite
    double firstValue_ = 0.0;
    unsigned long long written_ = 0;  // bytes of whole rows in the file
    int writeErrno_ = 0;
    long rows_ = 0;
    long unflushed_ = 0;
};

}  // namespace engine
