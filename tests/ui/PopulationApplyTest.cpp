// OK of the board population dialog and its "Change Matrix Resource", over
// an editor that records every model change: the checks, the questions, and
// the changes in their order; a refusal changes nothing.

#include "ui/BoardPopulationFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/QvError.h"
#include "foundation/TextHelpers.h"
#include "model/EnclosureModels.h"
#include "model/MatrixFactory.h"
#include "model/VirtualMatrix.h"
#include "ui/dialogs/logic/PopulationApply.h"
#include "ui/dialogs/logic/PopulationApplyTexts.h"
#include "ui/dialogs/logic/SaberinDialogLogic.h"
#include "ui/dialogs/logic/SetPopulationsTexts.h"
#include "ui/dialogs/logic/TopologyDialogLogic.h"

namespace qv::ui {
namespace {

namespace ApplyT = population_apply_text;
using Calls = std::vector<std::string>;
// The ID messages are written out in full, so a changed wording in the dialog fails the refusal
// cases below instead of changing the expectation along with it.
constexpr const char* kIdCaption = "QvNetID Validation Error";
constexpr const char* kBadHex = "Invalid hex string format";
constexpr const char* kReservedId =
    "That ID value is invalid or reserved.  Please enter a different value.";

// What a matrix factory was asked, and what it reports and answers.
struct FactoryScript {
    // Handed to the reporter in this order, which matters because the topology dialog takes its
    // opening choice from the first one.
    std::vector<MatrixReport> matrices;
    // One answer serves every create, split, replicate and update call; false plays a factory that
    // refuses.
    bool answer = true;
    Calls calls;
};

// Keeps nothing of its own: calls and answers live in the script outside, so a test can still read
// them after the factory, which the editor gives away as a unique_ptr, is destroyed. The script
// must outlive the factory.
class ScriptedFactory : public MatrixFactory {
public:
    explicit ScriptedFactory(FactoryScript& script) : script_(script) {}
    bool CreateMatrices() override { return Record("Create"); }
    // Two matrices of 128 by 128 are logged as "Split 2 128x128", the form the tests compare with.
    bool CreateSplitMatrices(int count, int inputs, int outputs) override {
        return Record("Split " + std::to_string(count) + " " + std::to_string(inputs) + "x" +
                      std::to_string(outputs));
    }
    // The level comes last and without a label, so 80 by 80 at level 2 is logged as "Replicated
    // 80x80 2".
    bool CreateReplicatedMatrices(int inputs, int outputs, int level) override {
        return Record("Replicated " + std::to_string(inputs) + "x" + std::to_string(outputs) +
                      " " + std::to_string(level));
    }
    // This and the next two answer with fixed values or leave their arguments alone, and are not
    // logged, so calls to them do not show up in the expected lists.
    bool CheckPopulated(int, int, int, int, int) override { return true; }
    bool AcceptConnector(const Connector&) override { return true; }
    void GetMatrixSizes(int&, int&) const override {}
    bool UpdateMatrices() override { return Record("Update"); }
    // Each report is copied before it is handed over, so the script keeps its own and a later
    // factory reports the same matrices again.
    void ReportMatrices(Reporter& reporter) const override {
        for (MatrixReport report : script_.matrices) reporter.ReportMatrix(report);
    }

private:
    // The call is logged before the answer is given, so a refused request is in the list too.
    bool Record(std::string call) {
        script_.calls.push_back(std::move(call));
        return script_.answer;
    }
    FactoryScript& script_;
};

// Records every change and makes it through the build decorator (the VIS
// board and the matrices only recorded); reads go to the model.
class RecordingEditor : public IPopulationEditor {
public:
    // The builder does the real board, name and ID changes through real_, which lets a test check
    // both the order of the calls and the resulting model.
    explicit RecordingEditor(BuildDecorator& builder) : real_(builder) {}

    // Appends to the caller's list and does not clear it first.
    void GetDependentNodeList(const Enclosure&, NodeList& nodes) override {
        nodes.insert(nodes.end(), dependents.begin(), dependents.end());
    }
    bool ValidateAbbreviations(const std::string& name) const override {
        return real_.ValidateAbbreviations(name);
    }
    bool ValidateAddresses(std::uint32_t id) const override { return real_.ValidateAddresses(id); }
    // Each call gives a new factory over the same script, so the calls of several factories add up
    // in factory.calls. They stay apart from the editor's own calls, and a test that expects no
    // model change checks the two lists separately.
    std::unique_ptr<MatrixFactory> CreateMatrixFactory(Enclosure&) override {
        return std::make_unique<ScriptedFactory>(factory);
    }
    // Logged only: the virtual matrix keeps whatever it holds, so tests can judge dissociation by
    // the log alone.
    void DissociateEnclosure(VirtualMatrix& vm, Enclosure&) override {
        calls.push_back("Dissociate " + vm.GetName());
    }
    // Slots are 1-based here, while the dialog's table is 0-based: table slot 0 is logged as
    // "Insert 1". The log entry comes before Refuse, so a refused insert is listed although the
    // model never receives it.
    void InsertIOBoard(Enclosure& enclosure, std::int32_t slot, std::uint16_t id) override {
        calls.push_back("Insert " + DecimalString(slot) + " " + HexIdString(id));
        Refuse(slot);
        real_.InsertIOBoard(enclosure, slot, id);
    }
    void ReplaceBoard(Enclosure& enclosure, std::int32_t slot, std::uint16_t id) override {
        calls.push_back("Replace " + DecimalString(slot) + " " + HexIdString(id));
        Refuse(slot);
        real_.ReplaceBoard(enclosure, slot, id);
    }
    // Has no Refuse step, so refusedSlots affects inserts and replacements but not removals.
    void RemoveBoard(Enclosure& enclosure, std::int32_t slot) override {
        calls.push_back("Remove " + DecimalString(slot));
        real_.RemoveBoard(enclosure, slot);
    }
    // Never reaches the model, so an enclosure does not gain a VIS board through this editor,
    // whatever visAnswer says.
    bool InsertSpecialBoard(Enclosure&, std::int32_t position, std::uint16_t id) override {
        calls.push_back("InsertVIS " + DecimalString(position) + " " + HexIdString(id));
        return visAnswer;
    }
    void RemoveSpecialBoard(Enclosure&, std::int32_t position) override {
        calls.push_back("RemoveVIS " + DecimalString(position));
    }
    void RebuildConnectorLists(Enclosure& enclosure) override {
        calls.push_back("Connectors");
        real_.RebuildConnectorLists(enclosure);
    }
    // Logged only, to fix its place as the step after the connector lists and any VIS change.
    void RebuildMatrices(Enclosure&) override { calls.push_back("Matrices"); }
    void SetName(Enclosure& enclosure, const std::string& name) override {
        calls.push_back("Name " + name);
        real_.SetName(enclosure, name);
    }
    void SetQvNetID(Enclosure& enclosure, std::uint32_t id) override {
        calls.push_back("ID " + HexIdString(id));
        real_.SetQvNetID(enclosure, id);
    }

    Calls calls;
    NodeList dependents;
    // Model slot numbers, 1-based: 2 refuses the board that a test puts into table slot 1.
    std::set<std::int32_t> refusedSlots;
    bool visAnswer = true;
    FactoryScript factory;

private:
    // Throws before the real editor is called, so the slot keeps what it held. The slot number in
    // the text lets a test tell which change failed.
    void Refuse(std::int32_t slot) {
        if (refusedSlots.count(slot) != 0) {
            throw QvError(("Unable to insert board in slot " + DecimalString(slot)).c_str(),
                          ErrorRating_Error);
        }
    }
    BuilderPopulationEditor real_;
};

// An enclosure that says it holds the VIS board.
class VisEnclosure : public Enclosure {
public:
    using Enclosure::Enclosure;
    // Fixed to true, so even a recorded removal leaves the board reported as present and the same
    // frame can be opened again for another round.
    bool HasVertTimingBoard() const override { return true; }
};

// Answers the topology dialog: picks a choice (or not), then OK or Cancel.
class ScriptedTopology : public ITopologyDialogRunner {
public:
    // The order matters. The opening choice is noted before anything is changed, and the choice is
    // made before replication is set, because the logic ignores replication on the single matrix
    // and clears it when that is chosen.
    bool RunTopologyDialog(TopologyDialogLogic& logic) override {
        ++runs;
        shownChoice = logic.Choice();
        if (choice) logic.Choose(*choice);
        if (replicated) logic.SetReplicated(*replicated);
        return ok;
    }
    // Left empty, this and replicated leave the logic as it opened, which is how a test plays a
    // person who presses OK without touching anything.
    std::optional<int> choice;
    std::optional<bool> replicated;
    bool ok = true;
    int runs = 0;
    // What the dialog showed on opening, before the scripted choice; it stays empty if the logic
    // opened with no choice or the dialog did not run.
    std::optional<int> shownChoice;
};

class PopulationApplyTest : public ::testing::Test, protected test_support::BoardPopulationFixture {
protected:
    // Closes any open dialog and starts one on the enclosure. The apply object goes first, since
    // it was built on the logic and the editor. The editor is new as well, so its calls,
    // dependents and refused slots start empty: AddVM and refusedSlots must come after Open. The
    // returned reference lasts until the next Open.
    SetPopulationsLogic& Open(Enclosure& enclosure) {
        apply_.reset();
        logic_.reset();
        editor_ = std::make_unique<RecordingEditor>(Builder());
        logic_ = std::make_unique<SetPopulationsLogic>(enclosure, Builder(),
                                     SetPopulationsLogic::Options{true, test_support::BoardPopulationDatabase()},
                                     errors_, prompt, asker);
        apply_ = std::make_unique<PopulationApply>(*logic_, *editor_, prompt,
                                                   "https://www.example.com/qvtessaly");
        return *logic_;
    }
    // Puts the board of that ID into the slots (0-based).
    void Put(const std::string& id, std::vector<int> slots) {
        // Works as a person would: find the row by its ID cell, select it, select the slots,
        // insert. The ID must be written as the list shows it, such as "0x000101". This changes
        // the dialog's table, not the model.
        const auto& rows = logic_->BoardList().rows;
        bool listed = false;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].cells[board_column::kBoardId] == id) {
                logic_->SelectBoardRow(static_cast<int>(i));
                listed = true;
            }
        }
        // A fatal assertion in a helper leaves only the helper: the slots stay as they were and
        // the calling test runs on with the failure noted.
        ASSERT_TRUE(listed) << id;
        logic_->SelectSlots(std::move(slots));
        logic_->InsertBoard();
    }
    // Clears the slots in the dialog's table; the model keeps its boards until OK.
    void Empty(std::vector<int> slots) {
        logic_->SelectSlots(std::move(slots));
        logic_->RemoveBoard();
    }
    // A Torvane frame of 16 slots (8 inputs) with an input and an output.
    Enclosure& Studio() {
        // The pairs are board ID and 1-based slot: input 0x0101 in slot 1 and output 0x0102 in
        // slot 9, the first slot after the eight inputs. In the table these are slots 0 and 8.
        return AddEnclosure("Studio", ZoCoreRootNode_Torvane, 16, 0x200, {{0x0101, 1}, {0x0102, 9}});
    }
    // Needs an open editor, which gets a plain pointer while vms_ owns the object. Numbers follow
    // the size of vms_, so the first VM is 1 and the next 2, also across several Open calls.
    VirtualMatrix& AddVM(const std::string& name, bool sync) {
        vms_.push_back(std::make_unique<VirtualMatrix>(static_cast<std::uint16_t>(vms_.size() + 1),
                                                       name, name));
        vms_.back()->SetSync(sync);
        editor_->dependents.push_back(vms_.back().get());
        return *vms_.back();
    }
    Calls& Recorded() { return editor_->calls; }
    // One entry for each slot with 0 for an empty one, so index 0 is model slot 1 and a bare frame
    // of 16 slots gives sixteen zeros.
    std::vector<std::uint16_t> Boards(const Enclosure& enclosure) const {
        std::vector<std::uint16_t> ids;
        enclosure.GetBoardIDs(ids);
        return ids;
    }

    ExceptionAccumulator errors_;
    // Members are destroyed in reverse order, so the apply object goes before the logic and the
    // editor it was built on. Keep this order when adding members.
    std::unique_ptr<RecordingEditor> editor_;
    std::unique_ptr<SetPopulationsLogic> logic_;
    std::unique_ptr<PopulationApply> apply_;
    std::vector<std::unique_ptr<VirtualMatrix>> vms_;
};

// --- Refusals: the message, and not one change ------------------------------------------

TEST_F(PopulationApplyTest, RefusalsShowTheirMessageAndChangeNothing) {
    struct Case {
        const char* what;
        const char* idText;
        const char* name;  // typed into the name edit (new enclosure only); null: none
        const char* text;
        const char* caption;
    };
    const Case cases[] = {
        {"seven hex digits", "1234567", "Fresh", kBadHex, kIdCaption},
        {"not hex", "12g4", "Fresh", kBadHex, kIdCaption},
        {"reserved", "ffe000", "Fresh", kReservedId, kIdCaption},
        {"broadcast", "ffffff", "Fresh", kReservedId, kIdCaption},
        {"taken by another enclosure", "0x200", "Fresh", kReservedId, kIdCaption},
        {"placeholder name", "", nullptr, ApplyT::kUniqueLegalName, ApplyT::kHelpTipCaption},
        {"name taken", "", "Studio", ApplyT::kUniqueLegalName, ApplyT::kHelpTipCaption},
        {"illegal character", "", "A=B", ApplyT::kUniqueLegalName, ApplyT::kHelpTipCaption},
        // Cut to 23 bytes, it is the other enclosure's name.
        {"cut name taken", "", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", ApplyT::kUniqueLegalName,
         ApplyT::kHelpTipCaption},
    };
    Studio();
    // Exactly 23 letters, A to W, so the 26 typed in the last case collide with it once X, Y and Z
    // are cut off.
    AddEnclosure("ABCDEFGHIJKLMNOPQRSTUVW", ZoCoreRootNode_Torvane, 16, 0x300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompt.messages.clear();
        Enclosure& fresh = AddEnclosure("????", ZoCoreRootNode_Torvane, 16, 0x400);
        SetPopulationsLogic& logic = Open(fresh);
        // A valid input and output, so that the population rules cannot be what refuses. They also
        // give OK something to write, which makes the sixteen empty slots checked below a real
        // proof that nothing was changed.
        Put("0x000101", {0});
        Put("0x000102", {8});
        if (c.name != nullptr) logic.SetNameText(c.name);
        logic.SetQvNetIdText(c.idText);
        EXPECT_FALSE(apply_->OnOK());
        // Name refusals are help tips with the information icon, ID refusals have their own
        // caption and no icon; the expected icon is derived from the caption. Comparing the whole
        // list also shows that a single message appears.
        EXPECT_EQ(prompt.messages,
                  (std::vector<test_support::CaptionedPrompt::Shown>{
                      {c.text, c.caption == ApplyT::kHelpTipCaption ? PromptIcon::Information
                                                              : PromptIcon::None,
                       c.caption}}));
        EXPECT_EQ(Recorded(), Calls{});
        EXPECT_EQ(fresh.GetName(), "????");
        EXPECT_EQ(fresh.GetQvNetID(), 0x400u);
        EXPECT_EQ(Boards(fresh), std::vector<std::uint16_t>(16, 0));
        logic_.reset();
        apply_.reset();
        Builder().RemoveNode(fresh);
    }
}

// Nothing is edited before the first OK, yet it is refused: the rules look at the whole table as
// loaded from the model, not just at changed slots.
TEST_F(PopulationApplyTest, PopulationRulesRefuseWithTheTipOfTheSlotKind) {
    Enclosure& studio = Studio();
    // An input board beyond the first output slot.
    studio.InsertBoard(0x0101, 12, ConfigNodeType_IOBoard);
    // Makes sure the model took the board, put in past the dialog at 1-based slot 12, which is
    // index 11 here.
    ASSERT_EQ(Boards(studio)[11], 0x0101);
    Open(studio);
    EXPECT_FALSE(apply_->OnOK());
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{ApplyT::kInputsBeforeFirstOutput});
    EXPECT_EQ(prompt.messages[0].caption, ApplyT::kHelpTipCaption);

    // No input in slot 1.
    prompt.messages.clear();
    // Opened again so that the table is reloaded from the model, with boards in slots 1, 9 and 12.
    // Emptying table slots 0 and 11 leaves just the output in slot 9, hence the count of 1 below.
    SetPopulationsLogic& logic = Open(studio);
    Empty({0, 11});
    EXPECT_FALSE(apply_->OnOK());
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{ApplyT::kPopulateFirstInputAndOutput});
    EXPECT_EQ(Recorded(), Calls{});
    EXPECT_EQ(logic.PopulatedCount(), 1);

    // Bidirectional slots: the first slot must be populated.
    prompt.messages.clear();
    ExceptionAccumulator made;
    auto created = CreateEnclosureModel({ZoCoreRootNode_Halvex12x8, "Hx", "", 0x10, 0}, made);
    // Taken before the pointer is moved into the model; the object itself stays where it is, so
    // the reference remains good.
    Enclosure& halvex = *created;
    ASSERT_TRUE(model.InsertNode(std::move(created)));
    Open(halvex);
    Put("0x00f001", {2});
    EXPECT_FALSE(apply_->OnOK());
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{ApplyT::kPopulateFirstSlot});
    EXPECT_EQ(Recorded(), Calls{});
    // The refused table is still there, so this adds to the board in table slot 2. The changes are
    // then made in slot order, 1 before 3, although slot 3 was filled first.
    Put("0x00f001", {0});
    EXPECT_TRUE(apply_->OnOK());
    EXPECT_EQ(Recorded(), (Calls{"Insert 1 0x00f001", "Insert 3 0x00f001", "Connectors", "Matrices"}));
}

// --- Accepted: the changes in their order ----------------------------------------------------

TEST_F(PopulationApplyTest, EveryEmptiedSlotLosesItsBoardInTheModel) {
    Enclosure& studio = Studio();
    Open(studio);
    // This takes out both boards of the frame. A wholly empty table is accepted, whereas one with
    // an output but no first input is refused.
    Empty({0, 8});
    EXPECT_TRUE(apply_->OnOK());
    EXPECT_EQ(Recorded(), (Calls{"Remove 1", "Remove 9", "Connectors", "Matrices"}));
    EXPECT_EQ(Boards(studio), std::vector<std::uint16_t>(16, 0));
    EXPECT_TRUE(prompt.messages.empty());
    // The table now matches the model.
    for (const auto& row : logic_->Slots()) EXPECT_EQ(row.applied, population_text::kNone);
}

// Boards come first, then connector lists and matrices, and the name and ID last. Table slots 0, 1
// and 8 become model slots 1, 2 and 9.
TEST_F(PopulationApplyTest, ANewEnclosureIsPopulatedNamedAndAddressedInThatOrder) {
    Enclosure& fresh = AddEnclosure("????", ZoCoreRootNode_Torvane, 16, 0x400);
    SetPopulationsLogic& logic = Open(fresh);
    Put("0x000101", {0, 1});
    Put("0x000102", {8});
    logic.SetNameText("Edit Suite");
    // The prefix and digits may be in either case; the value 0x1a2b is logged in lower case,
    // padded to six digits.
    logic.SetQvNetIdText("0X1a2B");
    EXPECT_TRUE(apply_->OnOK());
    EXPECT_EQ(Recorded(), (Calls{"Insert 1 0x000101", "Insert 2 0x000101", "Insert 9 0x000102",
                                 "Connectors", "Matrices", "Name Edit Suite", "ID 0x001a2b"}));
    EXPECT_EQ(fresh.GetName(), "Edit Suite");
    EXPECT_EQ(fresh.GetQvNetID(), 0x1a2bu);
    EXPECT_TRUE(prompt.messages.empty());
}

// An ID change is made only if the value differs: an empty text and "0x200" both leave 0x200
// without a call. Zero is accepted as a value of its own and is not the same as an empty text.
TEST_F(PopulationApplyTest, TheIdTextKeepsSetsZeroOrSetsTheHexValue) {
    struct Case {
        const char* text;
        std::uint32_t id;
        Calls calls;
    };
    const Case cases[] = {
        {"", 0x200, {"Connectors", "Matrices"}},
        {"0x200", 0x200, {"Connectors", "Matrices"}},
        {"0", 0, {"Connectors", "Matrices", "ID 0x000000"}},
        {"0X1a2B", 0x1a2b, {"Connectors", "Matrices", "ID 0x001a2b"}},
    };
    Enclosure& studio = Studio();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Earlier rounds change the ID of the shared enclosure, so each starts again from 0x200.
        studio.SetQvNetID(0x200);
        SetPopulationsLogic& logic = Open(studio);
        logic.SetQvNetIdText(c.text);
        EXPECT_TRUE(apply_->OnOK());
        EXPECT_EQ(studio.GetQvNetID(), c.id);
        EXPECT_EQ(Recorded(), c.calls);
        EXPECT_TRUE(prompt.messages.empty());
    }
}

// A throwing change is caught slot by slot: its message is shown, the remaining slots and both
// rebuilds go on, and OK still succeeds.
TEST_F(PopulationApplyTest, ABoardChangeThatFailsIsShownAndTheOtherSlotsStillChange) {
    Enclosure& studio = Studio();
    Open(studio);
    Put("0x000101", {1, 2});
    editor_->refusedSlots = {2};
    EXPECT_TRUE(apply_->OnOK());
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{"error: Unable to insert board in slot 2"});
    EXPECT_EQ(Recorded(), (Calls{"Insert 2 0x000101", "Insert 3 0x000101", "Connectors",
                                 "Matrices"}));
    // Index 1 is the refused model slot 2, still empty; index 2 is slot 3, which got its board.
    EXPECT_EQ(Boards(studio)[1], 0);
    EXPECT_EQ(Boards(studio)[2], 0x0101);
}

// --- Virtual matrices ------------------------------------------------------------------------

TEST_F(PopulationApplyTest, ReplacingABoardAsksForTheVMsAndNoChangesNothing) {
    Enclosure& studio = Studio();
    Open(studio);
    AddVM("Show", false);
    AddVM("News", true);
    // Table slot 0 already holds 0x0101, so this is a replacement and not an insert, and that is
    // what brings up the question.
    Put("0x000103", {0});
    prompt.answers = {PromptAnswer::No};
    EXPECT_FALSE(apply_->OnOK());
    ASSERT_EQ(prompt.questions.size(), 1u);
    // The count takes in every dependent VM, whether its sync flag is set or not: "Show" and
    // "News" make 2.
    EXPECT_EQ(prompt.questions[0].text,
              "This enclosure, Studio, participates in 2 Virtual Matrices.\nInserting the "
              "specified boards will force connector assignments to be removed from these Virtual "
              "Matrices.\n Do you want to continue?");
    EXPECT_EQ(prompt.questions[0].icon, PromptIcon::Warning);
    EXPECT_EQ(Recorded(), Calls{});
    EXPECT_EQ(Boards(studio)[0], 0x0101);

    prompt.answers = {PromptAnswer::Yes};
    // The table kept its edit after the No, so OK can simply be pressed again. The VMs are
    // dissociated before the first board is touched.
    EXPECT_TRUE(apply_->OnOK());
    EXPECT_EQ(Recorded(), (Calls{"Dissociate Show", "Dissociate News", "Replace 1 0x000103",
                                 "Connectors", "Matrices"}));
    EXPECT_EQ(Boards(studio)[0], 0x0103);
}

// Table slot 1 was empty, so no connector in use is lost: the dependent VM is neither asked about
// nor dissociated.
TEST_F(PopulationApplyTest, OnlyInsertsIntoEmptySlotsAskNothingAboutTheVMs) {
    Enclosure& studio = Studio();
    Open(studio);
    AddVM("Show", false);
    Put("0x000101", {1});
    EXPECT_TRUE(apply_->OnOK());
    EXPECT_TRUE(prompt.questions.empty());
    EXPECT_EQ(Recorded(), (Calls{"Insert 2 0x000101", "Connectors", "Matrices"}));
}

// --- The VIS board ----------------------------------------------------------------------------

TEST_F(PopulationApplyTest, SettingTheVisFlagInsertsTheBoardOfTheType) {
    struct Case {
        ZoCoreRootNode type;
        const char* call;  // null: the type has none
    };
    const Case cases[] = {
        {ZoCoreRootNode_Torvane, "InsertVIS 1 0x000880"},
        {ZoCoreRootNode_Torvane128, "InsertVIS 1 0x000880"},
        {ZoCoreRootNode_8WMBa, "InsertVIS 1 0x0001a0"},
        {ZoCoreRootNode_4WR, "InsertVIS 1 0x0001e1"},
        {ZoCoreRootNode_Saberin, "InsertVIS 1 0x0000c0"},
        {ZoCoreRootNode_16W, nullptr},
    };
    // Gives each frame its own name and ID, "Frame1" with ID 1 and so on, since the frames stay in
    // the model side by side.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        prompt.messages.clear();
        ++n;
        Enclosure& frame =
            AddEnclosure("Frame" + std::to_string(n), c.type, 16, static_cast<std::uint32_t>(n));
        SetPopulationsLogic& logic = Open(frame);
        logic.SetVis(true);
        // OK goes on either way.
        EXPECT_TRUE(apply_->OnOK());
        if (c.call != nullptr) {
            // The VIS board goes in after the connector lists and before the matrices are rebuilt.
            // A type without one skips that step, shows a message with an empty caption and still
            // finishes.
            EXPECT_EQ(Recorded(), (Calls{"Connectors", c.call, "Matrices"}));
            EXPECT_TRUE(prompt.messages.empty());
        } else {
            EXPECT_EQ(Recorded(), (Calls{"Connectors", "Matrices"}));
            EXPECT_EQ(prompt.Texts(), std::vector<std::string>{ApplyT::kVisUnsupported});
            EXPECT_EQ(prompt.messages[0].caption, "");
        }
    }
}

// The editor's false answer is reported as a message, not as a refusal: OK returns true. The
// address at the end of the text is the one Open passed to the apply object.
TEST_F(PopulationApplyTest, AVisBoardTheDatabaseLacksSendsThePersonToThePlaceholderAddress) {
    Enclosure& studio = Studio();
    SetPopulationsLogic& logic = Open(studio);
    logic.SetVis(true);
    editor_->visAnswer = false;
    EXPECT_TRUE(apply_->OnOK());
    EXPECT_EQ(prompt.Texts(),
              std::vector<std::string>{std::string(ApplyT::kVisNotFound) +
                                       "https://www.example.com/qvtessaly"});
}

TEST_F(PopulationApplyTest, TheVisFlagUnchangedNeitherInsertsNorRemovesNorAsks) {
    auto vis = std::make_unique<VisEnclosure>(
        EnclosureRecord{"Sync", "", 16, ZoCoreRootNode_Torvane, 0x500});
    VisEnclosure& frame = *vis;
    ASSERT_TRUE(model.InsertNode(std::move(vis)));
    // Covers a frame without the board and one with it. The casts are needed because a braced list
    // in a range-based for must have elements of one type.
    for (Enclosure* enclosure : {static_cast<Enclosure*>(&Studio()), static_cast<Enclosure*>(&frame)}) {
        Open(*enclosure);
        // A sync VM is the kind that would bring up the removal question, so the absence of a
        // question shows that an unchanged flag is not acted on.
        AddVM("Show", true);
        EXPECT_TRUE(apply_->OnOK());
        EXPECT_EQ(Recorded(), (Calls{"Connectors", "Matrices"}));
        EXPECT_TRUE(prompt.questions.empty());
    }
}

// Unlike the question about replacing boards, a No here does not stop OK: the removal is skipped,
// the rest is applied and OK returns true.
TEST_F(PopulationApplyTest, ClearingTheVisFlagAsksWhenSyncVMsDependAndNoKeepsTheBoard) {
    auto vis = std::make_unique<VisEnclosure>(
        EnclosureRecord{"Sync", "", 16, ZoCoreRootNode_Torvane, 0x500});
    VisEnclosure& frame = *vis;
    ASSERT_TRUE(model.InsertNode(std::move(vis)));
    // The question is asked because some VMs are sync, but the number counts all dependents: "Two"
    // is not sync and still makes it 3.
    const std::string question =
        "This enclosure, Sync, has a VIS board that affects 3 Virtual Matrices.\nRemoving the VIS "
        "board may force the Sync Flag to be cleared on these Virtual Matrices.\n Do you want to "
        "continue?";
    for (PromptAnswer answer : {PromptAnswer::No, PromptAnswer::Yes}) {
        prompt.questions.clear();
        SetPopulationsLogic& logic = Open(frame);
        AddVM("One", true);
        AddVM("Two", false);
        AddVM("Three", true);
        logic.SetVis(false);
        prompt.answers = {answer};
        EXPECT_TRUE(apply_->OnOK());
        ASSERT_EQ(prompt.questions.size(), 1u);
        EXPECT_EQ(prompt.questions[0].text, question);
        EXPECT_EQ(Recorded(), answer == PromptAnswer::Yes
                                  ? (Calls{"Connectors", "RemoveVIS 1", "Matrices"})
                                  : (Calls{"Connectors", "Matrices"}));
        // The old editor still holds plain pointers to these VMs, so nothing may use its
        // dependents until the next Open replaces it.
        vms_.clear();
    }
    // Without a sync VM among them nothing is asked.
    prompt.questions.clear();
    SetPopulationsLogic& logic = Open(frame);
    AddVM("Plain", false);
    logic.SetVis(false);
    EXPECT_TRUE(apply_->OnOK());
    EXPECT_TRUE(prompt.questions.empty());
    EXPECT_EQ(Recorded(), (Calls{"Connectors", "RemoveVIS 1", "Matrices"}));
}

TEST_F(PopulationApplyTest, TheNameEditTakesAtMost23Bytes) {
    Enclosure& fresh = AddEnclosure("????", ZoCoreRootNode_Torvane, 16, 0x400);
    SetPopulationsLogic& logic = Open(fresh);
    logic.SetNameText("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // The cut is made as the text is set, not at OK: of 26 letters the first 23, A to W, remain in
    // the edit.
    EXPECT_EQ(logic.NameText(), "ABCDEFGHIJKLMNOPQRSTUVW");
    EXPECT_EQ(logic.State().Find(population_id::kName)->maxLength, 23u);
    EXPECT_TRUE(apply_->OnOK());
    EXPECT_EQ(fresh.GetName(), "ABCDEFGHIJKLMNOPQRSTUVW");
    EXPECT_TRUE(prompt.messages.empty());
}

// --- The topology dialog ----------------------------------------------------------------------

MatrixReport Reported(int number, int inputs, int replication = 0) {
    MatrixReport report;
    report.number = number;
    report.inputCount = inputs;
    // Reports are square. The 4WR case below therefore reports 48 by 48 and still opens on the
    // choice 48x16, which shows that the input count alone picks the choice.
    report.outputCount = inputs;
    report.replicationLevel = replication;
    return report;
}

TEST(TopologyDialogLogic, OpeningTakesTheChoiceOfTheFirstMatrixAndAnyReplication) {
    namespace Id = topology_id;
    struct Case {
        ZoCoreRootNode type;
        std::vector<MatrixReport> matrices;
        std::optional<int> choice;
        bool replicated;
    };
    // The first matrix decides the choice: 128 inputs on a Torvane give choice 1, 80 on a plain
    // matrix frame give 2, and 100 fits no choice, so none is marked even though the second matrix
    // would fit. Replication is different: a level above zero on a later matrix is enough, as in
    // the third case.
    const Case cases[] = {
        {ZoCoreRootNode_Torvane, {Reported(1, 128), Reported(2, 128)}, 1, false},
        {ZoCoreRootNode_Torvane, {Reported(1, 128, 1)}, 1, true},
        {ZoCoreRootNode_Matrix, {Reported(1, 80), Reported(2, 256, 2)}, 2, true},
        {ZoCoreRootNode_Torvane, {Reported(1, 100), Reported(2, 256)}, std::nullopt, false},
        {ZoCoreRootNode_Torvane, {}, std::nullopt, false},
        {ZoCoreRootNode_Torvane128, {Reported(1, 64)}, 1, false},
        {ZoCoreRootNode_4WR, {Reported(1, 48)}, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        FactoryScript script{c.matrices, true, {}};
        ScriptedFactory factory(script);
        TopologyDialogLogic logic("Studio", c.type, factory);
        EXPECT_EQ(logic.Choice(), c.choice);
        EXPECT_EQ(logic.Replicated(), c.replicated);
        for (int i = 0; i < 3; ++i) {
            // An empty optional equals no number, so without a choice all three buttons are
            // expected unmarked.
            EXPECT_EQ(logic.State().Find(Id::kChoices[static_cast<std::size_t>(i)])->checked,
                      c.choice == i);
        }
        EXPECT_EQ(logic.State().Find(Id::kReplicated)->checked, c.replicated);
        EXPECT_EQ(logic.State().Find(Id::kName)->text, "Studio");
        EXPECT_FALSE(logic.State().Find(Id::kName)->enabled);
        // Opening may read the reports but must not ask the factory to make anything.
        EXPECT_TRUE(script.calls.empty());
    }
}

TEST(TopologyDialogLogic, EachKindHasItsCaptionLabelChoicesAndHiddenControls) {
    namespace Id = topology_id;
    struct Case {
        ZoCoreRootNode type;
        const char* caption;
        const char* label;
        std::vector<std::string> choices;
        bool thirdShown;
        bool checkShown;
    };
    // The two 256 types share one set of texts. Torvane 128 has just two choices, so its third is
    // blank and hidden; the 4WR has three choices but no replication box.
    const Case cases[] = {
        {ZoCoreRootNode_Torvane, "Identify Torvane Matrix Structure", "Torvane 256:",
         {"Single Matrix 256x256", "2 Matrices 128x128", "3 Matrices 80x80"}, true, true},
        {ZoCoreRootNode_4WTRa, "Identify Torvane Matrix Structure", "Torvane 256:",
         {"Single Matrix 256x256", "2 Matrices 128x128", "3 Matrices 80x80"}, true, true},
        {ZoCoreRootNode_Torvane128, "Identify Torvane Matrix Structure", "Torvane 128:",
         {"Single Matrix 128x128", "2 Matrices 64x64", ""}, false, true},
        {ZoCoreRootNode_4WR, "Identify Quillet Matrix Structure", "Quillet:",
         {"32x32", "16x48", "48x16"}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // An empty script reports no matrices, so the captions, labels and visibility come from
        // the type alone.
        FactoryScript script;
        ScriptedFactory factory(script);
        TopologyDialogLogic logic("F", c.type, factory);
        EXPECT_STREQ(logic.Caption(), c.caption);
        EXPECT_EQ(logic.State().Find(Id::kLabel)->text, c.label);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(logic.State().Find(Id::kChoices[i])->text, c.choices[i]);
        }
        EXPECT_EQ(logic.State().Find(Id::kChoices[2])->visible, c.thirdShown);
        EXPECT_EQ(logic.State().Find(Id::kReplicated)->visible, c.checkShown);
        EXPECT_EQ(logic.State().Find(Id::kReplicated)->text, "Replicated Fully");
    }
}

TEST(TopologyDialogLogic, TheSingleMatrixClearsAndDisablesReplication) {
    namespace Id = topology_id;
    // One matrix with 256 inputs opens the dialog on choice 0, the single matrix.
    FactoryScript script{{Reported(1, 256)}, true, {}};
    ScriptedFactory factory(script);
    TopologyDialogLogic logic("F", ZoCoreRootNode_Torvane, factory);
    // Opened on choice 0: the check box is disabled.
    EXPECT_FALSE(logic.State().Find(Id::kReplicated)->enabled);
    logic.Choose(1);
    EXPECT_TRUE(logic.State().Find(Id::kReplicated)->enabled);
    logic.SetReplicated(true);
    EXPECT_TRUE(logic.Replicated());
    logic.Choose(0);
    EXPECT_FALSE(logic.Replicated());
    EXPECT_FALSE(logic.State().Find(Id::kReplicated)->checked);
    EXPECT_FALSE(logic.State().Find(Id::kReplicated)->enabled);
    // Ignored while the single matrix is chosen, so the flag cannot be set by a call that bypasses
    // the disabled box.
    logic.SetReplicated(true);
    EXPECT_FALSE(logic.Replicated());
    // Back where it opened: unchanged.
    logic.Ok();
    // The state at OK is compared with the state at opening; going from choice 0 to 1 and back
    // counts as no change.
    EXPECT_TRUE(logic.Unchanged());
}

TEST(TopologyDialogLogic, ApplyDefinesTheShapesOfTheChoice) {
    struct Case {
        ZoCoreRootNode type;
        int choice;
        bool replicated;
        const char* call;
    };
    // The replication level is one less than the number of matrices: two of 128 give level 1,
    // three of 80 give level 2. The 4WR drops the replicated flag and makes one matrix of the
    // chosen shape.
    const Case cases[] = {
        {ZoCoreRootNode_Torvane, 0, false, "Split 1 256x256"},
        {ZoCoreRootNode_Torvane, 1, false, "Split 2 128x128"},
        {ZoCoreRootNode_Torvane, 2, false, "Split 3 80x80"},
        {ZoCoreRootNode_Torvane, 1, true, "Replicated 128x128 1"},
        {ZoCoreRootNode_Torvane, 2, true, "Replicated 80x80 2"},
        {ZoCoreRootNode_Torvane128, 1, false, "Split 2 64x64"},
        {ZoCoreRootNode_Torvane128, 1, true, "Replicated 64x64 1"},
        // One matrix for every choice of the 4WR, never replicated.
        {ZoCoreRootNode_4WR, 0, true, "Split 1 32x32"},
        {ZoCoreRootNode_4WR, 1, true, "Split 1 16x48"},
        {ZoCoreRootNode_4WR, 2, false, "Split 1 48x16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        FactoryScript script;
        ScriptedFactory factory(script);
        TopologyDialogLogic logic("F", c.type, factory);
        logic.Choose(c.choice);
        // Must follow Choose: without a report no choice is set at opening, and the logic clears
        // replication whenever the single matrix is chosen.
        logic.SetReplicated(c.replicated);
        logic.Ok();
        // The empty script opens without a choice, so even choice 0 counts as a change.
        EXPECT_FALSE(logic.Unchanged());
        test_support::CaptionedPrompt prompt;
        EXPECT_TRUE(logic.ApplyTopology(prompt));
        EXPECT_EQ(script.calls, Calls{c.call});
        EXPECT_TRUE(prompt.messages.empty());
    }
}

TEST(TopologyDialogLogic, ARefusingFactoryGivesTheWarningWithABlankCaption) {
    FactoryScript script{{}, false, {}};
    ScriptedFactory factory(script);
    TopologyDialogLogic logic("F", ZoCoreRootNode_Torvane, factory);
    logic.Choose(2);
    test_support::CaptionedPrompt prompt;
    EXPECT_FALSE(logic.ApplyTopology(prompt));
    // The caption is one blank, not an empty string as in the message for an unsupported VIS
    // board.
    EXPECT_EQ(prompt.messages, (std::vector<test_support::CaptionedPrompt::Shown>{
                                   {"Unable to create the requested matrices", PromptIcon::Warning,
                                    " "}}));
}

// --- Change Matrix Resource -------------------------------------------------------------------

class MatrixResourceTest : public PopulationApplyTest {
protected:
    MatrixResourceTest() {
        // Load errors are collected here rather than in errors_, so the tolerated ones do not mix
        // with those of the dialog.
        ExceptionAccumulator loaded;
        HardwareDatabase::Instance().LoadBoards(
            loaded, (std::filesystem::path(QV_TEST_DATA_DIR) / "ui" / "matrix-frame-boards.ini")
                        .string());
        // The file leaves out the listing keys it does not need.
        for (const auto& error : loaded.Errors()) {
            // Any other load error fails the test at once with its text, so a damaged board file
            // is not mistaken for a dialog fault.
            EXPECT_NE(std::string(error->GetText()).find("Wrong INI structure?"), std::string::npos)
                << error->GetText();
        }
    }
    // A plain matrix frame (no Torvane) with an input and an output board.
    Enclosure& Frame() {
        return AddEnclosure("Frame", ZoCoreRootNode_Matrix, 16, 0x600, {{0x0801, 1}, {0x0802, 9}});
    }
    std::string NoMatrices() const { return population_text::kNoMatrices; }
    // Gives an empty string if there is no row or no cell, so a test fails on the comparison and
    // does not index past the end.
    std::string FirstMatrixCell() const {
        return logic_->MatrixRows().empty() || logic_->MatrixRows()[0].empty()
                   ? std::string()
                   : logic_->MatrixRows()[0][0];
    }
    ScriptedTopology topology_;
};

TEST_F(MatrixResourceTest, OkWithoutAChangeMakesNothingAndDoesNotRefillTheList) {
    Enclosure& studio = Studio();
    Open(studio);
    // The report of 256 inputs opens the dialog on choice 0. With no scripted choice, OK then
    // finds nothing changed.
    editor_->factory.matrices = {Reported(1, 256)};
    // Matrices made behind the dialog's back show only when the list is refilled.
    ASSERT_TRUE(studio.CreateMatrixFactory()->CreateMatrices());
    apply_->ChangeMatrixResource(topology_);
    EXPECT_EQ(topology_.runs, 1);
    EXPECT_EQ(topology_.shownChoice, 0);
    EXPECT_TRUE(editor_->factory.calls.empty());
    EXPECT_EQ(FirstMatrixCell(), NoMatrices());
    EXPECT_FALSE(apply_->ModelChanged());
    EXPECT_TRUE(prompt.questions.empty());

    // Cancel refills it.
    topology_.ok = false;
    apply_->ChangeMatrixResource(topology_);
    // Shows the matrix made above, number 1, which proves that it was there all along and that the
    // earlier OK had left the list as it was.
    EXPECT_EQ(FirstMatrixCell(), "1");
    EXPECT_TRUE(editor_->factory.calls.empty());
    EXPECT_FALSE(apply_->ModelChanged());
}

// The factory is asked before anything is given up. Both questions are answered Yes, yet after its
// refusal no VM is dissociated, both boards are still in the table and the model does not count as
// changed.
TEST_F(MatrixResourceTest, ARefusingFactoryLeavesTheVMsAndTheSlotsAsTheyWere) {
    Enclosure& frame = Frame();
    SetPopulationsLogic& logic = Open(frame);
    AddVM("Show", false);
    editor_->factory.answer = false;
    // Choice 1 is two matrices of 128 by 128, the call expected of the factory below.
    topology_.choice = 1;
    prompt.answers = {PromptAnswer::Yes, PromptAnswer::Yes};
    apply_->ChangeMatrixResource(topology_);
    ASSERT_EQ(prompt.questions.size(), 2u);
    EXPECT_EQ(prompt.questions[0].text,
              "This enclosure, Frame, participates in 1 Virtual Matrices. \n If you change the "
              "enclosure's topology, ALL connectors from this enclosure\n will be unassigned from "
              "these Virtual Matrices! \n Do you want to continue?");
    EXPECT_EQ(prompt.questions[0].icon, PromptIcon::Warning);
    EXPECT_EQ(prompt.questions[1].caption, "Confirm Topology Change");
    EXPECT_EQ(prompt.questions[1].text,
              "Warning:  The center boards present may not support this new topology.\nIf so, the "
              "device will not switch as expected once this configuration is downloaded.\n"
              "Continue and remove boards anyway?");
    EXPECT_EQ(editor_->factory.calls, Calls{"Split 2 128x128"});
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{ApplyT::kUnableToCreateMatrices});
    EXPECT_EQ(Recorded(), Calls{});
    EXPECT_EQ(logic.PopulatedCount(), 2);
    EXPECT_FALSE(apply_->ModelChanged());
}

// Choice 2 becomes three matrices of 80 by 80. Once the factory has accepted, the VMs are
// dissociated and the table is emptied, but no board removal is logged: that waits for OK.
TEST_F(MatrixResourceTest, AnAcceptedChangeDropsTheVMsAssociationsAndTheFramesBoards) {
    Enclosure& frame = Frame();
    SetPopulationsLogic& logic = Open(frame);
    AddVM("Show", false);
    AddVM("News", true);
    topology_.choice = 2;
    prompt.answers = {PromptAnswer::Yes, PromptAnswer::Yes};
    apply_->ChangeMatrixResource(topology_);
    EXPECT_EQ(editor_->factory.calls, Calls{"Split 3 80x80"});
    EXPECT_EQ(Recorded(), (Calls{"Dissociate Show", "Dissociate News"}));
    EXPECT_EQ(logic.PopulatedCount(), 0);
    EXPECT_TRUE(apply_->ModelChanged());
    // The model keeps its boards until OK applies the table.
    EXPECT_EQ(Boards(frame)[0], 0x0801);
}

// No VM depends on this frame, so the wiring warning is the only question, and its two boards stay
// in the table after the change.
TEST_F(MatrixResourceTest, ATorvaneKeepsItsBoardsAndIsWarnedAboutItsWiring) {
    Enclosure& studio = Studio();
    SetPopulationsLogic& logic = Open(studio);
    topology_.choice = 1;
    topology_.replicated = true;
    prompt.answers = {PromptAnswer::Yes};
    apply_->ChangeMatrixResource(topology_);
    ASSERT_EQ(prompt.questions.size(), 1u);
    EXPECT_EQ(prompt.questions[0].text,
              "Warning:  Your Torvane wiring configuration may not support this topology.\nIf so, "
              "the device will not switch as expected once this configuration is downloaded.\n"
              "Continue anyway?");
    EXPECT_EQ(editor_->factory.calls, Calls{"Replicated 128x128 1"});
    EXPECT_EQ(logic.PopulatedCount(), 2);
    EXPECT_TRUE(apply_->ModelChanged());

    // No at the warning changes nothing.
    prompt.questions.clear();
    editor_->factory.calls.clear();
    topology_.choice = 2;
    // Without this the runner would set replication again from the first half of the test.
    topology_.replicated.reset();
    // No new answer is scripted for this call; the warning is shown again and the factory is not
    // asked.
    apply_->ChangeMatrixResource(topology_);
    EXPECT_EQ(prompt.questions.size(), 1u);
    EXPECT_TRUE(editor_->factory.calls.empty());
}

// Two questions stand before the dialog of a 4WR: whether its boards may be removed, and then
// whether its VMs may lose their connectors. The run count of 0 shows that a No to either one
// keeps the dialog closed.
TEST_F(MatrixResourceTest, NoToTheQuestionsEndsBeforeTheDialog) {
    // A 4WR with boards: first the question to remove them.
    Enclosure& quillet = AddEnclosure("Q", ZoCoreRootNode_4WR, 16, 0x700, {{0x0601, 1}});
    SetPopulationsLogic& logic = Open(quillet);
    apply_->ChangeMatrixResource(topology_);
    ASSERT_EQ(prompt.questions.size(), 1u);
    EXPECT_EQ(prompt.questions[0].text, ApplyT::kRemoveAllIoBoards);
    EXPECT_EQ(prompt.questions[0].icon, PromptIcon::Question);
    EXPECT_EQ(topology_.runs, 0);
    EXPECT_EQ(logic.PopulatedCount(), 1);

    // Yes empties the table; then the VMs are asked about.
    prompt.questions.clear();
    AddVM("Show", false);
    prompt.answers = {PromptAnswer::Yes, PromptAnswer::No};
    apply_->ChangeMatrixResource(topology_);
    EXPECT_EQ(prompt.questions.size(), 2u);
    // The Yes to the first question has already emptied the table, and the No to the second does
    // not bring the board back. The model is untouched, since OK has not been pressed.
    EXPECT_EQ(logic.PopulatedCount(), 0);
    EXPECT_EQ(topology_.runs, 0);
    EXPECT_EQ(Recorded(), Calls{});
}

// A 4WR with neither boards nor dependent VMs leaves nothing to ask about. Choice 1 is its 16x48
// shape, made as one matrix.
TEST_F(MatrixResourceTest, WithoutIOBoardsTheChangeIsMadeWithoutAsking) {
    Enclosure& bare = AddEnclosure("Bare", ZoCoreRootNode_4WR, 16, 0x700);
    Open(bare);
    topology_.choice = 1;
    apply_->ChangeMatrixResource(topology_);
    EXPECT_TRUE(prompt.questions.empty());
    EXPECT_EQ(editor_->factory.calls, Calls{"Split 1 16x48"});
    EXPECT_TRUE(apply_->ModelChanged());
}

// Type 1 is the 2RU and type 2 the 3RU; exactly one button is marked at a time, and choosing marks
// one and clears the other.
TEST(SaberinDialogLogic, TwoRUIsMarkedAtOpeningAndTheButtonsMarkOneType) {
    namespace Id = saberin_id;
    SaberinDialogLogic logic;
    EXPECT_EQ(logic.Type(), 1);
    EXPECT_TRUE(logic.State().Find(Id::k2RU)->checked);
    EXPECT_FALSE(logic.State().Find(Id::k3RU)->checked);
    EXPECT_EQ(logic.State().Find(Id::k2RU)->text, "Saberin 2RU");
    EXPECT_EQ(logic.State().Find(Id::k3RU)->text, "Saberin 3RU");
    logic.Choose(2);
    EXPECT_EQ(logic.Type(), 2);
    EXPECT_FALSE(logic.State().Find(Id::k2RU)->checked);
    EXPECT_TRUE(logic.State().Find(Id::k3RU)->checked);
    // A number that belongs to neither button is ignored, so the type stays 2.
    logic.Choose(7);
    EXPECT_EQ(logic.Type(), 2);
    logic.Choose(1);
    EXPECT_EQ(logic.Type(), 1);
}

}  // namespace
}  // namespace qv::ui
