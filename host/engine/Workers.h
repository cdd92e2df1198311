// A pool of worker threads for the phases in which every instance is called
// independently (simulate, validate). A phase is cut into chunks; each thread
// (the calling one included) first takes the chunks of its own share, which
// stay in its core's cache from phase to phase, then any chunk still left,
// so a thread the system keeps waiting only delays the chunk it holds. Each
// chunk reports into its own lane, merged in chunk order by the caller, so
// results do not depend on the threads. A phase is opened and closed by the
// generation counter (odd while open); the caller describes the next phase
// only while no worker is inside one, and wakes sleeping threads only when
// there are any.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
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
    // Runs task(chunk) for every chunk in [0, chunks) and returns when all are done.
    void run(size_t chunks, const std::function<void(size_t)>& task);

private:
    void loop(unsigned thread);
    void work(unsigned thread);  // takes chunks until none is left

    std::vector<std::thread> pool_;
    std::mutex mutex_;
    std::condition_variable start_, done_;
    // Written while the generation is even and no worker is active; read by
    // a worker that saw the generation odd after counting itself active.
    const std::function<void(size_t)>* task_ = nullptr;
    size_t chunks_ = 0;
    std::unique_ptr<std::atomic<bool>[]> claimed_;  // per chunk
    size_t capacity_ = 0;
    std::atomic<size_t> completed_{0};
    std::atomic<unsigned> active_{0};       // workers inside a phase
    std::atomic<unsigned> sleepers_{0};     // workers waiting on start_
    std::atomic<bool> callerWaits_{false};  // the caller waits on done_
    std::atomic<unsigned long> generation_{0};
    std::atomic<bool> stop_{false};
};

}  // namespace engine
