/*
 * Exercises the commands that create meta VMs, define breakaways and edit local presets, with
 * scripted dialogs in place of real ones. A test queues answers in dialogs_, runs a command, then
 * checks what the dialog was shown, the hints sent to the views, the messages and the modified
 * flag. Answers are callbacks that work on the builder, decorator or list the command hands them,
 * so changes pass through the same objects a dialog would use. Where a test runs a command without
 * queuing an answer, the dialog counts as cancelled.
 */
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/MetaVMCommands.h"
#include "app/VMCommandsTestSupport.h"
#include "app/VirtualMatrixCommands.h"
#include "app/VirtualMatrixTexts.h"
#include "model/LocalPreset.h"
#include "model/MetaVM.h"
#include "model/VirtualChannel.h"

namespace qv {
namespace {

using test_support::RebuildCounter;
using test_support::VMCommandsTest;

// Adds a rebuild counter to the base fixture. A new fixture object is made for each test, so the
// count starts afresh.
class MetaVMCommandsTest : public VMCommandsTest {
protected:
    void SetUp() override {
        VMCommandsTest::SetUp();
        // Must follow the base set-up, which provides the document to listen to.
        Doc().AddListener(rebuilds_);
    }
    void TearDown() override {
        // Unhooked while the document still exists, before the base releases it. The check covers
        // a document that was never made or is already gone.
        if (document_) Doc().RemoveListener(rebuilds_);
        VMCommandsTest::TearDown();
    }
    // The dialog's edit: a meta VM of the listed VMs (role number -> VM),
    // made through the decorator as the real dialog makes it.
    static test_support::ScriptedVMDialogs::MetaVMAnswer MakeMeta(bool looping,
                                                                  std::vector<std::size_t> roles) {
        // Both values are captured by copy, because the answer runs when the dialog opens, long
        // after MakeMeta has returned.
        return [looping, roles](const std::vector<ConfigNode*>& vms,
                                BuildDecorator& builder) -> std::optional<std::uint32_t> {
            MetaVMDefinition definition;
            definition.number = 10;
            definition.name = "Meta";
            definition.label = "meta";
            ConstituentMap constituents;
            // The index in roles is the role number and the value is a position in the list shown.
            // With {0, 1} over Program, Preview, Intercom, role 0 is Program and role 1 is
            // Preview. A position beyond the list throws from at().
            for (std::size_t role = 0; role < roles.size(); ++role) {
                constituents[static_cast<std::int32_t>(role)] =
                    dynamic_cast<VirtualMatrix*>(vms.at(roles[role]));
            }
            definition.constituents = constituents;
            // The builder's return value becomes the dialog's answer: an empty optional stands for
            // cancel, 0 for nothing made.
            return looping ? builder.CreateLoopingVM(definition) : builder.CreateMSRVM(definition);
        };
    }
    std::string SourceChannelName(const std::string& vm, std::uint16_t channel) {
        return VM(vm).GetChannelName(ChannelDirection::Source, channel);
    }

    RebuildCounter rebuilds_;
};

// --- Meta VMs ---------------------------------------------------------------------------------

TEST_F(MetaVMCommandsTest, DSROnAModelWithoutVMsStillOpensTheDialog) {
    AddDSRVM(Doc());
    // The expected value is one list that is itself empty, so the dialog did open, once, with no
    // VM to offer.
    EXPECT_EQ(dialogs_.dsrListsShown, std::vector<std::vector<std::string>>{{}});
    // Shown on the VM tab; cancelled, the hardware tab comes back.
    EXPECT_EQ(Doc().GetCurrentTab(), ZoDocument::kHardwareTab);
    // A cancel sends SelectionChanged on top of the SelectByName hint that a successful creation
    // also sends.
    EXPECT_EQ(Hints().Kinds(), (std::vector<ZoViewHintKind>{ZoViewHintKind::SelectByName,
                                                            ZoViewHintKind::SelectionChanged}));
    EXPECT_FALSE(Doc().IsModified());
}

TEST_F(MetaVMCommandsTest, ADSRCreatedRenamesItsConstituentsChannelsAndRebuildsTheTrees) {
    OpenSample();
    // Read before the command, so the later check proves a change of name without fixing the
    // wording of the new one.
    const std::string before = SourceChannelName("Preview", 1);
    dialogs_.dsrAnswers.push_back(MakeMeta(false, {0, 1}));
    AddDSRVM(Doc());
    EXPECT_EQ(dialogs_.dsrListsShown,
              (std::vector<std::vector<std::string>>{{"Program", "Preview", "Intercom"}}));
    EXPECT_NE(Doc().FindNodeByName("Meta"), nullptr);
    // The prestage's sources are named after their meta numbers now.
    EXPECT_NE(SourceChannelName("Preview", 1), before);
    // Creating the VM and renaming several channels still adds up to a single rebuild.
    EXPECT_EQ(rebuilds_.rebuilds, 1);
    // No hint but the one selecting nothing.
    EXPECT_EQ(Hints().Kinds(), std::vector<ZoViewHintKind>{ZoViewHintKind::SelectByName});
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(MetaVMCommandsTest, AMetaVMDialogThatMadeNothingGetsItsMessage) {
    OpenSample();
    // Answers with 0, which is not a cancel: the dialog was confirmed but no VM came of it.
    const auto none = [](const std::vector<ConfigNode*>&, BuildDecorator&) {
        return std::optional<std::uint32_t>(0);
    };
    dialogs_.dsrAnswers.push_back(none);
    dialogs_.aprAnswers.push_back(none);
    AddDSRVM(Doc());
    AddAPRVM(Doc());
    // Cancelled: no message.
    AddDSRVM(Doc());
    // One message for each confirmed dialog, in the order of the calls. The third call found no
    // queued answer, so it adds nothing.
    EXPECT_EQ(Messages(), (std::vector<std::string>{VMText::kUnableToCreateDSR,
                                                    VMText::kUnableToCreateLooping}));
    EXPECT_EQ(rebuilds_.rebuilds, 0);
    EXPECT_FALSE(Doc().IsModified());
}

TEST_F(MetaVMCommandsTest, APRNeedsTwoVMsOnASingleEnclosureEach) {
    OpenSample();
    // Program spans two enclosures; with Intercom gone only Preview is left.
    ASSERT_TRUE(RemoveNode(Doc(), VM("Intercom")));
    // Drops whatever the removal recorded, so that the next check sees only the message of
    // AddAPRVM.
    ClearRecords();
    AddAPRVM(Doc());
    EXPECT_EQ(Messages(), std::vector<std::string>{VMText::kLoopingNeedsTwoVMs});
    EXPECT_TRUE(dialogs_.aprListsShown.empty());

    // Talk gets its only signal from a matrix of RTR-B, so it sits on one enclosure and becomes
    // the second VM that qualifies beside Preview.
    MakeVM("Talk", 9, {"A"});
    VM("Talk").AssociateSignal(Signal("A"),
                               Find<Enclosure>("RTR-B", ConfigNodeType_Enclosure)->GetMatrix(1));
    // The positions count in the filtered list: 0 is Preview and 1 is Talk, as Program is not
    // offered.
    dialogs_.aprAnswers.push_back(MakeMeta(true, {0, 1}));
    ClearRecords();
    AddAPRVM(Doc());
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(dialogs_.aprListsShown, (std::vector<std::vector<std::string>>{{"Preview", "Talk"}}));
    EXPECT_NE(Doc().FindNodeByName("Meta"), nullptr);
    EXPECT_EQ(rebuilds_.rebuilds, 1);
}

// --- Breakaways -------------------------------------------------------------------------------

TEST_F(MetaVMCommandsTest, BreakawaysTakeTheVMOfTheSelection) {
    OpenSample();
    VirtualMatrix& program = VM("Program");
    // Channels and presets are selected by their own ids, so the command has to find its way from
    // the part back to the VM that owns it.
    const VirtualChannel& source = *program.GetChannels(ChannelDirection::Source).front();
    const VirtualChannel& destination = *program.GetChannels(ChannelDirection::Destination).back();
    const LocalPreset& preset = *program.GetLocalPresets().front();
    struct SelectionCase {
        const char* name;
        ConfigNodeType type;
        std::uint32_t id;
        // Null means the dialog is expected to open without a VM, as it does for the enclosure.
        VirtualMatrix* expected;
    };
    const std::vector<SelectionCase> cases{
        {"source channel", ConfigNodeType_VirtualChannel, source.GetId(), &program},
        {"destination channel", ConfigNodeType_VirtualChannel, destination.GetId(), &program},
        {"local preset", ConfigNodeType_LocalPreset, preset.GetId(), &program},
        {"VM", ConfigNodeType_VirtualMatrix, VM("Preview").GetId(), &VM("Preview")},
        {"enclosure", ConfigNodeType_Enclosure, Doc().FindNodeByName("RTR-A")->GetId(), nullptr},
    };
    Doc().SetCurrentTab(ZoDocument::kVirtualMatrixTab);
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        Doc().SelectNode("selected", c.type, c.id);
        // A null VM tells the command to work from the selection.
        DefineVMBreakaways(Doc(), nullptr);
        EXPECT_EQ(dialogs_.breakawayVMs.back(), c.expected);
        // The numbers are those of the three sample VMs, the same whatever is selected.
        EXPECT_EQ(dialogs_.breakawayNumbers.back(), (std::set<std::uint16_t>{1, 2, 3}));
    }
    // A VM given is taken as it is.
    DefineVMBreakaways(Doc(), &VM("Intercom"));
    EXPECT_EQ(dialogs_.breakawayVMs.back(), &VM("Intercom"));
    // No answer was queued for any of these dialogs, so nothing was made and the views heard
    // nothing.
    EXPECT_TRUE(Hints().hints.empty());
}

TEST_F(MetaVMCommandsTest, BreakawaysOfAClearedOrStaleSelection) {
    OpenSample();
    Doc().SetCurrentTab(ZoDocument::kVirtualMatrixTab);
    // An id that no node of the sample has, so the look-up must fail.
    const std::uint32_t gone = 0xFFFFFF0;
    struct SelectionCase {
        const char* what;
        // Kept as a function so that each selection is made inside the loop, just before its own
        // check.
        std::function<void()> select;
        bool opens;
    };
    const std::vector<SelectionCase> cases{
        {"a cleared selection keeps the key of the VM selected before",
         [&] {
             Doc().SelectNode("Program", ConfigNodeType_VirtualMatrix, VM("Program").GetId());
             Doc().ClearSelection(ZoDocument::kAllTabs);
         },
         true},
        {"a VM that has gone",
         [&] { Doc().SelectNode("GONE", ConfigNodeType_VirtualMatrix, gone); }, false},
        {"a channel that has gone",
         [&] { Doc().SelectNode("GONE", ConfigNodeType_VirtualChannel, gone); }, false},
    };
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.what);
        c.select();
        // Cleared after selecting, so only the command's own messages count. The dialog records
        // are separate and need their own clearing.
        ClearRecords();
        dialogs_.breakawayVMs.clear();
        DefineVMBreakaways(Doc(), nullptr);
        if (c.opens) {
            // The dialog opens once, but with no VM: Program is not passed on after the selection
            // was cleared.
            EXPECT_EQ(dialogs_.breakawayVMs, std::vector<VirtualMatrix*>{nullptr});
            EXPECT_TRUE(Messages().empty());
            continue;
        }
        // The look-up's error is shown and no dialog opens.
        EXPECT_TRUE(dialogs_.breakawayVMs.empty());
        // Stops the test unless there is exactly one message, which also keeps the index below in
        // range.
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_FALSE(Messages()[0].empty());
    }
}

TEST_F(MetaVMCommandsTest, ThreeBreakawaysAreAddedAndAnnouncedInOrder) {
    OpenSample();
    dialogs_.breakawayAnswers.push_back(
        [](VirtualMatrix* vm, std::vector<std::unique_ptr<VirtualMatrix>>& made) {
            // Three copies of the given VM get the numbers 11 to 13 and matching names, so each
            // can be found again and its place in the order checked.
            for (std::uint16_t n = 11; n <= 13; ++n) {
                made.push_back(std::make_unique<VirtualMatrix>(*vm, true));
                made.back()->SetName("Part " + std::to_string(n));
                made.back()->SetNumber(n);
            }
            return true;
        });
    DefineVMBreakaways(Doc(), &VM("Program"));
    std::vector<std::uint32_t> ids;
    // Collected in the order in which the answer made them, to be compared with the order of the
    // hints.
    for (const char* name : {"Part 11", "Part 12", "Part 13"}) ids.push_back(VM(name).GetId());
    // One hint for each new VM, with no rebuild or selection hint among them.
    EXPECT_EQ(Hints().Kinds(), std::vector<ZoViewHintKind>(3, ZoViewHintKind::NodeAdded));
    std::vector<std::uint32_t> hinted;
    for (const ZoViewHint& hint : Hints().hints) hinted.push_back(hint.nodeId);
    EXPECT_EQ(hinted, ids);
    EXPECT_TRUE(Doc().IsModified());

    // Made but cancelled: none joins the model.
    dialogs_.breakawayAnswers.push_back(
        [](VirtualMatrix* vm, std::vector<std::unique_ptr<VirtualMatrix>>& made) {
            made.push_back(std::make_unique<VirtualMatrix>(*vm, true));
            made.back()->SetName("Dropped");
            // The list is not empty at this point, so it is the false that decides, not whether
            // anything was made.
            return false;
        });
    DefineVMBreakaways(Doc(), &VM("Program"));
    EXPECT_EQ(Doc().FindNodeByName("Dropped"), nullptr);
}

TEST_F(MetaVMCommandsTest, BreakawayAndJoinDialogsAreToldTheNumbersOfMetaVMsToo) {
    OpenSample();
    dialogs_.dsrAnswers.push_back(MakeMeta(false, {0, 1}));
    AddDSRVM(Doc());
    ASSERT_NE(Doc().FindNodeByName("Meta"), nullptr);
    // 1, 2 and 3 come from the sample; 10 is the number MakeMeta gives its VM.
    const std::set<std::uint16_t> used{1, 2, 3, 10};
    EXPECT_EQ(UsedVMNumbers(Doc()), used);
    DefineVMBreakaways(Doc(), &VM("Intercom"));
    EXPECT_EQ(dialogs_.breakawayNumbers.back(), used);
    // No join answer is queued; the call is made only for the numbers the dialog is told.
    JoinVirtualMatrices(Doc());
    ASSERT_EQ(dialogs_.joinUsedNumbersShown.size(), 1u);
    EXPECT_EQ(dialogs_.joinUsedNumbersShown.back(), used);
}

// --- Local presets ----------------------------------------------------------------------------

TEST_F(MetaVMCommandsTest, ThePresetManagerMarksTheDocumentOnlyForAChange) {
    OpenSample();
    SelectVM("Program");
    dialogs_.presetManagerAnswers.push_back([](LocalPresetDecorator&) {
        // The first value tells how the manager ended, the second whether it changed anything.
        // Confirmed but unchanged must leave the document unmarked.
        return PresetManagerResult{true, false};
    });
    ASSERT_TRUE(registry_.Invoke(CommandId::kManageLocalPresets));
    EXPECT_EQ(dialogs_.presetManagersShown, std::vector<std::string>{"Program"});
    EXPECT_TRUE(Hints().hints.empty());
    EXPECT_FALSE(Doc().IsModified());

    dialogs_.presetManagerAnswers.push_back([](LocalPresetDecorator& decorator) {
        // The deletion reaches the VM through the decorator at once, leaving it with two presets.
        decorator.DeletePreset("Late");
        return PresetManagerResult{true, true};
    });
    ASSERT_TRUE(registry_.Invoke(CommandId::kManageLocalPresets));
    EXPECT_EQ(VM("Program").GetLocalPresets().size(), 2u);
    EXPECT_EQ(Hints().Kinds(), std::vector<ZoViewHintKind>{ZoViewHintKind::VirtualMatrixChanged});
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(MetaVMCommandsTest, APresetManagerEndedByEscapeStillReportsItsChanges) {
    OpenSample();
    SelectVM("Program");
    // The manager wrote into the VM at once; how it ended does not matter.
    dialogs_.presetManagerAnswers.push_back([](LocalPresetDecorator& decorator) {
        decorator.DeletePreset("Late");
        // With {false, true} the outcome must equal that of {true, true} in the test before: only
        // the second value counts.
        return PresetManagerResult{false, true};
    });
    ASSERT_TRUE(registry_.Invoke(CommandId::kManageLocalPresets));
    EXPECT_EQ(VM("Program").GetLocalPresets().size(), 2u);
    EXPECT_EQ(Hints().Kinds(), std::vector<ZoViewHintKind>{ZoViewHintKind::VirtualMatrixChanged});
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(MetaVMCommandsTest, EditingAPresetCommitsTheWorkingCopyOnOk) {
    OpenSample();
    VirtualMatrix& program = VM("Program");
    // Cancel: the VM's preset stays as it was.
    dialogs_.modifyPresetAnswers.push_back([](LocalPresetDecorator& decorator) {
        // Empties only the working copy; the false that follows must keep this from reaching the
        // VM.
        decorator.ClearWorkingState();
        return false;
    });
    EditLocalPreset(Doc(), "Morning", &program);
    PresetSwitchMap switches;
    // Preset 1 is the one edited as "Morning", so its switches show whether the edit arrived.
    program.GetLocalPresetSwitches(1, switches);
    EXPECT_FALSE(switches.empty());
    EXPECT_TRUE(Hints().hints.empty());

    dialogs_.modifyPresetAnswers.push_back([](LocalPresetDecorator& decorator) {
        decorator.ClearWorkingState();
        return true;
    });
    EditLocalPreset(Doc(), "Morning", &program);
    // Emptied first, so that the check below speaks of the second read alone and not of entries
    // left from the first.
    switches.clear();
    program.GetLocalPresetSwitches(1, switches);
    EXPECT_TRUE(switches.empty());
    EXPECT_EQ(Hints().Kinds(), std::vector<ZoViewHintKind>{ZoViewHintKind::VirtualMatrixChanged});
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(MetaVMCommandsTest, EditingAPresetTheVMDoesNotHaveOpensNothing) {
    OpenSample();
    // This answer would confirm the edit if the dialog opened, so an unmodified document shows
    // that it was never asked.
    dialogs_.modifyPresetAnswers.push_back([](LocalPresetDecorator&) { return true; });
    EditLocalPreset(Doc(), "No such preset", &VM("Program"));
    EXPECT_TRUE(dialogs_.presetsModified.empty());
    EXPECT_TRUE(Hints().hints.empty());
    EXPECT_FALSE(Doc().IsModified());
}

TEST_F(MetaVMCommandsTest, MetaVMDialogsAreToldTheNumbersInUseMetaVMsIncluded) {
    OpenSample();
    // Without Talk only Preview would be on a single enclosure, and AddAPRVM would stop with a
    // message before its dialog opened.
    MakeVM("Talk", 9, {"A"});
    VM("Talk").AssociateSignal(Signal("A"),
                               Find<Enclosure>("RTR-B", ConfigNodeType_Enclosure)->GetMatrix(1));
    dialogs_.dsrAnswers.push_back(MakeMeta(false, {0, 1}));
    AddDSRVM(Doc());
    AddAPRVM(Doc());
    // Neither this call nor the APR one has an answer queued, so both are cancelled and only
    // record the numbers they were told.
    AddDSRVM(Doc());
    // The first DSR dialog opens before Meta exists and is told 9 as the highest number; the later
    // dialogs are told 10 as well.
    const std::set<std::uint16_t> before{1, 2, 3, 9};
    const std::set<std::uint16_t> after{1, 2, 3, 9, 10};
    EXPECT_EQ(dialogs_.dsrUsedNumbersShown,
              (std::vector<std::set<std::uint16_t>>{before, after}));
    EXPECT_EQ(dialogs_.aprUsedNumbersShown, std::vector<std::set<std::uint16_t>>{after});
}

}  // namespace
}  // namespace qv
