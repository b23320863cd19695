/*
 * Exercises the commands that create, edit, join, group and bind virtual matrices, without showing
 * a real dialog. Each test first queues answers in dialogs_ and ports_.prompt, then runs the
 * command through registry_ or calls its function directly, and last reads what was recorded:
 * dialogs shown, questions, messages and view hints. The answers must be queued before the call,
 * since the command takes them while it runs, and a dialog that finds its queue empty behaves as
 * cancelled. Records pile up within a test, so one with several phases calls ClearRecords before
 * it checks a later phase.
 */
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppPreferences.h"
#include "app/HardwareCommands.h"
#include "app/HardwareTexts.h"
#include "app/MetaVMCommands.h"
#include "app/OperationTexts.h"
#include "app/VMCommandsTestSupport.h"
#include "app/VirtualMatrixCommands.h"
#include "app/VirtualMatrixTexts.h"
#include "foundation/TextHelpers.h"
#include "model/Enclosure.h"
#include "model/Matrix.h"
#include "model/QRD_Controller.h"

namespace qv {
namespace {

using test_support::VMCommandsTest;
using VirtualMatrixCommandsTest = VMCommandsTest;

// --- Add and edit a VM ------------------------------------------------------------------------

TEST_F(VirtualMatrixCommandsTest, AddOnAModelWithoutEnclosuresCreatesTheVMWithoutAssociations) {
    // An answer edits the dialog's fields in place, and returning true stands for OK.
    // "NoSuchSignal" names no signal and is dropped without a message: three names go in, and the
    // VM below holds only V and L.
    dialogs_.assignAnswers.push_back([](AssignSignalsFields& fields) {
        fields.name = "Feeds";
        fields.signalNames = {"V", "L", "NoSuchSignal"};
        fields.sync = true;
        return true;
    });
    ASSERT_TRUE(registry_.Invoke(CommandId::kAddVirtualMatrix));
    ASSERT_EQ(dialogs_.assignShown.size(), 1u);
    // The record is taken as the dialog opens, before the script edits the fields. That is why the
    // name here is still the placeholder although the answer typed "Feeds".
    const AssignSignalsFields& shown = dialogs_.assignShown[0];
    EXPECT_EQ(shown.number, 0);
    EXPECT_EQ(shown.name, "????");
    EXPECT_FALSE(shown.specifyMatrices);
    EXPECT_TRUE(shown.signalNames.empty());
    // With no enclosure in the model there is no matrix to offer, which goes with the unchecked
    // specifyMatrices box above.
    EXPECT_EQ(dialogs_.matrixCounts[0], 0u);

    VirtualMatrix& vm = VM("Feeds");
    EXPECT_EQ(vm.GetNumber(), 0);
    EXPECT_EQ(vm.GetAbbreviation(), VMText::kNewVMDescription);
    EXPECT_EQ(SignalNames(vm), (std::vector<std::string>{"V", "L"}));
    EXPECT_TRUE(vm.IsSync());
    // "EnableDuplicateConnectors" is off: duplicates are checked.
    EXPECT_TRUE(vm.ChecksDuplicateConnectors());
    EXPECT_EQ(Doc().GetCurrentTab(), ZoDocument::kVirtualMatrixTab);
    EXPECT_EQ(Doc().GetSelectedNodeName(), "Feeds");
    // The order matters: the hint for showing the VM tab goes out before the VM exists, and
    // NodeAdded follows once it does. The cancelled case further down gets the first hint without
    // the second.
    EXPECT_EQ(Hints().Kinds(), (std::vector<ZoViewHintKind>{ZoViewHintKind::SelectByName,
                                                            ZoViewHintKind::NodeAdded}));
    EXPECT_EQ(Hints().hints.back().nodeId, vm.GetId());
    EXPECT_TRUE(Doc().IsModified());
    // The box was left unchecked: no association dialog follows.
    EXPECT_TRUE(dialogs_.associationsShown.empty());
}

TEST_F(VirtualMatrixCommandsTest, ANewVMNamedWithThePlaceholderGoesThroughTheNamePrompt) {
    // The preference is the inverse of the VM's own flag: allowing duplicate connectors makes a
    // new VM that does not check for them.
    App().SetBoolPreference(Pref::kEnableDuplicateConnectors, true);
    dialogs_.assignAnswers.push_back([](AssignSignalsFields& fields) {
        fields.signalNames = {"V"};
        return true;
    });
    // Feeds the name prompt that follows the assign dialog. Without it the prompt would count as
    // cancelled and no VM would be made.
    dialogs_.texts.push_back(std::string("Named"));
    ASSERT_TRUE(registry_.Invoke(CommandId::kAddVirtualMatrix));
    EXPECT_EQ(dialogs_.inputPrompts, std::vector<std::string>{HardwareText::kAskName});
    EXPECT_FALSE(VM("Named").ChecksDuplicateConnectors());
}

TEST_F(VirtualMatrixCommandsTest, CancelledAtTheNamePromptCreatesNothing) {
    // OK with the placeholder name again, but this time nothing is queued in dialogs_.texts, so
    // the name prompt is cancelled.
    dialogs_.assignAnswers.push_back([](AssignSignalsFields&) { return true; });
    ASSERT_TRUE(registry_.Invoke(CommandId::kAddVirtualMatrix));
    EXPECT_EQ(CountOfType(ConfigNodeType_VirtualMatrix), 0u);
    // The hardware tab comes back with its selection.
    EXPECT_EQ(Hints().Kinds(), (std::vector<ZoViewHintKind>{ZoViewHintKind::SelectByName,
                                                            ZoViewHintKind::SelectionChanged}));
    EXPECT_EQ(Doc().GetCurrentTab(), ZoDocument::kHardwareTab);
    // Changing the tab and changing it back are matters of view only and must not mark the
    // document as edited.
    EXPECT_FALSE(Doc().IsModified());
}

TEST_F(VirtualMatrixCommandsTest, EditingKeepsTheNameAndHeldSignalsAndAppliesSignalsNumberAndSync) {
    OpenSample();
    VirtualMatrix& program = VM("Program");
    // Kept from before the edit, so that the check below can tell a kept association from a signal
    // that was removed and added again with no matrix.
    Matrix* videoMatrix = program.GetSignalMatrixMap().at(Signal("V"));
    ASSERT_NE(videoMatrix, nullptr);
    const bool syncBefore = program.IsSync();
    // The command takes no VM argument and works on the node selected in the tree, so the
    // selection has to be set first.
    SelectVM("Program");
    dialogs_.assignAnswers.push_back([&](AssignSignalsFields& fields) {
        // A new name typed while editing is ignored, whereas number, sync and signals are taken.
        // The test types one to prove that "Program" survives.
        fields.name = "Renamed";
        fields.number = 9;
        fields.sync = !fields.sync;
        fields.signalNames = {"V", "A"};  // L and Rt go, A comes
        return true;
    });
    ASSERT_TRUE(registry_.Invoke(CommandId::kAssignVirtualMatrixSignals));
    const AssignSignalsFields& shown = dialogs_.assignShown.at(0);
    EXPECT_EQ(shown.name, "Program");
    EXPECT_EQ(shown.number, 1);
    EXPECT_EQ(shown.sync, syncBefore);
    // The dialog opens with the signals the VM holds now. From L, Rt and V to V and A, the edit
    // drops two, keeps one and adds one.
    EXPECT_EQ(shown.signalNames, (std::vector<std::string>{"L", "Rt", "V"}));
    EXPECT_TRUE(shown.specifyMatrices);

    // Comparing addresses shows that the VM was edited in place, not replaced by a new node of the
    // same name. References held elsewhere stay good.
    EXPECT_EQ(&VM("Program"), &program);
    EXPECT_EQ(Doc().FindNode("Renamed", ConfigNodeType_VirtualMatrix), nullptr);
    EXPECT_EQ(program.GetNumber(), 9);
    EXPECT_EQ(program.IsSync(), !syncBefore);
    EXPECT_EQ(SignalNames(program), (std::vector<std::string>{"A", "V"}));
    // V was held already: it keeps its matrix.
    EXPECT_EQ(program.GetSignalMatrixMap().at(Signal("V")), videoMatrix);
    // The VM tab was current already: no hint to show it.
    EXPECT_EQ(Hints().Kinds(),
              (std::vector<ZoViewHintKind>{ZoViewHintKind::NodeChanged, ZoViewHintKind::Rebuild}));
    // The Rebuild hint must carry the VM's id as well.
    EXPECT_EQ(Hints().hints[1].nodeId, program.GetId());
    EXPECT_TRUE(Doc().IsModified());
    // The follow-up looks for the typed name, which no VM has.
    EXPECT_TRUE(dialogs_.associationsShown.empty());
}

TEST_F(VirtualMatrixCommandsTest, SpecifyPhysicalMatricesLeadsToAssociationsAndThenGroupings) {
    OpenSample();
    // Set only so that its value can be followed into the association dialog, which records it in
    // strictShown.
    App().SetBoolPreference(Pref::kStrictSignalMatchingPreference, true);
    // The script leaves specifyMatrices alone. With enclosures in the model the box starts
    // checked, and that is what makes the association dialog follow.
    dialogs_.assignAnswers.push_back([](AssignSignalsFields& fields) {
        fields.name = "Cams";
        fields.signalNames = {"V"};
        return true;
    });
    // The answer ties the VM's signals to a matrix of RTR-A and returns OK. Queued before the
    // command starts, because one Invoke runs through the assign dialog, the associations and the
    // groupings window.
    dialogs_.associationAnswers.push_back(dialogs_.AssociateAllWith("RTR-A"));
    ASSERT_TRUE(registry_.Invoke(CommandId::kAddVirtualMatrix));
    // A new VM is offered number 0 even when the model already holds numbered VMs.
    EXPECT_EQ(dialogs_.assignShown.at(0).number, 0);
    EXPECT_EQ(dialogs_.associationsShown, std::vector<std::string>{"Cams"});
    EXPECT_EQ(dialogs_.strictShown, std::vector<bool>{true});
    VirtualMatrix& cams = VM("Cams");
    EXPECT_NE(cams.GetSignalMatrixMap().at(Signal("V")), nullptr);
    // The groupings window is the last step of the chain and opens for the VM just created, not
    // for the one that was selected before.
    ASSERT_EQ(dialogs_.groupingsWindows.size(), 1u);
    EXPECT_EQ(dialogs_.groupingsWindows[0]->vmId, cams.GetId());
    EXPECT_TRUE(Windows().HasConnectorGroupings());
}

// --- Signal/matrix associations ---------------------------------------------------------------

TEST_F(VirtualMatrixCommandsTest, AssociationsOfAVMWithoutSignalsAskToAssignFirst) {
    OpenSample();
    VirtualMatrix& empty = MakeVM("Empty", 7, {});
    SelectVM("Empty");
    // No ends the command at the question: neither the assign dialog nor the association dialog
    // opens.
    ports_.prompt.answers.push_back(PromptAnswer::No);
    ASSERT_TRUE(registry_.Invoke(CommandId::kSpecifyVMSignalMatrixAssociations));
    EXPECT_EQ(ports_.prompt.questions.at(0).text, VMText::kNoSignalsAskAssign);
    EXPECT_TRUE(dialogs_.assignShown.empty());

    // Yes: the assign dialog; it adds a signal, so the association follows.
    ports_.prompt.answers.push_back(PromptAnswer::Yes);
    // Leaving specifyMatrices false keeps the assign step from starting an association dialog of
    // its own, so the single entry recorded below belongs to the outer call.
    dialogs_.assignAnswers.push_back([](AssignSignalsFields& fields) {
        fields.signalNames = {"V"};
        fields.specifyMatrices = false;
        return true;
    });
    // The association dialog is cancelled, so the call returns false even though the assign step
    // before it went through and added V.
    dialogs_.associationAnswers.push_back([](VMConfigDecorator&) { return false; });
    EXPECT_FALSE(SpecifyVMSignalMatrices(Doc(), &empty));
    // The result alone does not show how far the call came, as false is also what No gives. The
    // two records prove that both dialogs opened.
    EXPECT_EQ(dialogs_.assignShown.size(), 1u);
    EXPECT_EQ(dialogs_.associationsShown, std::vector<std::string>{"Empty"});
    // Not a VM: false at once.
    EXPECT_FALSE(SpecifyVMSignalMatrices(Doc(), Doc().FindNodeByName("RTR-A")));
}

TEST_F(VirtualMatrixCommandsTest, AssociationsAreAppliedOnlyOnOk) {
    OpenSample();
    // V is held without a matrix, so a null entry in the map is the starting point and any
    // association that leaks through would show.
    VirtualMatrix& vm = MakeVM("Loose", 7, {"V"});
    dialogs_.associationAnswers.push_back([](VMConfigDecorator& decorator) {
        // The edit reaches only the working copy.
        test_support::ScriptedVMDialogs::AssociateAllWith("RTR-A")(decorator);
        return false;
    });
    EXPECT_FALSE(SpecifyVMSignalMatrices(Doc(), &vm));
    // The signal is still in the map with a null matrix. A cancelled edit neither associates it
    // nor removes it, and at() would throw if it were gone.
    EXPECT_EQ(vm.GetSignalMatrixMap().at(Signal("V")), nullptr);
    EXPECT_TRUE(Hints().hints.empty());

    // The same edit as before, now ending in OK: the working copy's associations reach the VM, one
    // NodeChanged goes out and the document counts as modified.
    dialogs_.associationAnswers.push_back(dialogs_.AssociateAllWith("RTR-A"));
    EXPECT_TRUE(SpecifyVMSignalMatrices(Doc(), &vm));
    EXPECT_NE(vm.GetSignalMatrixMap().at(Signal("V")), nullptr);
    EXPECT_EQ(Hints().Kinds(), std::vector<ZoViewHintKind>{ZoViewHintKind::NodeChanged});
    EXPECT_TRUE(Doc().IsModified());
}

// A constituent of a meta VM lies in one enclosure: an association that
// would put it in a second is refused where it is made, with a message that
// names the VM and its meta VM, and the VM stays as it was; one in its own
// enclosure is taken.
TEST_F(VirtualMatrixCommandsTest, AConstituentsSignalIsNotAssociatedWithASecondEnclosure) {
    OpenSample("halvex-suite.zcf");
    VirtualMatrix& stage = VM("Stage-A");
    // The one-enclosure rule applies to constituents of a meta VM, so the test is void unless
    // Stage-A belongs to one.
    ASSERT_NE(stage.GetMetaVM(), nullptr);
    // Adds a signal with no matrix yet, which gives the association step something it can place in
    // either enclosure.
    stage.AddSignal(Signal("L"), nullptr);
    Matrix* other = Find<Enclosure>("HX-STB", ConfigNodeType_Enclosure)->GetMatrix(1);
    Matrix* own = Find<Enclosure>("HX-STA", ConfigNodeType_Enclosure)->GetMatrix(1);
    ASSERT_NE(other, nullptr);
    ASSERT_NE(own, nullptr);

    // HX-STB is not the enclosure Stage-A lies in. The script answers OK, so the refusal must come
    // from applying the edit and not from a cancel.
    dialogs_.associationAnswers.push_back(dialogs_.AssociateAllWith("HX-STB"));
    EXPECT_FALSE(SpecifyVMSignalMatrices(Doc(), &stage));
    EXPECT_EQ(Messages(), std::vector<std::string>{
                              "Stage-A is a constituent of DSR and cannot have signals on the "
                              "matrices of more than one enclosure."});
    // A refusal leaves the signal unassociated, and with no hint posted the views have nothing to
    // redraw.
    EXPECT_EQ(stage.GetSignalMatrixMap().at(Signal("L")), nullptr);
    EXPECT_TRUE(Hints().hints.empty());
    // The VM itself refuses it too, whoever asks.
    EXPECT_FALSE(stage.AssociateSignal(Signal("L"), other));

    // Drops the refusal message, so that the empty message list below speaks for the second
    // attempt alone.
    ClearRecords();
    dialogs_.associationAnswers.push_back(dialogs_.AssociateAllWith("HX-STA"));
    EXPECT_TRUE(SpecifyVMSignalMatrices(Doc(), &stage));
    EXPECT_TRUE(Messages().empty());
    // Association by enclosure name ends at matrix 1 of that enclosure, the same pointer that was
    // looked up above.
    EXPECT_EQ(stage.GetSignalMatrixMap().at(Signal("L")), own);
    EXPECT_EQ(stage.GetParticipantCount(), 1);
}

// --- 422 configuration -----------------------------------------------------------------------

class Configure422Test : public VMCommandsTest {
protected:
    // The base SetUp has to come first, as opening the sample needs the document it prepares. The
    // extra signals are loaded before any test runs, since the tests look XA, YA, XB and YB up by
    // name.
    void SetUp() override {
        VMCommandsTest::SetUp();
        OpenSample();
        LoadExtra422Signals();
        matrix_ = Find<Enclosure>("RTR-A", ConfigNodeType_Enclosure)->GetMatrix(1);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with a
        // null matrix_.
        ASSERT_NE(matrix_, nullptr);
    }
    // A VM of the two signals, the first associated with the matrix.
    VirtualMatrix& Make422VM(const std::string& x, const std::string& y) {
        // Only the first signal gets a matrix and the second stays null. With the two unlike each
        // other, a change that mixed up X and Y would be noticed.
        VirtualMatrix& vm = MakeVM("Control", 7, {x, y});
        // EXPECT is used here because the ASSERT macros return without a value and so cannot stand
        // in a function that returns a reference.
        EXPECT_TRUE(vm.AssociateSignal(Signal(x), matrix_));
        return vm;
    }
    // Points into the open sample's model, so it is good only as long as that document stays open.
    Matrix* matrix_ = nullptr;
};

TEST_F(Configure422Test, APairOfNoKnownAggregateGetsTheMessageAndNoDialog) {
    // XA and YB each belong to a known pair, but not to the same one. The pair as a whole is what
    // gets looked up.
    VirtualMatrix& vm = Make422VM("XA", "YB");
    Configure422System(Doc(), &vm);
    EXPECT_EQ(Messages(), std::vector<std::string>{VMText::kUnknown422Combination});
    EXPECT_TRUE(dialogs_.picks422Shown.empty());
    EXPECT_EQ(SignalNames(vm), (std::vector<std::string>{"XA", "YB"}));
}

TEST_F(Configure422Test, ChoosingTheSameAggregateOrCancellingChangesNothing) {
    VirtualMatrix& vm = Make422VM("XA", "YA");
    // 422-A is what XA and YA already form. Picking it again asks no question and posts no hint,
    // just like the cancel that follows.
    dialogs_.picks422.push_back(std::string("422-A"));
    Configure422System(Doc(), &vm);
    dialogs_.picks422.push_back(std::nullopt);
    Configure422System(Doc(), &vm);
    // Both dialogs open on the aggregate the VM has now, which also shows that the first round
    // changed nothing.
    EXPECT_EQ(dialogs_.picks422Shown, (std::vector<std::string>{"422-A", "422-A"}));
    EXPECT_TRUE(ports_.prompt.questions.empty());
    EXPECT_EQ(SignalNames(vm), (std::vector<std::string>{"XA", "YA"}));
    EXPECT_TRUE(Hints().hints.empty());
    EXPECT_FALSE(Doc().IsModified());
}

// One row of the confirmation table: whether the VM has a channel, the answers queued in order,
// how many questions must be asked, and whether the signals change in the end.
struct Change422Case {
    const char* name;
    bool withChannels;
    std::vector<PromptAnswer> answers;
    std::size_t questions;
    bool changed;
};

TEST_F(Configure422Test, AChangeIsConfirmedOnceWithoutChannelsAndTwiceWithThem) {
    // A VM without channels gets one question and a VM with channels gets two, but a first No
    // stops the second from being asked. For example "channels, yes no" asks twice and leaves XA
    // and YA, while "channels, no" asks once.
    const std::vector<Change422Case> cases{
        {"no channels, yes", false, {PromptAnswer::Yes}, 1, true},
        {"no channels, no", false, {PromptAnswer::No}, 1, false},
        {"channels, yes yes", true, {PromptAnswer::Yes, PromptAnswer::Yes}, 2, true},
        {"channels, yes no", true, {PromptAnswer::Yes, PromptAnswer::No}, 2, false},
        {"channels, no", true, {PromptAnswer::No}, 1, false},
    };
    for (const Change422Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The VM left by the previous case has to go first, since each case builds its own
        // "Control" with number 7. In the first case there is none.
        if (Doc().FindNode("Control", ConfigNodeType_VirtualMatrix) != nullptr) {
            BuildDecorator(Model()).DeleteNode(VM("Control"));
        }
        VirtualMatrix& vm = Make422VM("XA", "YA");
        if (c.withChannels) {
            // A single source channel is enough to bring up the second question, the one about
            // groupings.
            ASSERT_TRUE(vm.AddSourceChannel(0));
        }
        // Cleared after the setup, because the question count and the hints must come from the 422
        // step alone.
        ClearRecords();
        Doc().SetModifiedFlag(false);
        dialogs_.picks422.push_back(std::string("422-B"));
        // Assigning replaces the queue instead of adding to it, so no answer can carry over from
        // one case to the next.
        ports_.prompt.answers.assign(c.answers.begin(), c.answers.end());
        Configure422System(Doc(), &vm);
        // A fatal check, as the next line reads the first question and must not index an empty
        // list.
        ASSERT_EQ(ports_.prompt.questions.size(), c.questions);
        EXPECT_EQ(ports_.prompt.questions[0].text, VMText::kConfirm422Change);
        if (c.questions == 2) {
            EXPECT_EQ(ports_.prompt.questions[1].text, VMText::kConfirm422Groupings);
        }
        if (!c.changed) {
            EXPECT_EQ(SignalNames(vm), (std::vector<std::string>{"XA", "YA"}));
            EXPECT_FALSE(Doc().IsModified());
            continue;
        }
        // The X signal's matrix goes to the new X signal, the Y matrix (none)
        // to the new Y signal; the model holds the new signals.
        EXPECT_EQ(SignalNames(vm), (std::vector<std::string>{"XB", "YB"}));
        // With XA on matrix_ and YA on none, 422-B has to give XB matrix_ and YB null: each half
        // inherits from its own counterpart.
        EXPECT_EQ(vm.GetSignalMatrixMap().at(Signal("XB")), matrix_);
        EXPECT_EQ(vm.GetSignalMatrixMap().at(Signal("YB")), nullptr);
        // The model's list of signals follows the change: XB comes in with the VM, and XA goes
        // out.
        EXPECT_TRUE(Model().Contains(*Signal("XB")));
        EXPECT_FALSE(Model().Contains(*Signal("XA")));
        EXPECT_EQ(Hints().Kinds(), std::vector<ZoViewHintKind>{ZoViewHintKind::NodeChanged});
        EXPECT_EQ(Hints().hints[0].nodeId, vm.GetId());
        // The change is an edit of the document.
        EXPECT_TRUE(Doc().IsModified());
    }
}

TEST_F(Configure422Test, TheAssociationStepLeadsTo422UnlessCancelled) {
    // No pick is queued in this test, so each 422 dialog that opens is cancelled at once. Its
    // record in picks422Shown is all that is needed to show that the step was reached.
    VirtualMatrix& vm = Make422VM("XA", "YA");
    // Cancel: no 422 step.
    dialogs_.associationAnswers.push_back([](VMConfigDecorator&) { return false; });
    EXPECT_FALSE(SpecifyVMSignalMatrices(Doc(), &vm));
    EXPECT_TRUE(dialogs_.picks422Shown.empty());
    // A failing dialog is not a cancel: the 422 step follows.
    dialogs_.associationAnswers.push_back([](VMConfigDecorator&) -> bool {
        // The return type is spelled out above because a body that only throws would deduce void,
        // which does not fit an answer that yields a bool.
        throw std::runtime_error("the association dialog failed");
    });
    EXPECT_FALSE(SpecifyVMSignalMatrices(Doc(), &vm));
    EXPECT_EQ(dialogs_.picks422Shown, std::vector<std::string>{"422-A"});
    // OK: applied, then the 422 step.
    dialogs_.associationAnswers.push_back([](VMConfigDecorator&) { return true; });
    // The result reports whether the associations were applied. The cancelled 422 dialog that
    // follows does not turn it into false.
    EXPECT_TRUE(SpecifyVMSignalMatrices(Doc(), &vm));
    EXPECT_EQ(dialogs_.picks422Shown.size(), 2u);
}

// --- Connector groupings and the modeless windows ---------------------------------------------

TEST_F(VirtualMatrixCommandsTest, GroupingsTwiceClosesTheFirstWindowBeforeTheSecondOpens) {
    OpenSample();
    SelectVM("Program");
    ASSERT_TRUE(registry_.Invoke(CommandId::kManageConnectorGroupings));
    SelectVM("Preview");
    ASSERT_TRUE(registry_.Invoke(CommandId::kManageConnectorGroupings));
    // The window list keeps closed windows too, so two entries with only the second open show a
    // replacement and not a second window beside the first.
    ASSERT_EQ(dialogs_.groupingsWindows.size(), 2u);
    EXPECT_FALSE(dialogs_.groupingsWindows[0]->open);
    EXPECT_TRUE(dialogs_.groupingsWindows[1]->open);
    EXPECT_EQ(Windows().GetConnectorGroupingsVM(), VM("Preview").GetId());
}

TEST_F(VirtualMatrixCommandsTest, GroupingsOfAVMWithoutSignalsOffersAssignSignalsOnly) {
    OpenSample();
    MakeVM("Empty", 7, {});
    SelectVM("Empty");
    // One answer for each of the two calls below: No the first time, Yes the second.
    ports_.prompt.answers = {PromptAnswer::No, PromptAnswer::Yes};
    ASSERT_TRUE(registry_.Invoke(CommandId::kManageConnectorGroupings));
    EXPECT_TRUE(dialogs_.assignShown.empty());
    ASSERT_TRUE(registry_.Invoke(CommandId::kManageConnectorGroupings));
    // Yes opens the assign dialog, which is cancelled for want of an answer. The command does not
    // go on to a groupings window.
    EXPECT_EQ(dialogs_.assignShown.size(), 1u);
    EXPECT_EQ(ports_.prompt.questions.size(), 2u);
    EXPECT_TRUE(dialogs_.groupingsWindows.empty());
}

TEST_F(VirtualMatrixCommandsTest, GroupingsWithoutEnclosuresSaysThereIsNothingToGroup) {
    // The VM has a signal, so the question about assigning signals does not come up. No sample is
    // opened, which leaves the model without an enclosure.
    MakeVM("Alone", 1, {"V"});
    SelectVM("Alone");
    ASSERT_TRUE(registry_.Invoke(CommandId::kManageConnectorGroupings));
    ASSERT_EQ(ports_.prompt.messages.size(), 1u);
    EXPECT_EQ(ports_.prompt.messages[0].text, VMText::kNoEnclosuresToGroup);
    EXPECT_EQ(ports_.prompt.messages[0].icon, PromptIcon::Information);
    EXPECT_TRUE(dialogs_.groupingsWindows.empty());
}

TEST_F(VirtualMatrixCommandsTest, TheGroupingsWindowClosesWhenItsVMIsDeleted) {
    OpenSample();
    // Called directly with the VM, so the tree's selection plays no part in which VM the window
    // belongs to.
    ManageConnectorGroupings(Doc(), &VM("Preview"));
    // Another VM going leaves it open.
    ASSERT_TRUE(RemoveNode(Doc(), VM("Intercom")));
    EXPECT_TRUE(dialogs_.groupingsWindows[0]->open);
    ASSERT_TRUE(RemoveNode(Doc(), VM("Preview")));
    // The window closes together with its VM, and the document's record of it is dropped as well,
    // so nothing is left that refers to the deleted node.
    EXPECT_FALSE(dialogs_.groupingsWindows[0]->open);
    EXPECT_FALSE(Windows().HasConnectorGroupings());
}

TEST_F(VirtualMatrixCommandsTest, ModelessWindowsCloseWhenTheDocumentIsReplacedOrGoes) {
    // Four ways for the open model to go away. The one that destroys the document stands last,
    // because the loop uses the document again at the start of each round.
    const std::vector<std::pair<const char*, std::function<void()>>> replacements{
        {"new", [this] { Doc().OnFileNew(); }},
        {"close", [this] { Doc().OnFileClose(); }},
        {"open", [this] { OpenSample("halvex-suite.zcf"); }},
        {"destroyed", [this] { document_.reset(); }},
    };
    for (const auto& [name, replace] : replacements) {
        SCOPED_TRACE(name);
        OpenSample();
        // Clears the edited state, so that the replacement does not meet unsaved changes.
        Doc().SetModifiedFlag(false);
        ManageConnectorGroupings(Doc(), &VM("Program"));
        Doc().GetModelessWindows().ShowNamedSignals(1);
        // Both window records are copied out before the replacement, so that their state can still
        // be read when the document itself is gone.
        const auto groupings = dialogs_.groupingsWindows.back();
        const auto signals = dialogs_.signalWindows.back();
        replace();
        EXPECT_FALSE(groupings->open);
        EXPECT_FALSE(signals->open);
    }
}

TEST_F(VirtualMatrixCommandsTest, ModelessWindowsAreDisabledWhileAWorkerHoldsTheModel) {
    OpenSample();
    ManageConnectorGroupings(Doc(), &VM("Program"));
    ASSERT_TRUE(registry_.Invoke(CommandId::kSignalNames));
    // The records hold what each window was told. The access object in the groupings window is its
    // way to the model, asked afresh each time, which lets it answer null while a worker runs.
    const auto groupings = dialogs_.groupingsWindows.at(0);
    const auto signals = dialogs_.signalWindows.at(0);
    ConnectorGroupingsAccess& access = *groupings->access;
    EXPECT_EQ(access.GetVirtualMatrix(), &VM("Program"));
    EXPECT_EQ(access.GetModel(), &Model());

    MakeBusy();
    // The idle pass tells the windows.
    Doc().UpdateLinkStatusText();
    // A second idle pass must not repeat the news: the windows are told only when availability
    // changes, so one false is recorded and not two.
    Doc().UpdateLinkStatusText();
    EXPECT_EQ(groupings->availability, std::vector<bool>{false});
    EXPECT_EQ(signals->availability, std::vector<bool>{false});
    EXPECT_EQ(access.GetModel(), nullptr);
    EXPECT_EQ(access.GetVirtualMatrix(), nullptr);
    // A change reported while the worker holds the model is dropped without a hint, and nothing is
    // kept back to be posted later.
    access.Changed();
    EXPECT_TRUE(Hints().hints.empty());

    // The slot is emptied before the release is announced, so that the windows find the model free
    // when they are told it is available again.
    Doc().WorkerSlot().reset();
    Doc().WorkerReleased();
    EXPECT_EQ(groupings->availability, (std::vector<bool>{false, true}));
    EXPECT_EQ(signals->availability, (std::vector<bool>{false, true}));
    EXPECT_EQ(access.GetModel(), &Model());
    // The same call as during the busy phase, now let through: one hint with the VM's id, and the
    // document is marked as modified.
    access.Changed();
    EXPECT_EQ(Hints().Kinds(), std::vector<ZoViewHintKind>{ZoViewHintKind::VirtualMatrixChanged});
    EXPECT_EQ(Hints().hints[0].nodeId, VM("Program").GetId());
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(VirtualMatrixCommandsTest, TheSignalNamesWindowIsRaisedNotOpenedAgain) {
    ASSERT_TRUE(registry_.Invoke(CommandId::kSignalNames));
    // With the window already open, the request goes to it: it is raised once and asked for tab 2.
    // The tab record reads 0 from the command, then 2.
    Windows().ShowNamedSignals(2);
    ASSERT_EQ(dialogs_.signalWindows.size(), 1u);
    EXPECT_EQ(dialogs_.signalWindows[0]->raised, 1);
    EXPECT_EQ(dialogs_.signalTabs, (std::vector<int>{0, 2}));
}

// --- VM flags, join, swap ---------------------------------------------------------------------

TEST_F(VirtualMatrixCommandsTest, FlagsFromTheMenuTellEveryVMInModelOrder) {
    OpenSample();
    // The first run is cancelled and the second sets the word. The empty optional and the value
    // are used up in that order.
    dialogs_.flagWords = {std::nullopt, std::uint16_t{0x0009}};
    ASSERT_TRUE(registry_.Invoke(CommandId::kSetVirtualMatrixFlags));
    EXPECT_TRUE(Hints().hints.empty());
    EXPECT_FALSE(Doc().IsModified());
    ASSERT_TRUE(registry_.Invoke(CommandId::kSetVirtualMatrixFlags));
    // The dialog lists the sample's three VMs both times, so the list is built before the person
    // decides.
    EXPECT_EQ(dialogs_.flagListsShown, (std::vector<std::size_t>{3, 3}));
    EXPECT_EQ(Hints().Kinds(), std::vector<ZoViewHintKind>(3, ZoViewHintKind::NodeChanged));
    std::vector<std::uint32_t> ids;
    // Each VM gets its own hint. The ids are collected in posting order, since the test fixes the
    // order as well as the number.
    for (const ZoViewHint& hint : Hints().hints) ids.push_back(hint.nodeId);
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{VM("Program").GetId(), VM("Preview").GetId(),
                                               VM("Intercom").GetId()}));
    EXPECT_EQ(VM("Intercom").GetFlags(), 0x0009);
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(VirtualMatrixCommandsTest, JoinCreatesTheVMOrSaysWhyNot) {
    OpenSample();
    JoinVMAnswer join;
    join.number = 4;
    // All other fields are valid, so the taken name is the one thing that stops this join. With no
    // text queued, the prompt it leads to is cancelled.
    join.name = "Program";  // taken: the name prompt follows
    join.description = "joined";
    join.vms = {&VM("Preview"), &VM("Intercom")};
    join.sourceNumbers = {1};
    join.joinKind = 0;
    dialogs_.joins.push_back(join);
    // Cancelled at the name prompt: nothing made, nothing posted but the
    // hardware tab coming back.
    ASSERT_TRUE(registry_.Invoke(CommandId::kJoinVirtualMatrices));
    EXPECT_EQ(dialogs_.joinNumbersShown, std::vector<std::uint16_t>{0});
    EXPECT_EQ(dialogs_.inputPrompts.size(), 1u);
    EXPECT_EQ(CountOfType(ConfigNodeType_VirtualMatrix), 3u);
    // One hint for going over to the VM tab and one for coming back. Neither NodeAdded nor
    // NodeChanged may appear, as nothing was made.
    EXPECT_EQ(Hints().Kinds(), (std::vector<ZoViewHintKind>{ZoViewHintKind::SelectionChanged,
                                                            ZoViewHintKind::SelectionChanged}));
    EXPECT_EQ(Doc().GetCurrentTab(), ZoDocument::kHardwareTab);
    EXPECT_FALSE(Doc().IsModified());

    // VMs that share a signal cannot be joined.
    join.name = "Joined";
    join.vms = {&VM("Program"), &VM("Preview")};
    // The queue takes a copy, so the same variable could be changed and queued again after the
    // first join.
    dialogs_.joins.push_back(join);
    ClearRecords();
    ASSERT_TRUE(registry_.Invoke(CommandId::kJoinVirtualMatrices));
    // This failure shows up only after the dialog was answered with OK and a free name, so the
    // person gets a message instead of a silent stop.
    EXPECT_EQ(Messages(), std::vector<std::string>{VMText::kJoinFailed});
    EXPECT_EQ(Doc().FindNode("Joined", ConfigNodeType_VirtualMatrix), nullptr);
}

// A command that shows another tab for its dialog puts the tabs and both
// tabs' selections back when the person cancels, and tells the views so that
// the window shows them again; on its own tab it changes nothing.
TEST_F(VirtualMatrixCommandsTest, ACancelledDialogLeavesTheTabAndTheSelectionsAsTheyWere) {
    OpenSample();
    // Shared by the two name prompt cases below. The lambdas refer to it and queue a fresh copy
    // when they run.
    JoinVMAnswer takenName;
    takenName.number = 4;
    takenName.name = "Program";  // taken: the name prompt follows
    takenName.vms = {&VM("Preview"), &VM("Intercom")};
    // startTab must differ from the tab the command shows, or there is nothing to put back. Board
    // slots is the one case that starts on its own tab.
    struct Case {
        const char* name;
        int startTab;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"Add Virtual Matrix, Cancel", ZoDocument::kHardwareTab,
         [&] { ASSERT_TRUE(registry_.Invoke(CommandId::kAddVirtualMatrix)); }},
        {"Add Virtual Matrix, Cancel at the name prompt", ZoDocument::kHardwareTab,
         [&] {
             // Queued when the case runs and not before the loop, since an earlier cancel case
             // would otherwise take the answer meant for this one.
             dialogs_.assignAnswers.push_back([](AssignSignalsFields&) { return true; });
             ASSERT_TRUE(registry_.Invoke(CommandId::kAddVirtualMatrix));
         }},
        {"Join Virtual Matrices, Cancel", ZoDocument::kHardwareTab,
         [&] { ASSERT_TRUE(registry_.Invoke(CommandId::kJoinVirtualMatrices)); }},
        {"Join Virtual Matrices, Cancel at the name prompt", ZoDocument::kHardwareTab,
         [&] {
             dialogs_.joins.push_back(takenName);
             ASSERT_TRUE(registry_.Invoke(CommandId::kJoinVirtualMatrices));
         }},
        {"Add DSR VM, Cancel", ZoDocument::kHardwareTab, [&] { AddDSRVM(Doc()); }},
        {"Add APR VM, Cancel", ZoDocument::kHardwareTab, [&] { AddAPRVM(Doc()); }},
        {"new enclosure, Cancel", ZoDocument::kVirtualMatrixTab,
         [&] { ASSERT_TRUE(registry_.Invoke(CommandId::kNewTorvane256)); }},
        {"Manage Board Slots, Cancel", ZoDocument::kHardwareTab,
         [&] { ASSERT_TRUE(registry_.Invoke(CommandId::kManageBoardSlots)); }},
    };
    // Counted once before the loop, because no case may add or remove a node. A node left behind
    // by one case would fail that case and those after it.
    const std::size_t enclosures = CountOfType(ConfigNodeType_Enclosure);
    const std::size_t vms = CountOfType(ConfigNodeType_VirtualMatrix);
    Enclosure* routerB = Find<Enclosure>("RTR-B", ConfigNodeType_Enclosure);
    ASSERT_NE(routerB, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both tabs get a selection of their own: Preview on the VM tab and RTR-B on the hardware
        // tab. Only then does the start tab become current, so a command that restored just the
        // visible tab would be caught.
        SelectVM("Preview");
        Doc().SetCurrentTab(ZoDocument::kHardwareTab);
        Doc().SelectNode("RTR-B", ConfigNodeType_Enclosure, routerB->GetId());
        Doc().SetCurrentTab(c.startTab);
        const ZoDocument::TabState before = Doc().GetTabState();
        // The setup above changes tabs and selections itself, so the records are emptied here to
        // leave only the command's own hints.
        ClearRecords();
        c.run();
        EXPECT_EQ(Doc().GetCurrentTab(), c.startTab);
        EXPECT_TRUE(Doc().GetTabState() == before);
        EXPECT_EQ(CountOfType(ConfigNodeType_Enclosure), enclosures);
        EXPECT_EQ(CountOfType(ConfigNodeType_VirtualMatrix), vms);
        EXPECT_FALSE(Doc().IsModified());
        // An empty hint list is right for one case only. Naming it here keeps another case from
        // passing without having told the views.
        if (Hints().hints.empty()) {
            // It ran on its own tab: nothing to show again.
            EXPECT_STREQ(c.name, "Manage Board Slots, Cancel");
            continue;
        }
        // The last word to the views: the tab's own selection again.
        EXPECT_EQ(Hints().hints.back(),
                  ZoViewHint(ZoViewHintKind::SelectionChanged, Doc().GetSelectedNodeKey()));
        EXPECT_EQ(Hints().hints.back().nodeId,
                  c.startTab == ZoDocument::kHardwareTab ? routerB->GetId() : VM("Preview").GetId());
    }
    // A dialog that went through keeps its tab.
    dialogs_.assignAnswers.push_back([](AssignSignalsFields& fields) {
        fields.name = "Feeds";
        return true;
    });
    // The counterpart to the cancelled cases: from the hardware tab, an OK must end on the VM tab
    // with the new VM selected.
    Doc().SetCurrentTab(ZoDocument::kHardwareTab);
    ASSERT_TRUE(registry_.Invoke(CommandId::kAddVirtualMatrix));
    EXPECT_EQ(Doc().GetCurrentTab(), ZoDocument::kVirtualMatrixTab);
    EXPECT_EQ(Doc().GetSelectedNodeName(), "Feeds");
}

TEST_F(VirtualMatrixCommandsTest, SwapNeedsTwoChannelsOfTheDirection) {
    OpenSample();
    VirtualMatrix& program = VM("Program");
    // Each answer holds the direction and the two channels. In direction 0 channel 99 does not
    // exist, and in direction 1 channel 0 does not, so the first two swaps fail. Channels 7 and 8
    // both exist in direction 1, and the third goes through.
    dialogs_.swaps = {SwapChannelsAnswer{0, 1, 99}, SwapChannelsAnswer{1, 7, 0},
                      SwapChannelsAnswer{1, 7, 8}};
    SwapChannelDefinitions(Doc(), "Program", 1, 0);
    SwapChannelDefinitions(Doc(), "Program", 7, 1);
    EXPECT_EQ(Messages(), (std::vector<std::string>{VMText::kUnableToSwap, VMText::kUnableToSwap}));
    EXPECT_TRUE(Hints().hints.empty());
    EXPECT_FALSE(Doc().IsModified());
    SwapChannelDefinitions(Doc(), "Program", 7, 1);
    // The tuple's first element is the name of the VM that the dialog was opened for.
    EXPECT_EQ(std::get<0>(dialogs_.swapsShown.back()), "Program");
    EXPECT_EQ(Hints().Kinds(), std::vector<ZoViewHintKind>{ZoViewHintKind::VirtualMatrixChanged});
    EXPECT_EQ(Hints().hints[0].nodeId, program.GetId());
    EXPECT_TRUE(Doc().IsModified());
    // An unknown VM opens nothing.
    SwapChannelDefinitions(Doc(), "Nowhere", 1, 0);
    // Still three, one for each call on Program. The unknown name is turned away before the
    // dialog.
    EXPECT_EQ(dialogs_.swapsShown.size(), 3u);
}

// --- Devices tied to a VM ---------------------------------------------------------------------

TEST_F(VirtualMatrixCommandsTest, MonitorDestinationNeedsAVM) {
    ConfigNode* panel = MakePanel();
    ASSERT_NE(panel, nullptr);
    // With no VM in the model there is no destination to choose, so a message takes the dialog's
    // place.
    EXPECT_FALSE(SelectMonitorDestination(Doc(), panel));
    EXPECT_EQ(Messages(), std::vector<std::string>{VMText::kNoVirtualMatrices});
    EXPECT_TRUE(dialogs_.monitorDevices.empty());

    MakeVM("Feeds", 5, {"V"});
    // First a cancel, then VM number 5 with destination 2. The target is stored as the VM's number
    // and not as a node id.
    dialogs_.monitorChoices = {std::nullopt, std::pair<std::int32_t, std::int32_t>{5, 2}};
    EXPECT_FALSE(SelectMonitorDestination(Doc(), panel));
    EXPECT_TRUE(SelectMonitorDestination(Doc(), panel));
    auto* monitor = dynamic_cast<ZoMonitor*>(panel);
    EXPECT_EQ(monitor->GetTargetVM(), 5);
    EXPECT_EQ(monitor->GetTargetDestination(), 2);
}

// One row of the binding table: whether VM numbers are checked, the text entered (none means
// cancel), the expected result, the target VM afterwards, and the message, where null means that
// none may appear.
struct BindingCase {
    bool checking;
    std::optional<std::string> entered;
    bool result;
    std::int32_t vm;  // afterwards
    const char* message;
};

TEST_F(VirtualMatrixCommandsTest, VMBindingReadsNumbersAndGlobalPresets) {
    OpenSample();
    auto* qrd = dynamic_cast<QRD_Controller*>(Doc().FindNodeByName("QRD-PGM"));
    ASSERT_NE(qrd, nullptr);
    const std::int32_t before = qrd->GetTargetVM();
    // 999 and the exact words "Global Presets" both give 0xFFFF. Text that is no plain number,
    // such as "12a" or the words in lower case, reads as 0: refused when checking is on, while
    // "12a" is taken as 0 when it is off. 70000 lies above 65535 and is refused even without
    // checking.
    const std::vector<BindingCase> cases{
        {true, std::string("999"), true, 0xFFFF, nullptr},
        {true, std::string("Global Presets"), true, 0xFFFF, nullptr},
        {false, std::string("999"), true, 0xFFFF, nullptr},
        {true, std::string("2"), true, 2, nullptr},
        {true, std::string("12a"), false, before,
         "Virtual Matrix 0 does not exist in the configuration"},
        {false, std::string("12a"), true, 0, nullptr},
        {true, std::string("7"), false, before,
         "Virtual Matrix 7 does not exist in the configuration"},
        {false, std::string("7"), true, 7, nullptr},
        {false, std::string("70000"), false, before,
         "Virtual Matrix 70000 does not exist in the configuration"},
        {true, std::string("global presets"), false, before,
         "Virtual Matrix 0 does not exist in the configuration"},
        {true, std::nullopt, false, before, nullptr},
    };
    for (const BindingCase& c : cases) {
        SCOPED_TRACE(c.entered.value_or("(cancel)"));
        // Puts the target back before every case, so that the refused and cancelled rows can
        // expect the old value whatever the row before them stored.
        qrd->SetPresetMode(true, before);
        ClearRecords();
        // Emptied for every case, since exactly one prompt is expected each time.
        dialogs_.inputPrompts.clear();
        App().SetBoolPreference(Pref::kEnableControllerVMChecking, c.checking);
        dialogs_.texts.push_back(c.entered);
        EXPECT_EQ(SetControllerVirtualMatrix(Doc(), qrd), c.result);
        EXPECT_EQ(dialogs_.inputPrompts, std::vector<std::string>{VMText::kAskVMNumber});
        EXPECT_EQ(qrd->GetTargetVM(), c.vm);
        // Binding changes the target only. The controller stays in preset mode, after a refusal
        // too.
        EXPECT_TRUE(qrd->IsPresetMode());
        EXPECT_EQ(Messages(),
                  c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    }
    // A node that is no controller gives false, here a virtual matrix.
    EXPECT_FALSE(SetControllerVirtualMatrix(Doc(), &VM("Program")));
}

TEST_F(VirtualMatrixCommandsTest, VMBindingWithoutVMsOffersGlobalPresetsWithoutThePrompt) {
    auto* qrd = dynamic_cast<QRD_Controller*>(MakePanel());
    ASSERT_NE(qrd, nullptr);
    // Without VMs a question with Cancel, No and Yes replaces the number prompt. The first call is
    // cancelled, the second says Yes.
    ports_.prompt.answers = {PromptAnswer::Cancel, PromptAnswer::Yes};
    EXPECT_FALSE(SetControllerVirtualMatrix(Doc(), qrd));
    // Cancel leaves the controller out of preset mode. Only Yes switches it on, together with the
    // target 0xFFFF.
    EXPECT_FALSE(qrd->IsPresetMode());
    EXPECT_TRUE(SetControllerVirtualMatrix(Doc(), qrd));
    EXPECT_TRUE(qrd->IsPresetMode());
    EXPECT_EQ(qrd->GetTargetVM(), 0xFFFF);
    EXPECT_EQ(ports_.prompt.questions.at(0).text, VMText::kAskGlobalPresets);
    EXPECT_EQ(ports_.prompt.questions.at(0).buttons, QuestionButtons::YesNoCancel);
    EXPECT_TRUE(dialogs_.inputPrompts.empty());
}

// --- The selected node, whatever the tree shows ---------------------------------------------

// The tree names its selection by the label it shows: the name, the VM
// number or QvNet address, or the description. Every command that acts on
// the selected node reaches it in each of these modes.
TEST_F(VirtualMatrixCommandsTest, CommandsOnTheSelectionFindItUnderEveryLabel) {
    OpenSample();
    const VirtualMatrix& preview = VM("Preview");
    auto* router = dynamic_cast<Enclosure*>(Doc().FindNode("RTR-A", ConfigNodeType_Enclosure));
    ASSERT_NE(router, nullptr);
    // One command that works on the selection: the type of node it needs, and a test that looks in
    // the dialog records to see whether that very node was reached.
    struct Way {
        const char* name;
        std::uint32_t command;
        ConfigNodeType type;
        std::function<bool()> reached;
    };
    const std::vector<Way> ways{
        {"Assign Signals", CommandId::kAssignVirtualMatrixSignals, ConfigNodeType_VirtualMatrix,
         [&] {
             return !dialogs_.assignShown.empty() && dialogs_.assignShown.back().name == "Preview";
         }},
        {"Connector Groupings", CommandId::kManageConnectorGroupings, ConfigNodeType_VirtualMatrix,
         [&] {
             return !dialogs_.groupingsWindows.empty() &&
                    dialogs_.groupingsWindows.back()->vmId == preview.GetId();
         }},
        {"Signal Matrices", CommandId::kSpecifyVMSignalMatrixAssociations,
         ConfigNodeType_VirtualMatrix,
         [&] {
             return !dialogs_.associationsShown.empty() &&
                    dialogs_.associationsShown.back() == "Preview";
         }},
        {"Local Presets", CommandId::kManageLocalPresets, ConfigNodeType_VirtualMatrix,
         [&] {
             return !dialogs_.presetManagersShown.empty() &&
                    dialogs_.presetManagersShown.back() == "Preview";
         }},
        {"Board Slots", CommandId::kManageBoardSlots, ConfigNodeType_Enclosure,
         [&] {
             return !dialogs_.populationsShown.empty() &&
                    dialogs_.populationsShown.back() == router->GetId();
         }},
    };
    for (const Way& way : ways) {
        const bool vm = way.type == ConfigNodeType_VirtualMatrix;
        // The cast to the common base is needed because the two branches have unrelated derived
        // types, which the conditional operator cannot bring together by itself.
        const ConfigNode& node = vm ? static_cast<const ConfigNode&>(preview) : *router;
        // The three texts the tree can show for a node. For the VM they are the name, the number 2
        // and the description. For the router, the middle one is its address 0x1001 written as
        // hex.
        const std::vector<std::string> labels =
            vm ? std::vector<std::string>{"Preview", "2", "Preview monitors"}
               : std::vector<std::string>{"RTR-A", HexIdString(0x1001), "Studio A router"};
        for (const std::string& label : labels) {
            SCOPED_TRACE(std::string(way.name) + " under the label " + label);
            Doc().SetCurrentTab(vm ? ZoDocument::kVirtualMatrixTab : ZoDocument::kHardwareTab);
            // The label is only what the tree displays. The node's id goes along with it, and that
            // lets the lookup succeed when the label is no name.
            Doc().SelectNode(label, way.type, node.GetId());
            ASSERT_EQ(Doc().FindSelectedNode(), &node);
            // Emptied before the command runs, so that a window from an earlier label cannot
            // satisfy the check. The other records are emptied after it for the same reason.
            dialogs_.groupingsWindows.clear();
            ASSERT_TRUE(registry_.Invoke(way.command));
            EXPECT_TRUE(way.reached());
            dialogs_.assignShown.clear();
            dialogs_.associationsShown.clear();
            dialogs_.presetManagersShown.clear();
            dialogs_.populationsShown.clear();
        }
    }
    // A key that names a node of another type, or no node, finds nothing.
    Doc().SetCurrentTab(ZoDocument::kVirtualMatrixTab);
    // The label fits Preview, but the id is the router's. The lookup must find nothing, neither by
    // falling back on the label nor by returning a node of the wrong type.
    Doc().SelectNode("2", ConfigNodeType_VirtualMatrix, router->GetId());
    EXPECT_EQ(Doc().FindSelectedNode(), nullptr);
    // The same label with no id at all: a label by itself is not enough to select a node.
    Doc().SelectNode("2", ConfigNodeType_VirtualMatrix, ZoViewHint::kNoNode);
    EXPECT_EQ(Doc().FindSelectedNode(), nullptr);
}

// --- Update rules and the busy rule -----------------------------------------------------------

TEST_F(VirtualMatrixCommandsTest, RulesFollowTheVMsTheSelectionAndTheWorker) {
    // Two groups with different needs: these act on the selected VM, while the next group needs
    // only that the model has VMs.
    const std::vector<std::uint32_t> needSelection{
        CommandId::kAssignVirtualMatrixSignals, CommandId::kManageConnectorGroupings,
        CommandId::kSpecifyVMSignalMatrixAssociations, CommandId::kManageLocalPresets};
    const std::vector<std::uint32_t> needVMs{CommandId::kJoinVirtualMatrices,
                                             CommandId::kSetVirtualMatrixFlags};
    const auto enabled = [&](std::uint32_t id) { return registry_.Query(id)->enabled; };
    // Adding a VM needs neither a VM nor a selection, so it is enabled on an empty document.
    EXPECT_TRUE(enabled(CommandId::kAddVirtualMatrix));
    for (std::uint32_t id : needVMs) EXPECT_FALSE(enabled(id)) << id;
    OpenSample();
    for (std::uint32_t id : needVMs) EXPECT_TRUE(enabled(id)) << id;
    // Opening a document selects no VM, so these commands stay disabled although the model now has
    // VMs.
    for (std::uint32_t id : needSelection) EXPECT_FALSE(enabled(id)) << id;
    SelectVM("Preview");
    for (std::uint32_t id : needSelection) EXPECT_TRUE(enabled(id)) << id;
    // From here on the worker holds the model, and that overrides everything: even adding a VM is
    // disabled.
    MakeBusy();
    for (std::uint32_t id : needSelection) EXPECT_FALSE(enabled(id)) << id;
    for (std::uint32_t id : needVMs) EXPECT_FALSE(enabled(id)) << id;
    EXPECT_FALSE(enabled(CommandId::kAddVirtualMatrix));
    // Called from elsewhere while busy: refused with the busy message.
    ManageConnectorGroupings(Doc(), &VM("Preview"));
    EXPECT_FALSE(SpecifyVMSignalMatrices(Doc(), &VM("Preview")));
    // Two refused calls give two busy messages. Disabled menu entries do not cover direct calls,
    // so the functions check for the worker themselves.
    EXPECT_EQ(Messages(), std::vector<std::string>(2, OperationText::kSystemBusy));
    EXPECT_TRUE(dialogs_.groupingsWindows.empty());
}

}  // namespace
}  // namespace qv
