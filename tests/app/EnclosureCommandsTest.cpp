/*
 * Runs the commands that create, populate, expand, delete and select enclosures, and checks what
 * they leave in the model, the views and the message list. A test queues the answers its dialogs
 * will give, then invokes a command through the registry or calls the operation directly.
 * Afterwards it compares the nodes, the hints sent, the messages shown and the modified flag.
 * Records stay in the fixture between steps, so the loops that check hints clear them and the
 * modified flag before each case.
 */
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/DocumentTexts.h"
#include "app/HardwareCommandsTestSupport.h"
#include "app/HardwareTexts.h"
#include "app/OperationTexts.h"
#include "foundation/QvError.h"
#include "model/Halvex.h"
#include "model/Saberin.h"
#include "model/SerialPort.h"
#include "model/VirtualMatrix.h"

namespace qv {
namespace {

using test_support::HardwareCommandsTest;
using Population = test_support::ScriptedHardwareDialogs::Population;

using EnclosureCommandsTest = HardwareCommandsTest;

// --- Creating enclosures --------------------------------------------------------------------

struct NewEnclosureCase {
    std::uint32_t id;
    ZoCoreRootNode kind;
    std::int32_t slots;
    // Compared with the abbreviation of the new enclosure. Several rows share a text, so it does
    // not identify the model: three different commands give "New Torvane RTV".
    const char* description;
    // Compared for ZoCoreRootNode_TorvaneRTV rows alone; in the other rows the 0 is a filler and
    // is not checked.
    std::int32_t productType;
};

// All cases run in one document, so the enclosures pile up under the names E1, E2 and so on. The
// name comes from the scripted dialog, which shows that the command takes over what was entered
// there.
TEST_F(EnclosureCommandsTest, EachCommandCreatesItsModelNamedInTheBoardSlotDialog) {
    const std::vector<NewEnclosureCase> cases{
        {32785, ZoCoreRootNode_Torvane, 32, "New Torvane 256", 0},
        {32786, ZoCoreRootNode_Torvane128, 16, "New Torvane 128", 0},
        {34069, ZoCoreRootNode_16W, 18, "New Torvane RTV", 0},
        {34074, ZoCoreRootNode_TorvaneRTV, 8, "New Torvane RTV", 2},
        {34072, ZoCoreRootNode_TorvaneRTV, 16, "New Torvane RTV", 1},
        {34079, ZoCoreRootNode_TorvaneRTV, 4, "New Brevant RTV", 6},
        {34077, ZoCoreRootNode_TorvaneRTV, 8, "New Brevant RTV", 4},
        {34078, ZoCoreRootNode_TorvaneRTV, 16, "New Brevant RTV", 3},
        {34082, ZoCoreRootNode_TorvaneRTV, 32, "New Brevant RTV", 5},
        {32928, ZoCoreRootNode_4WR, 16, "New Quillet", 0},
        {32844, ZoCoreRootNode_Halvex8x4, 5, "New Halvex 8x4", 0},
        {34019, ZoCoreRootNode_Halvex8x8, 5, "New Halvex 8x8", 0},
        {32845, ZoCoreRootNode_Halvex12x8, 5, "New Halvex 12x8", 0},
        {34036, ZoCoreRootNode_Halvex8x4CPU32, 5, "New Halvex SD 8x4", 0},
        {34037, ZoCoreRootNode_Halvex8x8CPU32, 5, "New Halvex SD 8x8", 0},
        {34070, ZoCoreRootNode_Halvex12x4CPU32, 5, "New Halvex SD 12x4", 0},
        {34038, ZoCoreRootNode_Halvex12x8CPU32, 5, "New Halvex SD 12x8", 0},
        {32795, ZoCoreRootNode_4WTRa, 16, "New 4W-TR", 0},
    };
    int n = 0;
    for (const NewEnclosureCase& c : cases) {
        SCOPED_TRACE(c.id);
        ClearRecords();
        // Cleared for each case, so that the check further down proves this command set the flag
        // and not the one before it.
        Doc().SetModifiedFlag(false);
        // Starting on the other tab forces the command to switch. That switch accounts for the
        // SelectByName hint expected below; a command that starts on the hardware tab does not
        // send it.
        Doc().SetCurrentTab(ZoDocument::kVirtualMatrixTab);
        const std::string name = "E" + std::to_string(++n);
        dialogs_.populations.push_back({true, name, {}, false});
        ASSERT_TRUE(registry_.Invoke(c.id));
        auto* made = Find<Enclosure>(name, ConfigNodeType_Enclosure);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetRootNodeType(), c.kind);
        EXPECT_EQ(made->GetSlotCount(), c.slots);
        EXPECT_EQ(made->GetAbbreviation(), c.description);
        // The Halvex frames take their product type from their size.
        if (c.kind == ZoCoreRootNode_TorvaneRTV) {
            EXPECT_EQ(made->GetProductType(), c.productType);
        }
        // A new enclosure has no network id yet; 0 stands for none assigned.
        EXPECT_EQ(made->GetQvNetID(), 0u);
        // The dialog got the new enclosure; the hardware tab selects it.
        EXPECT_EQ(dialogs_.populationsShown.back(), made->GetId());
        EXPECT_EQ(Doc().GetCurrentTab(), ZoDocument::kHardwareTab);
        EXPECT_EQ(Doc().GetSelectedNodeName(), name);
        // The order counts: the selection by name is announced before the node itself is.
        EXPECT_EQ(Hints().Kinds(), (std::vector<ZoViewHintKind>{ZoViewHintKind::SelectByName,
                                                                 ZoViewHintKind::NodeAdded}));
        EXPECT_EQ(Hints().hints.back().nodeId, made->GetId());
        EXPECT_TRUE(Doc().IsModified());
        EXPECT_TRUE(Messages().empty());
    }
    // One enclosure for each row, 18 in all, so no command made a second one or removed an earlier
    // one.
    EXPECT_EQ(CountOfType(ConfigNodeType_Enclosure), cases.size());
}

TEST_F(EnclosureCommandsTest, HalvexCommandsMakeHalvexFrames) {
    // The same seven Halvex commands as in the table above. Find casts to the class asked for, so
    // a plain Enclosure with the right name would come back as null and fail here.
    for (std::uint32_t id : {32844u, 34019u, 32845u, 34036u, 34037u, 34070u, 34038u}) {
        const std::string name = fmt::format("H{}", id);
        dialogs_.populations.push_back({true, name, {}, false});
        ASSERT_TRUE(registry_.Invoke(id));
        EXPECT_NE(Find<Halvex>(name, ConfigNodeType_Enclosure), nullptr) << id;
    }
}

// The Saberin command opens two dialogs in turn: the first chooses the frame type, the second
// names the enclosure. Type 1 gives 4 slots and type 2 gives 6; no type means the first dialog was
// left.
TEST_F(EnclosureCommandsTest, SaberinSlotsFollowTheChosenFrameSize) {
    struct Case {
        std::optional<int> type;
        std::int32_t slots;  // 0: nothing made
    };
    for (const Case& c : {Case{1, 4}, Case{2, 6}, Case{std::nullopt, 0}}) {
        SCOPED_TRACE(c.slots);
        // Emptied for each case, so that the last one can prove the second dialog did not open.
        dialogs_.populationsShown.clear();
        dialogs_.saberinTypes.push_back(c.type);
        dialogs_.populations.push_back({true, "S" + std::to_string(c.slots), {}, false});
        ASSERT_TRUE(registry_.Invoke(CommandId::kNewSaberin));
        auto* made = Find<Saberin>("S" + std::to_string(c.slots), ConfigNodeType_Enclosure);
        if (c.slots == 0) {
            // Leaving the type dialog ends the command before anything is made.
            EXPECT_EQ(made, nullptr);
            EXPECT_TRUE(dialogs_.populationsShown.empty());
            // The answer queued for this case was not used, because the second dialog did not
            // open, so it is dropped.
            dialogs_.populations.clear();
            continue;
        }
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetSlotCount(), c.slots);
        EXPECT_EQ(made->GetAbbreviation(), "New Saberin");
    }
}

// Two enclosures share the placeholder name while the second dialog is open. Taking the new one
// back by name could hit the older one, so the test follows the older one by its id.
TEST_F(EnclosureCommandsTest, CancelRemovesOnlyTheNewEnclosureNotOneStillNamedByThePlaceholder) {
    // A first enclosure kept without a name: it still has the placeholder.
    dialogs_.populations.push_back({true, "", {}, false});
    ASSERT_TRUE(registry_.Invoke(CommandId::kNewTorvane128));
    auto* unnamed = Find<Enclosure>(HardwareText::kPlaceholderName, ConfigNodeType_Enclosure);
    ASSERT_NE(unnamed, nullptr);
    // The id is kept because it tells the two enclosures apart, which the name cannot do here.
    const std::uint32_t unnamedId = unnamed->GetId();

    ClearRecords();
    Doc().SetModifiedFlag(false);
    dialogs_.populations.push_back({false, "Ignored", {}, false});
    ASSERT_TRUE(registry_.Invoke(CommandId::kNewTorvane256));
    // One enclosure left and, by the next check, it is the older one: the new one was removed and
    // nothing else.
    EXPECT_EQ(CountOfType(ConfigNodeType_Enclosure), 1u);
    ASSERT_NE(Doc().LookupNode(unnamedId), nullptr);
    EXPECT_EQ(Doc().LookupNode(unnamedId)->GetName(), HardwareText::kPlaceholderName);
    // The dialog was shown the new enclosure, not the old one.
    EXPECT_NE(dialogs_.populationsShown.back(), unnamedId);
    // Made on the hardware tab, which was current already: the views hear
    // nothing.
    EXPECT_TRUE(Hints().hints.empty());
    EXPECT_EQ(Doc().GetCurrentTab(), ZoDocument::kHardwareTab);
    // Adding and then removing the new enclosure must not count as a change, although the document
    // still holds another node.
    EXPECT_FALSE(Doc().IsModified());
}

TEST_F(EnclosureCommandsTest, ADialogThatFailsCountsAsCancel) {
    Population failing;
    failing.fails = true;
    dialogs_.populations.push_back(failing);
    // Invoke still answers true, because the command was enabled and ran. The failure reaches the
    // user as a message, and the half-made enclosure is taken out again.
    ASSERT_TRUE(registry_.Invoke(CommandId::kNewTorvane256));
    EXPECT_TRUE(Model().IsEmpty());
    EXPECT_EQ(Messages(), std::vector<std::string>{"the board population dialog failed"});
    EXPECT_FALSE(Doc().IsModified());
}

TEST_F(EnclosureCommandsTest, AnEnclosureThatCannotBeMadeIsReportedByTheGuard) {
    EXPECT_FALSE(Doc().RunGuarded(
        [&] { AddEnclosure(Doc(), ZoCoreRootNode_FrontPanel, 4, "Not a frame", 0); }));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("Unable to create a new enclosure with name ????"),
              std::string::npos);
    EXPECT_TRUE(Model().IsEmpty());
    EXPECT_TRUE(dialogs_.populationsShown.empty());
}

TEST_F(EnclosureCommandsTest, ModelCommandsAreDisabledAndRefusedWhileBusy) {
    // The frame has to exist and be selected, since Manage Board Slots and the serial port
    // settings are disabled without a selected enclosure. Without it the first loop would fail for
    // those two.
    MakeEnclosure("Frame", ZoCoreRootNode_Torvane128, 16);
    Doc().SelectNode("Frame", ConfigNodeType_Enclosure, 0);
    const std::vector<std::uint32_t> ids{CommandId::kNewTorvane256, CommandId::kNewSaberin,
                                         CommandId::kNewLM10,       CommandId::kNewLM15Key40,
                                         CommandId::kBindableNodes, CommandId::kManageBoardSlots,
                                         CommandId::kModifySerialPortSettings};
    // Enabled first, so that the refusals below can be put down to the worker alone.
    for (std::uint32_t id : ids) EXPECT_TRUE(registry_.Query(id)->enabled) << id;
    MakeBusy();
    for (std::uint32_t id : ids) {
        EXPECT_FALSE(registry_.Query(id)->enabled) << id;
        EXPECT_FALSE(registry_.Invoke(id)) << id;
    }
    // Callers that reach the operations directly get the busy message.
    AddEnclosure(Doc(), ZoCoreRootNode_Torvane, 32, "New Torvane 256", 0);
    // Exactly one message, from the direct call: the refused Invoke calls above were silent. The
    // model still holds just the frame made at the start.
    EXPECT_EQ(Messages(), std::vector<std::string>{OperationText::kSystemBusy});
    EXPECT_EQ(CountOfType(ConfigNodeType_Enclosure), 1u);
    EXPECT_TRUE(dialogs_.populationsShown.empty());
}

// --- Manage Board Slots ---------------------------------------------------------------------

TEST_F(EnclosureCommandsTest, ManageBoardSlotsFollowsTheSelectedEnclosure) {
    Enclosure& frame = MakeEnclosure("Frame", ZoCoreRootNode_Torvane, 32, {0x0101});
    // Having an enclosure in the model is not enough; it must be the selected node.
    EXPECT_FALSE(registry_.Query(CommandId::kManageBoardSlots)->enabled);
    Doc().SelectNode("Frame", ConfigNodeType_Enclosure, frame.GetId());
    EXPECT_TRUE(registry_.Query(CommandId::kManageBoardSlots)->enabled);

    // The scripted edit lists pairs of slot and board id, with slots counted from 1. Here boards
    // go into slots 2 and 17, and the checks read those same slots back.
    dialogs_.populations.push_back({true, "", {{2, 0x0101}, {17, 0x0102}}, false});
    ASSERT_TRUE(registry_.Invoke(CommandId::kManageBoardSlots));
    EXPECT_EQ(frame.GetSlot(2)->GetBoardId(), 0x0101);
    EXPECT_EQ(frame.GetSlot(17)->GetBoardId(), 0x0102);
    // The hardware tab was current already: only the rebuild.
    ASSERT_EQ(Hints().hints.size(), 1u);
    EXPECT_EQ(Hints().hints[0], ZoViewHint::Named(ZoViewHintKind::Rebuild, "Frame"));
    EXPECT_TRUE(Doc().IsModified());
}

// The answer of ManageBoardSlots and the rebuild are separate matters. A cancelled dialog answers
// false, yet the views are rebuilt if it had already changed the model. An accepted dialog leads
// to a rebuild even when it edited nothing.
TEST_F(EnclosureCommandsTest, ManageBoardSlotsCancelChangesNothingUnlessTheDialogChangedTheModel) {
    Enclosure& frame = MakeEnclosure("Frame", ZoCoreRootNode_Torvane, 32, {0x0101});
    struct Case {
        Population edit;
        bool answer;
        // Stands for both effects together: one hint sent and the document marked as modified.
        bool rebuilt;
    };
    const std::vector<Case> cases{
        {{false, "", {}, false}, false, false},
        {{false, "", {}, true}, false, true},
        {{true, "", {}, false}, true, true},
    };
    for (const Case& c : cases) {
        ClearRecords();
        Doc().SetModifiedFlag(false);
        dialogs_.populations.push_back(c.edit);
        EXPECT_EQ(ManageBoardSlots(Doc(), &frame), c.answer);
        EXPECT_EQ(Hints().hints.size(), c.rebuilt ? 1u : 0u);
        EXPECT_EQ(Doc().IsModified(), c.rebuilt);
    }
    // Any other node: no dialog.
    const std::size_t shown = dialogs_.populationsShown.size();
    EXPECT_FALSE(ManageBoardSlots(Doc(), nullptr));
    EXPECT_EQ(dialogs_.populationsShown.size(), shown);
}

// --- Expanding --------------------------------------------------------------------------------

struct ExpandCase {
    const char* label;
    ZoCoreRootNode kind;
    std::int32_t slots;
    // Board ids from slot 1 onward, with 0 for an empty slot. A list shorter than the slot count
    // leaves the remaining slots empty.
    std::vector<std::uint16_t> before;
    std::vector<std::uint16_t> after;
    std::vector<std::string> messages;
    // Whether a board was put in, not whether the whole request succeeded. The row without a first
    // output has both a message and a filled input group, so it is true there.
    bool inserted;
};

// An empty slot takes the board of the slot before it, so a different board further on changes
// what follows. In the first row, slot 2 copies 0x0904 from slot 1, while slots 4 and 5 take
// 0x0903 from slot 3. A group whose first slot is empty has nothing to copy from and yields a
// message instead.
TEST_F(EnclosureCommandsTest, ExpansionFillsEmptySlotsFromTheSlotBeforeInTheirGroup) {
    const std::string firstInput =
        "The first input slot must be populated in order to complete this request.  Unable to "
        "expand enslosure.";
    const std::string firstSlot =
        "The first slot must be populated in order to complete this request.  Unable to expand "
        "enslosure.";
    const std::string firstOutput =
        "The first output slot must be populated in order to complete this request.  Unable to "
        "finish output expansion.";
    // The 4WTRa frame is split in half: with 8 slots, 1 to 4 are inputs and 5 to 8 outputs. With 5
    // slots each half has 5 / 2 = 2, so slot 5 stays empty. The 4WR frame has no fixed middle: its
    // 0x0602 board in slot 5 starts the outputs, so slots 2 to 4 take 0x0601 and 6 to 16 take
    // 0x0602. A missing first input stops the whole request, a missing first output just the
    // second half.
    const std::vector<ExpandCase> cases{
        {"halvex: one group", ZoCoreRootNode_Halvex8x4, 5, {0x0904, 0, 0x0903, 0, 0},
         {0x0904, 0x0904, 0x0903, 0x0903, 0x0903}, {}, true},
        {"saberin: one group", ZoCoreRootNode_Saberin, 4, {0x0a04}, {0x0a04, 0x0a04, 0x0a04, 0x0a04},
         {}, true},
        {"halvex without slot 1", ZoCoreRootNode_Halvex8x4, 5, {0, 0x0904}, {0, 0x0904, 0, 0, 0},
         {firstSlot}, false},
        {"inputs and outputs", ZoCoreRootNode_4WTRa, 8, {0x0801, 0, 0x0805, 0, 0x0802},
         {0x0801, 0x0801, 0x0805, 0x0805, 0x0802, 0x0802, 0x0802, 0x0802}, {}, true},
        {"no first input", ZoCoreRootNode_4WTRa, 8, {0, 0x0801}, {0, 0x0801, 0, 0, 0, 0, 0, 0},
         {firstInput}, false},
        {"no first output: inputs only", ZoCoreRootNode_4WTRa, 8, {0x0801},
         {0x0801, 0x0801, 0x0801, 0x0801, 0, 0, 0, 0}, {firstOutput}, true},
        {"quillet: the first output board ends the inputs", ZoCoreRootNode_4WR, 16,
         {0x0601, 0, 0, 0, 0x0602},
         {0x0601, 0x0601, 0x0601, 0x0601, 0x0602, 0x0602, 0x0602, 0x0602, 0x0602, 0x0602, 0x0602,
          0x0602, 0x0602, 0x0602, 0x0602, 0x0602},
         {}, true},
        {"odd count: last slot in neither group", ZoCoreRootNode_4WTRa, 5, {0x0801, 0, 0x0802},
         {0x0801, 0x0801, 0x0802, 0x0802, 0}, {}, true},
    };
    int n = 0;
    for (const ExpandCase& c : cases) {
        SCOPED_TRACE(c.label);
        ClearRecords();
        Doc().SetModifiedFlag(false);
        // The frames stay in the model from case to case, so each gets its own name.
        Enclosure& frame = MakeEnclosure(fmt::format("X{}", ++n), c.kind, c.slots, c.before);
        ExpandEnclosure(Doc(), frame);
        std::vector<std::uint16_t> after;
        frame.GetBoardIDs(after);
        EXPECT_EQ(after, c.after);
        EXPECT_EQ(Messages(), c.messages);
        const bool inserted = c.inserted;
        EXPECT_EQ(Doc().IsModified(), inserted);
        if (inserted) {
            // One rebuild for the whole expansion, however many slots were filled.
            ASSERT_EQ(Hints().hints.size(), 1u);
            EXPECT_EQ(Hints().hints[0], ZoViewHint::Named(ZoViewHintKind::Rebuild, frame.GetName()));
        } else {
            EXPECT_TRUE(Hints().hints.empty());
        }
        // A refused expansion is told to the user directly and leaves no entry among the
        // accumulated errors.
        EXPECT_EQ(App().GetErrorAccumulator().Count(), 0u);
    }
}

// --- Serial ports ---------------------------------------------------------------------------

TEST_F(EnclosureCommandsTest, SerialPortSettingsListTheSelectedEnclosureFirstAndAnnounceEachOne) {
    // With no enclosure in the document there is nothing to set, so the command is disabled.
    EXPECT_FALSE(registry_.Query(CommandId::kModifySerialPortSettings)->enabled);
    Enclosure& a = MakeEnclosure("A", ZoCoreRootNode_Torvane128, 16, {}, 0x100);
    Enclosure& b = MakeEnclosure("B", ZoCoreRootNode_Torvane128, 16, {}, 0x101);
    Enclosure& c = MakeEnclosure("C", ZoCoreRootNode_Torvane128, 16, {}, 0x102);
    // The loop below reads port 1 of this enclosure, so it must have one.
    ASSERT_GT(b.GetSerialPortCount(), 0);
    // The middle one is selected on purpose: B, A, C can then be neither the model order A, B, C
    // nor a reversed one.
    Doc().SelectNode("B", ConfigNodeType_Enclosure, b.GetId());

    struct Case {
        std::optional<SerialPortDialogResult> result;  // none: the script is empty (Cancel)
        bool announced;
    };
    // A stopped download is announced like a change, since the settings were edited before the
    // download ended. By the third case the port is already at 4800 baud, so the announcement
    // follows the dialog's result and not a comparison of old and new settings.
    for (const Case& each : {Case{std::nullopt, false},
                             Case{SerialPortDialogResult::Changed, true},
                             Case{SerialPortDialogResult::DownloadStopped, true}}) {
        ClearRecords();
        Doc().SetModifiedFlag(false);
        if (each.result) dialogs_.serialEdits.push_back({*each.result, 1, ZoCoreSerialBaud_4800});
        ASSERT_TRUE(registry_.Invoke(CommandId::kModifySerialPortSettings));
        EXPECT_EQ(dialogs_.serialListsShown.back(), (std::vector<std::string>{"B", "A", "C"}));
        EXPECT_EQ(dialogs_.serialPortsShown.back(), nullptr);
        EXPECT_EQ(Doc().IsModified(), each.announced);
        if (each.announced) {
            // Every listed enclosure is announced, in the order the dialog listed them and not in
            // model order.
            EXPECT_EQ(Hints().hints,
                      (std::vector<ZoViewHint>{{ZoViewHintKind::NodeChanged, b.GetId()},
                                               {ZoViewHintKind::NodeChanged, a.GetId()},
                                               {ZoViewHintKind::NodeChanged, c.GetId()}}));
            EXPECT_EQ(b.GetSerialPort(1)->GetBaud(), ZoCoreSerialBaud_4800);
        } else {
            EXPECT_TRUE(Hints().hints.empty());
        }
    }
}

// --- Deleting -------------------------------------------------------------------------------

TEST_F(EnclosureCommandsTest, ANodeNothingDependsOnGoesWithoutAskingAndTheViewsLetGoFirst) {
    OpenSample();
    ConfigNode* panel = Doc().FindNodeByName("STAT-A");
    ASSERT_NE(panel, nullptr);
    // Taken before the deletion, because the pointer must not be used once the node is gone.
    const std::uint32_t id = panel->GetId();
    EXPECT_TRUE(DeleteNode(Doc(), panel));
    // No question was put to the user, as nothing else in the sample uses this node.
    EXPECT_TRUE(dialogs_.impacts.empty());
    EXPECT_EQ(Doc().LookupNode(id), nullptr);
    ASSERT_EQ(Hints().hints.size(), 1u);
    EXPECT_EQ(Hints().hints[0], ZoViewHint(ZoViewHintKind::NodeDeleted, id));
    EXPECT_TRUE(Hints().nodeHeld[0]);  // sent while the node still existed
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(EnclosureCommandsTest, DeletingAnEnclosureThatVMsUseAsksFirst) {
    OpenSample();
    auto* router = Find<Enclosure>("RTR-A", ConfigNodeType_Enclosure);
    ASSERT_NE(router, nullptr);
    const std::uint32_t id = router->GetId();

    // Declined: the enclosure stays and nobody is told.
    dialogs_.deletions.push_back(false);
    EXPECT_FALSE(DeleteNode(Doc(), router));
    ASSERT_EQ(dialogs_.impacts.size(), 1u);
    const DeleteImpact& impact = dialogs_.impacts[0];
    // The loop below would pass on an empty list, so the list is checked first.
    ASSERT_FALSE(impact.nodes.empty());
    for (const ConfigNode* node : impact.nodes) {
        EXPECT_EQ(node->GetNodeType(), ConfigNodeType_VirtualMatrix) << node->GetName();
    }
    // The category is named once, however many virtual matrices are affected.
    EXPECT_EQ(impact.categories, std::vector<ConfigNodeType>{ConfigNodeType_VirtualMatrix});
    EXPECT_EQ(impact.explanations,
              std::vector<std::string>{"Connectors will be unassigned from every Virtual Channel."});
    EXPECT_NE(Doc().LookupNode(id), nullptr);
    EXPECT_TRUE(Hints().hints.empty());
    EXPECT_FALSE(Doc().IsModified());

    // Confirmed.
    dialogs_.deletions.push_back(true);
    // The pointer is still good here, because the declined attempt left the node in place.
    EXPECT_TRUE(DeleteNode(Doc(), router));
    EXPECT_EQ(Doc().LookupNode(id), nullptr);
    // The affected virtual matrices are not announced one by one; the hint for the deleted node is
    // the only one.
    EXPECT_EQ(Hints().Kinds(), std::vector<ZoViewHintKind>{ZoViewHintKind::NodeDeleted});
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(EnclosureCommandsTest, DeletingTheLastNodeLeavesTheDocumentUnmodified) {
    Enclosure& only = MakeEnclosure("Only", ZoCoreRootNode_Torvane128, 16);
    // Set by hand, so that the deletion has to clear the flag: an empty document has nothing worth
    // saving.
    Doc().SetModifiedFlag(true);
    EXPECT_TRUE(DeleteNode(Doc(), &only));
    EXPECT_TRUE(Model().IsEmpty());
    EXPECT_FALSE(Doc().IsModified());
    // Null is answered with false, as nothing was deleted.
    EXPECT_FALSE(DeleteNode(Doc(), nullptr));
}

TEST_F(EnclosureCommandsTest, AFailedDeletionRebuildsTheViewsReportsAndAnswersFalse) {
    MakeEnclosure("Kept", ZoCoreRootNode_Torvane128, 16);
    // A node the model does not hold cannot be deleted from it.
    SimpleController stray(ZoCoreRootNode_LM10Controller, 0, "Stray", "None");
    Doc().SetModifiedFlag(false);
    // RemoveNode is called directly, which leaves out the question DeleteNode may ask.
    EXPECT_FALSE(RemoveNode(Doc(), stray));
    // The views are told before the deletion is tried, so they have already let go of the node
    // when it fails. The rebuild then brings them back in line with the model, which has not
    // changed.
    EXPECT_EQ(Hints().Kinds(), (std::vector<ZoViewHintKind>{ZoViewHintKind::NodeDeleted,
                                                             ZoViewHintKind::Rebuild}));
    ASSERT_EQ(App().GetErrorAccumulator().Count(), 1u);
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(CountOfType(ConfigNodeType_Enclosure), 1u);
}

// --- Views and selection ------------------------------------------------------------------------

TEST_F(EnclosureCommandsTest, ViewCommandsSwitchTabsAndCheckTheCurrentOne) {
    EXPECT_TRUE(registry_.Query(CommandId::kHardwareView)->checked);
    EXPECT_FALSE(registry_.Query(CommandId::kVirtualMatrixView)->checked);
    ASSERT_TRUE(registry_.Invoke(CommandId::kVirtualMatrixView));
    EXPECT_EQ(Doc().GetCurrentTab(), ZoDocument::kVirtualMatrixTab);
    EXPECT_FALSE(registry_.Query(CommandId::kHardwareView)->checked);
    EXPECT_TRUE(registry_.Query(CommandId::kVirtualMatrixView)->checked);
    ASSERT_TRUE(registry_.Invoke(CommandId::kHardwareView));
    EXPECT_EQ(Doc().GetCurrentTab(), ZoDocument::kHardwareTab);
    // One hint for each of the two switches, carrying no node name.
    EXPECT_EQ(Hints().hints, (std::vector<ZoViewHint>(
                                 2, ZoViewHint::Named(ZoViewHintKind::SelectionChanged))));
    // Switching views never waits for a worker.
    MakeBusy();
    EXPECT_TRUE(registry_.Invoke(CommandId::kVirtualMatrixView));

    // The worker is still in its slot, so the signal names dialog opens while the document is busy
    // too. It opens on its first tab, number 0.
    ASSERT_TRUE(registry_.Invoke(CommandId::kSignalNames));
    EXPECT_EQ(dialogs_.signalTabs, std::vector<int>{0});
}

// Each tab remembers its own selection, so the test selects one node on each and then looks at
// both after the reset.
TEST_F(EnclosureCommandsTest, ResetSelectionForgetsTheTabsItNames) {
    struct Case {
        int which;
        bool hardwareKept;
        bool vmKept;
    };
    // 0 clears the hardware tab, 1 the virtual matrix tab and 3 both. These are plain values and
    // not bits: 7 contains the bits of 3 but clears nothing, and neither does 2.
    for (const Case& c : {Case{0, false, true}, Case{1, true, false}, Case{2, true, true},
                          Case{3, false, false}, Case{7, true, true}}) {
        SCOPED_TRACE(c.which);
        // Both selections are made afresh for every case, since the case before may have cleared
        // them.
        Doc().SetCurrentTab(0);
        Doc().SelectNode("RTR", ConfigNodeType_Enclosure, 5);
        Doc().SetCurrentTab(1);
        Doc().SelectNode("Program", ConfigNodeType_VirtualMatrix, 6);
        ResetSelection(Doc(), c.which);
        EXPECT_EQ(Doc().GetSelectedNodeName(), c.vmKept ? "Program" : "");
        EXPECT_EQ(Doc().GetSelectedNodeKey(), 6u);  // ids stay
        Doc().SetCurrentTab(0);
        EXPECT_EQ(Doc().GetSelectedNodeName(), c.hardwareKept ? "RTR" : "");
        // The type goes back to unclassified together with the name.
        EXPECT_EQ(Doc().GetSelectedNodeType(),
                  c.hardwareKept ? ConfigNodeType_Enclosure : ConfigNodeType_Unclassified);
    }
}

}  // namespace
}  // namespace qv
