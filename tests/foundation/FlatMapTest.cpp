#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "foundation/FlatMap.h"

namespace qv {
namespace {

// Two entries in place: every sequence below outgrows them.
using Small = FlatMap<int, int, std::less<int>, 2>;

std::vector<std::pair<int, int>> Entries(const Small& map) {
    return {map.begin(), map.end()};
}
std::vector<std::pair<int, int>> Entries(const std::map<int, int>& map) {
    return {map.begin(), map.end()};
}

TEST(FlatMap, AnswersAsAnOrderedMapInPlaceAndBeyond) {
    // Rising, falling and mixed keys, with repeats: the first value of a key stays.
    const std::vector<std::vector<std::pair<int, int>>> sequences = {
        {{1, 10}, {2, 20}, {3, 30}, {4, 40}, {5, 50}},
        {{9, 90}, {7, 70}, {5, 50}, {3, 30}, {1, 10}},
        {{4, 1}, {1, 2}, {4, 3}, {8, 4}, {2, 5}, {6, 6}, {1, 7}},
        {{3, 1}, {3, 2}},
    };
    for (const auto& sequence : sequences) {
        Small map;
        std::map<int, int> expected;
        for (const auto& [key, value] : sequence) {
            EXPECT_EQ(map.emplace(key, value).second, expected.emplace(key, value).second);
            EXPECT_EQ(Entries(map), Entries(expected));
        }
        // Copies and moves keep the entries, in place or on the heap.
        Small copy = map;
        EXPECT_EQ(copy, map);
        Small moved = std::move(copy);
        EXPECT_EQ(moved, map);
        Small assigned;
        assigned.emplace(100, 1);
        assigned = moved;
        EXPECT_EQ(assigned, map);
        // Erasing from the front leaves the order of the rest.
        while (!expected.empty()) {
            const int key = expected.begin()->first;
            EXPECT_EQ(map.erase(key), 1u);
            expected.erase(key);
            EXPECT_EQ(Entries(map), Entries(expected));
            EXPECT_FALSE(map.contains(key));
        }
        EXPECT_TRUE(map.empty());
        // The emptied map takes entries again.
        map[5] = 6;
        EXPECT_EQ(map.at(5), 6);
    }
}

TEST(FlatMap, AppendOrderedAndAMovedFromMapIsEmpty) {
    Small map;
    for (int key = 1; key <= 5; ++key) map.append_ordered(key, key * 10);
    EXPECT_EQ(map.size(), 5u);
    EXPECT_EQ(map.find(4)->second, 40);
    Small taken = std::move(map);
    EXPECT_EQ(taken.size(), 5u);
    EXPECT_TRUE(map.empty());  // NOLINT(bugprone-use-after-move): left empty and usable
    map.emplace(2, 1);
    EXPECT_EQ(Entries(map), (std::vector<std::pair<int, int>>{{2, 1}}));
    taken = std::move(map);
    EXPECT_EQ(Entries(taken), (std::vector<std::pair<int, int>>{{2, 1}}));
}

TEST(FlatMap, EraseIfKeepsTheOrderOfTheRest) {
    Small map{{1, 0}, {2, 7}, {3, 0}, {4, 7}, {5, 7}, {6, 0}};
    EXPECT_EQ(erase_if(map, [](const auto& entry) { return entry.second == 7; }), 3u);
    EXPECT_EQ(Entries(map), (std::vector<std::pair<int, int>>{{1, 0}, {3, 0}, {6, 0}}));
    EXPECT_EQ(erase_if(map, [](const auto&) { return false; }), 0u);
    EXPECT_EQ(erase_if(map, [](const auto&) { return true; }), 3u);
    EXPECT_TRUE(map.empty());
}

}  // namespace
}  // namespace qv
