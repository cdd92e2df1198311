// The small-signal analysis: its own DC analysis (type-1 bindings, close
// included, so that each instance stores its DC hand-over), then the AC
// bindings and one complex solve per frequency. The frequencies are solved
// on the machine's threads: the models are called at one frequency at a time,
// in frequency order, and each thread factors and solves its own copy of the
// system meanwhile, with its own factorisation of the one pattern.
#include <cmath>
#include <memory>
#include <mutex>

#include "Analyses.h"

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
// included, so that each instance stores its DC hand-over.
Error solveDcHandOver(RunEnv& env)
{
    RealSystem dc(env.circuit);
    if (Error e = dc.setUp(ANLS_DC))
        return e;
    if (Error e = solveDc(dc.eq, dc.newton, env.options))
        return e;
    return dc.eq.close();
}

// One thread's solver: its matrix and its factorisation. Every frequency is
// refactored in the pivot order of the first frequency's matrix (kept in
// `first`), and pivots afresh only when that order gives a tiny pivot; that
// fresh order serves that frequency alone. So the result at a frequency
// depends on its matrix and the first one only, not on which thread solved
// it or what it solved before.
struct Solver {
    KluSolver klu{true};
    std::vector<CComplex> A;
    bool primed = false;
};

// The sweep: frequencies in blocks of a few per thread, whose solutions wait
// for the block to end to be recorded in frequency order.
class FrequencySweep {
public:
    FrequencySweep(Equations& eq, const std::vector<double>& freqs, bool needOutputs)
        : eq_(eq), ctx_(eq.circuit().context()), freqs_(freqs), needOutputs_(needOutputs),
          n_(static_cast<size_t>(eq.size()))
    {
    }

    // Solves every frequency, calling record(i, x) in frequency order.
    template <class Record>
    Error run(Record record)
    {
        const size_t nnz = static_cast<size_t>(eq_.pattern().nnz()) + 1;
        for (unsigned t = 0; t < workers_.threads(); ++t) {
            solvers_.push_back(std::make_unique<Solver>());
            if (!solvers_.back()->klu.analyze(eq_.pattern()))
                return failure("the sparse solver could not analyse the matrix");
            solvers_.back()->A.resize(nnz);
        }
        const size_t block = std::min<size_t>(freqs_.size(), 4 * static_cast<size_t>(workers_.threads()));
        x_.assign(block, std::vector<CComplex>(n_ + 1));
        status_.assign(block, Error{});
        singular_.assign(block, -1);
        for (size_t start = 0; start < freqs_.size(); start += block) {
            const size_t count = std::min(block, freqs_.size() - start);
            if (Error e = solveBlock(start, count))
                return e;
            for (size_t k = 0; k < count; ++k) {
                const double f = freqs_[start + k];
                if (singular_[k] >= 0)
                    return failure("singular network at frequency " + std::to_string(f) + ": "
                        + eq_.describeSingular(singular_[k]));
                if (status_[k])
                    return status_[k];
                if (needOutputs_) {
                    // The models once more at the solution, for their outputs.
                    ctx_.P = CComplex(0.0, 2.0 * M_PI * f);
                    ctx_.xc = x_[k].data();
                    if (Error e = eq_.simulate())
                        return e;
                }
                record(f, x_[k].data());
            }
        }
        return Error{};
    }

private:
    // The frequencies start .. start+count-1: each thread takes the next
    // one in order, calls the models and assembles under the lock, then
    // factors and solves on its own. A failure stops the block's later
    // frequencies from being taken.
    Error solveBlock(size_t start, size_t count)
    {
        next_ = 0;
        stop_ = false;
        for (size_t k = 0; k < count; ++k) {
            status_[k] = Error{};
            singular_[k] = -1;
        }
        workers_.run(count, [&](size_t) { solveNext(start, count); });
        return Error{};
    }

    void solveNext(size_t start, size_t count)
    {
        size_t k;
        Solver* s;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stop_ || next_ >= count)
                return;
            k = next_++;
            s = solvers_[freeSolver()].get();
            const double f = freqs_[start + k];
            std::vector<CComplex>& x = x_[k];
            ctx_.P = CComplex(0.0, 2.0 * M_PI * f);
            std::fill(x.begin(), x.end(), CComplex());
            ctx_.xc = x.data();
            if (Error e = eq_.simulate()) {
                status_[k] = e;
            } else if (!eq_.assemble(s->A.data(), x.data())) {
                status_[k] = eq_.nonFinite(0.0);
                status_[k].text += " at frequency " + std::to_string(f);
            } else if (start + k == 0) {
                first_ = s->A;  // whose pivot order every frequency uses
            }
            if (status_[k]) {
                stop_ = true;
                release(s);
                return;
            }
        }
        factorAndSolve(*s, start, k, start + k == 0);
        std::lock_guard<std::mutex> lock(mutex_);
        if (status_[k] || singular_[k] >= 0)
            stop_ = true;
        release(s);
    }

    void factorAndSolve(Solver& s, size_t start, size_t k, bool isFirst)
    {
        if (!s.primed && !isFirst) {
            // The first frequency's pivot order, then this frequency's values.
            if (s.klu.factor(first_.data()) != Factor::Ok) {
                singular_[k] = s.klu.singularColumn();
                return;
            }
        }
        s.primed = true;
        const long fresh = s.klu.factorCount();
        const Factor r = s.klu.factor(s.A.data());
        if (r == Factor::Singular) {
            singular_[k] = s.klu.singularColumn();
        } else if (r != Factor::Ok) {
            status_[k] = failure("the sparse solver failed at frequency " + std::to_string(freqs_[start + k]));
        } else {
            s.klu.solve(x_[k].data());
            x_[k][n_] = CComplex();
        }
        if (s.klu.factorCount() != fresh && !isFirst) {
            s.klu.forgetNumeric();  // this frequency's own order: back to the first one's next time
            s.primed = false;
        }
    }

    size_t freeSolver()
    {
        for (size_t i = 0; i < solvers_.size(); ++i)
            if (!busy_[i]) {
                busy_[i] = true;
                return i;
            }
        return 0;  // not reached: a thread holds at most one solver
    }
    void release(const Solver* s)
    {
        for (size_t i = 0; i < solvers_.size(); ++i)
            if (solvers_[i].get() == s)
                busy_[i] = false;
    }

    Equations& eq_;
    hostlink::SimContext& ctx_;
    const std::vector<double>& freqs_;
    bool needOutputs_;
    size_t n_;
    Workers workers_;
    std::vector<std::unique_ptr<Solver>> solvers_;
    std::vector<bool> busy_ = std::vector<bool>(workers_.threads(), false);
    std::vector<CComplex> first_;
    std::vector<std::vector<CComplex>> x_;
    std::vector<Error> status_;
    std::vector<int> singular_;
    std::mutex mutex_;
    size_t next_ = 0;
    bool stop_ = false;
};

}  // namespace

Error runAc(RunEnv& env, const AnalysisLine& line)
{
    std::vector<Probe> probes;
    if (Error e = resolveProbes(env.netlist, env.circuit, AnalysisKind::Ac, probes))
        return e;
    if (Error e = solveDcHandOver(env))
        return atLine(line, e);
    Equations eq(env.circuit);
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
    finishCsv(env, csv, !e);
    ctx.xc = nullptr;
    return e ? atLine(line, e) : e;
}

}  // namespace engine
