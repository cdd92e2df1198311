// The small-signal analysis: its own DC analysis (type-1 bindings, close
// included, so that each instance stores its DC hand-over), then the AC
// bindings and one complex solve per frequency. The frequencies are solved
// on the machine's threads: the models are called at one frequency at a time,
// in frequency order (at the first three only, when what they write follows
// a law of the frequency that the host can write itself; each thread then
// writes its frequency's system from the law on its own), and each thread
// factors and solves its own copy of the system meanwhile, with its own
// factorisation of the one pattern; rows are recorded as they complete, in
// frequency order.
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>

#include "analyses/AcStampLaw.h"
#include "analyses/Analyses.h"
#include "output/Recording.h"

namespace engine {

namespace {
std::vector<double> frequencies(const AnalysisLine& line)
{
    std::vector<double> f;
    if (line.sweep == Sweep::Lin) {
        for (long i = 0; i < line.points; ++i)
            f.push_back(line.points == 1 ? line.fstart
                                         : line.fstart
                        + (line.fstop - line.fstart) * static_cast<double>(i) / static_cast<double>(line.points - 1));
        return f;
    }
    const double perUnit = static_cast<double>(line.points);
    const double ratio = line.sweep == Sweep::Dec ? 10.0 : 2.0;
    const double units = std::log(line.fstop / line.fstart) / std::log(ratio);
    const long count = static_cast<long>(std::floor(units * perUnit + 1e-9)) + 1;
    for (long i = 0; i < count; ++i)
        f.push_back(line.fstart * std::pow(ratio, static_cast<double>(i) / perUnit));
    if (!f.empty() && f.back() < line.fstop * (1 - 1e-12))
        f.push_back(line.fstop);
    return f;
}

// The DC analysis the sweep starts from, with type-1 bindings and close
// included, so that each instance stores its DC hand-over; `counts`: how
// many values its instances wrote.
Error solveDcHandOver(RunEnv& env, Equations::Counts& counts)
{
    RealSystem dc(env.circuit);
    if (Error e = dc.setUp(ANLS_DC))
        return e;
    counts = dc.eq.counts();
    if (Error e = solveDc(dc.eq, dc.newton, env.options))
        return e;
    return dc.eq.close();
}

// One thread's solver: its matrix, its right-hand side and solution, and
// its factorisation's numbers. Every frequency is refactored in the pivot
// order of the first frequency's matrix (one pattern, shared by the
// solvers), and only when that order meets a tiny pivot is that
// frequency's matrix factored afresh, by a factorisation of its own that
// serves it alone. So the result at a frequency depends on its matrix and the first
// one only, not on which thread solved it or what it solved before.
struct Solver {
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

// The sweep: each thread takes the next frequency, has its matrix written
// (by the models under the lock, or by the law they follow: from the
// instances' values under the lock until the thread's matrix holds an
// assembly, then by the thread alone from the law's own system), factors
// and solves on its own, and then waits for its turn to record, so that rows
// come in frequency order and only one solution per thread is held.
class FrequencySweep {
public:
    FrequencySweep(Equations& eq, const std::vector<double>& freqs, bool needOutputs)
        : eq_(eq), ctx_(eq.circuit().context()), freqs_(freqs), needOutputs_(needOutputs),
          n_(static_cast<size_t>(eq.size()))
    {
    }

    // Solves every frequency, calling record(f, x) in frequency order.
    template <class Record>
    Error run(Record record)
    {
        if (freqs_.empty())
            return Error{};
        if (freqs_.size() >= kLawFrequencies)
            law_ = std::make_unique<StampLaw>(valueSpans(), needOutputs_);
        solvers_.push_back(std::make_unique<Solver>());
        recordFn_ = [&record](double f, const CComplex* x) { record(f, x); };
        status_.assign(freqs_.size(), Error{});
        if (law_)
            learnLaw(*solvers_[0]);
        // The first solver makes the symbolic analysis (and later the pivot
        // order); the others, made when a thread needs one, share them.
        first_ = &solvers_[0]->klu;
        if (!first_->analyze(eq_.pattern()))
            return failure("the sparse solver could not analyse the matrix");
        allocate(*solvers_[0]);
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

private:
    // Below this many frequencies the models are called at every one: the
    // law would save little.
    static constexpr size_t kLawFrequencies = 8;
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

    // Every value the models write in AC: the entries and right-hand sides
    // of the instances, in that order, each instance's after the one
    // before. They live in storage the equations own (each instance was
    // relocated there), so the law may write them as the models would.
    template <class Entries, class Rhs>
    void forEachRun(Entries entries, Rhs rhs) const
    {
        Circuit& circuit = eq_.circuit();
        for (size_t i = 0; i < circuit.instanceCount(); ++i)
            if (circuit.instance(i).entryCount() > 0 && circuit.instance(i).entryValuesC() != nullptr)
                entries(circuit.instance(i));
        for (size_t i = 0; i < circuit.instanceCount(); ++i)
            if (circuit.instance(i).varCount() > 0 && circuit.instance(i).rhsC() != nullptr)
                rhs(circuit.instance(i));
    }

    std::vector<ValueSpan> valueSpans() const
    {
        std::vector<ValueSpan> spans;
        auto add = [&spans](const CComplex* data, int count) {
            auto* d = const_cast<CComplex*>(data);
            if (!spans.empty() && spans.back().data + spans.back().count == d)
                spans.back().count += static_cast<size_t>(count);
            else
                spans.push_back({d, static_cast<size_t>(count)});
        };
        forEachRun([&](const hostlink::Instance& in) { add(in.entryValuesC(), in.entryCount()); },
            [&](const hostlink::Instance& in) { add(in.rhsC(), in.varCount()); });
        return spans;
    }

    // The system the law writes: where each of the values above goes (its
    // matrix slot, or its row of the right-hand side), as assembly puts it:
    // the equations' own lists, in the same order (every instance's values
    // lie in their arrays, in instance order).
    std::unique_ptr<LawSystem> lawSystem() const
    {
        const std::vector<int32_t>& slots = eq_.entrySlots();
        const std::vector<int32_t>& rows = eq_.rhsRows();
        auto destinations = [&](const LawSystem::Visit& visit) {
            for (const int32_t d : slots)
                visit(d);
            for (const int32_t d : rows)
                visit(d);
        };
        return std::make_unique<LawSystem>(*law_, destinations, slots.size(), eq_.size());
    }

    void allocate(Solver& s) const
    {
        s.A.resize(static_cast<size_t>(eq_.pattern().nnz()) + 1);
        s.x.resize(n_ + 1);
    }

    // A solver's own matrix, made when it first needs one after the lanes
    // took the first one's: a copy of the lanes' matrix (an assembly).
    void makeMatrix(Solver& s) const
    {
        if (laneBase_.empty()) {
            allocate(s);
            return;
        }
        s.A = laneBase_;
        s.assembled = true;
    }

    // The law from the models' values at the first frequencies, before
    // anything is factored. When it holds, the system at every frequency is
    // written from it (the first one's too), and unless the models' outputs
    // are recorded the models are not called again: the instances' values
    // go back before the factorisations take their memory. When a model
    // fails or the law does not hold, the sweep calls the models at every
    // frequency as without a law (and meets a failure again at its
    // frequency, after the rows before it).
    void learnLaw(Solver& s)
    {
        // The matrix and the vector first, in the room the DC analysis gave
        // back: allocated after the samples, the matrix would lie at the top
        // of the heap, and the factorisation's working memory above it.
        allocate(s);
        for (size_t k = 0; k < StampLaw::kSamples && !law_->broken(); ++k) {
            const double w = 2.0 * M_PI * freqs_[k];
            ctx_.P = CComplex(0.0, w);
            std::fill(s.x.begin(), s.x.end(), CComplex());
            ctx_.xc = s.x.data();
            if (eq_.simulate()) {
                law_->abandon();
                return;
            }
            law_->sample(w);
        }
        if (!law_->holds())
            return;
        // Without outputs to record nothing reads the instances' complex
        // parameters, outputs and state nodes again: they go back before
        // the law's system is built.
        if (!needOutputs_)
            eq_.releaseNodeValues();
        // The entries that do not follow w, as the models wrote them.
        if (!eq_.assemble(s.A.data(), s.x.data())) {
            law_->abandon();
            return;
        }
        s.assembled = true;
        system_ = lawSystem();
        holds_ = true;
        if (!needOutputs_) {
            law_.reset();
            eq_.releaseValues();
        }
    }

    // The first frequency, factored with pivoting. When the law holds, the
    // others are solved two at a time in lanes: this solver's, and on a
    // second thread a second solver's (see kLaneSolvers); the factorisation
    // then keeps only its pivot order, and the first frequency is solved in
    // the lanes with the second (their numbers are a refactorisation's, bit
    // for bit).
    Error solveFirst()
    {
        Solver& s = *solvers_[0];
        if (Error e = prepare(s, 0))
            return e;
        const bool inLanes = holds_;
        const Factor r = s.klu.factor(s.A.data(), !inLanes);
        if (r == Factor::Singular)
            return singular(0, s.klu.singularColumn());
        if (r != Factor::Ok)
            return failure("the sparse solver failed at frequency " + std::to_string(freqs_[0]));
        // Refactorisations in the kept order do not read the analysis: it
        // goes back until a frequency needs a factorisation of its own.
        s.klu.dropAnalysis();
        if (inLanes) {
            // Its matrix is now the lanes' (every solver's, only read).
            laneBase_ = std::move(s.A);
            s.A = std::vector<CComplex>();
            s.assembled = false;
            makeLanes(s);
            addLaneSolvers(s);
            return Error{};
        }
        s.klu.solve(s.x.data());
        s.x[n_] = CComplex();
        if (Error e = finish(s, 0, s.x.data(), s.fromLaw))
            return e;
        next_ = recorded_ = 1;
        return Error{};
    }

    // Solvers beside the first one that solve from the law's system in
    // lanes of their own, one per thread up to kLaneSolvers, when there are
    // batches enough to share and the lanes' numbers are small (see
    // kSharedLanesBytes): each takes the first one's pivot order, so that
    // every lane's numbers are those it would have in the first solver's.
    // Made here, on this thread, so that they take the memory the first
    // factorisation gave back (a worker thread would take fresh memory of
    // its own).
    void addLaneSolvers(const Solver& first)
    {
        if (first.lanes.bytes() > kSharedLanesBytes)
            return;
        const size_t batches = (freqs_.size() - next_ + kLuLanes - 1) / kLuLanes;
        const size_t count = std::min<size_t>({kLaneSolvers, workers_.threads(), batches});
        while (laneSolvers_ < count) {
            auto s = std::make_unique<Solver>();
            s->klu.shareOrder(*first_, false);
            s->x.resize(n_ + 1);
            makeLanes(*s);
            solvers_.push_back(std::move(s));
            ++laneSolvers_;
        }
    }

    // A solver with lanes that no thread holds, or none.
    Solver* freeLaneSolver()
    {
        for (size_t i = 0; i < laneSolvers_; ++i)
            if (!solvers_[i]->busy)
                return solvers_[i].get();
        return nullptr;
    }

    // Under the lock: the system at frequency k in the solver's matrix and
    // right-hand side, from the law's system once the matrix holds an
    // assembly, else from the models' values (which also name a value that
    // is not finite).
    Error prepare(Solver& s, size_t k)
    {
        const double f = freqs_[k];
        const double w = 2.0 * M_PI * f;
        ctx_.P = CComplex(0.0, w);
        if (s.A.empty())
            makeMatrix(s);
        s.fromLaw = holds_ && s.assembled;
        if (s.fromLaw && system_->write(w, s.A.data(), s.x.data()))
            return Error{};
        s.fromLaw = false;
        std::fill(s.x.begin(), s.x.end(), CComplex());
        ctx_.xc = s.x.data();
        if (Error e = eq_.simulate())
            return e;
        if (!eq_.assemble(s.A.data(), s.x.data())) {
            Error e = eq_.nonFinite(0.0);
            e.text += " at frequency " + std::to_string(f);
            return e;
        }
        s.assembled = true;
        return Error{};
    }

    // Outside the lock: the solution at frequency k in s.x. `varying`: the
    // matrix entries written since the solver's last assembly (the others
    // hold what it wrote), when the law's system wrote the matrix.
    Error factorAndSolve(Solver& s, size_t k, const std::vector<int32_t>* varying = nullptr)
    {
        return factorAndSolve(s, k, varying, s.x.data());
    }
    // The same with the right-hand side and solution in x (n+1 values).
    Error factorAndSolve(Solver& s, size_t k, const std::vector<int32_t>* varying, CComplex* x)
    {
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

    Error singular(size_t k, int column) const
    {
        return failure(
            "singular network at frequency " + std::to_string(freqs_[k]) + ": " + eq_.describeSingular(column));
    }

    // Under the lock, in frequency order: the outputs at the solution x (the
    // models once more), checked against the law when it wrote the matrix,
    // and the row.
    Error finish(Solver& s, size_t k, const CComplex* x, bool fromLaw)
    {
        const double f = freqs_[k];
        if (needOutputs_) {
            ctx_.P = CComplex(0.0, 2.0 * M_PI * f);
            ctx_.xc = const_cast<CComplex*>(x);
            if (Error e = eq_.simulate())
                return e;
            if (fromLaw && !law_->matches(2.0 * M_PI * f)) {
                // The models no longer follow the law: this frequency again
                // from their own values, and the models at every later one.
                law_->abandon();
                holds_ = false;
                if (Error e = prepare(s, k))
                    return e;
                if (Error e = factorAndSolve(s, k))
                    return e;
                return finish(s, k, s.x.data(), s.fromLaw);
            }
        }
        recordFn_(f, x);
        return Error{};
    }

    // Lane l's right-hand side and solution: the first lane's in s.x.
    CComplex* laneX(Solver& s, size_t l) const { return l == 0 ? s.x.data() : s.laneX[l].data(); }

    // Outside the lock: the frequencies first.. (count of them, at most one
    // per lane) from the law's system, refactored and solved together in
    // the lanes; each solution in laneX(s, i). A lane whose values are not
    // finite is left to the models (models[i]); one the kept order does not
    // serve is factored on its own.
    void makeLanes(Solver& s)
    {
        s.klu.makeLanes(s.lanes);
        for (size_t l = 0; l < kLuLanes; ++l) {
            s.laneValues[l].resize(system_->entries());
            if (l > 0)
                s.laneX[l].resize(n_ + 1);
        }
        if (laneIndex_.empty()) {
            // Each entry that follows w: its place among the system's.
            laneIndex_.assign(static_cast<size_t>(eq_.pattern().nnz()) + 1, -1);
            const std::vector<int32_t>& slots = system_->slots();
            for (size_t i = 0; i < slots.size(); ++i)
                laneIndex_[static_cast<size_t>(slots[i])] = static_cast<int32_t>(i);
        }
    }

    void solveLanes(Solver& s, size_t first, size_t count, bool* models, Error* errors)
    {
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
            models[i] = !system_->writeVarying(w, s.laneValues[l].data(), b[l]);
            A.values[l] = s.laneValues[l].data();
        }
        const unsigned passed = s.klu.refactorLanes(A, system_->slots(), s.lanes);
        s.klu.solveLanes(s.lanes, b);
        for (size_t i = 0; i < count; ++i) {
            CComplex* x = laneX(s, i);
            x[n_] = CComplex();
            if (models[i] || ((passed >> i) & 1u) != 0)
                continue;
            // This lane's matrix in full, factored on its own.
            if (s.A.empty())
                makeMatrix(s);
            if (!system_->write(2.0 * M_PI * freqs_[first + i], s.A.data(), x)) {
                models[i] = true;
                continue;
            }
            errors[i] = factorAndSolve(s, first + i, &system_->slots(), x);
            if (errors[i])
                return;  // no later frequency is recorded
        }
    }

    // Under the lock: waits for frequency k's turn and records it (unless
    // an earlier frequency failed); e is what solving it gave.
    void record(std::unique_lock<std::mutex>& lock, Solver& s, size_t k, Error e, const CComplex* x, bool fromLaw)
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

    // A batch of frequencies from the law's system on this thread (under
    // the lock on entry and return).
    void solveBatch(std::unique_lock<std::mutex>& lock, Solver& s)
    {
        const size_t first = next_;
        const size_t count = std::min<size_t>(kLuLanes, std::min(stopAt_, freqs_.size()) - first);
        next_ += count;
        bool models[kLuLanes] = {};
        Error errors[kLuLanes];
        lock.unlock();
        solveLanes(s, first, count, models, errors);
        lock.lock();
        for (size_t i = 0; i < count; ++i) {
            const size_t k = first + i;
            Error ek = errors[i];
            const CComplex* x = laneX(s, i);
            bool fromLaw = true;
            if (!ek && models[i]) {
                // From the instances' values: what names a value that is not finite.
                ek = prepare(s, k);
                if (!ek) {
                    lock.unlock();
                    ek = factorAndSolve(s, k);
                    lock.lock();
                }
                x = s.x.data();
                fromLaw = s.fromLaw;
            }
            record(lock, s, k, ek, x, fromLaw);
        }
    }

    // One frequency on this thread, or a batch of them from the law's
    // system: take, prepare (locked, or on its own from the law's system),
    // solve, wait for the turn, finish (locked). A failure stops later
    // frequencies from being taken; those before it are still recorded.
    void solveNext()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (next_ >= stopAt_ || next_ >= freqs_.size())
            return;
        if (holds_) {
            // A solver's lanes, on whichever thread comes.
            Solver* s = nullptr;
            const auto done = [&] { return next_ >= std::min(stopAt_, freqs_.size()); };
            turn_.wait(lock, [&] { return !holds_ || done() || (s = freeLaneSolver()) != nullptr; });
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
        Solver& s = freeSolver();
        const size_t k = next_++;
        // From the instances' values; also what names a value that is not finite.
        Error e = prepare(s, k);
        if (!e) {
            lock.unlock();
            e = factorAndSolve(s, k);
            lock.lock();
        }
        record(lock, s, k, e, s.x.data(), s.fromLaw);
        s.busy = false;
    }

    // A solver no thread holds, made when there is none: it takes the first
    // one's pivot order, in numbers of its own.
    Solver& freeSolver()
    {
        for (auto& s : solvers_)
            if (!s->busy) {
                s->busy = true;
                return *s;
            }
        solvers_.push_back(std::make_unique<Solver>());
        Solver& s = *solvers_.back();
        {
            std::lock_guard<std::mutex> guard(analysisMutex_);
            s.klu.shareOrder(*first_);
        }
        allocate(s);
        s.busy = true;
        return s;
    }

    Equations& eq_;
    hostlink::SimContext& ctx_;
    const std::vector<double>& freqs_;
    bool needOutputs_;
    size_t n_;
    Workers workers_;
    std::vector<std::unique_ptr<Solver>> solvers_;  // those with lanes first
    size_t laneSolvers_ = 1;                        // solvers_[0] and those addLaneSolvers made
    std::unique_ptr<StampLaw> law_;
    std::unique_ptr<LawSystem> system_;  // once the law holds
    bool holds_ = false;                 // the law holds: the system is written from system_
    std::vector<int32_t> laneIndex_;     // per matrix entry, its place among system_'s, or -1
    // The lanes' matrix: the first frequency's, whose entries that do not
    // follow w are every frequency's; made once, then only read.
    std::vector<CComplex> laneBase_;
    std::function<void(double, const CComplex*)> recordFn_;
    std::vector<Error> status_;
    std::exception_ptr thrown_;
    std::mutex mutex_;
    KluSolver* first_ = nullptr;  // the first solver's: the analysis, made again under analysisMutex_
    std::mutex analysisMutex_;
    std::condition_variable turn_;
    size_t next_ = 0;
    size_t recorded_ = 0;  // frequencies recorded
    size_t stopAt_ = std::numeric_limits<size_t>::max();
};

}  // namespace

Error runAc(RunEnv& env, const AnalysisLine& line)
{
    std::vector<Probe> probes;
    if (Error e = resolveProbes(env.netlist, env.circuit, AnalysisKind::Ac, probes))
        return e;
    Equations::Counts counts;
    if (Error e = solveDcHandOver(env, counts))
        return atLine(line, e);
    // The AC system is built in the memory the DC system freed: handing that
    // back to the kernel first would lower no peak (the sweep's factors come
    // later and are larger) and would cost a page fault per page again.
    // Its value arrays start at the size of DC's (the same entries mostly,
    // and those only AC declares), so that the blocks that follow lie as
    // they did at the heap's top.
    Equations eq(env.circuit);
    eq.expect(counts);
    if (Error e = eq.setup(ANLS_AC))
        return atLine(line, e);
    hostlink::SimContext& ctx = env.circuit.context();
    ctx.x = nullptr;
    ctx.time = 0.0;
    ctx.D = 0.0;
    CsvWriter csv;
    if (Error e = csv.open(env.outDir, "ac", probeHeader("freq", probes, true)))
        return e;
    bool needOutputs = false;
    for (const Probe& p : probes)
        needOutputs = needOutputs || p.instance >= 0;
    const std::vector<double> freqs = frequencies(line);
    FrequencySweep sweep(eq, freqs, needOutputs);
    Error e = sweep.run([&](double f, const CComplex* x) {
        csv.value(f);
        recordProbesC(csv, probes, env.circuit, x);
    });
    if (!e)
        e = eq.close();
    finishCsv(csv, !e, env.csvs);
    ctx.xc = nullptr;
    return e ? atLine(line, e) : e;
}

}  // namespace engine
