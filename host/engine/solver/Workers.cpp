// The worker pool. A phase is published through an atomic generation
// counter; waiting threads spin for a while before they sleep, since during
// an analysis phases follow each other within a millisecond.
#include "solver/Workers.h"

#include <chrono>
#include <cstdlib>

namespace engine {

namespace {

// How long a waiting thread spins before it sleeps. The phases of a time
// step follow each other within tens of microseconds, and between them the
// calling thread solves the system alone (a few hundred microseconds at
// 10,000 sections): a spinning thread starts the next phase at once, a
// sleeping one costs a system call to wake and tens of microseconds before
// it runs. Beyond this the cores are better left to other work.
constexpr auto kSpinFor = std::chrono::microseconds(500);
// Pauses between looks at the clock; every kYieldEvery of them the core is
// offered to another thread that may be waiting for it (on a machine with
// more threads than cores, the one that will end the wait).
constexpr unsigned kClockEvery = 256;
constexpr unsigned kYieldEvery = 4096;

inline void pause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Spins until ready() or kSpinFor has passed; returns ready().
template <class Ready>
bool spinFor(Ready ready)
{
    std::chrono::steady_clock::time_point until{};
    for (unsigned i = 1;; ++i) {
        if (ready())
            return true;
        pause();
        if (i % kYieldEvery == 0)
            std::this_thread::yield();
        if (i % kClockEvery == 0) {
            const auto now = std::chrono::steady_clock::now();
            if (until == std::chrono::steady_clock::time_point{})
                until = now + kSpinFor;
            else if (now >= until)
                return ready();
        }
    }
}

unsigned threadsWanted(unsigned threads)
{
    if (threads > 0)
        return threads;
    if (const char* env = std::getenv("DOMSIM_THREADS")) {
        const long n = std::strtol(env, nullptr, 10);
        if (n >= 1 && n <= 256)
            return static_cast<unsigned>(n);
    }
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : cores;
}

constexpr uint64_t pack(size_t next, size_t end)
{
    return static_cast<uint64_t>(next) | static_cast<uint64_t>(end) << 32;
}
constexpr size_t nextOf(uint64_t range) { return static_cast<size_t>(range & 0xffffffffu); }
constexpr size_t endOf(uint64_t range) { return static_cast<size_t>(range >> 32); }

}  // namespace

Workers::Workers(unsigned threads)
{
    const unsigned n = threadsWanted(threads);
    shares_ = std::make_unique<Share[]>(n);
    for (unsigned i = 1; i < n; ++i)
        pool_.emplace_back([this, i] { loop(i); });
}

Workers::~Workers()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_.store(true);
        generation_.fetch_add(2);  // a change every worker sees, open or closed alike
    }
    start_.notify_all();
    for (std::thread& t : pool_)
        t.join();
}

bool Workers::takeFront(unsigned share, size_t& chunk)
{
    std::atomic<uint64_t>& range = shares_[share].range;
    uint64_t r = range.load(std::memory_order_relaxed);
    while (nextOf(r) < endOf(r))
        if (range.compare_exchange_weak(r, pack(nextOf(r) + 1, endOf(r)))) {
            chunk = nextOf(r);
            return true;
        }
    return false;
}

bool Workers::takeBack(unsigned share, size_t& chunk)
{
    std::atomic<uint64_t>& range = shares_[share].range;
    uint64_t r = range.load(std::memory_order_relaxed);
    while (nextOf(r) < endOf(r))
        if (range.compare_exchange_weak(r, pack(nextOf(r), endOf(r) - 1))) {
            chunk = endOf(r) - 1;
            return true;
        }
    return false;
}

void Workers::work(unsigned thread)
{
    const std::function<void(size_t)>& task = *task_;
    const size_t chunks = chunks_;
    const unsigned n = threads();
    size_t done = 0, c = 0;
    // Its own share first, then what is left of the others', from the back.
    while (takeFront(thread, c)) {
        task(c);
        ++done;
    }
    for (unsigned k = 1; k < n; ++k)
        while (takeBack((thread + k) % n, c)) {
            task(c);
            ++done;
        }
    if (done > 0 && completed_.fetch_add(done) + done == chunks && callerWaits_.load()) {
        std::lock_guard<std::mutex> lock(mutex_);
        done_.notify_one();
    }
}

void Workers::run(size_t chunks, const std::function<void(size_t)>& task)
{
    if (pool_.empty() || chunks <= 1) {
        for (size_t c = 0; c < chunks; ++c)
            task(c);
        return;
    }
    // The generation is even (closed) and every worker out of the last
    // phase: the next one is described, then opened.
    const unsigned n = threads();
    for (unsigned t = 0; t < n; ++t)
        shares_[t].range.store(pack(chunks * t / n, chunks * (t + 1) / n), std::memory_order_relaxed);
    task_ = &task;
    chunks_ = chunks;
    completed_.store(0);
    generation_.fetch_add(1);
    if (sleepers_.load() > 0) {
        // A sleeper counted itself under the lock before it checked the
        // generation: taking the lock waits for it to be inside wait().
        {
            std::lock_guard<std::mutex> lock(mutex_);
        }
        start_.notify_all();
    }
    work(0);
    if (!spinFor([this, chunks] { return completed_.load() == chunks; })) {
        std::unique_lock<std::mutex> lock(mutex_);
        callerWaits_.store(true);
        done_.wait(lock, [this, chunks] { return completed_.load() == chunks; });
        callerWaits_.store(false);
    }
    // Closed; a worker that joined late leaves before the phase is described again.
    generation_.fetch_add(1);
    spinFor([this] { return active_.load() == 0; });
    while (active_.load() != 0)
        std::this_thread::yield();
    task_ = nullptr;
}

void Workers::loop(unsigned thread)
{
    unsigned long seen = 0;
    for (;;) {
        if (!spinFor([this, seen] { return generation_.load() != seen; })) {
            std::unique_lock<std::mutex> lock(mutex_);
            sleepers_.fetch_add(1);
            start_.wait(lock, [this, seen] { return generation_.load() != seen; });
            sleepers_.fetch_sub(1);
        }
        seen = generation_.load();
        if (stop_.load())
            return;
        if ((seen & 1u) == 0)
            continue;  // a phase closed (or opened and closed while this thread waited)
        // Counted before the check: the caller closing the phase then waits
        // for this thread, or this thread sees the phase closed.
        active_.fetch_add(1);
        if (generation_.load() == seen)
            work(thread);
        active_.fetch_sub(1);
    }
}

}  // namespace engine
