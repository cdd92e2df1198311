// The calls of the instances' model functions in a phase of an analysis
// (simulate, validate, close): in instance order on the calling thread, or,
// once the network is large and a first pass has filled the shared name
// caches, in chunks on the worker threads, each chunk reporting into a lane
// of its own that is merged in chunk order, so that what the models report
// does not depend on the threads. A call that failed is named by its
// instance.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "Diagnostic.h"
#include "circuit/Circuit.h"
#include "solver/Workers.h"

namespace engine {

// Chunks of a parallel phase: small enough that a thread the system keeps
// waiting holds up little, large enough that taking one costs nothing.
constexpr size_t kChunks = 32;
// The first of `count` instances (or unknowns) in chunk `chunk`.
inline size_t chunkBegin(size_t count, size_t chunk) { return count * chunk / kChunks; }

// What a chunk reports, on a cache line of its own: the threads write
// their chunks' results side by side.
template <class T>
struct alignas(64) ChunkResult {
    T value;
};

class ModelCalls {
public:
    explicit ModelCalls(Circuit& circuit) : circuit_(circuit) { }
    ~ModelCalls() { detachLanes(); }
    ModelCalls(const ModelCalls&) = delete;
    ModelCalls& operator=(const ModelCalls&) = delete;

    enum class Phase { Simulate, Validate };
    // Calls the phase's function of every instance; an error names the
    // first instance whose call failed, or what a model reported.
    Error call(Phase phase);
    Error close();  // every close function, on the calling thread
    // Faults and level-0 messages of the models since the last check.
    Error checkModels(const char* stage) const;
    // A model function that returned 0: what the model reported, or that it failed.
    Error failedCall(const hostlink::Instance& in, const char* stage) const;
    // The instances report into the context again, not into lanes.
    void detachLanes();
    // The call lists are made again at the next call (their memory goes back).
    void forgetCalls();

    // Whether the calls, and the vector work beside them, run in chunks on
    // the worker threads.
    bool parallel() const { return workers_ && workers_->threads() > 1; }
    Workers& workers() const { return *workers_; }

private:
    // The lowest instance whose call failed, or -1.
    long callAll(Phase phase);

    Circuit& circuit_;
    // Parallel model calls: workers, and one lane per chunk once the first
    // serial pass has filled the name caches.
    std::unique_ptr<Workers> workers_;
    struct alignas(64) LaneSlot {  // a lane is written by one thread only: no line shared
        hostlink::Lane lane;
    };
    std::vector<LaneSlot> lanes_;
    // The instances and their functions of this analysis, side by side.
    std::vector<hostlink::Instance*> calls_;
    std::vector<UMODFct> simulateFns_, validateFns_;
    bool lanesAttached_ = false;
};

}  // namespace engine
