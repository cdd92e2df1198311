// Blocks in pages of their own and the allocator's heap in huge pages: where
// the memory lies and how the system was asked to back it, read back from
// the process's own mappings.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "Pages.h"
#include "support/Mappings.h"

using namespace engine;

namespace {

using testing_support::MappingFlags;

bool MarkedForHugePages(const void* p) { return MappingFlags(p).find(" hg ") != std::string::npos; }

TEST(Pages, BlocksOfAHugePageOrMoreStartOnOneAndAreMarkedForThem)
{
    for (const size_t bytes : {pages::kHuge, 3 * pages::kHuge + 5}) {
        void* p = pages::take(bytes);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % pages::kHuge, 0u) << bytes;
        EXPECT_TRUE(MarkedForHugePages(p)) << MappingFlags(p);
        const auto* bytesAt = static_cast<const unsigned char*>(p);
        EXPECT_EQ(bytesAt[0] | bytesAt[bytes - 1], 0) << "handed out zeroed";
        std::memset(p, 1, bytes);  // all of it is writable
        pages::give(p, bytes);
    }
}

TEST(Pages, SmallerBlocksTakeWholeSmallPages)
{
    EXPECT_EQ(pages::extent(1), pages::kSmall);
    EXPECT_EQ(pages::extent(pages::kSmall + 1), 2 * pages::kSmall);
    EXPECT_EQ(pages::extent(pages::kHuge + 1), 2 * pages::kHuge);
    void* p = pages::take(10000);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % pages::kSmall, 0u);
    std::memset(p, 1, 10000);
    pages::give(p, 10000);
}

TEST(Pages, AfterHugeHeapLargeBlocksComeFromTheHeapMarkedForHugePages)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's allocator takes the place of the heap";
#endif
    pages::hugeHeap(size_t{64} << 20);
    // Larger than the allocator's usual threshold for a mapping of its own.
    const size_t bytes = size_t{8} << 20;
    void* first = std::malloc(bytes);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(MarkedForHugePages(first)) << MappingFlags(first);
    EXPECT_TRUE(MarkedForHugePages(static_cast<char*>(first) + bytes - 1));
    std::memset(first, 1, bytes);
    std::free(first);
    // What was freed is kept for the next block, not given back.
    void* second = std::malloc(bytes);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(MarkedForHugePages(second)) << MappingFlags(second);
    std::free(second);
    // A larger reservation made later covers blocks beyond the first one.
    pages::hugeHeap(size_t{192} << 20);
    void* large = std::malloc(size_t{128} << 20);
    ASSERT_NE(large, nullptr);
    EXPECT_TRUE(MarkedForHugePages(large)) << MappingFlags(large);
    EXPECT_TRUE(MarkedForHugePages(static_cast<char*>(large) + (size_t{128} << 20) - 1));
    std::free(large);
}

TEST(Pages, AlignedHeapTopStartsOnAHugePageBoundary)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's allocator takes the place of the heap";
#endif
    // Wherever the free top starts (moved by a small block), it starts on a
    // boundary after, and the blocks cut from it lie in the marked heap.
    for (const size_t shift : {size_t{0}, size_t{48}, size_t{4096}, pages::kHuge - 64}) {
        pages::hugeHeap(size_t{64} << 20);
        void* before = shift > 0 ? std::malloc(shift) : nullptr;
        pages::alignHeapTop();
        const uintptr_t top = reinterpret_cast<uintptr_t>(sbrk(0)) - mallinfo2().keepcost;
        EXPECT_EQ(top % pages::kHuge, 0u) << shift;
        EXPECT_TRUE(MarkedForHugePages(reinterpret_cast<void*>(top))) << MappingFlags(reinterpret_cast<void*>(top));
        std::free(before);
    }
}

// The process's resident size in bytes.
size_t Resident()
{
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

TEST(Pages, TrimHeapGivesBackWhatWasFreedAndKeepsTheReservation)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's allocator takes the place of the heap";
#endif
    pages::hugeHeap(size_t{128} << 20);
    const size_t bytes = size_t{48} << 20;
    auto* scratch = static_cast<volatile char*>(std::malloc(bytes));
    ASSERT_NE(scratch, nullptr);
    for (size_t at = 0; at < bytes; at += 4096)
        scratch[at] = 1;  // written (through a volatile: not optimised away)
    std::free(const_cast<char*>(scratch));
    const size_t before = Resident();
    pages::trimHeap();
    EXPECT_GE(before, Resident() + (size_t{40} << 20)) << "written and freed, then given back";
    void* next = std::malloc(size_t{8} << 20);
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(MarkedForHugePages(next)) << MappingFlags(next);
    EXPECT_TRUE(MarkedForHugePages(static_cast<char*>(next) + (size_t{8} << 20) - 1));
    std::free(next);
}

}  // namespace
