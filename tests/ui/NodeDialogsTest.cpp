// The text input, QvNet ID, delete and bind dialogs on screen (offscreen),
// opened by the editing commands through the Qt dialog port.

// The application test support first: it names things Qt defines as macros.
#include "app/HardwareCommandsTestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "app/HardwareCommands.h"
#include "model/Enclosure.h"
#include "ui/QtPorts.h"
#include "ui/UiTestSupport.h"
#include "ui/dialogs/DialogBinder.h"
#include "ui/dialogs/NodeDialogs.h"

namespace qv::ui {
namespace {

using test_support::EnsureApp;
using test_support::SaveScreenshot;
using test_support::WhenModalShows;

using test_support::WithQtApp;

using test_support::Click;

// The cast result is used unchecked, so the id must belong to a line edit of this dialog.
QString EditText(QWidget& dialog, int id) {
    return qobject_cast<QLineEdit*>(findCtl(dialog, id))->text();
}

// WithQtApp is the first base, so it is constructed before the command fixture and the qtDialogs_
// member and destroyed after both.
class NodeDialogFlowTest : private WithQtApp, public test_support::HardwareCommandsTest {
protected:
    // Hands the Qt port to the fixture, so that the editing commands called by these tests open
    // real dialogs.
    IDialogs& DialogPort() override { return qtDialogs_; }
    QtDialogs qtDialogs_;
};

// Walks dialog, refusal box, dialog again, second refusal box. Each handler sets up the next one,
// because the command returns only when the whole chain of modals is over.
TEST_F(NodeDialogFlowTest, QvNetIdRefusalThenOkKeepsTheTextAndCancelKeepsTheOldId) {
    OpenSample();
    auto* router = Find<Enclosure>("RTR-A", ConfigNodeType_Enclosure);
    ASSERT_NE(router, nullptr);
    const std::uint32_t before = router->GetQvNetID();
    int refusals = 0;
    // Set before EditQvNetID is called, as that call does not come back until the dialog has
    // closed.
    WhenModalShows([&](QWidget& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Enter QvNet ID");
        EXPECT_EQ(EditText(dialog, 1000).toStdString(), HexIdString(before));
        qobject_cast<QLineEdit*>(findCtl(dialog, 1000))->setText("12g4");
        // The refusal box: OK goes back with the text unchanged.
        WhenModalShows([&](QWidget& box) {
            auto* message = qobject_cast<QMessageBox*>(&box);
            // A failed ASSERT inside a handler leaves only that lambda; the test body goes on.
            ASSERT_NE(message, nullptr);
            EXPECT_EQ(message->text(), "Invalid hex string format");
            EXPECT_EQ(message->windowTitle(), "QvNetID Validation Error");
            ++refusals;
            SaveScreenshot(box, "qvnetid-refusal");
            // Ok closes the box and returns to the dialog, so the handler set next is meant for
            // the dialog and not for another box.
            message->button(QMessageBox::Ok)->click();
            // Back in the dialog: OK again, and this time Cancel the box.
            WhenModalShows([&](QWidget& again) {
                EXPECT_EQ(EditText(again, 1000), "12g4");
                SaveScreenshot(again, "qvnetid-dialog");
                WhenModalShows([&](QWidget& box2) {
                    ++refusals;
                    // Cancel on the box gives up the whole edit, where Ok only went back to the
                    // text.
                    qobject_cast<QMessageBox*>(&box2)->button(QMessageBox::Cancel)->click();
                });
                Click(again, 1);
            });
        });
        // This click opens the refusal box, which is why the handler for the box is set above it.
        Click(dialog, 1);
    });
    EditQvNetID(Doc(), router);
    // Also proves that both boxes appeared: expectations inside a handler that never ran would go
    // unnoticed.
    EXPECT_EQ(refusals, 2);
    EXPECT_EQ(router->GetQvNetID(), before);
    EXPECT_FALSE(Doc().IsModified());
}

TEST_F(NodeDialogFlowTest, QvNetIdAcceptedChangesTheEnclosure) {
    OpenSample();
    auto* router = Find<Enclosure>("RTR-A", ConfigNodeType_Enclosure);
    WhenModalShows([&](QWidget& dialog) {
        // Prefix and upper-case digits are typed on purpose; the id stored is the number 0x2a01.
        qobject_cast<QLineEdit*>(findCtl(dialog, 1000))->setText("0x2A01");
        Click(dialog, 1);
    });
    EditQvNetID(Doc(), router);
    EXPECT_EQ(router->GetQvNetID(), 0x2a01u);
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(NodeDialogFlowTest, InputBoxRefusesAHundredCharactersAndCancelKeepsNothing) {
    const std::string prompt =
        "Please enter a legal and unique name for the new node; names are shown in the tree and "
        "sent to the devices.";
    // Set inside the box's handler and checked after the call, so a box that never showed fails
    // the test too.
    bool refused = false;
    WhenModalShows([&](QWidget& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Input Text");
        EXPECT_EQ(qobject_cast<QLabel*>(findCtl(dialog, 1064))->text().toStdString(), prompt);
        EXPECT_EQ(EditText(dialog, 1065), "start");
        // One character past the limit, set from code, so OK has to do the refusing.
        qobject_cast<QLineEdit*>(findCtl(dialog, 1065))->setText(QString(100, 'x'));
        SaveScreenshot(dialog, "input-box-long-prompt");
        WhenModalShows([&](QWidget& box) {
            refused = qobject_cast<QMessageBox*>(&box)->text() ==
                      "Please enter no more than 99 characters.";
            // Closing the refusal leads back to the input dialog, where 99 characters are then
            // accepted.
            qobject_cast<QMessageBox*>(&box)->accept();
            WhenModalShows([&](QWidget& again) {
                qobject_cast<QLineEdit*>(findCtl(again, 1065))->setText(QString(99, 'x'));
                Click(again, 1);
            });
        });
        Click(dialog, 1);
    });
    // The answer is the text from the second attempt, neither the refused one nor the initial
    // "start".
    EXPECT_EQ(qtDialogs_.InputText(prompt, "start"), std::string(99, 'x'));
    EXPECT_TRUE(refused);

    // Control 2 cancels. The result is then nullopt, not "start" and not an empty string.
    WhenModalShows([&](QWidget& dialog) { Click(dialog, 2); });
    EXPECT_EQ(qtDialogs_.InputText(prompt, "start"), std::nullopt);
}

TEST_F(NodeDialogFlowTest, DeletingAnEnclosureShowsTheVMsItTakesAndCancelKeepsIt) {
    OpenSample();
    auto* router = Find<Enclosure>("RTR-A", ConfigNodeType_Enclosure);
    // Taken before the command so that the last check can look the node up by id: had the delete
    // gone through, the router pointer could no longer be relied on.
    const std::uint32_t id = router->GetId();
    WhenModalShows([&](QWidget& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Delete Item");
        auto* tabs = qobject_cast<QTabWidget*>(findCtl(dialog, 1150));
        ASSERT_NE(tabs, nullptr);
        // Only the virtual matrices get a tab; the enclosure being deleted is not listed on one of
        // its own.
        ASSERT_EQ(tabs->count(), 1);
        EXPECT_EQ(tabs->tabText(0), "Virtual Matrices");
        // The list and the explanation are found by object name within the tab's page, since each
        // page has its own pair.
        auto* names = tabs->widget(0)->findChild<QTreeWidget*>(QStringLiteral("names"));
        EXPECT_GT(names->topLevelItemCount(), 0);
        EXPECT_EQ(tabs->widget(0)->findChild<QLabel*>(QStringLiteral("explanation"))->text(),
                  "Connectors will be unassigned from every Virtual Channel.");
        Click(dialog, 2);
    });
    EXPECT_FALSE(DeleteNode(Doc(), router));
    EXPECT_NE(Doc().LookupNode(id), nullptr);
}

TEST_F(NodeDialogFlowTest, DeleteDialogWithTwoTabsAndWithoutCategories) {
    OpenSample();
    NodeList vms;
    Model().GetNodesByType(ConfigNodeType_VirtualMatrix, vms);
    NodeList enclosures;
    Model().GetNodesByType(ConfigNodeType_Enclosure, enclosures);
    DeleteImpact impact;
    // Needs a sample with at least one virtual matrix and two enclosures. The uneven split, one
    // against two, shows which nodes went to which tab.
    impact.nodes = {vms[0], enclosures[0], enclosures[1]};
    impact.categories = {ConfigNodeType_VirtualMatrix, ConfigNodeType_Enclosure};
    // Explanations go with categories by position, so both lists are kept in the same order and of
    // the same length.
    impact.explanations = {"Connectors will be unassigned from every Virtual Channel.",
                           "No explanation"};
    NodeDeleteDialog two(impact);
    auto* tabs = qobject_cast<QTabWidget*>(findCtl(two, 1150));
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(1), "Enclosures");
    EXPECT_EQ(tabs->currentIndex(), 0);
    tabs->setCurrentIndex(1);
    // Two of the three impacted nodes are enclosures, so the virtual matrix is not repeated here.
    EXPECT_EQ(tabs->widget(1)->findChild<QTreeWidget*>(QStringLiteral("names"))->topLevelItemCount(),
              2);
    SaveScreenshot(two, "delete-item-two-tabs");

    impact.categories.clear();
    impact.explanations.clear();
    NodeDeleteDialog none(impact);
    // Points tabs at the second dialog, whose single page holds all three nodes whatever their
    // kind.
    tabs = qobject_cast<QTabWidget*>(findCtl(none, 1150));
    ASSERT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0), "Impacted Nodes");
    EXPECT_EQ(tabs->widget(0)->findChild<QTreeWidget*>(QStringLiteral("names"))->topLevelItemCount(),
              3);
}

// The names mix cases so that the order tells: ignoring case gives "rack a", "Rack B", "Rack C",
// whereas a plain byte order would put "Rack B" first.
TEST_F(NodeDialogFlowTest, BindDialogSortsTheEnclosuresAndAnswersTheChosenId) {
    MakeEnclosure("Rack C", ZoCoreRootNode_Torvane128, 16, {}, 0x100);
    Enclosure& a = MakeEnclosure("rack a", ZoCoreRootNode_Torvane128, 16, {}, 0x101);
    Enclosure& b = MakeEnclosure("Rack B", ZoCoreRootNode_Torvane128, 16, {}, 0x102);
    BindDeviceToEnclosureDialog dialog(Model(), &a);
    auto* list = qobject_cast<QComboBox*>(findCtl(dialog, 1007));
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->itemText(0), "rack a");
    EXPECT_EQ(list->itemText(1), "Rack B");
    // The device's name is shown in a disabled field, as it is not to be edited here.
    EXPECT_FALSE(findCtl(dialog, 1376)->isEnabled());
    EXPECT_EQ(qobject_cast<QPushButton*>(findCtl(dialog, 1))->text(), "Bind Device to Enclosure");
    SaveScreenshot(dialog, "bind-to-enclosure");
    // Row 1 is "Rack B" in sorted order, though it was the last one made, so the answer must
    // follow the row shown and not the order of creation.
    list->setCurrentIndex(1);
    dialog.accept();
    EXPECT_EQ(dialog.GetEnclosure(), b.GetId());
}

TEST_F(NodeDialogFlowTest, BindDialogWithoutEnclosuresOnlyCancels) {
    BindDeviceToEnclosureDialog dialog(Model(), nullptr);
    EXPECT_FALSE(findCtl(dialog, 1)->isEnabled());
    EXPECT_FALSE(findCtl(dialog, 1007)->isEnabled());
    EXPECT_EQ(EditText(dialog, 1376), "Invalid Device");
    // Calls accept directly, past the disabled button: with nothing to choose, the dialog must
    // still not end as accepted, and it gives no id.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.GetEnclosure());
}

}  // namespace
}  // namespace qv::ui
