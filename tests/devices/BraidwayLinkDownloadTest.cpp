// Downloading a frame's link tables to a simulated frame over UDP: the order
// of the requests, what the frame keeps afterwards, and the stop at the first
// request the frame does not acknowledge.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "devices/BraidwayLinkDownload.h"
#include "modelaccess/BraidwayLinkTables.h"
#include "net/QvNetRavelleSession.h"
#include "net/SessionTestSupport.h"

namespace qv {
namespace {

using test::ShortTiming;

constexpr std::uint32_t kFrame = 0x00004321;
// 288 / 33 is 8 with 24 left over, so eight full pages carry 264 entries and a ninth carries the
// last 24.
constexpr std::size_t kPagesPerTable = 9;  // 288 entries, 33 a request

// A full Torvane 256: 16 input and output nodes of 16 connectors, 18 centres.
struct FullFrame : BraidwayMetrics {
    std::uint16_t GetInputNodeCount() const override { return 16; }
    std::uint16_t GetOutputNodeCount() const override { return 16; }
    std::uint16_t GetCenterNodeCount() const override { return 18; }
    std::uint16_t GetFrontLinksPerInputNode() const override { return 18; }
    std::uint16_t GetFrontLinksPerCenterNode() const override { return 16; }
    std::uint16_t GetBackLinksPerOutputNode() const override { return 18; }
    std::uint16_t GetBackLinksPerCenterNode() const override { return 16; }
    // The count is the same from either side: 16 input nodes of 18 links or 18 centre nodes of 16
    // links. kPagesPerTable rests on this 288, so the two change together.
    std::uint16_t GetFrontLinkCount() const override { return 288; }
    std::uint16_t GetBackLinkCount() const override { return 288; }
    std::uint16_t GetInputNodeSize() const override { return 16; }
    std::uint16_t GetOutputNodeSize() const override { return 16; }
};

// A request as the frame saw it: "clear", "replication", "front" or "back"
// (link-table pages by their selector), or "other".
std::string Named(const sim::SimPacket& p) {
    if (p.deviceClass == kDeviceClassMatrix && p.requestCode == MatrixRequest_ClearLinkTable) {
        return "clear";
    }
    if (p.deviceClass == kDeviceClassReplication && p.requestCode == 0) return "replication";
    // Both tables use one request code, so the first payload byte tells them apart. An empty
    // payload must be ruled out before that byte is read, and it ends up as "other".
    if (p.deviceClass == kDeviceClassMatrix && p.requestCode == MatrixRequest_SetLinkTable &&
        !p.payload.empty()) {
        if (p.payload[0] == LinkTableSelector_Front) return "front";
        if (p.payload[0] == LinkTableSelector_Back) return "back";
    }
    return "other";
}

// Nine pages give 20 names: clear, replication, entries 2 to 10 "front" and 11 to 19 "back".
std::vector<std::string> Sequence(std::size_t pages) {
    std::vector<std::string> out = {"clear", "replication"};
    out.insert(out.end(), pages, "front");
    out.insert(out.end(), pages, "back");
    return out;
}

class LinkDownload : public ::testing::Test {
protected:
    LinkDownload() {
        sim::SimNode frame;
        frame.address = kFrame;
        frame.name = "BIG-FRAME";
        // The first test expects exactly two tables after a download, so this entry has to be gone
        // by then.
        frame.store.linkTables[2] = {7, 7, 7};  // left by an earlier download
        stack.network.Add(frame);
    }

    LiveSession<QvNetRavelleSession> Session(
        std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        return LiveSession<QvNetRavelleSession>(kFrame, false, &stack.manager,
                                                ShortTiming(timeout));
    }
    // Names every packet since the fixture was built, not just those of the last download. Callers
    // note the count beforehand and skip that many.
    std::vector<std::string> Received() const {
        std::vector<std::string> out;
        for (const sim::SimPacket& p : stack.device.Received()) out.push_back(Named(p));
        return out;
    }
    // Returns a copy, so the values compared are those of one moment.
    sim::SimStore Stored() const { return stack.network.Node(kFrame).store; }

    test::UdpStack stack;
    FullFrame metrics;
};

// All cases run against the same frame, so the second download also has to replace the tables that
// the first one left.
TEST_F(LinkDownload, TheFrameKeepsExactlyTheComputedTables) {
    struct Case {
        const char* what;
        std::vector<std::vector<int>> builds;  // inputs, outputs, replication level
        std::array<std::uint16_t, 4> replication;
    };
    // 128 inputs fill 8 nodes of 16 connectors, half of the 16 nodes, and 9 is half of the 18
    // centres. 80 inputs fill 5 nodes, so three builds take 15 nodes and leave one unused.
    const Case cases[] = {
        {"replicated 128", {{128, 128, 1}}, {1, 8, 9, 8}},
        {"three of 80, the last node unused", {{80, 80, 0}, {80, 80, 0}, {80, 80, 0}},
         {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        BraidwayLinkTables tables(metrics, ZoCoreRootNode_Torvane);
        // The builds of a case add to one tables object, and only the finished result is
        // downloaded.
        for (const auto& b : c.builds) {
            tables.Build(static_cast<std::uint16_t>(b[0]), static_cast<std::uint16_t>(b[1]),
                         static_cast<std::uint16_t>(b[2]), false);
        }
        const std::size_t before = stack.device.Received().size();
        LiveSession<QvNetRavelleSession> session = Session();
        DownloadLinkTables(tables, session);

        // Kept in a variable because both iterators below must come from the same vector, and each
        // call of Received() makes a new one.
        const std::vector<std::string> all = Received();
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before),
                                           all.end()),
                  Sequence(kPagesPerTable))
            << c.what;
        const sim::SimStore store = Stored();
        // An ASSERT, because the at() calls below need the entries to exist.
        ASSERT_EQ(store.linkTables.size(), 2u) << c.what;  // the old table 2 was cleared
        // The expected values come from the tables object itself, so this checks the transfer and
        // not the link computation.
        EXPECT_EQ(store.linkTables.at(LinkTableSelector_Front), tables.GetFrontTable()) << c.what;
        EXPECT_EQ(store.linkTables.at(LinkTableSelector_Back), tables.GetBackTable()) << c.what;
        EXPECT_EQ(store.replication, c.replication) << c.what;
    }
}

// Each case makes one request fail, then checks the error text and that the frame saw nothing
// after that request.
TEST_F(LinkDownload, TheFirstUnacknowledgedRequestEndsTheDownload) {
    struct Case {
        const char* what;
        sim::SimFault fault;
        const char* text;
        std::size_t requests;  // requests the frame received in all
    };
    using Kind = sim::SimFault::Kind;
    // Front and back pages share a request code, so the last number of a fault counts through
    // both: the first back page is the 10th such request. With clear and replication before it,
    // that makes 12 requests received, and the last back page makes 20.
    const Case cases[] = {
        {"clear refused", {Kind::ErrorStatus, 1, MatrixRequest_ClearLinkTable, 1},
         "no ACK for clear link table request", 1},
        {"replication refused", {Kind::ErrorStatus, 1, 0, 1},
         "no ACK for replication level request", 2},
        {"first front page refused", {Kind::ErrorStatus, 1, MatrixRequest_SetLinkTable, 1},
         "no ACK for front link table request", 3},
        {"first back page refused",
         {Kind::ErrorStatus, 1, MatrixRequest_SetLinkTable, kPagesPerTable + 1},
         "no ACK for back link table request", 2 + kPagesPerTable + 1},
        {"last back page unanswered",
         {Kind::Drop, 1, MatrixRequest_SetLinkTable, 2 * kPagesPerTable},
         "no ACK for back link table request", 2 + 2 * kPagesPerTable},
    };
    BraidwayLinkTables tables(metrics, ZoCoreRootNode_Torvane);
    tables.Build(256, 256, 0, false);
    for (const Case& c : cases) {
        // A fault left from the case before could otherwise strike this download as well.
        stack.network.ClearFaults();
        stack.network.Inject(c.fault);
        const std::size_t before = stack.device.Received().size();
        // Only the unanswered request waits out its time-out.
        LiveSession<QvNetRavelleSession> session =
            Session(c.fault.kind == Kind::Drop ? std::chrono::milliseconds(1000)
                                               : std::chrono::milliseconds(5000));
        // Counted so that a download that ends without an exception fails the test, rather than
        // passing with an empty text.
        int errors = 0;
        std::string text;
        try {
            DownloadLinkTables(tables, session);
        } catch (const std::runtime_error& e) {
            ++errors;
            text = e.what();
        }
        EXPECT_EQ(errors, 1) << c.what;
        EXPECT_EQ(text, c.text) << c.what;
        const std::vector<std::string> all = Received();
        const std::vector<std::string> sent(all.begin() + static_cast<std::ptrdiff_t>(before),
                                            all.end());
        // The frame must have seen the first c.requests names of a full download. The failed
        // request is among them, even the dropped one, which is why the last case expects all 20.
        const std::vector<std::string> full = Sequence(kPagesPerTable);
        EXPECT_EQ(sent, std::vector<std::string>(full.begin(),
                                                 full.begin() +
                                                     static_cast<std::ptrdiff_t>(c.requests)))
            << c.what;
    }
}

}  // namespace
}  // namespace qv
