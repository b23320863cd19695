/*
 * Exercises two allocators that cut memory from blocks: NodePool hands out slots of one size, and
 * PieceArena hands out pieces of mixed sizes and is given the size again on release. The tests
 * take memory, write to it, release it and compare addresses and block counts with what the
 * allocators promise. Several expectations split on NodePool::kReusesReleasedSlots: where it is
 * true a released slot or piece is handed out again at once, where it is false it first waits in
 * the quarantine. The death tests are built only with QV_NODE_POOL_ASAN, since they need the
 * sanitizer's report.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/NodePool.h"

namespace qv {
namespace {

// Not a multiple of 16 (232 = 14 * 16 + 8), so the pool has to round the size up to keep its slots
// aligned.
constexpr std::size_t kSlot = 232;

// Asking for 229 bytes gives slots of 240, the next multiple of 16.
TEST(NodePool, SlotsAreAlignedApartAndSpanBlocks) {
    NodePool pool(kSlot - 3);
    EXPECT_EQ(pool.SlotSize(), kSlot + 8);
    // Two blocks hold at most 2 * kBlockSize / SlotSize() slots, so ten more must open a third
    // block.
    const std::size_t count = 2 * NodePool::kBlockSize / pool.SlotSize() + 10;
    std::vector<char*> slots;
    for (std::size_t i = 0; i < count; ++i) {
        auto* slot = static_cast<char*>(pool.Allocate());
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(slot) % 16, 0u);
        // Fills the whole requested size, so that a slot with bytes the caller may not use shows
        // up under the sanitizer.
        std::memset(slot, static_cast<int>(i & 0xFF), kSlot - 3);
        slots.push_back(slot);
    }
    EXPECT_EQ(pool.BlockCount(), 3u);
    std::sort(slots.begin(), slots.end());
    for (std::size_t i = 1; i < slots.size(); ++i) {
        // Sorted neighbours in one block are a slot apart, but two slots on either side of a block
        // boundary may be further apart, hence "at least".
        ASSERT_GE(static_cast<std::size_t>(slots[i] - slots[i - 1]), pool.SlotSize());
    }
    for (char* slot : slots) pool.Release(slot);
    // Releasing null must be accepted and do nothing.
    pool.Release(nullptr);
}

// The second slot stays out during the release, so the pool is never empty here and the first slot
// can only come back as a single released slot, not by the pool starting over. In both builds the
// third must differ from the second, which is still in use.
TEST(NodePool, AReleasedSlotIsTheNextOneUnlessTheSanitizerWatchesIt) {
    NodePool pool(kSlot);
    void* first = pool.Allocate();
    void* second = pool.Allocate();
    pool.Release(first);
    void* third = pool.Allocate();
    EXPECT_NE(third, second);
    if (NodePool::kReusesReleasedSlots) {
        EXPECT_EQ(third, first);
    } else {
        EXPECT_NE(third, first);
    }
    pool.Release(second);
    pool.Release(third);
}

// Once every slot is back, the pool carves from the front of its first block
// again: the next nodes lie side by side in the order they are made, whatever
// order the last ones were released in, and no block is added.
TEST(NodePool, OnceEverySlotIsReleasedItCarvesFromTheFrontAgain) {
    NodePool pool(kSlot);
    const std::size_t count = 2 * NodePool::kBlockSize / pool.SlotSize() + 10;
    // Takes the same number of slots on both calls and keeps them in the order they were made, so
    // the two runs can be compared element by element.
    const auto fill = [&pool, count] {
        std::vector<void*> slots;
        for (std::size_t i = 0; i < count; ++i) slots.push_back(pool.Allocate());
        return slots;
    };
    const std::vector<void*> first = fill();
    ASSERT_EQ(pool.BlockCount(), 3u);
    // Released from the middle out, as a model's nodes may be.
    for (std::size_t i = 0; i < count; ++i) {
        // Even steps walk up from the middle and odd steps walk down. With a count of 10 the order
        // is 5, 4, 6, 3, 7, 2, 8, 1, 9, 0, which releases each slot exactly once.
        pool.Release(first[i % 2 == 0 ? count / 2 + i / 2 : count / 2 - 1 - i / 2]);
    }
    const std::vector<void*> second = fill();
    if (NodePool::kReusesReleasedSlots) {
        EXPECT_EQ(second, first);
        EXPECT_EQ(pool.BlockCount(), 3u);
    } else {
        // With a quarantine the first run's slots are still held back, so the second run must not
        // receive one of them. This relies on the quarantine being larger than one run, a little
        // over two blocks.
        const std::set<void*> before(first.begin(), first.end());
        for (void* slot : second) EXPECT_EQ(before.count(slot), 0u);
    }
    for (void* slot : second) pool.Release(slot);
}

#ifdef QV_NODE_POOL_ASAN
// The slot's block still belongs to the pool, so the sanitizer reports poisoned memory and not a
// freed heap block. The pointer is volatile so that the compiler keeps both writes, and the last
// requested byte is used to show that the poison reaches the end of the slot.
TEST(NodePoolDeathTest, AUseAfterReleaseIsReported) {
    NodePool pool(kSlot);
    auto* slot = static_cast<volatile char*>(pool.Allocate());
    slot[0] = 1;
    pool.Release(const_cast<char*>(slot));
    EXPECT_DEATH(slot[kSlot - 1] = 2, "use-after-poison");
}
#endif

// Pieces of mixed sizes lie apart, aligned, over as many blocks as they need.
TEST(PieceArena, PiecesOfMixedSizesAreAlignedAndApart) {
    PieceArena arena;
    // 1, 16 and 17 lie around the first rounding step, and kLargestPiece is the largest size still
    // cut from a block.
    const std::size_t sizes[] = {1, 16, 17, 112, 1920, 2240, PieceArena::kLargestPiece};
    std::vector<std::pair<char*, std::size_t>> pieces;
    std::size_t total = 0;
    // Runs until the requested bytes reach those of 400 largest pieces. The total is tested
    // between rounds, so the last round is always complete.
    for (int round = 0; total < 2 * PieceArena::kLargestPiece * 200; ++round) {
        for (const std::size_t size : sizes) {
            auto* piece = static_cast<char*>(arena.Allocate(size));
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(piece) % 16, 0u);
            std::memset(piece, round & 0xFF, size);
            pieces.emplace_back(piece, size);
            total += size;
        }
    }
    // The total counts requested bytes, before rounding and unused block ends, so it gives a lower
    // bound for the number of blocks.
    EXPECT_GE(arena.BlockCount(), total / NodePool::kBlockSize);
    // Pairs sort by address first, so each piece can be checked against the end of the one before
    // it.
    std::sort(pieces.begin(), pieces.end());
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        ASSERT_GE(static_cast<std::size_t>(pieces[i].first - pieces[i - 1].first),
                  pieces[i - 1].second);
    }
    for (const auto& [piece, size] : pieces) arena.Release(piece, size);
    arena.Release(nullptr, 16);
}

// The kept piece stays out until the end. Without it, releasing the first piece would empty the
// arena, which then carves from the front again, and the 2240-byte piece could land on the first
// one's address.
TEST(PieceArena, AReleasedPieceServesTheNextPieceOfItsSizeOnly) {
    PieceArena arena;
    void* kept = arena.Allocate(16);
    void* first = arena.Allocate(1920);
    arena.Release(first, 1920);
    void* other = arena.Allocate(2240);
    EXPECT_NE(other, first);
    // 1915 rounds up to 1920 (120 * 16), the size of the released piece.
    void* same = arena.Allocate(1915);  // rounds to the same size
    if (NodePool::kReusesReleasedSlots) {
        EXPECT_EQ(same, first);
    } else {
        EXPECT_NE(same, first);
    }
    arena.Release(other, 2240);
    arena.Release(same, 1915);
    arena.Release(kept, 16);
}

// Pieces are made in a fixed cycle of five sizes, so piece i has size sizes[i % 5] and its size
// need not be stored for the release.
TEST(PieceArena, OnceEveryPieceIsReleasedItCarvesFromTheFrontAgain) {
    PieceArena arena;
    const std::size_t sizes[] = {112, 1920, 16, PieceArena::kLargestPiece, 2240};
    const auto fill = [&arena, &sizes] {
        std::vector<void*> pieces;
        for (int round = 0; round < 300; ++round) {
            for (const std::size_t size : sizes) pieces.push_back(arena.Allocate(size));
        }
        return pieces;
    };
    const std::vector<void*> first = fill();
    const std::size_t blocks = arena.BlockCount();
    ASSERT_GE(blocks, 3u);
    // Released backwards; a heap piece in between does not count.
    void* large = arena.Allocate(PieceArena::kLargestPiece + 1);
    // The index is tested before it is lowered, so the loop ends after piece 0 without the
    // unsigned value wrapping inside the body.
    for (std::size_t i = first.size(); i-- > 0;)
        arena.Release(first[i], sizes[i % std::size(sizes)]);
    const std::vector<void*> second = fill();
    if (NodePool::kReusesReleasedSlots) {
        EXPECT_EQ(second, first);
        EXPECT_EQ(arena.BlockCount(), blocks);
    } else {
        const std::set<void*> before(first.begin(), first.end());
        for (void* piece : second) EXPECT_EQ(before.count(piece), 0u);
    }
    arena.Release(large, PieceArena::kLargestPiece + 1);
    for (std::size_t i = 0; i < second.size(); ++i)
        arena.Release(second[i], sizes[i % std::size(sizes)]);
}

// A piece larger than the arena keeps comes from the heap and goes back there.
TEST(PieceArena, LargePiecesComeFromTheHeap) {
    PieceArena arena;
    const std::size_t size = PieceArena::kLargestPiece + 1;
    auto* piece = static_cast<char*>(arena.Allocate(size));
    std::memset(piece, 7, size);
    // The block count covers the arena's own blocks, so a piece from the heap leaves it at 0.
    EXPECT_EQ(arena.BlockCount(), 0u);
    arena.Release(piece, size);
}

#ifdef QV_NODE_POOL_ASAN
TEST(PieceArenaDeathTest, AUseAfterReleaseIsReported) {
    PieceArena arena;
    auto* piece = static_cast<volatile char*>(arena.Allocate(100));
    piece[99] = 1;
    arena.Release(const_cast<char*>(piece), 100);
    EXPECT_DEATH(piece[50] = 2, "use-after-poison");
}
#endif

// Threads taking and giving back slots at once never get one slot twice.
TEST(NodePool, ThreadsShareAPool) {
    NodePool pool(kSlot);
    constexpr int kThreads = 4;
    constexpr int kRounds = 4000;
    // Sized up front, so each thread moves its slots into its own element without a lock and
    // without the vector growing.
    std::vector<std::vector<void*>> kept(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&pool, &kept, t] {
            std::vector<void*> mine;
            for (int i = 0; i < kRounds; ++i) {
                void* slot = pool.Allocate();
                // Each thread marks its slots with its own number. If two threads held one slot,
                // the later write would show in the other's check below.
                std::memset(slot, t, kSlot);
                mine.push_back(slot);
                if (i % 3 == 2) {
                    // Gives back the slot of the round before, so that releases mix with
                    // allocations. The first release comes at i = 2, when three slots are held, so
                    // the index is valid.
                    pool.Release(mine[mine.size() - 2]);
                    mine.erase(mine.end() - 2);
                }
            }
            for (void* slot : mine) {
                const auto* bytes = static_cast<const unsigned char*>(slot);
                EXPECT_TRUE(
                    std::all_of(bytes, bytes + kSlot, [t](unsigned char b) { return b == t; }));
            }
            kept[t] = std::move(mine);
        });
    }
    for (std::thread& thread : threads) thread.join();
    std::set<void*> all;
    for (const auto& mine : kept) all.insert(mine.begin(), mine.end());
    // Each thread releases 4000 / 3 = 1333 slots and keeps 2667, so the four together must hold
    // 10668 different addresses.
    EXPECT_EQ(all.size(), static_cast<std::size_t>(kThreads) * (kRounds - kRounds / 3));
}

// A released slot comes back once later releases have pushed it through the
// quarantine (at once where there is none), and a long run of making and
// releasing nodes keeps to a bounded number of blocks instead of growing.
TEST(NodePool, ReleasedSlotsComeBackAndALongRunStaysBounded) {
    NodePool pool(kSlot);
    // The other 99 slots stay out, so the pool never becomes empty and cannot start over from the
    // front during the run.
    std::vector<void*> live;
    for (int i = 0; i < 100; ++i) live.push_back(pool.Allocate());
    void* const released = live.front();
    live.erase(live.begin());
    pool.Release(released);
    // Enough releases to push four times the quarantine's bytes through it.
    const std::size_t rounds = 4 * ReleaseQuarantine::kBytes / pool.SlotSize();
    std::size_t cameBackAt = 0;
    for (std::size_t round = 1; round <= rounds; ++round) {
        void* const slot = pool.Allocate();
        // Records the first return only, since the slot may come round again later.
        if (slot == released && cameBackAt == 0) cameBackAt = round;
        pool.Release(slot);
    }
    EXPECT_NE(cameBackAt, 0u);
    if (!NodePool::kReusesReleasedSlots) {
        // Half the quarantine's slot count leaves a margin while still showing that the slot was
        // held back.
        EXPECT_GT(cameBackAt, ReleaseQuarantine::kBytes / pool.SlotSize() / 2);
    }
    // Allows for a full quarantine, twice the slots still out, and two blocks for rounding.
    const std::size_t bound =
        (ReleaseQuarantine::kBytes + 2 * live.size() * pool.SlotSize()) / NodePool::kBlockSize + 2;
    EXPECT_LE(pool.BlockCount(), bound);
    for (void* slot : live) pool.Release(slot);
}

// Each piece is released before the next is taken, so beyond the quarantine the blocks in use must
// not grow with the length of the run.
TEST(PieceArena, ALongRunOfPiecesStaysBounded) {
    PieceArena arena;
    const std::size_t sizes[] = {16, 112, 1920, 2240};
    std::size_t total = 0;
    for (std::size_t round = 0; total < 4 * ReleaseQuarantine::kBytes; ++round) {
        const std::size_t size = sizes[round % std::size(sizes)];
        arena.Release(arena.Allocate(size), size);
        total += size;
    }
    EXPECT_LE(arena.BlockCount(), ReleaseQuarantine::kBytes / NodePool::kBlockSize + 3);
}

}  // namespace
}  // namespace qv
