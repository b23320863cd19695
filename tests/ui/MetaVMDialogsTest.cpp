// "Configure a Dual Stage Routing System" and "Configure an Advanced Parallel
// Routing System" on screen (offscreen), run by their commands through the
// Qt dialog port on four routers with one VM each.

// The application test support first: it names things Qt defines as macros.
#include "app/VMCommandsTestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <filesystem>

#include <gtest/gtest.h>

#include "app/MetaVMCommands.h"
#include "model/Looping_VM.h"
#include "model/MSR_VM.h"
#include "ui/QtPorts.h"
#include "ui/TreeListTestSupport.h"
#include "ui/UiTestSupport.h"
#include "ui/dialogs/DialogBinder.h"
#include "ui/dialogs/MetaVMDialogs.h"
#include "ui/dialogs/logic/FrameCommands.h"

namespace qv::ui {
namespace {

using test_support::Click;
using test_support::Column;
using test_support::List;
using test_support::Select;
using test_support::SaveScreenshot;
using test_support::WhenModalShows;
using test_support::WithQtApp;
using Names = std::vector<std::string>;

// Returning the whole row of headings lets one comparison check the number of columns as well as
// their texts and order.
Names Headings(QWidget& dialog, int id) {
    Names texts;
    QTreeWidget& list = List(dialog, id);
    for (int column = 0; column < list.columnCount(); ++column) {
        texts.push_back(list.headerItem()->text(column).toStdString());
    }
    return texts;
}

QLineEdit& MetaEdit(QWidget& dialog, int id) {
    auto* edit = qobject_cast<QLineEdit*>(findCtl(dialog, id));
    // EXPECT, since ASSERT macros return without a value and cannot be used in a function that
    // returns a reference. The id in the message tells which control was not an edit field.
    EXPECT_NE(edit, nullptr) << id;
    return *edit;
}

bool Enabled(QWidget& dialog, int id) { return findCtl(dialog, id)->isEnabled(); }

// Answers the next message box with OK, after noting its text and icon.
void AnswerNextBox(std::vector<std::pair<std::string, QMessageBox::Icon>>& seen) {
    // This only arms the answer, so it must be called before the click that opens the box: that
    // click does not return until the box is closed. The callback keeps a reference to seen, which
    // therefore has to outlive the box.
    WhenModalShows([&seen](QWidget& box) {
        auto* message = qobject_cast<QMessageBox*>(&box);
        ASSERT_NE(message, nullptr);
        seen.emplace_back(message->text().toStdString(), message->icon());
        message->accept();
    });
}

// Bases are constructed in the order written, so WithQtApp is ready before the command test
// support and before the qtDialogs_ member.
class MetaVMDialogsTest : private WithQtApp, public test_support::VMCommandsTest {
protected:
    // Puts the real Qt dialogs behind the commands, so invoking a command opens an actual modal
    // window.
    IDialogs& DialogPort() override { return qtDialogs_; }
    void SetUp() override {
        VMCommandsTest::SetUp();
        // The first two operations stay empty because the tests here invoke just the two commands
        // that add a meta VM.
        RegisterFrameCommands(Doc(), registry_,
                              FrameCommandOperations{{},
                                                     {},
                                                     [this] { AddDSRVM(Doc()); },
                                                     [this] { AddAPRVM(Doc()); }});
        // The document is opened from a copy in the test's directory, so the shared test data
        // stays as it is whatever a test does to the document.
        const std::filesystem::path file = dir_ / "meta-vm-racks.zcf";
        std::filesystem::copy_file(
            std::filesystem::path(QV_TEST_DATA_DIR) / "ui" / "meta-vm-racks.zcf", file,
            std::filesystem::copy_options::overwrite_existing);
        ASSERT_TRUE(Doc().OpenFile(file.string()));
        ClearRecords();
        // The listener is added after the file is opened, so rebuilds caused by loading are not
        // counted and a count of 1 belongs to the command under test.
        Doc().AddListener(rebuilds_);
    }
    void TearDown() override {
        // TearDown also runs when SetUp stopped at a failed ASSERT, hence the check on document_.
        // The listener goes before the base tears down, while both the document and rebuilds_
        // still exist.
        if (document_) Doc().RemoveListener(rebuilds_);
        VMCommandsTest::TearDown();
    }
    std::vector<std::string> ConstituentNames(const MetaVM& meta) {
        std::vector<std::string> names;
        for (const auto& [role, vm] : meta.GetConstituents()) {
            // Roles must run 0, 1, 2 and so on without a gap; the number of names gathered so far
            // is the role expected next.
            EXPECT_EQ(role, static_cast<std::int32_t>(names.size()));
            names.push_back(vm->GetName());
        }
        return names;
    }

    QtDialogs qtDialogs_;
    test_support::RebuildCounter rebuilds_;
};

TEST_F(MetaVMDialogsTest, ThreePreStagesAndAFinalStageBecomeADualStageVM) {
    std::vector<std::pair<std::string, QMessageBox::Icon>> boxes;
    // The body runs later, while Invoke below is held inside the modal dialog. It must be armed
    // first, and it must end by closing the dialog or Invoke would not return.
    WhenModalShows([&](QWidget& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Configure a Dual Stage Routing System");
        EXPECT_EQ(Headings(dialog, 1433), (Names{"VM#", "VM Name", "Dims"}));
        EXPECT_EQ(Headings(dialog, 1434), (Names{"Prestage#", "VM#", "VM Name"}));
        EXPECT_EQ(Headings(dialog, 1443), (Names{"VM#", "VM Name"}));
        EXPECT_GE(List(dialog, 1434).columnWidth(2), 180);
        EXPECT_EQ(Column(dialog, 1433, 1), (Names{"Stage A", "Stage B", "Stage C", "Last"}));
        EXPECT_EQ(Column(dialog, 1433, 2), (Names{"8 x 2", "4 x 2", "4 x 2", "8 x 2"}));
        // Numbers 1 to 4 are taken.
        EXPECT_EQ(MetaEdit(dialog, 1446).text(), "0");
        EXPECT_EQ(MetaEdit(dialog, 1447).text(), "New DSR VM");
        EXPECT_TRUE(MetaEdit(dialog, 1441).isReadOnly());
        EXPECT_EQ(MetaEdit(dialog, 1442).alignment(), Qt::AlignCenter);
        EXPECT_FALSE(Enabled(dialog, 1435));
        EXPECT_FALSE(Enabled(dialog, 1));

        // The keyboard selects the first row: both adding buttons follow.
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(&List(dialog, 1433), &down);
        EXPECT_EQ(List(dialog, 1433).selectedItems().size(), 1);
        EXPECT_TRUE(Enabled(dialog, 1435));
        EXPECT_TRUE(Enabled(dialog, 1436));

        Select(dialog, 1433, 1, {"Stage A", "Stage B", "Stage C"});
        // Three selected rows may all become pre-stages, but a final stage is a single VM, so its
        // button goes off.
        EXPECT_FALSE(Enabled(dialog, 1436));
        Click(dialog, 1435);
        Select(dialog, 1433, 1, {"Last"});
        Click(dialog, 1436);
        EXPECT_EQ(Column(dialog, 1434, 0), (Names{"1", "2", "3"}));
        EXPECT_EQ(Column(dialog, 1434, 2), (Names{"Stage A", "Stage B", "Stage C"}));
        EXPECT_EQ(Column(dialog, 1443, 1), Names{"Last"});
        EXPECT_TRUE(Column(dialog, 1433, 1).empty());
        // 8 + 4 + 4 + 8 - 3 x 2 inputs, the final stage's 2 outputs.
        EXPECT_EQ(MetaEdit(dialog, 1441).text(), "18");
        EXPECT_EQ(MetaEdit(dialog, 1442).text(), "2");
        EXPECT_TRUE(Enabled(dialog, 1));
        SaveScreenshot(dialog, "dsr-three-prestages-and-final");

        // A number in use: the box, the focus on the number, still open.
        MetaEdit(dialog, 1446).setText("2");
        MetaEdit(dialog, 1447).setText("Main DSR");
        // Armed before the click on OK, because the box opens inside that click.
        AnswerNextBox(boxes);
        Click(dialog, 1);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.focusWidget(), &MetaEdit(dialog, 1446));
        MetaEdit(dialog, 1446).setText("40");
        // With a free number the second OK closes the dialog, and control returns to Invoke.
        Click(dialog, 1);
    });
    ASSERT_TRUE(registry_.Invoke(frame_command::kAddDSRVM));
    // Comparing the whole vector also proves that exactly one box appeared.
    EXPECT_EQ(boxes, (std::vector<std::pair<std::string, QMessageBox::Icon>>{
                         {"The virtual matrix number 2 is already in use.  Please enter a "
                          "different number.",
                          QMessageBox::Warning}}));
    auto* dsr = Find<MSR_VM>("Main DSR", ConfigNodeType_MSRVM);
    ASSERT_NE(dsr, nullptr);
    EXPECT_EQ(dsr->GetNumber(), 40);
    EXPECT_EQ(dsr->GetAbbreviation(), "Dual Stage Router VM");
    // Role 0 is the final stage, so "Last" leads although it was added last; the pre-stages follow
    // in their listed order.
    EXPECT_EQ(ConstituentNames(*dsr), (Names{"Last", "Stage A", "Stage B", "Stage C"}));
    EXPECT_EQ(rebuilds_.rebuilds, 1);
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(MetaVMDialogsTest, ThreeSupportVMsBecomeALoopingVMInTheirShownOrder) {
    std::vector<std::pair<std::string, QMessageBox::Icon>> boxes;
    WhenModalShows([&](QWidget& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Configure an Advanced Parallel Routing System");
        EXPECT_EQ(Headings(dialog, 1451), (Names{"VM Num", "VM Name", "Dims"}));
        EXPECT_EQ(Headings(dialog, 1454), (Names{"Cage Index", "VM Num", "VM Name"}));
        EXPECT_EQ(MetaEdit(dialog, 1447).text(), "New APR VM");
        // Stage C is picked before Stage A, so a list sorted by VM number would fail the order
        // checks below.
        Select(dialog, 1451, 1, {"Stage C"});
        Click(dialog, 1455);
        EXPECT_FALSE(Enabled(dialog, 1));
        Select(dialog, 1451, 1, {"Stage A"});
        Click(dialog, 1455);
        EXPECT_TRUE(Enabled(dialog, 1));
        EXPECT_EQ(Column(dialog, 1454, 0), (Names{"1", "2"}));
        EXPECT_EQ(Column(dialog, 1454, 2), (Names{"Stage C", "Stage A"}));
        // The input height is the smaller of 4 and 8, while the output heights add up: 2 + 2 = 4,
        // and 6 once Stage B joins.
        EXPECT_EQ(MetaEdit(dialog, 1441).text(), "4");
        EXPECT_EQ(MetaEdit(dialog, 1442).text(), "4");
        SaveScreenshot(dialog, "apr-two-support-vms");
        Select(dialog, 1451, 1, {"Stage B"});
        Click(dialog, 1455);
        EXPECT_EQ(MetaEdit(dialog, 1442).text(), "6");

        // The name of a VM: the plain box, the focus on the name.
        MetaEdit(dialog, 1447).setText("Stage B");
        AnswerNextBox(boxes);
        Click(dialog, 1);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.focusWidget(), &MetaEdit(dialog, 1447));
        MetaEdit(dialog, 1447).setText("Loop");
        Click(dialog, 1);
    });
    ASSERT_TRUE(registry_.Invoke(frame_command::kAddAPRVM));
    // A refused name gives a box without an icon, whereas a number in use gives a warning.
    EXPECT_EQ(boxes, (std::vector<std::pair<std::string, QMessageBox::Icon>>{
                         {"Duplicate or invalid name found.\nPlease enter a unique, legal name.",
                          QMessageBox::NoIcon}}));
    auto* apr = Find<Looping_VM>("Loop", ConfigNodeType_LoopingVM);
    ASSERT_NE(apr, nullptr);
    // The number field was left alone, so the VM keeps the proposed 0.
    EXPECT_EQ(apr->GetNumber(), 0);
    EXPECT_EQ(apr->GetAbbreviation(), "Advanced Parallel Router VM");
    EXPECT_EQ(ConstituentNames(*apr), (Names{"Stage C", "Stage A", "Stage B"}));
    EXPECT_EQ(rebuilds_.rebuilds, 1);
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(MetaVMDialogsTest, VMsOfAMetaVMAreOfferedNoMore) {
    // The earlier meta VM is built straight in the model, without a dialog, and takes "Last" and
    // "Stage A" out of the offer for both kinds.
    BuildDecorator builder(Model());
    MetaVMDefinition definition;
    definition.number = 30;
    definition.name = "Earlier";
    definition.constituents = ConstituentMap{
        {0, Find<VirtualMatrix>("Last", ConfigNodeType_VirtualMatrix)},
        {1, Find<VirtualMatrix>("Stage A", ConfigNodeType_VirtualMatrix)}};
    ASSERT_NE(builder.CreateMSRVM(definition), 0u);
    for (const std::uint32_t command : {frame_command::kAddDSRVM, frame_command::kAddAPRVM}) {
        WhenModalShows([&](QWidget& dialog) {
            // The two dialogs have different ids for the list of available VMs but share the
            // number field's id.
            const int available = command == frame_command::kAddDSRVM ? 1433 : 1451;
            EXPECT_EQ(Column(dialog, available, 1), (Names{"Stage B", "Stage C"}));
            // 1 to 4 and 30 are taken; 0 is free.
            EXPECT_EQ(MetaEdit(dialog, 1446).text(), "0");
            // Cancelling closes the dialog so the loop can go on, and it must leave the count of
            // dual stage VMs at 1.
            Click(dialog, 2);
        });
        ASSERT_TRUE(registry_.Invoke(command));
    }
    EXPECT_EQ(CountOfType(ConfigNodeType_MSRVM), 1u);
}

TEST_F(MetaVMDialogsTest, CancelWithAnEmptyNumberStaysOpenAndThenLeavesTheModelAlone) {
    std::vector<std::pair<std::string, QMessageBox::Icon>> boxes;
    WhenModalShows([&](QWidget& dialog) {
        MetaEdit(dialog, 1446).setText("");
        AnswerNextBox(boxes);
        // Cancel reads the number field too: an empty one brings up the box and keeps the dialog
        // open, and only after a valid 7 does the second cancel go through.
        Click(dialog, 2);
        EXPECT_TRUE(dialog.isVisible());
        MetaEdit(dialog, 1446).setText("7");
        Click(dialog, 2);
    });
    // The command reports success even when its dialog is cancelled; the unchanged model below is
    // what shows the cancel.
    ASSERT_TRUE(registry_.Invoke(frame_command::kAddDSRVM));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, "Please enter an integer between 0 and 65535.");
    EXPECT_EQ(CountOfType(ConfigNodeType_MSRVM), 0u);
    EXPECT_EQ(rebuilds_.rebuilds, 0);
    EXPECT_FALSE(Doc().IsModified());
}

}  // namespace
}  // namespace qv::ui
