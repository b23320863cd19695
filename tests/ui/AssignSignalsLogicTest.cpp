/*
 * Runs the signal assignment logic without a window: each test fills the fields, opens the logic,
 * sends it the events a user would cause and checks its rows, state and prompts. Opening,
 * switching tabs, assigning, removing and changing strictness each decide afresh which rows are
 * offered, from the catalogue, the signals already assigned and the answers of the fake matrices.
 * The caller's fields are shared with the logic and are the way results come back, but only once
 * OnOk accepts. Row numbers hold only for the list as it stands, so tests look them up by name
 * just before use.
 */
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/ExceptionAccumulator.h"
#include "hwdb/DatabasePath.h"
#include "hwdb/SignalCatalogue.h"
#include "ui/CaptionedPrompt.h"
#include "ui/dialogs/logic/AssignSignalsLogic.h"
#include "ui/dialogs/logic/UiTexts.h"
#include "ui/dialogs/logic/VMSignalDialogTexts.h"

// "Assign Virtual Matrix Signals" over a small catalogue of its own
// (tests/data/ui/assign-signals.ini) and a fake of the physical matrices that
// supports the types a test names and counts the questions put to it.

namespace qv::ui {
namespace {

namespace T = ui_text;
using Names = std::vector<std::string>;
using test_support::CaptionedPrompt;

// The physical matrices as far as the dialog asks them.
struct FakeMatrices {
    // Supported under strict and loose matching alike.
    std::set<ConnectorSignalType> supported;
    // Supported only while matching is not strict.
    std::set<ConnectorSignalType> looselySupported;
    // The subscript in Support() creates an entry on the first question, so the size of this map
    // is the number of distinct types asked about and each value is how often that type came up.
    std::map<ConnectorSignalType, int> asked;

    // The returned callable holds a pointer to this object, so the fake must outlive the logic. In
    // return, a test that changes the sets or clears the counts reaches a logic that is already
    // open.
    AssignSignalsLogic::TypeSupport Support() {
        return [this](ConnectorSignalType type, bool strict) {
            ++asked[type];
            return supported.count(type) != 0 ||
                   (!strict && looselySupported.count(type) != 0);
        };
    }
};

}  // namespace

// GoogleTest finds PrintTo by argument-dependent lookup, which does not look into unnamed
// namespaces. That is why the unnamed namespace is closed before this function and opened again
// after it; inside, failures would not print rows as name and info.
void PrintTo(const AssignSignalsLogic::Row& row, std::ostream* out) {
    *out << "{" << row.name << ", " << row.info << "}";
}

namespace {

// Holds everything the logic works on. Members are destroyed in reverse order of declaration, so
// logic_ stays last: it goes before the fields, prompt and matrices it uses.
class AssignSignalsLogicTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string file =
            (std::filesystem::path(QV_TEST_DATA_DIR) / "ui" / "assign-signals.ini").string();
        // The path is global state, which is why TearDown resets it for the tests that follow.
        DatabasePath::Set(file);
        ExceptionAccumulator errors;
        catalogue_.LoadFromHardwareDatabase(errors, file);
        // Every load error is reported with its text first; the fatal check after the loop then
        // stops a test that would run on an incomplete catalogue.
        for (const auto& error : errors.Errors()) ADD_FAILURE() << error->GetText();
        ASSERT_TRUE(errors.IsEmpty());
        // Five types get a matrix. The catalogue has a sixth, so signals such as Q and aggregates
        // such as QA stay out of the lists.
        matrices_.supported = {ConnectorSignalType_Video, ConnectorSignalType_Stereo,
                               ConnectorSignalType_Audio, ConnectorSignalType_HVSync,
                               ConnectorSignalType_Sync};
    }

    void TearDown() override { DatabasePath::Reset(); }

    // Replaces the previous logic, so a reference from an earlier call dangles after the next one.
    // The fields are not reset: a second dialog in the same test starts from whatever the test or
    // an accepted OnOk left in them.
    AssignSignalsLogic& Open() {
        logic_ = std::make_unique<AssignSignalsLogic>(fields_, matrices_.Support(), prompt_, catalogue_);
        return *logic_;
    }
    static Names NamesOf(const std::vector<AssignSignalsLogic::Row>& rows) {
        Names names;
        for (const AssignSignalsLogic::Row& row : rows) names.push_back(row.name);
        return names;
    }
    // The available row of that name; fails the test without one.
    int RowOf(const std::string& name) const {
        // Searches only the tab that is showing, so a standard signal needs OnTabChanged first.
        // Open() must have run, since logic_ is null until then.
        const auto& rows = logic_->Available();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].name == name) return static_cast<int>(i);
        }
        // A fatal assertion needs a function returning void, so this one is non-fatal and the test
        // runs on with -1.
        ADD_FAILURE() << name << " is not offered";
        return -1;
    }

    SignalCatalogue catalogue_;
    FakeMatrices matrices_;
    AssignSignalsFields fields_;
    CaptionedPrompt prompt_;
    std::unique_ptr<AssignSignalsLogic> logic_;
};

TEST_F(AssignSignalsLogicTest, WithoutMatricesBothTabsAreEmptyAndANamedVMWithoutSignalsIsAccepted) {
    fields_.number = 4;
    // A local logic with no matrices behind it, built without Open(); logic_ stays null, so RowOf
    // cannot be used here.
    AssignSignalsLogic logic(fields_, AssignSignalsLogic::MatricesSupport({}), prompt_, catalogue_);
    EXPECT_EQ(logic.Tab(), AssignSignalsLogic::kStandardTab);
    EXPECT_TRUE(logic.Available().empty());
    logic.OnTabChanged(AssignSignalsLogic::kAggregatesTab);
    EXPECT_TRUE(logic.Available().empty());

    logic.OnNameEdited("Feeds");
    ASSERT_TRUE(logic.OnOk());
    EXPECT_EQ(fields_.name, "Feeds");
    EXPECT_EQ(fields_.number, 4);
    EXPECT_TRUE(fields_.signalNames.empty());
    EXPECT_TRUE(prompt_.messages.empty());
}

TEST_F(AssignSignalsLogicTest, OpeningShowsTheControlsAndTheAssignedSignalsWithTheirTypes) {
    fields_.signalNames = {"L", "NotInTheCatalogue"};
    fields_.sync = true;
    fields_.specifyMatrices = true;
    fields_.number = 12;
    AssignSignalsLogic& logic = Open();
    const DialogState& state = logic.State();
    EXPECT_FALSE(state.Find(AssignSignalsLogic::kSelectIcon)->visible);
    EXPECT_EQ(state.Find(AssignSignalsLogic::kNumber)->text, "12");
    // The test sets no name, so the field shows the placeholder and stays open for editing.
    EXPECT_EQ(state.Find(AssignSignalsLogic::kName)->text, "????");
    EXPECT_TRUE(state.Find(AssignSignalsLogic::kName)->enabled);
    EXPECT_EQ(state.Find(AssignSignalsLogic::kName)->maxLength, 23u);
    EXPECT_TRUE(state.Find(AssignSignalsLogic::kSync)->checked);
    EXPECT_TRUE(state.Find(AssignSignalsLogic::kSpecifyMatrices)->checked);
    EXPECT_FALSE(state.Find(AssignSignalsLogic::kStrict)->checked);
    // An assigned name the catalogue does not know keeps its row, with an empty type.
    EXPECT_EQ(logic.Assigned(), (std::vector<AssignSignalsLogic::Row>{{"L", "Stereo Audio"}, {"NotInTheCatalogue", ""}}));
    // Catalogue order; an aggregate with a member assigned (B2, AV) or an
    // unsupported type (QA) is not offered.
    EXPECT_EQ(logic.Tab(), AssignSignalsLogic::kAggregatesTab);
    EXPECT_EQ(NamesOf(logic.Available()),
              (Names{"A1", "MH", "HS", "SH", "Alpha-Aggregate-One", "Beta-Aggregate-Two"}));
    EXPECT_EQ(logic.Available()[0].info, "V1, V2");
    logic.OnTabChanged(AssignSignalsLogic::kStandardTab);
    // L is missing because it is assigned, Q because its type has no matrix.
    EXPECT_EQ(NamesOf(logic.Available()), (Names{"V1", "V2", "Rt", "M", "H", "S", "Ch1", "Ch2"}));
    EXPECT_EQ(logic.Available()[0].info, "Standard Video");
}

TEST_F(AssignSignalsLogicTest, AnAssignedAggregateTakesAlongEveryAggregateSharingAMember) {
    AssignSignalsLogic& logic = Open();
    // Assigning an aggregate adds its members, not the aggregate itself: A1 becomes V1 and V2.
    logic.OnAssign({RowOf("A1")});
    EXPECT_EQ(NamesOf(logic.Assigned()), (Names{"V1", "V2"}));
    EXPECT_EQ(logic.Assigned()[0].info, "Standard Video");
    const Names offered = NamesOf(logic.Available());
    EXPECT_EQ(std::count(offered.begin(), offered.end(), "A1"), 0);
    EXPECT_EQ(std::count(offered.begin(), offered.end(), "AV"), 0);  // shares V1
    EXPECT_EQ(std::count(offered.begin(), offered.end(), "B2"), 1);
    // Names compare without regard to case.
    fields_.signalNames = {"v1"};
    // The lower-case v1 must block A1 and AV just as V1 would, which leaves B2 as the first row.
    // The reference from the first Open() is gone now, hence logic_ below.
    Open();
    EXPECT_EQ(RowOf("B2"), 0);
    EXPECT_EQ(NamesOf(logic_->Available())[0], "B2");
}

TEST_F(AssignSignalsLogicTest, AnUnlockedNameFollowsTheAggregatesAndIsCutAt23) {
    AssignSignalsLogic& logic = Open();
    // Both rows are looked up before OnAssign changes the list. The selection is passed as B2, A1
    // but worked through in list order, so the name becomes A1B2 and V1, V2 come before L, Rt.
    logic.OnAssign({RowOf("B2"), RowOf("A1")});  // list order: A1 first
    EXPECT_EQ(logic.Name(), "A1B2");
    EXPECT_EQ(logic.State().Find(AssignSignalsLogic::kName)->text, "A1B2");
    EXPECT_EQ(NamesOf(logic.Assigned()), (Names{"V1", "V2", "L", "Rt"}));

    // OnOk was not called, so the fields are untouched and this dialog starts with no signals and
    // the placeholder again.
    AssignSignalsLogic& again = Open();
    again.OnAssign({RowOf("Alpha-Aggregate-One")});
    again.OnAssign({RowOf("Beta-Aggregate-Two")});
    // The first aggregate name has 19 characters, which leaves room for 4 of the second: 19 + 4 =
    // 23.
    EXPECT_EQ(again.Name(), "Alpha-Aggregate-OneBeta");

    // Standard signals leave the placeholder as it is.
    AssignSignalsLogic& standard = Open();
    standard.OnTabChanged(AssignSignalsLogic::kStandardTab);
    standard.OnAssign({RowOf("M")});
    EXPECT_EQ(standard.Name(), "????");
    EXPECT_EQ(standard.Assigned(), (std::vector<AssignSignalsLogic::Row>{{"M", "Standard Audio"}}));

    // A typed name stays.
    AssignSignalsLogic& typed = Open();
    typed.OnNameEdited("Mine");
    typed.OnAssign({RowOf("A1")});
    EXPECT_EQ(typed.Name(), "Mine");
    EXPECT_TRUE(typed.IsNameLocked());
}

TEST_F(AssignSignalsLogicTest, AnExistingVMKeepsItsNameAndItsFieldIsDisabled) {
    fields_.name = "Program";
    AssignSignalsLogic& logic = Open();
    EXPECT_FALSE(logic.State().Find(AssignSignalsLogic::kName)->enabled);
    EXPECT_TRUE(logic.IsNameLocked());
    // Neither assigning aggregates nor an edit event may change the name of a VM that came in with
    // one.
    logic.OnAssign({RowOf("A1"), RowOf("B2")});
    logic.OnNameEdited("Other");
    EXPECT_EQ(logic.Name(), "Program");
    ASSERT_TRUE(logic.OnOk());
    EXPECT_EQ(fields_.name, "Program");
    EXPECT_EQ(fields_.signalNames, (Names{"V1", "V2", "L", "Rt"}));
}

// MH brings M and H. HS then repeats H as its first member and ends on the new S, so no message
// appears; SH ends on the repeated H, so one does. Both leave three signals: M, H and S.
TEST_F(AssignSignalsLogicTest, ASharedMemberIsAddedOnceAndReportedOnlyAsTheLastMember) {
    struct Case {
        const char* second;
        std::size_t messages;
    };
    for (const Case& c : {Case{"HS", 0}, Case{"SH", 1}}) {
        prompt_.messages.clear();
        AssignSignalsLogic& logic = Open();
        logic.OnAssign({RowOf("MH"), RowOf(c.second)});
        const Names assigned = NamesOf(logic.Assigned());
        EXPECT_EQ(std::count(assigned.begin(), assigned.end(), "H"), 1) << c.second;
        EXPECT_EQ(assigned.size(), 3u) << c.second;
        // Fatal, because the first message is read below.
        ASSERT_EQ(prompt_.messages.size(), c.messages) << c.second;
        if (c.messages > 0) {
            EXPECT_EQ(prompt_.messages[0],
                      (CaptionedPrompt::Shown{T::kDuplicateSignals, PromptIcon::None, ""}));
        }
    }
}

TEST_F(AssignSignalsLogicTest, ANumberBeyond16BitsIsRefusedAsZeroAndTheTextStays) {
    struct Case {
        const char* text;
        std::uint32_t number;
        bool message;
    };
    // 65535 is the largest number taken. 4294967297 is 2^32 + 1 and would pass as 1 if it were cut
    // to 32 bits before the range check. Text that is not a number gives 0 without a message, and
    // leading zeros are accepted.
    const Case cases[] = {
        {"65535", 65535, false}, {"70000", 0, true},   {"4294967297", 0, true},
        {"12a", 0, false},       {"", 0, false},       {"007", 7, false},
    };
    AssignSignalsLogic& logic = Open();
    for (const Case& c : cases) {
        prompt_.messages.clear();
        // Puts a valid number in first, so a 0 afterwards comes from the case itself and is not
        // left over.
        logic.OnNumberChanged("3");
        logic.OnNumberChanged(c.text);
        EXPECT_EQ(logic.Number(), c.number) << c.text;
        EXPECT_EQ(prompt_.Texts(),
                  c.message ? Names{T::kVMNumberTooLarge} : Names{}) << c.text;
        // The state keeps the text from opening; number changes do not write the field back while
        // the user types.
        EXPECT_EQ(logic.State().Find(AssignSignalsLogic::kNumber)->text, "0") << c.text;
    }
    logic.OnNameEdited("Big");
    logic.OnNumberChanged("70000");
    ASSERT_TRUE(logic.OnOk());
    // The refused number does not block OnOk; the 0 that replaced it is what goes back.
    EXPECT_EQ(fields_.number, 0);
}

TEST_F(AssignSignalsLogicTest, NothingOfferedUnderAggregatesOpensOnStandardBasic) {
    // With only this type supported H can be offered, but each aggregate holding H also needs M or
    // S, so the aggregates tab is empty and the dialog opens on the other one.
    matrices_.supported = {ConnectorSignalType_HVSync};
    AssignSignalsLogic& logic = Open();
    EXPECT_EQ(logic.Tab(), AssignSignalsLogic::kStandardTab);
    EXPECT_EQ(logic.State().Find(AssignSignalsLogic::kTabs)->selection, AssignSignalsLogic::kStandardTab);
    EXPECT_EQ(NamesOf(logic.Available()), (Names{"H"}));
}

TEST_F(AssignSignalsLogicTest, RemovedRowsComeBackWhenSupported) {
    fields_.signalNames = {"V1", "Q", "L", "Rt", "M"};
    AssignSignalsLogic& logic = Open();
    logic.OnTabChanged(AssignSignalsLogic::kStandardTab);
    // The indices mean the rows before removal: 3 is Rt, 1 is Q and 0 is V1, which leaves L and M.
    logic.OnRemove({3, 1, 0});
    EXPECT_EQ(NamesOf(logic.Assigned()), (Names{"L", "M"}));
    // Q has no matrix: it does not come back.
    EXPECT_EQ(NamesOf(logic.Available()), (Names{"V1", "V2", "Rt", "H", "S", "Ch1", "Ch2"}));
    logic.OnTabChanged(AssignSignalsLogic::kAggregatesTab);
    // V1 is free again and A1 returns, while B2 and AV stay away because L is still assigned.
    EXPECT_EQ(RowOf("A1"), 0);
    // Nothing selected: nothing happens.
    logic.OnRemove({});
    // Only two rows are left, so 7 is out of range and must be ignored.
    logic.OnRemove({7});
    EXPECT_EQ(NamesOf(logic.Assigned()), (Names{"L", "M"}));
}

TEST_F(AssignSignalsLogicTest, StrictMatchingRefiltersAndIsNeverWrittenBack) {
    matrices_.supported.erase(ConnectorSignalType_Sync);
    matrices_.looselySupported = {ConnectorSignalType_Sync};
    AssignSignalsLogic& logic = Open();
    logic.OnTabChanged(AssignSignalsLogic::kStandardTab);
    // V1, V2, L, Rt, M and H come before S, so its row is 6.
    EXPECT_EQ(RowOf("S"), 6);
    logic.OnStrictClicked(true);
    EXPECT_TRUE(logic.State().Find(AssignSignalsLogic::kStrict)->checked);
    const Names strict = NamesOf(logic.Available());
    EXPECT_EQ(std::count(strict.begin(), strict.end(), "S"), 0);
    logic.OnNameEdited("Strict");
    ASSERT_TRUE(logic.OnOk());
    // The preference's value came in and goes out unchanged.
    EXPECT_FALSE(fields_.strictMatching);

    fields_.strictMatching = true;
    // The accepted OnOk above left a name in the fields, so this dialog opens for a VM that
    // already has one. This half covers the opposite direction: strict comes in, is switched off
    // for the list, and still goes back as strict.
    AssignSignalsLogic& fromPreference = Open();
    EXPECT_TRUE(fromPreference.IsStrict());
    EXPECT_TRUE(fromPreference.State().Find(AssignSignalsLogic::kStrict)->checked);
    fromPreference.OnStrictClicked(false);
    fromPreference.OnTabChanged(AssignSignalsLogic::kStandardTab);
    EXPECT_EQ(RowOf("S"), 6);
    fromPreference.OnNameEdited("Loose");
    ASSERT_TRUE(fromPreference.OnOk());
    EXPECT_TRUE(fields_.strictMatching);
}

TEST_F(AssignSignalsLogicTest, EachTypeIsPutToTheMatricesOncePerRefill) {
    AssignSignalsLogic& logic = Open();
    // The aggregates tab is already showing after opening, so this also checks that selecting the
    // current tab refills it. Standard comes last because the size check after the loop reads the
    // counts of that refill.
    for (const int tab : {AssignSignalsLogic::kAggregatesTab, AssignSignalsLogic::kStandardTab}) {
        matrices_.asked.clear();
        logic.OnTabChanged(tab);
        // Without this, a tab that asked nothing would pass the loop below unchecked.
        EXPECT_FALSE(matrices_.asked.empty());
        for (const auto& [type, count] : matrices_.asked) {
            EXPECT_EQ(count, 1) << "tab " << tab << " type " << type;
        }
    }
    // Standard Basic asks for every type of the catalogue.
    EXPECT_EQ(matrices_.asked.size(), 6u);
    // The answers depend on strictness, so a click must ask again, but still once per type.
    matrices_.asked.clear();
    logic.OnStrictClicked(true);
    for (const auto& [type, count] : matrices_.asked) EXPECT_EQ(count, 1) << type;
}

TEST_F(AssignSignalsLogicTest, OkRefusesAPlaceholderOrTooLongNameAndAUsedNumber) {
    const CaptionedPrompt::Shown placeholder{T::kUniqueNameOtherThanPlaceholder,
                                             PromptIcon::Information, T::kAssignSignalsHelpTip};
    const CaptionedPrompt::Shown tooLong{"VM Name is too long.  Please limit it to 23 char",
                                         PromptIcon::Information, T::kAssignSignalsHelpTip};
    const CaptionedPrompt::Shown inUse{
        "The virtual matrix number 2 is already in use.  Please enter a different number.",
        PromptIcon::Information, T::kAssignSignalsHelpTip};
    fields_.number = 3;
    fields_.usedNumbers = {1, 2};
    AssignSignalsLogic& logic = Open();
    logic.OnAssign({RowOf("B2")});
    // Assigning B2 has already turned the unlocked name into B2, so the placeholder has to be
    // typed back to be refused.
    logic.OnNameEdited("????");
    EXPECT_FALSE(logic.OnOk());
    // One character over the limit of 23.
    logic.OnNameEdited(std::string(24, 'n'));
    EXPECT_FALSE(logic.OnOk());
    logic.OnNameEdited("Feeds");
    logic.OnNumberChanged("2");
    EXPECT_FALSE(logic.OnOk());
    // One message per refusal, in order: each attempt stops at a single problem.
    EXPECT_EQ(prompt_.messages, (std::vector<CaptionedPrompt::Shown>{placeholder, tooLong, inUse}));
    // Nothing went back to the caller.
    EXPECT_EQ(fields_.name, "????");
    EXPECT_EQ(fields_.number, 3);
    EXPECT_TRUE(fields_.signalNames.empty());

    // A number no other VM holds (the VM's own, when it is edited) passes.
    logic.OnNumberChanged("3");
    ASSERT_TRUE(logic.OnOk());
    EXPECT_EQ(fields_.name, "Feeds");
    EXPECT_EQ(fields_.number, 3);
    EXPECT_EQ(fields_.signalNames, (Names{"L", "Rt"}));
}

TEST_F(AssignSignalsLogicTest, AnExistingNameLongerThanTheFieldDoesNotBarOk) {
    // A VM renamed elsewhere may carry a longer name; the field is disabled
    // and the command keeps the name, so the dialog takes it as it is.
    fields_.name = std::string(30, 'x');
    AssignSignalsLogic& logic = Open();
    logic.OnTabChanged(AssignSignalsLogic::kStandardTab);
    logic.OnAssign({RowOf("M")});
    ASSERT_TRUE(logic.OnOk());
    EXPECT_TRUE(prompt_.messages.empty());
    EXPECT_EQ(fields_.signalNames, (Names{"M"}));
}

TEST_F(AssignSignalsLogicTest, SyncAndSpecifyMatricesGoBackOnOk) {
    // With a name already set, OnOk passes without any edit or assigned signal.
    fields_.name = "Program";
    AssignSignalsLogic& logic = Open();
    logic.OnSyncClicked(true);
    logic.OnSpecifyMatricesClicked(true);
    EXPECT_TRUE(logic.State().Find(AssignSignalsLogic::kSync)->checked);
    ASSERT_TRUE(logic.OnOk());
    EXPECT_TRUE(fields_.sync);
    EXPECT_TRUE(fields_.specifyMatrices);
}

}  // namespace
}  // namespace qv::ui
