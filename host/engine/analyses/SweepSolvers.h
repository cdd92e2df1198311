// The solvers of an AC sweep, one per thread that needs one: the first
// frequency's factorisation with pivoting, whose pivot order every other
// frequency is refactored in; a frequency that order does not serve is
// factored on its own. Once the law holds, frequencies are solved a lane
// of a vector register each, over the lanes' matrix (the first frequency's,
// whose entries that do not follow the frequency are every frequency's),
// by up to kLaneSolvers solvers on threads of their own.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "analyses/AcSystem.h"

namespace engine {

class SweepSolvers {
public:
    SweepSolvers(Equations& eq, const AcSystem& system, const std::vector<double>& freqs)
        : eq_(eq), system_(system), freqs_(freqs), n_(static_cast<size_t>(eq.size()))
    {
    }

    // The first solver: it makes the symbolic analysis (and later the
    // pivot order); the others, made when a thread needs one, share them.
    AcSolver& first() { return *solvers_[0]; }
    void makeFirst()
    {
        solvers_.push_back(std::make_unique<AcSolver>());
        first_ = &solvers_[0]->klu;
    }
    bool analyze() { return first_->analyze(eq_.pattern()); }
    // The solver's matrix and vector, sized for the system.
    void allocate(AcSolver& s) const;
    // A solver's own matrix, made when it first needs one after the lanes
    // took the first one's: a copy of the lanes' matrix (an assembly).
    void makeMatrix(AcSolver& s) const;

    // After the first factorisation, when the law holds: its matrix becomes
    // the lanes' (every solver's, only read), and solvers with lanes are
    // made for the `batches` of frequencies left, on up to `threads`.
    void startLanes(size_t batches, size_t threads);
    // A solver with lanes that no thread holds, or none.
    AcSolver* freeLaneSolver();
    // A solver no thread holds (marked busy), made when there is none: it
    // takes the first one's pivot order, in numbers of its own.
    AcSolver& freeSolver();

    // Outside the lock: the solution at frequency k in s.x. `varying`: the
    // matrix entries written since the solver's last assembly (the others
    // hold what it wrote), when the law's system wrote the matrix.
    Error factorAndSolve(AcSolver& s, size_t k, const std::vector<int32_t>* varying = nullptr)
    {
        return factorAndSolve(s, k, varying, s.x.data());
    }
    // The same with the right-hand side and solution in x (n+1 values).
    Error factorAndSolve(AcSolver& s, size_t k, const std::vector<int32_t>* varying, CComplex* x);
    Error singular(size_t k, int column) const;

    // Outside the lock: the frequencies first.. (count of them, at most one
    // per lane) from the law's system, refactored and solved together in
    // the lanes; each solution in laneX(s, i). A lane whose values are not
    // finite is left to the models (models[i]); one the kept order does not
    // serve is factored on its own.
    void solveLanes(AcSolver& s, size_t first, size_t count, bool* models, Error* errors);
    // Lane l's right-hand side and solution: the first lane's in s.x.
    static CComplex* laneX(AcSolver& s, size_t l) { return l == 0 ? s.x.data() : s.laneX[l].data(); }

private:
    // Solvers with lanes at most: on more threads the sweep's numbers
    // would grow with the machine; two solvers hold those of four
    // factorisations.
    static constexpr size_t kLaneSolvers = 2;
    // Above this many bytes of lanes' numbers the sweep keeps one solver's
    // lanes: a second solver would then be the largest block of the run
    // (its lanes and vectors would add a tenth to a 100,000-section
    // ladder's peak), and memory is what bounds the networks a run can
    // take. Below it the factorisations are most of the sweep's time and
    // their numbers little beside the rest of the run.
    static constexpr size_t kSharedLanesBytes = size_t{16} << 20;

    // The lanes' numbers over the kept order, and the vectors of every lane.
    void makeLanes(AcSolver& s);
    // Solvers beside the first one that solve from the law's system in
    // lanes of their own, one per thread up to kLaneSolvers, when there are
    // batches enough to share and the lanes' numbers are small (see
    // kSharedLanesBytes): each takes the first one's pivot order, so that
    // every lane's numbers are those it would have in the first solver's.
    // Made on the sweep's own thread, so that they take the memory the
    // first factorisation gave back (a worker thread would take fresh
    // memory of its own).
    void addLaneSolvers(const AcSolver& first, size_t batches, size_t threads);

    Equations& eq_;
    const AcSystem& system_;
    const std::vector<double>& freqs_;
    size_t n_;
    std::vector<std::unique_ptr<AcSolver>> solvers_;  // those with lanes first
    size_t laneSolvers_ = 1;                          // solvers_[0] and those addLaneSolvers made
    std::vector<int32_t> laneIndex_;                  // per matrix entry, its place among the law system's, or -1
    // The lanes' matrix: the first frequency's, whose entries that do not
    // follow w are every frequency's; made once, then only read.
    std::vector<CComplex> laneBase_;
    // The first solver's: the analysis, made again under analysisMutex_ (a
    // pointer of its own, as other threads add solvers to solvers_).
    KluSolver* first_ = nullptr;
    std::mutex analysisMutex_;
};

}  // namespace engine
