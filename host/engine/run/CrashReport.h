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

// The manifest a crash would leave, prepared while the run goes on (the
// handler only writes it): its text, to which the crash adds its line, and
// what was running ("tran analysis (net.net:4)").
void prepareCrashManifest(const std::string& text, const std::string& running);

}  // namespace engine
