// The worker pool. A phase is published through an atomic generation
// counter; waiting threads spin and yield before they sleep, since during an
// analysis phases follow each other within a millisecond.
#include "Workers.h"

#include <cstdlib>

namespace engine {

namespace {

// Waiting threads first spin, then yield their core to anything else that
// wants it, and only then sleep.
constexpr int kPauses = 2000;
constexpr int kSpins = 20000;

inline void relax(int i)
{
    if (i >= kPauses) {
        std::this_thread::yield();
        return;
    }
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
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

}  // namespace

Workers::Workers(unsigned threads)
{
    const unsigned n = threadsWanted(threads);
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

void Workers::work(unsigned thread)
{
    const std::function<void(size_t)>& task = *task_;
    const size_t chunks = chunks_;
    const size_t begin = chunks * thread / threads(), end = chunks * (thread + 1) / threads();
    auto take = [&](size_t c) {
        if (claimed_[c].exchange(true))
            return;  // another thread has it
        task(c);
        if (completed_.fetch_add(1) + 1 == chunks && callerWaits_.load()) {
            std::lock_guard<std::mutex> lock(mutex_);
            done_.notify_one();
        }
    };
    // Its own share first, then what is left of the others', from the far end.
    for (size_t c = begin; c < end; ++c)
        take(c);
    for (size_t c = chunks; c-- > 0;)
        if (c < begin || c >= end)
            take(c);
}

void Workers::run(size_t chunks, const std::function<void(size_t)>& task)
{
    if (pool_.empty()) {
        for (size_t c = 0; c < chunks; ++c)
            task(c);
        return;
    }
    // The generation is even (closed) and every worker out of the last
    // phase: the next one is described, then opened.
    if (chunks > capacity_) {
        claimed_ = std::make_unique<std::atomic<bool>[]>(chunks);
        capacity_ = chunks;
    }
    for (size_t c = 0; c < chunks; ++c)
        claimed_[c].store(false);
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
    for (int i = 0; i < kSpins && completed_.load() != chunks; ++i)
        relax(i);
    if (completed_.load() != chunks) {
        std::unique_lock<std::mutex> lock(mutex_);
        callerWaits_.store(true);
        done_.wait(lock, [this, chunks] { return completed_.load() == chunks; });
        callerWaits_.store(false);
    }
    // Closed; a worker that joined late leaves before the phase is described again.
    generation_.fetch_add(1);
    for (int i = 0; active_.load() != 0; ++i)
        relax(i);
    task_ = nullptr;
}

void Workers::loop(unsigned thread)
{
    unsigned long seen = 0;
    for (;;) {
        for (int i = 0; i < kSpins && generation_.load() == seen; ++i)
            relax(i);
        if (generation_.load() == seen) {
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
