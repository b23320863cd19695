/*
 * Checks ItemKeyIndex against a std::multimap that receives the same adds and removals, so its
 * answers are held against a separate model. A table covers single situations on a few items, and
 * the larger tests vary the order and range of keys, removals and reuse after a Clear. Items are
 * compared by address: they lie in vectors sized before the first add and never grown, so the
 * pointers held by index and model stay good.
 */
#include "ui/views/logic/ItemKeyIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace qv::ui {
namespace {

// Items are told apart by address, so their content plays no part.
struct Item {
    int n = 0;
};

using Index = ItemKeyIndex<Item>;

// A multiset leaves the order of ForEach open but still counts an item reported twice.
std::multiset<const Item*> ItemsOf(const Index& index, std::uint32_t key) {
    std::multiset<const Item*> found;
    index.ForEach(key, [&](Item* item) { found.insert(item); });
    return found;
}

// The index against a plain multimap of the same pairs: every key's items
// are exactly the pairs added and not yet taken out.
void ExpectSame(const Index& index, const std::multimap<std::uint32_t, const Item*>& pairs,
                const std::set<std::uint32_t>& keys) {
    // The size check also catches pairs left under a key that the caller did not list. An ASSERT
    // here ends this helper, not the calling test.
    ASSERT_EQ(index.Size(), pairs.size());
    for (const std::uint32_t key : keys) {
        std::multiset<const Item*> expected;
        // For a key without pairs the range is empty, which requires the index to report nothing
        // for it.
        const auto [from, to] = pairs.equal_range(key);
        for (auto it = from; it != to; ++it) expected.insert(it->second);
        ASSERT_EQ(ItemsOf(index, key), expected) << "key " << key;
    }
}

TEST(ItemKeyIndexTest, TheCases) {
    std::vector<Item> items(4);
    // Pairs are a key and a position in items. The entries of removed and removedFound belong
    // together by position, and key is the one asked for at the end.
    struct Case {
        const char* what;
        std::vector<std::pair<std::uint32_t, int>> added;
        std::vector<std::pair<std::uint32_t, int>> removed;
        std::vector<bool> removedFound;
        std::uint32_t key;
        std::multiset<int> expected;
    };
    const Case cases[] = {
        {"empty", {}, {}, {}, 7, {}},
        {"one", {{7, 0}}, {}, {}, 7, {0}},
        {"another key", {{7, 0}}, {}, {}, 8, {}},
        {"key 0 and the largest key", {{0, 0}, {0xFFFFFFFFu, 1}}, {}, {}, 0xFFFFFFFFu, {1}},
        {"a key of two items", {{7, 0}, {7, 1}, {8, 2}}, {}, {}, 7, {0, 1}},
        {"one of two taken out", {{7, 0}, {7, 1}}, {{7, 0}}, {true}, 7, {1}},
        {"a pair never added", {{7, 0}}, {{7, 1}, {8, 0}}, {false, false}, 7, {0}},
        {"taken out twice", {{7, 0}}, {{7, 0}, {7, 0}}, {true, false}, 7, {}},
        {"the same pair twice", {{7, 0}, {7, 0}}, {{7, 0}}, {true}, 7, {0}},
    };
    for (const Case& c : cases) {
        Index index;
        for (const auto& [key, n] : c.added) index.Add(key, &items[n]);
        for (std::size_t i = 0; i < c.removed.size(); ++i) {
            // Remove needs key and item to match: with only key 7 and item 0 added, item 1 under 7
            // and item 0 under 8 both give false. It takes out one pair at a time, so a pair added
            // twice is still there once.
            EXPECT_EQ(index.Remove(c.removed[i].first, &items[c.removed[i].second]),
                      c.removedFound[i])
                << c.what;
        }
        std::multiset<const Item*> expected;
        for (const int n : c.expected) expected.insert(&items[n]);
        EXPECT_EQ(ItemsOf(index, c.key), expected) << c.what;
    }
}

TEST(ItemKeyIndexTest, ClearedIndexHoldsNothingAndFillsAgain) {
    std::vector<Item> items(1000);
    Index index;
    for (std::uint32_t key = 0; key < 1000; ++key) index.Add(key, &items[key]);
    index.Clear();
    EXPECT_TRUE(index.Empty());
    // Asks each former key, since an index could count zero and still hold old entries.
    for (std::uint32_t key = 0; key < 1000; ++key) EXPECT_TRUE(ItemsOf(index, key).empty());
    // Key 5 held item 5 before the Clear; item 6 makes a leftover from the first fill show up.
    index.Add(5, &items[6]);
    EXPECT_EQ(ItemsOf(index, 5), std::multiset<const Item*>{&items[6]});
    EXPECT_EQ(index.Size(), 1u);
}

// Well-formed use at the size of a facility's tree, keys in sequence as the
// model gives them and a few shown twice, with items taken out at random
// and added again: after every step the index answers as the multimap does.
TEST(ItemKeyIndexTest, AnswersAsAMultimapThroughAddsAndRemovals) {
    // The second run passes the largest key: 0xFFFF0000 plus 65536 wraps to 0, and the fill goes
    // on from there.
    for (const std::uint32_t firstKey : {1u, 0xFFFF0000u}) {
        // The first 120000 serve the fill, the other 30000 the adds after the removals.
        std::vector<Item> items(150000);
        Index index;
        std::multimap<std::uint32_t, const Item*> pairs;
        std::set<std::uint32_t> keys;
        std::vector<std::pair<std::uint32_t, Item*>> added;
        std::mt19937 random(firstKey);
        for (std::size_t i = 0; i < 120000; ++i) {
            // Each seventh item takes the key before its own: items 2 and 3 share firstKey + 2,
            // and firstKey + 3 stays without an item.
            const std::uint32_t key = firstKey + static_cast<std::uint32_t>(i % 7 == 3 ? i - 1 : i);
            index.Add(key, &items[i]);
            pairs.emplace(key, &items[i]);
            keys.insert(key);
            added.emplace_back(key, &items[i]);
        }
        ExpectSame(index, pairs, keys);
        std::shuffle(added.begin(), added.end(), random);
        for (std::size_t i = 0; i < 60000; ++i) {
            const auto [key, item] = added[i];
            ASSERT_TRUE(index.Remove(key, item));
            // Erasing by key would also drop a second item that shares it, so the one pair is
            // looked up by address. The init-capture is there because a C++17 lambda cannot
            // capture a structured binding by name.
            pairs.erase(
                std::find_if(pairs.lower_bound(key), pairs.upper_bound(key),
                             [item = item](const auto& pair) { return pair.second == item; }));
            // The full comparison goes through all keys, so it runs at removals 0, 10000 and so on
            // up to 50000; the result of Remove is checked each time.
            if (i % 10000 == 0) ExpectSame(index, pairs, keys);
        }
        for (std::size_t i = 120000; i < 150000; ++i) {
            // Offsets reach 129999, past the 119999 of the fill, so these adds mix new keys,
            // emptied ones and ones still held.
            const std::uint32_t key = firstKey + static_cast<std::uint32_t>(random() % 130000);
            index.Add(key, &items[i]);
            pairs.emplace(key, &items[i]);
            keys.insert(key);
        }
        ExpectSame(index, pairs, keys);
    }
}

// Keys in every order a tree may add them: rising as a fill adds them,
// falling, two ranges near and far apart, up to the largest key, and again
// after a Clear at another range. Keys never added, between and around them,
// have no items.
TEST(ItemKeyIndexTest, AnswersAsAMultimapWhateverTheOrderAndSpreadOfItsKeys) {
    struct Case {
        const char* what;
        std::vector<std::uint32_t> keys;
    };
    const auto run = [](std::uint32_t from, std::uint32_t count, std::uint32_t step) {
        std::vector<std::uint32_t> keys;
        for (std::uint32_t i = 0; i < count; ++i) keys.push_back(from + i * step);
        return keys;
    };
    // Alternates between the two lists, so consecutive adds jump from one range to the other; the
    // rest of a longer list follows at the end.
    const auto interleave = [](const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
        std::vector<std::uint32_t> keys;
        for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
            if (i < a.size()) keys.push_back(a[i]);
            if (i < b.size()) keys.push_back(b[i]);
        }
        return keys;
    };
    std::vector<std::uint32_t> falling = run(5000000, 20000, 3);
    std::reverse(falling.begin(), falling.end());
    // In the last case the keys rise and end exactly on 0xFFFFFFFF.
    const Case cases[] = {
        {"rising", run(5000000, 20000, 3)},
        {"falling", falling},
        {"two ranges a million apart", interleave(run(7000000, 5000, 2), run(6000000, 5000, 5))},
        {"two ranges far apart", interleave(run(100, 5000, 2), run(0xF0000000u, 5000, 5))},
        {"from the largest key down", run(0xFFFFFFFFu - 1000, 1001, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Item> items(c.keys.size());
        Index index;
        // Both rounds use one index, so whatever it keeps across a Clear has to serve the second
        // range too.
        for (int round = 0; round < 2; ++round) {
            std::multimap<std::uint32_t, const Item*> pairs;
            std::set<std::uint32_t> asked;
            for (std::size_t i = 0; i < c.keys.size(); ++i) {
                // Another range after the Clear.
                const std::uint32_t key = round == 0 ? c.keys[i] : c.keys[i] - 4000000u;
                // Asked before the add: a key not yet added must have no items, however near its
                // neighbours are.
                EXPECT_TRUE(ItemsOf(index, key).empty() || pairs.count(key) > 0);
                index.Add(key, &items[i]);
                pairs.emplace(key, &items[i]);
                // Neighbours wrap at the ends: next to 0xFFFFFFFF the key 0 is asked for.
                for (const std::uint32_t near : {key - 1, key, key + 1, key + 64, key - 64}) asked.insert(near);
            }
            ExpectSame(index, pairs, asked);
            index.Clear();
            // An empty model demands size 0 and no items at any key asked in this round.
            ExpectSame(index, {}, asked);
        }
    }
}

}  // namespace
}  // namespace qv::ui
