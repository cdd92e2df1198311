// A pool of worker threads for the phases in which every instance is called
// independently (simulate, validate) and for the vector work beside them. A
// phase is cut into chunks; each thread (the calling one included) owns a
// share of them, the same one from phase to phase so that its data stays in
// its core's cache, and takes them from the front; a thread done with its
// own takes what is left of another's from the back, so a thread the system
// keeps waiting only delays the chunk it holds. Each share's bounds sit on a
// cache line of their own, and each thread reports its count of finished
// chunks once per phase: a phase costs a handful of cache-line transfers
// whatever its number of chunks. Each chunk reports into its own lane, merged
// in chunk order by the caller, so results do not depend on the threads. A
// phase is opened and closed by the generation counter (odd while open); the
// caller describes the next phase only while no worker is inside one, and
// wakes sleeping threads only when there are any.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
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
    bool takeFront(unsigned share, size_t& chunk);
    bool takeBack(unsigned share, size_t& chunk);

    // The chunks left in a thread's share: [next, end), packed into one word
    // (next in the low half) so that its owner and a thread taking from the
    // back agree through one compare-and-swap.
    struct alignas(64) Share {
        std::atomic<uint64_t> range{0};
    };

    std::vector<std::thread> pool_;
    std::unique_ptr<Share[]> shares_;
    std::mutex mutex_;
    std::condition_variable start_, done_;
    // Written while the generation is even and no worker is active; read by
    // a worker that saw the generation odd after counting itself active.
    const std::function<void(size_t)>* task_ = nullptr;
    size_t chunks_ = 0;
    alignas(64) std::atomic<unsigned long> generation_{0};
    std::atomic<unsigned> sleepers_{0};  // workers waiting on start_
    std::atomic<bool> stop_{false};
    alignas(64) std::atomic<size_t> completed_{0};
    std::atomic<unsigned> active_{0};       // workers inside a phase
    std::atomic<bool> callerWaits_{false};  // the caller waits on done_
};

}  // namespace engine
