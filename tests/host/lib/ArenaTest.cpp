// The arena the instances and their values live in: zeroed blocks, aligned
// as asked, that never overlap, in chunks that start on a huge page and are
// marked for huge pages from the first one on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Arena.h"
#include "support/Mappings.h"

namespace {

constexpr uintptr_t kHugePage = uintptr_t{2} << 20;

using testing_support::MappingFlags;

TEST(Arena, BlocksAreZeroedAlignedAndApart)
{
    hostlink::Arena arena;
    std::vector<std::pair<uintptr_t, size_t>> blocks;
    // Small and odd sizes, a block larger than a chunk, then small ones again.
    const size_t sizes[] = {1, 3, 24, 264, 7, 4096, 100, size_t{5} << 20, 8, 33, 65536};
    const size_t aligns[] = {1, 8, 16, 64};
    size_t k = 0;
    for (int round = 0; round < 8; ++round) {
        for (const size_t bytes : sizes) {
            const size_t align = aligns[k++ % std::size(aligns)];
            auto* p = static_cast<unsigned char*>(arena.allocate(bytes, align));
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % align, 0u) << bytes << " aligned to " << align;
            EXPECT_TRUE(std::all_of(p, p + bytes, [](unsigned char c) { return c == 0; })) << bytes;
            std::memset(p, 0xA5, bytes);
            blocks.push_back({reinterpret_cast<uintptr_t>(p), bytes});
        }
    }
    std::sort(blocks.begin(), blocks.end());
    for (size_t i = 1; i < blocks.size(); ++i)
        EXPECT_LE(blocks[i - 1].first + blocks[i - 1].second, blocks[i].first) << "blocks " << i - 1 << " and " << i;
}

TEST(Arena, ChunksStartOnAHugePageMarkedForHugePages)
{
    hostlink::Arena arena;
    const void* first = arena.allocate(8);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % kHugePage, 0u);
    EXPECT_NE(MappingFlags(first).find(" hg "), std::string::npos) << MappingFlags(first);
    // A block too large for what is left starts a chunk of its own.
    const void* large = arena.allocate(size_t{3} << 20);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(large) % kHugePage, 0u);
    EXPECT_NE(MappingFlags(large).find(" hg "), std::string::npos) << MappingFlags(large);
    arena.reset();
    EXPECT_EQ(arena.bytes(), 0u);
    const void* again = arena.allocate(8);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(again) % kHugePage, 0u);
}

}  // namespace
