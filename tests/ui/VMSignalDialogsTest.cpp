// "Assign Virtual Matrix Signals" and "Assign Signals to Matrices" on screen
// (offscreen), opened by the VM commands through the Qt dialog port.

// The application test support first: it names things Qt defines as macros.
#include "app/VMCommandsTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>

#include <gtest/gtest.h>

#include "app/VirtualMatrixCommands.h"
#include "model/Matrix.h"
#include "ui/QtPorts.h"
#include "ui/UiTestSupport.h"
#include "ui/dialogs/DialogBinder.h"
#include "ui/dialogs/VMSignalDialogs.h"
#include "ui/framework/ZoListControl.h"

namespace qv::ui {
namespace {

using test_support::EnsureApp;
using test_support::SaveScreenshot;
using test_support::WhenModalShows;

using test_support::WithQtApp;

using test_support::Click;

// Selects the rows of a report list with these texts in column 0.
void SelectRows(ZoListControl& list, const std::vector<QString>& names) {
    // Earlier selections are dropped first, so exactly the named rows end up selected.
    list.clearSelection();
    for (const QString& name : names) {
        bool found = false;
        for (int row = 0; row < list.RowCount(); ++row) {
            if (list.ItemText(row, 0) != name) continue;
            list.topLevelItem(row)->setSelected(true);
            found = true;
        }
        // A name that matches no row fails the test by name but does not stop it. The inner loop
        // has no early exit, so rows that share a text are all selected.
        EXPECT_TRUE(found) << name.toStdString();
    }
}

// Reads the rows from top to bottom, so comparing the result with a list checks the order as well
// as the content.
std::vector<std::string> Column0(const ZoListControl& list) {
    std::vector<std::string> names;
    for (int row = 0; row < list.RowCount(); ++row) {
        names.push_back(list.ItemText(row, 0).toStdString());
    }
    return names;
}

// Runs the VM commands against real Qt dialogs instead of scripted ones. WithQtApp comes first in
// the base list because bases are constructed in that order, ahead of the members: the application
// object has to exist before anything of Qt in the fixture is used. DialogPort hands qtDialogs_ to
// the commands, and each test supplies the user's clicks through WhenModalShows or drives a dialog
// directly.
class VMSignalDialogsTest : private WithQtApp, public test_support::VMCommandsTest {
protected:
    IDialogs& DialogPort() override { return qtDialogs_; }
    QtDialogs qtDialogs_;
};

TEST_F(VMSignalDialogsTest, TwoAggregatesAssignedByClicksMakeTheNewVM) {
    OpenSample();
    bool shown = false;
    // The callback has to be registered before the command is invoked, because the modal dialog
    // holds the command until it is closed. The flag it sets is asserted afterwards; without that,
    // a dialog that never opened would skip these checks unnoticed.
    WhenModalShows([&](QWidget& dialog) {
        shown = true;
        EXPECT_EQ(dialog.windowTitle(), "Assign Virtual Matrix Signals");
        auto* tabs = dialog.findChild<QTabBar*>();
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(tabs->count(), 2);
        EXPECT_EQ(tabs->currentIndex(), 0);
        EXPECT_FALSE(findCtl(dialog, 4)->isVisible());
        auto* available = FindControl<ZoListControl>(dialog, 1120);
        auto* assigned = FindControl<ZoListControl>(dialog, 1109);
        ASSERT_TRUE(available && assigned);
        EXPECT_EQ(available->headerItem()->text(1), "Signal Info");
        EXPECT_EQ(assigned->headerItem()->text(1), "Signal Type");

        SelectRows(*available, {"Composite", "Stereo-1"});
        Click(dialog, 1104);
        // Two selected aggregates become three single signals here, and the proposed name joins
        // the two aggregate names.
        EXPECT_EQ(Column0(*assigned), (std::vector<std::string>{"V", "L", "Rt"}));
        EXPECT_EQ(FindControl<QLineEdit>(dialog, 1103)->text(), "CompositeStereo-1");
        const auto offered = Column0(*available);
        // An aggregate leaves the offer once it is assigned, and so does one that was not picked
        // but has a signal in common with those assigned.
        EXPECT_EQ(std::count(offered.begin(), offered.end(), "Composite"), 0);
        EXPECT_EQ(std::count(offered.begin(), offered.end(), "A5.1"), 0);  // shares L
        SaveScreenshot(dialog, "assign-signals-aggregates");

        // The second tab refills the same list control, so the pointer found earlier stays usable
        // and row 0 now holds a standard signal.
        tabs->setCurrentIndex(1);
        EXPECT_EQ(available->ItemText(0, 0), "A");
        SaveScreenshot(dialog, "assign-signals-standard");

        FindControl<QLineEdit>(dialog, 1313)->setText("7");
        FindControl<QCheckBox>(dialog, 1276)->click();  // no follow-up dialogs
        Click(dialog, 1);
    });
    ASSERT_TRUE(registry_.Invoke(CommandId::kAddVirtualMatrix));
    ASSERT_TRUE(shown);
    VirtualMatrix& made = VM("CompositeStereo-1");
    EXPECT_EQ(made.GetNumber(), 7);
    std::vector<std::string> names = SignalNames(made);
    // Sorted because only the set of signals matters here: V, L, Rt in the dialog is compared as
    // L, Rt, V.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"L", "Rt", "V"}));
}

TEST_F(VMSignalDialogsTest, AssociatingTheSignalsOneByOneAndOkAppliesThem) {
    OpenSample();
    MakeVM("Cams", 7, {"V", "L"});
    SelectVM("Cams");
    bool shown = false;
    // Carries the matrix chosen inside the callback out to the checks made after the dialog has
    // closed.
    std::string videoMatrix;
    WhenModalShows([&](QWidget& dialog) {
        shown = true;
        EXPECT_EQ(dialog.windowTitle(), "Assign Signals to Matrices");
        EXPECT_EQ(FindControl<QLineEdit>(dialog, 1103)->text(), "Cams");
        EXPECT_FALSE(findCtl(dialog, 1103)->isEnabled());
        auto* signalList = FindControl<QListWidget>(dialog, 1136);
        auto* enclosures = FindControl<QComboBox>(dialog, 1091);
        auto* matrices = FindControl<QComboBox>(dialog, 1275);
        auto* rows = FindControl<ZoListControl>(dialog, 1266);
        ASSERT_TRUE(signalList && enclosures && matrices && rows);
        // Stops the callback before item(0) is dereferenced on an empty list. The VM was made with
        // V before L, yet the list shows L first.
        ASSERT_EQ(signalList->count(), 2);
        EXPECT_EQ(signalList->item(0)->text(), "L");
        EXPECT_EQ(enclosures->count(), 2);
        EXPECT_EQ(enclosures->currentText(), "RTR-A");
        EXPECT_GT(matrices->count(), 0);
        EXPECT_FALSE(findCtl(dialog, 1059)->isEnabled());

        // L on RTR-B.
        enclosures->setCurrentIndex(1);
        // Nothing was selected in the signal list, so the click takes L, its first entry. One
        // click moves one signal: the list goes from 2 entries to 1 and the rows from 0 to 1.
        Click(dialog, 1020);
        ASSERT_EQ(rows->RowCount(), 1);
        EXPECT_EQ(rows->ItemText(0, 1), "RTR-B");
        EXPECT_TRUE(findCtl(dialog, 1059)->isEnabled());
        ASSERT_EQ(signalList->count(), 1);
        EXPECT_EQ(signalList->item(0)->text(), "V");
        SaveScreenshot(dialog, "signal-matrices-pending");

        // V: its matrices on RTR-B.
        ASSERT_GT(matrices->count(), 0);
        // Read before the click, while the box still shows the matrices for V. The enclosure box
        // was left on its second entry, so V goes to RTR-B as L did.
        videoMatrix = matrices->currentText().toStdString();
        Click(dialog, 1020);
        EXPECT_EQ(rows->RowCount(), 2);
        EXPECT_EQ(signalList->count(), 0);
        EXPECT_FALSE(findCtl(dialog, 1020)->isEnabled());
        Click(dialog, 1);
    });
    // Calls the function directly rather than through the command registry; it returns true once
    // the dialog has been confirmed.
    ASSERT_TRUE(SpecifyVMSignalMatrices(Doc(), &VM("Cams")));
    ASSERT_TRUE(shown);
    VirtualMatrix& cams = VM("Cams");
    // at() throws if the signal has no entry in the map, and the assertion below covers an entry
    // whose matrix is null.
    const Matrix* video = cams.GetSignalMatrixMap().at(Signal("V"));
    const Matrix* left = cams.GetSignalMatrixMap().at(Signal("L"));
    ASSERT_TRUE(video && left);
    EXPECT_EQ(video->GetEnclosureName(), "RTR-B");
    EXPECT_EQ(video->GetName(), videoMatrix);
    EXPECT_EQ(left->GetEnclosureName(), "RTR-B");
}

// The dialog works on its own copy of the signal names until it is accepted: V is removed on
// screen, the dialog is rejected, and the caller's fields still hold V. It is shown without
// blocking, so the test clicks it directly and needs no callback.
TEST_F(VMSignalDialogsTest, CancelLeavesTheFieldsAlone) {
    OpenSample();
    AssignSignalsFields fields;
    fields.name = "Program";
    fields.signalNames = {"V"};
    {
        AssignSignalsDialog dialog(fields, AssignSignalsLogic::MatricesSupport({}));
        dialog.show();
        // A removal without a selection must leave V in place; otherwise SelectRows on the next
        // line would not find it and would fail.
        Click(dialog, 1105);  // nothing selected
        SelectRows(*FindControl<ZoListControl>(dialog, 1109), {"V"});
        Click(dialog, 1105);
        EXPECT_EQ(FindControl<ZoListControl>(dialog, 1109)->RowCount(), 0);
        dialog.reject();
    }
    EXPECT_EQ(fields.signalNames, std::vector<std::string>{"V"});
}

}  // namespace
}  // namespace qv::ui
