// The shared dialog kit on screen (offscreen): controls bound by id, the
// state rendered onto them, and the tool tips that follow the preference.

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include "ui/UiTestSupport.h"
#include "ui/dialogs/DialogBinder.h"
#include "ui/dialogs/logic/ToolTipTexts.h"

namespace qv::ui {
namespace {

constexpr int kRename = 1198;
constexpr int kNoTip = 1500;

// A dialog with a list, a check box, a label and a button with a tip.
struct KitDialog {
    KitDialog() {
        binder.Bind(1000, new QListWidget(&dialog));
        binder.Bind(1001, new QCheckBox(&dialog));
        binder.Bind(1002, new QLabel(&dialog));
        binder.Bind(kRename, new QPushButton(&dialog));
        binder.Bind(kNoTip, new QPushButton(&dialog));
    }
    QDialog dialog;
    DialogBinder binder;
};

TEST(DialogKitTest, RendersTheStateOntoTheControlsFoundById) {
    test_support::EnsureApp();
    KitDialog kit;
    DialogState state;
    state[1000].rows = {"alpha", "Beta"};
    state[1000].selection = 1;
    state[1001].checked = true;
    state[1001].enabled = false;
    state[1002].text = "3 signals";
    kit.binder.Render(state);

    auto* list = qobject_cast<QListWidget*>(findCtl(kit.dialog, 1000));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentRow(), 1);
    auto* check = qobject_cast<QCheckBox*>(findCtl(kit.dialog, 1001));
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->isChecked());
    EXPECT_FALSE(check->isEnabled());
    EXPECT_EQ(qobject_cast<QLabel*>(findCtl(kit.dialog, 1002))->text(), "3 signals");

    state[1000].rows = {"alpha"};
    state[1000].selection = 0;
    kit.binder.Render(state);
    EXPECT_EQ(list->count(), 1);

    // Rows that change at the same count are shown anew.
    state[1000].rows = {"gamma"};
    kit.binder.Render(state);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "gamma");
}

TEST(DialogKitTest, ToolTipsFollowTheSwitchAndComeFromTheTableByControlId) {
    test_support::EnsureApp();
    bool shown = false;
    const ScopedToolTipSwitch toolTips{[&] { return shown; }};
    {
        KitDialog off;
        EXPECT_TRUE(findCtl(off.dialog, kRename)->toolTip().isEmpty());
    }
    shown = true;
    KitDialog on;
    EXPECT_EQ(findCtl(on.dialog, kRename)->toolTip(),
              "To do a rename select the temporary signal and the associated standard signal.");
    EXPECT_TRUE(findCtl(on.dialog, kNoTip)->toolTip().isEmpty());
    // A control only named after its id (no binder) gets its tip too.
    auto* list = Named(new QListWidget(&on.dialog), 1011);
    EXPECT_EQ(list->toolTip(), "All channels that are not disconnected are considered available.");
}

TEST(DialogKitTest, WithoutAnInstalledSwitchNoToolTips) {
    test_support::EnsureApp();
    KitDialog kit;
    EXPECT_TRUE(findCtl(kit.dialog, kRename)->toolTip().isEmpty());
}

TEST(DialogKitTest, TheToolTipTableHoldsTheDialogsTexts) {
    EXPECT_EQ(ToolTipText(1076), "Select the I/O board and then click the Insert Board button");
    EXPECT_EQ(ToolTipText(1103),
              "Enter a name that is unique across root nodes, signals, and aggregate signals.");
    EXPECT_EQ(ToolTipText(1196),
              "You can multi-select specific slots using ctrl, or shift with a L mouse click.");
    EXPECT_EQ(ToolTipText(1011), "All channels that are not disconnected are considered available.");
    EXPECT_FALSE(ToolTipText(1).has_value());
    EXPECT_FALSE(ToolTipText(1199).has_value());
}

}  // namespace
}  // namespace qv::ui
