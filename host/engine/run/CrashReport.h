// A crash inside a model (a segmentation fault, an abort) ends the run, but
// not silently: the rows computed so far are kept as partial files, the
// manifest says which instance and which function crashed, the folder's
// temporaries and lock go, and the process ends by the signal that crashed it.
#pragma once

#include <string>

namespace engine {

// Installs the handlers of SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT for
// a run writing into `dir`.
void catchCrashes(const std::string& dir);

// The manifest a crash or an immediate stop would leave, prepared while the
// run goes on (the handler only writes it): its text, with kStatusMark for
// the run's status and kOutcomeMark for the running analysis's outcome, what
// was running ("tran analysis (net.net:4)") and the partial file a crash
// keeps of it ("tran.partial.csv"; empty for none).
void prepareCrashManifest(const std::string& text, const std::string& running, const std::string& partial);
inline constexpr const char* kStatusMarkText = "\x01";
inline constexpr const char* kOutcomeMarkText = "\x02";

// For a signal that ends the run at once (a second SIGINT, say): the
// prepared manifest with the run and its running analysis interrupted by
// that signal, then the temporary files and the lock removed
// (async-signal-safe).
void endRunNow(int signal) noexcept;

}  // namespace engine
