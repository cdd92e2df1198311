// The frequencies of an AC sweep on the machine's threads: each thread
// takes the next frequency, has its matrix written (by the models under the
// lock, or by the law they follow: from the instances' values under the
// lock until the thread's matrix holds an assembly, then by the thread
// alone from the law's own system), factors and solves on its own, and then
// waits for its turn to record, so that rows come in frequency order and
// only one solution per thread is held.
#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <limits>
#include <mutex>
#include <vector>

#include "analyses/AcSystem.h"
#include "analyses/SweepSolvers.h"
#include "solver/Workers.h"

namespace engine {

class FrequencySweep {
public:
    FrequencySweep(Equations& eq, const std::vector<double>& freqs, bool needOutputs)
        : eq_(eq), ctx_(eq.circuit().context()), freqs_(freqs), needOutputs_(needOutputs),
          n_(static_cast<size_t>(eq.size())), system_(eq, needOutputs), solvers_(eq, system_, freqs)
    {
    }

    // Solves every frequency, calling record(f, x) in frequency order.
    Error run(const std::function<void(double, const CComplex*)>& record);

private:
    // The first frequency, factored with pivoting. When the law holds, the
    // others are solved two at a time in lanes: this solver's, and on a
    // second thread a second solver's; the factorisation then keeps only
    // its pivot order, and the first frequency is solved in the lanes with
    // the second (their numbers are a refactorisation's, bit for bit).
    Error solveFirst();
    // Under the lock: the system at frequency k in the solver's matrix and
    // right-hand side.
    Error prepare(AcSolver& s, size_t k);
    // Under the lock, in frequency order: the outputs at the solution x (the
    // models once more), checked against the law when it wrote the matrix,
    // and the row.
    Error finish(AcSolver& s, size_t k, const CComplex* x, bool fromLaw);
    // Under the lock: waits for frequency k's turn and records it (unless
    // an earlier frequency failed); e is what solving it gave.
    void record(std::unique_lock<std::mutex>& lock, AcSolver& s, size_t k, Error e, const CComplex* x, bool fromLaw);
    // A batch of frequencies from the law's system on this thread (under
    // the lock on entry and return).
    void solveBatch(std::unique_lock<std::mutex>& lock, AcSolver& s);
    // One frequency on this thread, or a batch of them from the law's
    // system: take, prepare (locked, or on its own from the law's system),
    // solve, wait for the turn, finish (locked). A failure stops later
    // frequencies from being taken; those before it are still recorded.
    void solveNext();

    Equations& eq_;
    hostlink::SimContext& ctx_;
    const std::vector<double>& freqs_;
    bool needOutputs_;
    size_t n_;
    Workers workers_;
    AcSystem system_;
    SweepSolvers solvers_;
    std::function<void(double, const CComplex*)> recordFn_;
    std::vector<Error> status_;
    std::exception_ptr thrown_;
    std::mutex mutex_;
    std::condition_variable turn_;
    size_t next_ = 0;
    size_t recorded_ = 0;  // frequencies recorded
    size_t stopAt_ = std::numeric_limits<size_t>::max();
};

}  // namespace engine
