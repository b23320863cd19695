// The local-preset dialogs' logic: the manager with scripted sub-dialogs and
// boxes, the modify dialog's edits and its checked OK, the add dialog's
// checks, all over a small VM.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/AppPorts.h"
#include "foundation/QvError.h"
#include "foundation/TextHelpers.h"
#include "model/LocalPreset.h"
#include "model/VirtualMatrix.h"
#include "modelaccess/LocalPresetDecorator.h"
#include "modelaccess/ModelTestSupport.h"
#include "test_support/ScriptedPorts.h"
#include "ui/dialogs/logic/PresetDialogLogic.h"
#include "ui/dialogs/logic/PresetTexts.h"

namespace qv::ui {
namespace {

using test::model::Add;
using Rows = std::vector<std::vector<std::string>>;
using Strings = std::vector<std::string>;
namespace PresetT = ui_text::preset;

// Boxes with their captions; questions take the scripted answers.
class RecordingPrompt : public test_support::ScriptedPrompt {
public:
    // Only message boxes are gathered, in the order shown. Questions live in a separate list, so a
    // test that must rule them out checks that list itself.
    Strings Texts() const {
        Strings texts;
        for (const Shown& shown : messages) texts.push_back(shown.text);
        return texts;
    }
};

// The manager's sub-dialogs: each call records what it was opened for and
// runs the next scripted answer (nothing left: Cancel).
class ScriptedSubDialogs : public IPresetSubDialogs {
public:
    std::optional<std::string> AddPreset(LocalPresetDecorator& decorator) override {
        // Counted before the queue is looked at, so a call that ends in the default Cancel still
        // shows up in the count.
        ++addsShown;
        if (adds.empty()) return std::nullopt;
        // The answer leaves the queue before it runs. One that throws is therefore used up too,
        // and the next call gets the next answer instead of the same failure again.
        auto answer = std::move(adds.front());
        adds.pop_front();
        return answer(decorator);
    }
    bool ModifyPreset(LocalPresetDecorator& decorator, const std::string& name) override {
        // The name is logged first, so a cancelled or throwing call leaves its trace as well.
        modified.push_back(name);
        if (modifies.empty()) return false;
        auto answer = std::move(modifies.front());
        modifies.pop_front();
        return answer(decorator, name);
    }
    int addsShown = 0;
    // Answers are pushed at the back and taken from the front, so they run in the order a test
    // adds them. They get the live decorator and can edit or create presets as a real dialog
    // would.
    std::deque<std::function<std::optional<std::string>(LocalPresetDecorator&)>> adds;
    Strings modified;
    std::deque<std::function<bool(LocalPresetDecorator&, const std::string&)>> modifies;
};

// Everything of a preset that the dialogs can change.
struct PresetImage {
    std::int32_t number;
    std::string name;
    std::string label;
    PresetSwitchMap switches;
    std::vector<std::uint16_t> inputDisconnects;
    // The defaulted comparison goes member by member. Comparing two images also compares the order
    // of the presets and of each input disconnect list, not only their contents.
    bool operator==(const PresetImage&) const = default;
};

// Copies the values out of the VM's own presets, not out of the decorator's working copy. An image
// taken before an action thus stays as it was, and edits that are still uncommitted do not appear
// in it.
std::vector<PresetImage> Image(const VirtualMatrix& vm) {
    std::vector<PresetImage> image;
    for (const auto& preset : vm.GetLocalPresets()) {
        // A new map for each preset, so entries of the previous one cannot carry over into this
        // image.
        PresetSwitchMap switches;
        preset->GetSwitches(switches);
        image.push_back({preset->GetNumber(), preset->GetName(), preset->GetLabel(), switches,
                         preset->GetInputDisconnectList()});
    }
    return image;
}

// VM 7 with channel pairs 1 to 6 (source 2 named "Cam", destination 1
// "Mon") and the presets "Morning" (1: destination 1 from source 2,
// destination 3 disconnected), "Evening" (2: destination 2 from source 1)
// and "Spare" (4: empty).
class PresetLogicTest : public test::model::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // The model is handed the unique_ptr; vm only points at the object and must not be used
        // after TearDown has cleared the model.
        vm = &Add(model, std::make_unique<VirtualMatrix>(7, "Show", "Show label"));
        vm->AddChannelPairs({1, 2, 3, 4, 5, 6});
        ASSERT_TRUE(vm->SetSourceChannelName(2, "Cam"));
        ASSERT_TRUE(vm->SetDestinationChannelName(1, "Mon"));
        ASSERT_TRUE(vm->AddLocalPreset(1, "Morning", "m"));
        ASSERT_TRUE(vm->AddLocalPreset(2, "Evening", "e"));
        // With 1, 2 and 4 taken, 3 is the lowest free number, which the add tests rely on. Spare
        // gets no switches because several tests need an empty preset.
        ASSERT_TRUE(vm->AddLocalPreset(4, "Spare", "s"));
        // The destination comes first, then the source. In a PresetSwitchMap the key is likewise
        // the destination and the value its source, so this call reads back as {1, 2}; a
        // disconnected destination has the value 0, as in {3, 0}.
        vm->GetLocalPreset(1)->AddSwitch(1, 2);
        vm->GetLocalPreset(1)->AddOutputDisconnect(3);
        vm->GetLocalPreset(2)->AddSwitch(2, 1);
        decorator = std::make_unique<LocalPresetDecorator>(model, *vm);
    }
    void TearDown() override {
        // The decorator was built on the model and its VM, so it goes before they are cleared.
        decorator.reset();
        model.Clear();
        ModelTest::TearDown();
    }

    ZoModel model;
    VirtualMatrix* vm = nullptr;
    std::unique_ptr<LocalPresetDecorator> decorator;
    RecordingPrompt prompt;
};

// Short forms for the labels that the lists use as their first cell and the decorator takes as
// channel arguments, such as O_Ch:0005 for Out(5).
std::string In(std::uint16_t n) { return LocalPresetDecorator::MakeInputLabel(n); }
std::string Out(std::uint16_t n) { return LocalPresetDecorator::MakeOutputLabel(n); }

// --- Name New Preset -------------------------------------------------------------------

using Outcome = AddPresetLogic::Outcome;

TEST_F(PresetLogicTest, AddProposesTheLowestFreeNumber) {
    EXPECT_EQ(AddPresetLogic(*decorator, prompt).State().Find(AddPresetLogic::kNumber)->text, "3");
    // A new logic is built for every expectation, so each proposal is worked out from the presets
    // the VM has at that moment: 3 while 1, 2 and 4 are taken, 1 once they are gone.
    for (const std::int32_t number : {1, 2, 4}) vm->RemoveLocalPreset(number);
    EXPECT_EQ(AddPresetLogic(*decorator, prompt).State().Find(AddPresetLogic::kNumber)->text, "1");
    EXPECT_EQ(AddPresetLogic(*decorator, prompt).State().Find(AddPresetLogic::kName)->maxLength,
              23u);
}

// Some rows break two rules at once to show which check wins: "0" with "a=b" and "65536" with
// "Morning" both get the number message. The range is thus checked before the name, while a number
// already in use is tried with a good name.
TEST_F(PresetLogicTest, AddRefusalsComeInOrderAndCreateNothing) {
    const std::string illegal = std::string(PresetT::kIllegalPresetName) + ForbiddenNameCharsText();
    const struct {
        const char* what;
        const char* number;
        std::string name;
        // Also tells the two kinds of box apart: a row without answers expects one plain message,
        // a row with an answer expects one OK/Cancel question and no message.
        std::vector<PromptAnswer> answers;
        Outcome outcome;
        std::string shown;  // message or question
        std::string caption;
    } cases[] = {
        {"number 0 before the illegal name", "0", "a=b", {}, Outcome::Stay,
         "Please enter an integer between 1 and 65535.", ""},
        {"number 65536 before the duplicate", "65536", "Morning", {}, Outcome::Stay,
         "Please enter an integer between 1 and 65535.", ""},
        {"not a number", "3x", "New", {}, Outcome::Stay,
         "Please enter an integer between 1 and 65535.", ""},
        {"too long", "3", std::string(24, 'n'), {}, Outcome::Stay,
         "Please enter no more than 23 characters.", ""},
        {"illegal character", "3", "Cam<1>", {}, Outcome::Stay, illegal, PresetT::kHelpTip},
        {"duplicate, Cancel", "3", "Evening", {PromptAnswer::Cancel}, Outcome::Cancel,
         "Duplicate name found: Evening...Please enter a unique name", ""},
        {"duplicate, OK", "3", "Evening", {PromptAnswer::Ok}, Outcome::Stay,
         "Duplicate name found: Evening...Please enter a unique name", ""},
        {"empty, OK", "3", "", {PromptAnswer::Ok}, Outcome::Stay,
         "Please enter a valid, unique name.", ""},
        {"empty, Cancel", "3", "", {PromptAnswer::Cancel}, Outcome::Cancel,
         "Please enter a valid, unique name.", ""},
        {"number in use", "2", "New", {}, Outcome::Stay, "Error: Preset Number 2 already in use.",
         ""},
    };
    // Taken once and compared after every row, so a preset created by a refused OK fails in the
    // row that caused it.
    const auto before = Image(*vm);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row has its own prompt, so the box counts below start from zero.
        RecordingPrompt p;
        p.answers.assign(c.answers.begin(), c.answers.end());
        AddPresetLogic logic(*decorator, p);
        // For a duplicate or empty name the answer decides the outcome: OK keeps the dialog open
        // for another name, Cancel ends it with Outcome::Cancel.
        EXPECT_EQ(logic.OnOk(c.number, c.name), c.outcome);
        if (c.answers.empty()) {
            ASSERT_EQ(p.messages.size(), 1u);
            EXPECT_EQ(p.messages[0].text, c.shown);
            EXPECT_EQ(p.messages[0].caption, c.caption);
        } else {
            ASSERT_EQ(p.questions.size(), 1u);
            EXPECT_EQ(p.questions[0].text, c.shown);
            EXPECT_EQ(p.questions[0].buttons, QuestionButtons::OkCancel);
            EXPECT_TRUE(p.messages.empty());
        }
        EXPECT_EQ(Image(*vm), before);
    }
    // The table builds this message from the same constants as the dialog, so a changed constant
    // would pass there unnoticed. Only this literal fixes the wording and the list of characters.
    EXPECT_EQ(illegal, "Preset Name contains one or more of the\nfollowing illegal character(s):  "
                       "= ' \\ ? < > \" ");
}

TEST_F(PresetLogicTest, AddCreatesAnEmptyPresetAndHandsItsNameBack) {
    AddPresetLogic logic(*decorator, prompt);
    // Blanks around the number are accepted: " 3 " creates preset 3.
    EXPECT_EQ(logic.OnOk(" 3 ", "Night"), Outcome::Ok);
    EXPECT_EQ(logic.PresetName(), "Night");
    ASSERT_NE(vm->GetLocalPreset(3), nullptr);
    EXPECT_EQ(vm->GetLocalPreset(3)->GetName(), "Night");
    // The new preset has no entries yet. The manager refuses to close while such a preset exists,
    // which is why it goes on to the modify dialog after an add.
    EXPECT_EQ(vm->GetLocalPreset(3)->GetEntryCount(), 0u);
    EXPECT_TRUE(prompt.messages.empty());
}

// "None" typed as the new preset's name is its name, as any other: the
// preset bears the name the dialog hands back (not its default "LP-3").
TEST_F(PresetLogicTest, AddKeepsTheNameNone) {
    for (const char* name : {"None", "none", "Night"}) {
        SCOPED_TRACE(name);
        // Frees number 3 again for the next round, which would otherwise be refused as already in
        // use. In the first round there is nothing to remove.
        vm->RemoveLocalPreset(3);
        AddPresetLogic logic(*decorator, prompt);
        EXPECT_EQ(logic.OnOk("3", name), Outcome::Ok);
        EXPECT_EQ(logic.PresetName(), name);
        ASSERT_NE(vm->GetLocalPreset(3), nullptr);
        EXPECT_EQ(vm->GetLocalPreset(3)->GetName(), name);
        // The name must also lead back to the preset, because the manager is handed only the name
        // and selects the new preset by it.
        EXPECT_EQ(decorator->FindPresetNumber(name), 3);
    }
}

// --- Modify Preset ---------------------------------------------------------------------

using M = ModifyPresetLogic;

class ModifyLogicTest : public PresetLogicTest {
protected:
    // The preset is selected before the logic is built, since the logic fills its lists from the
    // decorator's working copy. The returned reference holds until the next Open replaces the
    // logic. EXPECT is used because ASSERT cannot stand in a function that returns a value.
    M& Open(const std::string& name) {
        EXPECT_TRUE(decorator->SelectPreset(name));
        logic_ = std::make_unique<M>(*decorator, name, prompt);
        return *logic_;
    }
    // Cell 0 is the channel's label. In the available destinations, cell 1 is the label of the
    // assigned source, or empty when there is none.
    static Strings Column(const M& logic, int list, std::size_t cell = 0) {
        Strings column;
        for (const auto& row : logic.List(list).rows) column.push_back(row.at(cell));
        return column;
    }
    // The row of the label in the list.
    static int Row(const M& logic, int list, const std::string& label) {
        // Looked up by label, because an index does not last: a disconnected channel leaves its
        // list and the rows after it move up. With destination 3 disconnected, Out(4) is at row 2,
        // not 3.
        const auto& rows = logic.List(list).rows;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].at(0) == label) return static_cast<int>(i);
        }
        // A missing label fails the test but does not stop it; the caller goes on with -1.
        ADD_FAILURE() << label;
        return -1;
    }
    // The rows are passed in the order of the labels, unsorted, so a test can select them in a
    // different order from the one in the list.
    static void Pick(M& logic, int list, const Strings& labels) {
        std::vector<int> rows;
        for (const auto& label : labels) rows.push_back(Row(logic, list, label));
        logic.Select(list, rows);
    }
    // Reads what is stored in the VM, whereas decorator->GetSwitches reads the working copy.
    // Comparing the two tells pending edits from committed ones.
    PresetSwitchMap VMSwitches(std::int32_t number) const {
        PresetSwitchMap switches;
        vm->GetLocalPresetSwitches(number, switches);
        return switches;
    }

    std::unique_ptr<M> logic_;
};

TEST_F(ModifyLogicTest, OpensWithTheListsOfThePreset) {
    M& logic = Open("Morning");
    EXPECT_EQ(logic.State().Find(M::kNumber)->text, "1");
    EXPECT_EQ(logic.State().Find(M::kName)->text, "Morning");
    EXPECT_EQ(Column(logic, M::kAvailableSources), (Strings{In(1), In(2), In(3), In(4), In(5), In(6)}));
    EXPECT_EQ(logic.List(M::kAvailableSources).rows.at(1), (Strings{In(2), "Cam"}));
    // Destination 3 is disconnected.
    EXPECT_EQ(Column(logic, M::kAvailableDestinations), (Strings{Out(1), Out(2), Out(4), Out(5), Out(6)}));
    // The last cell goes by the destination's own number, not by the assigned source: destination
    // 1 is fed by source 2 but shows the name of source 1. In the next row destination 2, without
    // a switch, shows "Cam", the name of source 2.
    EXPECT_EQ(logic.List(M::kAvailableDestinations).rows.at(0), (Strings{Out(1), In(2), "Mon", vm->GetSourceChannelName(1)}));
    EXPECT_EQ(logic.List(M::kAvailableDestinations).rows.at(1).at(3), "Cam");
    EXPECT_EQ(Column(logic, M::kDisconnectedDestinations), Strings{Out(3)});
    EXPECT_TRUE(logic.List(M::kDisconnectedSources).rows.empty());
}

TEST_F(ModifyLogicTest, OneSourceToThreeDestinationsMakesThreeSwitches) {
    M& logic = Open("Spare");
    Pick(logic, M::kAvailableSources, {In(5)});
    Pick(logic, M::kAvailableDestinations, {Out(2), Out(4), Out(6)});
    logic.OnAssignSwitch();
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_EQ(Column(logic, M::kAvailableDestinations, 1), (Strings{"", In(5), "", In(5), "", In(5)}));
    PresetSwitchMap switches;
    decorator->GetSwitches(switches);
    // One entry per destination, all with source 5; a source can feed several destinations, but a
    // destination has only one source.
    EXPECT_EQ(switches, (PresetSwitchMap{{2, 5}, {4, 5}, {6, 5}}));
    // The lists are filled afresh: nothing stays selected.
    EXPECT_FALSE(logic.List(M::kAvailableDestinations).HasSelection());
    // Rows count from 0, so 5 is Out(6), the last destination that was assigned.
    EXPECT_EQ(logic.List(M::kAvailableDestinations).scrollTo, 5);
    // Not in the VM before OK.
    EXPECT_TRUE(VMSwitches(4).empty());
}

TEST_F(ModifyLogicTest, AnAssignedDestinationStopsThePassAndTheListsShowWhatWasAssigned) {
    ASSERT_TRUE(decorator->SelectPreset("Morning"));
    // Done by hand instead of through Open, which would build the logic before this switch exists.
    // It goes into the working copy only, and the lists then show destination 5 as taken by source
    // 1.
    ASSERT_TRUE(decorator->AddSwitch(Out(5), In(1)));
    logic_ = std::make_unique<M>(*decorator, "Morning", prompt);
    M& logic = *logic_;
    Pick(logic, M::kAvailableSources, {In(6)});
    // In list order: 2 and 4 are assigned, 5 has a switch and stops the
    // pass before 6.
    Pick(logic, M::kAvailableDestinations, {Out(6), Out(5), Out(2), Out(4)});
    logic.OnAssignSwitch();
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text,
              "Output O_Ch:0005 already has an assignment. You need to clear it to make a new "
              "assignment.");
    EXPECT_EQ(prompt.messages[0].caption, "Preset Help Tip");
    EXPECT_EQ(prompt.messages[0].icon, PromptIcon::Information);
    PresetSwitchMap switches;
    decorator->GetSwitches(switches);
    // The pass is not rolled back: 2 and 4 keep source 6, 5 keeps its old source 1, and 6 was
    // never reached and has no entry. The entries for 1 and 3 come from the preset itself.
    EXPECT_EQ(switches, (PresetSwitchMap{{1, 2}, {2, 6}, {3, 0}, {4, 6}, {5, 1}}));
    // The lists are filled again and show the partial pass.
    EXPECT_EQ(Column(logic, M::kAvailableDestinations, 1), (Strings{In(2), In(6), In(6), In(1), ""}));
}

TEST_F(ModifyLogicTest, DisconnectingASourceAsksThenClearsItsSwitches) {
    M& logic = Open("Morning");
    Pick(logic, M::kAvailableSources, {In(2)});
    // Only a source disconnect asks first, since it can drop switches to several destinations.
    // After No nothing has moved and the source is still selected, so the second OnDisconnect
    // needs no new Pick.
    prompt.answers = {PromptAnswer::No};
    logic.OnDisconnect();
    ASSERT_EQ(prompt.questions.size(), 1u);
    EXPECT_EQ(prompt.questions[0].text,
              "This is a potentially dangerous operation, since it\ncould affect other channel "
              "settings. Do you want to continue?");
    EXPECT_EQ(prompt.questions[0].buttons, QuestionButtons::YesNo);
    EXPECT_TRUE(logic.List(M::kDisconnectedSources).rows.empty());

    prompt.answers = {PromptAnswer::Yes};
    logic.OnDisconnect();
    EXPECT_EQ(Column(logic, M::kDisconnectedSources), Strings{In(2)});
    EXPECT_EQ(Column(logic, M::kAvailableSources), (Strings{In(1), In(3), In(4), In(5), In(6)}));
    EXPECT_EQ(logic.List(M::kAvailableDestinations).rows.at(0).at(1), "");
    PresetSwitchMap switches;
    decorator->GetSwitches(switches);
    // The switch from source 2 to destination 1 is gone, while the disconnect of destination 3
    // stays. The source disconnect itself is not in this map, which is keyed by destination.
    EXPECT_EQ(switches, (PresetSwitchMap{{3, 0}}));

    // Reconnect it.
    Pick(logic, M::kDisconnectedSources, {In(2)});
    logic.OnReconnect();
    EXPECT_TRUE(logic.List(M::kDisconnectedSources).rows.empty());
    EXPECT_EQ(logic.List(M::kAvailableSources).rows.size(), 6u);
}

TEST_F(ModifyLogicTest, DisconnectingDestinationsMovesThemAndReconnectBringsThemBack) {
    M& logic = Open("Evening");
    Pick(logic, M::kAvailableDestinations, {Out(2), Out(5)});
    logic.OnDisconnect();
    EXPECT_TRUE(prompt.questions.empty());
    EXPECT_EQ(Column(logic, M::kDisconnectedDestinations), (Strings{Out(2), Out(5)}));
    EXPECT_EQ(Column(logic, M::kAvailableDestinations), (Strings{Out(1), Out(3), Out(4), Out(6)}));
    PresetSwitchMap switches;
    decorator->GetSwitches(switches);
    // Destination 2 had source 1 and destination 5 had none; both end with 0, so a disconnect
    // replaces an existing switch without asking.
    EXPECT_EQ(switches, (PresetSwitchMap{{2, 0}, {5, 0}}));

    Pick(logic, M::kDisconnectedDestinations, {Out(5)});
    logic.OnReconnect();
    EXPECT_EQ(Column(logic, M::kDisconnectedDestinations), Strings{Out(2)});
    switches.clear();
    decorator->GetSwitches(switches);
    // Reconnecting removes the entry for 5 altogether. It does not leave a 0, which would still
    // mean disconnected.
    EXPECT_EQ(switches, (PresetSwitchMap{{2, 0}}));
}

TEST_F(ModifyLogicTest, ActionsWithoutTheirSelectionsAreRefusedWithTheirTips) {
    M& logic = Open("Morning");
    Pick(logic, M::kAvailableSources, {In(1)});
    Pick(logic, M::kAvailableDestinations, {Out(2)});
    // A disconnect works on one source or on destinations, not on both at once, so this gets the
    // same tip as the later call with nothing selected.
    logic.OnDisconnect();  // both selected
    // Both selections are emptied, so each of the calls that follow lacks what it needs.
    logic.Select(M::kAvailableSources, {});
    logic.Select(M::kAvailableDestinations, {});
    logic.OnAssignSwitch();
    logic.OnClearSource();
    logic.OnClearDestination();
    logic.OnDisconnect();  // neither
    logic.OnReconnect();   // neither
    // Six refused calls give six tips in call order; the first and the fifth are the same text
    // from the two refused disconnects.
    EXPECT_EQ(prompt.Texts(),
              (Strings{"You must either select a source channel or you must select one or more "
                       "destination channels.",
                       "You must select a source and one or more destination channels.",
                       "You must select a source channel.", "You must select a destination channel.",
                       "You must either select a source channel or you must select one or more "
                       "destination channels.",
                       "You must select either a source disconnect or destination disconnect."}));
    for (const auto& shown : prompt.messages) EXPECT_EQ(shown.caption, "Preset Help Tip");
}

TEST_F(ModifyLogicTest, ReconnectWithBothDisconnectListsSelectedIsRefused) {
    decorator->SelectPreset("Morning");
    decorator->DisconnectInput(In(5));
    // Committed to the VM first, because Open selects the preset again and the list of
    // disconnected sources must then contain channel 5.
    decorator->CommitPreset();
    M& logic = Open("Morning");
    Pick(logic, M::kDisconnectedSources, {In(5)});
    Pick(logic, M::kDisconnectedDestinations, {Out(3)});
    logic.OnReconnect();
    EXPECT_EQ(prompt.Texts(),
              Strings{"You must select either a source disconnect or destination disconnect."});
    // Neither side was reconnected: with both lists selected the call is refused as a whole
    // instead of acting on one of them.
    EXPECT_EQ(Column(logic, M::kDisconnectedSources), Strings{In(5)});
    EXPECT_EQ(Column(logic, M::kDisconnectedDestinations), Strings{Out(3)});
}

TEST_F(ModifyLogicTest, ClearSourceAndClearDestinationRemoveSwitches) {
    M& logic = Open("Spare");
    Pick(logic, M::kAvailableSources, {In(1)});
    Pick(logic, M::kAvailableDestinations, {Out(1), Out(2), Out(3)});
    logic.OnAssignSwitch();
    Pick(logic, M::kAvailableDestinations, {Out(2)});
    logic.OnClearDestination();
    PresetSwitchMap switches;
    decorator->GetSwitches(switches);
    // Clearing a destination removes just its own switch; the same source keeps feeding 1 and 3.
    EXPECT_EQ(switches, (PresetSwitchMap{{1, 1}, {3, 1}}));
    Pick(logic, M::kAvailableSources, {In(1)});
    // Clearing a source removes every switch it feeds, here the remaining two, which leaves the
    // preset empty.
    logic.OnClearSource();
    EXPECT_TRUE(decorator->IsPresetEmpty());
    EXPECT_EQ(Column(logic, M::kAvailableDestinations, 1), Strings(6, ""));
}

// Each row opens a preset, makes an edit and tries an OK that must be refused. The VM is compared
// after the refusal and again after Cancel, so neither a partial write nor a leftover of the edit
// can slip through.
TEST_F(ModifyLogicTest, RefusedOksWriteNothingAndCancelRestoresTheVM) {
    const std::string illegal = std::string(PresetT::kIllegalPresetName) + ForbiddenNameCharsText();
    const struct {
        const char* what;
        const char* preset;
        const char* number;
        std::string name;
        std::string message;
        std::string caption;
    } cases[] = {
        {"number 0", "Morning", "0", "Morning", "Please enter an integer between 1 and 65535.", ""},
        {"number 65536", "Morning", "65536", "Other", "Please enter an integer between 1 and 65535.",
         ""},
        {"another preset's number", "Morning", "2", "New name",
         "Error: Preset Number 2 already in use.", ""},
        {"empty name", "Morning", "5", "", "Please enter a valid, unique name", ""},
        {"illegal character", "Morning", "5", "Day?", illegal, "Help Tip"},
        {"duplicate", "Morning", "5", "Evening",
         "Error: Duplicate Name detected: Evening... Please enter a unique name.", ""},
        {"too long", "Morning", "1", std::string(24, 'x'), "Please enter no more than 23 characters.",
         ""},
        {"empty preset, same name", "Spare", "4", "Spare",
         "Empty LPs are not allowed.  Please specify at least\none switch or disconnect before "
         "continuing.",
         ""},
        {"empty preset renamed and renumbered", "Spare", "9", "Reserve",
         "Empty LPs are not allowed.  Please specify at least\none switch or disconnect before "
         "continuing.",
         ""},
    };
    const auto before = Image(*vm);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingPrompt p;
        // The preset is selected again for every row, so each starts from what the VM holds and
        // not from the edits of the row before.
        ASSERT_TRUE(decorator->SelectPreset(c.preset));
        M logic(*decorator, c.preset, p);
        // Edits that an OK would write with the preset.
        Pick(logic, M::kAvailableDestinations, {Out(6)});
        logic.OnDisconnect();
        // The disconnect just made would give Spare an entry and the check for empty presets would
        // not fire. Dropping the working edits makes it empty again.
        if (std::string(c.preset) == "Spare") decorator->ClearWorkingState();
        EXPECT_FALSE(logic.OnOk(c.number, c.name));
        ASSERT_EQ(p.messages.size(), 1u);
        EXPECT_EQ(p.messages[0].text, c.message);
        EXPECT_EQ(p.messages[0].caption, c.caption);
        EXPECT_EQ(Image(*vm), before);
        logic.OnCancel();
        EXPECT_EQ(Image(*vm), before);
        // The working copy is the VM's preset again.
        PresetSwitchMap switches;
        decorator->GetSwitches(switches);
        // The lookup by the old name also depends on the refused OK not having renamed the preset.
        EXPECT_EQ(switches, VMSwitches(decorator->FindPresetNumber(c.preset)));
    }
}

TEST_F(ModifyLogicTest, OkWritesNumberNameAndSwitchesOnce) {
    M& logic = Open("Morning");
    Pick(logic, M::kAvailableSources, {In(4)});
    Pick(logic, M::kAvailableDestinations, {Out(5)});
    logic.OnAssignSwitch();
    EXPECT_TRUE(logic.OnOk("9", "Dawn"));
    EXPECT_TRUE(prompt.messages.empty());
    // Renumbering moves the preset instead of copying it: number 1 is gone, the label "m" has come
    // along, and the VM still has three presets.
    EXPECT_EQ(vm->GetLocalPreset(1), nullptr);
    ASSERT_NE(vm->GetLocalPreset(9), nullptr);
    EXPECT_EQ(vm->GetLocalPreset(9)->GetName(), "Dawn");
    EXPECT_EQ(vm->GetLocalPreset(9)->GetLabel(), "m");
    // The entries for 1 and 3 were there before; {5, 4} is the edit made in the dialog, written by
    // the same OK.
    EXPECT_EQ(VMSwitches(9), (PresetSwitchMap{{1, 2}, {3, 0}, {5, 4}}));
    EXPECT_EQ(vm->GetLocalPresets().size(), 3u);
}

TEST_F(ModifyLogicTest, OkWithTheSameNumberAndNameCommitsTheEdits) {
    M& logic = Open("Evening");
    Pick(logic, M::kAvailableDestinations, {Out(2)});
    logic.OnClearDestination();
    Pick(logic, M::kAvailableDestinations, {Out(6)});
    logic.OnDisconnect();
    // The preset's own number and name do not count as in use or duplicate. The result is both
    // edits together: {2, 1} cleared and {6, 0} added.
    EXPECT_TRUE(logic.OnOk("2", "Evening"));
    EXPECT_EQ(VMSwitches(2), (PresetSwitchMap{{6, 0}}));
}

TEST_F(ModifyLogicTest, ALongNameFromAFileStaysWhenUnchanged) {
    const std::string longName(30, 'L');
    // Set directly on the preset, past the dialog's limit of 23 characters. An unchanged name of
    // 30 is accepted, while the table of refused OKs shows that a new name of 24 is not.
    vm->GetLocalPreset(2)->SetName(longName);
    M& logic = Open(longName);
    EXPECT_EQ(logic.State().Find(M::kName)->text, longName);
    EXPECT_TRUE(logic.OnOk("2", longName));
    EXPECT_TRUE(prompt.messages.empty());
}

// --- Manage Local Presets --------------------------------------------------------------

using PM = PresetManagerLogic;

class ManagerLogicTest : public PresetLogicTest {
protected:
    // No preset is selected here; the manager picks the first row itself. Scripts and answers may
    // be added after this call, because the logic works with the fixture's own sub and prompt
    // objects.
    PM& Open() {
        logic_ = std::make_unique<PM>(*decorator, sub, prompt);
        return *logic_;
    }
    static Strings Names(const PM& logic) {
        Strings names;
        for (const auto& row : logic.List(PM::kPresets).rows) names.push_back(row.at(0));
        return names;
    }
    static bool Enabled(const PM& logic, int id) { return logic.State().Find(id)->enabled; }

    ScriptedSubDialogs sub;
    std::unique_ptr<PM> logic_;
};

TEST_F(ManagerLogicTest, AVMWithoutPresetsShowsEmptyListsAndDisablesModifyAndDelete) {
    for (const std::int32_t number : {1, 2, 4}) vm->RemoveLocalPreset(number);
    PM& logic = Open();
    EXPECT_EQ(logic.State().Find(PM::kVMName)->text, "Show");
    EXPECT_EQ(logic.State().Find(PM::kVMNumber)->text, "7");
    // The VM's name is shown for information only and cannot be edited here.
    EXPECT_FALSE(logic.State().Find(PM::kVMName)->enabled);
    EXPECT_TRUE(logic.List(PM::kPresets).rows.empty());
    EXPECT_TRUE(logic.List(PM::kSwitches).rows.empty());
    EXPECT_FALSE(Enabled(logic, PM::kModifyPreset));
    EXPECT_FALSE(Enabled(logic, PM::kDeletePreset));
    // The handlers do nothing without a selection.
    logic.OnModifyPreset();
    logic.OnDeletePreset();
    EXPECT_TRUE(sub.modified.empty());
    // Without presets none can be empty, so nothing holds the dialog open, and having done nothing
    // it reports no change.
    EXPECT_TRUE(logic.OnClose());
    EXPECT_FALSE(logic.Changed());
}

TEST_F(ManagerLogicTest, ListsThePresetsAndTheSwitchesOfTheSelectedOne) {
    PM& logic = Open();
    EXPECT_EQ(logic.List(PM::kPresets).rows,
              (Rows{{"Morning", "1"}, {"Evening", "2"}, {"Spare", "4"}}));
    // The first preset is selected on opening, so its switches are listed and the buttons enabled
    // before any click.
    EXPECT_EQ(logic.List(PM::kPresets).selected, std::vector<int>{0});
    EXPECT_TRUE(Enabled(logic, PM::kModifyPreset));
    EXPECT_TRUE(Enabled(logic, PM::kDeletePreset));
    // A destination disconnect on 3.
    EXPECT_EQ(logic.List(PM::kSwitches).rows,
              (Rows{{"I_Ch:0002", "O_Ch:0001"}, {"Disconnected", "O_Ch:0003"}}));

    // Source disconnects only, listed in ascending order.
    vm->GetLocalPreset(4)->AddInputDisconnect(5);
    vm->GetLocalPreset(4)->AddInputDisconnect(2);
    // The argument is a row, not a preset number: row 2 is Spare, number 4. Its disconnects were
    // added to the VM after the manager opened and still appear, so selecting a row reads the
    // preset anew.
    logic.OnSelectPreset(2);
    EXPECT_EQ(logic.List(PM::kSwitches).rows,
              (Rows{{"**INPUT DISCONNECTS**", ""}, {"I_Ch:0002", ""}, {"I_Ch:0005", ""}}));
    // Row -1 stands for no selection: the switch list empties and Modify is disabled.
    logic.OnSelectPreset(-1);
    EXPECT_TRUE(logic.List(PM::kSwitches).rows.empty());
    EXPECT_FALSE(Enabled(logic, PM::kModifyPreset));
}

TEST_F(ManagerLogicTest, AnEmptyPresetIsDeletedWithoutAQuestionAFullOneAsks) {
    PM& logic = Open();
    logic.OnSelectPreset(2);
    logic.OnDeletePreset();
    EXPECT_TRUE(prompt.questions.empty());
    EXPECT_EQ(Names(logic), (Strings{"Morning", "Evening"}));
    EXPECT_EQ(vm->GetLocalPreset(4), nullptr);
    EXPECT_TRUE(logic.Changed());
    // After a deletion no row is selected, so a second Delete cannot hit a neighbouring preset;
    // the test has to select Evening itself.
    EXPECT_FALSE(Enabled(logic, PM::kDeletePreset));

    logic.OnSelectPreset(1);
    prompt.answers = {PromptAnswer::No};
    logic.OnDeletePreset();
    ASSERT_EQ(prompt.questions.size(), 1u);
    EXPECT_EQ(prompt.questions[0].text, "Are you sure you want to delete preset 'Evening'?");
    EXPECT_EQ(prompt.questions[0].buttons, QuestionButtons::YesNo);
    EXPECT_NE(vm->GetLocalPreset(2), nullptr);
    prompt.answers = {PromptAnswer::Yes};
    // The refused deletion left Evening selected, so the question comes again without a new
    // selection.
    logic.OnDeletePreset();
    EXPECT_EQ(vm->GetLocalPreset(2), nullptr);
    EXPECT_EQ(Names(logic), Strings{"Morning"});
    EXPECT_TRUE(logic.List(PM::kSwitches).rows.empty());
}

TEST_F(ManagerLogicTest, ClosingWithAnEmptyPresetNamesItAndStays) {
    PM& logic = Open();
    // "&Close", Escape and the close box all run this.
    EXPECT_FALSE(logic.OnClose());
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text,
              "Local Preset 'Spare' has no assigned switches or disconnects.\nEmpty LPs are not "
              "allowed... please assign at least\none switch/disconnect, or delete it, before "
              "continuing.");
    // The shown preset is still the one being worked on.
    EXPECT_EQ(decorator->GetWorkingCopy()->GetName(), "Morning");
    EXPECT_FALSE(logic.Changed());
    logic.OnSelectPreset(2);
    logic.OnDeletePreset();
    EXPECT_TRUE(logic.OnClose());
}

TEST_F(ManagerLogicTest, NameNewOpensTheModifyDialogForTheNewPreset) {
    PM& logic = Open();
    sub.adds.push_back([](LocalPresetDecorator& d) -> std::optional<std::string> {
        // Stands in for the add dialog's OK: it creates the preset in the VM and returns the name
        // by which the manager finds it.
        EXPECT_TRUE(d.CreatePreset(3, "Night", ""));
        return "Night";
    });
    sub.modifies.push_back([&](LocalPresetDecorator& d, const std::string& name) {
        // The working copy is the new preset.
        EXPECT_EQ(d.GetWorkingCopy()->GetName(), name);
        // Changes only the working copy. Returning true makes the manager commit it, as the switch
        // list below shows.
        d.AddSwitch(Out(4), In(4));
        return true;
    });
    logic.OnNameNew();
    EXPECT_EQ(sub.modified, Strings{"Night"});
    EXPECT_TRUE(logic.Changed());
    EXPECT_EQ(Names(logic), (Strings{"Morning", "Evening", "Spare", "Night"}));
    // The new preset comes last although its number 3 is below Spare's 4: the list follows the
    // VM's order, not the numbers.
    EXPECT_EQ(logic.List(PM::kPresets).selected, std::vector<int>{3});
    EXPECT_EQ(logic.List(PM::kSwitches).rows, (Rows{{"I_Ch:0004", "O_Ch:0004"}}));

    // A cancelled add opens nothing more.
    logic.OnNameNew();
    EXPECT_EQ(sub.addsShown, 2);
    EXPECT_EQ(sub.modified.size(), 1u);
}

TEST_F(ManagerLogicTest, ModifyCommitsOnOkAndSelectsTheSameRowAgain) {
    PM& logic = Open();
    logic.OnSelectPreset(1);
    // Cancel: nothing changes.
    sub.modifies.push_back([](LocalPresetDecorator& d, const std::string&) {
        // Drops the working edits, as a cancelled modify dialog does, before reporting false.
        d.ClearWorkingState();
        return false;
    });
    logic.OnModifyPreset();
    EXPECT_EQ(sub.modified, Strings{"Evening"});
    EXPECT_FALSE(logic.Changed());
    EXPECT_EQ(logic.List(PM::kSwitches).rows, (Rows{{"I_Ch:0001", "O_Ch:0002"}}));
    EXPECT_EQ(logic.List(PM::kPresets).selected, std::vector<int>{1});

    // OK through the real dialog logic: it writes once (renumbered,
    // renamed, switched); the manager's own commit afterwards changes
    // nothing.
    std::vector<PresetImage> afterDialog;
    sub.modifies.push_back([&](LocalPresetDecorator& d, const std::string& name) {
        RecordingPrompt p;
        ModifyPresetLogic modify(d, name, p);
        d.AddSwitch(Out(5), In(3));
        const bool ok = modify.OnOk("8", "Late");
        // Taken inside the script, after the dialog has written but before the manager resumes.
        // The comparison further down can therefore show that the manager's commit added nothing.
        afterDialog = Image(*vm);
        return ok;
    });
    // A double click on a row opens the modify dialog just as the button does.
    logic.OnDoubleClickPreset(1);
    EXPECT_TRUE(logic.Changed());
    EXPECT_EQ(Image(*vm), afterDialog);
    // The preset keeps its row although its number went from 2 to 8, above Spare's 4.
    EXPECT_EQ(logic.List(PM::kPresets).rows.at(1), (Strings{"Late", "8"}));
    EXPECT_EQ(logic.List(PM::kPresets).selected, std::vector<int>{1});
    EXPECT_EQ(logic.List(PM::kSwitches).rows,
              (Rows{{"I_Ch:0001", "O_Ch:0002"}, {"I_Ch:0003", "O_Ch:0005"}}));
}

TEST_F(ManagerLogicTest, AFailingSubDialogIsShownAndTheManagerStaysOpen) {
    PM& logic = Open();
    // The return type is spelled out because a lambda that only throws would be deduced as void,
    // which does not fit the bool the queue expects.
    sub.modifies.push_back([](LocalPresetDecorator&, const std::string&) -> bool {
        throw QvError("broken", ErrorRating_Error);
    });
    logic.OnModifyPreset();
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].caption, "Application Error");
    // It may have written before it failed: the document is told.
    EXPECT_TRUE(logic.Changed());
    EXPECT_EQ(logic.List(PM::kPresets).selected, std::vector<int>{0});
    // An ordinary standard exception is caught as well as a QvError, and its what() text is what
    // the box shows.
    sub.adds.push_back([](LocalPresetDecorator&) -> std::optional<std::string> {
        throw std::runtime_error("no memory");
    });
    logic.OnNameNew();
    EXPECT_EQ(prompt.Texts().back(), "no memory");
    // Still only the one modify call from before: a failed add does not lead on to the modify
    // dialog.
    EXPECT_EQ(sub.modified.size(), 1u);
}

}  // namespace
}  // namespace qv::ui
