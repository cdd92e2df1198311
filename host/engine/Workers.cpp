// The worker pool.
#include "Workers.h"

#include <cstdlib>

namespace engine {

namespace {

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

void bounds(size_t count, unsigned shares, unsigned share, size_t& begin, size_t& end)
{
    begin = count * share / shares;
    end = count * (share + 1) / shares;
}

}  // namespace

Workers::Workers(unsigned threads)
{
    const unsigned n = threadsWanted(threads);
    for (unsigned share = 1; share < n; ++share)
        pool_.emplace_back([this, share] { loop(share); });
}

Workers::~Workers()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    start_.notify_all();
    for (std::thread& t : pool_)
        t.join();
}

void Workers::run(size_t count, const std::function<void(unsigned, size_t, size_t)>& task)
{
    const unsigned shares = threads();
    if (shares == 1) {
        task(0, 0, count);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        task_ = &task;
        count_ = count;
        pending_ = shares - 1;
        ++generation_;
    }
    start_.notify_all();
    size_t begin = 0, end = 0;
    bounds(count, shares, 0, begin, end);
    task(0, begin, end);
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return pending_ == 0; });
    task_ = nullptr;
}

void Workers::loop(unsigned share)
{
    unsigned long seen = 0;
    for (;;) {
        const std::function<void(unsigned, size_t, size_t)>* task = nullptr;
        size_t count = 0;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            start_.wait(lock, [this, seen] { return stop_ || generation_ != seen; });
            if (stop_)
                return;
            seen = generation_;
            task = task_;
            count = count_;
        }
        size_t begin = 0, end = 0;
        bounds(count, threads(), share, begin, end);
        (*task)(share, begin, end);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            --pending_;
        }
        done_.notify_one();
    }
}

}  // namespace engine
