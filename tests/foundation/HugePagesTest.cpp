#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstring>

#include "foundation/HugePages.h"

namespace qv {
namespace {

constexpr std::size_t kHuge = kHugePageSize;

// Memory of 8 huge pages that starts on a huge-page boundary.
class HugePagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        mapped_ =
            ::mmap(nullptr, kMapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(mapped_, MAP_FAILED);
        const auto start = reinterpret_cast<std::uintptr_t>(mapped_);
        aligned_ = reinterpret_cast<char*>((start + kHuge - 1) & ~(std::uintptr_t{kHuge} - 1));
        if (AdviseHugePages(aligned_, 8 * kHuge) == 0) GTEST_SKIP() << "no huge pages here";
    }
    void TearDown() override {
        if (mapped_ != MAP_FAILED) ::munmap(mapped_, kMapped);
    }

    static constexpr std::size_t kMapped = 9 * kHuge;
    void* mapped_ = MAP_FAILED;
    char* aligned_ = nullptr;
};

// Only whole huge pages inside the memory are advised: its ends are rounded
// inwards, and memory holding no whole huge page is left alone.
TEST_F(HugePagesTest, AdvisesTheWholeHugePagesInside) {
    struct Case {
        std::size_t offset;
        std::size_t size;
        std::size_t advised;
    };
    const Case cases[] = {
        {0, 8 * kHuge, 8 * kHuge},
        {1, 8 * kHuge - 1, 7 * kHuge},
        {0, 2 * kHuge + 4096, 2 * kHuge},
        {4096, 3 * kHuge, 2 * kHuge},
        {0, kHuge, kHuge},
        {0, kHuge - 1, 0},
        {16, kHuge, 0},
        {kHuge / 2, kHuge + kHuge / 4, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AdviseHugePages(aligned_ + c.offset, c.size), c.advised)
            << "offset " << c.offset << ", size " << c.size;
    }
    EXPECT_EQ(AdviseHugePages(nullptr, 8 * kHuge), 0u);
    // The memory works as before.
    std::memset(aligned_, 0x5A, 8 * kHuge);
    EXPECT_EQ(aligned_[8 * kHuge - 1], 0x5A);
}

}  // namespace
}  // namespace qv
