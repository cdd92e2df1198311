// Large blocks taken from the system directly, for the tables that reading
// and building a network fill and drop: in huge pages where they fill them
// (on this kind of machine a 4 KB page fault costs as much as several
// thousand instructions), asked for at once rather than one fault at a time,
// and given back whole when freed.
#pragma once

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace engine {

namespace pages {

constexpr size_t kSmall = size_t{4} << 10;
constexpr size_t kHuge = size_t{2} << 20;
// Below this a block comes from the allocator as usual (which may reuse
// memory freed before it).
constexpr size_t kLeast = kHuge;

// The bytes a block of `bytes` takes: whole huge pages from one up, whole
// small pages below.
inline size_t extent(size_t bytes)
{
    const size_t page = bytes >= kHuge ? kHuge : kSmall;
    return (bytes + page - 1) & ~(page - 1);
}

// A block of at least `bytes`, zeroed, aligned to a huge page when it takes
// one or more; null when the system has no room.
inline void* take(size_t bytes)
{
    const size_t size = extent(bytes);
    if (size < kHuge) {
        void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            return nullptr;
        madvise(p, size, MADV_POPULATE_WRITE);
        return p;
    }
    // One huge page more, to cut the block at a huge-page boundary.
    void* raw = mmap(nullptr, size + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const uintptr_t begin = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (begin + kHuge - 1) & ~(kHuge - 1);
    if (aligned > begin)
        munmap(raw, aligned - begin);
    if (const size_t tail = begin + size + kHuge - (aligned + size); tail > 0)
        munmap(reinterpret_cast<void*>(aligned + size), tail);
    void* p = reinterpret_cast<void*>(aligned);
    madvise(p, size, MADV_HUGEPAGE);
    return p;
}

// The allocator's heap in huge pages. What the analyses build (the
// equations, the solver's factors, Newton's vectors) comes from malloc,
// which by default maps every block over 128 KB on its own: faulted in
// small pages (a few hundred thousand faults at a million sections) and
// given back when freed, so that the next table faults again. Instead every
// block comes from the heap, which keeps what is freed for the blocks that
// follow; the next `bytes` of it (address space only, until written) are
// reserved at once and marked for huge pages, and every thread allocates
// there. A heap that outgrows them goes on in small pages.
inline void hugeHeap(size_t bytes)
{
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, -1);  // never shrunk: the reservation stays
    mallopt(M_ARENA_MAX, 1);
    for (size_t r = bytes; r >= kHuge; r /= 2) {  // as much as the system grants
        void* p = std::malloc(r);
        if (p == nullptr)
            continue;
        // From the page the block starts in (it may hold the heap's blocks
        // before it, which the mark does not change).
        const uintptr_t begin = reinterpret_cast<uintptr_t>(p) & ~(kSmall - 1);
        const uintptr_t end = (reinterpret_cast<uintptr_t>(p) + r) & ~(kSmall - 1);
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
        std::free(p);  // to the top of the heap, where the next blocks are cut
        return;
    }
}

// Moves the start of the heap's free top to the next huge-page boundary, once
// the heap is marked for huge pages. The heap starts anywhere within a huge
// page, and what lies before the first boundary can only be faulted in small
// pages: up to 512 faults (several milliseconds, a third of a small run's
// time) that fall on a different share of the run's first blocks at each
// start. The gap is held by a block that is never written nor freed, so it
// takes address space only.
inline void alignHeapTop()
{
#if !defined(__SANITIZE_ADDRESS__)
    const auto topStart = [] { return reinterpret_cast<uintptr_t>(sbrk(0)) - mallinfo2().keepcost; };
    const uintptr_t start = topStart();
    size_t gap = ((start + kHuge - 1) & ~(kHuge - 1)) - start;
    constexpr size_t kHeader = sizeof(size_t);
    if (gap == 0 || start % (2 * sizeof(size_t)) != 0)
        return;
    if (gap < kSmall)  // a small block would come from the free ones at once
        gap += kHuge;
    // A block of `gap` bytes with its header, cut from the top; a free block
    // elsewhere that fits it comes first, and is held until the top is cut.
    constexpr int kTries = 8;
    void* held[kTries] = {};
    for (int i = 0; i < kTries; ++i) {
        void* block = std::malloc(gap - kHeader);
        if (block == nullptr || topStart() % kHuge == 0)
            break;
        held[i] = block;
    }
    for (void* block : held)
        std::free(block);
#endif
}

// Gives the free top of the heap back to the system (what was written and
// freed there: the heap keeps it otherwise) and reserves its address space
// again, once what a phase of the run built is dropped. Free blocks within
// the heap stay, in their huge pages, for the blocks that follow.
inline void trimHeap()
{
    const size_t top = mallinfo2().keepcost;  // the free top of the heap
    const uintptr_t end = reinterpret_cast<uintptr_t>(sbrk(0));
    const uintptr_t start = end - top;
    // Given back from the first huge-page boundary of the top on: a huge page
    // cut in two would be faulted again in small pages.
    uintptr_t keep = (start + kHuge - 1) & ~(kHuge - 1);
    if (keep - start < 64)
        keep += kHuge;
    if (top < kHuge || keep >= end)
        return;
    // A block cut from the top and freed merges with it, and the top beyond
    // the pad goes back (a large block is freed at once, not cached; the
    // allocator checks that the top ends where the heap does).
    void* volatile block = std::malloc(kHuge);
    constexpr size_t kLeastChunk = 4 * sizeof(size_t);
    mallopt(M_TOP_PAD, static_cast<int>(keep - start - kLeastChunk - 1));
    mallopt(M_TRIM_THRESHOLD, 0);
    std::free(block);
    mallopt(M_TRIM_THRESHOLD, -1);
    mallopt(M_TOP_PAD, 128 << 10);  // the allocator's default
    hugeHeap(top);
}

inline void give(void* p, size_t bytes)
{
    if (p != nullptr)
        munmap(p, extent(bytes));
}

}  // namespace pages

// For the vectors of such tables: large blocks in pages of their own, small
// ones from operator new.
template <class T>
struct PageAllocator {
    using value_type = T;
    PageAllocator() = default;
    template <class U>
    PageAllocator(const PageAllocator<U>&) noexcept
    {
    }

    T* allocate(size_t n)
    {
        const size_t bytes = n * sizeof(T);
        if (bytes < pages::kLeast)
            return static_cast<T*>(::operator new(bytes));
        if (void* p = pages::take(bytes))
            return static_cast<T*>(p);
        throw std::bad_alloc();
    }

    void deallocate(T* p, size_t n) noexcept
    {
        const size_t bytes = n * sizeof(T);
        if (bytes < pages::kLeast)
            ::operator delete(p);
        else
            pages::give(p, bytes);
    }

    template <class U>
    bool operator==(const PageAllocator<U>&) const noexcept
    {
        return true;
    }
};

}  // namespace engine
