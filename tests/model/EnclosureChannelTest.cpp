/*
 * Checks that a virtual channel can hold connectors of a real enclosure, report them by number,
 * compare them and refuse one that the enclosure does not know. Both enclosures get the same board
 * in the same slot, so their connectors differ only in owner until one assignment is changed.
 */
#include <gtest/gtest.h>

#include "foundation/ExceptionAccumulator.h"
#include "model/EnclosureTestSupport.h"
#include "model/VirtualChannel.h"
#include "model/ZoSignal.h"

namespace qv {
namespace {

using test::hardware::IOBoardOf;
using test::hardware::OnePath;

// Virtual channels reach enclosure connectors through the connector views.
class EnclosureChannels : public test::hardware::EnclosureFixture {
protected:
    void SetUp() override {
        EnclosureFixture::SetUp();
        Boards().AddIO(
            IOBoardOf(0x12, ZoCoreRootNode_Torvane, 16, 0, OnePath(ConnectorSignalType_Video)));
    }
};

TEST_F(EnclosureChannels, ChannelsAssignCompareAndListRealConnectors) {
    Enclosure a({"A", "", 4, ZoCoreRootNode_Torvane, 0x100});
    Enclosure b({"B", "", 4, ZoCoreRootNode_Torvane, 0x200});
    for (Enclosure* e : {&a, &b}) {
        // The lists must be rebuilt after the insert, because GetInputConnector returns null while
        // they are stale.
        e->InsertBoard(0x12, 2, ConfigNodeType_IOBoard);
        e->RebuildConnectorLists();
    }
    ZoSignal video("Cam", "Camera", ConnectorSignalType_Video);
    VirtualChannel mine(1, VirtualChannel::kSource, {{&video, nullptr}});
    VirtualChannel theirs(1, VirtualChannel::kSource, {{&video, nullptr}});
    mine.AssignConnector(a.GetInputConnector(3, 0), &video);
    theirs.AssignConnector(b.GetInputConnector(3, 0), &video);

    EnclosureRefSet enclosures;
    mine.GetEnclosures(enclosures);
    ASSERT_EQ(enclosures.size(), 1u);
    EXPECT_EQ(&(*enclosures.begin())->EnclosureNode(), &a);
    std::vector<std::int32_t> numbers;
    std::vector<std::int32_t> paths;
    mine.GetConnectorNumbersOfEnclosure(&a, numbers, paths);
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{3}));
    // The connector was fetched with path 0 but is reported with its real path, 1.
    EXPECT_EQ(paths, (std::vector<std::int32_t>{1}));

    ExceptionAccumulator errors;
    CompareFlags flags;
    EXPECT_EQ(mine.Compare(theirs, errors, flags), 100);  // same device numbers
    theirs.AssignConnector(b.GetInputConnector(4, 0), &video);
    // Cleared so that the incompatible grade tested below can only come from the second
    // comparison.
    flags.reset();
    EXPECT_LT(mine.Compare(theirs, errors, flags), 100);
    EXPECT_TRUE(flags.test(CompareGrade_Incompatible));

    // Names slot 2 of enclosure A but was built by hand and is not in its lists, which is why the
    // message gives connector 0 and not 40.
    Connector stray(40, 2, &a, 1, ConnectorSignalType_Video, ConnectorDirection_Input);
    try {
        mine.AssignConnector(&stray, &video);
        FAIL() << "assigned";
    } catch (QvError& e) {
        EXPECT_STREQ(e.GetText(), "error: Input for connector: 0 from enclosure: A is invalid.");
    }
    // The refused assignment has left the earlier connector in place.
    EXPECT_TRUE(mine.HoldsConnector(a.GetInputConnector(3, 0), &video));
}

}  // namespace
}  // namespace qv
