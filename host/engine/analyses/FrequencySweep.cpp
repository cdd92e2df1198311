// An AC sweep's frequencies on the machine's threads, recorded in frequency
// order.
#include "analyses/FrequencySweep.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

Error FrequencySweep::run(const std::function<void(double, const CComplex*)>& record)
{
    if (freqs_.empty())
        return Error{};
    system_.startLaw(freqs_.size());
    solvers_.makeFirst();
    recordFn_ = record;
    status_.assign(freqs_.size(), Error{});
    if (system_.hasLaw()) {
        // The matrix and the vector first, in the room the DC analysis gave
        // back: allocated after the samples, the matrix would lie at the top
        // of the heap, and the factorisation's working memory above it.
        solvers_.allocate(solvers_.first());
        system_.learn(solvers_.first(), freqs_);
    }
    if (!solvers_.analyze())
        return failure("the sparse solver could not analyse the matrix");
    solvers_.allocate(solvers_.first());
    if (Error e = solveFirst())
        return e;
    workers_.run(freqs_.size() - next_, [this](size_t) { solveNext(); });
    if (thrown_)
        std::rethrow_exception(thrown_);
    for (size_t k = 0; k < freqs_.size(); ++k)
        if (status_[k])
            return status_[k];
    return Error{};
}

Error FrequencySweep::solveFirst()
{
    AcSolver& s = solvers_.first();
    if (Error e = prepare(s, 0))
        return e;
    const bool inLanes = system_.holds();
    const Factor r = s.klu.factor(s.A.data(), !inLanes);
    if (r == Factor::Singular)
        return solvers_.singular(0, s.klu.singularColumn());
    if (r != Factor::Ok)
        return failure("the sparse solver failed at frequency " + std::to_string(freqs_[0]));
    // Refactorisations in the kept order do not read the analysis: it
    // goes back until a frequency needs a factorisation of its own.
    s.klu.dropAnalysis();
    if (inLanes) {
        // Its matrix is now the lanes' (every solver's, only read).
        solvers_.startLanes((freqs_.size() - next_ + kLuLanes - 1) / kLuLanes, workers_.threads());
        return Error{};
    }
    s.klu.solve(s.x.data());
    s.x[n_] = CComplex();
    if (Error e = finish(s, 0, s.x.data(), s.fromLaw))
        return e;
    next_ = recorded_ = 1;
    return Error{};
}

Error FrequencySweep::prepare(AcSolver& s, size_t k)
{
    if (s.A.empty())
        solvers_.makeMatrix(s);
    return system_.write(s, freqs_[k]);
}

Error FrequencySweep::finish(AcSolver& s, size_t k, const CComplex* x, bool fromLaw)
{
    const double f = freqs_[k];
    if (needOutputs_) {
        ctx_.P = CComplex(0.0, 2.0 * M_PI * f);
        ctx_.xc = const_cast<CComplex*>(x);
        if (Error e = eq_.simulate())
            return e;
        if (fromLaw && !system_.followsLaw(2.0 * M_PI * f)) {
            // The models no longer follow the law: this frequency again
            // from their own values, and the models at every later one.
            system_.abandon();
            if (Error e = prepare(s, k))
                return e;
            if (Error e = solvers_.factorAndSolve(s, k))
                return e;
            return finish(s, k, s.x.data(), s.fromLaw);
        }
    }
    recordFn_(f, x);
    return Error{};
}

void FrequencySweep::record(
    std::unique_lock<std::mutex>& lock, AcSolver& s, size_t k, Error e, const CComplex* x, bool fromLaw)
{
    turn_.wait(lock, [&] { return recorded_ == k || k > stopAt_; });
    if (!e && k < stopAt_) {
        try {
            e = finish(s, k, x, fromLaw);
        } catch (...) {
            thrown_ = std::current_exception();
            stopAt_ = std::min(stopAt_, k);
        }
    }
    if (e) {
        status_[k] = e;
        stopAt_ = std::min(stopAt_, k);
    }
    if (recorded_ == k)
        ++recorded_;
    turn_.notify_all();
}

void FrequencySweep::solveBatch(std::unique_lock<std::mutex>& lock, AcSolver& s)
{
    const size_t first = next_;
    const size_t count = std::min<size_t>(kLuLanes, std::min(stopAt_, freqs_.size()) - first);
    next_ += count;
    bool models[kLuLanes] = {};
    Error errors[kLuLanes];
    lock.unlock();
    solvers_.solveLanes(s, first, count, models, errors);
    lock.lock();
    for (size_t i = 0; i < count; ++i) {
        const size_t k = first + i;
        Error ek = errors[i];
        const CComplex* x = SweepSolvers::laneX(s, i);
        bool fromLaw = true;
        if (!ek && models[i]) {
            // From the instances' values: what names a value that is not finite.
            ek = prepare(s, k);
            if (!ek) {
                lock.unlock();
                ek = solvers_.factorAndSolve(s, k);
                lock.lock();
            }
            x = s.x.data();
            fromLaw = s.fromLaw;
        }
        record(lock, s, k, ek, x, fromLaw);
    }
}

void FrequencySweep::solveNext()
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (next_ >= stopAt_ || next_ >= freqs_.size())
        return;
    if (system_.holds()) {
        // A solver's lanes, on whichever thread comes.
        AcSolver* s = nullptr;
        const auto done = [&] { return next_ >= std::min(stopAt_, freqs_.size()); };
        turn_.wait(lock, [&] { return !system_.holds() || done() || (s = solvers_.freeLaneSolver()) != nullptr; });
        if (done())
            return;
        if (s != nullptr) {
            s->busy = true;
            solveBatch(lock, *s);
            s->busy = false;
            turn_.notify_all();
            return;
        }
    }
    AcSolver& s = solvers_.freeSolver();
    const size_t k = next_++;
    // From the instances' values; also what names a value that is not finite.
    Error e = prepare(s, k);
    if (!e) {
        lock.unlock();
        e = solvers_.factorAndSolve(s, k);
        lock.lock();
    }
    record(lock, s, k, e, s.x.data(), s.fromLaw);
    s.busy = false;
}

}  // namespace engine
