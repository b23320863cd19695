// The logic of the matrix flags, participant priorities, sync participants
// and 422 configuration dialogs, without a display.

#include "ui/VMSettingsTestSupport.h"

#include <gtest/gtest.h>

#include "configfile/ModelSave.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/TextHelpers.h"
#include "model/Enclosure.h"
#include "model/Matrix.h"
#include "ui/dialogs/logic/MatrixFlagsLogic.h"
#include "ui/dialogs/logic/ParticipantSettingsLogic.h"
#include "ui/dialogs/logic/Pick422Logic.h"

namespace qv::ui {
namespace {

using test_support::CaptionPrompt;
using Flags = MatrixFlagsLogic;
using Priorities = ParticipantPrioritiesLogic;
using SettingsRow = ParticipantPrioritiesLogic::Row;
using Checks = std::vector<bool>;
using Names = std::vector<std::string>;

// The suite drives the flags dialog by calling its handlers in the order a user would: pick a row,
// edit by check box or by typed word, then OK. A row click also hands over the current text of the
// word field, which is why OnRowClicked takes a string beside the row index.
class MatrixFlagsLogicTest : public test_support::VMSettingsTest {};

// Typed words are cut to the four low bits that have a flag. 13 is binary 1101, so bits 0, 2 and 3
// are ticked and SYMETRIC stays off. 16 sets bit 4, which has no flag here, and so writes 0.
// Negative input is read as two's complement: -1 has every bit set and gives 15, while -2147483648
// has just bit 31 set and gives 0.
TEST_F(MatrixFlagsLogicTest, VMWordTypedInCustomMode) {
    OpenSample();
    VirtualMatrix& program = VM("Program");
    struct Case {
        const char* text;
        Checks checks;  // IMPLICIT, SYMETRIC, SYNC, ALIAS
        std::uint16_t written;
    };
    const Case cases[] = {
        {"13", {true, false, true, true}, 13},
        {"16", {false, false, false, false}, 0},
        {"-1", {true, true, true, true}, 15},
        {" 2 ", {false, true, false, false}, 2},
        {"-2147483648", {false, false, false, false}, 0},
        {"2147483647", {true, true, true, true}, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // OnOk writes into the same matrix on each pass, so its flags go back to 0 before the next
        // case is built.
        program.SetFlags(0);
        Flags logic(std::vector<VirtualMatrix*>{&program});
        // A row must be selected before a word is typed, since without one the word reaches no
        // editor. The "0" is what the field holds at that moment.
        ASSERT_EQ(logic.OnRowClicked(0, "0"), "");
        logic.OnModeClicked(Flags::Mode::Custom);
        ASSERT_EQ(logic.OnWordChanged(c.text), "");
        EXPECT_EQ(logic.State().Find(Flags::kFlags)->rows,
                  (Names{"IMPLICIT", "SYMETRIC", "SYNC", "ALIAS"}));
        EXPECT_EQ(logic.FlagChecks(), c.checks);
        logic.OnOk();
        EXPECT_EQ(program.GetFlags(), c.written);
    }
}

// The word field takes a decimal integer from -2147483648 to 2147483647. A refused text returns
// the message and leaves the word, the check boxes and the field text as they were before.
TEST_F(MatrixFlagsLogicTest, AWordThatIsNoSigned32BitIntegerIsRefusedAndChangesNothing) {
    OpenSample();
    VirtualMatrix& program = VM("Program");
    program.SetFlags(5);
    Flags logic(std::vector<VirtualMatrix*>{&program});
    ASSERT_EQ(logic.OnRowClicked(0, "0"), "");
    ASSERT_EQ(logic.Word(), 5u);
    // The two ten-digit numbers lie one step outside the signed range on either side. The
    // twenty-digit one would also overflow a 64-bit parse, so it checks that the overflow is
    // noticed and not wrapped.
    for (const char* text : {"12a", "", "-", "0x10", "1.5", "2147483648", "-2147483649",
                             "99999999999999999999"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(logic.OnWordChanged(text), "Enter an integer.");
        EXPECT_EQ(logic.Word(), 5u);
        // 5 is binary 0101, which ticks IMPLICIT and SYNC.
        EXPECT_EQ(logic.FlagChecks(), (Checks{true, false, true, false}));
        EXPECT_EQ(logic.State().Find(Flags::kWord)->text, "5");
    }
    // A row click reads the field first: with a bad text it is ignored.
    EXPECT_EQ(logic.OnRowClicked(0, "12a"), "Enter an integer.");
    // The value comes back as unsigned with the same bit pattern, so the lowest signed number
    // becomes bit 31 alone.
    EXPECT_EQ(Flags::ReadWord("-1").value, 0xFFFFFFFFu);
    EXPECT_EQ(Flags::ReadWord("-2147483648").value, 0x80000000u);
}

// OnOk writes the flags of every listed matrix, not just the edited one, so untouched rows have to
// carry their own words through: 1 and 3 come out as they went in.
TEST_F(MatrixFlagsLogicTest, ThreeVMsSyncOnTheSecondAndTheOthersRewrittenUnchanged) {
    OpenSample();
    std::vector<VirtualMatrix*> vms{&VM("Program"), &VM("Preview"), &VM("Intercom")};
    vms[0]->SetFlags(1);
    vms[1]->SetFlags(8);
    vms[2]->SetFlags(3);
    Flags logic(vms);
    EXPECT_EQ(logic.GetKind(), Flags::Kind::VirtualMatrix);
    EXPECT_EQ(logic.Title(), "Set Virtual Matrix Flags");
    ASSERT_EQ(logic.Columns().size(), 1u);
    EXPECT_EQ(logic.Columns()[0].heading, "VirtualMatrix");
    EXPECT_EQ(logic.Columns()[0].width, 100);
    EXPECT_EQ(logic.Rows(), (std::vector<Names>{{"Program"}, {"Preview"}, {"Intercom"}}));
    // The warning about other VMs belongs to physical matrices, whose flags are shared. With
    // virtual matrices the text and its icon stay hidden.
    EXPECT_FALSE(logic.State().Find(Flags::kWarning)->visible);
    EXPECT_FALSE(logic.State().Find(Flags::kWarningIcon)->visible);

    ASSERT_EQ(logic.OnRowClicked(1, "0"), "");
    EXPECT_EQ(logic.State().Find(Flags::kWord)->text, "8");
    // Flag index 2 is SYNC, bit 2, worth 4. Added to ALIAS, which is 8, it makes 12, and the word
    // field follows at once even though it is the check box that was clicked.
    logic.OnFlagClicked(2, true);
    EXPECT_EQ(logic.Word(), 12u);
    EXPECT_EQ(logic.State().Find(Flags::kWord)->text, "12");
    logic.OnOk();
    EXPECT_EQ(vms[0]->GetFlags(), 1);
    EXPECT_EQ(vms[1]->GetFlags(), 12);
    EXPECT_EQ(vms[2]->GetFlags(), 3);
}

// Each row keeps its own edited word while the selection moves about, and the matrices themselves
// are written by OnOk alone.
TEST_F(MatrixFlagsLogicTest, EditsStayPerRowAndCancelAppliesNothing) {
    OpenSample();
    std::vector<VirtualMatrix*> vms{&VM("Program"), &VM("Preview")};
    vms[0]->SetFlags(0);
    vms[1]->SetFlags(0);
    {
        Flags logic(vms);
        ASSERT_EQ(logic.OnRowClicked(0, "0"), "");
        logic.OnFlagClicked(0, true);
        // The "1" is the word row 0 was left with after its first flag was ticked. It is read on
        // behalf of the row being left and must not leak into row 1, which still shows no flags.
        ASSERT_EQ(logic.OnRowClicked(1, "1"), "");
        EXPECT_EQ(logic.FlagChecks(), (Checks{false, false, false, false}));
        logic.OnModeClicked(Flags::Mode::Custom);
        ASSERT_EQ(logic.OnWordChanged("8"), "");
        // Row 1 is left with "8" in the field. Row 0 then shows its own 1 again, and the next
        // click finds ALIAS still ticked in row 1.
        ASSERT_EQ(logic.OnRowClicked(0, "8"), "");
        EXPECT_EQ(logic.FlagChecks(), (Checks{true, false, false, false}));
        EXPECT_EQ(logic.State().Find(Flags::kWord)->text, "1");
        ASSERT_EQ(logic.OnRowClicked(1, "1"), "");
        EXPECT_EQ(logic.FlagChecks(), (Checks{false, false, false, true}));
        // Cancel: the logic goes without OK.
    }
    EXPECT_EQ(vms[0]->GetFlags(), 0);
    EXPECT_EQ(vms[1]->GetFlags(), 0);
}

// The two modes are exclusive: Standard enables the flag list and disables the word field, Custom
// does the reverse. Switching needs no selected row.
TEST_F(MatrixFlagsLogicTest, StandardAndCustomEnableTheirControls) {
    OpenSample();
    Flags logic(std::vector<VirtualMatrix*>{&VM("Program")});
    const auto enabled = [&logic](int id) { return logic.State().Find(id)->enabled; };
    // At first: Standard, word 0, no row, no flags.
    EXPECT_TRUE(logic.State().Find(Flags::kStandard)->checked);
    EXPECT_FALSE(logic.State().Find(Flags::kCustom)->checked);
    EXPECT_TRUE(enabled(Flags::kFlags));
    EXPECT_FALSE(enabled(Flags::kWord));
    EXPECT_EQ(logic.State().Find(Flags::kWord)->text, "0");
    EXPECT_EQ(logic.SelectedRow(), -1);
    EXPECT_TRUE(logic.State().Find(Flags::kFlags)->rows.empty());
    logic.OnModeClicked(Flags::Mode::Custom);
    EXPECT_FALSE(enabled(Flags::kFlags));
    EXPECT_TRUE(enabled(Flags::kWord));
    EXPECT_TRUE(logic.State().Find(Flags::kCustom)->checked);
    logic.OnModeClicked(Flags::Mode::Standard);
    EXPECT_TRUE(enabled(Flags::kFlags));
    EXPECT_FALSE(enabled(Flags::kWord));
    // Without a row, flag clicks and words change no editor.
    logic.OnFlagClicked(0, true);
    // The text is a valid integer, so no message comes back, but with no row selected there is no
    // editor to take the 7.
    EXPECT_EQ(logic.OnWordChanged("7"), "");
    EXPECT_TRUE(logic.FlagChecks().empty());
    // The editor of row 0 still holds the low four bits of the matrix's flags, which shows that
    // neither the click nor the typed word reached it.
    EXPECT_EQ(logic.Editor(0).GetFlagWord(), VM("Program").GetFlags() & 0xFu);
}

TEST_F(MatrixFlagsLogicTest, PhysicalMatrixRowsAndASignalWithoutMatrix) {
    OpenSample();
    // The flag definitions are set through static calls and are not part of one dialog logic, so a
    // set installed by another test could still be in force. Resetting gives the default names
    // that are expected further down.
    PhysicalMatrixFlagTarget::ResetDefinitions();
    VirtualMatrix& loose = MakeUnassociatedVM("Loose", 9, {"V", "L"});
    VirtualMatrix& program = VM("Program");
    {
        // Passing a single matrix by reference, and not a vector of pointers, selects the physical
        // kind. The rows are then the signals of that one VM.
        Flags logic(program);
        EXPECT_EQ(logic.GetKind(), Flags::Kind::PhysicalMatrix);
        EXPECT_EQ(logic.Title(), "Set Physical Matrix Flags");
        EXPECT_TRUE(logic.State().Find(Flags::kWarning)->visible);
        EXPECT_TRUE(logic.State().Find(Flags::kWarningIcon)->visible);
        EXPECT_EQ(logic.State().Find(Flags::kWarning)->text,
                  "The Physical matrix flags you set here will affect all other VMs that use the "
                  "same physical matrices.");
        ASSERT_EQ(logic.Columns().size(), 3u);
        EXPECT_EQ(logic.Columns()[0].heading, "Signal");
        EXPECT_EQ(logic.Columns()[0].width, 75);
        EXPECT_EQ(logic.Columns()[1].heading, "Enclosure");
        EXPECT_EQ(logic.Columns()[2].heading, "Matrix");
        ASSERT_EQ(logic.Rows().size(), 3u);
        std::vector<ZoSignal*> signals;
        program.GetSignals(signals);
        for (std::size_t i = 0; i < signals.size(); ++i) {
            // The expected enclosure and matrix names are looked up through the VM's own signal
            // map. The rows must therefore come in the order GetSignals returns, or the comparison
            // by index fails.
            const Matrix* matrix = program.GetSignalMatrixMap().at(signals[i]);
            EXPECT_EQ(logic.Rows()[i],
                      (Names{signals[i]->GetName(), matrix->GetEnclosure()->GetName(),
                             matrix->GetName()}));
        }
    }
    // A signal with no matrix still gets a row, with placeholder names in the last two columns,
    // and its flags can be edited like those of others.
    Flags logic(loose);
    ASSERT_EQ(logic.Rows().size(), 2u);
    for (const Names& row : logic.Rows()) {
        EXPECT_EQ(row[1], "unknown enclosure");
        EXPECT_EQ(row[2], "unknown matrix");
    }
    ASSERT_EQ(logic.OnRowClicked(1, "0"), "");
    EXPECT_EQ(logic.State().Find(Flags::kFlags)->rows, (Names{"NO DM", "TRANSPOSE"}));
    // Flag index 1 is TRANSPOSE, bit 1, so the second signal ends with the word 2. The first
    // signal was never selected and keeps 0.
    logic.OnFlagClicked(1, true);
    logic.OnOk();
    std::vector<ZoSignal*> signals;
    loose.GetSignals(signals);
    EXPECT_EQ(loose.GetSignalPMFlags(signals[0]), 0u);
    EXPECT_EQ(loose.GetSignalPMFlags(signals[1]), 2u);
}

// List position and bit number are independent. The rows follow the order of the definitions,
// while each definition names its own bit: LOCK is bit 4, NO DM bit 0 and TOP bit 31.
TEST_F(MatrixFlagsLogicTest, DatabaseFlagDefinitionsInTheirOrder) {
    OpenSample();
    PhysicalMatrixFlagTarget::SetDefinitions(
        {BitFlag("LOCK", 4, false), BitFlag("NO DM", 0, false), BitFlag("TOP", 31, false)});
    VirtualMatrix& program = VM("Program");
    Flags logic(program);
    ASSERT_EQ(logic.OnRowClicked(0, "0"), "");
    EXPECT_EQ(logic.State().Find(Flags::kFlags)->rows, (Names{"LOCK", "NO DM", "TOP"}));
    logic.OnModeClicked(Flags::Mode::Custom);
    ASSERT_EQ(logic.OnWordChanged("-1"), "");
    EXPECT_EQ(logic.FlagChecks(), (Checks{true, true, true}));
    // The typed word is kept whole until a row click, so it still includes bits that no definition
    // covers.
    EXPECT_EQ(logic.Word(), 0xFFFFFFFFu);
    // The field shows the word the row now holds after a round trip.
    ASSERT_EQ(logic.OnRowClicked(0, "-1"), "");
    // After the click just the defined bits remain: 0x80000000 + 0x10 + 0x1 = 0x80000011. The
    // field prints that as a signed number, -2147483648 + 17 = -2147483631, and OnOk stores the
    // same bits.
    EXPECT_EQ(logic.State().Find(Flags::kWord)->text, "-2147483631");
    logic.OnOk();
    std::vector<ZoSignal*> signals;
    program.GetSignals(signals);
    EXPECT_EQ(program.GetSignalPMFlags(signals[0]), 0x80000011u);
}

// --- Participant priorities -------------------------------------------------------------

class PrioritiesLogicTest : public test_support::VMSettingsTest {
protected:
    // Picks the level and value columns out of the rows, so that a test can compare the whole
    // priority state in one line without the names and IDs.
    std::vector<std::pair<std::string, std::string>> Levels(const Priorities& logic) {
        std::vector<std::pair<std::string, std::string>> levels;
        for (const SettingsRow& row : logic.Rows()) levels.emplace_back(row[2], row[3]);
        return levels;
    }
    using Levels_ = std::vector<std::pair<std::string, std::string>>;
    // The logic gets this prompt by reference and asks its questions through it. Tests queue the
    // answers beforehand and afterwards read the recorded questions and messages. It is declared
    // in the fixture so that it outlives the logic built in each test.
    CaptionPrompt prompt;
};

// The value decides the level text: 0 is Master, 255 is None, and a value in between, such as 7,
// is Back-Up.
TEST_F(PrioritiesLogicTest, RowsColumnsAndRadios) {
    OpenTrio();
    Priorities logic(&VM("Trio"), prompt);
    ASSERT_TRUE(logic.IsEditable());
    ASSERT_EQ(logic.Columns().size(), 4u);
    const std::pair<const char*, int> columns[] = {{"Participant Name", 134},
                                                   {"Participant ID", 100},
                                                   {"Priority Level", 100},
                                                   {"Priority Value", 100}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(logic.Columns()[i].heading, columns[i].first);
        EXPECT_EQ(logic.Columns()[i].width, columns[i].second);
    }
    EXPECT_EQ(logic.Rows(), (std::vector<SettingsRow>{{"RTR-A", "0x001001", "Master", "0"},
                                              {"RTR-B", "0x001002", "None", "255"},
                                              {"RTR-C", "0x001003", "None", "255"}}));
    // The three radios act on the selected row, so they stay disabled until there is one. Submit
    // does not depend on a selection.
    for (int id : {Priorities::kMaster, Priorities::kBackUp, Priorities::kNoPriority}) {
        EXPECT_FALSE(logic.State().Find(id)->enabled) << id;
    }
    EXPECT_TRUE(logic.State().Find(Priorities::kSubmit)->enabled);
    const std::pair<int, int> clicks[] = {
        {0, Priorities::kMaster}, {1, Priorities::kNoPriority}};
    for (const auto& [row, radio] : clicks) {
        logic.OnRowClicked(row);
        for (int id : {Priorities::kMaster, Priorities::kBackUp, Priorities::kNoPriority}) {
            EXPECT_TRUE(logic.State().Find(id)->enabled);
            EXPECT_EQ(logic.State().Find(id)->checked, id == radio) << row << " " << id;
        }
    }
    // Row 1 is still selected from the loop above. Leaving it and coming back must show the edited
    // level, not the one the VM has stored.
    logic.OnBackUp();
    logic.OnRowClicked(0);
    logic.OnRowClicked(1);
    EXPECT_TRUE(logic.State().Find(Priorities::kBackUp)->checked);
    EXPECT_EQ(Priorities::LevelText(7), "Back-Up");
}

// A new back-up always takes value 1 and moves the earlier ones down. RTR-B starts at 1 and
// becomes 2 when RTR-C is chosen. Making RTR-B the master then drops the old master to None, 255,
// and leaves RTR-C at 1. The VM sees none of this until OnSubmit.
TEST_F(PrioritiesLogicTest, BackUpsMasterAndSubmit) {
    OpenTrio();
    VirtualMatrix& trio = VM("Trio");
    Priorities logic(&trio, prompt);
    logic.OnRowClicked(1);
    logic.OnBackUp();
    EXPECT_EQ(Levels(logic), (Levels_{{"Master", "0"}, {"Back-Up", "1"}, {"None", "255"}}));
    logic.OnRowClicked(2);
    logic.OnBackUp();
    EXPECT_EQ(Levels(logic), (Levels_{{"Master", "0"}, {"Back-Up", "2"}, {"Back-Up", "1"}}));
    // Back-Up on a row that is already 1 changes nothing.
    logic.OnBackUp();
    EXPECT_EQ(Levels(logic), (Levels_{{"Master", "0"}, {"Back-Up", "2"}, {"Back-Up", "1"}}));
    logic.OnRowClicked(1);
    logic.OnMaster();
    EXPECT_EQ(Levels(logic), (Levels_{{"None", "255"}, {"Master", "0"}, {"Back-Up", "1"}}));
    EXPECT_TRUE(logic.OnSubmit());
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_EQ(PriorityValues(trio), (std::map<std::string, int>{
                                    {"RTR-A", 255}, {"RTR-B", 0}, {"RTR-C", 1}}));
}

// Taking the priority from the master row would leave the VM without a master, so the logic asks
// first and then falls back to the master stored in the VM. Here that is RTR-A throughout, because
// nothing is submitted.
TEST_F(PrioritiesLogicTest, NoPriorityOnTheMasterAsksForTheDefaultMaster) {
    OpenTrio();
    VirtualMatrix& trio = VM("Trio");
    Priorities logic(&trio, prompt);
    // Cancel in "Attention!" changes nothing.
    logic.OnRowClicked(0);
    prompt.answers = {PromptAnswer::Cancel};
    logic.OnNoPriority();
    ASSERT_EQ(prompt.questions.size(), 1u);
    EXPECT_EQ(prompt.questions[0].text, "This will cause the default Master to be chosen for you.");
    EXPECT_EQ(prompt.questions[0].caption, "Attention!");
    EXPECT_EQ(Levels(logic), (Levels_{{"Master", "0"}, {"None", "255"}, {"None", "255"}}));
    // OK: the stored master's row becomes master again.
    prompt.answers = {PromptAnswer::Ok};
    logic.OnNoPriority();
    EXPECT_EQ(Levels(logic), (Levels_{{"Master", "0"}, {"None", "255"}, {"None", "255"}}));
    // A row made master gives way to the stored one.
    logic.OnRowClicked(2);
    logic.OnMaster();
    prompt.answers = {PromptAnswer::Ok};
    logic.OnNoPriority();
    EXPECT_EQ(Levels(logic), (Levels_{{"Master", "0"}, {"None", "255"}, {"None", "255"}}));
    EXPECT_TRUE(prompt.messages.empty());
    // "No Priority" on another row asks nothing.
    logic.OnRowClicked(1);
    logic.OnBackUp();
    logic.OnNoPriority();
    // The three questions are the Cancel and the two OKs above. The last OnNoPriority was on a
    // back-up row and added none.
    EXPECT_EQ(prompt.questions.size(), 3u);
    EXPECT_EQ(Levels(logic), (Levels_{{"Master", "0"}, {"None", "255"}, {"None", "255"}}));
}

// The default master is found by comparing its ID with the text in the rows. The rows were built
// while RTR-A had 0x001001, so after the change its ID matches none of them.
TEST_F(PrioritiesLogicTest, NoRowMatchingTheStoredMasterGivesTheWarning) {
    OpenTrio();
    VirtualMatrix& trio = VM("Trio");
    Priorities logic(&trio, prompt);
    // The stored master's ID no longer matches its row's text.
    Router("RTR-A").SetQvNetID(0x1009);
    logic.OnRowClicked(0);
    prompt.answers = {PromptAnswer::Ok};
    logic.OnNoPriority();
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text,
              "Unable to find default Master VM.  You'll need to\n assign one manually.");
    EXPECT_EQ(prompt.messages[0].caption, "Warning");
    // The selected row has already lost its priority when the search fails, so the list is left
    // with no master at all, which is the state the next OnSubmit has to refuse.
    EXPECT_EQ(Levels(logic), (Levels_{{"None", "255"}, {"None", "255"}, {"None", "255"}}));
    // Submit without a master keeps the dialog open and the VM as it was.
    const auto before = PriorityValues(trio);
    EXPECT_FALSE(logic.OnSubmit());
    ASSERT_EQ(prompt.messages.size(), 2u);
    EXPECT_EQ(prompt.messages[1].text, "You must choose a master first.");
    EXPECT_EQ(prompt.messages[1].caption, "VM Master Priority Error");
    EXPECT_EQ(PriorityValues(trio), before);
}

// OnSubmit returns true here even though the VM refused: the dialog closes after the message,
// unlike the case of a missing master, where it returns false so that the user can go on editing.
TEST_F(PrioritiesLogicTest, ARefusalByTheVMRestoresTheSavedPriorities) {
    OpenTrio();
    VirtualMatrix& trio = VM("Trio");
    Priorities logic(&trio, prompt);
    logic.OnRowClicked(2);
    logic.OnMaster();
    // RTR-C stops taking part while the dialog is open: the VM refuses.
    trio.DissociateEnclosure(&Router("RTR-C"));
    // The values are taken after the enclosure has left, because that is the VM's state at the
    // moment of submitting and the one the restore has to end in.
    const auto before = PriorityValues(trio);
    EXPECT_TRUE(logic.OnSubmit());
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text,
              "Error in assigning new priority settings.\nThe original settings will be "
              "restored.");
    EXPECT_EQ(prompt.messages[0].caption, "VM Master Priority Error");
    EXPECT_EQ(PriorityValues(trio), before);
    EXPECT_EQ(PriorityValues(trio).at("RTR-A"), 0);
}

TEST_F(PrioritiesLogicTest, CancelRestoresTheSavedPrioritiesAndMarksNothing) {
    OpenTrio();
    VirtualMatrix& trio = VM("Trio");
    const auto saved = PriorityValues(trio);
    {
        Priorities logic(&trio, prompt);
        logic.OnRowClicked(1);
        logic.OnMaster();
        // Changed behind the dialog: Cancel puts the saved map back.
        ASSERT_TRUE(trio.SetParticipantPriority(&Router("RTR-C"), 4));
        logic.OnCancel();
    }
    EXPECT_EQ(PriorityValues(trio), saved);
    // An unchanged VM is left as it is, priorities not marked as set by hand.
    VirtualMatrix& loose = MakeUnassociatedVM("Loose", 9, {"V"});
    // The flag is read before the dialog logic exists, so the comparison after OnCancel covers
    // both the constructor and the cancel.
    const bool defined = loose.ArePrioritiesDefined();
    Priorities logic(&loose, prompt);
    logic.OnCancel();
    EXPECT_EQ(loose.ArePrioritiesDefined(), defined);
}

// Back-up values have to stay below 255, since that number means None and a row pushed onto it
// would silently stop being a back-up.
TEST_F(PrioritiesLogicTest, BackUpValuesNeverReachNoPriority) {
    OpenTrio();
    Priorities logic(&VM("Trio"), prompt);
    // Each row in turn takes 1 and pushes the others: first 1, then 2 and 1, then 3, 2 and 1. Row
    // 0 was the master and gives that up, so the list has no master from here on.
    for (int row : {0, 1, 2}) {
        logic.OnRowClicked(row);
        logic.OnBackUp();
    }
    EXPECT_EQ(Levels(logic), (Levels_{{"Back-Up", "3"}, {"Back-Up", "2"}, {"Back-Up", "1"}}));
    // Taking turns between the two lower rows pushes the first one down.
    for (int turn = 0; turn < 600; ++turn) {
        logic.OnRowClicked(1 + turn % 2);
        logic.OnBackUp();
        const SettingsRow& first = logic.Rows()[0];
        ASSERT_EQ(first[2], "Back-Up") << turn;
        ASSERT_LE(ParseDecimal(first[3]), 254u) << turn;
        ASSERT_GE(ParseDecimal(first[3]), 3u) << turn;
    }
    // The last turn is 599, which is odd and so picks row 2. That row therefore holds 1 and row 1
    // holds 2.
    EXPECT_EQ(logic.Rows()[2][3], "1");
    EXPECT_EQ(logic.Rows()[1][3], "2");
}

// A VM that fails validation and a null pointer are treated alike: two lines of text take the
// place of the participants and each handler becomes a no-op.
TEST_F(PrioritiesLogicTest, AnInvalidVMShowsTheTwoLinesAndChangesNothing) {
    OpenTrio();
    VirtualMatrix& loose = MakeUnassociatedVM("Loose", 9, {"V", "L"});
    // The cast gives both list elements the same type. A bare nullptr beside a VirtualMatrix
    // pointer would keep the loop's initializer list from being deduced.
    for (VirtualMatrix* vm : {&loose, static_cast<VirtualMatrix*>(nullptr)}) {
        Priorities logic(vm, prompt);
        EXPECT_FALSE(logic.IsEditable());
        EXPECT_EQ(logic.Lines(), (Names{"This VM did not pass it's own Validation test.",
                                        "No participant information is available."}));
        ASSERT_EQ(logic.Columns().size(), 1u);
        EXPECT_EQ(logic.Columns()[0].heading, "");
        EXPECT_EQ(logic.Columns()[0].width, 400);
        for (int id : {Priorities::kList, Priorities::kMaster, Priorities::kBackUp,
                       Priorities::kNoPriority, Priorities::kSubmit}) {
            EXPECT_FALSE(logic.State().Find(id)->enabled) << id;
        }
        logic.OnRowClicked(0);
        logic.OnMaster();
        // Submit returns false without the message about a missing master, as the empty message
        // list after the loop confirms.
        EXPECT_FALSE(logic.OnSubmit());
        logic.OnCancel();
    }
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_TRUE(loose.GetParticipantPriorities().empty());
}

// --- Sync participants ----------------------------------------------------------------------

class SyncLogicTest : public test_support::VMSettingsTest {};

// When the VM has stored sync settings, the list shows the participants named in them, here just
// RTR-B, and not all three of the trio.
TEST_F(SyncLogicTest, TitleEntriesAndOkByName) {
    OpenTrio();
    VirtualMatrix& trio = VM("Trio");
    ASSERT_TRUE(trio.SetSyncParticipants({{&Router("RTR-B"), true}}));
    ParticipantSyncLogic logic(&trio);
    EXPECT_EQ(logic.Title(), "Trio Participants");
    EXPECT_TRUE(logic.IsEditable());
    EXPECT_EQ(logic.State().Find(ParticipantSyncLogic::kList)->rows, (Names{"RTR-B"}));
    EXPECT_EQ(logic.Checks(), (Checks{true}));
    logic.OnCheck(0, false);
    logic.OnOk();
    EXPECT_FALSE(trio.IsSyncParticipant(&Router("RTR-B")));
    // No participant is synchronous now: the VM is not synchronous, and
    // every participant reads not synchronous.
    EXPECT_FALSE(trio.IsSync());
    SyncParticipantMap after;
    trio.GetSyncParticipants(after);
    // All three participants are reported now, although the dialog listed one. Turning off the
    // last synchronous one affects the whole VM, not just the entry that was shown.
    EXPECT_EQ(after.size(), 3u);
    for (const auto& [enclosure, on] : after) EXPECT_FALSE(on) << enclosure->GetName();
}

// With no stored settings the list falls back to every participant, and the boxes start out
// unticked because the VM is not synchronous.
TEST_F(SyncLogicTest, EveryParticipantWithoutStoredSettingsAndTheSyncFlagAfterOk) {
    OpenTrio();
    VirtualMatrix& trio = VM("Trio");
    trio.SetSync(false);
    ParticipantSyncLogic logic(&trio);
    EXPECT_EQ(logic.State().Find(ParticipantSyncLogic::kList)->rows,
              (Names{"RTR-A", "RTR-B", "RTR-C"}));
    EXPECT_EQ(logic.Checks(), (Checks{false, false, false}));
    // Ticking and unticking the same box ends where it began. What counts at OK is the final state
    // against the one shown, not whether a box was touched.
    logic.OnCheck(2, true);
    logic.OnCheck(2, false);
    logic.OnOk();
    for (const char* name : {"RTR-A", "RTR-B", "RTR-C"}) {
        EXPECT_FALSE(trio.IsSyncParticipant(&Router(name))) << name;
    }
    // The boxes as they were shown: OK changes nothing, the VM stays without
    // its SYNC flag (with it and no participant synchronous, a participant
    // that keeps time could not be saved as not synchronous).
    EXPECT_FALSE(trio.IsSync());
    // A box ticked makes the VM synchronous on that participant alone.
    ParticipantSyncLogic tick(&trio);
    tick.OnCheck(1, true);
    tick.OnOk();
    EXPECT_TRUE(trio.IsSync());
    EXPECT_TRUE(trio.IsSyncParticipant(&Router("RTR-B")));
    EXPECT_FALSE(trio.IsSyncParticipant(&Router("RTR-A")));
}

// Unticking every participant of a synchronous VM, or OK on a VM whose
// participants keep time and are shown unticked: the VM is not synchronous
// afterwards, and the document saves it.
TEST_F(SyncLogicTest, NoParticipantTickedLeavesAVMThatIsNotSynchronous) {
    OpenTrio();
    VirtualMatrix& trio = VM("Trio");
    Enclosure& a = Router("RTR-A");
    // The insert is checked by its returned board number, and the next line confirms that RTR-A
    // now keeps time. Without that board the cases below would not reach the situation they are
    // about.
    ASSERT_EQ(a.InsertCPUBoard(0x0303, 2), 0x0303);  // vertical timing
    ASSERT_TRUE(a.HasVertTimingBoard());
    for (const bool untick : {false, true}) {
        SCOPED_TRACE(untick ? "every box unticked" : "OK as shown");
        // The two passes start from opposite states. The first stops sync and presses OK without a
        // click; the second makes RTR-B synchronous and then clears each box. Both have to end in
        // the same place.
        if (untick) {
            ASSERT_TRUE(trio.SetSyncParticipants({{&Router("RTR-B"), true}}));
        } else {
            trio.StopSync();
        }
        ParticipantSyncLogic logic(&trio);
        ASSERT_TRUE(logic.IsEditable());
        if (untick) {
            for (std::size_t i = 0; i < logic.Checks().size(); ++i) logic.OnCheck(static_cast<int>(i), false);
        }
        logic.OnOk();
        EXPECT_FALSE(trio.IsSync());
        SyncParticipantMap sync;
        trio.GetSyncParticipants(sync);
        for (const auto& [enclosure, on] : sync) EXPECT_FALSE(on) << enclosure->GetName();
        ExceptionAccumulator errors;
        // Saving is the real check that the resulting state is consistent. The return value and
        // the error count are tested separately, so a save that succeeds but records an error also
        // fails here.
        EXPECT_TRUE(SaveModelToFile(Doc().GetModel(), (dir_ / "trio.zcf").string(), {}, errors));
        EXPECT_EQ(errors.Count(), 0);
    }
}

// The message is carried as four rows of the participant list itself, which is disabled along with
// OK. Calling the handlers anyway must leave the VM's flags as they were.
TEST_F(SyncLogicTest, AnInvalidVMShowsTheFourLinesAndDisablesOk) {
    OpenTrio();
    VirtualMatrix& loose = MakeUnassociatedVM("Loose", 9, {"V"});
    const std::uint16_t flags = loose.GetFlags();
    ParticipantSyncLogic logic(&loose);
    EXPECT_EQ(logic.Title(), "Loose Participants");
    EXPECT_FALSE(logic.IsEditable());
    EXPECT_EQ(logic.State().Find(ParticipantSyncLogic::kList)->rows,
              (Names{"This VM did not pass it's own", "Validation test.",
                     "No participant information", "is available."}));
    EXPECT_FALSE(logic.State().Find(ParticipantSyncLogic::kList)->enabled);
    EXPECT_FALSE(logic.State().Find(ParticipantSyncLogic::kOk)->enabled);
    logic.OnCheck(0, true);
    logic.OnOk();
    EXPECT_EQ(loose.GetFlags(), flags);
    // A null VM has no name to build a title from, so the title is empty.
    EXPECT_EQ(ParticipantSyncLogic(nullptr).Title(), "");
}

// --- 422 configuration ----------------------------------------------------------------------

Pick422Logic::Catalogue FakeCatalogue(Names names) {
    Pick422Logic::Catalogue catalogue;
    catalogue.names = std::move(names);
    catalogue.describe = [](const std::string& name) { return "about " + name; };
    return catalogue;
}

// These names are not in alphabetical order, so the sorted rows expected below can come only from
// the logic. Their number matters too: the dialog accepts exactly four.
const Names kFour{"422_X_PTP_Y_Fan", "422_PointToPoint", "422_Fanout", "422_X_Fan_Y_PTP"};
// The same text is shown in two situations: when the catalogue does not hold four names, and when
// a chosen name has no picture.
constexpr const char* kNot422 =
    "The INI file has other than 4 AggregateSignals with 422 constituents.  This version of "
    "QvTessaly can only handle the 422 Aggregates that are equivalent to the INI v4.10.1.  "
    "Contact Ravelle Tech Support for assistance";

TEST(Pick422LogicTest, OpenedWithFanoutAndChoosingAnother) {
    CaptionPrompt prompt;
    Pick422Logic logic("422_Fanout", FakeCatalogue(kFour), prompt);
    // The reference is held while the selection changes, so the later lines read the rows and the
    // selection from the live control state and not from a copy.
    const ControlState& list = *logic.State().Find(Pick422Logic::kList);
    EXPECT_EQ(list.rows,
              (Names{"422_Fanout", "422_PointToPoint", "422_X_Fan_Y_PTP", "422_X_PTP_Y_Fan"}));
    EXPECT_EQ(list.selection, 0);
    EXPECT_EQ(logic.Picture(), 306);
    EXPECT_EQ(logic.Description(), "about 422_Fanout");
    EXPECT_EQ(logic.GetSelectedSignal(), "422_Fanout");
    // Each pair is a row of the sorted list and its picture number. Row 2 comes last, which makes
    // 422_X_Fan_Y_PTP the choice in force when the loop ends.
    const std::pair<int, int> pictures[] = {{3, 310}, {1, 307}, {2, 309}};
    for (const auto& [entry, picture] : pictures) {
        logic.OnSelectionChanged(entry);
        EXPECT_EQ(logic.Picture(), picture);
        EXPECT_EQ(logic.GetSelectedSignal(), list.rows[static_cast<std::size_t>(entry)]);
        EXPECT_EQ(logic.Description(), "about " + list.rows[static_cast<std::size_t>(entry)]);
    }
    // An index of -1 means that nothing is selected. It is ignored and the previous choice stays.
    logic.OnSelectionChanged(-1);
    EXPECT_EQ(logic.GetSelectedSignal(), "422_X_Fan_Y_PTP");
    EXPECT_TRUE(prompt.messages.empty());
}

TEST(Pick422LogicTest, OtherThanFourAggregatesGiveTheMessageAndAnEmptyList) {
    // The counts tried are zero, three and five, so both sides of the required four are covered.
    // The lambda copies the constant list before adding a fifth name.
    for (const Names& names : {Names{}, Names{"422_Fanout", "422_PointToPoint", "422_X_Fan_Y_PTP"},
                               [] {
                                   Names five = kFour;
                                   five.push_back("422_Extra");
                                   return five;
                               }()}) {
        CaptionPrompt prompt;
        Pick422Logic logic("422_Fanout", FakeCatalogue(names), prompt);
        ASSERT_EQ(prompt.messages.size(), 1u) << names.size();
        EXPECT_EQ(prompt.messages[0].text, kNot422);
        EXPECT_EQ(prompt.messages[0].caption, "");
        EXPECT_TRUE(logic.State().Find(Pick422Logic::kList)->rows.empty());
        EXPECT_EQ(logic.State().Find(Pick422Logic::kList)->selection, -1);
        // With nothing selected the picture is 307, the same number 422_PointToPoint has. The name
        // passed in is still returned, so closing the dialog does not change the signal.
        EXPECT_EQ(logic.Picture(), 307);
        EXPECT_EQ(logic.GetSelectedSignal(), "422_Fanout");
    }
}

// An unknown current name is not an error: no message appears, the description is empty, and the
// name is handed back until the user picks an entry.
TEST(Pick422LogicTest, ACurrentNameNotInTheListSelectsNothingAndComesBackUnchanged) {
    CaptionPrompt prompt;
    Pick422Logic logic("422-A", FakeCatalogue(kFour), prompt);
    EXPECT_EQ(logic.State().Find(Pick422Logic::kList)->selection, -1);
    EXPECT_EQ(logic.Picture(), 307);
    EXPECT_EQ(logic.Description(), "");
    EXPECT_EQ(logic.GetSelectedSignal(), "422-A");
    EXPECT_TRUE(prompt.messages.empty());
}

// The list still has four names, so it passes the count check and the gap shows up later, when the
// entry is picked. The logic then puts back the earlier row, picture, description and signal
// together.
TEST(Pick422LogicTest, AnAggregateWithoutAPictureKeepsTheChoice) {
    CaptionPrompt prompt;
    Names names = kFour;
    names[2] = "422_Mixed";  // in place of "422_Fanout"
    Pick422Logic logic("422_X_PTP_Y_Fan", FakeCatalogue(names), prompt);
    ASSERT_EQ(logic.Picture(), 310);
    const ControlState& list = *logic.State().Find(Pick422Logic::kList);
    // Once sorted, 422_Mixed comes before 422_PointToPoint and takes row 0, while the current
    // signal sits in row 3, where the selection has to return.
    ASSERT_EQ(list.rows[0], "422_Mixed");
    logic.OnSelectionChanged(0);
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, kNot422);
    EXPECT_EQ(logic.Picture(), 310);
    EXPECT_EQ(logic.GetSelectedSignal(), "422_X_PTP_Y_Fan");
    EXPECT_EQ(list.selection, 3);
    EXPECT_EQ(logic.Description(), "about 422_X_PTP_Y_Fan");
}

}  // namespace
}  // namespace qv::ui
