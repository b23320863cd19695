// The device operations of the enclosure models against a scripted device:
// the values they read (outside input, checked before use), the values they
// write, and the physical-matrix flags addressed by signal path.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "EnclosureOperationsTestSupport.h"
#include "devices/enclosures/EnclosureModelOperations.h"
#include "devices/requests/DeviceNamespace.h"
#include "modelaccess/EnclosureModelsTestSupport.h"
#include "model/Matrix.h"
#include "model/Quillet.h"
#include "model/Torvane.h"

namespace qv {
namespace {

using Lines = std::vector<std::string>;

constexpr std::uint32_t kModelOpsFrame = 0x001005;
// A status other than success. Queued ahead of a request, it makes that request fail.
constexpr StatusWord kRefused = 0x00010203u;
constexpr std::uint8_t kTopologyTable = DeviceNamespaceTable_Topology;

// Gives each test its own 32-slot frame, addressed at the destination the scripted sessions are
// opened for. Tests reach it through Frame(), and the fixture keeps ownership.
class EnclosureModelOps : public test::EnclosureOperationsTest {
protected:
    void SetUp() override {
        // The base is set up before the frame is built, and TearDown runs the other way round, so
        // the frame is gone before the base takes its own state down.
        EnclosureOperationsTest::SetUp();
        frame_ = std::make_unique<Torvane>(
            EnclosureRecord{"RTR", "", 32, ZoCoreRootNode_Torvane, kModelOpsFrame}, 18);
    }
    void TearDown() override {
        frame_.reset();
        EnclosureOperationsTest::TearDown();
    }
    Torvane& Frame() { return *frame_; }
    // Scripts the three entries a layout is stored in: the first index selects inputs, outputs or
    // replication level, and the second stays 0.
    void Topology(const std::string& inputs, const std::string& outputs,
                  const std::string& level) {
        link.script.names[{kTopologyTable, 0, 0}] = inputs;
        link.script.names[{kTopologyTable, 1, 0}] = outputs;
        link.script.names[{kTopologyTable, 2, 0}] = level;
    }

private:
    std::unique_ptr<Torvane> frame_;
};

TEST_F(EnclosureModelOps, TheNamespaceTopologyIsReadAsThreeNumbers) {
    struct Case {
        const char* inputs;
        const char* outputs;
        const char* level;
        NamespaceTopology expected;
    };
    // 2147483647 is the largest value kept, and 2147483648, one more, already reads as 0. Text
    // counts only if all of it is a number: "12x" gives 0, not 12. These entries still count as
    // read, so the result has a value.
    const Case cases[] = {
        {"80", "80", "0", {80, 80, 0}},
        {"64", "64", "1", {64, 64, 1}},
        // Numbers no frame has stay numbers the layout rules pass over;
        // beyond the int range they read as 0.
        {"4294967295", "2147483648", "2147483647", {0, 0, 2147483647}},
        {"", "abc", "12x", {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inputs);
        Topology(c.inputs, c.outputs, c.level);
        const std::optional<NamespaceTopology> read =
            enclosure_ops::GetTopologyInNamespace(Frame(), errors);
        // An assertion that ends the test, because the lines below dereference the optional.
        ASSERT_TRUE(read.has_value()) << errors.Summary();
        EXPECT_EQ(read->inputs, c.expected.inputs);
        EXPECT_EQ(read->outputs, c.expected.outputs);
        EXPECT_EQ(read->replicationLevel, c.expected.replicationLevel);
    }
    // A missing entry: nothing, one warning.
    link.script.names.erase({kTopologyTable, 2, 0});
    // Two of the three entries are still there, yet nothing is returned: a layout is read whole or
    // not at all.
    EXPECT_FALSE(enclosure_ops::GetTopologyInNamespace(Frame(), errors).has_value());
    // A count of exactly one also shows that the unreadable texts above were turned into 0 without
    // an error.
    ASSERT_EQ(errors.Errors().size(), 1u);
    EXPECT_EQ(errors.Errors()[0]->GetRating(), ErrorRating_Warning);
}

// The oversized entries read as 0, and a layout of 0 by 0 does not become the matrix size:
// discovery still succeeds and makes a single matrix with 256 inputs.
TEST_F(EnclosureModelOps, AnOutOfRangeNamespaceLayoutGivesTheFullSizeMatrix) {
    Topology("4294967295", "4294967295", "0");
    link.script.names[{kTopologyTable, 2, 0}] = "0";
    test::Populate(Frame(), 0x0101, 0x0102);
    ASSERT_TRUE(Frame().DiscoverTopology(errors, progress)) << errors.Summary();
    ASSERT_EQ(Frame().GetMatrixCount(), 1);
    EXPECT_EQ(Frame().GetMatrix(1)->GetInputCount(), 256);
}

TEST_F(EnclosureModelOps, TheLayoutWrittenIsThreeDecimalEntries) {
    EXPECT_TRUE(enclosure_ops::SetTopologyInNamespace(Frame(), errors, {80, 80, 2}));
    // Negative numbers are not refused: -1 and -5 are both written as 0, and the call still
    // succeeds.
    EXPECT_TRUE(enclosure_ops::SetTopologyInNamespace(Frame(), errors, {-1, 64, -5}));
    const Lines log = Log();
    ASSERT_EQ(log.size(), 6u);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix and
    // leaves the rest of the line open.
    EXPECT_EQ(log[0].rfind("SetNamespace 134 0 0 [80]", 0), 0u) << log[0];
    EXPECT_EQ(log[2].rfind("SetNamespace 134 2 0 [2]", 0), 0u) << log[2];
    EXPECT_EQ(log[3].rfind("SetNamespace 134 0 0 [0]", 0), 0u) << log[3];
    EXPECT_EQ(log[5].rfind("SetNamespace 134 2 0 [0]", 0), 0u) << log[5];
}

TEST_F(EnclosureModelOps, FactorAndReplicationLevel) {
    link.script.aspi = 4;
    link.script.replication.level = 2;
    // Differs from the level, so returning the wrong field of the answer would show.
    link.script.replication.startNode = 9;
    EXPECT_EQ(enclosure_ops::GetASPIConversionFactor(Frame(), errors), 4);
    EXPECT_EQ(enclosure_ops::GetReplicationLevel(Frame(), errors), 2);
    EXPECT_EQ(Log(), (Lines{"Aspi", "Replication"}));
    // Statuses are used up one per request, so two are queued: the first fails the factor and the
    // second the replication level. The two failures are rated differently.
    Fail(kRefused);
    Fail(kRefused);
    EXPECT_FALSE(enclosure_ops::GetASPIConversionFactor(Frame(), errors).has_value());
    EXPECT_FALSE(enclosure_ops::GetReplicationLevel(Frame(), errors).has_value());
    ASSERT_EQ(errors.Errors().size(), 2u);
    EXPECT_EQ(errors.Errors()[0]->GetRating(), ErrorRating_Warning);  // the factor
    EXPECT_EQ(errors.Errors()[1]->GetRating(), ErrorRating_Error);
}

TEST_F(EnclosureModelOps, MatrixDimensionsARequestCannotHoldAreRefused) {
    Quillet q({"Q", "", 16, ZoCoreRootNode_4WR, kModelOpsFrame}, 4);
    EXPECT_TRUE(enclosure_ops::SetMatrixDimensions(q, errors, 16, 48));
    EXPECT_EQ(Log(), Lines{"SetMatrixDimensions 3 16 48"});
    // 70000 would wrap to 4464 if cut to 16 bits, and -1 would turn into 65535. Each pair has one
    // good dimension, so a single bad one is enough to refuse the request.
    for (const auto& [inputs, outputs] : {std::pair{70000, 4}, std::pair{4, -1}}) {
        // The log and errors are cleared for each pair, so the empty log and the count of one
        // apply to that pair alone.
        link.script.log.clear();
        errors.Clear();
        EXPECT_FALSE(enclosure_ops::SetMatrixDimensions(q, errors, inputs, outputs));
        EXPECT_TRUE(Log().empty());
        ASSERT_EQ(errors.Errors().size(), 1u);
        EXPECT_EQ(Messages()[0].rfind("Failed to set Matrix Dimensions for device at 0x001005", 0),
                  0u)
            << Messages()[0];
    }
}

TEST_F(EnclosureModelOps, PhysicalMatrixFlagsGoByTheMatrixSignalPath) {
    // Two matrices on path 3: both address flag number 3, in either direction.
    Matrix first(3, 1, 16, 1, 16, 1, "M1", &Frame());
    // The second matrix on the path, with connectors from 17 on, so using its own number instead
    // of the path would give 2 and not 3.
    Matrix second(3, 2, 16, 17, 16, 17, "M2", &Frame());
    EXPECT_EQ(enclosure_ops::PhysicalMatrixFlagNumber(first), 3);
    EXPECT_EQ(enclosure_ops::PhysicalMatrixFlagNumber(second), 3);
    link.script.matrixFlags = 0x11;
    // The value written, 0x22, appears in the log as decimal 34. It differs from the scripted
    // 0x11, so the read below must return the device's answer and not the value just sent.
    EXPECT_TRUE(enclosure_ops::ConfigurePhysicalMatrixFlags(second, errors, 0x22));
    EXPECT_EQ(enclosure_ops::DiscoverPhysicalMatrixFlags(second, errors), 0x11u);
    // Sent as the number less one.
    EXPECT_EQ(Log(), (Lines{"SetMatrixFlags 2 34", "MatrixFlags 2"}));
    EXPECT_EQ(link.script.destinations.back(), kModelOpsFrame);

    // A matrix outside an enclosure, or on a path no request byte holds:
    // nothing is sent.
    link.script.log.clear();
    Matrix loose(1, 1, 16, 1, 16, 1, "L", nullptr);
    // Path 300 is above 255, the most a byte holds; cut to a byte it would address another path's
    // flags.
    Matrix wide(300, 1, 16, 1, 16, 1, "W", &Frame());
    EXPECT_FALSE(enclosure_ops::ConfigurePhysicalMatrixFlags(loose, errors, 1));
    EXPECT_FALSE(enclosure_ops::DiscoverPhysicalMatrixFlags(wide, errors).has_value());
    EXPECT_TRUE(Log().empty());

    // A refused read: nothing, one warning.
    Fail(kRefused);
    EXPECT_FALSE(enclosure_ops::DiscoverPhysicalMatrixFlags(first, errors).has_value());
    // One error in total: the two refusals above, where nothing was sent, added none.
    ASSERT_EQ(errors.Errors().size(), 1u);
    EXPECT_EQ(errors.Errors()[0]->GetRating(), ErrorRating_Warning);
}

}  // namespace
}  // namespace qv
