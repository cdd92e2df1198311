// Large blocks taken from the system directly, for the tables that reading
// and building a network fill and drop: in huge pages where they fill them
// (on this kind of machine a 4 KB page fault costs as much as several
// thousand instructions), asked for at once rather than one fault at a time,
// and given back whole when freed.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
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
