// The link tables of multi-path frames: the centre counts per span, placing
// split and replicated matrices, the checks that refuse a block before any of
// its entries is written, the inverse tables and the dump.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "modelaccess/BraidwayLinkTables.h"

namespace qv {
namespace {

using Table = BraidwayLinkTables::Table;

// A frame's metrics as plain numbers: by default a full Torvane 256 (16
// input and output nodes of 16 connectors, 18 centre nodes).
struct Metrics : BraidwayMetrics {
    // The defaults give 16 × 18 = 288 links and 16 × 16 = 256 connectors on either side, the
    // figures the tests below expect. A test overrides single fields before it builds its tables.
    std::uint16_t in = 16, out = 16, centers = 18, inSize = 16, outSize = 16;
    std::uint16_t frontCount = 0, backCount = 0;  // 0: nodes × centres

    std::uint16_t GetInputNodeCount() const override { return in; }
    std::uint16_t GetOutputNodeCount() const override { return out; }
    std::uint16_t GetCenterNodeCount() const override { return centers; }
    // Links are counted from both ends: a node has one per centre and a centre one per node, so 16
    // nodes × 18 links and 18 centres × 16 links both come to 288.
    std::uint16_t GetFrontLinksPerInputNode() const override { return centers; }
    std::uint16_t GetFrontLinksPerCenterNode() const override { return in; }
    std::uint16_t GetBackLinksPerOutputNode() const override { return centers; }
    std::uint16_t GetBackLinksPerCenterNode() const override { return out; }
    std::uint16_t GetFrontLinkCount() const override {
        // A non-zero frontCount replaces the product, so a test can report a link count that
        // disagrees with the node counts.
        return frontCount != 0 ? frontCount : static_cast<std::uint16_t>(in * centers);
    }
    std::uint16_t GetBackLinkCount() const override {
        return backCount != 0 ? backCount : static_cast<std::uint16_t>(out * centers);
    }
    std::uint16_t GetInputNodeSize() const override { return inSize; }
    std::uint16_t GetOutputNodeSize() const override { return outSize; }
};

template <typename F>
std::string ErrorOf(F&& f) {
    // An exception that is not a std::runtime_error passes through here and fails the calling
    // test.
    try {
        f();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    // Returned when f completes, so a refusal that did not happen shows up as a text mismatch at
    // the caller.
    return "(no error)";
}

Table Unused(std::size_t n) { return Table(n, kUnusedLink); }

// Every entry of the table that is used, as a set; fails on a repeated port.
std::set<std::uint16_t> UsedPorts(const Table& table) {
    // The check below is an EXPECT, so after a repeated port the walk goes on and reports further
    // ones. The set then holds fewer ports than the table has used entries.
    std::set<std::uint16_t> ports;
    for (const std::uint16_t v : table) {
        if (v == kUnusedLink) continue;
        EXPECT_TRUE(ports.insert(v).second) << "port " << v << " taken twice";
    }
    return ports;
}

TEST(BraidwayLinkCount, CentreNodesPerSpanForEachKind) {
    // The index is the span in nodes. A count of centres divides the 18 links of a node evenly:
    // span 5 gives 6 centres with 3 links to each, span 8 gives 9 with 2, span 16 gives 18 with 1.
    // The last entry, span 17, yields 0 without an error.
    const std::vector<std::uint16_t> a = {0,  2,  3,  6,  6,  6,  9,  9,  9,
                                          18, 18, 18, 18, 18, 18, 18, 18, 0};
    // The smaller frame reaches all 18 centres at span 5 already, and span 4 takes 9 where the
    // larger one takes 6. Span 9 is the last entry and again yields 0.
    const std::vector<std::uint16_t> b = {0, 2, 3, 6, 9, 18, 18, 18, 18, 0};
    for (std::uint16_t n = 0; n < a.size(); ++n) {
        EXPECT_EQ(GetBraidwayLinkCount(ZoCoreRootNode_Torvane, n), a[n]) << "span " << n;
    }
    for (std::uint16_t n = 0; n < b.size(); ++n) {
        EXPECT_EQ(GetBraidwayLinkCount(ZoCoreRootNode_Torvane128, n), b[n]) << "span " << n;
    }
    // A span of 8 is the one accepted here for this kind; the next test has spans 4 and 0 refused.
    EXPECT_EQ(GetBraidwayLinkCount(ZoCoreRootNode_8WMBa, 8), 10);
}

TEST(BraidwayLinkCount, RefusedSpansAndKinds) {
    struct Case {
        ZoCoreRootNode kind;
        std::uint16_t span;
        const char* text;
    };
    // The kind is judged along with the span: 8WMBa and Matrix get their own texts, even for span
    // 0. For the Torvane kinds the first span past the table is refused, 18 and 10, and 0xFFFF
    // shows that a huge span is caught the same way.
    const Case cases[] = {
        {ZoCoreRootNode_8WMBa, 4, "split topologies unsupported for 8WMBa"},
        {ZoCoreRootNode_8WMBa, 0, "split topologies unsupported for 8WMBa"},
        {ZoCoreRootNode_Matrix, 8, "topology declaration unsupported for non-TORVANE devices"},
        {ZoCoreRootNode_Torvane, 18, "link placement error: no links for a span of 18 nodes"},
        {ZoCoreRootNode_Torvane, 0xFFFF,
         "link placement error: no links for a span of 65535 nodes"},
        {ZoCoreRootNode_Torvane128, 10, "link placement error: no links for a span of 10 nodes"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorOf([&] { (void)GetBraidwayLinkCount(c.kind, c.span); }), c.text)
            << "kind " << c.kind << " span " << c.span;
    }
}

TEST(BraidwayLinkTables, NewTablesAreUnusedAndEveryConnectorFree) {
    Metrics m;
    BraidwayLinkTables t(m, ZoCoreRootNode_Torvane);
    // One entry per link: 16 nodes × 18 centres = 288. The connectors count separately, 16 nodes ×
    // 16 = 256.
    EXPECT_EQ(t.GetFrontTable(), Unused(288));
    EXPECT_EQ(t.GetBackTable(), Unused(288));
    EXPECT_EQ(t.GetRemainingInputs(), 256);
    EXPECT_EQ(t.GetRemainingOutputs(), 256);
}

TEST(BraidwayLinkTables, OneFullMatrixLinksEveryNodeOnceToEveryCentre) {
    Metrics m;
    BraidwayLinkTables t(m, ZoCoreRootNode_Torvane);
    t.Build(256, 256, 0, false);
    Table expected(288);
    for (int i = 0; i < 16; ++i) {
        // Entry 18 * i + j is link j of node i, and port 16 * j + i is connector i of centre j. So
        // node 0 takes the first port of each centre (0, 16, 32) and node 1, from entry 18 on, the
        // second (1, 17, 33).
        for (int j = 0; j < 18; ++j) expected[18 * i + j] = static_cast<std::uint16_t>(16 * j + i);
    }
    EXPECT_EQ(t.GetFrontTable(), expected);
    EXPECT_EQ(t.GetBackTable(), expected);
    EXPECT_EQ(t.GetFrontTable()[1], 16);
    EXPECT_EQ(t.GetFrontTable()[2], 32);
    EXPECT_EQ(t.GetFrontTable()[18], 1);
    EXPECT_EQ(t.GetUsedNodes(), 16);
    EXPECT_EQ(t.GetUsedCenters(), 18);
    EXPECT_EQ(t.GetRemainingInputs(), 0);
    EXPECT_EQ(t.GetReplicationLevel(), 0);
}

// Two 128 × 128 matrices, each with two links from every node to each of its
// nine centre nodes.
Table SplitInTwo() {
    Table expected(288);
    for (int i = 0; i < 16; ++i) {
        const int first = i < 8 ? 0 : 8;
        const int firstCenter = i < 8 ? 0 : 9;
        for (int j = 0; j < 9; ++j) {
            for (int k = 0; k < 2; ++k) {
                // With j up to 8 and k up to 1 the 18 links of node i are covered, and 8 nodes × 2
                // links fill the 16 ports of a centre. Node 9 with j = 1 and k = 1 gives entry 1 +
                // 162 + 2 = 165 and port 1 + 16 * 10 + 2 * 1 = 163.
                expected[k + 18 * i + 2 * j] =
                    static_cast<std::uint16_t>(k + 16 * (j + firstCenter) + 2 * (i - first));
            }
        }
    }
    return expected;
}

// 128 connectors are 8 nodes, and a span of 8 takes 9 centres, so the second build has to carry on
// at node 8 and centre 9.
TEST(BraidwayLinkTables, TwoSplitMatricesShareTheCentresHalfEach) {
    Metrics m;
    BraidwayLinkTables t(m, ZoCoreRootNode_Torvane);
    t.Build(128, 128, 0, false);
    t.Build(128, 128, 0, false);
    const Table& front = t.GetFrontTable();
    EXPECT_EQ(Table(front.begin(), front.begin() + 6), (Table{0, 1, 16, 17, 32, 33}));
    // Entry 144 is the first link of node 8 (18 × 8), and port 144 the first of centre 9 (16 × 9).
    EXPECT_EQ(Table(front.begin() + 144, front.begin() + 148), (Table{144, 145, 160, 161}));
    EXPECT_EQ(front, SplitInTwo());
    EXPECT_EQ(t.GetBackTable(), SplitInTwo());
    // As many distinct ports as entries: no link is left unused and no port serves two nodes.
    EXPECT_EQ(UsedPorts(front).size(), 288u);
    EXPECT_EQ(t.GetUsedNodes(), 16);
    EXPECT_EQ(t.GetUsedCenters(), 18);
}

TEST(BraidwayLinkTables, ThreeMatricesOfEightyLeaveTheLastNodeUnused) {
    Metrics m;
    BraidwayLinkTables t(m, ZoCoreRootNode_Torvane);
    // 80 connectors are 5 nodes, which take 6 centres with 3 links to each. Three such blocks use
    // 15 nodes and all 18 centres.
    for (int matrix = 0; matrix < 3; ++matrix) t.Build(80, 80, 0, false);
    EXPECT_EQ(t.GetUsedNodes(), 15);
    EXPECT_EQ(t.GetUsedCenters(), 18);
    const Table& front = t.GetFrontTable();
    // Three links from node 0 to each of the first six centres.
    EXPECT_EQ(Table(front.begin(), front.begin() + 6), (Table{0, 1, 2, 16, 17, 18}));
    // The second matrix's first node (node 5) starts at centre 6.
    EXPECT_EQ(front[18 * 5], 96);
    // Node 15 has no block, so its 18 entries from 270 on keep the unused mark, and 15 × 18 = 270
    // ports are taken.
    EXPECT_EQ(Table(front.begin() + 18 * 15, front.end()), Unused(18));
    EXPECT_EQ(UsedPorts(front).size(), 270u);
    EXPECT_EQ(t.GetBackTable(), front);
}

TEST(BraidwayLinkTables, ABlockNeedingMoreCentresThanAreFreeIsRefused) {
    // Three blocks of 64 take 18 centres on 12 nodes: a fourth would need six
    // more centres, though four nodes are still free.
    Metrics m;
    BraidwayLinkTables t(m, ZoCoreRootNode_Torvane);
    for (int block = 0; block < 3; ++block) t.Build(64, 64, 0, false);
    // Held by value: a reference to the table would follow any change and compare equal to itself
    // after the refused build.
    const Table before = t.GetFrontTable();
    EXPECT_EQ(ErrorOf([&] { t.Build(64, 64, 0, false); }),
              "link placement error: center node count exceeded");
    EXPECT_EQ(t.GetFrontTable(), before);
    EXPECT_EQ(Table(before.begin() + 18 * 12, before.end()), Unused(72));
    // Ports run up to 18 × 16 - 1 = 287; a block placed past the last centre would show up as a
    // higher number.
    EXPECT_LE(*UsedPorts(before).rbegin(), 287);
    EXPECT_EQ(t.GetUsedCenters(), 18);
}

TEST(BraidwayLinkTables, AReplicatedMatrixIsLaidOutAsItsSplitTwin) {
    Metrics m;
    BraidwayLinkTables t(m, ZoCoreRootNode_Torvane);
    // Level 1 means one copy besides the original. Each copy spans 8 nodes and 9 centres, so the
    // second starts at node 8 and centre 9, the two start values checked below.
    t.Build(128, 128, 1, false);
    EXPECT_EQ(t.GetFrontTable(), SplitInTwo());
    EXPECT_EQ(t.GetBackTable(), SplitInTwo());
    EXPECT_EQ(t.GetReplicationLevel(), 1);
    EXPECT_EQ(t.GetReplicationStartNode(), 8);
    EXPECT_EQ(t.GetReplicationStartCenter(), 9);
}

TEST(BraidwayLinkTables, ReplicationErrorsNameTheHighestLevelThatFits) {
    struct Case {
        const char* what;
        std::vector<std::vector<int>> before;  // builds that succeed first
        std::vector<int> build;                // inputs, outputs, level
        const char* text;
    };
    // The max follows from what is left: level n needs n + 1 copies, so 128 on 256 gives 256 / 128
    // - 1 = 1. For 128 × 16 the inputs allow 1 and the outputs 15, and the smaller counts. In the
    // last row two copies of 64 would fit the remaining 128, so it is the mix with a split matrix
    // that is refused, not the size.
    const Case cases[] = {
        {"three copies of 128 on 256", {}, {128, 128, 2}, "replication level too high: max = 1"},
        // The outputs bind here as much as the inputs: the max is the
        // tighter of both directions.
        {"wide inputs, narrow outputs", {}, {128, 16, 2}, "replication level too high: max = 1"},
        {"narrow inputs, wide outputs", {}, {16, 128, 3}, "replication level too high: max = 1"},
        {"no inputs left", {{256, 256, 0}}, {16, 16, 0}, "replication level too high: max = 0"},
        {"replica after a split matrix", {{128, 128, 0}}, {64, 64, 1},
         "mixed split & replicated topologies unsupported"},
    };
    for (const Case& c : cases) {
        Metrics m;
        BraidwayLinkTables t(m, ZoCoreRootNode_Torvane);
        // These builds run outside ErrorOf, so one that throws fails the test instead of passing
        // for the expected refusal.
        for (const auto& b : c.before) {
            t.Build(static_cast<std::uint16_t>(b[0]), static_cast<std::uint16_t>(b[1]),
                    static_cast<std::uint16_t>(b[2]), false);
        }
        const Table before = t.GetFrontTable();
        EXPECT_EQ(ErrorOf([&] {
                      t.Build(static_cast<std::uint16_t>(c.build[0]),
                              static_cast<std::uint16_t>(c.build[1]),
                              static_cast<std::uint16_t>(c.build[2]), false);
                  }),
                  c.text)
            << c.what;
        EXPECT_EQ(t.GetFrontTable(), before) << c.what;
    }
    // One level below the max does fit.
    Metrics m;
    BraidwayLinkTables t(m, ZoCoreRootNode_Torvane);
    // Two copies take 2 × 128 = 256 inputs, which leaves none, and 2 × 16 = 32 outputs, which
    // leaves 256 - 32 = 224.
    t.Build(128, 16, 1, false);
    EXPECT_EQ(t.GetRemainingInputs(), 0);
    EXPECT_EQ(t.GetRemainingOutputs(), 224);
}

TEST(BraidwayLinkTables, PlacementChecksRefuseTheBlockBeforeWritingIt) {
    struct Case {
        const char* what;
        std::vector<int> before;  // one expanded block first (inputs, outputs), or none
        int inputs, outputs;
        bool expansion;
        const char* text;
        Metrics metrics{};
    };
    Metrics unbalanced;
    unbalanced.out = 8;
    // 17 nodes have 272 connectors, so a 272 × 272 block passes the connector check and gets as
    // far as the span lookup, where 17 yields 0 centres.
    Metrics seventeen;
    seventeen.in = seventeen.out = 17;
    // A front link count of 100 cannot hold 16 nodes of 18 links. The back count stays at 288, so
    // the front side alone causes the refusal.
    Metrics shortTables;
    shortTables.frontCount = 100;
    // Each row is sized to reach the check it names. 100 is no multiple of the 16 connectors of a
    // node while 96 is, so just one side is at fault; 272 is a whole 17 nodes, so it passes that
    // check and fails for exceeding the 256 connectors.
    const Case cases[] = {
        {"100 inputs", {}, 100, 96, false, "invalid input dimension for link placement."},
        {"100 outputs", {}, 96, 100, false, "invalid output dimension for link placement."},
        {"more inputs than the frame", {}, 272, 16, false,
         "link placement error: inputs exceed remaining available connectors."},
        {"more outputs than the frame", {}, 16, 272, false,
         "link placement error: outputs exceed remaining available connectors."},
        // An expanded block of one input node and sixteen output nodes takes
        // more input nodes than the frame has: nothing fits after it.
        {"input nodes all taken", {16, 256}, 16, 0, false,
         "link placement error: input node count exceeded."},
        {"output nodes all taken", {256, 16}, 0, 16, false,
         "link placement error: output node count exceeded"},
        {"expansion with fewer output nodes", {}, 16, 16, true,
         "link placement error: expansion requested on topology with Si != So", unbalanced},
        {"span beyond the centre table", {}, 272, 272, false,
         "link placement error: no links for a span of 17 nodes", seventeen},
        {"front table shorter than its nodes", {}, 256, 256, false,
         "link placement error: no links for a span of 16 nodes", shortTables},
    };
    for (const Case& c : cases) {
        BraidwayLinkTables t(c.metrics, ZoCoreRootNode_Torvane);
        if (!c.before.empty()) {
            t.PlaceLinks(static_cast<std::uint16_t>(c.before[0]),
                         static_cast<std::uint16_t>(c.before[1]), true);
        }
        // The state is recorded after the preparatory block and before the refused call. Tables
        // and counters must all match afterwards, since a block written in part would leave links
        // that no counter accounts for.
        const Table front = t.GetFrontTable();
        const Table back = t.GetBackTable();
        const std::uint16_t nodes = t.GetUsedNodes();
        const std::uint16_t inputs = t.GetRemainingInputs();
        EXPECT_EQ(ErrorOf([&] {
                      t.PlaceLinks(static_cast<std::uint16_t>(c.inputs),
                                   static_cast<std::uint16_t>(c.outputs), c.expansion);
                  }),
                  c.text)
            << c.what;
        EXPECT_EQ(t.GetFrontTable(), front) << c.what;
        EXPECT_EQ(t.GetBackTable(), back) << c.what;
        EXPECT_EQ(t.GetUsedNodes(), nodes) << c.what;
        EXPECT_EQ(t.GetRemainingInputs(), inputs) << c.what;
    }
}

TEST(BraidwayLinkTables, TheFrameKindDecidesTheCentreCount) {
    Metrics m;
    m.in = m.out = 8;
    // A frame of an unsupported kind can still be constructed; the refusal comes with the first
    // build. Here 64 connectors are 4 nodes, a span that 8WMBa does not take.
    BraidwayLinkTables wmb(m, ZoCoreRootNode_8WMBa);
    EXPECT_EQ(ErrorOf([&] { wmb.Build(64, 64, 0, false); }),
              "split topologies unsupported for 8WMBa");
    BraidwayLinkTables other(m, ZoCoreRootNode_Matrix);
    EXPECT_EQ(ErrorOf([&] { other.Build(128, 128, 0, false); }),
              "topology declaration unsupported for non-TORVANE devices");
    // A Torvane 128 of 8 nodes takes all 18 centres for one full matrix.
    BraidwayLinkTables small(m, ZoCoreRootNode_Torvane128);
    // The span is 8 as in the split test, but this kind's table gives 18 centres instead of 9, so
    // each node has one link to each centre: 8 × 18 = 144 ports.
    small.Build(128, 128, 0, false);
    EXPECT_EQ(small.GetUsedCenters(), 18);
    EXPECT_EQ(UsedPorts(small.GetFrontTable()).size(), 144u);
}

TEST(BraidwayLinkTables, PlaceAllIsOneExpandedMatrixOverTheWholeFrame) {
    Metrics m;
    BraidwayLinkTables t(m, ZoCoreRootNode_Torvane);
    // A replicated layout comes first, so that PlaceAll has something to discard: links, counters,
    // level and start node must all end up as if it had never been built.
    t.Build(128, 128, 1, false);
    t.PlaceAll();
    BraidwayLinkTables full(m, ZoCoreRootNode_Torvane);
    full.Build(256, 256, 0, false);
    EXPECT_EQ(t.GetFrontTable(), full.GetFrontTable());
    EXPECT_EQ(t.GetReplicationLevel(), 0);
    EXPECT_EQ(t.GetReplicationStartNode(), 0);
    EXPECT_EQ(t.GetUsedNodes(), 16);
    EXPECT_EQ(t.GetRemainingInputs(), 0);
}

TEST(BraidwayLinkTables, AnEmptyBlockChangesNothing) {
    Metrics m;
    BraidwayLinkTables t(m, ZoCoreRootNode_Torvane);
    // Span 0 yields 0 centres just as span 17 does, but an empty block has nothing to link, so it
    // is accepted without an error, even with expansion requested.
    t.PlaceLinks(0, 0, true);
    EXPECT_EQ(t.GetFrontTable(), Unused(288));
    EXPECT_EQ(t.GetUsedNodes(), 0);
    EXPECT_EQ(t.GetUsedCenters(), 0);
}

void ExpectInverseOf(const Table& table, const Table& inverse) {
    // Equal lengths come first because ports of the table index the inverse below. On failure the
    // ASSERT leaves this function before any such access.
    ASSERT_EQ(inverse.size(), table.size());
    for (std::size_t x = 0; x < table.size(); ++x) {
        if (table[x] != kUnusedLink) {
            EXPECT_EQ(inverse[table[x]], x) << "entry " << x;
        }
    }
    // The first loop cannot see an inverse entry left over from an earlier link; going back from
    // the inverse to the table finds it.
    for (std::size_t v = 0; v < inverse.size(); ++v) {
        if (inverse[v] != kUnusedLink) {
            EXPECT_EQ(table[inverse[v]], v) << "port " << v;
        }
    }
}

TEST(BraidwayLinkTables, InversesFollowLaterPlacementsAndLinks) {
    Metrics m;
    BraidwayLinkTables t(m, ZoCoreRootNode_Torvane);
    // The inverse is read before the first build and again after each change, so one computed
    // early and not refreshed would fail here.
    EXPECT_EQ(t.GetFrontInverse(), Unused(288));
    t.Build(128, 128, 0, false);
    ExpectInverseOf(t.GetFrontTable(), t.GetFrontInverse());
    // Entry 3 is the second link of node 0 to centre 1, which is port 16 + 1 = 17.
    EXPECT_EQ(t.GetFrontInverse()[17], 3);
    t.Build(128, 128, 0, false);
    ExpectInverseOf(t.GetFrontTable(), t.GetFrontInverse());
    ExpectInverseOf(t.GetBackTable(), t.GetBackInverse());
    // Moving a link: the port it left no longer leads back to it.
    t.SetFrontLink(3, 200);
    EXPECT_EQ(t.GetFrontTable()[3], 200);
    EXPECT_EQ(t.GetFrontInverse()[17], kUnusedLink);
    // Port 200 belonged to entry 222 of the second matrix (node 12, centre 12) before the move.
    // The inverse has to name the entry set last.
    EXPECT_EQ(t.GetFrontInverse()[200], 3);
    t.SetBackLink(0, 5);
    EXPECT_EQ(t.GetBackTable()[0], 5);
    // Port 5 was held by entry 37 (node 2, centre 0) until now; here too the newly set entry wins.
    EXPECT_EQ(t.GetBackInverse()[5], 0);
}

TEST(BraidwayLinkTables, LinksOutsideTheTablesAreRefused) {
    Metrics m;
    BraidwayLinkTables t(m, ZoCoreRootNode_Torvane);
    // Valid entries and ports both run from 0 to 287, so 288 is the first one refused. The first
    // argument is reported as the outside link, the second as the inside one.
    EXPECT_EQ(ErrorOf([&] { t.SetFrontLink(288, 0); }),
              "Index out of range for front outside link count");
    EXPECT_EQ(ErrorOf([&] { t.SetFrontLink(0, 288); }),
              "Index out of range for front inside link count");
    EXPECT_EQ(ErrorOf([&] { t.SetBackLink(288, 0); }),
              "Index out of range for back outside link count");
    // The unused mark is no valid port, so this setter cannot be used to clear a link.
    EXPECT_EQ(ErrorOf([&] { t.SetBackLink(0, kUnusedLink); }),
              "Index out of range for back inside link count");
    EXPECT_EQ(t.GetFrontTable(), Unused(288));
    EXPECT_EQ(t.GetBackTable(), Unused(288));
}

TEST(BraidwayLinkTables, TakenOverTablesKeepTheirLengthAndRefuseABadInverse) {
    Metrics m;
    // The lengths 3 and 2 come from the tables passed in, not from the 288 links of the metrics.
    // Nothing counts as placed, yet no inputs remain for further blocks.
    BraidwayLinkTables t(m, Table{1, kUnusedLink, 0}, Table{9, 0}, ZoCoreRootNode_Torvane);
    EXPECT_EQ(t.GetRemainingInputs(), 0);
    EXPECT_EQ(t.GetUsedNodes(), 0);
    // Entry 0 holds port 1 and entry 2 holds port 0, hence 2 and 0; no entry leads to port 2, so
    // it stays unused.
    EXPECT_EQ(t.GetFrontInverse(), (Table{2, 0, kUnusedLink}));
    // Port 9 lies beyond a table of 2 entries. The constructor accepts it, and the refusal comes
    // when the inverse is asked for.
    EXPECT_EQ(ErrorOf([&] { t.GetBackInverse(); }),
              "Index out of range for back inside link count");
    EXPECT_EQ(ErrorOf([&] { t.SetFrontLink(3, 0); }),
              "Index out of range for front outside link count");
    std::ostringstream dump;
    // The dump prints the entries as they stand, the unused mark as 65535 and the out-of-range 9
    // included, so it still works on a table whose inverse is refused.
    t.Dump(dump);
    EXPECT_EQ(dump.str(),
              "front[0] = 1\nfront[1] = 65535\nfront[2] = 0\n\nback[0] = 9\nback[1] = 0\n");
}

}  // namespace
}  // namespace qv
