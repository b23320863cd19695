// The matrix flags, participant priorities, sync participants and 422
// configuration dialogs on screen (offscreen), opened through the Qt dialog
// port, with screenshots for review.

// The application test support first: it names things Qt defines as macros.
#include "ui/VMSettingsTestSupport.h"

#include <QCoreApplication>
#include <algorithm>
#include <filesystem>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "app/VirtualMatrixCommands.h"
#include "foundation/ExceptionAccumulator.h"
#include "hwdb/SignalCatalogue.h"
#include "ui/QtPorts.h"
#include "ui/UiTestSupport.h"
#include "ui/dialogs/DialogBinder.h"
#include "ui/dialogs/VMSettingsDialogs.h"
#include "ui/framework/ImageRegistry.h"

namespace qv::ui {
namespace {

using test_support::EnsureApp;
using test_support::SaveScreenshot;
using test_support::WhenModalShows;
using test_support::WithQtApp;
using test_support::Click;
using test_support::Ctl;

// Types the text over the field's content, as a person would.
void TypeInto(QLineEdit& edit, const QString& text) {
    // Sends one key press per character, so the field's input handling runs for each as it does in
    // real typing; setText would not emit textEdited. The first character replaces the selected
    // content and the rest follow it: "13" arrives as "1", then "13". sendEvent is synchronous, so
    // a message box raised by a key blocks in here and must have its WhenModalShows armed
    // beforehand.
    edit.setFocus();
    edit.selectAll();
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(&edit, &press);
    }
}

void SelectRow(QWidget& dialog, int id, int row) {
    auto& list = Ctl<QTreeWidget>(dialog, id);
    // Makes the row current, which is what the dialogs follow to show that row's values.
    // topLevelItem gives null for a row that does not exist.
    list.setCurrentItem(list.topLevelItem(row));
}

// Reads the cells by logical column, so the result does not depend on the order in which columns
// are displayed. The row must exist.
std::vector<std::string> RowTexts(QTreeWidget& list, int row) {
    std::vector<std::string> texts;
    for (int c = 0; c < list.columnCount(); ++c) {
        texts.push_back(list.topLevelItem(row)->text(c).toStdString());
    }
    return texts;
}

std::vector<std::string> Headings(QTreeWidget& list) {
    std::vector<std::string> headings;
    for (int c = 0; c < list.columnCount(); ++c) {
        headings.push_back(list.headerItem()->text(c).toStdString());
    }
    return headings;
}

// As with the join dialogs, WithQtApp is the first base so that the QApplication exists before the
// other base and the dialog port are built.
class VMSettingsDialogsTest : private WithQtApp, public test_support::VMSettingsTest {
protected:
    IDialogs& DialogPort() override { return qtDialogs_; }
    QtDialogs qtDialogs_;
};

TEST_F(VMSettingsDialogsTest, PhysicalMatrixFlagsWithTheWarning) {
    OpenSample();
    // Called on the class and not on an object, so the flag definitions are shared state; the
    // reset keeps the list read below independent of what ran earlier.
    PhysicalMatrixFlagTarget::ResetDefinitions();
    VirtualMatrix& program = VM("Program");
    std::vector<ZoSignal*> vmSignals;
    program.GetSignals(vmSignals);
    // All words start at 0, so any other value at the end was written by the dialog.
    for (ZoSignal* signal : vmSignals) program.SetSignalPMFlagsWord(0, signal);
    WhenModalShows([&](QWidget& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Set Physical Matrix Flags");
        EXPECT_TRUE(Ctl<QLabel>(dialog, 1424).isVisible());
        EXPECT_TRUE(Ctl<QLabel>(dialog, 1419).isVisible());
        EXPECT_EQ(Ctl<QLabel>(dialog, 1424).text(),
                  "The Physical matrix flags you set here will affect all other VMs that use the "
                  "same physical matrices.");
        auto& rows = Ctl<QTreeWidget>(dialog, 1420);
        EXPECT_EQ(Headings(rows), (std::vector<std::string>{"Signal", "Enclosure", "Matrix"}));
        EXPECT_TRUE(rows.header()->sectionsMovable());
        // One row for each signal of the VM, in the order of vmSignals: row 1 edited below is
        // checked later as vmSignals[1].
        ASSERT_EQ(rows.topLevelItemCount(), 3);
        EXPECT_EQ(RowTexts(rows, 0)[1], program.GetSignalMatrixMap().begin()->second
                                            ->GetEnclosure()->GetName());
        // The word can't be typed here; it only mirrors the check boxes. The next test turns on
        // the custom mode that reverses this.
        EXPECT_FALSE(Ctl<QLineEdit>(dialog, 1421).isEnabled());
        SelectRow(dialog, 1420, 1);
        auto& flags = Ctl<QListWidget>(dialog, 1422);
        ASSERT_EQ(flags.count(), 2);
        EXPECT_EQ(flags.item(0)->text(), "NO DM");
        // Each list item stands for one bit of the word, counted from 0. Item 1 is bit 1, so the
        // word becomes 1 << 1 = 2.
        flags.item(1)->setCheckState(Qt::Checked);
        EXPECT_EQ(Ctl<QLineEdit>(dialog, 1421).text(), "2");
        SaveScreenshot(dialog, "matrix-flags-physical");
        Click(dialog, 1);
    });
    // Blocks until the lambda above clicks OK; the words are read from the model only after that.
    EXPECT_TRUE(qtDialogs_.SetPhysicalMatrixFlags(program));
    EXPECT_EQ(program.GetSignalPMFlags(vmSignals[0]), 0u);
    EXPECT_EQ(program.GetSignalPMFlags(vmSignals[1]), 2u);
    EXPECT_EQ(program.GetSignalPMFlags(vmSignals[2]), 0u);
}

// Covers the reverse direction, from the typed word to the check boxes, and then the refusal of a
// character that is not a digit.
TEST_F(VMSettingsDialogsTest, VirtualMatrixFlagsInCustomModeThroughTheCommand) {
    OpenSample();
    std::vector<ConfigNode*> vms{&VM("Program"), &VM("Preview"), &VM("Intercom")};
    // The cast is unchecked and relies on the vector holding nothing but virtual matrices.
    for (ConfigNode* vm : vms) static_cast<VirtualMatrix*>(vm)->SetFlags(0);
    int refusals = 0;
    WhenModalShows([&](QWidget& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Set Virtual Matrix Flags");
        EXPECT_FALSE(Ctl<QLabel>(dialog, 1424).isVisible());
        auto& rows = Ctl<QTreeWidget>(dialog, 1420);
        EXPECT_EQ(Headings(rows), (std::vector<std::string>{"VirtualMatrix"}));
        ASSERT_EQ(rows.topLevelItemCount(), 3);
        SelectRow(dialog, 1420, 1);
        // In custom mode the two controls change roles: the word can be edited and the check boxes
        // only show its bits.
        Click(dialog, 1425);
        auto& word = Ctl<QLineEdit>(dialog, 1421);
        auto& flags = Ctl<QListWidget>(dialog, 1422);
        EXPECT_TRUE(word.isEnabled());
        EXPECT_FALSE(flags.isEnabled());
        TypeInto(word, "13");
        ASSERT_EQ(flags.count(), 4);
        // 13 is 8 + 4 + 1, so bits 0, 2 and 3 are set and bit 1 is clear.
        EXPECT_EQ(flags.item(0)->checkState(), Qt::Checked);
        EXPECT_EQ(flags.item(1)->checkState(), Qt::Unchecked);
        EXPECT_EQ(flags.item(2)->checkState(), Qt::Checked);
        EXPECT_EQ(flags.item(3)->checkState(), Qt::Checked);
        SaveScreenshot(dialog, "matrix-flags-virtual-custom");
        // A letter is refused; the word stays.
        WhenModalShows([&](QWidget& box) {
            auto* message = qobject_cast<QMessageBox*>(&box);
            ASSERT_NE(message, nullptr);
            EXPECT_EQ(message->text(), "Enter an integer.");
            ++refusals;
            message->accept();
        });
        // TypeInto selects the whole word first, so an accepted "a" would have replaced "13". The
        // refusal has to bring back the old text as well as the check boxes.
        TypeInto(word, "a");
        EXPECT_EQ(word.text(), "13");
        EXPECT_EQ(flags.item(3)->checkState(), Qt::Checked);
        Click(dialog, 1);
    });
    SetMatrixFlags(Doc(), vms);
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(VM("Program").GetFlags(), 0);
    // Row 1 was the selected one and vms[1] is Preview, so only its word changes.
    EXPECT_EQ(VM("Preview").GetFlags(), 13);
    EXPECT_EQ(VM("Intercom").GetFlags(), 0);
    // The count matches the number of matrices handed to the command, not the number whose word
    // changed.
    EXPECT_EQ(Hints().hints.size(), 3u);
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(VMSettingsDialogsTest, FlagsCancelAppliesNothing) {
    OpenSample();
    VirtualMatrix& program = VM("Program");
    program.SetFlags(1);
    WhenModalShows([&](QWidget& dialog) {
        SelectRow(dialog, 1420, 0);
        // Checking item 3 adds 8 to the word 1, which would give 9. After Cancel the model must
        // still hold 1.
        Ctl<QListWidget>(dialog, 1422).item(3)->setCheckState(Qt::Checked);
        Click(dialog, 2);
    });
    EXPECT_FALSE(qtDialogs_.SetVirtualMatrixFlags({&program}));
    EXPECT_EQ(program.GetFlags(), 1);
}

TEST_F(VMSettingsDialogsTest, PrioritiesWithAMasterAndTwoBackUps) {
    OpenTrio();
    VirtualMatrix& trio = VM("Trio");
    WhenModalShows([&](QWidget& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Participant Priorities");
        auto& list = Ctl<QTreeWidget>(dialog, 1000);
        EXPECT_EQ(Headings(list), (std::vector<std::string>{"Participant Name", "Participant ID",
                                                            "Priority Level", "Priority Value"}));
        EXPECT_EQ(Ctl<QPushButton>(dialog, 1).text(), "Submit");
        EXPECT_FALSE(Ctl<QRadioButton>(dialog, 1001).isEnabled());
        // The rows are made back-ups in reverse, RTR-C before RTR-B, yet the values expected below
        // go by row: RTR-B gets 1 and RTR-C gets 2. So the click order must not decide the
        // priority.
        for (int row : {2, 1}) {
            SelectRow(dialog, 1000, row);
            EXPECT_TRUE(Ctl<QRadioButton>(dialog, 1003).isChecked());
            Click(dialog, 1002);
        }
        // The ID is shown as six hexadecimal digits, so 0x1001 reads "0x001001". The master has
        // the value 0 and the back-ups count up from 1.
        EXPECT_EQ(RowTexts(list, 0),
                  (std::vector<std::string>{"RTR-A", "0x001001", "Master", "0"}));
        EXPECT_EQ(RowTexts(list, 1),
                  (std::vector<std::string>{"RTR-B", "0x001002", "Back-Up", "1"}));
        EXPECT_EQ(RowTexts(list, 2),
                  (std::vector<std::string>{"RTR-C", "0x001003", "Back-Up", "2"}));
        // Row 1 was selected last, so the buttons show its level, Back-Up.
        EXPECT_TRUE(Ctl<QRadioButton>(dialog, 1002).isChecked());
        EXPECT_FALSE(Ctl<QRadioButton>(dialog, 1001).isChecked());
        SaveScreenshot(dialog, "participant-priorities");
        Click(dialog, 1);
    });
    EXPECT_TRUE(qtDialogs_.EditParticipantPriorities(trio));
    EXPECT_EQ(PriorityValues(trio),
              (std::map<std::string, int>{{"RTR-A", 0}, {"RTR-B", 1}, {"RTR-C", 2}}));
}

// Takes the master away twice, once where the dialog can restore it and once where it can't, then
// checks that submitting is refused and that Cancel brings back the old priorities.
TEST_F(VMSettingsDialogsTest, PrioritiesSubmitWithoutMasterStaysOpenAndCancelRestores) {
    OpenTrio();
    VirtualMatrix& trio = VM("Trio");
    // Taken before the dialog opens, as the dialog's edits are expected to be undone by Cancel.
    const auto saved = PriorityValues(trio);
    bool refused = false;
    WhenModalShows([&](QWidget& dialog) {
        SelectRow(dialog, 1000, 0);
        // "No Priority" on the master, confirmed: the stored master comes back.
        WhenModalShows([&](QWidget& question) {
            auto* box = qobject_cast<QMessageBox*>(&question);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), "Attention!");
            EXPECT_EQ(box->text(), "This will cause the default Master to be chosen for you.");
            box->button(QMessageBox::Ok)->click();
        });
        // The click blocks in the question armed above. Once that is confirmed, the stored master
        // is chosen again, so row 0 ends as "Master" and not as "None".
        Click(dialog, 1003);
        auto& list = Ctl<QTreeWidget>(dialog, 1000);
        EXPECT_EQ(RowTexts(list, 0)[2], "Master");
        // Once the stored master's ID no longer matches its row, no master
        // is left.
        Router("RTR-A").SetQvNetID(0x1009);
        WhenModalShows([&](QWidget& question) {
            // Armed inside the question's handler, before its OK is clicked, because the warning
            // follows as soon as the question closes and the 1003 click is still waiting for both.
            WhenModalShows([&](QWidget& warning) {
                EXPECT_EQ(warning.windowTitle(), "Warning");
                qobject_cast<QMessageBox*>(&warning)->accept();
            });
            qobject_cast<QMessageBox*>(&question)->button(QMessageBox::Ok)->click();
        });
        Click(dialog, 1003);
        EXPECT_EQ(RowTexts(list, 0)[2], "None");
        WhenModalShows([&](QWidget& box) {
            EXPECT_EQ(qobject_cast<QMessageBox*>(&box)->text(), "You must choose a master first.");
            EXPECT_EQ(box.windowTitle(), "VM Master Priority Error");
            refused = true;
            qobject_cast<QMessageBox*>(&box)->accept();
        });
        Click(dialog, 1);
        // The refused submit must leave the dialog open, so that Cancel can still be clicked.
        EXPECT_TRUE(dialog.isVisible());
        Click(dialog, 2);
    });
    EXPECT_FALSE(qtDialogs_.EditParticipantPriorities(trio));
    EXPECT_TRUE(refused);
    // The changed ID was the test's own edit on the router, which Cancel does not undo. It is put
    // back so that the priorities are compared under the same IDs as when they were saved.
    Router("RTR-A").SetQvNetID(0x1001);
    EXPECT_EQ(PriorityValues(trio), saved);
}

TEST_F(VMSettingsDialogsTest, PrioritiesOfAnInvalidVM) {
    OpenTrio();
    // This VM's signals have no associations, so it fails validation and the dialog has no
    // participants to offer.
    VirtualMatrix& loose = MakeUnassociatedVM("Loose", 9, {"V", "L"});
    WhenModalShows([&](QWidget& dialog) {
        auto& list = Ctl<QTreeWidget>(dialog, 1000);
        EXPECT_FALSE(list.isEnabled());
        // The two rows are messages in place of participants. The assertion keeps the lookups of
        // rows 0 and 1 from hitting a missing item.
        ASSERT_EQ(list.topLevelItemCount(), 2);
        EXPECT_EQ(list.topLevelItem(0)->text(0), "This VM did not pass it's own Validation test.");
        EXPECT_EQ(list.topLevelItem(1)->text(0), "No participant information is available.");
        // The three level buttons and Submit are all off, which leaves Cancel as the only way out.
        for (int id : {1001, 1002, 1003, 1}) {
            EXPECT_FALSE(Ctl<QAbstractButton>(dialog, id).isEnabled()) << id;
        }
        EXPECT_TRUE(Ctl<QAbstractButton>(dialog, 2).isEnabled());
        SaveScreenshot(dialog, "participant-priorities-invalid");
        Click(dialog, 2);
    });
    EXPECT_FALSE(qtDialogs_.EditParticipantPriorities(loose));
    // Opening the dialog on an invalid VM must not create priorities for it.
    EXPECT_TRUE(loose.GetParticipantPriorities().empty());
}

TEST_F(VMSettingsDialogsTest, SyncParticipants) {
    OpenTrio();
    VirtualMatrix& trio = VM("Trio");
    // Switched off first, so that IsSync() being true at the end can only come from confirming the
    // dialog.
    trio.SetSync(false);
    WhenModalShows([&](QWidget& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Trio Participants");
        auto& list = Ctl<QListWidget>(dialog, 1006);
        ASSERT_EQ(list.count(), 3);
        EXPECT_EQ(list.item(1)->text(), "RTR-B");
        EXPECT_EQ(list.item(1)->checkState(), Qt::Unchecked);
        // Rows 1 and 2 are checked and row 0 is left alone, so the checks below cover both
        // outcomes: RTR-A stays out, RTR-B and RTR-C are in.
        list.item(1)->setCheckState(Qt::Checked);
        list.item(2)->setCheckState(Qt::Checked);
        SaveScreenshot(dialog, "sync-participants");
        Click(dialog, 1);
    });
    EXPECT_TRUE(qtDialogs_.SelectSyncParticipants(trio));
    EXPECT_FALSE(trio.IsSyncParticipant(&Router("RTR-A")));
    EXPECT_TRUE(trio.IsSyncParticipant(&Router("RTR-B")));
    EXPECT_TRUE(trio.IsSyncParticipant(&Router("RTR-C")));
    EXPECT_TRUE(trio.IsSync());
}

TEST_F(VMSettingsDialogsTest, SyncParticipantsOfAnInvalidVM) {
    OpenTrio();
    VirtualMatrix& loose = MakeUnassociatedVM("Loose", 9, {"V"});
    WhenModalShows([&](QWidget& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Loose Participants");
        auto& list = Ctl<QListWidget>(dialog, 1006);
        EXPECT_EQ(list.count(), 4);
        EXPECT_FALSE(list.isEnabled());
        // With OK disabled, an invalid VM can't have its participants changed from here; the
        // dialog can only be cancelled.
        EXPECT_FALSE(Ctl<QPushButton>(dialog, 1).isEnabled());
        SaveScreenshot(dialog, "sync-participants-invalid");
        Click(dialog, 2);
    });
    EXPECT_FALSE(qtDialogs_.SelectSyncParticipants(loose));
}

// A catalogue made in memory, so these tests don't depend on the hardware database. Each
// description contains its name, which lets a test tell from the label which entry is shown.
Pick422Logic::Catalogue FourAggregates() {
    Pick422Logic::Catalogue catalogue;
    catalogue.names = {"422_X_PTP_Y_Fan", "422_PointToPoint", "422_Fanout", "422_X_Fan_Y_PTP"};
    catalogue.describe = [](const std::string& name) {
        return "RS-422 configuration " + name + ": controller and device status paths.";
    };
    return catalogue;
}

// Needs only the application and no document, because the dialog gets its catalogue directly.
class Pick422DialogTest : public test_support::QtTest {};

TEST_F(Pick422DialogTest, EachConfigurationShowsItsOwnPicture) {
    Pick422SystemDlg dialog("422_Fanout", FourAggregates());
    // Shown without exec, so nothing blocks and the test can drive the dialog in a straight line
    // without WhenModalShows.
    dialog.show();
    auto& list = Ctl<QListWidget>(dialog, 1429);
    ASSERT_EQ(list.count(), 4);
    // "422_Fanout" is third in the catalogue but is expected on row 0, so the rows do not follow
    // the catalogue's order.
    EXPECT_EQ(list.currentRow(), 0);
    EXPECT_EQ(Ctl<QLabel>(dialog, 1427).text().toStdString(),
              "RS-422 configuration 422_Fanout: controller and device status paths.");
    std::vector<QImage> pictures;
    for (int row = 0; row < list.count(); ++row) {
        // Moving the current row updates the name and the picture. In the first pass row 0 is
        // already current and Qt signals no change, so that pass checks the state the dialog
        // opened with.
        list.setCurrentRow(row);
        const std::string name = list.item(row)->text().toStdString();
        EXPECT_EQ(dialog.GetSelectedSignal(), name);
        EXPECT_EQ(dialog.Logic().Picture(), Pick422Logic::PictureOf(name));
        const QPixmap shown = Ctl<QLabel>(dialog, 1428).pixmap();
        EXPECT_EQ(shown.size(), QSize(231, 150));
        pictures.push_back(shown.toImage());
        SaveScreenshot(dialog, "pick-422-" + name);
    }
    for (std::size_t a = 0; a < pictures.size(); ++a) {
        // Starting at a + 1 compares each pair once and never a picture with itself: 4 pictures
        // make 6 pairs.
        for (std::size_t b = a + 1; b < pictures.size(); ++b) {
            EXPECT_NE(pictures[a], pictures[b]) << a << " " << b;
        }
    }
    // If the registry gave the same image for the fan-out id as for 999, this would fail.
    EXPECT_NE(ImageRegistry::Image(image_id::k422Fanout, k422PictureSize).toImage(),
              ImageRegistry::Image(999, k422PictureSize).toImage());
    // The ids have a gap: 306, 307, 309 and 310 are pictures but 308 is not, so a plain range test
    // would be wrong.
    EXPECT_TRUE(Is422Picture(306) && Is422Picture(307) && Is422Picture(309) &&
                Is422Picture(310));
    EXPECT_FALSE(Is422Picture(308));
}

TEST_F(VMSettingsDialogsTest, Pick422WithTheShippedDatabaseShowsTheMessageAndAnEmptyList) {
    bool message = false;
    WhenModalShows([&](QWidget& box) {
        auto* shown = qobject_cast<QMessageBox*>(&box);
        ASSERT_NE(shown, nullptr);
        message = shown->text().startsWith("The INI file has other than 4 AggregateSignals");
        // Armed before the message is accepted, because the dialog opens only after the message
        // closes. It uses nothing but its own parameter, as this handler has returned by then.
        WhenModalShows([&](QWidget& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Select 422 Configuration");
            EXPECT_EQ(Ctl<QListWidget>(dialog, 1429).count(), 0);
            Click(dialog, 2);
        });
        shown->accept();
    });
    // Cancel gives no value at all, not the name that was passed in.
    EXPECT_EQ(qtDialogs_.Pick422System("422_Fanout"), std::nullopt);
    EXPECT_TRUE(message);
}

// The shipped database holds one 422 aggregate ("422"); with the four
// configurations loaded on top there are five.
TEST_F(VMSettingsDialogsTest, Configure422WithFiveAggregatesShowsTheMessageAndChangesNothing) {
    OpenSample();
    ExceptionAccumulator errors;
    // Loads into the one shared catalogue on top of what it already holds, giving 1 + 4 = 5 names.
    // The two assertions below stop the test if that setup did not work.
    SignalCatalogue::Instance().LoadFromHardwareDatabase(
        errors, (std::filesystem::path(QV_TEST_DATA_DIR) / "ui" / "four-422-aggregates.ini")
                    .string());
    ASSERT_EQ(errors.Count(), 0);
    ASSERT_EQ(SignalCatalogue::Instance().Get422AggregateNames().size(), 5u);
    VirtualMatrix& vm = MakeUnassociatedVM("Control", 7, {"XP", "YP"});
    // Cleared after the VM is made, so that the check at the end sees only what the command does
    // to the document.
    Doc().SetModifiedFlag(false);
    bool message = false;
    WhenModalShows([&](QWidget& box) {
        auto* shown = qobject_cast<QMessageBox*>(&box);
        ASSERT_NE(shown, nullptr);
        message = shown->text().startsWith("The INI file has other than 4 AggregateSignals");
        WhenModalShows([&](QWidget& dialog) {
            EXPECT_EQ(Ctl<QListWidget>(dialog, 1429).count(), 0);
            SaveScreenshot(dialog, "pick-422-five-aggregates");
            Click(dialog, 2);
        });
        shown->accept();
    });
    Configure422System(Doc(), &vm);
    EXPECT_TRUE(message);
    std::vector<ZoSignal*> held;
    VM("Control").GetSignals(held);
    std::vector<std::string> names;
    for (const ZoSignal* signal : held) names.push_back(signal->GetName());
    // Sorted so that the comparison does not depend on the order in which GetSignals returns them.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"XP", "YP"}));
    // The command must stop at the cancelled dialog without going on to ask the user anything.
    EXPECT_TRUE(ports_.prompt.questions.empty());
    EXPECT_FALSE(Doc().IsModified());
}

TEST_F(Pick422DialogTest, OkWithoutAChangeGivesTheCurrentNameBack) {
    // The first name is in the catalogue and the second is not. OK must give back even the unknown
    // "422-A" unchanged, and not replace it with an entry from the list.
    for (const char* current : {"422_X_Fan_Y_PTP", "422-A"}) {
        Pick422SystemDlg dialog(current, FourAggregates());
        WhenModalShows([&](QWidget& shown) { Click(shown, 1); });
        ASSERT_EQ(dialog.exec(), QDialog::Accepted);
        EXPECT_EQ(dialog.GetSelectedSignal(), current);
    }
}

}  // namespace
}  // namespace qv::ui
