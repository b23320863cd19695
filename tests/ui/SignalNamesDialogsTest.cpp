// "View Signal Names" and "Convert Signal Names" on screen (offscreen),
// opened by the "Signal Names" command through the Qt dialog port.

// The application test support first: it names things Qt defines as macros.
#include "app/VMCommandsTestSupport.h"

#include <cstdlib>

#include <QComboBox>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>

#include <gtest/gtest.h>

#include "app/HardwareCommands.h"
#include "app/PreferenceFile.h"
#include "ui/QtPorts.h"
#include "ui/UiTestSupport.h"
#include "ui/dialogs/DialogBinder.h"
#include "ui/dialogs/SignalNamesDialogs.h"
#include "ui/dialogs/logic/DialogGeometryStore.h"
#include "ui/dialogs/logic/SignalNamesTexts.h"
#include "ui/framework/ZoListControl.h"

namespace qv::ui {
namespace {

namespace T = ui_text;
using test_support::Click;
using test_support::SaveScreenshot;
using test_support::WhenModalShows;
using test_support::WithQtApp;
using Window = SignalNamesWindowLogic;
using Merge = MergeSignalDialogLogic;
using NameList = std::vector<std::string>;

// Reads the texts from the control itself, so the tests compare what is displayed and in which
// order.
NameList NamesColumn(const ZoListControl& list, int column) {
    NameList texts;
    for (int row = 0; row < list.RowCount(); ++row) {
        texts.push_back(list.ItemText(row, column).toStdString());
    }
    return texts;
}

// Marks the row with that name in column 0.
void Mark(ZoListControl& list, const std::string& name) {
    // Earlier marks are removed first, so exactly one row is selected however often a test calls
    // this on the same list.
    list.clearSelection();
    for (int row = 0; row < list.RowCount(); ++row) {
        if (list.ItemText(row, 0).toStdString() == name) {
            list.topLevelItem(row)->setSelected(true);
            return;
        }
    }
    // Reached only when no row matched. It records a failure without stopping the test, and the
    // list is left with nothing selected.
    ADD_FAILURE() << name << " not listed";
}

class SignalNamesDialogsTest : private WithQtApp, public test_support::VMCommandsTest {
protected:
    IDialogs& DialogPort() override { return qtDialogs_; }
    void OpenTemporaries() {
        const auto file = std::filesystem::path(QV_TEST_DATA_DIR) / "ui" / "temporary-signals.zcf";
        ASSERT_TRUE(Doc().OpenFile(file.string()));
        // Records and modified flag are reset after the load, so that later checks on messages,
        // hints and IsModified concern the signal dialogs and not the opening of the file.
        ClearRecords();
        Doc().SetModifiedFlag(false);
    }
    // The window the command opened, or null.
    NamedSignalWindow* OpenWindow() {
        // The command does not hand the window back, so it is found by its type. topLevelWidgets
        // also lists hidden widgets, so a window that was closed but not destroyed is found as
        // well.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = dynamic_cast<NamedSignalWindow*>(widget)) return window;
        }
        return nullptr;
    }
    static ZoListControl& List(QWidget& dialog, int id) {
        auto* list = FindControl<ZoListControl>(dialog, id);
        EXPECT_NE(list, nullptr) << id;
        return *list;
    }
    static QTabBar& Tabs(QWidget& window) { return *FindControl<QTabBar>(window, Window::kTabs); }
    // Opens the preference file anew from its path, so the size comes from what was written out
    // and not from the application's own PreferenceFile object.
    std::optional<DialogSize> StoredSize() {
        PreferenceFile file(PreferencePath());
        return DialogGeometryStore(file).ReadSize(Window::kGeometryName);
    }
    QtDialogs qtDialogs_;
};

TEST_F(SignalNamesDialogsTest, TheCommandShowsTheWindowCloseHidesItAndAWorkerOrANewFileEndIt) {
    OpenTemporaries();
    ASSERT_TRUE(registry_.Invoke(CommandId::kSignalNames));
    // QPointer turns null when the window is destroyed. That lets the test tell a hidden window
    // from a deleted one without touching a dangling pointer.
    QPointer<NamedSignalWindow> window = OpenWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "View Signal Names");
    EXPECT_GE(window->width(), 450);
    EXPECT_GE(window->height(), 300);
    EXPECT_EQ(window->minimumSize(), QSize(450, 300));
    QTabBar& tabs = Tabs(*window);
    // The third tab is there because this file has temporary signals; the sample file opened at
    // the end gives two.
    ASSERT_EQ(tabs.count(), 3);
    EXPECT_EQ(tabs.tabText(2), T::kTemporarySignalsTab);
    auto* rename = FindControl<QPushButton>(*window, Window::kRename);
    ASSERT_NE(rename, nullptr);
    EXPECT_EQ(rename->text(), T::kRenameButton);
    ZoListControl& list = List(*window, Window::kList);
    EXPECT_EQ(list.headerItem()->text(0), "Name");
    EXPECT_EQ(list.headerItem()->text(1), "Type");
    EXPECT_EQ(list.headerItem()->text(2), "Description");

    const char* shots[] = {"signal-names-standard", "signal-names-aggregate",
                           "signal-names-temporary"};
    // Goes through the tabs by way of the tab bar and checks that the logic follows, that the list
    // shows as many rows as the logic holds, and that the rename button is visible on the
    // temporary tab only.
    for (int tab = 0; tab < 3; ++tab) {
        tabs.setCurrentIndex(tab);
        EXPECT_EQ(window->Logic().Tab(), tab);
        EXPECT_EQ(rename->isVisible(), tab == Window::kTemporaryTab) << tab;
        EXPECT_EQ(list.RowCount(), static_cast<int>(window->Logic().Rows().size()));
        // No column is cut at the list's edge.
        EXPECT_LE(list.ColumnsWidth(), list.width()) << tab;
        SaveScreenshot(*window, shots[tab]);
    }
    // The loop ended on the temporary tab, so these are the temporary signals.
    EXPECT_EQ(NamesColumn(list, 0), (NameList{"VM5 Key", "VM5 Tally", "VM50 Fill", "Aux Feed"}));
    EXPECT_EQ(NamesColumn(list, 2), (NameList{"Key video", "Tally audio", "Fill video", "Auxiliary feed"}));
    EXPECT_TRUE(rename->isEnabled());

    // The close button only hides the window. It stays registered, and the next command shows the
    // same object again, back on the standard tab.
    Click(*window, Window::kClose);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(Windows().HasNamedSignals());
    ASSERT_TRUE(registry_.Invoke(CommandId::kSignalNames));
    EXPECT_EQ(OpenWindow(), window.data());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(tabs.currentIndex(), Window::kStandardTab);

    // A worker takes the model: "&Rename" is disabled until it lets go.
    tabs.setCurrentIndex(Window::kTemporaryTab);
    // The button is enabled before this, so the change seen below comes from the worker slot being
    // taken and the status update that follows.
    MakeBusy();
    Doc().UpdateLinkStatusText();
    EXPECT_FALSE(rename->isEnabled());
    // The slot is emptied before WorkerReleased is called; the other way round, the document would
    // still have its worker while the release is announced.
    Doc().WorkerSlot().reset();
    Doc().WorkerReleased();
    EXPECT_TRUE(rename->isEnabled());

    // Another file: the window goes, and the next one has the new tab set.
    OpenSample();
    // Here the window is really gone, unlike after the close button; the next command has to build
    // a new one for the new file.
    EXPECT_TRUE(window.isNull());
    EXPECT_FALSE(Windows().HasNamedSignals());
    ASSERT_TRUE(registry_.Invoke(CommandId::kSignalNames));
    ASSERT_NE(OpenWindow(), nullptr);
    EXPECT_EQ(Tabs(*OpenWindow()).count(), 2);
    // Without temporary signals the button still exists, but is disabled.
    EXPECT_FALSE(FindControl<QPushButton>(*OpenWindow(), Window::kRename)->isEnabled());
}

TEST_F(SignalNamesDialogsTest, TwoPairsMadeByClicksAreAppliedOnOk) {
    OpenTemporaries();
    ASSERT_TRUE(registry_.Invoke(CommandId::kSignalNames));
    NamedSignalWindow& window = *OpenWindow();
    Tabs(window).setCurrentIndex(Window::kTemporaryTab);
    // The marked row decides where the dialog starts: "VM50 Fill" opens it on VM50, although
    // signals of VM5 come first in the list.
    Mark(List(window, Window::kList), "VM50 Fill");
    bool shown = false;
    // Set up before the rename click further down, which does not return until the modal dialog
    // has closed.
    WhenModalShows([&](QWidget& dialog) {
        shown = true;
        EXPECT_EQ(dialog.windowTitle(), "Convert Signal Names");
        auto* vms = FindControl<QComboBox>(dialog, Merge::kVMCombo);
        ASSERT_NE(vms, nullptr);
        EXPECT_EQ(vms->currentText(), "VM50");
        ZoListControl& standard = List(dialog, Merge::kStandardList);
        ZoListControl& temporary = List(dialog, Merge::kTemporaryList);
        ZoListControl& finals = List(dialog, Merge::kFinalList);
        EXPECT_EQ(temporary.headerItem()->text(0), "Name    ");
        EXPECT_EQ(finals.headerItem()->text(0), "New Name    ");
        EXPECT_EQ(finals.headerItem()->text(1), "Old Name    ");
        // Just the signals of the VM in the combo are offered, not all four temporary names.
        EXPECT_EQ(NamesColumn(temporary, 0), NameList{"VM50 Fill"});

        // Nothing marked: refused.
        Click(dialog, Merge::kRename);
        EXPECT_EQ(Messages(), NameList{T::kSelectFromBothLists});
        // A pair takes one mark from each list: the standard name becomes the new name, the
        // temporary one the old name.
        Mark(standard, "V");
        Mark(temporary, "VM50 Fill");
        Click(dialog, Merge::kRename);
        // VM50 is done: VM5 follows.
        EXPECT_EQ(vms->count(), 1);
        EXPECT_EQ(vms->currentText(), "VM5");
        // The dialog has moved on by itself, so the list now holds the names of VM5.
        EXPECT_EQ(NamesColumn(temporary, 0), (NameList{"VM5 Key", "VM5 Tally"}));
        Mark(standard, "A");
        Mark(temporary, "VM5 Tally");
        Click(dialog, Merge::kRename);
        // Pairs collect in the order they were made, across both VMs.
        EXPECT_EQ(NamesColumn(finals, 0), (NameList{"V", "A"}));
        EXPECT_EQ(NamesColumn(finals, 1), (NameList{"VM50 Fill", "VM5 Tally"}));
        // "VM5 Key" has no new name yet, so another pair could still be made. OK is accepted all
        // the same, with that signal left over.
        EXPECT_TRUE(findCtl(dialog, Merge::kRename)->isEnabled());
        SaveScreenshot(dialog, "convert-signal-names-two-pairs");
        Click(dialog, Merge::kOk);
    });
    Click(window, Window::kRename);
    EXPECT_TRUE(shown);
    // Compared as a set, so the order of the signals does not matter: "VM50 Fill" has become "V",
    // and "L" was not touched.
    const NameList vm50 = SignalNames(VM("VM50"));
    EXPECT_EQ(std::set<std::string>(vm50.begin(), vm50.end()), (std::set<std::string>{"L", "V"}));
    // "VM5 Tally" has become "A", while the unpaired "VM5 Key" keeps its temporary name.
    const NameList vm5 = SignalNames(VM("VM5"));
    EXPECT_EQ(std::set<std::string>(vm5.begin(), vm5.end()),
              (std::set<std::string>{"Rt", "VM5 Key", "A"}));
    // The window behind the dialog has been refreshed: the two renamed signals are gone and the
    // two others remain.
    EXPECT_EQ(NamesColumn(List(window, Window::kList), 0), (NameList{"VM5 Key", "Aux Feed"}));
    // One Rebuild hint covers both pairs.
    EXPECT_EQ(Hints().Kinds(), std::vector<ZoViewHintKind>{ZoViewHintKind::Rebuild});
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(SignalNamesDialogsTest, CancelAfterThreePairsLeavesModelAndCatalogueAsTheyWere) {
    OpenTemporaries();
    ASSERT_TRUE(registry_.Invoke(CommandId::kSignalNames));
    NamedSignalWindow& window = *OpenWindow();
    Tabs(window).setCurrentIndex(Window::kTemporaryTab);
    Mark(List(window, Window::kList), "VM50 Fill");
    // Names of both VMs and the catalogue's temporary names are noted before the dialog opens,
    // since a cancelled conversion must leave all three as they were.
    const NameList vm5 = SignalNames(VM("VM5"));
    const NameList vm50 = SignalNames(VM("VM50"));
    NameList temporaries;
    SignalCatalogue::Instance().GetTemporarySignalNames(temporaries);
    WhenModalShows([&](QWidget& dialog) {
        ZoListControl& standard = List(dialog, Merge::kStandardList);
        ZoListControl& temporary = List(dialog, Merge::kTemporaryList);
        // "VM50 Fill" is the only name of its VM, so after the first pair the dialog goes on to
        // VM5. The next two names are then in the list without the test touching the combo.
        const std::pair<const char*, const char*> pairs[] = {
            {"V", "VM50 Fill"}, {"A", "VM5 Key"}, {"L", "VM5 Tally"}};
        for (const auto& [standardName, temporaryName] : pairs) {
            Mark(standard, standardName);
            Mark(temporary, temporaryName);
            Click(dialog, Merge::kRename);
        }
        EXPECT_EQ(List(dialog, Merge::kFinalList).RowCount(), 3);
        // The message comes with the last pair. It is the only one, so none of the three clicks
        // was refused.
        EXPECT_EQ(Messages(), NameList{T::kAllTempSignalsRenamed});
        // With no temporary name left there is no VM to choose and nothing to rename, hence both
        // controls are disabled.
        EXPECT_FALSE(findCtl(dialog, Merge::kVMCombo)->isEnabled());
        EXPECT_FALSE(findCtl(dialog, Merge::kRename)->isEnabled());
        Click(dialog, Merge::kCancel);
    });
    Click(window, Window::kRename);
    EXPECT_EQ(SignalNames(VM("VM5")), vm5);
    EXPECT_EQ(SignalNames(VM("VM50")), vm50);
    NameList after;
    SignalCatalogue::Instance().GetTemporarySignalNames(after);
    // The catalogue is compared as well as the model, because the pairs were made against its
    // names.
    EXPECT_EQ(after, temporaries);
    EXPECT_TRUE(Hints().hints.empty());
    EXPECT_FALSE(Doc().IsModified());
}

TEST_F(SignalNamesDialogsTest, TheSizeIsStoredWhenTheWindowGoesAndRestoredWithinTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        DialogSize stored;
        std::optional<QSize> restored;
    };
    // A stored size that fits is used as it is. One with a zero in it is dropped as a whole,
    // marked here by nullopt, and one larger than the screen is cut down: 100000 by 100000 becomes
    // the available screen size.
    const Case cases[] = {
        {"fits", {520, 340}, QSize(520, 340)},
        {"zero width", {0, 777}, std::nullopt},
        {"huge", {100000, 100000}, screen.size()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written before the command, because the new window takes its size from the store. It
        // also replaces the 610 by 420 left by the turn before.
        ASSERT_TRUE(DialogGeometryStore(App().GetPreferenceFile())
                        .WriteSize(Window::kGeometryName, c.stored));
        ASSERT_TRUE(registry_.Invoke(CommandId::kSignalNames));
        NamedSignalWindow& window = *OpenWindow();
        if (c.restored) {
            EXPECT_EQ(window.size(), *c.restored);
        } else {
            // The window's own size.
            EXPECT_GE(window.width(), 450);
            // The stored height was usable by itself; that it is not taken shows that the zero
            // width rules out the pair.
            EXPECT_NE(window.height(), 777);
        }
        // Centred on the screen.
        EXPECT_LE(std::abs(window.frameGeometry().center().x() - screen.center().x()), 2);
        // A size that none of the cases stored, so finding it afterwards proves that it was saved
        // when the window went.
        window.resize(610, 420);
        // Ends the window instead of hiding it as its close button does, so the next turn gets a
        // new window that reads its own stored size.
        Windows().CloseNamedSignals();
        EXPECT_EQ(StoredSize(), (DialogSize{610, 420}));
    }
}

TEST_F(SignalNamesDialogsTest, TheTipsShowWhileTheSettingSaysSo) {
    OpenTemporaries();
    for (const bool shown : {true, false}) {
        // In place before the window is created and taken back at the end of each turn. The lambda
        // captures by value, so it keeps its own copy of the flag.
        ScopedToolTipSwitch tips([shown] { return shown; });
        ASSERT_TRUE(registry_.Invoke(CommandId::kSignalNames));
        NamedSignalWindow& window = *OpenWindow();
        // With the setting off the tip must be an empty text, not merely one that is not
        // displayed.
        EXPECT_EQ(findCtl(window, Window::kRename)->toolTip().toStdString(),
                  shown ? "Renaming is only valid for temporary Legacy signals." : "");
        EXPECT_EQ(findCtl(window, Window::kTabs)->toolTip().toStdString(),
                  shown ? "Temporary signals are created from Legacy .zcf files." : "");
        // A window that was only hidden would be shown again by the next command; ending it makes
        // the second turn build one under the other setting.
        Windows().CloseNamedSignals();
    }
}

}  // namespace
}  // namespace qv::ui
