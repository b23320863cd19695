// The device-discovery string dialog: its logic and its form.

// The application test support first: it names things Qt defines as macros.
#include "app/AppTestSupport.h"

#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "ui/UiTestSupport.h"
#include "ui/dialogs/DialogBinder.h"
#include "ui/dialogs/NodeDialogs.h"
#include "ui/dialogs/logic/DDStringLogic.h"

namespace qv::ui {
namespace {

using test_support::SaveScreenshot;
using test_support::WhenModalShows;

// Drives the logic object without a form. Reset is enabled exactly when the current text differs
// from the default given as the second constructor argument.
TEST(DDStringLogicTest, DefaultShownResetFollowsTheTextAndTheLimit) {
    // An empty current string is replaced by the default, so the text starts equal to it and Reset
    // starts disabled.
    DDStringLogic empty("", "VM1;VM2");
    EXPECT_EQ(empty.Text(), "VM1;VM2");
    EXPECT_FALSE(empty.State().Find(DDStringLogic::kReset)->enabled);
    EXPECT_EQ(empty.State().Find(DDStringLogic::kPrompt)->text,
              "Enter the VM Configuration string that will be stored on the target enclosures "
              "(max 512 characters).");
    empty.OnTextChanged("VM1;VM2;x");
    EXPECT_TRUE(empty.State().Find(DDStringLogic::kReset)->enabled);
    // Typing the default back disables Reset again: the state follows a comparison with the
    // default, not whether an edit was made.
    empty.OnTextChanged("VM1;VM2");
    EXPECT_FALSE(empty.State().Find(DDStringLogic::kReset)->enabled);

    DDStringLogic custom("mine", "VM1;VM2");
    EXPECT_EQ(custom.Text(), "mine");
    EXPECT_TRUE(custom.State().Find(DDStringLogic::kReset)->enabled);
    custom.OnResetToDefault();
    EXPECT_EQ(custom.Text(), "VM1;VM2");
    EXPECT_FALSE(custom.State().Find(DDStringLogic::kReset)->enabled);

    // The limit is inclusive: 512 characters come back unchanged and 513 are refused. An empty
    // string is also accepted as a value and is not swapped for the default here.
    EXPECT_EQ(*custom.OnOk(std::string(512, 'a')).value, std::string(512, 'a'));
    EXPECT_EQ(*custom.OnOk("").value, "");
    // A refused result tests false and carries the message, which quotes the actual length, 513.
    const auto refused = custom.OnOk(std::string(513, 'a'));
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.refusal,
              "The current config string is too long (513 characters).\nMaximum length is 512 "
              "characters.");
    EXPECT_STREQ(DDStringLogic::RefusalCaption(), "DD Config String Help");
}

class DDStringDialogTest : public test_support::QtTest {};

TEST_F(DDStringDialogTest, ResetOnlyTouchesTheEditAndOkRefusesALongText) {
    StringDataInputDialog dialog("custom;string", "VM1;VM2");
    EXPECT_EQ(dialog.windowTitle(), "Device Discovery Config String Input");
    auto* edit = qobject_cast<QPlainTextEdit*>(findCtl(dialog, 1457));
    auto* reset = qobject_cast<QPushButton*>(findCtl(dialog, 1459));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->toPlainText(), "custom;string");
    EXPECT_TRUE(reset->isEnabled());
    SaveScreenshot(dialog, "dd-string-custom");
    reset->click();
    EXPECT_EQ(edit->toPlainText(), "VM1;VM2");
    EXPECT_FALSE(reset->isEnabled());
    // Text() holds the accepted string, not what the edit shows: after a cancel it is empty
    // although the edit still reads VM1;VM2.
    dialog.reject();
    EXPECT_TRUE(dialog.Text().empty());

    StringDataInputDialog longer("", "VM1");
    auto* longEdit = qobject_cast<QPlainTextEdit*>(findCtl(longer, 1457));
    longEdit->setPlainText(QString(513, 'z'));
    QString shown;
    // The handler has to be set before accept(), because the refusal box opens inside that call
    // and must be closed for it to return.
    WhenModalShows([&](QWidget& box) {
        shown = qobject_cast<QMessageBox*>(&box)->text();
        qobject_cast<QMessageBox*>(&box)->accept();
    });
    longer.accept();
    EXPECT_TRUE(shown.contains("(513 characters)"));
    // A refused OK leaves the result short of Accepted, so the same dialog can be corrected and
    // accepted below.
    EXPECT_NE(longer.result(), QDialog::Accepted);
    // One character fewer reaches the limit exactly, and the second OK goes through.
    longEdit->setPlainText(QString(512, 'z'));
    longer.accept();
    EXPECT_EQ(longer.result(), QDialog::Accepted);
    EXPECT_EQ(longer.Text(), std::string(512, 'z'));
}

// The edit takes several lines, but the string is one comment line of the
// file: a line break typed into it is refused at OK, named, and the dialog
// stays open with the text.
TEST_F(DDStringDialogTest, OkRefusesALineBreakAndNamesIt) {
    StringDataInputDialog dialog("", "VM1");
    auto* edit = qobject_cast<QPlainTextEdit*>(findCtl(dialog, 1457));
    ASSERT_NE(edit, nullptr);
    edit->setPlainText(QStringLiteral("VM1\nVM2"));
    QString shown;
    QString caption;
    // The caption and text are copied out while the box is open, as the checks run after it has
    // closed.
    WhenModalShows([&](QWidget& box) {
        SaveScreenshot(box, "dd-string-line-break");
        shown = qobject_cast<QMessageBox*>(&box)->text();
        caption = box.windowTitle();
        qobject_cast<QMessageBox*>(&box)->accept();
    });
    dialog.accept();
    EXPECT_EQ(shown,
              "The entry contains a line feed, which the DD config string cannot hold: a saved "
              "configuration file keeps the string on its first comment line, which holds a tab "
              "but not a line break.");
    EXPECT_EQ(caption, "DD Config String Help");
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // toPlainText() gives the break between blocks back as a line feed, so this match shows the
    // refusal left the entry untouched.
    EXPECT_EQ(edit->toPlainText(), "VM1\nVM2");
}

}  // namespace
}  // namespace qv::ui
