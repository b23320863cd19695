// "View Signal Names" and "Convert Signal Names" without a window: the tab
// set and rows, the rename flow, the pairing rules and the conversion on OK,
// over a document that opened an old file with temporary signals.

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/OperationTexts.h"
#include "app/PreferenceFile.h"
#include "app/VMCommandsTestSupport.h"
#include "hwdb/SignalCatalogue.h"
#include "ui/dialogs/logic/DialogGeometryStore.h"
#include "ui/dialogs/logic/MergeSignalDialogLogic.h"
#include "ui/dialogs/logic/SignalNamesTexts.h"
#include "ui/dialogs/logic/SignalNamesWindowLogic.h"

namespace qv::ui {
namespace {

namespace T = ui_text;
using Window = SignalNamesWindowLogic;
using Merge = MergeSignalDialogLogic;
using Names = std::vector<std::string>;

// Exercises the logic behind two dialogs and the store for their geometry, checking control
// states, rows, messages and what reaches the document. A test opens a file as the document, then
// builds Window or Merge over the one shared catalogue, so the file has to be open before either
// is created. Window passes the marked name to a callback that plays the conversion dialog. Merge
// only collects pairs of a standard and a temporary signal, and nothing reaches the model until
// Apply. The last tests work on a settings file in a temporary directory and need no document.
class SignalNamesLogicTest : public test_support::VMCommandsTest {
protected:
    // Opens a configuration file of tests/data/ui as the document.
    void OpenTestFile(const std::string& name) {
        const auto file = std::filesystem::path(QV_TEST_DATA_DIR) / "ui" / name;
        // In a helper, ASSERT_TRUE leaves only the helper: a file that fails to open marks the
        // test as failed, but the calling test still runs on.
        ASSERT_TRUE(Doc().OpenFile(file.string())) << name;
        ClearRecords();
        // Starts the test from an unmodified document, so a later IsModified() check speaks only
        // of the step under test.
        Doc().SetModifiedFlag(false);
    }
    void OpenTemporaries() { OpenTestFile("temporary-signals.zcf"); }
    SignalCatalogue& Catalogue() { return SignalCatalogue::Instance(); }
    // Asks the catalogue anew on each call, so the same helper serves for the state before and
    // after a conversion.
    Names Temporaries() {
        Names names;
        Catalogue().GetTemporarySignalNames(names);
        return names;
    }
    // Keeps the order of the rows, so comparing the result with a list checks the order as well as
    // the names.
    static Names RowNames(const Window& window) {
        Names names;
        for (const auto& row : window.Rows()) names.push_back(row.name);
        return names;
    }
    // A missing name is recorded as a failure but does not stop the test, and the result is then
    // -1. Callers that index a vector with the result need the name to be present.
    static int IndexOf(const Names& names, const std::string& name) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] == name) return static_cast<int>(i);
        }
        ADD_FAILURE() << name << " not listed";
        return -1;
    }
    // Pairs the standard and the temporary signal by name.
    static std::optional<std::string> Pair(Merge& merge, const std::string& standard,
                                           const std::string& temporary) {
        // Both rows are looked up on every call because a pairing takes entries out of the lists
        // and moves the later ones up: once "VM5 Key" is paired, "VM5 Tally" goes from row 1 to
        // row 0. An empty result means there is nothing to tell the user; otherwise it is the text
        // to show, either a refusal or the notice that all are converted.
        return merge.OnRename(IndexOf(merge.StandardNames(), standard),
                              IndexOf(merge.TemporaryRows(), temporary));
    }
    // What the model and the catalogue hold of the signals.
    struct Snapshot {
        Names vm5;
        Names vm50;
        Names temporaries;
        // Compares the three lists member by member, order included, so a signal that only changed
        // its place would also count as a change.
        bool operator==(const Snapshot&) const = default;
    };
    // Needs a document that has both VMs, so it is called only after OpenTemporaries().
    Snapshot Take() { return {SignalNames(VM("VM5")), SignalNames(VM("VM50")), Temporaries()}; }
};

// --- The window -------------------------------------------------------------------------------

TEST_F(SignalNamesLogicTest, TheTabSetFollowsTheTemporarySignalsAtCreation) {
    // A null file stands for the studio sample, which has no temporary signals.
    struct Case {
        const char* file;
        Names tabs;
        bool renameEnabled;
    };
    const Case cases[] = {
        {nullptr, {T::kStandardSignalsTab, T::kAggregateSignalsTab}, false},
        {"temporary-signals.zcf",
         {T::kStandardSignalsTab, T::kAggregateSignalsTab, T::kTemporarySignalsTab},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "studio sample");
        if (c.file) {
            OpenTestFile(c.file);
        } else {
            OpenSample();
        }
        // Built anew for each case, after the document is open, because the constructor settles
        // which tabs exist.
        Window window(Catalogue());
        EXPECT_EQ(window.State().Find(Window::kTabs)->rows, c.tabs);
        EXPECT_EQ(window.Tab(), Window::kStandardTab);
        for (int tab = 0; tab < window.TabCount(); ++tab) {
            window.SelectTab(tab);
            const ControlState& rename = *window.State().Find(Window::kRename);
            EXPECT_EQ(rename.text, T::kRenameButton);
            // Two separate rules: the tab shown decides whether the button is visible, while the
            // presence of temporary signals decides whether it is enabled, whichever tab is shown.
            EXPECT_EQ(rename.visible, tab == Window::kTemporaryTab) << tab;
            EXPECT_EQ(rename.enabled, c.renameEnabled) << tab;
        }
    }
}

TEST_F(SignalNamesLogicTest, EachTabShowsItsRowsWithTheirCells) {
    OpenTemporaries();
    Window window(Catalogue());
    // Serves the standard tab only; the checks after each SelectTab() ask for the rows again.
    const std::vector<Window::Row>& rows = window.Rows();
    Names standard;
    Catalogue().GetStandardSignalNames(standard);
    // Has to stop the test on a mismatch: the next check uses a position found in the catalogue's
    // list as an index into the rows, which holds only if both have the same order and length.
    ASSERT_EQ(RowNames(window), standard);
    EXPECT_EQ(rows[static_cast<std::size_t>(IndexOf(standard, "V"))],
              (Window::Row{"V", Catalogue().GetSignalTypeText("V"), Catalogue().GetSignalInfo("V")}));
    // The comparison above would also pass if the catalogue gave empty texts on both sides, so the
    // cells are checked for content as well.
    EXPECT_FALSE(rows.front().type.empty());
    EXPECT_FALSE(rows.front().description.empty());

    window.SelectTab(Window::kAggregateTab);
    Names aggregates;
    Catalogue().GetAggregateNames(aggregates);
    ASSERT_EQ(RowNames(window), aggregates);
    // Each member followed by one blank.
    EXPECT_EQ(window.Rows()[static_cast<std::size_t>(IndexOf(aggregates, "Stereo-1"))],
              (Window::Row{"Stereo-1", "L Rt ", "Stereo pair 1"}));
    EXPECT_EQ(window.Rows()[static_cast<std::size_t>(IndexOf(aggregates, "RGsB"))].type, "R G B ");

    window.SelectTab(Window::kTemporaryTab);
    const auto video = SignalCatalogue::SignalTypeText(ConnectorSignalType_Video);
    const auto audio = SignalCatalogue::SignalTypeText(ConnectorSignalType_Audio);
    // If both types had the same text, the type column below could not show that each signal got
    // its own.
    EXPECT_NE(video, audio);
    // The expected order is not alphabetical: "Aux Feed" comes last.
    EXPECT_EQ(window.Rows(), (std::vector<Window::Row>{{"VM5 Key", video, "Key video"},
                                                       {"VM5 Tally", audio, "Tally audio"},
                                                       {"VM50 Fill", video, "Fill video"},
                                                       {"Aux Feed", audio, "Auxiliary feed"}}));
}

TEST_F(SignalNamesLogicTest, TabsTheWindowDoesNotHaveAreIgnored) {
    // The tab to start from and the index then asked for, which the window does not have.
    struct Case {
        const char* file;
        int from;
        int asked;
    };
    // With temporary signals there are three tabs, so 3 is one past the end and -1 lies before the
    // start. Over the sample the temporary tab itself is missing, so its index has to be refused
    // like any other unknown one.
    const Case cases[] = {
        {"temporary-signals.zcf", Window::kAggregateTab, 3},
        {"temporary-signals.zcf", Window::kTemporaryTab, -1},
        {nullptr, Window::kAggregateTab, Window::kTemporaryTab},
        {nullptr, Window::kStandardTab, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.file ? c.file : "studio") << " " << c.asked);
        if (c.file) {
            OpenTestFile(c.file);
        } else {
            OpenSample();
        }
        Window window(Catalogue());
        window.SelectTab(c.from);
        // Rows and controls are copied before the call, so the expected side cannot change along
        // with the window.
        const auto rows = window.Rows();
        const auto state = window.State().Controls();
        window.SelectTab(c.asked);
        EXPECT_EQ(window.Tab(), c.from);
        EXPECT_EQ(window.Rows(), rows);
        EXPECT_EQ(window.State().Find(Window::kRename)->visible,
                  state.at(Window::kRename).visible);
    }
}

TEST_F(SignalNamesLogicTest, ShowingOrHidingSelectsTheStandardTab) {
    OpenTemporaries();
    Window window(Catalogue());
    window.SelectTab(Window::kTemporaryTab);
    // The call does not say whether the window appears or goes away, so one reset covers both
    // cases.
    window.OnShowChanged();
    EXPECT_EQ(window.Tab(), Window::kStandardTab);
    // The tab control's own selection has to move with Tab(), or the control would mark one tab
    // while the rows belong to another.
    EXPECT_EQ(window.State().Find(Window::kTabs)->selection, Window::kStandardTab);
    EXPECT_FALSE(window.State().Find(Window::kRename)->visible);
    EXPECT_EQ(window.Rows().size(), Catalogue().StandardSignals().size());
}

TEST_F(SignalNamesLogicTest, RenameOpensTheConversionWithTheMarkedNameAndNeverWhileBusy) {
    OpenTemporaries();
    Window window(Catalogue());
    window.SelectTab(Window::kTemporaryTab);
    Names given;
    // Plays the conversion dialog: it records the name it was opened with and ends with Cancel.
    // The length of the list therefore tells how often the dialog was opened.
    const auto cancelled = [&](const std::string& name) {
        given.push_back(name);
        return ZoDocument::kModalCancel;
    };
    // No marked row and a row past the end (99) still open the conversion, but with an empty name;
    // row 2 passes the name of the third temporary signal.
    EXPECT_FALSE(window.OnRename(Doc(), std::nullopt, cancelled));
    EXPECT_FALSE(window.OnRename(Doc(), 2, cancelled));
    EXPECT_FALSE(window.OnRename(Doc(), 99, cancelled));
    EXPECT_EQ(given, (Names{"", "VM50 Fill", ""}));
    // A cancelled conversion sends no hint to the views and leaves the document unmodified.
    EXPECT_TRUE(Hints().hints.empty());
    EXPECT_FALSE(Doc().IsModified());

    // A worker holds the model: "&Rename" is disabled and opens nothing.
    MakeBusy();
    // The window is told about the busy model through this call; the button's state follows it.
    window.SetModelAvailable(false);
    EXPECT_FALSE(window.State().Find(Window::kRename)->enabled);
    EXPECT_FALSE(window.OnRename(Doc(), 0, cancelled));
    // Still the three calls from before, so the callback was not reached while the model was held.
    EXPECT_EQ(given.size(), 3u);
    // The worker slot is emptied before the window hears that the model is available again.
    Doc().WorkerSlot().reset();
    window.SetModelAvailable(true);
    EXPECT_TRUE(window.State().Find(Window::kRename)->enabled);
}

TEST_F(SignalNamesLogicTest, AConversionThatEndsWithOkRefillsUnderTheWaitCursorAndRebuildsTheViews) {
    OpenTemporaries();
    Window window(Catalogue());
    window.SelectTab(Window::kTemporaryTab);
    // Drops the calls recorded so far, so the exact comparison below sees only those made by the
    // rename.
    ports_.frame.calls.clear();
    // Does within the callback what the conversion dialog does up to OK: it builds Merge from the
    // given name, makes one pair and applies it. The code it returns tells OnRename() whether to
    // refill the rows and rebuild the views.
    const bool converted = window.OnRename(Doc(), 0, [&](const std::string& name) {
        Merge merge(Catalogue(), name);
        EXPECT_EQ(merge.VMNames()[static_cast<std::size_t>(merge.SelectedVM())], "VM5");
        EXPECT_EQ(Pair(merge, "V", "VM5 Key"), std::nullopt);
        return merge.Apply(Doc()) ? ZoDocument::kModalOk : ZoDocument::kModalCancel;
    });
    EXPECT_TRUE(converted);
    // "VM5 Key" has left the catalogue's temporary signals, and the refilled tab no longer lists
    // it.
    EXPECT_EQ(RowNames(window), (Names{"VM5 Tally", "VM50 Fill", "Aux Feed"}));
    // Exactly one wait cursor, ended again; a second pair or a missing end would fail here.
    EXPECT_EQ(ports_.frame.calls, (Names{"wait", "endwait"}));
    EXPECT_EQ(Hints().Kinds(), std::vector<ZoViewHintKind>{ZoViewHintKind::Rebuild});
    EXPECT_TRUE(Doc().IsModified());
}

// --- The conversion ---------------------------------------------------------------------------

TEST_F(SignalNamesLogicTest, TheLastVMNamedInTheGivenNameIsSelected) {
    OpenTemporaries();
    struct Case {
        const char* given;
        int selected;
    };
    // "VM50 Fill" contains both "VM5" and "VM50", and the later entry wins, giving index 1.
    // "xVM5y" shows that the VM name may stand anywhere in the text. A name that contains no VM,
    // or an empty one, falls back to the first entry.
    const Case cases[] = {
        {"VM5 Key", 0}, {"VM50 Fill", 1}, {"", 0}, {"Aux Feed", 0}, {"xVM5y", 0},
    };
    for (const Case& c : cases) {
        Merge merge(Catalogue(), c.given);
        EXPECT_EQ(merge.VMNames(), (Names{"VM5", "VM50"}));
        EXPECT_EQ(merge.SelectedVM(), c.selected) << c.given;
        // The combo box has to show the same entry as the logic uses for its lists.
        EXPECT_EQ(merge.State().Find(Merge::kVMCombo)->selection, c.selected) << c.given;
    }
}

TEST_F(SignalNamesLogicTest, TheTemporaryListTakesEveryNameBeginningWithTheVMName) {
    OpenTemporaries();
    Merge merge(Catalogue(), "");
    // The plain prefix test: VM50's signal begins with "VM5" too.
    EXPECT_EQ(merge.TemporaryRows(), (Names{"VM5 Key", "VM5 Tally", "VM50 Fill"}));
    Names standard;
    Catalogue().GetStandardSignalNames(standard);
    EXPECT_EQ(merge.StandardNames(), standard);
    EXPECT_EQ(merge.StandardRows().front(),
              (Merge::StandardRow{standard.front(), Catalogue().GetSignalTypeText(standard.front()),
                                  Catalogue().GetSignalInfo(standard.front())}));
    merge.OnVMSelected(1);
    EXPECT_EQ(merge.TemporaryRows(), Names{"VM50 Fill"});
    // An index past the two entries is ignored and the selection made before stays.
    merge.OnVMSelected(7);
    EXPECT_EQ(merge.SelectedVM(), 1);
}

TEST_F(SignalNamesLogicTest, WithoutVMsEveryTemporaryAndEveryUnpairedStandardSignalIsListed) {
    OpenTestFile("temporary-signals-no-vms.zcf");
    // With no VM there is no prefix to filter by, so the given name selects nothing and both
    // temporary signals are listed.
    Merge merge(Catalogue(), "Cue Left");
    EXPECT_TRUE(merge.VMNames().empty());
    EXPECT_EQ(merge.SelectedVM(), -1);
    EXPECT_TRUE(merge.State().Find(Merge::kVMCombo)->rows.empty());
    EXPECT_EQ(merge.TemporaryRows(), (Names{"Cue Left", "Cue Right"}));
    EXPECT_EQ(Pair(merge, "L", "Cue Left"), std::nullopt);
    Names standard;
    Catalogue().GetStandardSignalNames(standard);
    // The expected list is the catalogue's full one without "L", which shows that the pairing took
    // out that name alone and kept the order of the rest.
    std::erase(standard, "L");
    EXPECT_EQ(merge.StandardNames(), standard);
    // The last one paired: every temporary signal is converted.
    EXPECT_EQ(Pair(merge, "Rt", "Cue Right"), T::kAllTempSignalsRenamed);
    EXPECT_FALSE(merge.State().Find(Merge::kRename)->enabled);
}

TEST_F(SignalNamesLogicTest, ARenameWithoutBothSelectionsIsRefusedAndChangesNothing) {
    OpenTemporaries();
    Merge merge(Catalogue(), "");
    const auto temporaries = merge.TemporaryRows();
    const auto standard = merge.StandardRows();
    // Each case is a standard row and a temporary row. The last two are selections past the end:
    // 100000 for the standard list, and 3 for the temporary list, whose three names have the rows
    // 0 to 2.
    const std::pair<std::optional<int>, std::optional<int>> cases[] = {
        {std::nullopt, 0}, {0, std::nullopt}, {std::nullopt, std::nullopt}, {100000, 0}, {0, 3}};
    for (const auto& [standardRow, temporaryRow] : cases) {
        EXPECT_EQ(merge.OnRename(standardRow, temporaryRow), T::kSelectFromBothLists);
    }
    EXPECT_EQ(merge.TemporaryRows(), temporaries);
    // A refusal must leave both lists as they were, or the rows the user still has marked would
    // point at other names.
    EXPECT_EQ(merge.StandardRows(), standard);
    EXPECT_TRUE(merge.Pairs().empty());
}

TEST_F(SignalNamesLogicTest, PairingTheLastTemporaryOfAVMDropsItAndMovesToTheSameIndex) {
    OpenTemporaries();
    Merge merge(Catalogue(), "VM50 Fill");
    ASSERT_EQ(merge.SelectedVM(), 1);
    // VM50 has nothing left after this, but VM5 still has two signals to convert, so the notice
    // that all are done does not come yet.
    EXPECT_EQ(Pair(merge, "V", "VM50 Fill"), std::nullopt);
    // Index 1 modulo the one entry left.
    EXPECT_EQ(merge.VMNames(), Names{"VM5"});
    EXPECT_EQ(merge.SelectedVM(), 0);
    EXPECT_EQ(merge.State().Find(Merge::kVMCombo)->rows, Names{"VM5"});
    EXPECT_EQ(merge.Pairs(), (std::vector<Merge::Pair>{{"V", "VM50 Fill"}}));
    // VM5 lists its own, not the converted one. The plain prefix test again:
    // V was paired with a name that begins with "VM5", so it is not offered here.
    EXPECT_EQ(merge.TemporaryRows(), (Names{"VM5 Key", "VM5 Tally"}));
    // Held in a local variable so that begin() and end() below belong to the same list.
    const Names offered = merge.StandardNames();
    EXPECT_EQ(std::count(offered.begin(), offered.end(), "V"), 0);

    EXPECT_EQ(Pair(merge, "A", "VM5 Key"), std::nullopt);
    // The notice comes although "Aux Feed" is still temporary: only signals that begin with a VM
    // name count here.
    EXPECT_EQ(Pair(merge, "L", "VM5 Tally"), T::kAllTempSignalsRenamed);
    EXPECT_TRUE(merge.VMNames().empty());
    EXPECT_EQ(merge.SelectedVM(), -1);
    EXPECT_FALSE(merge.State().Find(Merge::kVMCombo)->enabled);
    EXPECT_FALSE(merge.State().Find(Merge::kRename)->enabled);
    // The final list shows the standard names in the order in which they were paired, not sorted.
    EXPECT_EQ(merge.State().Find(Merge::kFinalList)->rows, (Names{"V", "A", "L"}));
    // Nothing more is paired.
    EXPECT_EQ(merge.OnRename(0, 0), std::nullopt);
    EXPECT_EQ(merge.Pairs().size(), 3u);
}

// VM5's list takes VM50's signal too: once it is paired there, VM50 has
// nothing left and goes with VM5.
TEST_F(SignalNamesLogicTest, AVMWhoseSignalsWerePairedUnderAnotherVMGoesWithIt) {
    OpenTemporaries();
    Merge merge(Catalogue(), "VM5 Key");
    ASSERT_EQ(merge.SelectedVM(), 0);
    EXPECT_EQ(Pair(merge, "A", "VM5 Key"), std::nullopt);
    EXPECT_EQ(Pair(merge, "L", "VM50 Fill"), std::nullopt);
    // This empties VM5's list. VM50's only signal is already taken, so no VM remains to move to,
    // and the notice comes at once.
    EXPECT_EQ(Pair(merge, "V", "VM5 Tally"), T::kAllTempSignalsRenamed);
    EXPECT_TRUE(merge.VMNames().empty());
    EXPECT_EQ(merge.SelectedVM(), -1);
    EXPECT_FALSE(merge.State().Find(Merge::kVMCombo)->enabled);
    EXPECT_FALSE(merge.State().Find(Merge::kRename)->enabled);
    EXPECT_EQ(merge.State().Find(Merge::kFinalList)->rows, (Names{"A", "L", "V"}));
}

TEST_F(SignalNamesLogicTest, AStandardNameIsOfferedAgainUnderAnotherVMButNotItsConvertedTemporaries) {
    OpenTemporaries();
    Merge merge(Catalogue(), "VM5");
    // "VM5 Key" begins with "VM5" but not with "VM50", so "L" is withheld under VM5 only. A pair
    // with "VM50 Fill" would withhold it under both.
    EXPECT_EQ(Pair(merge, "L", "VM5 Key"), std::nullopt);
    const auto listed = [&](const std::string& name) {
        const Names names = merge.StandardNames();
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    EXPECT_FALSE(listed("L"));
    merge.OnVMSelected(1);
    EXPECT_TRUE(listed("L"));
    merge.OnVMSelected(0);
    EXPECT_FALSE(listed("L"));
    // Changing the VM and coming back does not release a pair: "VM5 Key" stays out of the list.
    EXPECT_EQ(merge.TemporaryRows(), (Names{"VM5 Tally", "VM50 Fill"}));
}

TEST_F(SignalNamesLogicTest, PairsLeftUnappliedChangeNeitherModelNorCatalogue) {
    OpenTemporaries();
    const Snapshot before = Take();
    {
        // The inner scope destroys Merge before the comparison, so its destruction is also shown
        // to apply nothing.
        Merge merge(Catalogue(), "");
        EXPECT_EQ(Pair(merge, "V", "VM5 Key"), std::nullopt);
        EXPECT_EQ(Pair(merge, "A", "VM5 Tally"), std::nullopt);
        EXPECT_EQ(Pair(merge, "L", "VM50 Fill"), T::kAllTempSignalsRenamed);
    }
    EXPECT_EQ(Take(), before);
    EXPECT_FALSE(Doc().IsModified());
}

TEST_F(SignalNamesLogicTest, OkAppliesEveryPairAndOneStandardSignalMayReplaceSeveral) {
    OpenTemporaries();
    Merge merge(Catalogue(), "VM5");
    EXPECT_EQ(Pair(merge, "V", "VM5 Key"), std::nullopt);
    EXPECT_EQ(Pair(merge, "A", "VM5 Tally"), std::nullopt);
    // VM50 is still at index 1: after the two pairs above, VM5's list holds "VM50 Fill" and so VM5
    // has not been dropped.
    merge.OnVMSelected(1);
    // VM5 has nothing left either: every temporary signal is paired.
    EXPECT_EQ(Pair(merge, "V", "VM50 Fill"), T::kAllTempSignalsRenamed);
    ASSERT_TRUE(merge.Apply(Doc()));
    std::vector<ZoSignal*> vm5;
    VM("VM5").GetSignals(vm5);
    std::vector<ZoSignal*> vm50;
    VM("VM50").GetSignals(vm50);
    const auto standard = [&](const char* name) { return Catalogue().FindStandardSignal(name); };
    // Sets of pointers, so order plays no part, but each VM has to hold the catalogue's own
    // standard signal and not another one of the same name. "Rt" here and "L" in VM50 come from no
    // pair; the VMs held them before.
    EXPECT_EQ(std::set<ZoSignal*>(vm5.begin(), vm5.end()),
              (std::set<ZoSignal*>{standard("Rt"), standard("V"), standard("A")}));
    EXPECT_EQ(std::set<ZoSignal*>(vm50.begin(), vm50.end()),
              (std::set<ZoSignal*>{standard("L"), standard("V")}));
    // The signal that was never paired stays temporary.
    EXPECT_EQ(Temporaries(), Names{"Aux Feed"});
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(SignalNamesLogicTest, OkWithoutPairsOrWhileBusyAppliesNothing) {
    OpenTemporaries();
    const Snapshot before = Take();
    Merge empty(Catalogue(), "");
    // With no pairs, Apply() reports that nothing was done and shows no message; the check for a
    // single message further down confirms this.
    EXPECT_FALSE(empty.Apply(Doc()));
    EXPECT_FALSE(Doc().IsModified());

    Merge paired(Catalogue(), "");
    EXPECT_EQ(Pair(paired, "V", "VM5 Key"), std::nullopt);
    MakeBusy();
    // The pair is valid, so only the busy model can be the reason for the refusal.
    EXPECT_FALSE(paired.Apply(Doc()));
    EXPECT_EQ(Messages(), Names{OperationText::kSystemBusy});
    // Frees the model again before its signals are read for the comparison.
    Doc().WorkerSlot().reset();
    EXPECT_EQ(Take(), before);
    EXPECT_FALSE(Doc().IsModified());
}

// --- The geometry store -----------------------------------------------------------------------

class DialogGeometryStoreTest : public ::testing::Test {
protected:
    test_support::TempDir dir_;
    // Gives the same path on every call, which lets a second PreferenceFile read what an earlier
    // one wrote. The directory belongs to the fixture, so each test starts with its own.
    std::filesystem::path File() const { return dir_.Path() / "preferences.conf"; }
};

TEST_F(DialogGeometryStoreTest, StoredSizesAreRestoredIgnoredOrClampedToTheScreen) {
    const DialogSize screen{1920, 1080};
    struct Case {
        const char* width;
        const char* height;
        std::optional<DialogSize> restored;
    };
    // A zero, negative or non-numeric side discards the whole size, even if the other side is
    // good. Sizes that are too large are cut side by side: 3000 x 500 on a 1920 x 1080 screen
    // becomes 1920 x 500.
    const Case cases[] = {
        {"800", "600", DialogSize{800, 600}},
        {"0", "600", std::nullopt},
        {"800", "-4", std::nullopt},
        {"wide", "600", std::nullopt},
        {"100000", "100000", DialogSize{1920, 1080}},
        {"3000", "500", DialogSize{1920, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        PreferenceFile file(File());
        ASSERT_EQ(file.LoadText(std::string("[Dialogs\\NamedSignalDialog\\Window_Size]\nWidth=") +
                                c.width + "\nHeight=" + c.height + "\n"),
                  PreferenceFile::State::Read);
        DialogGeometryStore store(file);
        EXPECT_EQ(DialogGeometryStore::FitStoredSize(store.ReadSize("NamedSignalDialog"), screen),
                  c.restored);
    }
    // The texts above were only loaded into their objects, so a new object on the same path finds
    // no stored size.
    PreferenceFile empty(File());
    DialogGeometryStore store(empty);
    EXPECT_EQ(store.ReadSize("NamedSignalDialog"), std::nullopt);
    // A missing size passes through the fitting step as missing, so callers can chain both steps
    // without a check between them.
    EXPECT_EQ(DialogGeometryStore::FitStoredSize(std::nullopt, screen), std::nullopt);
}

TEST_F(DialogGeometryStoreTest, ASizeWrittenGoesIntoTheOneSettingsFileBesideOtherSections) {
    {
        PreferenceFile file(File());
        ASSERT_EQ(file.LoadText("[Help]\nShowToolTips=1\n"), PreferenceFile::State::Read);
        DialogGeometryStore store(file);
        ASSERT_TRUE(store.WriteSize("NamedSignalDialog", {640, 480}));
    }
    // Reads the file itself and not the store, to show that the write reached the disk and left
    // the section beside it intact.
    const std::string text = test_support::ReadText(File());
    EXPECT_NE(text.find("[Help]\nShowToolTips=1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[Dialogs\\NamedSignalDialog\\Window_Size]\nWidth=640\nHeight=480\n"),
              std::string::npos)
        << text;
    // Nothing is loaded by hand here, so the size can only come from the file.
    PreferenceFile again(File());
    DialogGeometryStore store(again);
    EXPECT_EQ(store.ReadSize("NamedSignalDialog"), (DialogSize{640, 480}));
}

TEST_F(DialogGeometryStoreTest, OnlyAWholePermutationIsAColumnOrder) {
    struct Case {
        const char* stored;
        std::optional<std::vector<int>> order;
    };
    // For three columns the text has to name 0, 1 and 2 once each, with blanks allowed around the
    // numbers. "0,0,1" repeats one, "0,1" and "0,1,2,3" have the wrong count, and "0,1,3" has the
    // right count but an index out of range.
    const Case cases[] = {
        {"2,0,1", std::vector<int>{2, 0, 1}},
        {" 0 , 1 , 2 ", std::vector<int>{0, 1, 2}},
        {"0,0,1", std::nullopt},
        {"0,1", std::nullopt},
        {"0,1,2,3", std::nullopt},
        {"0,1,3", std::nullopt},
        {"a,b,c", std::nullopt},
        {"", std::nullopt},
        {"-1,0,1", std::nullopt},
    };
    for (const Case& c : cases) {
        PreferenceFile file(File());
        // The key is the list's name with "Order" added, in a section named after the dialog.
        ASSERT_EQ(file.LoadText(std::string("[Dialogs\\Grouping\\Column_Order]\nChannelsOrder=") +
                                c.stored + "\n"),
                  PreferenceFile::State::Read);
        DialogGeometryStore store(file);
        EXPECT_EQ(store.ReadColumnOrder("Grouping", "Channels", 3), c.order) << c.stored;
    }
    PreferenceFile file(File());
    DialogGeometryStore store(file);
    ASSERT_TRUE(store.WriteColumnOrder("Grouping", "Channels", {1, 2, 0}));
    // A new object on the same path, so the order read back has been through the file.
    PreferenceFile again(File());
    DialogGeometryStore reread(again);
    EXPECT_EQ(reread.ReadColumnOrder("Grouping", "Channels", 3), (std::vector<int>{1, 2, 0}));
}

}  // namespace
}  // namespace qv::ui
