// The Torvane on the simulated network: its internal link tables and the
// first matrix's layout configured, and its matrices discovered back from
// the namespace or, without it, from the replication level the frame runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "devices/enclosures/EnclosureModelOperations.h"
#include "model/Torvane.h"
#include "modelaccess/EnclosureModelsTestSupport.h"
#include "net/sim/SimNetwork.h"
#include "sim/EnclosureModelSupport.h"

namespace qv::test {
namespace {

// Sends Torvane models to a simulated frame and checks what arrives, either by letting a fresh
// model discover itself or by looking into the device's store and request log. The usual path is
// to fill a model, copy its boards into the device, configure, then discover, so a match needs the
// writing and the reading side to agree. No test clears the shared error list between steps, so a
// count at the end covers the whole run.
constexpr std::uint32_t kRouter = 0x001101;
constexpr std::uint16_t kTorvaneVideoIn = 0x0101;
constexpr std::uint16_t kTorvaneVideoOut = 0x0102;
constexpr std::uint8_t kLinkTableWrite = 7;
constexpr std::uint8_t kLinkTableClear = 5;
constexpr std::uint8_t kFrontTable = 0;
constexpr std::uint8_t kBackTable = 1;

std::unique_ptr<Torvane> NewTorvane(ZoCoreRootNode type = ZoCoreRootNode_Torvane) {
    const std::int32_t slots = type == ZoCoreRootNode_Torvane ? 32 : 16;
    return std::make_unique<Torvane>(EnclosureRecord{"RTR", "studio router", slots, type, kRouter},
                                     18);
}

// A frame with every IO slot populated and its serial ports set apart from
// the defaults.
std::unique_ptr<Torvane> BuiltTorvane(ZoCoreRootNode type = ZoCoreRootNode_Torvane) {
    // No matrix is created here: each test lays out its own, and
    // ClearNamesWithoutMatricesWritesNoLayout depends on there being none.
    auto t = NewTorvane(type);
    Populate(*t, kTorvaneVideoIn, kTorvaneVideoOut);
    t->RebuildConnectorLists();
    t->SetSerialPortBaud(ZoCoreSerialBaud_38400, 1);
    t->SetSerialPortControlClass(0x0102, 1);
    t->SetSerialPortFlowControl(ZoCoreSerialFlow_Hardware, 2);
    t->SetSerialPortEcho(false, 2);
    return t;
}

class SimTorvane : public SimEnclosureModelTest {
protected:
    SimTorvane() : SimEnclosureModelTest("torvane-256", kRouter, "RTR") {}

    // Configures the frame, then discovers a new one from the device.
    std::unique_ptr<Torvane> RoundTrip(Torvane& built) {
        // The device gets the boards before any step that talks to it. The checks are EXPECT
        // because ASSERT cannot be used in a function that returns a value, so after a failed step
        // the discovered model still comes back.
        LoadHardware(stack.network, built);
        EXPECT_TRUE(ConfigureAll(built)) << Texts(errors);
        auto found = NewTorvane(built.GetRootNodeType());
        EXPECT_TRUE(found->Discover(errors, progress)) << Texts(errors);
        return found;
    }
};

TEST_F(SimTorvane, SplitMatricesComeBackFromTheNamespace) {
    auto built = BuiltTorvane();
    ASSERT_TRUE(built->CreateMatrixFactory()->CreateSplitMatrices(3, 80, 80));
    const auto found = RoundTrip(*built);
    EXPECT_TRUE(errors.IsEmpty()) << Texts(errors);
    EXPECT_EQ(DescribeFrame(*found), DescribeFrame(*built));
    EXPECT_EQ(found->GetMatrixCount(), 3);
    // The link tables reached the device whole: one entry per link.
    const sim::SimStore store = Store();
    EXPECT_EQ(store.linkTables.at(kFrontTable).size(), built->GetFrontLinkCount());
    EXPECT_EQ(store.linkTables.at(kBackTable).size(), built->GetBackLinkCount());
}

TEST_F(SimTorvane, AReplicatedMatrixComesBackFromTheNamespace) {
    auto built = BuiltTorvane();
    ASSERT_TRUE(built->CreateMatrixFactory()->CreateReplicatedMatrices(80, 80, 2));
    const auto found = RoundTrip(*built);
    EXPECT_TRUE(errors.IsEmpty()) << Texts(errors);
    EXPECT_EQ(DescribeFrame(*found), DescribeFrame(*built));
    EXPECT_EQ(Store().replication[0], 2);
}

TEST_F(SimTorvane, ANamespaceLayoutTheFrameCannotHaveGivesTheFullSizeMatrix) {
    auto frame = NewTorvane();
    Populate(*frame, kTorvaneVideoIn, kTorvaneVideoOut);
    LoadHardware(stack.network, *frame);
    // The layout goes straight into the namespace without a configure run, so discovery meets one
    // that no matrix of the model backs. It still succeeds, with one matrix of 256 x 256.
    ASSERT_TRUE(enclosure_ops::SetTopologyInNamespace(*frame, errors, {100, 100, 0}));
    ASSERT_TRUE(frame->Discover(errors, progress)) << Texts(errors);
    EXPECT_EQ(MatrixShapes(*frame),
              (std::vector<MatrixShape>{{"Matrix 1", 1, 1, 256, 1, 256, 1, 0}}));
}

TEST_F(SimTorvane, WithoutTheNamespaceTheReplicationLevelGivesTheMatrices) {
    // A Torvane 128 whose link tables were downloaded but whose namespace was
    // never written.
    auto built = BuiltTorvane(ZoCoreRootNode_Torvane128);
    ASSERT_TRUE(built->CreateMatrixFactory()->CreateReplicatedMatrices(64, 64, 1));
    LoadHardware(stack.network, *built);
    // Running ConfigureTopology instead of ConfigureAll leaves the namespace without a layout but
    // sets the replication level, which discovery then has to go by.
    ASSERT_TRUE(built->ConfigureTopology(errors, progress)) << Texts(errors);
    EXPECT_EQ(Store().replication[0], 1);

    auto found = NewTorvane(ZoCoreRootNode_Torvane128);
    ASSERT_TRUE(found->Discover(errors, progress)) << Texts(errors);
    EXPECT_EQ(MatrixShapes(*found), MatrixShapes(*built));
    // The failed namespace read stays reported, as a warning.
    ASSERT_EQ(errors.Errors().size(), 1u) << Texts(errors);
    EXPECT_EQ(errors.Errors()[0]->GetRating(), ErrorRating_Warning);
    EXPECT_NE(Texts(errors).find("Topology in Namespace"), std::string::npos) << Texts(errors);
}

TEST_F(SimTorvane, NeitherLayoutNorReplicationLevelFailsTheDiscovery) {
    // The handler must be in place before discovery starts. With this request answered by error 2
    // and no layout written, both ways to the matrices fail, hence two errors where the test above
    // has one warning.
    stack.network.Handle({1, false, 64, 1}, [](sim::SimRequest& rq) { return rq.Error(2); });
    auto found = NewTorvane();
    EXPECT_FALSE(found->DiscoverTopology(errors, progress));
    EXPECT_EQ(errors.Errors().size(), 2u) << Texts(errors);
}

TEST_F(SimTorvane, ClearNamesWithoutMatricesWritesNoLayout) {
    auto frame = BuiltTorvane();
    // False is not a failure here, as errors stays empty. With two matrices, as in the back table
    // test, the same call returns true and leaves three names in the store.
    EXPECT_FALSE(frame->ClearNames(errors, progress));
    EXPECT_TRUE(errors.IsEmpty()) << Texts(errors);
    EXPECT_TRUE(Store().names.empty());
    EXPECT_EQ(stack.network.Node(kRouter).setName, "RTR");
}

TEST_F(SimTorvane, ANakOnTheBackTableIsOneErrorAndTheRunGoesOn) {
    // Both tables are written with the same request code, so the handler reads the first byte to
    // tell them apart: 0 is acknowledged, 1 gets error 2.
    stack.network.Handle({1, false, 1, kLinkTableWrite}, [](sim::SimRequest& rq) {
        return rq.in.U8() == kBackTable ? rq.Error(2) : rq.Ack();
    });
    auto built = BuiltTorvane();
    ASSERT_TRUE(built->CreateMatrixFactory()->CreateSplitMatrices(2, 128, 128));
    EXPECT_FALSE(built->ConfigureTopology(errors, progress));
    ASSERT_EQ(errors.Errors().size(), 1u) << Texts(errors);
    EXPECT_NE(Texts(errors).find("0x001101"), std::string::npos) << Texts(errors);
    // The next step of the run still reaches the device.
    EXPECT_TRUE(built->ClearNames(errors, progress)) << Texts(errors);
    EXPECT_EQ(Store().names.size(), 3u);
}

TEST_F(SimTorvane, LinkTablesThatCannotBeBuiltAreNotDownloadedAndReportedOnce) {
    auto built = BuiltTorvane();
    ASSERT_TRUE(built->CreateMatrixFactory()->CreateSplitMatrices(3, 80, 80));
    // Centre boards for the first matrix (6) but not for the second.
    for (std::int32_t n = 10; n <= 18; ++n) built->RemoveCenterBoard(n);
    // Without boards 10 to 18 at most nine are left: six serve the first matrix and three remain
    // for the second, which is as large and needs six too. The mark is taken after this setup, so
    // the codes below come from ConfigureTopology alone.
    const std::size_t mark = stack.network.LogSize();
    EXPECT_FALSE(built->ConfigureTopology(errors, progress));
    ASSERT_EQ(errors.Errors().size(), 1u) << Texts(errors);
    EXPECT_EQ(std::string(errors.Errors()[0]->GetText())
                  .rfind("error: Invalid Topology Specified for enclosure: RTR", 0),
              0u)
        << Texts(errors);
    const std::vector<std::string> codes = CodesSince(mark);
    // Neither writing nor clearing may show up in the log: a layout that cannot be built has to be
    // noticed before the first link table request, so that the device keeps the tables it had.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "code " + std::to_string(kLinkTableWrite)),
              0);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "code " + std::to_string(kLinkTableClear)),
              0);
    EXPECT_TRUE(Store().linkTables.empty());
}

TEST_F(SimTorvane, DiscoveryReadsTheBindingsOnce) {
    const std::size_t mark = stack.network.LogSize();
    auto found = NewTorvane();
    found->Discover(errors, progress);
    std::size_t reads = 0;
    for (const sim::SimLogEntry& entry : stack.network.Log(mark)) {
        // The pseudo-binding count, entry 0 of namespace table 133.
        const sim::Bytes& p = entry.request.payload;
        // The size is tested before the bytes are indexed, which skips shorter payloads of the
        // same request. Reads of other entries of table 133 differ in bytes 1 and 2 and are not
        // counted.
        if (entry.request.domain == 1 && entry.request.requestCode == 21 && p.size() >= 5 &&
            p[0] == 133 && p[1] == 0 && p[2] == 0) {
            ++reads;
        }
    }
    EXPECT_EQ(reads, 1u);
}

}  // namespace
}  // namespace qv::test
