// "Group Connectors by Pattern" on screen (offscreen), opened from the
// grouping hub that the groupings command shows through the Qt dialog port.

// The test support first: it names things Qt defines as macros.
#include "ui/GroupingDialogsTestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>

#include <gtest/gtest.h>

#include "model/Enclosure.h"
#include "model/Matrix.h"
#include "modelaccess/VMConfigDecorator.h"
#include "ui/QtPorts.h"
#include "ui/UiTestSupport.h"
#include "ui/dialogs/AssignPatternDialog.h"
#include "ui/dialogs/ConnectorGroupingDialogs.h"
#include "ui/dialogs/DialogBinder.h"
#include "ui/framework/ZoListControl.h"

namespace qv::ui {
namespace {

using test_support::Click;
using test_support::SaveScreenshot;
using test_support::Column;
using H = AssignConnectorsLogic;
using P = AssignPatternLogic;

// Fixture for the tests that click real widgets. The pattern window belongs to the hub's current
// method window, so a test opens the hub first and reaches the pattern window through it. Widgets
// are found by the control ids of the logic class, not by object names.
class AssignPatternDialogTest : public test_support::GroupingDialogsTest {
protected:
    // Null when the hub has no method window or shows one of another kind, since the dynamic_cast
    // fails on both. Tests use it again after an action to see whether the hub still holds the
    // same window.
    AssignPatternDialog* Pattern(AssignConnectorsDialog& hub) {
        return dynamic_cast<AssignPatternDialog*>(hub.Logic().MethodWindow());
    }
    AssignPatternDialog& OpenPattern(AssignConnectorsDialog& hub) {
        Click(hub, H::kGroupByPattern);
        AssignPatternDialog* pattern = Pattern(hub);
        EXPECT_NE(pattern, nullptr);
        EXPECT_TRUE(pattern->isVisible());
        return *pattern;
    }
    // A wrong id and a widget of another class both give null from qobject_cast, and the failure
    // then prints the id that was asked for.
    template <class W>
    W* Ctl(QWidget& dialog, int id) {
        auto* widget = qobject_cast<W*>(findCtl(dialog, id));
        EXPECT_NE(widget, nullptr) << id;
        return widget;
    }
    // Picks the connector by its text, because its index shifts as rows take connectors out of the
    // list. The ASSERT leaves only this helper when the text is missing, so the calling test runs
    // on and fails at its later checks.
    void AssignAt(AssignPatternDialog& dialog, const QString& shown) {
        auto* connectors = Ctl<QComboBox>(dialog, P::kConnectors);
        const int at = connectors->findText(shown);
        ASSERT_GE(at, 0) << shown.toStdString();
        connectors->setCurrentIndex(at);
        Click(dialog, P::kAssign);
    }

    // The VM "RGB" of the wide-band signals, which only the added Torvane
    // "RTR-W" carries (16 inputs, 16 outputs).
    void MakeRGB() {
        MakeEnclosure("RTR-W", ZoCoreRootNode_Torvane128, 16, {0x103, 0, 0, 0, 0, 0, 0, 0, 0x104});
        // The 9 is the VM number that the dialog is later expected to show in its number field.
        MakeVM("RGB", 9, {"R", "G", "B"});
    }
};

TEST_F(AssignPatternDialogTest, ThreeRowsThenOkFillTheChannelsAndTheHubShowsTheLast) {
    OpenSample();
    MakeRGB();
    // Building the enclosure and the VM is setup, not work done in the dialog. Clearing the flag
    // here ties the IsModified() check at the end to what the dialogs did.
    Doc().SetModifiedFlag(false);
    AssignConnectorsDialog& hub = OpenHub("RGB");
    AssignPatternDialog& dialog = OpenPattern(hub);
    EXPECT_EQ(dialog.windowTitle(), "Group Connectors by Pattern");
    EXPECT_EQ(Ctl<QLineEdit>(dialog, P::kVMName)->text(), "RGB");
    EXPECT_EQ(Ctl<QLineEdit>(dialog, P::kVMNumber)->text(), "9");
    // Before type, direction and channel count are all given, the enclosure list is disabled. The
    // clicks and the count below enable it.
    EXPECT_FALSE(Ctl<QComboBox>(dialog, P::kEnclosures)->isEnabled());
    EXPECT_FALSE(Ctl<QWidget>(dialog, P::kEnclosureText)->isVisible());
    EXPECT_EQ(dialog.GroupingList().headerItem()->text(5), "Connector Number");

    Click(dialog, P::kSpanning);
    Click(dialog, P::kSources);
    auto* count = Ctl<QSpinBox>(dialog, P::kChannelCount);
    count->setValue(3);
    EXPECT_TRUE(Ctl<QRadioButton>(dialog, P::kSpanning)->isChecked());
    EXPECT_FALSE(Ctl<QRadioButton>(dialog, P::kSequential)->isChecked());
    EXPECT_EQ(Ctl<QSpinBox>(dialog, P::kStartingChannel)->value(), 1);
    EXPECT_EQ(Ctl<QSpinBox>(dialog, P::kStartingChannel)->minimum(), 1);
    auto* enclosures = Ctl<QComboBox>(dialog, P::kEnclosures);
    EXPECT_TRUE(enclosures->isEnabled());
    EXPECT_EQ(enclosures->currentText(), "RTR-A");
    // RTR-A is the first enclosure listed but carries none of the three wide-band signals, so it
    // has no matrix to offer. Choosing RTR-W fills the list.
    EXPECT_EQ(Ctl<QComboBox>(dialog, P::kMatrices)->count(), 0);
    enclosures->setCurrentIndex(enclosures->findText(QStringLiteral("RTR-W")));
    EXPECT_EQ(Ctl<QComboBox>(dialog, P::kMatrices)->currentText(), "Matrix 1");
    auto* signalList = Ctl<QListWidget>(dialog, P::kSignals);
    ASSERT_EQ(signalList->count(), 3);

    // Three channels in a spanning pattern take three connectors in a row: R from 1 takes 1-3, so
    // the next free start is 4 and the one after that is 7.
    AssignAt(dialog, QStringLiteral("1"));
    // A double click on a signal assigns it too.
    Ctl<QComboBox>(dialog, P::kConnectors)
        ->setCurrentIndex(Ctl<QComboBox>(dialog, P::kConnectors)->findText(QStringLiteral("4")));
    // R has already left the list, so item 0 is now G. The signal is emitted directly, which tests
    // the dialog's connection without working out a mouse position.
    Q_EMIT signalList->itemDoubleClicked(signalList->item(0));
    AssignAt(dialog, QStringLiteral("7"));
    EXPECT_EQ(Column(dialog.GroupingList(), 0), (std::vector<std::string>{"R", "G", "B"}));
    EXPECT_EQ(Column(dialog.GroupingList(), 5), (std::vector<std::string>{"1", "4", "7"}));
    EXPECT_EQ(Column(dialog.GroupingList(), 2), (std::vector<std::string>{"RTR-W", "RTR-W", "RTR-W"}));
    EXPECT_EQ(signalList->count(), 0);
    EXPECT_FALSE(Ctl<QRadioButton>(dialog, P::kSources)->isEnabled());
    EXPECT_FALSE(count->isEnabled());
    SaveScreenshot(dialog, "assign-pattern-three-rows");

    // Button 1 is the dialog's OK and button 2 its Cancel. OK hides the window but does not
    // destroy it, which the pointer comparison further down relies on.
    Click(dialog, 1);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(ports_.prompt.messages.empty());
    ZoTabListControl& sources = hub.ChannelView(ChannelDirection::Source);
    EXPECT_EQ(sources.Tabs().count(), 3);
    // Tabs count from 0, so index 2 is channel 3, the last one filled.
    EXPECT_EQ(sources.Tabs().currentIndex(), 2);
    EXPECT_TRUE(hub.Logic().HasChanged());

    // Shown again, the window offers the destinations.
    Click(hub, H::kGroupByPattern);
    EXPECT_EQ(Pattern(hub), &dialog);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(Ctl<QRadioButton>(dialog, P::kDestinations)->isChecked());
    EXPECT_FALSE(Ctl<QRadioButton>(dialog, P::kSources)->isChecked());
    // The sources are done but the destinations are still empty, so all three signals are offered
    // again and the list of rows starts out empty.
    EXPECT_EQ(signalList->count(), 3);
    EXPECT_EQ(dialog.GroupingList().RowCount(), 0);

    Click(hub, H::kAccept);
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(AssignPatternDialogTest, ATiedSignalShowsItsEnclosureAndMatrixAsFixedTexts) {
    OpenSample();
    AssignConnectorsDialog& hub = OpenHub("Program");
    AssignPatternDialog& dialog = OpenPattern(hub);
    Click(dialog, P::kSequential);
    Click(dialog, P::kDestinations);
    Ctl<QSpinBox>(dialog, P::kChannelCount)->setValue(2);
    // The pattern starts on the channel after the existing destinations, so its start depends on
    // how many the sample already has.
    EXPECT_EQ(Ctl<QSpinBox>(dialog, P::kStartingChannel)->value(),
              static_cast<int>(VM("Program").GetDestinationChannels().size()) + 1);
    EXPECT_FALSE(Ctl<QComboBox>(dialog, P::kEnclosures)->isVisible());
    EXPECT_FALSE(Ctl<QComboBox>(dialog, P::kMatrices)->isVisible());
    auto* enclosure = Ctl<QLineEdit>(dialog, P::kEnclosureText);
    auto* matrix = Ctl<QLineEdit>(dialog, P::kMatrixText);
    EXPECT_TRUE(enclosure->isVisible());
    EXPECT_FALSE(enclosure->isEnabled());
    EXPECT_TRUE(matrix->isVisible());
    const auto& map = VM("Program").GetSignalMatrixMap();
    const std::string first = Ctl<QListWidget>(dialog, P::kSignals)->item(0)->text().toStdString();
    // The expected texts come from the model's own map of signals to matrices. This needs the
    // first listed signal of "Program" to be tied in the sample.
    const Matrix* tied = map.at(VM("Program").FindSignalByName(first));
    EXPECT_EQ(enclosure->text().toStdString(), tied->GetEnclosureName());
    EXPECT_EQ(matrix->text().toStdString(), tied->GetName());
    SaveScreenshot(dialog, "assign-pattern-tied-signal");

    // The direction stays while a row exists; the refusal is said.
    Click(dialog, P::kAssign);
    ASSERT_EQ(dialog.GroupingList().RowCount(), 1);
    ports_.prompt.messages.clear();
    Click(dialog, P::kSources);
    // Checking both buttons also catches a state where neither, or both, would be marked after the
    // refused click.
    EXPECT_FALSE(Ctl<QRadioButton>(dialog, P::kSources)->isChecked());
    EXPECT_TRUE(Ctl<QRadioButton>(dialog, P::kDestinations)->isChecked());

    // An incomplete pattern keeps the window open.
    ports_.prompt.messages.clear();
    Click(dialog, 1);
    EXPECT_TRUE(dialog.isVisible());
    // The list was cleared just before OK, so the one message counted here is the one OK raised.
    ASSERT_EQ(ports_.prompt.messages.size(), 1u);
    EXPECT_EQ(ports_.prompt.messages[0].caption, "Pattern Error");
}

TEST_F(AssignPatternDialogTest, ASwitchToTheIndividualWindowAndBackStartsAFreshPatternWindow) {
    OpenSample();
    MakeRGB();
    AssignConnectorsDialog& hub = OpenHub("RGB");
    // The switch below is expected to destroy this window. A QPointer turns null when that
    // happens, where a plain pointer would be left dangling and could not be tested.
    QPointer<AssignPatternDialog> first(&OpenPattern(hub));
    Click(*first, P::kSpanning);
    Click(*first, P::kSources);
    Ctl<QSpinBox>(*first, P::kChannelCount)->setValue(2);
    auto* enclosures = Ctl<QComboBox>(*first, P::kEnclosures);
    enclosures->setCurrentIndex(enclosures->findText(QStringLiteral("RTR-W")));
    Click(*first, P::kAssign);
    ASSERT_EQ(first->GroupingList().RowCount(), 1);
    // Pressed again, the same window shows as it was left.
    Click(hub, H::kGroupByPattern);
    EXPECT_EQ(Pattern(hub), first.data());
    EXPECT_EQ(first->GroupingList().RowCount(), 1);

    Click(hub, H::kAssignIndividually);
    // Pressing the pattern button again kept the window and its row, but changing to the other
    // method destroys both.
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(hub.Individual(), nullptr);
    AssignPatternDialog& second = OpenPattern(hub);
    // The hub holds one method window at a time, so opening the pattern window drops the
    // individual one.
    EXPECT_EQ(hub.Individual(), nullptr);
    EXPECT_EQ(second.GroupingList().RowCount(), 0);
    EXPECT_FALSE(Ctl<QRadioButton>(second, P::kSources)->isChecked());
    // R had a row in the first window. That row was never applied with OK, so the new window
    // offers R again with G and B.
    EXPECT_EQ(Ctl<QListWidget>(second, P::kSignals)->count(), 3);

    // Cancel hides the window and leaves the VM as it was.
    Click(second, 2);
    EXPECT_FALSE(second.isVisible());
    EXPECT_TRUE(VM("RGB").GetSourceChannels().empty());
}

TEST_F(AssignPatternDialogTest, AFailedOkSaysWhyAndStaysShownWithItsRows) {
    OpenSample();
    MakeRGB();
    AssignConnectorsDialog& hub = OpenHub("RGB");
    AssignPatternDialog& dialog = OpenPattern(hub);
    // A sequential pattern over signals tied to no matrix has no stride.
    Click(dialog, P::kSequential);
    Click(dialog, P::kSources);
    Ctl<QSpinBox>(dialog, P::kChannelCount)->setValue(2);
    auto* enclosures = Ctl<QComboBox>(dialog, P::kEnclosures);
    enclosures->setCurrentIndex(enclosures->findText(QStringLiteral("RTR-W")));
    // Three signals need three rows. With fewer, OK would stop at the check for an incomplete
    // pattern and never reach the missing stride.
    for (const char* first : {"1", "2", "3"}) AssignAt(dialog, QString::fromUtf8(first));
    ASSERT_EQ(dialog.GroupingList().RowCount(), 3);
    ports_.prompt.messages.clear();
    Click(dialog, 1);
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(ports_.prompt.messages.size(), 1u);
    EXPECT_EQ(ports_.prompt.messages[0].text,
              "A sequential pattern needs signals associated with a physical matrix.  Associate "
              "the signals first, or choose Spanning.");
    EXPECT_EQ(ports_.prompt.messages[0].caption, "Pattern Error");
    EXPECT_EQ(dialog.GroupingList().RowCount(), 3);
    // Nothing may be half applied: no channel in the VM, no tab in the hub and no change noted.
    EXPECT_TRUE(VM("RGB").GetSourceChannels().empty());
    EXPECT_EQ(hub.ChannelView(ChannelDirection::Source).Tabs().count(), 0);
    EXPECT_FALSE(hub.Logic().HasChanged());
    // The hub stays as it was: its method window is still this one.
    EXPECT_EQ(Pattern(hub), &dialog);
    EXPECT_TRUE(hub.isVisible());
}

TEST_F(AssignPatternDialogTest, DeletingTheVMClosesThePatternWindowAndAWorkerDisablesIt) {
    OpenSample();
    AssignConnectorsDialog& hub = OpenHub("Preview");
    QPointer<AssignPatternDialog> pattern(&OpenPattern(hub));
    MakeBusy();
    // The window is disabled after this status update, with the worker slot filled by MakeBusy().
    Doc().UpdateLinkStatusText();
    EXPECT_FALSE(pattern->isEnabled());
    // The slot is emptied before the release is announced, so whoever reacts to the announcement
    // finds the document idle.
    Doc().WorkerSlot().reset();
    Doc().WorkerReleased();
    EXPECT_TRUE(pattern->isEnabled());
    // Removing the VM must take its open pattern window along, otherwise the window would go on
    // working on a deleted node. The QPointer shows that it went.
    ASSERT_TRUE(RemoveNode(Doc(), VM("Preview")));
    EXPECT_TRUE(pattern.isNull());
}

}  // namespace
}  // namespace qv::ui
