// The local-preset dialogs on screen (offscreen), opened by the document's
// "Manage Local Presets" command through the Qt dialog port.

// The application test support first: it names things Qt defines as macros.
#include "app/VMCommandsTestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/MetaVMCommands.h"
#include "app/VirtualMatrixCommands.h"
#include "model/LocalPreset.h"
#include "modelaccess/LocalPresetDecorator.h"
#include "ui/QtPorts.h"
#include "ui/UiTestSupport.h"
#include "ui/dialogs/DialogBinder.h"
#include "ui/framework/ZoListControl.h"

namespace qv::ui {
namespace {

using test_support::EnsureApp;
using test_support::SaveScreenshot;

using test_support::WithQtApp;

// Calls the action on the modal window of that title once it shows, from
// inside its event loop.
void WhenShown(const QString& title, std::function<void(QWidget&)> action) {
    // The caller opens the dialog only after this function has returned, so the timer lives on the
    // heap, outlasts the call, and deletes itself after serving one window.
    auto* timer = new QTimer;
    timer->setInterval(1);
    // Title and action are captured by value because the caller's temporaries are gone when the
    // timer fires. Whatever the action itself captured by reference must still exist when the
    // window shows.
    QObject::connect(timer, &QTimer::timeout, [timer, title, action] {
        QWidget* modal = QApplication::activeModalWidget();
        // With dialogs stacked, activeModalWidget() is the one in front. Comparing the title lets
        // a watcher for an inner dialog be armed while the outer one is still showing; it just
        // keeps polling.
        if (modal == nullptr || !modal->isVisible() || modal->windowTitle() != title) return;
        // Stopping comes before the action, which may click a button that opens another modal
        // dialog. That dialog's event loop would fire this timer again and run the action twice.
        // deleteLater() instead of delete keeps the lambda and its captures alive while the action
        // is still running.
        timer->stop();
        timer->deleteLater();
        action(*modal);
    });
    timer->start();
}

// Clicks through the control id. A disabled button swallows click() silently, so that state is
// asserted first. The click is synchronous: if it opens a modal dialog, it returns only after that
// dialog has closed. A failed ASSERT leaves this helper only, not the calling test.
void PresetClick(QWidget& dialog, int id) {
    auto* button = qobject_cast<QAbstractButton*>(findCtl(dialog, id));
    ASSERT_NE(button, nullptr) << id;
    ASSERT_TRUE(button->isEnabled()) << id;
    button->click();
}

ZoListControl& PresetList(QWidget& dialog, int id) {
    auto* list = dynamic_cast<ZoListControl*>(findCtl(dialog, id));
    EXPECT_NE(list, nullptr) << id;
    return *list;
}

// Copies the cells from top to bottom, so the result stays valid after the selection changes or
// the dialog is gone. An empty list gives an empty vector.
std::vector<std::string> PresetColumn(QWidget& dialog, int id, int column) {
    std::vector<std::string> cells;
    ZoListControl& list = PresetList(dialog, id);
    for (int row = 0; row < list.RowCount(); ++row) {
        cells.push_back(list.ItemText(row, column).toStdString());
    }
    return cells;
}

// sendEvent() delivers the key directly and waits for it to be handled, so a message box raised in
// answer has already been closed when this returns.
void Escape(QWidget& dialog) {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &key);
}

// The order of the bases matters: WithQtApp is constructed before the command fixture and the
// dialog port, and destroyed after both.
class PresetDialogsTest : private WithQtApp, public test_support::VMCommandsTest {
protected:
    // Hands the commands the Qt port, so invoking one runs a real modal dialog. The port is a
    // member of this class and does not exist yet while the base is being constructed, so it can
    // be asked for from SetUp() on.
    IDialogs& DialogPort() override { return qtDialogs_; }
    QtDialogs qtDialogs_;
};

// The dialogs are driven from inside out: each callback arms the watcher for the next dialog and
// then clicks the button that opens it. The innermost one records the names it picked, and the
// checks on the model follow when all dialogs have closed.
TEST_F(PresetDialogsTest, NameNewModifyAssignOkThenClose) {
    OpenSample();
    SelectVM("Program");
    std::string source;
    std::vector<std::string> destinations;
    // Expectations inside a callback that never ran would go unnoticed. Counting the callbacks,
    // three in the end, proves that each dialog really came up.
    int dialogsSeen = 0;
    WhenShown("Manage Local Presets", [&](QWidget& manager) {
        ++dialogsSeen;
        EXPECT_EQ(qobject_cast<QLineEdit*>(findCtl(manager, 1237))->text(), "Program");
        EXPECT_EQ(qobject_cast<QLineEdit*>(findCtl(manager, 1236))->text(), "1");
        // The unnamed preset 3 took its default name when the file was read.
        EXPECT_EQ(PresetColumn(manager, 1220, 0),
                  (std::vector<std::string>{"Morning", "Late", "LP-3"}));
        // "Late": switches, then its input disconnects.
        ZoListControl& presets = PresetList(manager, 1220);
        presets.setCurrentItem(presets.topLevelItem(1));
        const auto sources = PresetColumn(manager, 1212, 0);
        // Guards the iterator arithmetic below, since end() - 3 is valid only with three or more
        // rows. The last three are the disconnect heading and the two inputs listed under it.
        ASSERT_GE(sources.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(sources.end() - 3, sources.end()),
                  (std::vector<std::string>{"**INPUT DISCONNECTS**", "I_Ch:0003", "I_Ch:0004"}));
        SaveScreenshot(manager, "preset-manager");

        // Armed before the click on 1210 further down, because that click does not return until
        // the naming dialog has been dealt with.
        WhenShown("Name New Preset", [&](QWidget& add) {
            ++dialogsSeen;
            // The sample already uses numbers up to 3, so the next one, 4, is proposed.
            EXPECT_EQ(qobject_cast<QLineEdit*>(findCtl(add, 1223))->text(), "4");
            qobject_cast<QLineEdit*>(findCtl(add, 1224))->setText("Night");
            SaveScreenshot(add, "preset-add");
            WhenShown("Modify Preset", [&](QWidget& modify) {
                ++dialogsSeen;
                EXPECT_EQ(qobject_cast<QLineEdit*>(findCtl(modify, 1229))->text(), "4");
                EXPECT_EQ(qobject_cast<QLineEdit*>(findCtl(modify, 1230))->text(), "Night");
                ZoListControl& sourceList = PresetList(modify, 1011);
                ZoListControl& destinationList = PresetList(modify, 1222);
                ASSERT_GE(sourceList.RowCount(), 1);
                ASSERT_GE(destinationList.RowCount(), 3);
                sourceList.topLevelItem(0)->setSelected(true);
                source = sourceList.ItemText(0, 0).toStdString();
                for (int row = 0; row < 3; ++row) {
                    destinationList.topLevelItem(row)->setSelected(true);
                    // The channel names are read from the screen instead of being written into the
                    // test. The manager's list and the stored switches are later compared with
                    // these same strings.
                    destinations.push_back(destinationList.ItemText(row, 0).toStdString());
                }
                SaveScreenshot(modify, "preset-modify-three-destinations");
                PresetClick(modify, 1231);
                // One source was assigned to three selected destinations, so the second column
                // must show that source three times.
                const auto assigned = PresetColumn(modify, 1222, 1);
                EXPECT_EQ(std::vector<std::string>(assigned.begin(), assigned.begin() + 3),
                          std::vector<std::string>(3, source));
                SaveScreenshot(modify, "preset-modify-assigned");
                PresetClick(modify, 1);
            });
            PresetClick(add, 1);
        });
        PresetClick(manager, 1210);
        // Back in the manager: the new preset is selected and shows its
        // switches.
        EXPECT_EQ(PresetColumn(manager, 1220, 0),
                  (std::vector<std::string>{"Morning", "Late", "LP-3", "Night"}));
        EXPECT_TRUE(PresetList(manager, 1220).topLevelItem(3)->isSelected());
        // One row per switch: the same source three times, beside the destinations in the order
        // they were picked.
        EXPECT_EQ(PresetColumn(manager, 1212, 0), std::vector<std::string>(3, source));
        EXPECT_EQ(PresetColumn(manager, 1212, 1), destinations);
        SaveScreenshot(manager, "preset-manager-new");
        PresetClick(manager, 1);
    });
    // Blocks until the manager is closed, so the lines below see the finished state of the model.
    ASSERT_TRUE(registry_.Invoke(CommandId::kManageLocalPresets));
    EXPECT_EQ(dialogsSeen, 3);
    LocalPreset* night = VM("Program").GetLocalPreset(4);
    ASSERT_NE(night, nullptr);
    EXPECT_EQ(night->GetName(), "Night");
    PresetSwitchMap switches;
    night->GetSwitches(switches);
    PresetSwitchMap expected;
    for (const auto& destination : destinations) {
        // The map is keyed by destination and holds the source, so one source can feed several
        // destinations while each destination has a single source.
        expected[LocalPresetDecorator::ParseChannelNumber(destination)] =
            LocalPresetDecorator::ParseChannelNumber(source);
    }
    EXPECT_EQ(switches, expected);
    // Creating the preset and assigning its switches passed through three dialogs, yet the other
    // views are told just once.
    EXPECT_EQ(Hints().Kinds(), std::vector<ZoViewHintKind>{ZoViewHintKind::VirtualMatrixChanged});
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(PresetDialogsTest, EscapeIsRefusedWhileAPresetIsEmptyAndItsChangesStillCount) {
    OpenSample();
    SelectVM("Program");
    int refusals = 0;
    WhenShown("Manage Local Presets", [&](QWidget& manager) {
        WhenShown("Name New Preset", [&](QWidget& add) {
            qobject_cast<QLineEdit*>(findCtl(add, 1224))->setText("Empty");
            // The modify dialog is left with Cancel: the preset stays empty.
            WhenShown("Modify Preset", [&](QWidget& modify) { PresetClick(modify, 2); });
            PresetClick(add, 1);
        });
        PresetClick(manager, 1210);
        ASSERT_EQ(PresetColumn(manager, 1220, 0).back(), "Empty");
        // Escape and the close box: refused with the preset named.
        for (int attempt = 0; attempt < 2; ++attempt) {
            // A watcher serves one window, so each attempt arms its own. The box opens inside
            // Escape() or close() and holds that call until its OK is clicked.
            WhenShown("QvTessaly", [&](QWidget& box) {
                auto* message = qobject_cast<QMessageBox*>(&box);
                ASSERT_NE(message, nullptr);
                EXPECT_TRUE(message->text().startsWith("Local Preset 'Empty' has no assigned"));
                // The post-increment compares the old count: 0 on the first refusal takes the
                // screenshot, 1 on the second does not.
                if (refusals++ == 0) SaveScreenshot(box, "preset-manager-empty-refusal");
                message->button(QMessageBox::Ok)->click();
            });
            if (attempt == 0) {
                Escape(manager);
            } else {
                manager.close();
            }
            EXPECT_TRUE(manager.isVisible());
        }
        // Deleting the empty preset asks nothing; then Escape ends the manager.
        ZoListControl& presets = PresetList(manager, 1220);
        // Rows count from 0, so row 3 is the new preset behind the three from the sample.
        presets.setCurrentItem(presets.topLevelItem(3));
        PresetClick(manager, 1213);
        EXPECT_EQ(PresetColumn(manager, 1220, 0),
                  (std::vector<std::string>{"Morning", "Late", "LP-3"}));
        EXPECT_FALSE(findCtl(manager, 1213)->isEnabled());
        Escape(manager);
    });
    ASSERT_TRUE(registry_.Invoke(CommandId::kManageLocalPresets));
    EXPECT_EQ(refusals, 2);
    // Ended by Escape, but presets were created and deleted.
    EXPECT_EQ(Hints().Kinds(), std::vector<ZoViewHintKind>{ZoViewHintKind::VirtualMatrixChanged});
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(PresetDialogsTest, EditLocalPresetRefusesAnIllegalNameAndCancelKeepsThePreset) {
    OpenSample();
    VirtualMatrix& program = VM("Program");
    PresetSwitchMap before;
    program.GetLocalPresetSwitches(1, before);
    bool refused = false;
    WhenShown("Modify Preset", [&](QWidget& modify) {
        EXPECT_EQ(PresetColumn(modify, 1015, 0), std::vector<std::string>{"O_Ch:0008"});
        // The number is changed along with the name, so the checks below can show that neither
        // edit reached the model.
        qobject_cast<QLineEdit*>(findCtl(modify, 1229))->setText("9");
        qobject_cast<QLineEdit*>(findCtl(modify, 1230))->setText("Bad?");
        WhenShown("Help Tip", [&](QWidget& box) {
            refused = true;
            SaveScreenshot(box, "preset-modify-illegal-name");
            qobject_cast<QMessageBox*>(&box)->button(QMessageBox::Ok)->click();
        });
        // OK runs the name check, which raises the tip box inside this click. The dialog must
        // survive the refusal, and only the Cancel after it ends the editing.
        PresetClick(modify, 1);
        EXPECT_TRUE(modify.isVisible());
        PresetClick(modify, 2);
    });
    EditLocalPreset(Doc(), "Morning", &program);
    EXPECT_TRUE(refused);
    ASSERT_NE(program.GetLocalPreset(1), nullptr);
    // Preset 1 was not renumbered and no preset 9 was created from the typed number.
    EXPECT_EQ(program.GetLocalPreset(9), nullptr);
    EXPECT_EQ(program.GetLocalPreset(1)->GetName(), "Morning");
    PresetSwitchMap after;
    program.GetLocalPresetSwitches(1, after);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(Hints().hints.empty());
    EXPECT_FALSE(Doc().IsModified());
}

}  // namespace
}  // namespace qv::ui
