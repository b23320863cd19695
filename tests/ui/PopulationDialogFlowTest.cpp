// The board population, topology and Saberin type dialogs on screen
// (offscreen), opened by the commands through the Qt dialog port.

// The application test support first: it names things Qt defines as macros.
#include "app/HardwareCommandsTestSupport.h"
#include "model/Matrix.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "ui/QtPorts.h"
#include "ui/UiTestSupport.h"
#include "ui/dialogs/SetPopulationsDialog.h"
#include "ui/dialogs/TopologyDialogs.h"
#include "ui/dialogs/logic/PopulationApplyTexts.h"
#include "ui/framework/ZoListControl.h"

namespace qv::ui {
namespace {

using test_support::Click;
using test_support::SaveScreenshot;
using test_support::WhenModalShows;
using test_support::WithQtApp;
namespace Id = population_id;

// Types the text into the edit as keys, after emptying it.
void Type(QWidget& dialog, int id, const std::string& text) {
    // An ASSERT in a helper leaves only that helper, so a missing edit is recorded as a failure
    // while the calling test runs on.
    auto* edit = qobject_cast<QLineEdit*>(findCtl(dialog, id));
    ASSERT_NE(edit, nullptr) << id;
    edit->setFocus();
    edit->clear();
    for (char c : text) {
        // The key code is 0 because a line edit inserts the text the event carries. Going through
        // key events puts each character through any validator and emits textEdited, neither of
        // which setText would do.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(c)));
        QApplication::sendEvent(edit, &press);
    }
    // Catches a character that the edit dropped or altered, which would otherwise surface later as
    // a puzzling failure in the dialog's result.
    ASSERT_EQ(edit->text().toStdString(), text);
}

void PressEscape(QWidget& dialog) {
    // Escape goes to the dialog itself and not to a button, so this takes QDialog's own path for
    // rejecting.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &press);
}

// Selects the board row of that ID in the board list and inserts it into
// the slot rows (0-based).
void InsertInto(QWidget& dialog, const std::string& boardId, std::vector<int> rows) {
    auto* boards = qobject_cast<QTreeWidget*>(findCtl(dialog, Id::kBoardList));
    auto* slotList = qobject_cast<QTreeWidget*>(findCtl(dialog, Id::kSlotList));
    ASSERT_NE(boards, nullptr);
    ASSERT_NE(slotList, nullptr);
    bool found = false;
    for (int i = 0; i < boards->topLevelItemCount(); ++i) {
        // Column 4 holds the board ID as text, and the match is exact: "0x000101" finds a row
        // where "0x101" would not.
        if (boards->topLevelItem(i)->text(4).toStdString() == boardId) {
            boards->clearSelection();
            boards->topLevelItem(i)->setSelected(true);
            found = true;
            break;
        }
    }
    ASSERT_TRUE(found) << boardId;
    // Without this, slots selected by an earlier call would get this board too: after inserting
    // into {0, 1}, a call for {16} would overwrite the first two. The rows passed in must exist,
    // since topLevelItem gives null beyond the end of the list.
    slotList->clearSelection();
    for (int slot : rows) slotList->topLevelItem(slot)->setSelected(true);
    Click(dialog, Id::kInsertBoard);
}

// Runs the hardware commands against real Qt dialogs. Bases are constructed in the order listed,
// so WithQtApp is set up before HardwareCommandsTest and before qtDialogs_, and is torn down after
// both; keep it first.
class PopulationDialogFlowTest : private WithQtApp, public test_support::HardwareCommandsTest {
protected:
    IDialogs& DialogPort() override { return qtDialogs_; }
    // The board IDs indexed by 0-based slot, the same numbering as the rows of the slot list.
    std::vector<std::uint16_t> Boards(const Enclosure& enclosure) const {
        std::vector<std::uint16_t> ids;
        enclosure.GetBoardIDs(ids);
        return ids;
    }
    QtDialogs qtDialogs_;
};

TEST_F(PopulationDialogFlowTest, ANewTorvaneIsAddedOnlyOnceItsIdIsAccepted) {
    // Both flags start false and are set only inside the callback, so a dialog that never shows,
    // or a callback that an ASSERT ends early, still fails the test after Invoke.
    bool refusedUnchanged = false;
    bool shown = false;
    // The callback has to be registered before the command is invoked, because a modal dialog
    // holds up Invoke until something closes it.
    WhenModalShows([&](QWidget& dialog) {
        shown = true;
        ASSERT_NE(qobject_cast<SetPopulationsDialog*>(&dialog), nullptr);
        InsertInto(dialog, "0x000101", {0, 1});
        InsertInto(dialog, "0x000102", {16});
        Type(dialog, Id::kName, "Edit Suite");
        Type(dialog, Id::kQvNetId, "ffffff");
        // The inserted boards' names widen the slot list: the dialog grows
        // with it, so that the last column ("Board ID") of both lists shows
        // whole.
        auto* slotList = dynamic_cast<ZoListControl*>(findCtl(dialog, Id::kSlotList));
        ASSERT_NE(slotList, nullptr);
        // Lets pending layout and resize events run first; the widths measured below would
        // otherwise be those from before the insertion.
        QApplication::processEvents();
        EXPECT_LE(slotList->ColumnsWidth(), slotList->width());
        // Maps the list's right edge into dialog coordinates, so a list that is wide enough but
        // runs past the dialog's border fails as well.
        EXPECT_LE(slotList->mapTo(&dialog, QPoint(slotList->width(), 0)).x(), dialog.width());
        auto* boardList = dynamic_cast<ZoListControl*>(findCtl(dialog, Id::kBoardList));
        ASSERT_NE(boardList, nullptr);
        EXPECT_LE(boardList->ColumnsWidth(), boardList->width());
        SaveScreenshot(dialog, "board-population-new-torvane");
        auto* fresh = Find<Enclosure>("????", ConfigNodeType_Enclosure);
        ASSERT_NE(fresh, nullptr);
        const auto boards = Boards(*fresh);
        const int matrices = fresh->GetMatrixCount();
        // Control 1 accepts the dialog; the other tests use 2 to cancel.
        Click(dialog, 1);
        // Refused: still open, and the model as it was.
        refusedUnchanged = dialog.isVisible() && Boards(*fresh) == boards &&
                           boards == std::vector<std::uint16_t>(32, 0) &&
                           fresh->GetMatrixCount() == matrices && fresh->GetQvNetID() == 0 &&
                           fresh->GetName() == "????";
        Type(dialog, Id::kQvNetId, "0x1A2B");
        Click(dialog, 1);
    });
    ASSERT_TRUE(registry_.Invoke(CommandId::kNewTorvane256));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(refusedUnchanged);
    // Exactly one message: the first click was refused, and the second, with 0x1A2B, added no
    // complaint.
    EXPECT_EQ(Messages(), std::vector<std::string>{
                              "That ID value is invalid or reserved.  Please enter a different value."});
    auto* made = Find<Enclosure>("Edit Suite", ConfigNodeType_Enclosure);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetQvNetID(), 0x1a2bu);
    const auto boards = Boards(*made);
    // The list's "0x000101" arrives in the model as the 16-bit value 0x0101, in both of the slots
    // selected together.
    EXPECT_EQ(boards[0], 0x0101);
    EXPECT_EQ(boards[1], 0x0101);
    EXPECT_EQ(boards[16], 0x0102);
    EXPECT_GE(made->GetMatrixCount(), 1);
    ASSERT_FALSE(Hints().hints.empty());
    EXPECT_EQ(Hints().hints.back().kind, ZoViewHintKind::NodeAdded);
    // Pins the number behind the enumerator, so reordering the enum fails here.
    EXPECT_EQ(static_cast<int>(Hints().hints.back().kind), 1);
    EXPECT_EQ(Hints().hints.back().nodeId, made->GetId());
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(PopulationDialogFlowTest, ATopologyChangeStaysAfterCancelAndTheViewsAreRebuilt) {
    OpenSample();
    auto* router = Find<Enclosure>("RTR-A", ConfigNodeType_Enclosure);
    ASSERT_NE(router, nullptr);
    // The board slot command is given no node, so the selection made here tells it which enclosure
    // to work on.
    Doc().SelectNode("RTR-A", ConfigNodeType_Enclosure, router->GetId());
    // Cleared after the setup, so that the modified flag checked at the end can come only from the
    // command.
    Doc().SetModifiedFlag(false);
    // Whatever the sample's VMs: go on at every question.
    ports_.prompt.answers = {PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes};
    bool topologyShown = false;
    std::string firstMatrixSize;
    WhenModalShows([&](QWidget& dialog) {
        SaveScreenshot(dialog, "board-population-sample");
        // The inner callback is registered before the click that opens the topology dialog, since
        // that click does not return until the nested dialog closes.
        WhenModalShows([&](QWidget& topology) {
            topologyShown = true;
            EXPECT_EQ(topology.windowTitle().toStdString(), "Identify Torvane Matrix Structure");
            // The sample's two 128 x 128 matrices become one of 256 x 256.
            EXPECT_TRUE(qobject_cast<QRadioButton*>(findCtl(topology, topology_id::kChoices[1]))
                            ->isChecked());
            Click(topology, topology_id::kChoices[0]);
            SaveScreenshot(topology, "topology-256-changed");
            Click(topology, 1);
        });
        Click(dialog, Id::kChangeMatrixResource);
        // A plain if and not an ASSERT, so that the cancel click below is reached even without a
        // list. The size then stays empty and fails the comparison after Invoke.
        auto* matrices = qobject_cast<QTreeWidget*>(findCtl(dialog, Id::kMatrixList));
        if (matrices != nullptr && matrices->topLevelItemCount() > 0) {
            firstMatrixSize = matrices->topLevelItem(0)->text(2).toStdString();
        }
        // Cancels the population dialog after the topology was accepted; the checks that follow
        // expect the new matrix to remain.
        Click(dialog, 2);
    });
    registry_.Invoke(CommandId::kManageBoardSlots);
    EXPECT_TRUE(topologyShown);
    // One matrix of 256 x 256 now, listed in the dialog.
    EXPECT_EQ(firstMatrixSize, "256x256");
    ASSERT_NE(router->GetMatrix(1), nullptr);
    // 256 inputs on a single matrix, where the sample had 128 on each of two.
    EXPECT_EQ(router->GetMatrix(1)->GetTotalInputCount(), 256);
    ASSERT_FALSE(Hints().hints.empty());
    EXPECT_EQ(Hints().hints.back(), ZoViewHint::Named(ZoViewHintKind::Rebuild, "RTR-A"));
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(PopulationDialogFlowTest, CancelWithoutATopologyChangeLeavesTheDocumentAlone) {
    OpenSample();
    auto* router = Find<Enclosure>("RTR-B", ConfigNodeType_Enclosure);
    ASSERT_NE(router, nullptr);
    Doc().SelectNode("RTR-B", ConfigNodeType_Enclosure, router->GetId());
    Doc().SetModifiedFlag(false);
    WhenModalShows([&](QWidget& dialog) { Click(dialog, 2); });
    registry_.Invoke(CommandId::kManageBoardSlots);
    EXPECT_FALSE(Doc().IsModified());
    // Other kinds of hint are allowed here; only a rebuild would mean that cancelling had changed
    // something.
    for (const ZoViewHint& hint : Hints().hints) EXPECT_NE(hint.kind, ZoViewHintKind::Rebuild);
}

// --- Saberin type ----------------------------------------------------------------------------

TEST_F(PopulationDialogFlowTest, EscapeOnTheSaberinTypeMakesNoEnclosure) {
    bool shown = false;
    WhenModalShows([&](QWidget& dialog) {
        shown = true;
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Saberin Type");
        auto* twoRU = qobject_cast<QRadioButton*>(findCtl(dialog, saberin_id::k2RU));
        auto* threeRU = qobject_cast<QRadioButton*>(findCtl(dialog, saberin_id::k3RU));
        ASSERT_NE(twoRU, nullptr);
        ASSERT_NE(threeRU, nullptr);
        EXPECT_TRUE(twoRU->isChecked());
        EXPECT_FALSE(threeRU->isChecked());
        SaveScreenshot(dialog, "saberin-type");
        PressEscape(dialog);
    });
    // Invoke still returns true after Escape: the command ran, although it made nothing.
    ASSERT_TRUE(registry_.Invoke(CommandId::kNewSaberin));
    EXPECT_TRUE(shown);
    EXPECT_EQ(CountOfType(ConfigNodeType_Enclosure), 0u);
    EXPECT_FALSE(Doc().IsModified());
}

TEST_F(PopulationDialogFlowTest, TheSaberinTypeGivesTheSlotCountOfThePopulationDialog) {
    struct Case {
        int radio;
        int slotCount;
    };
    for (const Case& c : {Case{saberin_id::k2RU, 4}, Case{saberin_id::k3RU, 6}}) {
        SCOPED_TRACE(c.slotCount);
        // No list can have -1 rows, so a population dialog that never appeared is told apart from
        // one with an empty slot list.
        int listed = -1;
        WhenModalShows([&](QWidget& type) {
            Click(type, c.radio);
            // Registered before the OK click, because the population dialog follows once the type
            // is accepted. With k2RU chosen it should list 4 slots, with k3RU 6.
            WhenModalShows([&](QWidget& population) {
                auto* slotList = qobject_cast<QTreeWidget*>(findCtl(population, Id::kSlotList));
                if (slotList != nullptr) listed = slotList->topLevelItemCount();
                Click(population, 2);
            });
            Click(type, saberin_id::kOk);
        });
        ASSERT_TRUE(registry_.Invoke(CommandId::kNewSaberin));
        EXPECT_EQ(listed, c.slotCount);
        // Cancel of the population dialog takes the new enclosure away again.
        EXPECT_EQ(CountOfType(ConfigNodeType_Enclosure), 0u);
    }
}

// --- The topology dialog of each kind ----------------------------------------------------------

TEST_F(PopulationDialogFlowTest, TheTopologyDialogOfEachKind) {
    struct Case {
        ZoCoreRootNode type;
        const char* shot;
        const char* caption;
        bool thirdShown;
        bool checkShown;
    };
    const Case cases[] = {
        {ZoCoreRootNode_Torvane, "topology-256", "Identify Torvane Matrix Structure", true, true},
        {ZoCoreRootNode_Torvane128, "topology-128", "Identify Torvane Matrix Structure", false,
         true},
        {ZoCoreRootNode_4WR, "topology-4wr", "Identify Quillet Matrix Structure", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        // The screenshot name doubles as the enclosure's name, which keeps the three enclosures
        // distinct.
        Enclosure& frame = MakeEnclosure(c.shot, c.type, 16);
        auto factory = frame.CreateMatrixFactory();
        // The matrices are created before the logic is built on the factory. Factory, logic and
        // dialog are declared in order of dependence, so they are destroyed in reverse and no
        // reference outlives its target.
        ASSERT_TRUE(factory->CreateMatrices());
        TopologyDialogLogic logic(frame.GetName(), c.type, *factory);
        TopologyDialog dialog(logic);
        // Shown without exec, so the checks run inline and need no callback. It must come before
        // them, as isVisible is false for any child of a hidden window.
        dialog.show();
        EXPECT_EQ(dialog.windowTitle().toStdString(), c.caption);
        EXPECT_EQ(findCtl(dialog, topology_id::kChoices[2])->isVisible(), c.thirdShown);
        EXPECT_EQ(findCtl(dialog, topology_id::kReplicated)->isVisible(), c.checkShown);
        EXPECT_FALSE(findCtl(dialog, topology_id::kName)->isEnabled());
        SaveScreenshot(dialog, c.shot);
        // A click on the second choice is the logic's choice.
        Click(dialog, topology_id::kChoices[1]);
        // Choices count from 0, so the second radio button gives 1.
        EXPECT_EQ(logic.Choice(), 1);
        EXPECT_TRUE(qobject_cast<QRadioButton*>(findCtl(dialog, topology_id::kChoices[1]))->isChecked());
        EXPECT_FALSE(qobject_cast<QRadioButton*>(findCtl(dialog, topology_id::kChoices[0]))->isChecked());
        dialog.reject();
    }
}

}  // namespace
}  // namespace qv::ui
