// A monotonic arena: many small blocks carved from large chunks, freed all
// at once. Instances and their values come from one, so that the records the
// engine walks at every iteration lie next to each other in memory and cost
// no allocator overhead each.
//
// Chunks are fresh anonymous mappings: the system hands them out zeroed, so
// nothing is cleared twice, and a page costs memory only once it is written.
// They grow geometrically (few chunks for a large network) and lie in huge
// pages from the first one on: on this kind of machine a huge page costs
// about as much as ten 4 KB page faults, and a network of a few thousand
// instances fills several.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace hostlink {

class Arena {
public:
    Arena() = default;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;
    ~Arena() { release(); }

    // `bytes` of zeroed storage aligned to `align` (a power of two; by
    // default for any scalar type).
    void* allocate(size_t bytes, size_t align = kAlign)
    {
        size_t pad = (0 - reinterpret_cast<uintptr_t>(next_)) & (align - 1);
        if (bytes + pad > left_) {
            grow(bytes);  // chunks start page-aligned
            pad = 0;
        }
        std::byte* p = next_ + pad;
        next_ = p + bytes;
        left_ -= bytes + pad;
        return p;
    }

    // Packed as tightly as the type allows: many small arrays, no padding.
    template <class T>
    T* array(size_t n)
    {
        return static_cast<T*>(allocate(sizeof(T) * (n ? n : 1), alignof(T)));
    }

    // Frees every block at once (no destructors run).
    void reset()
    {
        release();
        next_ = nullptr;
        left_ = 0;
        used_ = 0;
        ++generation_;
    }

    size_t bytes() const { return used_; }
    // Changes at every reset: what was allocated before is gone.
    uint64_t generation() const { return generation_; }

private:
    struct Chunk {
        void* base;
        size_t size;
    };

    static constexpr size_t kAlign = alignof(std::max_align_t);
    static constexpr size_t kFirstChunk = size_t{2} << 20;
    static constexpr size_t kLargestChunk = size_t{64} << 20;
    static constexpr size_t kHugePage = size_t{2} << 20;

    void grow(size_t bytes)
    {
        size_t size = chunks_.empty() ? kFirstChunk : chunks_.back().size * 2;
        if (size > kLargestChunk)
            size = kLargestChunk;
        if (size < bytes)
            size = (bytes + kHugePage - 1) & ~(kHugePage - 1);
        // Mapped a huge page larger and cut at huge-page boundaries, so that
        // every page of the chunk can be a huge one.
        void* raw = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED)
            throw std::bad_alloc();
        const uintptr_t begin = reinterpret_cast<uintptr_t>(raw);
        const uintptr_t aligned = (begin + kHugePage - 1) & ~(kHugePage - 1);
        if (aligned > begin)
            munmap(raw, aligned - begin);
        if (const size_t tail = begin + kHugePage - aligned; tail > 0)
            munmap(reinterpret_cast<void*>(aligned + size), tail);
        void* p = reinterpret_cast<void*>(aligned);
        madvise(p, size, MADV_HUGEPAGE);
        chunks_.push_back({p, size});
        next_ = static_cast<std::byte*>(p);
        left_ = size;
        used_ += size;
    }

    void release()
    {
        for (const Chunk& c : chunks_)
            munmap(c.base, c.size);
        chunks_.clear();
    }

    std::vector<Chunk> chunks_;
    std::byte* next_ = nullptr;
    size_t left_ = 0;
    size_t used_ = 0;
    uint64_t generation_ = 0;
};

}  // namespace hostlink
