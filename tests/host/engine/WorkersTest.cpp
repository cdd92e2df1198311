// The worker pool: every chunk of a phase runs exactly once, on whichever
// thread, and nothing of a phase runs after it returned; threads that fell
// asleep between phases are woken by the next one.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "Workers.h"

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

TEST(Workers, AnIdlePoolIsDestroyedWhileItsThreadsSleep)
{
    engine::Workers workers(4);
    runPhases(workers, 3, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
}

}  // namespace
