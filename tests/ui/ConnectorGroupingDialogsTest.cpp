// "Manage Virtual Matrix Groupings" and "Assign Connectors Individually" on
// screen (offscreen), opened by the groupings command through the Qt dialog
// port.

// The test support first: it names things Qt defines as macros.
#include "ui/GroupingDialogsTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTabBar>

#include <gtest/gtest.h>

#include "app/HardwareCommands.h"
#include "app/VirtualMatrixCommands.h"
#include "model/Connector.h"
#include "model/VirtualChannel.h"
#include "modelaccess/VMConfigDecorator.h"
#include "ui/QtPorts.h"
#include "ui/UiTestSupport.h"
#include "ui/dialogs/ConnectorGroupingDialogs.h"
#include "ui/dialogs/DialogBinder.h"
#include "ui/framework/ZoListControl.h"

namespace qv::ui {
namespace {

using test_support::Click;
using test_support::SaveScreenshot;
using test_support::Column;
using H = AssignConnectorsLogic;
// The name of the connector a channel holds for its only signal.
std::string OnlyConnector(const VirtualChannel* channel) {
    // A null channel and an empty map both give an empty string, so the result of a channel lookup
    // can be passed in as it is. With more than one signal on the channel, the first map entry
    // alone decides the name.
    if (channel == nullptr || channel->GetConnectorMap().empty()) return {};
    const auto* connector = dynamic_cast<const Connector*>(channel->GetConnectorMap().begin()->second);
    return connector != nullptr ? connector->GetName() : std::string();
}

// The texts keep the tab order, so comparing the whole vector catches a missing, extra or
// misplaced tab as well as a wrong label.
std::vector<std::string> TabTexts(QTabBar& tabs) {
    std::vector<std::string> texts;
    for (int i = 0; i < tabs.count(); ++i) texts.push_back(tabs.tabText(i).toStdString());
    return texts;
}

class ConnectorGroupingDialogsTest : public test_support::GroupingDialogsTest {
protected:
    // The window is opened through the hub's own button and then fetched from Individual(). The
    // returned reference is good as long as that window exists, so a test that destroys it must
    // hold a QPointer instead.
    AssignIndividuallyDialog& OpenIndividual(AssignConnectorsDialog& hub) {
        Click(hub, H::kAssignIndividually);
        EXPECT_NE(hub.Individual(), nullptr);
        EXPECT_TRUE(hub.Individual()->isVisible());
        return *hub.Individual();
    }
};

// The change passes two confirmations: closing the individual window brings the new connector into
// the hub's views, and Accept on the hub is the step whose hints are checked.
TEST_F(ConnectorGroupingDialogsTest, OneConnectorAssignedThenOkAndAcceptMarkTheDocument) {
    OpenSample();
    // The flag is cleared before the hub opens, so that the IsModified check at the end cannot be
    // met by the loading of the sample.
    Doc().SetModifiedFlag(false);
    AssignConnectorsDialog& hub = OpenHub("Preview");
    EXPECT_EQ(hub.windowTitle(), "Manage Virtual Matrix Groupings");
    EXPECT_EQ(qobject_cast<QLineEdit*>(findCtl(hub, H::kVMName))->text(), "Preview");
    auto* signalList = dynamic_cast<ZoListControl*>(findCtl(hub, H::kSignals));
    ASSERT_NE(signalList, nullptr);
    EXPECT_EQ(signalList->headerItem()->text(0), "Signal Name");
    EXPECT_EQ(signalList->headerItem()->text(1), "Signal Type");
    EXPECT_EQ(Column(*signalList, 0), std::vector<std::string>{"V"});
    EXPECT_FALSE(findCtl(hub, H::kAssignFromSignalDevices)->isVisible());
    ZoTabListControl& sources = hub.ChannelView(ChannelDirection::Source);
    ZoTabListControl& destinations = hub.ChannelView(ChannelDirection::Destination);
    EXPECT_EQ(TabTexts(sources.Tabs()), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(sources.Tabs().currentIndex(), 0);
    EXPECT_EQ(sources.List().headerItem()->text(1), "Connector");
    EXPECT_TRUE(sources.isVisible());
    EXPECT_FALSE(destinations.isVisible());

    auto* kinds = qobject_cast<QTabBar*>(findCtl(hub, H::kKindTab));
    ASSERT_NE(kinds, nullptr);
    EXPECT_EQ(TabTexts(*kinds),
              (std::vector<std::string>{"Source Channels", "Destination Channels"}));
    // Both views exist from the start and the kind tab swaps which one is visible, so the two
    // references taken above serve for the whole test.
    kinds->setCurrentIndex(1);
    EXPECT_FALSE(sources.isVisible());
    EXPECT_TRUE(destinations.isVisible());
    // Tab indexes count from 0 and channel numbers from 1, so index 2 shows channel 3, the one
    // read from the VM on the next line.
    destinations.Tabs().setCurrentIndex(2);
    const std::string third = OnlyConnector(VM("Preview").GetDestinationChannel(3));
    EXPECT_EQ(Column(destinations.List(), 1), std::vector<std::string>{third});
    SaveScreenshot(hub, "groupings-hub-destinations");

    // The individual window: V is held on channel 1, so its matrix is fixed.
    AssignIndividuallyDialog& individual = OpenIndividual(hub);
    EXPECT_EQ(individual.windowTitle(), "Assign Connectors Individually");
    EXPECT_FALSE(findCtl(individual, AssignIndividuallyLogic::kEnclosures)->isVisible());
    EXPECT_TRUE(findCtl(individual, AssignIndividuallyLogic::kEnclosureText)->isVisible());
    EXPECT_EQ(qobject_cast<QLabel*>(findCtl(individual, AssignIndividuallyLogic::kEnclosureText))->text(), "RTR-A");
    ZoListControl& assigned = individual.AssignmentList();
    EXPECT_EQ(assigned.headerItem()->text(4), "Number");
    EXPECT_EQ(Column(assigned, 4), std::vector<std::string>{"17"});

    // The row is selected before Remove is clicked. The list must then be empty, which leaves V
    // free to take another connector below.
    assigned.topLevelItem(0)->setSelected(true);
    Click(individual, AssignIndividuallyLogic::kRemove);
    EXPECT_EQ(assigned.RowCount(), 0);
    auto* connectors = qobject_cast<QComboBox*>(findCtl(individual, AssignIndividuallyLogic::kConnectors));
    ASSERT_NE(connectors, nullptr);
    // findText gives -1 when no entry matches, and the assertion stops the test before that could
    // become the current index. The combo pads the number to three digits while the assignment
    // list does not, so "001" here is expected as "1" there.
    const int at = connectors->findText(QStringLiteral("001"));
    ASSERT_GE(at, 0);
    connectors->setCurrentIndex(at);
    Click(individual, AssignIndividuallyLogic::kAssign);
    EXPECT_EQ(Column(assigned, 4), std::vector<std::string>{"1"});
    SaveScreenshot(individual, "assign-individually-associated");

    Click(individual, 1);
    EXPECT_FALSE(individual.isVisible());
    // The hub's views were rebuilt, each on its last channel.
    EXPECT_EQ(sources.Tabs().currentIndex(), 3);
    EXPECT_EQ(destinations.Tabs().currentIndex(), 3);
    // Channel 1 is the one the individual window changed. The expected name is read from the VM,
    // so the check is that the rebuilt view agrees with the model.
    sources.Tabs().setCurrentIndex(0);
    EXPECT_EQ(Column(sources.List(), 1),
              std::vector<std::string>{OnlyConnector(VM("Preview").GetSourceChannel(1))});

    // Clearing the records here leaves the hints of Accept alone for the check below, which
    // compares their order as well as their kinds.
    ClearRecords();
    Click(hub, H::kAccept);
    EXPECT_FALSE(hub.isVisible());
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(Hints().Kinds(), (std::vector<ZoViewHintKind>{ZoViewHintKind::NodeChanged,
                                                            ZoViewHintKind::VirtualMatrixChanged}));
}

TEST_F(ConnectorGroupingDialogsTest, AnUnassociatedSignalOffersTheEnclosureAndMatrixLists) {
    OpenSample();
    MakeVM("Loose", 9, {"V", "L"});
    {
        // The decorator has a block of its own, so it is destroyed before the VM is cloned and the
        // hub is opened. The added source channel gets no connector, which leaves both V and L
        // unassociated.
        VMConfigDecorator decorator(Model(), VM("Loose"), true);
        decorator.AddChannel(ChannelDirection::Source);
    }
    // The copy is taken after the channel was added, so Cancel has to keep that empty channel and
    // undo just the assignment made in the dialogs.
    const std::unique_ptr<ConfigNode> before = VM("Loose").Clone();
    AssignConnectorsDialog& hub = OpenHub("Loose");
    AssignIndividuallyDialog& individual = OpenIndividual(hub);
    EXPECT_TRUE(findCtl(individual, AssignIndividuallyLogic::kEnclosures)->isVisible());
    EXPECT_TRUE(findCtl(individual, AssignIndividuallyLogic::kMatrices)->isVisible());
    EXPECT_FALSE(findCtl(individual, AssignIndividuallyLogic::kEnclosureText)->isVisible());
    auto* signalList = qobject_cast<QListWidget*>(findCtl(individual, AssignIndividuallyLogic::kSignals));
    ASSERT_NE(signalList, nullptr);
    ASSERT_EQ(signalList->count(), 2);
    EXPECT_EQ(signalList->currentRow(), 0);
    auto* enclosures = qobject_cast<QComboBox*>(findCtl(individual, AssignIndividuallyLogic::kEnclosures));
    EXPECT_EQ(enclosures->currentText(), "RTR-A");
    SaveScreenshot(individual, "assign-individually-unassociated");

    // A double click assigns the current signal.
    Q_EMIT signalList->itemDoubleClicked(signalList->item(0));
    // The signal moves from one list to the other: of two waiting signals one is left, and the
    // assignment list grows from none to one.
    EXPECT_EQ(individual.AssignmentList().RowCount(), 1);
    EXPECT_EQ(signalList->count(), 1);

    // Cancel on the hub puts the VM back.
    Click(hub, H::kCancel);
    // The individual window has not been closed with its own button at this point, so the hub's
    // Cancel must undo an assignment made in a window that is still open.
    EXPECT_FALSE(hub.isVisible());
    EXPECT_TRUE(VM("Loose").IsEqual(dynamic_cast<const VirtualMatrix&>(*before)));
}

TEST_F(ConnectorGroupingDialogsTest, DeletingTheVMClosesBothWindowsAndAWorkerDisablesThem) {
    OpenSample();
    AssignConnectorsDialog& hub = OpenHub("Preview");
    // A QPointer turns null when its object is destroyed, so the last checks can ask about the
    // windows without touching freed memory.
    QPointer<AssignConnectorsDialog> hubAlive(&hub);
    QPointer<AssignIndividuallyDialog> individual(&OpenIndividual(hub));

    MakeBusy();
    // Two updates stand against one release below, so disabling must not add up: windows told
    // twice that the document is busy have to be enabled by a single release.
    Doc().UpdateLinkStatusText();
    Doc().UpdateLinkStatusText();
    EXPECT_FALSE(hub.isEnabled());
    EXPECT_FALSE(individual->isEnabled());
    // The slot is emptied before the release is announced, and the windows must be enabled by the
    // time that call returns.
    Doc().WorkerSlot().reset();
    Doc().WorkerReleased();
    EXPECT_TRUE(hub.isEnabled());
    EXPECT_TRUE(individual->isEnabled());

    // The pointers are read straight after the command returns, with no event processing by the
    // test in between, so hiding the windows or leaving their deletion for later would fail.
    ASSERT_TRUE(RemoveNode(Doc(), VM("Preview")));
    EXPECT_TRUE(hubAlive.isNull());
    EXPECT_TRUE(individual.isNull());
}

}  // namespace
}  // namespace qv::ui
