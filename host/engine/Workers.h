// A pool of worker threads for the phases in which every instance is called
// independently (simulate, validate): the instances are cut into one share
// per thread, the calling thread takes the first share, and the call returns
// when every share is done. Each share reports into its own lane, merged in
// instance order by the caller, so results do not depend on the threads.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class Workers {
public:
    // `threads` in all, the calling one included; 0 picks the machine's
    // cores (or DOMSIM_THREADS from the environment).
    explicit Workers(unsigned threads = 0);
    ~Workers();
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    unsigned threads() const { return static_cast<unsigned>(pool_.size()) + 1; }
    // Runs task(share, begin, end) over [0, count) cut into threads() shares.
    void run(size_t count, const std::function<void(unsigned, size_t, size_t)>& task);

private:
    void loop(unsigned share);

    std::vector<std::thread> pool_;
    std::mutex mutex_;
    std::condition_variable start_, done_;
    const std::function<void(unsigned, size_t, size_t)>* task_ = nullptr;
    size_t count_ = 0;
    unsigned long generation_ = 0;
    unsigned pending_ = 0;
    bool stop_ = false;
};

}  // namespace engine
