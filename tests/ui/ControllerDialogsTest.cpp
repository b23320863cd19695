// The controller dialogs on screen (offscreen), opened by the commands
// through the Qt dialog port: panel dimensions, panel password, monitor
// destination, add bindable node; and the single-bus dialog as the key
// remapping dialog opens it.

// The application test support first: it names things Qt defines as macros.
#include "app/HardwareCommandsTestSupport.h"
#include "app/ConfigureCommands.h"
#include "app/VirtualMatrixCommands.h"
#include "model/StatusDisplayUnit.h"
#include "model/VirtualMatrix.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "ui/QtPorts.h"
#include "ui/UiTestSupport.h"
#include "ui/dialogs/ControllerDialogs.h"
#include "ui/dialogs/DialogBinder.h"
#include "ui/framework/ZoListControl.h"

namespace qv::ui {
namespace {

using test_support::EnsureApp;
using test_support::SaveScreenshot;
using test_support::WhenModalShows;

using test_support::WithQtApp;

using test_support::Click;

// The cast gives null when the control with this id is of another class, and callers use the
// result without checking, so an id passed here must belong to a line edit.
QLineEdit* Edit(QWidget& dialog, int id) { return qobject_cast<QLineEdit*>(findCtl(dialog, id)); }
// The same rule as for Edit: the id must belong to a combo box, because callers dereference the
// result at once.
QComboBox* Combo(QWidget& dialog, int id) { return qobject_cast<QComboBox*>(findCtl(dialog, id)); }

// Answers the next message box: checks its text and caption, grabs it and
// presses OK; then runs next on the dialog it returns to.
void ExpectBox(const std::string& text, const std::string& caption, const std::string& shot,
               std::function<void(QWidget&)> next) {
    // The handler runs after ExpectBox has returned, so it captures by value; capturing the
    // reference parameters by reference would leave them dangling. Call this before the click that
    // raises the box, since that click does not return until the box is closed. The next handler
    // is registered before OK is pressed, so that it is already waiting when control goes back to
    // the dialog underneath.
    WhenModalShows([=](QWidget& box) {
        auto* message = qobject_cast<QMessageBox*>(&box);
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->text().toStdString(), text);
        EXPECT_EQ(message->windowTitle().toStdString(), caption);
        if (!shot.empty()) SaveScreenshot(box, shot);
        if (next) WhenModalShows(next);
        message->button(QMessageBox::Ok)->click();
    });
}

// WithQtApp comes first because bases are constructed in declaration order and destroyed in
// reverse: the application then exists before the command fixture and the dialog port, and
// outlives both.
class ControllerDialogFlowTest : private WithQtApp, public test_support::HardwareCommandsTest {
protected:
    // Hands the commands the Qt dialogs in place of the port the base fixture would give. The
    // fixture owns the object, so the reference holds for the whole test.
    IDialogs& DialogPort() override { return qtDialogs_; }
    QtDialogs qtDialogs_;
};

// --- Dimensions -------------------------------------------------------------------------

TEST_F(ControllerDialogFlowTest, NewLM15With32KeysAsksTheSplitUntilItAddsUp) {
    bool refused = false;
    // The handler is set up before the command is invoked, because Invoke blocks while the dialog
    // is open. For the same reason it may capture locals by reference: it has finished before they
    // go out of scope.
    WhenModalShows([&](QWidget& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "LM-15 32-Key Dimensions");
        EXPECT_EQ(qobject_cast<QLabel*>(findCtl(dialog, 1448))->text(),
                  "Please specify the dimensions...\nmust add up to 32:");
        EXPECT_EQ(Edit(dialog, 1449)->text(), "16");
        EXPECT_EQ(Edit(dialog, 1450)->text(), "16");
        SaveScreenshot(dialog, "controller-dimensions");
        // Only one field changes, so the sum is 20 + 16 = 36 and OK must be refused.
        Edit(dialog, 1449)->setText("20");
        // This has to be waiting before the click on OK below, which opens the box from inside the
        // click.
        ExpectBox("Inputs + Outputs MUST equal 32.\nPlease re-enter", "Invalid configuration",
                  "controller-dimensions-refused", [&](QWidget& again) {
                      refused = true;
                      // The refusal keeps what was typed, so correcting the other field to 12 is
                      // enough: 20 + 12 = 32.
                      EXPECT_EQ(Edit(again, 1449)->text(), "20");
                      Edit(again, 1450)->setText("12");
                      Click(again, 1);
                  });
        Click(dialog, 1);
    });
    ASSERT_TRUE(registry_.Invoke(CommandId::kNewLM15Key32));
    // Without this flag the test would also pass if the box never appeared and the first OK were
    // accepted.
    EXPECT_TRUE(refused);
    NodeList controllers;
    Model().GetNodesByType(ConfigNodeType_Controller, controllers);
    ASSERT_EQ(controllers.size(), 1u);
    auto* panel = dynamic_cast<PushbuttonController*>(controllers[0]);
    ASSERT_NE(panel, nullptr);
    // The first field becomes the source keys and the second the destination keys, so a swap of
    // the two would show here as 12 and 20.
    EXPECT_EQ(panel->CountButtonsOfClass(ZoCoreKeyClass_Source), 20);
    EXPECT_EQ(panel->CountButtonsOfClass(ZoCoreKeyClass_Destination), 12);

    // Cancel makes nothing.
    WhenModalShows([&](QWidget& dialog) { Click(dialog, 2); });
    // Invoke returns true for a cancelled dialog too, so only the node count tells that nothing
    // was made. The one controller is left from the first half.
    ASSERT_TRUE(registry_.Invoke(CommandId::kNewLM15Key32));
    EXPECT_EQ(CountOfType(ConfigNodeType_Controller), 1u);
}

// --- Password ---------------------------------------------------------------------------

TEST_F(ControllerDialogFlowTest, PasswordDigitsAreMaskedReachTheControllerAndNoTextHoldsThem) {
    OpenSample();
    auto* panel = Find<AbstractController>("PNL-CR1", ConfigNodeType_Controller);
    ASSERT_NE(panel, nullptr);
    Doc().SelectNode("PNL-CR1", ConfigNodeType_Controller, panel->GetId());
    // A copy taken before the dialog opens, so the fields can be compared with the digits the
    // panel held at the start.
    const auto stored = panel->GetPasswordDigits();
    const std::array<const char*, 5> typed{"6", "2", "5", "1", "3"};
    // The ids stand in digit order, which is not numeric order. Index i ties together ids[i],
    // typed[i] and stored[i], so sorting this list would break the test.
    const std::array<int, 5> ids{1156, 1157, 1078, 1107, 1112};
    WhenModalShows([&](QWidget& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Set Control Panel Password");
        EXPECT_EQ(qobject_cast<QLabel*>(findCtl(dialog, 1401))->text(),
                  "Enter digits between 0 and 7 inclusive");
        auto* show = qobject_cast<QCheckBox*>(findCtl(dialog, 1402));
        ASSERT_NE(show, nullptr);
        EXPECT_FALSE(show->isChecked());
        EXPECT_FALSE(qobject_cast<QCheckBox*>(findCtl(dialog, 1079))->isChecked());
        for (std::size_t i = 0; i < ids.size(); ++i) {
            QLineEdit* edit = Edit(dialog, ids[i]);
            EXPECT_EQ(edit->echoMode(), QLineEdit::Password) << ids[i];
            // Masking affects only the display; text() still returns the real digit, so the
            // prefilled value can be checked while the echo mode is Password.
            EXPECT_EQ(edit->text().toStdString(), std::to_string(stored[i]));
            edit->setText(typed[i]);
        }
        SaveScreenshot(dialog, "controller-password-masked");
        show->click();
        for (const int id : ids) EXPECT_EQ(Edit(dialog, id)->echoMode(), QLineEdit::Normal);
        SaveScreenshot(dialog, "controller-password-revealed");
        show->click();
        for (const int id : ids) EXPECT_EQ(Edit(dialog, id)->echoMode(), QLineEdit::Password);
        // A digit out of range: the kit's refusal, then OK again.
        Edit(dialog, ids[2])->setText("8");
        ExpectBox("Please enter an integer between 0 and 7.", "QvTessaly", "", [&](QWidget& again) {
            Edit(again, ids[2])->setText(typed[2]);
            Click(again, 1);
        });
        Click(dialog, 1);
    });
    ASSERT_TRUE(registry_.Invoke(CommandId::kSetPasswordCombo));
    EXPECT_EQ(panel->GetPasswordDigits(), (AbstractController::PasswordDigits{6, 2, 5, 1, 3}));
    EXPECT_TRUE(Doc().IsModified());
    // No status, message, diagnostic or error text holds the digits.
    std::vector<std::string> texts = ports_.frame.calls;
    // Gathers the places where a command could leave text: the frame calls, the messages and the
    // diagnostics stream.
    for (const std::string& message : Messages()) texts.push_back(message);
    texts.push_back(ports_.diagnostics.str());
    for (const std::string& text : texts) {
        // Searches for the digits run together and with several separators, so a leak is found
        // however the text was formatted.
        for (const char* digits : {"62513", "6 2 5 1 3", "6-2-5-1-3", "6 - 2 - 5"}) {
            EXPECT_EQ(text.find(digits), std::string::npos) << text;
        }
    }
}

// --- Monitor destination ----------------------------------------------------------------

TEST_F(ControllerDialogFlowTest, ChoosingAMonitorDestinationStoresItInTheDevice) {
    OpenSample();
    auto* sdu = dynamic_cast<StatusDisplayUnit*>(Doc().FindNodeByName("SDU-PGM"));
    ASSERT_NE(sdu, nullptr);
    WhenModalShows([&](QWidget& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "SDU Destination Selector");
        QComboBox* vms = Combo(dialog, 1003);
        // findText returns -1 when there is no such entry; the assertion stops the handler before
        // that could clear the selection.
        const int preview = vms->findText("Preview");
        ASSERT_GE(preview, 0);
        vms->setCurrentIndex(preview);
        // The destinations are read only after the matrix has been chosen, so the count and the
        // row belong to Preview.
        QComboBox* destinations = Combo(dialog, 1004);
        ASSERT_GE(destinations->count(), 2);
        destinations->setCurrentIndex(1);
        EXPECT_EQ(qobject_cast<QPushButton*>(findCtl(dialog, 1))->text(), "Finish");
        SaveScreenshot(dialog, "controller-monitor-destination");
        Click(dialog, 1);
    });
    // Called directly instead of through the registry, so the test sees the function's own result:
    // true once a choice has been stored.
    EXPECT_TRUE(SelectMonitorDestination(Doc(), sdu));
    // The device keeps the matrix's number, not its row in the combo box.
    EXPECT_EQ(sdu->GetTargetVM(), Find<VirtualMatrix>("Preview", ConfigNodeType_VirtualMatrix)->GetNumber());
    // Row 1 was chosen and 2 is stored: the combo box counts from 0, the device's destination from
    // 1.
    EXPECT_EQ(sdu->GetTargetDestination(), 2);
}

TEST_F(ControllerDialogFlowTest, ARefusedMonitorDestinationIsShownAndTheDialogStays) {
    OpenSample();
    // The controller is built straight in the model and not by a command. The last check of this
    // test relies on that leaving the document's modified flag clear.
    BuildDecorator builder(Model());
    BindableDefinition definition;
    definition.kind = ZoCoreRootNode_8x4JWController;
    definition.name = "JW";
    definition.label = "None";
    auto* jw = dynamic_cast<PushbuttonController*>(builder.CreateController(definition));
    ASSERT_NE(jw, nullptr);
    bool refused = false;
    // The handlers nest in the order of events: OK with nothing chosen raises the first box, OK
    // with a full choice raises the second, and Cancel then closes the dialog. Each one is
    // registered just before the click that leads to it.
    WhenModalShows([&](QWidget& dialog) {
        QComboBox* vms = Combo(dialog, 1003);
        EXPECT_EQ(vms->currentIndex(), -1);
        EXPECT_EQ(vms->placeholderText(), "unconfigured");
        SaveScreenshot(dialog, "controller-monitor-unconfigured");
        // Finish with nothing chosen asks for a VM.
        ExpectBox("Please either select a valid VM or press the cancel button.",
                  "Monitor Destination Help Tip", "", [&](QWidget& again) {
                      // Both combo boxes get a row, so the next refusal must come from the device
                      // and not from a missing choice.
                      Combo(again, 1003)->setCurrentIndex(0);
                      Combo(again, 1004)->setCurrentIndex(0);
                      ExpectBox("The device does not accept this monitor destination.",
                                "Monitor Destination Help Tip", "controller-monitor-refused",
                                [&](QWidget& still) {
                                    refused = true;
                                    EXPECT_EQ(still.windowTitle(), "SDU Destination Selector");
                                    Click(still, 2);
                                });
                      Click(again, 1);
                  });
        Click(dialog, 1);
    });
    EXPECT_FALSE(SelectMonitorDestination(Doc(), jw));
    EXPECT_TRUE(refused);
    // Row 0 was chosen before the refusal, so this shows that neither the refused choice nor the
    // cancel wrote a target into the device.
    EXPECT_EQ(jw->GetTargetVM(), 0xFFFF);
    EXPECT_FALSE(Doc().IsModified());
}

// --- Add bindable node ------------------------------------------------------------------

std::vector<std::string> ListNames(QWidget& dialog) {
    // If the control is not a list, the cast gives null, the loop never starts and the result is
    // empty.
    auto* list = dynamic_cast<ZoListControl*>(findCtl(dialog, 1006));
    std::vector<std::string> names;
    for (int row = 0; list && row < list->RowCount(); ++row) {
        names.push_back(list->ItemText(row, 0).toStdString());
    }
    return names;
}

TEST_F(ControllerDialogFlowTest, TwoBoundNodesAreCreatedOnOkAndNothingOnCancel) {
    OpenSample();
    auto* router = Find<Enclosure>("RTR-A", ConfigNodeType_Enclosure);
    ASSERT_NE(router, nullptr);
    // The dialog takes its initial target from the selected node, which is why RTR-A is already
    // shown when it opens.
    Doc().SelectNode("RTR-A", ConfigNodeType_Enclosure, router->GetId());
    // The sample may hold nodes of these types already, so later checks compare with these counts
    // and not with fixed numbers.
    const std::size_t controllers = CountOfType(ConfigNodeType_Controller);
    const std::size_t bindables = CountOfType(ConfigNodeType_Bindable);
    std::vector<std::string> pending;
    WhenModalShows([&](QWidget& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Add Bindable Node");
        EXPECT_EQ(Combo(dialog, 1007)->currentText(), "RTR-A");
        EXPECT_EQ(Combo(dialog, 1007)->itemText(0), "(none)");
        const auto bound = ListNames(dialog);
        EXPECT_NE(std::find(bound.begin(), bound.end(), "PSU-A1"), bound.end());
        Combo(dialog, 1004)->setCurrentIndex(Combo(dialog, 1004)->findText("New 40 key LM-15"));
        // Each click adds one pending node to the list; the model gets them only on OK.
        Click(dialog, 1016);
        Click(dialog, 1016);
        const auto after = ListNames(dialog);
        EXPECT_EQ(after.size(), bound.size() + 2);
        for (const std::string& name : after) {
            // rfind with position 0 can match only at the start of the name, so this is a prefix
            // test.
            if (name.rfind("40 Key LM-15 - ", 0) == 0) pending.push_back(name);
        }
        SaveScreenshot(dialog, "controller-add-bound-node");
        // Pending nodes stay with their target.
        Combo(dialog, 1007)->setCurrentIndex(0);
        for (const std::string& name : ListNames(dialog)) {
            EXPECT_EQ(name.rfind("40 Key LM-15 - ", 0), std::string::npos) << name;
        }
        Combo(dialog, 1007)->setCurrentIndex(Combo(dialog, 1007)->findText("RTR-A"));
        // Compares whole vectors, so coming back to RTR-A must restore the same names in the same
        // order.
        EXPECT_EQ(ListNames(dialog), after);
        Click(dialog, 1);
    });
    ASSERT_TRUE(registry_.Invoke(CommandId::kBindableNodes));
    // Exactly two names carry the prefix, so both belong to the clicks above and none was bound to
    // the router before.
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(CountOfType(ConfigNodeType_Controller), controllers + 2);
    for (const std::string& name : pending) {
        auto* made = dynamic_cast<BindableNode*>(Doc().FindNodeByName(name));
        ASSERT_NE(made, nullptr) << name;
        EXPECT_TRUE(made->IsBoundTo(*router)) << name;
    }
    // One hint for each created node and no other: adding to the pending list and switching
    // targets must not notify the views.
    EXPECT_EQ(Hints().Kinds(),
              (std::vector<ZoViewHintKind>{ZoViewHintKind::NodeAdded, ZoViewHintKind::NodeAdded}));

    // Clears what the first half recorded, so that the final checks on hints and the modified flag
    // judge the cancelled dialog alone.
    ClearRecords();
    Doc().SetModifiedFlag(false);
    WhenModalShows([&](QWidget& dialog) {
        Click(dialog, 1016);
        Click(dialog, 2);
    });
    ASSERT_TRUE(registry_.Invoke(CommandId::kBindableNodes));
    EXPECT_EQ(CountOfType(ConfigNodeType_Controller), controllers + 2);
    // Compared with the count from before both runs, so this also shows that the accepted run made
    // controllers and no plain bindable nodes.
    EXPECT_EQ(CountOfType(ConfigNodeType_Bindable), bindables);
    EXPECT_TRUE(Hints().hints.empty());
    EXPECT_FALSE(Doc().IsModified());
}

// --- Single-bus mode --------------------------------------------------------------------

TEST_F(ControllerDialogFlowTest, SingleBusDialogSwitchesModeAndAnswersTheChannel) {
    SingleBusRequest request;
    request.mode = 0;
    // Channels count from 1, so 2 selects the second destination, PVW.
    request.channel = 2;
    request.sourceNames = {"Cam 1", "Cam 2", "VTR"};
    request.destinationNames = {"PGM", "PVW", "Mon 1", "Mon 2", "Rec"};
    // The dialog is built and shown without a modal loop, so the test drives it directly and needs
    // no WhenModalShows handler.
    DefineSBModeDlg dialog(request);
    EXPECT_EQ(dialog.windowTitle(), "Define Single Bus Mode");
    auto* source = qobject_cast<QRadioButton*>(findCtl(dialog, 12508));
    auto* destination = qobject_cast<QRadioButton*>(findCtl(dialog, 12509));
    ASSERT_TRUE(source && destination);
    EXPECT_TRUE(source->isChecked());
    EXPECT_FALSE(destination->isChecked());
    // In source mode the combo box offers the opposite side: the five destinations, with a label
    // to match.
    EXPECT_EQ(Combo(dialog, 12510)->count(), 5);
    EXPECT_EQ(Combo(dialog, 12510)->currentText(), "PVW");
    EXPECT_EQ(qobject_cast<QLabel*>(findCtl(dialog, 12511))->text(), "Destination:");
    dialog.show();
    SaveScreenshot(dialog, "controller-single-bus-mode");

    // Clicking the radio that is set keeps it set.
    source->click();
    EXPECT_TRUE(source->isChecked());
    destination->click();
    EXPECT_FALSE(source->isChecked());
    EXPECT_TRUE(destination->isChecked());
    EXPECT_EQ(qobject_cast<QLabel*>(findCtl(dialog, 12511))->text(), "Source:       ");
    // Switching the mode refills the list with the three sources and goes back to the first row;
    // channel 2 is not carried over.
    EXPECT_EQ(Combo(dialog, 12510)->count(), 3);
    EXPECT_EQ(Combo(dialog, 12510)->currentIndex(), 0);
    Combo(dialog, 12510)->setCurrentIndex(2);
    SaveScreenshot(dialog, "controller-single-bus-source");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Choice().mode, 1);
    // Row 2, VTR, is answered as channel 3.
    EXPECT_EQ(dialog.Choice().channel, 3);
}

TEST_F(ControllerDialogFlowTest, SingleBusSubDialogInXYModeAsksForAChannelAndCancels) {
    QtSingleBusModeDialog sub;
    bool asked = false;
    WhenModalShows([&](QWidget& dialog) {
        // The default request sets neither radio button, and the channel list stays disabled while
        // no mode is chosen.
        EXPECT_FALSE(findCtl(dialog, 12510)->isEnabled());
        EXPECT_FALSE(qobject_cast<QRadioButton*>(findCtl(dialog, 12508))->isChecked());
        EXPECT_FALSE(qobject_cast<QRadioButton*>(findCtl(dialog, 12509))->isChecked());
        SaveScreenshot(dialog, "controller-single-bus-xy");
        // OK without a mode must be refused with the dialog left open; the handler then leaves it
        // through Cancel.
        ExpectBox("You must select a channel to completely define Single Bus Mode", "QvTessaly",
                  "", [&](QWidget& again) {
                      asked = true;
                      Click(again, 2);
                  });
        Click(dialog, 1);
    });
    SingleBusRequest request;
    // A cancelled dialog answers with an empty optional, so the caller can tell it from any real
    // choice.
    EXPECT_EQ(sub.DefineSingleBusMode(request), std::nullopt);
    EXPECT_TRUE(asked);
}

}  // namespace
}  // namespace qv::ui
