// The model functions of every instance called phase by phase.
#include "solver/ModelCalls.h"

#include "solver/CallSite.h"

namespace engine {

using hostlink::Instance;

namespace {

// Below this many instances the model calls run on the calling thread: the
// hand-over to the workers would cost more than it saves.
constexpr size_t kParallelInstances = 4096;

// Calls fns[i](instances[i]) for i in [begin, end); the lowest i whose call
// failed, or -1. With `fetch`, the instances ahead are fetched into the
// cache while the present one runs: a simulate pass walks far more memory
// than the caches hold. Validate functions mostly read nothing of the record
// (most are Validate_BASIC), and fetching it anyway costs a large network as
// much memory traffic as a pass of the models.
long callRange(
    Instance* const* instances, const UMODFct* fns, size_t begin, size_t end, bool fetch, const char* function)
{
    const ModelCallScope scope(function);
    constexpr size_t kAhead = 8;
    for (size_t i = begin; i < end; ++i) {
        if (fetch && i + kAhead < end) {
            const char* ahead = reinterpret_cast<const char*>(instances[i + kAhead]);
            for (size_t line = 0; line < Instance::kHotBytes; line += 64)
                __builtin_prefetch(ahead + line);
        }
        ModelCallScope::at(instances[i]);
        if (fns[i] != nullptr && fns[i](instances[i]) == 0)
            return static_cast<long>(i);
    }
    return -1;
}

}  // namespace

Error ModelCalls::checkModels(const char* stage) const
{
    hostlink::SimContext& c = circuit_.context();
    if (c.faultBy != nullptr) {
        const Instance& in = *c.faultBy;
        std::string text = in.useName() + " (" + in.defName() + ") " + c.fault + " in its " + stage + " function";
        c.faultBy = nullptr;
        return failure(text);
    }
    if (c.errorMessages > 0) {
        std::string text = "error reported by " + (c.errorBy ? c.errorBy->useName() : std::string("a model"))
            + " in its " + stage + " function: " + c.lastError;
        c.errorMessages = 0;
        return failure(text);
    }
    return {};
}

Error ModelCalls::failedCall(const Instance& in, const char* stage) const
{
    if (Error e = checkModels(stage))
        return e;
    return failure(callFailure(in, stage));
}

long ModelCalls::callAll(Phase phase)
{
    const size_t count = circuit_.instanceCount();
    if (calls_.size() != count) {
        calls_.resize(count);
        simulateFns_.resize(count);
        validateFns_.resize(count);
        for (size_t i = 0; i < count; ++i) {
            Instance& in = circuit_.instance(i);
            calls_[i] = &in;
            simulateFns_[i] = in.simulateFn();
            validateFns_[i] = in.validateFn();
        }
    }
    const UMODFct* fns = phase == Phase::Simulate ? simulateFns_.data() : validateFns_.data();
    const bool fetch = phase == Phase::Simulate;  // see callRange
    const char* function = phase == Phase::Simulate ? "simulate" : "validate";
    if (!lanesAttached_ || !workers_) {
        const long failed = callRange(calls_.data(), fns, 0, count, fetch, function);
        if (failed >= 0)
            return failed;
        // The first pass has taught the shared name caches every name the
        // models use; from now on large networks are called in chunks, each
        // reporting into its own lane.
        if (count >= kParallelInstances && !lanesAttached_) {
            if (!workers_)
                workers_ = std::make_unique<Workers>();
            if (workers_->threads() > 1) {
                lanes_ = std::vector<LaneSlot>(kChunks);
                for (size_t chunk = 0; chunk < kChunks; ++chunk)
                    for (size_t i = chunkBegin(count, chunk); i < chunkBegin(count, chunk + 1); ++i)
                        circuit_.instance(i).setLane(&lanes_[chunk].lane);
                lanesAttached_ = true;
            }
        }
        return -1;
    }
    ChunkResult<long> failed[kChunks];
    Instance* const* instances = calls_.data();
    workers_->run(kChunks, [instances, fns, count, fetch, function, &failed](size_t chunk) {
        failed[chunk].value
            = callRange(instances, fns, chunkBegin(count, chunk), chunkBegin(count, chunk + 1), fetch, function);
    });
    hostlink::SimContext& ctx = circuit_.context();
    for (LaneSlot& slot : lanes_)
        ctx.merge(slot.lane);
    for (const ChunkResult<long>& f : failed)
        if (f.value >= 0)
            return f.value;
    return -1;
}

Error ModelCalls::call(Phase phase)
{
    const char* stage = phase == Phase::Simulate ? "simulate" : "validate";
    const long failed = callAll(phase);
    if (failed >= 0)
        return failedCall(circuit_.instance(static_cast<size_t>(failed)), stage);
    return checkModels(stage);
}

Error ModelCalls::close()
{
    detachLanes();  // close runs once: on the calling thread
    const ModelCallScope scope("close");
    for (size_t i = 0; i < circuit_.instanceCount(); ++i) {
        Instance& in = circuit_.instance(i);
        ModelCallScope::at(&in);
        if (in.closeFn() != nullptr && in.closeFn()(&in) == 0)
            return failedCall(in, "close");
    }
    return checkModels("close");
}

void ModelCalls::detachLanes()
{
    if (!lanesAttached_)
        return;
    hostlink::SimContext& ctx = circuit_.context();
    for (LaneSlot& slot : lanes_)
        ctx.merge(slot.lane);
    for (size_t i = 0; i < circuit_.instanceCount(); ++i)
        circuit_.instance(i).setLane(nullptr);
    lanesAttached_ = false;
}

void ModelCalls::forgetCalls()
{
    std::vector<Instance*>().swap(calls_);
    std::vector<UMODFct>().swap(simulateFns_);
    std::vector<UMODFct>().swap(validateFns_);
}

}  // namespace engine
