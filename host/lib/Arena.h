// A monotonic arena: many small blocks carved from large chunks, freed all
// at once. Instances and their values come from one, so that the records the
// engine walks at every iteration lie next to each other in memory and cost
// no allocator overhead each.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace hostlink {

class Arena {
public:
    Arena() = default;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    // `bytes` of zeroed storage aligned for any scalar type.
    void* allocate(size_t bytes)
    {
        bytes = (bytes + kAlign - 1) & ~(kAlign - 1);
        if (bytes > left_)
            grow(bytes);
        void* p = next_;
        next_ += bytes;
        left_ -= bytes;
        return p;
    }

    template <class T>
    T* array(size_t n)
    {
        return static_cast<T*>(allocate(sizeof(T) * (n ? n : 1)));
    }

    // Frees every block at once (no destructors run).
    void reset()
    {
        chunks_.clear();
        next_ = nullptr;
        left_ = 0;
        used_ = 0;
    }

    size_t bytes() const { return used_; }

private:
    static constexpr size_t kAlign = alignof(std::max_align_t);
    static constexpr size_t kChunk = size_t{1} << 20;

    void grow(size_t bytes)
    {
        const size_t size = bytes > kChunk / 4 ? bytes : kChunk;
        chunks_.push_back(std::make_unique<std::byte[]>(size));  // zeroed
        next_ = chunks_.back().get();
        left_ = size;
        used_ += size;
    }

    std::vector<std::unique_ptr<std::byte[]>> chunks_;
    std::byte* next_ = nullptr;
    size_t left_ = 0;
    size_t used_ = 0;
};

}  // namespace hostlink
