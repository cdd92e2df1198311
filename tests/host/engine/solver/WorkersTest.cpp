// The worker pool: every chunk of a phase runs exactly once, on whichever
// thread, and nothing of a phase runs after it returned; threads that fell
// asleep between phases are woken by the next one; a thread held up in one
// chunk of its share leaves the rest of its share to the others.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "solver/Workers.h"

namespace {

// Runs `phases` phases of varying size; each chunk records the phase it ran
// in, and a count of every call shows a call from an earlier phase.
void runPhases(engine::Workers& workers, int phases, bool pauses)
{
    const size_t sizes[] = {1, 2, 5, 32, 7, 64, 3};
    std::atomic<long> calls{0};
    long expected = 0;
    for (int p = 0; p < phases; ++p) {
        const size_t chunks = sizes[static_cast<size_t>(p) % std::size(sizes)];
        std::vector<int> ranIn(chunks, -1);
        std::vector<std::atomic<int>> runs(chunks);
        workers.run(chunks, [&, p](size_t c) {
            runs[c].fetch_add(1);
            ranIn[c] = p;
            calls.fetch_add(1);
        });
        expected += static_cast<long>(chunks);
        for (size_t c = 0; c < chunks; ++c) {
            ASSERT_EQ(runs[c].load(), 1) << "phase " << p << " chunk " << c;
            ASSERT_EQ(ranIn[c], p) << "phase " << p << " chunk " << c;
        }
        ASSERT_EQ(calls.load(), expected) << "after phase " << p;
        if (pauses && p % 3 == 0)  // long enough for the workers to go to sleep
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
}

TEST(Workers, EveryChunkRunsOnceInItsOwnPhase)
{
    for (const unsigned threads : {1u, 2u, 3u, 5u}) {
        engine::Workers workers(threads);
        EXPECT_EQ(workers.threads(), threads);
        runPhases(workers, 20000, false);
    }
}

TEST(Workers, SleepingThreadsAreWokenByTheNextPhase)
{
    engine::Workers workers(3);
    runPhases(workers, 10, true);
}

TEST(Workers, TheShareOfAThreadHeldUpIsTakenByTheOthers)
{
    // The first chunk that runs on a worker thread waits until every other
    // chunk is done: the calling thread must take the rest of that worker's
    // share (from its back) for the phase to end. A wait that is not ended
    // gives up after a while and is counted as a failure.
    for (const unsigned threads : {2u, 3u}) {
        engine::Workers workers(threads);
        for (int phase = 0; phase < 50; ++phase) {
            constexpr size_t kChunks = 12;
            const std::thread::id caller = std::this_thread::get_id();
            std::atomic<size_t> done{0};
            std::atomic<bool> holding{false}, starved{false};
            std::vector<std::atomic<int>> runs(kChunks);
            workers.run(kChunks, [&](size_t c) {
                runs[c].fetch_add(1);
                bool expected = false;
                if (std::this_thread::get_id() != caller && holding.compare_exchange_strong(expected, true)) {
                    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                    while (done.load() < kChunks - 1)
                        if (std::chrono::steady_clock::now() > until) {
                            starved = true;
                            break;
                        }
                }
                done.fetch_add(1);
            });
            ASSERT_FALSE(starved.load()) << threads << " threads, phase " << phase;
            for (size_t c = 0; c < kChunks; ++c)
                ASSERT_EQ(runs[c].load(), 1) << threads << " threads, phase " << phase << ", chunk " << c;
        }
    }
}

TEST(Workers, AnIdlePoolIsDestroyedWhileItsThreadsSleep)
{
    engine::Workers workers(4);
    runPhases(workers, 3, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
}

}  // namespace
