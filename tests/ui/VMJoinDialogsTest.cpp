// "Create Joined Virtual Matrix" and "Define VM Breakaways" on screen
// (offscreen), run by their commands through the Qt dialog port.

// The application test support first: it names things Qt defines as macros.
#include "app/VMCommandsTestSupport.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "app/MetaVMCommands.h"
#include "app/VirtualMatrixCommands.h"
#include "app/VirtualMatrixTexts.h"
#include "model/VirtualChannel.h"
#include "ui/QtPorts.h"
#include "ui/TreeListTestSupport.h"
#include "ui/UiTestSupport.h"
#include "ui/dialogs/DialogBinder.h"
#include "ui/dialogs/VMJoinDialogs.h"
#include "ui/dialogs/logic/FrameCommands.h"

namespace qv::ui {
namespace {

using test_support::EnsureApp;
using test_support::SaveScreenshot;
using test_support::WhenModalShows;

using test_support::WithQtApp;

using test_support::Click;
using test_support::Column;
using test_support::List;
using test_support::Select;

void SetEdit(QWidget& dialog, int id, const QString& text) {
    // setText emits textChanged but not textEdited, so the dialog must listen to the former to
    // react here; the first test relies on that when the name field follows the number. There is
    // no null check, so the id has to belong to a line edit.
    qobject_cast<QLineEdit*>(findCtl(dialog, id))->setText(text);
}

QString JoinEditText(QWidget& dialog, int id) {
    return qobject_cast<QLineEdit*>(findCtl(dialog, id))->text();
}

// WithQtApp comes first in the base list because bases are built in order and before members: the
// QApplication then exists before VMCommandsTest and before qtDialogs_. Swapping the bases would
// break that order.
class VMJoinDialogsTest : private WithQtApp, public test_support::VMCommandsTest {
protected:
    // Puts the real Qt dialogs behind the commands. They block until closed, so each test arms
    // WhenModalShows before it runs a command.
    IDialogs& DialogPort() override { return qtDialogs_; }
    void SetUp() override {
        VMCommandsTest::SetUp();
        // The base SetUp runs first, since Doc() and registry_ are used here. Only the breakaways
        // operation is filled in and the other three entries stay empty. It passes nullptr rather
        // than a VM, and the breakaways test selects its VM beforehand.
        RegisterFrameCommands(Doc(), registry_,
                              FrameCommandOperations{[this] { DefineVMBreakaways(Doc(), nullptr); },
                                                     {}, {}, {}});
    }
    // Counts the recorded view hints of one kind. std::count gives a signed result, so the cast
    // lets tests compare it with values such as 1u.
    std::size_t Count(ZoViewHintKind kind) {
        const auto kinds = Hints().Kinds();
        return static_cast<std::size_t>(std::count(kinds.begin(), kinds.end(), kind));
    }
    QtDialogs qtDialogs_;
};

// Goes through a refused join and a successful one in a single opening of the dialog. The steps
// are nested: the command blocks in the dialog, and the second add blocks in a message box.
TEST_F(VMJoinDialogsTest, JoiningTwoVMsAddsTheJoinedVM) {
    OpenSample();
    bool conflictSeen = false;
    // Armed before the command, because Invoke does not return until the dialog closes. The whole
    // lambda runs inside that call.
    WhenModalShows([&](QWidget& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Create Joined Virtual Matrix");
        EXPECT_EQ(Column(dialog, 1006, 1),
                  (std::vector<std::string>{"Program", "Preview", "Intercom"}));
        EXPECT_EQ(JoinEditText(dialog, 1377), "VM 0");
        // Program shares its signals with both others.
        Select(dialog, 1006, 1, {"Program"});
        // 1016 moves the selected VMs from the available list 1006 to the joined list 1030. With
        // Program joined, adding Preview must now conflict.
        Click(dialog, 1016);
        Select(dialog, 1006, 1, {"Preview"});
        // Has to be armed before the click at the end of this lambda, since that click does not
        // return while the box is open.
        WhenModalShows([&](QWidget& box) {
            // Without a conflict box the timer would find the join dialog itself as the active
            // modal widget; the cast tells the two apart.
            auto* message = qobject_cast<QMessageBox*>(&box);
            ASSERT_NE(message, nullptr);
            EXPECT_EQ(message->windowTitle(), "Join VM Help Tip");
            EXPECT_EQ(message->text().toStdString(),
                      "The selected Virtual Martix: Preview could not be added. \n This is due "
                      "to signal set conflicts.");
            conflictSeen = true;
            // Closing the box first makes the join dialog the active one again. The remaining
            // steps use it from here, while the click that raised the box is still on the call
            // stack, so the captured dialog reference is still valid.
            message->accept();
            // Program back, then Preview and Intercom joined.
            Select(dialog, 1030, 1, {"Program"});
            // 1041 is the way back: it takes the selected VM out of the joined list, which ends
            // the conflict.
            Click(dialog, 1041);
            Select(dialog, 1006, 1, {"Preview", "Intercom"});
            Click(dialog, 1016);
            EXPECT_EQ(Column(dialog, 1030, 1),
                      (std::vector<std::string>{"Preview", "Intercom"}));
            EXPECT_EQ(JoinEditText(dialog, 1379), "Joined VM Created From: Preview, Intercom");
            SetEdit(dialog, 1378, "9");
            // The name is derived from the number: it read "VM 0" at the start, and 9 typed into
            // 1378 makes it "VM 9".
            EXPECT_EQ(JoinEditText(dialog, 1377), "VM 9");
            SaveScreenshot(dialog, "join-vm-two-joined");
            Click(dialog, 1);
        });
        Click(dialog, 1016);
    });
    ASSERT_TRUE(registry_.Invoke(CommandId::kJoinVirtualMatrices));
    EXPECT_TRUE(conflictSeen);
    auto* joined = Find<VirtualMatrix>("VM 9", ConfigNodeType_VirtualMatrix);
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined->GetNumber(), 9);
    EXPECT_EQ(joined->GetAbbreviation(), "Joined VM Created From: Preview, Intercom");
    // A plain sum is expected because the two VMs joined without a signal conflict; shared signals
    // would be counted twice.
    EXPECT_EQ(joined->GetSignalCount(),
              VM("Preview").GetSignalCount() + VM("Intercom").GetSignalCount());
    EXPECT_EQ(Count(ZoViewHintKind::NodeAdded), 1u);
    EXPECT_TRUE(Doc().IsModified());
}

// The sample already has a VM with number 2, so OK must raise a refusal and leave the dialog as it
// was, with nothing added to the document.
TEST_F(VMJoinDialogsTest, AJoinNumberInUseKeepsTheDialogOpen) {
    OpenSample();
    int refusals = 0;
    WhenModalShows([&](QWidget& dialog) {
        Select(dialog, 1006, 1, {"Preview", "Intercom"});
        Click(dialog, 1016);
        SetEdit(dialog, 1378, "2");
        WhenModalShows([&](QWidget& box) {
            EXPECT_EQ(qobject_cast<QMessageBox*>(&box)->text().toStdString(),
                      "The virtual matrix number 2 is already in use.  Please enter a different "
                      "number.");
            ++refusals;
            qobject_cast<QMessageBox*>(&box)->accept();
            // Still open: Cancel it.
            WhenModalShows([&](QWidget& again) { Click(again, 2); });
        });
        Click(dialog, 1);
    });
    // True even though the dialog was cancelled: the result tells that the command ran, not that a
    // VM was made.
    ASSERT_TRUE(registry_.Invoke(CommandId::kJoinVirtualMatrices));
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(Count(ZoViewHintKind::NodeAdded), 0u);
    EXPECT_FALSE(Doc().IsModified());
}

// Creates two breakaways of Program in the dialog, then ends it with the
// button given.
void CreateTwoBreakaways(QWidget& dialog, int endButton, bool screenshot) {
    EXPECT_EQ(dialog.windowTitle(), "Define VM Breakaways");
    EXPECT_EQ(JoinEditText(dialog, 1377), "Program");
    EXPECT_EQ(List(dialog, 1032).headerItem()->text(0), "Signal          ");
    const std::vector<std::string> names = Column(dialog, 1032, 0);
    // One signal goes to the first breakaway and two to the second. The assertion returns before
    // names[2] could be read out of range.
    ASSERT_GE(names.size(), 3u);
    // Creating is possible only once a signal has been chosen with 1016.
    EXPECT_FALSE(findCtl(dialog, 1041)->isEnabled());
    Select(dialog, 1032, 0, {names[0]});
    Click(dialog, 1016);
    EXPECT_TRUE(findCtl(dialog, 1041)->isEnabled());
    // Read before the click, because this is the number the new breakaway takes: a field of 5
    // gives the entry "VM5".
    const QString firstNumber = JoinEditText(dialog, 1379);
    Click(dialog, 1041);
    EXPECT_EQ(Column(dialog, 1030, 1), std::vector<std::string>{("VM" + firstNumber).toStdString()});
    // Creating a breakaway uses up the chosen signals, so the next one starts from an empty list.
    EXPECT_TRUE(Column(dialog, 1031, 0).empty());
    Select(dialog, 1032, 0, {names[1], names[2]});
    Click(dialog, 1016);
    EXPECT_EQ(Column(dialog, 1031, 0), (std::vector<std::string>{names[1], names[2]}));
    if (screenshot) SaveScreenshot(dialog, "breakaway-one-created-two-chosen");
    SetEdit(dialog, 1380, "Program Cut");
    Click(dialog, 1041);
    EXPECT_EQ(Column(dialog, 1030, 1).size(), 2u);
    Click(dialog, endButton);
}

// Runs the same steps twice on one document, first ended by Cancel (2) and then by OK (1), so the
// difference in the model comes from the button alone.
TEST_F(VMJoinDialogsTest, BreakawaysReachTheModelOnlyAfterOk) {
    OpenSample();
    SelectVM("Program");
    // The baseline is taken before the dialog makes its own VirtualMatrix objects, so any that
    // outlive a Cancel show up as a higher count.
    const std::size_t before = VirtualMatrix::GetInstanceCount();
    WhenModalShows([&](QWidget& dialog) { CreateTwoBreakaways(dialog, 2, true); });
    ASSERT_TRUE(registry_.Invoke(frame_command::kDefineVMBreakaways));
    EXPECT_EQ(Count(ZoViewHintKind::NodeAdded), 0u);
    EXPECT_EQ(Find<VirtualMatrix>("Program Cut", ConfigNodeType_VirtualMatrix), nullptr);
    EXPECT_FALSE(Doc().IsModified());
    // The dialog's breakaways went with it.
    EXPECT_EQ(static_cast<std::size_t>(VirtualMatrix::GetInstanceCount()), before);

    WhenModalShows([&](QWidget& dialog) { CreateTwoBreakaways(dialog, 1, false); });
    ASSERT_TRUE(registry_.Invoke(frame_command::kDefineVMBreakaways));
    // The cancelled run recorded no such hint, so both come from this one.
    EXPECT_EQ(Count(ZoViewHintKind::NodeAdded), 2u);
    auto* cut = Find<VirtualMatrix>("Program Cut", ConfigNodeType_VirtualMatrix);
    ASSERT_NE(cut, nullptr);
    // "Program Cut" was the second breakaway, made from names[1] and names[2].
    EXPECT_EQ(cut->GetSignalCount(), 2u);
    EXPECT_TRUE(Doc().IsModified());
}

// --- Swap Virtual Channel Definitions ------------------------------------------------------

QComboBox& JoinCombo(QWidget& dialog, int id) {
    auto* combo = qobject_cast<QComboBox*>(findCtl(dialog, id));
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so do not
    // compile in a function that returns a reference.
    EXPECT_NE(combo, nullptr) << id;
    return *combo;
}

// The entry of the combo whose text is the text.
void JoinChoose(QWidget& dialog, int id, const QString& text) {
    QComboBox& combo = JoinCombo(dialog, id);
    const int at = combo.findText(text);
    // findText gives -1 for a text that is not there, and setCurrentIndex(-1) would silently clear
    // the choice.
    ASSERT_GE(at, 0) << text.toStdString();
    combo.setCurrentIndex(at);
}

class SwapDialogTest : public VMJoinDialogsTest {
protected:
    // Returned by value, so a map taken before the swap can be compared with the one found after
    // it.
    SignalConnectorMap Connectors(std::uint16_t channel) {
        return VM("Program").GetChannel(ChannelDirection::Destination, channel)->GetConnectorMap();
    }
    QString Name(std::uint16_t channel) {
        return QString::fromStdString(
            VM("Program").GetChannelName(ChannelDirection::Destination, channel));
    }
};

TEST_F(SwapDialogTest, FromAChannelTheFirstChannelIsFixedAndTheChosenPairSwapped) {
    OpenSample();
    const SignalConnectorMap one = Connectors(1);
    const SignalConnectorMap two = Connectors(2);
    // With equal maps a swap could not be seen, and the checks at the end would prove nothing.
    ASSERT_NE(one, two);
    WhenModalShows([&](QWidget& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Swap Virtual Channel Definitions");
        EXPECT_EQ(JoinEditText(dialog, 1098), "Program");
        EXPECT_FALSE(findCtl(dialog, 1411)->isEnabled());
        EXPECT_FALSE(findCtl(dialog, 1409)->isEnabled());
        EXPECT_TRUE(qobject_cast<QAbstractButton*>(findCtl(dialog, 1410))->isChecked());
        EXPECT_EQ(JoinCombo(dialog, 1411).currentText(), Name(2));
        // The entry carries the channel number as its data, so the choice need not be read back
        // from the text.
        EXPECT_EQ(JoinCombo(dialog, 1411).currentData().toInt(), 2);
        EXPECT_EQ(qobject_cast<QAbstractButton*>(findCtl(dialog, 1))->text(),
                  "Swap Channel Definitions");
        JoinChoose(dialog, 1412, Name(1));
        SaveScreenshot(dialog, "swap-from-channel");
        Click(dialog, 1);
    });
    // Channel 2 is passed in, which is why the first combo and the 1409 button are locked; channel
    // 1 is picked in the dialog.
    SwapChannelDefinitions(Doc(), "Program", 2, 1);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Connectors(1), two);
    EXPECT_EQ(Connectors(2), one);
    EXPECT_EQ(Count(ZoViewHintKind::VirtualMatrixChanged), 1u);
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(SwapDialogTest, FromTheVMTheSameChannelTwiceIsRefusedByTheCommand) {
    OpenSample();
    const SignalConnectorMap one = Connectors(1);
    WhenModalShows([&](QWidget& dialog) {
        EXPECT_TRUE(findCtl(dialog, 1411)->isEnabled());
        EXPECT_TRUE(qobject_cast<QAbstractButton*>(findCtl(dialog, 1409))->isChecked());
        SaveScreenshot(dialog, "swap-from-vm");
        // Switches the combos to the destination channels, whose names Name() gives. It has to
        // come before the choices below.
        Click(dialog, 1410);
        EXPECT_EQ(JoinCombo(dialog, 1411).count(),
                  static_cast<int>(VM("Program").GetDestinationChannelCount()));
        EXPECT_EQ(JoinCombo(dialog, 1412).currentIndex(), 0);
        JoinChoose(dialog, 1411, Name(1));
        JoinChoose(dialog, 1412, Name(1));
        Click(dialog, 1);
    });
    // Channel 0 fixes nothing, so both combos are free. The dialog accepts the same channel twice;
    // the refusal comes afterwards as a recorded message, not as a Qt box.
    SwapChannelDefinitions(Doc(), "Program", 0, 2);
    EXPECT_EQ(Messages(), std::vector<std::string>{VMText::kUnableToSwap});
    EXPECT_EQ(Connectors(1), one);
    EXPECT_FALSE(Doc().IsModified());
}

TEST_F(SwapDialogTest, OfTwoChannelsNamedAlikeThePickedOneIsSwapped) {
    OpenSample();
    VirtualMatrix& program = VM("Program");
    const QString shared = Name(1);
    // Renamed before the dialog opens, so that channels 1 and 3 carry the same name when the
    // combos are filled.
    program.GetChannel(ChannelDirection::Destination, 3)
        ->SetChannelName(shared.toStdString());
    const SignalConnectorMap two = Connectors(2);
    const SignalConnectorMap three = Connectors(3);
    WhenModalShows([&](QWidget& dialog) {
        Click(dialog, 1410);
        JoinChoose(dialog, 1411, Name(2));
        // Names that clash get their channel number added, such as " (1)" and " (3)". The checks
        // on channels 2 and 3 below would fail if the name alone decided, as channel 1 could then
        // be taken.
        JoinChoose(dialog, 1412, shared + " (3)");
        EXPECT_GE(JoinCombo(dialog, 1412).findText(shared + " (1)"), 0);
        Click(dialog, 1);
    });
    SwapChannelDefinitions(Doc(), "Program", 0, 2);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Connectors(2), three);
    EXPECT_EQ(Connectors(3), two);
}

}  // namespace
}  // namespace qv::ui
