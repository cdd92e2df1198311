// The system of an AC sweep at each frequency, in a solver's matrix and
// right-hand side: written by the models (called at that frequency), or,
// once the law their values follow over the frequency holds, by the host
// from the law's own system without calling them.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "analyses/AcStampLaw.h"
#include "solver/Equations.h"
#include "solver/LuLanes.h"
#include "solver/SparseMatrix.h"

namespace engine {

// One thread's solver: its matrix, its right-hand side and solution, and
// its factorisation's numbers. Every frequency is refactored in the pivot
// order of the first frequency's matrix (one pattern, shared by the
// solvers), and only when that order meets a tiny pivot is that
// frequency's matrix factored afresh, by a factorisation of its own that
// serves it alone. So the result at a frequency depends on its matrix and the first
// one only, not on which thread solved it or what it solved before.
struct AcSolver {
    KluSolver klu{true};
    std::vector<CComplex> A, x;  // A: empty in a solver that has only solved in lanes
    bool fromLaw = false;        // the matrix was written by the law, not by the models
    bool assembled = false;      // A holds an assembly: the entries that do not follow the frequency are in place
    bool busy = false;
    // Frequencies solved together from the law's system, one per lane: the
    // entries that follow the frequency and the right-hand side (then the
    // solution) of each, over the lanes' matrix's other entries; the first
    // lane's right-hand side is x.
    LuLanes lanes;
    std::vector<CComplex> laneValues[kLuLanes], laneX[kLuLanes];
};

class AcSystem {
public:
    AcSystem(Equations& eq, bool needOutputs) : eq_(eq), ctx_(eq.circuit().context()), needOutputs_(needOutputs) { }

    // Below this many frequencies the models are called at every one: the
    // law would save little.
    static constexpr size_t kLawFrequencies = 8;

    // A law to learn, for a sweep of that many frequencies (none for a few).
    void startLaw(size_t frequencies);
    bool hasLaw() const { return law_ != nullptr; }
    // The law from the models' values at the first frequencies, in s (its
    // arrays allocated), before anything is factored. When it holds, the
    // system at every frequency is written from it (the first one's too),
    // and unless the models' outputs are recorded the models are not
    // called again: the instances' values go back before the
    // factorisations take their memory. When a model fails or the law does
    // not hold, the sweep calls the models at every frequency as without a
    // law (and meets a failure again at its frequency, after the rows
    // before it).
    void learn(AcSolver& s, const std::vector<double>& freqs);
    // The system at frequency f in the solver's matrix and right-hand side
    // (the matrix allocated), from the law's system once the matrix holds
    // an assembly, else from the models' values (which also name a value
    // that is not finite).
    Error write(AcSolver& s, double f);
    // Whether the law holds (the system is written from it), its system.
    bool holds() const { return holds_; }
    const LawSystem& lawSystem() const { return *system_; }
    // With the models' outputs recorded: whether the models, called at the
    // solution, still follow the law at w; abandon() stops using the law.
    bool followsLaw(double w) const { return law_->matches(w); }
    void abandon();

private:
    template <class Entries, class Rhs>
    void forEachRun(Entries entries, Rhs rhs) const;
    std::vector<ValueSpan> valueSpans() const;
    std::unique_ptr<LawSystem> makeLawSystem() const;

    Equations& eq_;
    hostlink::SimContext& ctx_;
    bool needOutputs_;
    std::unique_ptr<StampLaw> law_;
    std::unique_ptr<LawSystem> system_;  // once the law holds
    bool holds_ = false;                 // the law holds: the system is written from system_
};

}  // namespace engine
