/*
 * Runs the tree's commands against sample documents and checks what they leave behind. A test
 * opens a document, picks a node, queues scripted answers for prompts and dialogs, and then
 * invokes a command through the registry or the view logic. The results are read from the model,
 * the posted hints, the tree items and the recorded prompts and frame calls, which the fixture
 * shares. Answers must be queued before the command runs, and channels or presets added straight
 * to the model need UpdateAllViews before their items are looked up.
 */
#include "ui/TreeTestSupport.h"

#include "model/LocalPreset.h"
#include "model/ZoMonitor.h"
#include "model/MetaVM.h"
#include "model/VirtualChannel.h"
#include "ui/views/logic/TreeCommandTexts.h"
#include "ui/views/logic/TreeTexts.h"

namespace qv::ui {
namespace {

using HintKind = ZoViewHintKind;
namespace tc = tree_command;
namespace tt = tree_command_text;

// Inside this namespace the plain name means this class, so the tests below get these helpers as
// well as those of the base with the same name.
class TreeCommandsTest : public test_support::TreeCommandsTest {
protected:
    // A VM "Hall" (number 9) with the source and destination channels of
    // those numbers, shown in the tree.
    VirtualMatrix& MakeHall(const std::vector<std::uint16_t>& sources,
                            const std::vector<std::uint16_t>& destinations) {
        VirtualMatrix& vm = MakeVM("Hall", 9, {"A"});
        // A fatal assertion needs a void function and this one returns a reference, so a refused
        // number records a failure and the setup goes on.
        for (const std::uint16_t n : sources) EXPECT_TRUE(vm.AddSourceChannel(n));
        for (const std::uint16_t n : destinations) EXPECT_TRUE(vm.AddDestinationChannel(n));
        // The channels went straight into the model, so the views have to be told before a test
        // can find their items.
        Doc().UpdateAllViews(nullptr, nullptr);
        return vm;
    }
    // Keeps the container's order, so a comparison with {1, 2, 3} checks the order of the channels
    // as well as their numbers.
    static std::vector<std::uint16_t> Numbers(const VirtualMatrix::Channels& channels) {
        std::vector<std::uint16_t> numbers;
        for (const auto& channel : channels) numbers.push_back(channel->GetNumber());
        return numbers;
    }
    // Goes from number to model channel to id, because the tree finds items by key. The direction
    // is needed since a source and a destination may share a number.
    ui::TreeItem ChannelItem(const VirtualMatrix& vm, bool source, std::uint16_t number) {
        const VirtualChannel* channel = source ? vm.GetSourceChannel(number) : vm.GetDestinationChannel(number);
        EXPECT_NE(channel, nullptr);
        // EXPECT_NE does not leave the function, so null is tested again before the channel is
        // used.
        return channel != nullptr ? VMTree().FindItemByKey(channel->GetId()) : nullptr;
    }
    void Answer(std::initializer_list<PromptAnswer> answers) {
        // Appends to the queue, so answers from earlier calls keep their place in front.
        ports_.prompt.answers.insert(ports_.prompt.answers.end(), answers);
    }
};

// --- Virtual matrices ---------------------------------------------------------------------------

TEST_F(TreeCommandsTest, DeletingAConstituentVMAsksFirstThenRefusesWithItsMetaVMsName) {
    Open("halvex-suite.zcf");
    VirtualMatrix& stage = VM("Stage-A");
    // Guards the sample data: with an ordinary VM the refusal below would have no reason to
    // appear.
    ASSERT_TRUE(stage.IsConstituent());
    Pick(stage);
    // Yes is queued so that the refusal is seen to come from the constituent check and not from
    // the person's answer.
    Answer({PromptAnswer::Yes});
    // The Delete key leads to the same command.
    view_->logic.DeleteSelectedNode();
    EXPECT_EQ(Questions(), std::vector<std::string>{tt::kConfirmDeleteVM});
    EXPECT_EQ(ports_.prompt.questions[0].buttons, QuestionButtons::YesNo);
    EXPECT_EQ(ports_.prompt.questions[0].icon, PromptIcon::Question);
    ASSERT_EQ(ports_.prompt.messages.size(), 1u);
    EXPECT_EQ(ports_.prompt.messages[0].text, "This VM is a constituent of 'DSR'.\nDirect deletion is prohibited.");
    EXPECT_EQ(ports_.prompt.messages[0].caption, "VM Deletion");
    EXPECT_EQ(ports_.prompt.messages[0].icon, PromptIcon::Information);
    // Compares addresses, so the very same object must still be in the document, not a new VM
    // under the old name.
    EXPECT_EQ(&VM("Stage-A"), &stage);
    EXPECT_TRUE(Hints().hints.empty());
}

// One document serves both passes, so No has to come first: after Yes there is no "Intercom" left
// to pick.
TEST_F(TreeCommandsTest, DeletingAVMAnsweredYesRemovesItAndNoKeepsIt) {
    Open();
    for (const PromptAnswer answer : {PromptAnswer::No, PromptAnswer::Yes}) {
        SCOPED_TRACE(static_cast<int>(answer));
        Pick(VM("Intercom"));
        Answer({answer});
        // Queued for both answers, though a No leaves nothing to delete; the clear at the end of
        // the pass keeps an unused entry from reaching the next one.
        dialogs_.deletions.push_back(true);
        EXPECT_TRUE(Invoke(tc::kDeleteVirtualMatrix));
        const bool gone = Doc().FindNode("Intercom", ConfigNodeType_VirtualMatrix) == nullptr;
        EXPECT_EQ(gone, answer == PromptAnswer::Yes);
        // The tree must agree with the model in both outcomes: the item goes with the VM and stays
        // with it.
        EXPECT_EQ(VMTree().FindItem("Intercom") == nullptr, gone);
        dialogs_.deletions.clear();
    }
}

// The two outcome flags are separate because No is not Cancel: No deletes the meta VM and keeps
// its constituents (true, false), while Cancel keeps everything (false, false).
struct MetaDeleteCase {
    const char* name;
    std::uint32_t command;
    const char* meta;
    PromptAnswer answer;
    const char* question;
    const char* caption;
    bool metaGone;
    bool constituentsGone;
};

TEST_F(TreeCommandsTest, DeletingAMetaVMAsksAboutItsConstituents) {
    const MetaDeleteCase cases[] = {
        {"DSR yes", tc::kDeleteDSRVM, "DSR", PromptAnswer::Yes, tt::kDeleteDSRConstituents, "DSR VM Deletion", true,
         true},
        {"DSR no", tc::kDeleteDSRVM, "DSR", PromptAnswer::No, tt::kDeleteDSRConstituents, "DSR VM Deletion", true,
         false},
        {"APR cancel", tc::kDeleteAPRVM, "Loop", PromptAnswer::Cancel, tt::kDeleteAPRConstituents,
         "APR VM Deletion", false, false},
        {"APR yes", tc::kDeleteAPRVM, "Loop", PromptAnswer::Yes, tt::kDeleteAPRConstituents, "APR VM Deletion",
         true, true},
    };
    // The sample is opened again for every case, since most cases remove nodes that a later one
    // needs.
    for (const MetaDeleteCase& c : cases) {
        SCOPED_TRACE(c.name);
        Open("halvex-suite.zcf");
        // The lookup needs the node type as well as the name, and the same type is used again
        // after the command to see whether the meta VM is gone.
        const ConfigNodeType type = c.command == tc::kDeleteDSRVM ? ConfigNodeType_MSRVM : ConfigNodeType_LoopingVM;
        auto* meta = dynamic_cast<MetaVM*>(Doc().FindNode(c.meta, type));
        ASSERT_NE(meta, nullptr);
        std::vector<std::string> constituents;
        // Names are copied now because pointers to constituents would be of no use once a Yes has
        // removed them; the names can be looked up afterwards either way.
        for (const auto& entry : meta->GetConstituents()) constituents.push_back(entry.second->GetName());
        ASSERT_EQ(constituents.size(), 3u);
        Pick(*meta);
        test_support::RebuildCounter rebuilds;
        // The counter is local to this pass and is registered by reference, so it has to be
        // removed again before the pass ends.
        Doc().AddListener(rebuilds);
        // The four deletion answers queued next are enough for the meta VM and its three
        // constituents.
        Answer({c.answer});
        // Every node deletion the person is asked about goes ahead.
        for (int i = 0; i < 4; ++i) dialogs_.deletions.push_back(true);
        EXPECT_TRUE(Invoke(c.command));
        ASSERT_EQ(ports_.prompt.questions.size(), 1u);
        EXPECT_EQ(ports_.prompt.questions[0].text, c.question);
        EXPECT_EQ(ports_.prompt.questions[0].caption, c.caption);
        EXPECT_EQ(ports_.prompt.questions[0].buttons, QuestionButtons::YesNoCancel);
        EXPECT_EQ(Doc().FindNode(c.meta, type) == nullptr, c.metaGone);
        for (const std::string& name : constituents) {
            // The constituent is looked up afresh by name; a null result is the expected outcome
            // when the answer took the constituents along.
            auto* vm = dynamic_cast<VirtualMatrix*>(Doc().FindNode(name, ConfigNodeType_VirtualMatrix));
            EXPECT_EQ(vm == nullptr, c.constituentsGone) << name;
            // A constituent kept as a VM is no constituent any more.
            if (vm != nullptr && c.metaGone) { EXPECT_FALSE(vm->IsConstituent()) << name; }
        }
        Doc().RemoveListener(rebuilds);
        // Cancel posts nothing; otherwise the views rebuild at the end.
        EXPECT_EQ(Hints().hints.empty(), c.answer == PromptAnswer::Cancel);
        // One rebuild is expected even when four nodes go, so the deletions must not rebuild the
        // tree one by one.
        EXPECT_EQ(rebuilds.rebuilds, c.answer == PromptAnswer::Cancel ? 0 : 1);
        // No and Cancel can leave queued deletions unused, and these must not carry over into the
        // next case.
        dialogs_.deletions.clear();
    }
}

TEST_F(TreeCommandsTest, Select422ConfigurationWithoutA422SignalDoesNothing) {
    Open();
    Pick(VM("Program"));
    // Without this precondition the test could fail merely because the sample VM has such a
    // signal.
    ASSERT_FALSE(VM("Program").Has422Signal());
    // Invoke still returns true because the command is enabled and runs; it just ends without a
    // dialog, a message or a hint.
    EXPECT_TRUE(Invoke(tc::kSelect422Configuration));
    EXPECT_TRUE(dialogs_.picks422Shown.empty());
    EXPECT_TRUE(ports_.prompt.messages.empty());
    EXPECT_TRUE(Hints().hints.empty());
}

TEST_F(TreeCommandsTest, TheParticipantAndFlagDialogsMarkAndAnnounceOnlyOnOk) {
    // Points at the answer queue and the record of one scripted dialog, so the same loop can test
    // three commands that differ in nothing else.
    struct Case {
        std::uint32_t command;
        std::deque<test_support::ScriptedVMDialogs::VMAnswer>* answers;
        std::vector<std::string>* shown;
    };
    const Case cases[] = {
        {tc::kSetParticipantSyncFlags, &dialogs_.syncAnswers, &dialogs_.syncShown},
        {tc::kSetParticipantPriorities, &dialogs_.priorityAnswers, &dialogs_.prioritiesShown},
        {tc::kSetPhysicalMatrixFlags, &dialogs_.physicalFlagAnswers, &dialogs_.physicalFlagsShown},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        for (const bool ok : {false, true}) {
            // An earlier OK pass leaves the document modified, so the flag is cleared before each
            // run to show what this run does.
            Doc().SetModifiedFlag(false);
            Pick(VM("Program"));
            // The scripted dialog returns its result without touching the VM, so the mark and the
            // hint must come from the command's handling of OK.
            c.answers->push_back([ok](VirtualMatrix&) { return ok; });
            EXPECT_TRUE(Invoke(c.command));
            // Holds for both results: the dialog is shown for the picked VM even when it is then
            // cancelled.
            EXPECT_EQ(c.shown->back(), "Program");
            EXPECT_EQ(Doc().IsModified(), ok);
            if (ok) {
                EXPECT_EQ(Posted(), std::vector<ZoViewHint>{ZoViewHint(HintKind::NodeChanged, VM("Program").GetId())});
            } else {
                EXPECT_TRUE(Hints().hints.empty());
            }
        }
    }
}

TEST_F(TreeCommandsTest, AddingAMetaVMWithAccumulatedErrorsSaysSoOnTheStatusLine) {
    Open();
    for (const bool withErrors : {false, true}) {
        SCOPED_TRACE(withErrors);
        // Drops the frame calls of the opening and of the previous pass, because the whole list is
        // compared below.
        ports_.frame.calls.clear();
        // An error left by an earlier command is cleared first.
        Doc().GetErrorAccumulator().Add(QvError("stale", ErrorRating_Error));
        // The dialog returns no id in both passes, so the status line depends on the accumulated
        // errors alone.
        dialogs_.dsrAnswers.push_back([&](const std::vector<ConfigNode*>&, BuildDecorator&) {
            if (withErrors) Doc().GetErrorAccumulator().Add(QvError("Stage refused", ErrorRating_Error));
            return std::optional<std::uint32_t>();
        });
        EXPECT_TRUE(Invoke(tc::kAddDSRVM));
        // This record grows across the passes: one entry after the first, two after the second.
        EXPECT_EQ(dialogs_.dsrListsShown.size(), withErrors ? 2u : 1u);
        const std::vector<std::string> status{std::string("status:") + tt::kErrorsAccumulated};
        // In the pass without errors the list must stay empty although "stale" was added just
        // before; had it survived, the status text would appear here.
        EXPECT_EQ(ports_.frame.calls, withErrors ? status : std::vector<std::string>{});
    }
}

TEST_F(TreeCommandsTest, ModifyOfAMetaVMIsGrayedAndDoesNothing) {
    Open("halvex-suite.zcf");
    for (const std::uint32_t id : {tc::kModifyDSRVM, tc::kModifyAPRVM}) {
        // Stops the test when the id is not registered, since the next line dereferences the
        // result.
        ASSERT_TRUE(registry_.Query(id).has_value());
        EXPECT_FALSE(registry_.Query(id)->enabled);
        // A disabled command reports false, unlike an enabled one that runs and finds nothing to
        // do.
        EXPECT_FALSE(Invoke(id));
    }
    EXPECT_TRUE(Hints().hints.empty());
}

TEST_F(TreeCommandsTest, WhileAWorkerHoldsTheModelTheCommandsAreGrayedAndDoNotRun) {
    Open();
    // Picked before the model is held, so a missing selection cannot be what grays the commands
    // that act on a VM.
    Pick(VM("Program"));
    MakeBusy();
    for (const std::uint32_t id : {tc::kDeleteVirtualMatrix, tc::kCollapseChannelGaps, tc::kDeleteChannel,
                                   tc::kDeleteAllLocalPresets, tc::kAddVirtualMatrix}) {
        ASSERT_TRUE(registry_.Query(id).has_value());
        EXPECT_FALSE(registry_.Query(id)->enabled) << id;
        EXPECT_FALSE(Invoke(id)) << id;
    }
    // The delete commands would normally ask first, so an empty list shows that they stopped
    // before their question.
    EXPECT_TRUE(ports_.prompt.questions.empty());
}

// --- Channels -----------------------------------------------------------------------------------

TEST_F(TreeCommandsTest, DeleteAllSourceChannelsOnAVMWithoutSourcesAsksAndChangesNothing) {
    Open();
    // Destinations 1 and 2 have no gaps, so their numbers alone could not reveal a needless
    // renumbering; the hint and modified checks cover that.
    VirtualMatrix& vm = MakeHall({}, {1, 2});
    Pick(vm);
    Answer({PromptAnswer::Yes});
    EXPECT_TRUE(Invoke(tc::kDeleteAllSourceChannels));
    EXPECT_EQ(Questions(), std::vector<std::string>{tt::kConfirmDeleteAllSources});
    EXPECT_TRUE(Hints().hints.empty());
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(Numbers(vm.GetDestinationChannels()), (std::vector<std::uint16_t>{1, 2}));
}

// Deletes one direction and expects the other to close its gaps: with sources {1, 3} deleted,
// destinations {2, 5, 9} become {1, 2, 3}. The second case swaps the two roles.
TEST_F(TreeCommandsTest, DeletingAllOfOneDirectionRenumbersTheOtherAndRefreshesItsItems) {
    struct Case {
        std::uint32_t command;
        const char* question;
        const char* goneFolder;
        const char* keptFolder;
    };
    const Case cases[] = {
        {tc::kDeleteAllSourceChannels, tt::kConfirmDeleteAllSources, tree_text::kSources, tree_text::kDestinations},
        {tc::kDeleteAllDestinationChannels, tt::kConfirmDeleteAllDestinations, tree_text::kDestinations,
         tree_text::kSources},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Open();
        const bool sources = c.command == tc::kDeleteAllSourceChannels;
        VirtualMatrix& vm = sources ? MakeHall({1, 3}, {2, 5, 9}) : MakeHall({2, 5, 9}, {1, 3});
        const std::vector<std::string> before = FolderLabels(vm, c.keptFolder);
        // Makes sure that the three kept items were in the tree beforehand, so the later label
        // check is about refreshed items.
        ASSERT_EQ(before.size(), 3u);
        Pick(vm);
        // Building the VM and its channels is setup; clearing the flag here leaves the command as
        // the one thing that can set it.
        Doc().SetModifiedFlag(false);
        Answer({PromptAnswer::Yes});
        EXPECT_TRUE(Invoke(c.command));
        EXPECT_EQ(Questions(), std::vector<std::string>{c.question});
        const auto& gone = sources ? vm.GetSourceChannels() : vm.GetDestinationChannels();
        const auto& kept = sources ? vm.GetDestinationChannels() : vm.GetSourceChannels();
        EXPECT_TRUE(gone.empty());
        EXPECT_EQ(Numbers(kept), (std::vector<std::uint16_t>{1, 2, 3}));
        // Both directions mark the document.
        EXPECT_TRUE(Doc().IsModified());
        // The order counts: the general change of the node is posted before the change of the
        // matrix.
        EXPECT_EQ(PostedKinds(), (std::vector<HintKind>{HintKind::NodeChanged, HintKind::VirtualMatrixChanged}));
        // A direction without channels has no folder at all, rather than an empty one.
        EXPECT_FALSE(HasFolder(vm, c.goneFolder));
        // The kept channels' items show their new names.
        std::vector<std::string> names;
        for (const auto& channel : kept) names.push_back(channel->GetName());
        // The names were read from the model after the renumbering, so labels that still show the
        // old channels fail here.
        EXPECT_EQ(FolderLabels(vm, c.keptFolder), names);
        ports_.frame.calls.clear();
    }
}

TEST_F(TreeCommandsTest, CollapseChannelGapsRenumbersUnderTheWaitCursorWithoutAQuestion) {
    Open();
    // Both directions have gaps to close: sources 4 and 7 become 1 and 2, and destinations 2 and 3
    // become 1 and 2.
    VirtualMatrix& vm = MakeHall({4, 7}, {2, 3});
    Pick(vm);
    EXPECT_TRUE(Invoke(tc::kCollapseChannelGaps));
    EXPECT_TRUE(ports_.prompt.questions.empty());
    EXPECT_EQ(Numbers(vm.GetSourceChannels()), (std::vector<std::uint16_t>{1, 2}));
    EXPECT_EQ(Numbers(vm.GetDestinationChannels()), (std::vector<std::uint16_t>{1, 2}));
    EXPECT_EQ(Posted(), (std::vector<ZoViewHint>{ZoViewHint(HintKind::VirtualMatrixChanged, vm.GetId())}));
    EXPECT_TRUE(Doc().IsModified());
    // The exact list shows that the wait cursor is ended again and that no status text follows, as
    // nothing here refers to the old numbers.
    EXPECT_EQ(ports_.frame.calls, (std::vector<std::string>{"wait", "endwait"}));
}

// Renumbering turns destinations 2 and 5 into 1 and 2. A switch that says 2 then means the former
// channel 5, and one that says 5 means nothing, which gives the two kinds of warning.
TEST_F(TreeCommandsTest, RenumberingWarnsOfPresetSwitchesThatNowNameAnotherChannelOrNone) {
    Open();
    VirtualMatrix& vm = MakeHall({1}, {2, 5});
    ASSERT_TRUE(vm.AddLocalPreset(1, "Show", "label"));
    // The first number is the destination and the second the source. Source 1 keeps its number, so
    // the warnings concern destinations alone.
    ASSERT_TRUE(vm.GetLocalPreset(1)->AddSwitch(2, 1));
    ASSERT_TRUE(vm.GetLocalPreset(1)->AddSwitch(5, 1));
    // A selector watching Hall's destination 5, and one watching another VM's.
    BuildDecorator builder(Model());
    BindableDefinition definition;
    definition.kind = ZoCoreRootNode_QRD3;
    definition.label = "None";
    // "Wall" watches destination 5 of VM 9, which is Hall, while "Booth" watches destination 5 of
    // VM 1. The second is the counterexample: same channel number, other VM, no warning expected.
    for (const auto& [name, vmNumber] : {std::pair<const char*, int>{"Wall", 9}, {"Booth", 1}}) {
        definition.name = name;
        auto* monitor = dynamic_cast<ZoMonitor*>(builder.CreateController(definition));
        ASSERT_NE(monitor, nullptr);
        ASSERT_TRUE(monitor->SetMonitorDestination(5, vmNumber));
    }
    Pick(vm);
    EXPECT_TRUE(Invoke(tc::kCollapseChannelGaps));
    // The switches keep their numbers.
    PresetSwitchMap switches;
    vm.GetLocalPresetSwitches(1, switches);
    // The command reports outdated references but does not rewrite them, so presets keep pointing
    // at the old numbers after a renumbering.
    EXPECT_EQ(switches, (PresetSwitchMap{{2, 1}, {5, 1}}));
    std::vector<std::string> warnings;
    for (const auto& error : Doc().GetErrorAccumulator().Errors()) warnings.push_back(error->GetText());
    // Compares the full list, so an extra warning for "Booth" or for a source would fail as well.
    // Presets come before monitors.
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "warning: Local preset 'Show' names destination channel 2 of 'Hall', which is now another "
                            "channel.",
                            "warning: Local preset 'Show' names destination channel 5 of 'Hall', which is now missing.",
                            "warning: The monitor destination of 'Wall' names destination channel 5 of 'Hall', which "
                            "is now missing."}));
    // Confirms that number 1 belongs to another VM than Hall, without which "Booth" would prove
    // nothing.
    EXPECT_EQ(VM("Program").GetNumber(), 1);
    // The status text has to be the last frame call, after the wait cursor has ended.
    EXPECT_EQ(ports_.frame.calls.back(), std::string("status:") + tt::kErrorsAccumulated);
}

TEST_F(TreeCommandsTest, DeletingAChannelAnnouncesItFirstAndRefusesForAConstituent) {
    Open();
    VirtualMatrix& vm = MakeHall({1, 2}, {3});
    // The id is read now because the channel no longer exists when the hint and the tree are
    // checked.
    const std::uint32_t key = vm.GetSourceChannel(2)->GetId();
    Pick(ChannelItem(vm, true, 2));
    view_->logic.DeleteSelectedNode();
    ASSERT_FALSE(Hints().hints.empty());
    EXPECT_EQ(Hints().hints[0], ZoViewHint(HintKind::NodeDeleted, key));
    // Belongs to the hint at index 0: the deletion is announced while the node still exists, so a
    // view can react before the channel goes.
    EXPECT_TRUE(Hints().nodeHeld[0]);
    EXPECT_EQ(Numbers(vm.GetSourceChannels()), std::vector<std::uint16_t>{1});
    EXPECT_EQ(VMTree().FindItemByKey(key), nullptr);
    EXPECT_TRUE(Doc().IsModified());

    // The second half starts from a new document, so the references taken above must not be used
    // from here on.
    Open("halvex-suite.zcf");
    VirtualMatrix& stage = VM("Stage-B");
    ASSERT_FALSE(stage.GetDestinationChannels().empty());
    // Takes whatever number the sample has, so the test does not depend on how its channels are
    // numbered.
    const std::uint16_t number = stage.GetDestinationChannels().front()->GetNumber();
    const ui::TreeItem item = ChannelItem(stage, false, number);
    ASSERT_NE(item, nullptr);
    Pick(item);
    EXPECT_TRUE(Invoke(tc::kDeleteChannel));
    ASSERT_EQ(ports_.prompt.messages.size(), 1u);
    EXPECT_EQ(ports_.prompt.messages[0].text, "This channel belongs to a constituent VM\nand cannot be deleted");
    EXPECT_EQ(ports_.prompt.messages[0].caption, "VC Deletion");
    // The refusal must leave the channel in the model, and the next check shows that no deletion
    // was announced either.
    EXPECT_NE(stage.GetDestinationChannel(number), nullptr);
    EXPECT_TRUE(Hints().hints.empty());
}

// The deletion is announced before the removal is tried, so the views may already have dropped an
// item whose channel survives. The rebuild brings it back.
TEST_F(TreeCommandsTest, AChannelDeleteThatRemovedNothingRebuildsTheTree) {
    Open();
    VirtualMatrix& hall = MakeHall({7}, {});
    VirtualMatrix& other = MakeVM("Other", 10, {"A"});
    // Gives the second VM a "Sources" folder to hang the stray item on.
    ASSERT_TRUE(other.AddSourceChannel(1));
    Doc().UpdateAllViews(nullptr, nullptr);
    // An item of Hall's channel 7 below Other's "Sources": Other has no channel 7.
    const ui::TreeItem folder = VMTree().FindItem(tree_text::kSources, VMTree().Child(ItemOf(other), 0));
    // The search started below Other's own item, so Hall's folder with the same label cannot be
    // the one found.
    ASSERT_NE(folder, nullptr);
    const std::uint32_t key = hall.GetSourceChannel(7)->GetId();
    // The item's key names Hall's channel 7 while its place in the tree says Other, so the delete
    // looks for a number that Other does not have.
    Pick(VMTree().AddItem(folder, "stray", 0, key));
    EXPECT_TRUE(Invoke(tc::kDeleteChannel));
    EXPECT_EQ(PostedKinds(), (std::vector<HintKind>{HintKind::NodeDeleted, HintKind::Rebuild}));
    EXPECT_NE(hall.GetSourceChannel(7), nullptr);
    // The rebuilt tree shows the channel again, below its own VM.
    const ui::TreeItem shown = VMTree().FindItemByKey(key);
    ASSERT_NE(shown, nullptr);
    // Two steps up from a channel item, past its folder, is the item of its VM.
    EXPECT_EQ(VMTree().Parent(VMTree().Parent(shown)), ItemOf(hall));
}

TEST_F(TreeCommandsTest, SwapPassesChannelZeroAndDirectionTwoForTheVMAndTheChannelsOwnForAChannel) {
    Open();
    VirtualMatrix& vm = MakeHall({1}, {4, 6});
    Pick(vm);
    EXPECT_TRUE(Invoke(tc::kSwapChannels));
    Pick(ChannelItem(vm, false, 6));
    EXPECT_TRUE(Invoke(tc::kSwapChannel));
    Pick(ChannelItem(vm, true, 1));
    EXPECT_TRUE(Invoke(tc::kSwapChannel));
    using Shown = std::tuple<std::string, std::int32_t, std::int32_t>;
    // The fields are name, direction and channel number. The VM gives (2, 0), destination 6 gives
    // (1, 6) and source 1 gives (0, 1).
    EXPECT_EQ(dialogs_.swapsShown, (std::vector<Shown>{{"Hall", 2, 0}, {"Hall", 1, 6}, {"Hall", 0, 1}}));
}

// --- Local presets ------------------------------------------------------------------------------

TEST_F(TreeCommandsTest, DeleteAllLocalPresetsMarksOnlyWhenItRemovedSome) {
    Open();
    // Zero presets is the edge case: the question and the hint still come, but the document must
    // stay unmarked.
    for (const int presets : {0, 2}) {
        SCOPED_TRACE(presets);
        VirtualMatrix& vm = MakeHall({1}, {1});
        for (int n = 1; n <= presets; ++n) ASSERT_TRUE(vm.AddLocalPreset(n, "P" + std::to_string(n), "l"));
        // Another VM's presets stay in the tree.
        ASSERT_TRUE(VM("Program").AddLocalPreset(VM("Program").NextFreeLocalPresetNumber(), "Keep", "l"));
        Doc().UpdateAllViews(nullptr, nullptr);
        // Proves that the other VM's folder is there beforehand, so finding it after the command
        // means something.
        ASSERT_TRUE(HasFolder(VM("Program"), tree_text::kLocalPresets));
        Pick(vm);
        Doc().SetModifiedFlag(false);
        Answer({PromptAnswer::Yes});
        EXPECT_TRUE(Invoke(tc::kDeleteAllLocalPresets));
        EXPECT_EQ(Questions(), std::vector<std::string>{tt::kConfirmDeleteAllPresets});
        EXPECT_EQ(vm.GetLocalPresetCount(), 0);
        // The hint is the same for both counts; it does not depend on whether anything was
        // removed.
        EXPECT_EQ(Posted(), (std::vector<ZoViewHint>{ZoViewHint(HintKind::NodeChanged, vm.GetId())}));
        EXPECT_EQ(Doc().IsModified(), presets > 0);
        EXPECT_FALSE(HasFolder(vm, tree_text::kLocalPresets));
        EXPECT_TRUE(HasFolder(VM("Program"), tree_text::kLocalPresets));
        // Starts the next pass on a new document, so its MakeHall does not add a second "Hall"
        // beside this one.
        Open();
    }
}

TEST_F(TreeCommandsTest, DeletingAllPresetsRemovesTheirFolderNotAChannelNamedLikeIt) {
    Open();
    VirtualMatrix& vm = MakeHall({1, 2}, {1});
    // Sets the trap: a channel item now carries the same label as the preset folder, so removing
    // by label alone could hit the wrong item.
    vm.GetSourceChannel(1)->SetChannelName(tree_text::kLocalPresets);
    ASSERT_TRUE(vm.AddLocalPreset(1, "P1", "l"));
    Doc().UpdateAllViews(nullptr, nullptr);
    const std::vector<std::string> sources = FolderLabels(vm, tree_text::kSources);
    ASSERT_EQ(sources.size(), 2u);
    // Confirms that the renamed channel really appears under "Sources" with the folder's label
    // before the command runs.
    ASSERT_EQ(sources.front(), tree_text::kLocalPresets);
    Pick(vm);
    Answer({PromptAnswer::Yes});
    EXPECT_TRUE(Invoke(tc::kDeleteAllLocalPresets));
    EXPECT_EQ(vm.GetLocalPresetCount(), 0);
    EXPECT_FALSE(HasFolder(vm, tree_text::kLocalPresets));
    // The whole list must be unchanged, which covers the second channel as well as the renamed
    // one.
    EXPECT_EQ(FolderLabels(vm, tree_text::kSources), sources);
}

TEST_F(TreeCommandsTest, DeletingAPresetAsksWithItsNameAndAnnouncesItBeforeTheRemoval) {
    Open();
    VirtualMatrix& vm = MakeHall({1}, {1});
    ASSERT_TRUE(vm.AddLocalPreset(4, "Evening", "l"));
    Doc().UpdateAllViews(nullptr, nullptr);
    const std::uint32_t key = vm.GetLocalPreset(4)->GetId();
    // No comes first because the second pass needs the preset still in place.
    for (const PromptAnswer answer : {PromptAnswer::No, PromptAnswer::Yes}) {
        SCOPED_TRACE(static_cast<int>(answer));
        Pick(VMTree().FindItemByKey(key));
        Answer({answer});
        view_->logic.DeleteSelectedNode();
        // Expecting a single question in both passes relies on the records being reset in between.
        ASSERT_EQ(ports_.prompt.questions.size(), 1u);
        EXPECT_EQ(ports_.prompt.questions[0].text, "Are you sure you want to delete preset Evening?");
        EXPECT_EQ(ports_.prompt.questions[0].icon, PromptIcon::None);
        if (answer == PromptAnswer::No) {
            EXPECT_TRUE(Hints().hints.empty());
            EXPECT_NE(vm.GetLocalPreset(4), nullptr);
            EXPECT_FALSE(Doc().IsModified());
        } else {
            ASSERT_FALSE(Hints().hints.empty());
            EXPECT_EQ(Hints().hints[0], ZoViewHint(HintKind::NodeDeleted, key));
            EXPECT_TRUE(Hints().nodeHeld[0]);
            // By now the preset is gone, although the first hint was posted while it was still
            // held.
            EXPECT_EQ(vm.GetLocalPreset(4), nullptr);
            EXPECT_TRUE(Doc().IsModified());
        }
    }
}

TEST_F(TreeCommandsTest, ALookupFailureShowsInTheApplicationErrorBox) {
    Open();
    VirtualMatrix& vm = MakeHall({1}, {});
    Pick(vm);
    // The item's key names no node any more.
    const ui::TreeItem folder = VMTree().Child(ItemOf(vm), 0);
    // Hangs an item with an unused key in the tree, so the selection looks normal and the failure
    // shows up when the command resolves the node.
    Pick(VMTree().AddItem(folder, "ghost", 0, 0xFFFFFF0u));
    // The command counts as run although its lookup fails: the failure ends in a message box and
    // does not reach the caller.
    EXPECT_TRUE(Invoke(tc::kAssignSignals));
    ASSERT_EQ(ports_.prompt.messages.size(), 1u);
    EXPECT_EQ(ports_.prompt.messages[0].caption, "Application Error");
}

}  // namespace
}  // namespace qv::ui
