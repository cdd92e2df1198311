// The solvers of an AC sweep: the first frequency's factorisation, the
// others refactored in its pivot order, alone or in lanes.
#include "analyses/SweepSolvers.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

// Gives each frequency of a sweep a solver that reuses the first solver's pivot order, either
// alone through freeSolver or several frequencies at once in lanes. startLanes moves the first
// solver's assembled matrix into laneBase_, which makeMatrix later copies wherever a whole matrix
// is needed. addLaneSolvers and makeLanes create the lane solvers and the shared laneIndex_ map.
// factorAndSolve refactors in the shared order and, if that fails, factors in a fresh order of its
// own. solveLanes refactors a batch of frequencies together and sends each lane that failed
// through factorAndSolve alone.
void SweepSolvers::allocate(AcSolver& s) const
{
    s.A.resize(static_cast<size_t>(eq_.pattern().nnz()) + 1);
    s.x.resize(n_ + 1);
}

void SweepSolvers::makeMatrix(AcSolver& s) const
{
    if (laneBase_.empty()) {
        allocate(s);
        return;
    }
    s.A = laneBase_;
    s.assembled = true;
}

void SweepSolvers::startLanes(size_t batches, size_t threads)
{
    AcSolver& s = *solvers_[0];
    // The first solver gives up its matrix here, so every later makeMatrix copies this base rather
    // than assembling its own.
    laneBase_ = std::move(s.A);
    s.A = std::vector<CComplex>();
    s.assembled = false;
    makeLanes(s);
    addLaneSolvers(s, batches, threads);
}

void SweepSolvers::addLaneSolvers(const AcSolver& first, size_t batches, size_t threads)
{
    // Above kSharedLanesBytes no lane solvers are added; otherwise there are at most as many as
    // kLaneSolvers, the threads and the batches allow.
    if (first.lanes.bytes() > kSharedLanesBytes)
        return;
    const size_t count = std::min<size_t>({kLaneSolvers, threads, batches});
    while (laneSolvers_ < count) {
        auto s = std::make_unique<AcSolver>();
        s->klu.shareOrder(*first_, false);
        s->x.resize(n_ + 1);
        makeLanes(*s);
        solvers_.push_back(std::move(s));
        ++laneSolvers_;
    }
}

AcSolver* SweepSolvers::freeLaneSolver()
{
    // Unlike freeSolver, this neither marks the solver busy nor adds one, and returns null when
    // all lane solvers are taken.
    for (size_t i = 0; i < laneSolvers_; ++i)
        if (!solvers_[i]->busy)
            return solvers_[i].get();
    return nullptr;
}

AcSolver& SweepSolvers::freeSolver()
{
    for (auto& s : solvers_)
        if (!s->busy) {
            s->busy = true;
            return *s;
        }
    solvers_.push_back(std::make_unique<AcSolver>());
    AcSolver& s = *solvers_.back();
    {
        // first_ is shared between threads, so its order is copied under the lock that
        // factorAndSolve also holds while it reanalyses first_.
        std::lock_guard<std::mutex> guard(analysisMutex_);
        s.klu.shareOrder(*first_);
    }
    allocate(s);
    s.busy = true;
    return s;
}

Error SweepSolvers::factorAndSolve(AcSolver& s, size_t k, const std::vector<int32_t>* varying, CComplex* x)
{
    // With the varying slots only those entries are refactored; on success the extra entry x[n_]
    // is cleared.
    if (varying != nullptr ? s.klu.refactor(s.A.data(), *varying) : s.klu.refactor(s.A.data())) {
        s.klu.solve(x);
        x[n_] = CComplex();
        return Error{};
    }
    // A tiny pivot in the first frequency's order: this frequency's own
    // pivot order, in a factorisation of its own.
    KluSolver own(true);
    {
        std::lock_guard<std::mutex> guard(analysisMutex_);
        // first_ is reanalysed, and this frequency's factorisation takes that analysis as its own.
        if (!first_->reanalyze())
            return failure("the sparse solver could not analyse the matrix");
        own.shareAnalysis(*first_);
    }
    const Factor r = own.factor(s.A.data());
    if (r == Factor::Singular)
        return singular(k, own.singularColumn());
    if (r != Factor::Ok)
        return failure("the sparse solver failed at frequency " + std::to_string(freqs_[k]));
    own.solve(x);
    x[n_] = CComplex();
    return Error{};
}

Error SweepSolvers::singular(size_t k, int column) const
{
    return failure("singular network at frequency " + std::to_string(freqs_[k]) + ": " + eq_.describeSingular(column));
}

void SweepSolvers::makeLanes(AcSolver& s)
{
    const LawSystem& law = system_.lawSystem();
    s.klu.makeLanes(s.lanes);
    for (size_t l = 0; l < kLuLanes; ++l) {
        s.laneValues[l].resize(law.entries());
        if (l > 0)
            s.laneX[l].resize(n_ + 1);
    }
    if (laneIndex_.empty()) {
        // Each entry that follows w: its place among the system's.
        laneIndex_.assign(static_cast<size_t>(eq_.pattern().nnz()) + 1, -1);
        const std::vector<int32_t>& slots = law.slots();
        for (size_t i = 0; i < slots.size(); ++i)
            laneIndex_[static_cast<size_t>(slots[i])] = static_cast<int32_t>(i);
    }
}

void SweepSolvers::solveLanes(AcSolver& s, size_t first, size_t count, bool* models, Error* errors)
{
    const LawSystem& law = system_.lawSystem();
    if (s.lanes.empty())
        makeLanes(s);
    LaneMatrices A;
    A.base = laneBase_.data();
    A.index = laneIndex_.data();
    CComplex* b[kLuLanes];
    for (int l = 0; l < kLuLanes; ++l) {
        // Lanes beyond the last frequency repeat it.
        const size_t i = std::min<size_t>(static_cast<size_t>(l), count - 1);
        const double w = 2.0 * M_PI * freqs_[first + i];
        b[l] = laneX(s, static_cast<size_t>(l));
        models[i] = !law.writeVarying(w, s.laneValues[l].data(), b[l]);
        A.values[l] = s.laneValues[l].data();
    }
    // Bit i of passed is set when lane i refactored; with passed 0b101, lane 1 is factored alone
    // below.
    const unsigned passed = s.klu.refactorLanes(A, law.slots(), s.lanes);
    s.klu.solveLanes(s.lanes, b);
    for (size_t i = 0; i < count; ++i) {
        CComplex* x = laneX(s, i);
        x[n_] = CComplex();
        if (models[i] || ((passed >> i) & 1u) != 0)
            continue;
        // This lane's matrix in full, factored on its own.
        if (s.A.empty())
            makeMatrix(s);
        if (!law.write(2.0 * M_PI * freqs_[first + i], s.A.data(), x)) {
            models[i] = true;
            continue;
        }
        errors[i] = factorAndSolve(s, first + i, &law.slots(), x);
        // The first failing frequency ends the batch, so the lanes after it are left unchecked.
        if (errors[i])
            return;  // no later frequency is recorded
    }
}

}  // namespace engine
