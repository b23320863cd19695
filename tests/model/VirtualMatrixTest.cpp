/*
 * Checks what a VirtualMatrix keeps and enforces by itself: numbered source and destination
 * channels, the signals it ties to physical matrices, a flag word per signal, local presets,
 * output status, and how it is copied, updated and joined. The fixture owns the signals, matrices
 * and fake connectors; tests build their VMs as locals that point to these, so the pointed-to
 * objects outlive the VMs. Refusals appear either as a false or null result, or as a raised error
 * that RaisedBy turns into a class, type and text to compare. Two tests feed the same edits to a
 * pair of VMs and let AddedAlikeBothWays demand the same channel lists after each step. Flag
 * definitions are static and so shared between tests, which is why the fixture resets them after
 * each one.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "model/FakeConnectors.h"
#include "model/FlagTarget.h"
#include "model/Looping_VM.h"
#include "model/Matrix.h"
#include "model/TestNodes.h"
#include "model/VMError.h"
#include "model/VMTestSupport.h"
#include "model/VirtualMatrix.h"
#include "model/ZoSignal.h"

namespace qv {
namespace {

using test::FakeConnector;
using test::FakeEnclosure;
using test::vm::DestinationNumbers;
using test::vm::RaisedBy;
using test::vm::SourceNumbers;
using test::vm::VMReporter;

using VMNumbers = std::vector<std::uint16_t>;

// Signals and matrices without enclosures: what the VM keeps of its own.
class VirtualMatrixTest : public ::testing::Test {
protected:
    // The definitions set through SetDefinitions are static and outlast the test that set them.
    // Without the reset, a later test that counts on the two built-in flags would see the custom
    // ones.
    void TearDown() override { PhysicalMatrixFlagTarget::ResetDefinitions(); }

    // A valid VM: both signals on matrix m1, channel pairs 1 and 2 with
    // connectors for every signal, one preset.
    std::unique_ptr<VirtualMatrix> ValidVM() {
        auto vm = std::make_unique<VirtualMatrix>(5, "VM5", "V5",
                                                  SignalMatrixMap{{&video, &m1}, {&audio, &m1}});
        for (std::uint16_t n : {1, 2}) {
            // Video takes the first two connectors and audio the last two, so no connector serves
            // twice: channel 2 gets inputs[1] for video and inputs[3] for audio. Tests that
            // unassign or re-add connectors rely on this layout.
            const std::size_t i = n - 1u;
            EXPECT_TRUE(vm->AddSourceChannel(n, {{&video, &inputs[i]}, {&audio, &inputs[i + 2]}}));
            EXPECT_TRUE(
                vm->AddDestinationChannel(n, {{&video, &outputs[i]}, {&audio, &outputs[i + 2]}}));
        }
        EXPECT_TRUE(vm->AddLocalPreset(1, "Morning", "am"));
        // The preset needs at least one entry, since a VM with an empty preset does not pass
        // AssertValid.
        vm->GetLocalPreset(1)->AddSwitch(1, 2);
        return vm;
    }

    // The order of these three declarations matters: GetSignals lists signals in the order they
    // were created, and a test expects video before audio.
    ZoSignal video{"V", "Composite video", ConnectorSignalType_Video};
    ZoSignal audio{"A", "Mono audio", ConnectorSignalType_Audio};
    ZoSignal sync{"S", "Composite sync", ConnectorSignalType_Sync};
    // The last argument is the enclosure. With null, a VM on these matrices has no participants
    // and no master, and flag targets show "unknown enclosure".
    Matrix m1{1, 1, 16, 1, 16, 1, "Matrix 1.1", nullptr};
    Matrix m2{1, 2, 16, 1, 16, 1, "Matrix 2.1", nullptr};
    // Declared before the connectors because their constructors receive its address. A connector
    // put into its refused set makes a later assignment fail, which the swap test uses.
    FakeEnclosure frame{"Frame"};
    FakeConnector inputs[4] = {{&frame, 1}, {&frame, 2}, {&frame, 3}, {&frame, 4}};
    FakeConnector outputs[4] = {{&frame, 1, ConnectorDirection_Output},
                                {&frame, 2, ConnectorDirection_Output},
                                {&frame, 3, ConnectorDirection_Output},
                                {&frame, 4, ConnectorDirection_Output}};
};

// The net ID is the VM number with the top bit set, so it has to follow each SetNumber: 5 gives
// 0x80000005 and 7 gives 0x80000007. The inner block ends the VM's life early, so that the
// instance count can be seen to fall back.
TEST_F(VirtualMatrixTest, NumberAndQvNetID) {
    const std::int32_t before = VirtualMatrix::GetInstanceCount();
    {
        VirtualMatrix vm(5, "VM5", "V5");
        EXPECT_EQ(VirtualMatrix::GetInstanceCount(), before + 1);
        EXPECT_EQ(vm.GetQvNetID(), 0x80000005u);
        vm.SetNumber(7);
        EXPECT_EQ(vm.GetNumber(), 7);
        EXPECT_EQ(vm.GetQvNetID(), 0x80000007u);
        // Only the low 16 bits of a number are kept: 0x10009 becomes 9, and the net ID is built
        // from the 9.
        vm.SetNumber(0x10009);
        EXPECT_EQ(vm.GetNumber(), 9);
        EXPECT_EQ(vm.GetQvNetID(), 0x80000009u);
        EXPECT_EQ(vm.GetNodeType(), ConfigNodeType_VirtualMatrix);
        EXPECT_EQ(vm.GetRootNodeType(), ZoCoreRootNode_VirtualMatrix);
        EXPECT_EQ(vm.GetTypeName(), "Virtual Matrix");
        const IVirtualMatrix& asInterface = vm;
        EXPECT_EQ(asInterface.GetName(), "VM5");
        EXPECT_FALSE(vm.IsConstituent());
    }
    EXPECT_EQ(VirtualMatrix::GetInstanceCount(), before);
}

// A null signal makes the constructor throw. No destructor runs for an object that was never
// completed, so an increment made too early would stay in the instance count for good.
TEST_F(VirtualMatrixTest, AVMThatFailsToBeBuiltIsNotCounted) {
    const std::int32_t before = VirtualMatrix::GetInstanceCount();
    const SignalMatrixMap withoutSignal{{nullptr, nullptr}};
    EXPECT_THROW(VirtualMatrix(1, "VM1", "V1", withoutSignal), VMError);
    EXPECT_EQ(VirtualMatrix::GetInstanceCount(), before);
}

// A VM takes part in the node tree without owning nodes. AddChild hands the node straight back, so
// ownership stays with the caller and the raw pointer remains usable through back.
TEST_F(VirtualMatrixTest, HoldsNoChildren) {
    VirtualMatrix vm(1, "VM1", "V1");
    auto leaf = std::make_unique<test::LeafNode>("leaf");
    const ConfigNode* raw = leaf.get();
    auto back = vm.AddChild(std::move(leaf));
    EXPECT_EQ(back.get(), raw);
    EXPECT_EQ(vm.RemoveChild(raw), nullptr);
    test::DeviceNode device("Panel");
    // Binding the device reports one binding, yet the device must still not show up among the VM's
    // children.
    ASSERT_EQ(device.BindToEnclosure(vm), 1u);
    std::vector<ConfigNode*> children;
    vm.GetChildren(children);
    EXPECT_TRUE(children.empty());
}

TEST_F(VirtualMatrixTest, AddingChannels) {
    VirtualMatrix vm(1, "VM1", "V1", {{&video, nullptr}, {&audio, nullptr}});
    for (std::uint16_t n : {1, 2, 4}) ASSERT_TRUE(vm.AddSourceChannel(n));
    // Number 0 asks for the lowest free number. With 1, 2 and 4 in use that is 3, and the new
    // channel goes to the end of the list, which keeps the order of adding and not of numbers.
    ASSERT_TRUE(vm.AddSourceChannel(0, {{&video, &inputs[0]}, {&sync, &inputs[1]}}));
    EXPECT_EQ(SourceNumbers(vm), (VMNumbers{1, 2, 4, 3}));
    const VirtualChannel* third = vm.GetSourceChannel(3);
    ASSERT_NE(third, nullptr);
    // Sync is not a signal of this VM, so its connector is dropped, while audio, which the call
    // left out, still gets an entry without a connector.
    const SignalConnectorMap expected{{&video, &inputs[0]}, {&audio, nullptr}};
    EXPECT_EQ(third->GetConnectorMap(), expected);  // only the VM's signals
    EXPECT_EQ(third->GetName(), third->GetNodeName());
    EXPECT_EQ(vm.GetSourceChannelName(3), "I_Ch:0003");

    // A number in use is refused and the list keeps its four channels.
    EXPECT_FALSE(vm.AddSourceChannel(2));
    EXPECT_EQ(vm.GetSourceChannelCount(), 4);
    EXPECT_TRUE(vm.AddDestinationChannel(2));
    EXPECT_TRUE(vm.AddDestinationChannel(0));
    EXPECT_EQ(DestinationNumbers(vm), (VMNumbers{2, 1}));
    // The sources now hold 1 to 4 without a gap, so the next free number is 5. The destinations
    // hold 2 and 1 and count separately, which gives 3.
    EXPECT_EQ(vm.NextFreeSourceChannelNumber(), 5);
    EXPECT_EQ(vm.NextFreeDestinationChannelNumber(), 3);
    EXPECT_FALSE(vm.IsSourceChannelNumberFree(4));
    EXPECT_TRUE(vm.IsDestinationChannelNumberFree(4));

    // Both sides are filled independently: sources 3 and 4 exist already and are left alone, while
    // the destinations gain them.
    vm.AddChannelPairs({3, 4});
    EXPECT_EQ(SourceNumbers(vm), (VMNumbers{1, 2, 4, 3}));
    EXPECT_EQ(DestinationNumbers(vm), (VMNumbers{2, 1, 3, 4}));
    // Removing a channel neither renumbers nor reorders the rest, and removing the unknown number
    // 9 does nothing. Destinations 2, 1, 3, 4 without the 1 stay 2, 3, 4.
    vm.RemoveSourceChannel(4);
    vm.RemoveDestinationChannel(1);
    vm.RemoveDestinationChannel(9);
    EXPECT_EQ(SourceNumbers(vm), (VMNumbers{1, 2, 3}));
    EXPECT_EQ(DestinationNumbers(vm), (VMNumbers{2, 3, 4}));

    EXPECT_TRUE(vm.IsSourceChannelUnassigned(1));
    EXPECT_FALSE(vm.IsSourceChannelUnassigned(3));
    // A channel that does not exist counts as unassigned, so a true result does not prove that the
    // channel is there.
    EXPECT_TRUE(vm.IsSourceChannelUnassigned(99));
    EXPECT_TRUE(vm.IsDestinationChannelUnassigned(2));
}

// Channel names are cut to 23 characters and must be unique within one direction; labels are cut
// to 63. The same VM serves both passes of the loop, so the second pass also shows that a
// destination may bear a name a source already has.
TEST_F(VirtualMatrixTest, ChannelNamesAndLabels) {
    VirtualMatrix vm(1, "VM1", "V1");
    vm.AddChannelPairs({1, 2});
    const std::string thirty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
    const std::string first23 = thirty.substr(0, 23);
    const std::string seventy(70, 'x');
    for (const ChannelDirection direction :
         {VirtualChannel::kSource, VirtualChannel::kDestination}) {
        const bool src = direction == VirtualChannel::kSource;
        // These four helpers pick the source or destination call by direction, so that the checks
        // below are written once for both sides.
        auto setName = [&](std::uint16_t n, const std::string& text) {
            return src ? vm.SetSourceChannelName(n, text) : vm.SetDestinationChannelName(n, text);
        };
        auto name = [&](std::uint16_t n) {
            return src ? vm.GetSourceChannelName(n) : vm.GetDestinationChannelName(n);
        };
        auto setLabel = [&](std::uint16_t n, const std::string& text) {
            return src ? vm.SetSourceChannelLabel(n, text) : vm.SetDestinationChannelLabel(n, text);
        };
        auto label = [&](std::uint16_t n) {
            return src ? vm.GetSourceChannelLabel(n) : vm.GetDestinationChannelLabel(n);
        };
        EXPECT_TRUE(setName(1, thirty));
        EXPECT_EQ(name(1), first23);
        // Uniqueness is judged on the cut name. This text has 33 characters, but its first 23
        // equal the name of channel 1, so it is refused like the exact duplicate on the next line.
        EXPECT_FALSE(setName(2, first23 + "other tail"));
        EXPECT_FALSE(setName(2, first23));
        // An empty name is refused, and so is a name for channel 7, which does not exist. Reading
        // the name of a missing channel gives an empty string and no error.
        EXPECT_FALSE(setName(2, ""));
        EXPECT_FALSE(setName(7, "Studio"));
        EXPECT_TRUE(setName(2, "Studio"));
        EXPECT_EQ(name(2), "Studio");
        EXPECT_EQ(name(7), "");

        EXPECT_TRUE(setLabel(1, seventy));
        // The 70 characters are accepted and shortened to 63, whereas a label for a missing
        // channel is refused.
        EXPECT_EQ(label(1), seventy.substr(0, 63));
        EXPECT_FALSE(setLabel(7, "x"));
        EXPECT_EQ(label(7), "");
    }

    std::string looked = "unchanged";
    // A lookup that finds no channel leaves the caller's string as it was, so the string can be
    // preset with a fallback.
    vm.LookupSourceChannelName(9, looked);
    EXPECT_EQ(looked, "unchanged");
    vm.LookupDestinationChannelName(2, looked);
    EXPECT_EQ(looked, "Studio");
    vm.RenameSourceChannel(2, "Camera");
    // Renaming a channel that does not exist is silently ignored.
    vm.RenameDestinationChannel(9, "nothing");
    EXPECT_EQ(vm.GetSourceChannelName(2), "Camera");
}

// A builder's one call per channel does what adding, naming and labelling it
// one after the other does, also for numbers and names already in use.
// A channel added both ways: by AddNamedChannel to one VM, by AddChannel,
// SetChannelName and SetChannelLabel to the other, where a name that another
// channel bears (SetChannelName refuses it) is settled apart as a builder's
// call settles it (SettledChannelName); then both lists alike, and the call
// says that it renamed exactly then.
testing::AssertionResult AddedAlikeBothWays(VirtualMatrix& oneCall, VirtualMatrix& threeCalls,
                                            ChannelDirection direction, std::uint16_t number,
                                            const std::string& name, const std::string& label) {
    const bool renamed = oneCall.AddNamedChannel(direction, number, name, label);
    // The result is ignored on purpose: if the number is in use, AddChannel adds nothing, and the
    // steps below rename and relabel the existing channel, as the single call is expected to do.
    threeCalls.AddChannel(direction, number);
    bool settled = false;
    // With number 0 the new channel gets a number this code does not know, so it keeps its default
    // name, and the single call must do the same. An empty name also leaves the name alone.
    if (number != 0 && !name.empty() && !threeCalls.SetChannelName(direction, number, name)) {
        // The pointer cannot be null here, since AddChannel has just made sure that a channel with
        // this nonzero number exists.
        VirtualChannel* channel = threeCalls.GetChannel(direction, number);
        // A refusal is a clash only if the channel does not already bear the name. The comparison
        // uses the fitted form, because a long name is stored shortened.
        if (channel->GetChannelName() != FittedName(name)) {
            const auto& list = threeCalls.GetChannels(direction);
            channel->SetChannelName(VirtualMatrix::SettledChannelName(
                direction, number, [&](std::string_view candidate) {
                    return std::any_of(list.begin(), list.end(), [&](const auto& c) {
                        // The channel itself is left out of the search; otherwise its own current
                        // name would count as taken and it could not keep it.
                        return c.get() != channel && c->GetChannelName() == candidate;
                    });
                }));
            settled = true;
        }
    }
    threeCalls.SetChannelLabel(direction, number, label);
    // Checked before the lists, because a wrong return value would go unnoticed if both VMs ended
    // up with the same names.
    if (renamed != settled) {
        return testing::AssertionFailure() << "channel " << number << " renamed: " << renamed;
    }
    const auto& mine = oneCall.GetChannels(direction);
    const auto& theirs = threeCalls.GetChannels(direction);
    // Equal sizes must be settled first, as the loop below indexes both lists with the same
    // position. Comparing by position also makes the order of the channels part of the check.
    if (mine.size() != theirs.size()) {
        return testing::AssertionFailure() << mine.size() << " channels against " << theirs.size();
    }
    for (std::size_t i = 0; i < mine.size(); ++i) {
        const VirtualChannel& a = *mine[i];
        const VirtualChannel& b = *theirs[i];
        if (a.GetNumber() != b.GetNumber() || a.GetNodeName() != b.GetNodeName() ||
            a.GetChannelName() != b.GetChannelName() || a.GetLabel() != b.GetLabel()) {
            return testing::AssertionFailure()
                   << "channel " << a.GetNumber() << " '" << a.GetChannelName() << "' against "
                   << b.GetNumber() << " '" << b.GetChannelName() << "'";
        }
    }
    return testing::AssertionSuccess();
}

TEST_F(VirtualMatrixTest, AddingANamedChannelIsAddingNamingAndLabellingIt) {
    struct Step {
        std::uint16_t number;
        std::string name;
        std::string label;
    };
    // The steps build on one another, so their order matters. Number 0 comes when 1, 2 and 3 exist
    // and therefore becomes channel 4, so the following step with number 4 meets a number in use.
    // Channel 6 later takes the source default name of channel 7 before 7 is added, and then
    // returns to its own.
    const std::vector<Step> steps = {
        {1, "Cam", "first"},        {2, "Cam", "a name in use"},
        {3, "", "no name"},         {1, "Again", "a number in use"},
        {0, "Zero", "number zero"}, {4, std::string(30, 'n'), std::string(70, 'l')},
        {5, "I_Ch:0005", ""},       {6, "I_Ch:0007", "the next one's default"},
        {7, "Seven", ""},           {6, "I_Ch:0006", "its own default"}};
    // The names starting with I_Ch are defaults on the source side only. On the destination side,
    // where defaults start with O_Ch, the same steps treat them as ordinary names.
    for (const ChannelDirection direction :
         {VirtualChannel::kSource, VirtualChannel::kDestination}) {
        const SignalMatrixMap signals{{&video, &m1}, {&audio, nullptr}};
        VirtualMatrix oneCall(1, "VM1", "V1", signals);
        VirtualMatrix threeCalls(2, "VM2", "V2", signals);
        for (const Step& step : steps) {
            ASSERT_TRUE(AddedAlikeBothWays(oneCall, threeCalls, direction, step.number, step.name,
                                           step.label))
                << step.number << " " << step.name;
            for (const auto& channel : oneCall.GetChannels(direction)) {
                // A channel has an entry for both signals however it was added or renamed, even
                // for audio, which has no matrix.
                EXPECT_EQ(channel->GetConnectorMap().size(), 2u);
            }
        }
    }
}

// A file can give a VM thousands of channels, each checked against all the
// others: the checks of a long list go by an index that must answer as the
// search of the list does, whatever changed the channels since. One VM is
// given its channels by AddNamedChannel, the other by AddChannel,
// SetChannelName and SetChannelLabel (which search the list), both with the
// same edits in between.
TEST_F(VirtualMatrixTest, NamedChannelsOfALongListAreCheckedAsInAShortOne) {
    // The fixed seed makes the sequence the same in each run, so the step number printed on a
    // failure is enough to find the case again.
    std::mt19937 random(2026);
    // Yields a value from 0 to n - 1; n must be positive, since it is used as a divisor.
    const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // The list must keep at least eight entries, because pick(8) indexes it. It mixes an empty
    // name, repeated plain names, default names of both directions and one that is too long, so
    // that clashes come often.
    const std::vector<std::string> names = {"", "Cam", "Desk", "Stage", "Cam 2", "I_Ch:0005",
                                            "O_Ch:0007", std::string(30, 'n')};
    const SignalMatrixMap signals{{&video, &m1}};
    VirtualMatrix oneCall(1, "VM1", "V1", signals);
    VirtualMatrix threeCalls(2, "VM2", "V2", signals);
    for (int step = 0; step < 6000; ++step) {
        const ChannelDirection direction =
            pick(2) == 0 ? VirtualChannel::kSource : VirtualChannel::kDestination;
        // The first half draws numbers from 1 to 150 to make the lists long. The second half draws
        // from 1 to 90 and so meets existing channels more often, which turns additions into
        // renames.
        const auto number = static_cast<std::uint16_t>(1 + pick(step < 3000 ? 150 : 90));
        const std::string name = pick(3) == 0 ? names[static_cast<std::size_t>(pick(8))]
                                              : "Name " + std::to_string(pick(400));
        // The random values are drawn here, before the loop over the two VMs. Drawing inside that
        // loop would give each VM a different edit and the comparison would mean nothing. Six of
        // the forty values stand for an edit; with the others the step only adds.
        const int edit = pick(40);
        for (VirtualMatrix* vm : {&oneCall, &threeCalls}) {
            if (edit == 0) {
                vm->RemoveChannel(direction, number);
            } else if (edit == 1) {
                // SetChannelNumber raises an error for a missing channel or a number in use, so
                // both are ruled out first. Moved channels land between 301 and 450, beyond the
                // numbers that are drawn for adding.
                if (vm->GetChannel(direction, number) != nullptr &&
                    vm->GetChannel(direction, static_cast<std::uint16_t>(number + 300)) == nullptr) {
                    vm->SetChannelNumber(direction, number, static_cast<std::uint16_t>(number + 300));
                }
            } else if (edit == 2) {
                vm->SetChannelName(direction, number, name);
            } else if (edit == 3) {
                if (VirtualChannel* channel = vm->GetChannel(direction, number)) {
                    // This goes to the channel directly and past the VM, so the VM gets no call of
                    // its own from which to learn that a name changed. The next name check must
                    // still give the right answer.
                    channel->SetChannelName(name.empty() ? "Direct" : name);
                }
            } else if (edit == 4) {
                vm->RenameChannel(direction, number, name);
            } else if (edit == 5 && step % 500 == 5) {
                // Renumbering pulls the moved channels back into the low range, so it is kept
                // rare: the condition on the step lets it happen at twelve of the 6000 steps at
                // most.
                vm->RenumberChannels();
            }
        }
        ASSERT_TRUE(AddedAlikeBothWays(oneCall, threeCalls, direction, number, name, "label"))
            << "step " << step;
    }
    // The lists grew past the length from which they are indexed.
    EXPECT_GT(oneCall.GetSourceChannels().size(), 64u);
    EXPECT_GT(oneCall.GetDestinationChannels().size(), 64u);
}

// The edits that the index of a long list follows, one at a time.
TEST_F(VirtualMatrixTest, ALongListFollowsEveryEditOfItsChannels) {
    const auto src = VirtualChannel::kSource;
    VirtualMatrix vm(1, "VM1", "V1");
    // One hundred channels named C1 to C100 are enough to pass the length of 64 from which a list
    // is indexed.
    const auto fill = [&vm, src] {
        for (std::uint16_t n = 1; n <= 100; ++n) {
            vm.AddNamedChannel(src, n, fmt::format("C{}", n), "");
        }
    };
    // The channel must exist, since the pointer is used without a check.
    const auto nameOf = [&vm, src](std::uint16_t n) { return vm.GetChannel(src, n)->GetChannelName(); };
    fill();
    ASSERT_EQ(nameOf(100), "C100");
    // A taken name does not stop the channel from being added: it falls back to its default name,
    // built from the number 101.
    vm.AddNamedChannel(src, 101, "C7", "");  // taken
    EXPECT_EQ(nameOf(101), "I_Ch:0101");

    // Removing channel 50 must also free its name, otherwise 102 would fall back to its default.
    vm.RemoveChannel(src, 50);
    vm.AddNamedChannel(src, 102, "C50", "");  // free again
    EXPECT_EQ(nameOf(102), "C50");

    // A rename made on the channel itself has two effects to follow: C10 becomes free for 103, and
    // X becomes taken, so 104 gets its default name.
    vm.GetChannel(src, 10)->SetChannelName("X");
    vm.AddNamedChannel(src, 103, "C10", "");
    vm.AddNamedChannel(src, 104, "X", "");
    EXPECT_EQ(nameOf(103), "C10");
    EXPECT_EQ(nameOf(104), "I_Ch:0104");

    // The moved channel takes its name C20 along. Number 20 is free again and gets a new channel,
    // while 220 must now lead to the old one.
    vm.SetChannelNumber(src, 20, 220);
    vm.AddNamedChannel(src, 20, "New", "");    // a new channel, not the moved one
    vm.AddNamedChannel(src, 220, "Moved", "");  // renames the moved one
    EXPECT_EQ(nameOf(20), "New");
    EXPECT_EQ(nameOf(220), "Moved");
    // C20 is free only because 220 was renamed to Moved; after the change of number alone it was
    // still in use.
    vm.AddNamedChannel(src, 105, "C20", "");  // its old name went with the rename
    EXPECT_EQ(nameOf(105), "C20");

    // Giving a number in use renames that channel in place, which frees C30 for the next call.
    vm.AddNamedChannel(src, 30, "Thirty", "");  // a number in use: renamed
    vm.AddNamedChannel(src, 106, "C30", "");
    EXPECT_EQ(nameOf(30), "Thirty");
    EXPECT_EQ(nameOf(106), "C30");

    VirtualMatrix copy(2, "VM2", "V2");
    ExceptionAccumulator errors;
    // Update fills the copy with channels of its own. If name checks there still followed the
    // source VM or the copy's earlier empty list, the clash on Thirty would be missed or judged by
    // the wrong channels.
    copy.Update(vm, errors);
    ASSERT_TRUE(errors.IsEmpty());
    copy.AddNamedChannel(src, 107, "Thirty", "");  // the copy's own channels count
    EXPECT_EQ(copy.GetChannel(src, 107)->GetChannelName(), "I_Ch:0107");
}

// Renumbering gives out 1, 2, 3 by the rank of the old numbers and leaves the list order alone: 9,
// 2, 5 becomes 3, 1, 2. Each side is ranked separately, so destinations 3, 1 become 2, 1.
TEST_F(VirtualMatrixTest, RenumberingChannelsAndPresets) {
    VirtualMatrix vm(1, "VM1", "V1");
    for (std::uint16_t n : {9, 2, 5}) vm.AddSourceChannel(n);
    for (std::uint16_t n : {3, 1}) vm.AddDestinationChannel(n);
    // A name that was set by hand must survive the renumbering, in contrast to default names,
    // which are rewritten to match the new number.
    ASSERT_TRUE(vm.SetSourceChannelName(9, "Nine"));
    for (std::int32_t n : {4, 8}) vm.AddLocalPreset(n, "None", "");
    vm.RenumberChannels();
    vm.RenumberLocalPresets();
    EXPECT_EQ(SourceNumbers(vm), (VMNumbers{3, 1, 2}));
    EXPECT_EQ(DestinationNumbers(vm), (VMNumbers{2, 1}));
    EXPECT_EQ(vm.GetSourceChannelName(3), "Nine");
    EXPECT_EQ(vm.GetSourceChannelName(1), "I_Ch:0001");  // default names follow
    EXPECT_EQ(vm.GetSourceChannel(2)->GetNodeName(), "I_Ch:0002");
    EXPECT_NE(vm.GetLocalPreset(1), nullptr);
    EXPECT_NE(vm.GetLocalPreset(2), nullptr);
}

TEST_F(VirtualMatrixTest, SettingChannelNumbers) {
    VirtualMatrix vm(4, "VM4", "V4");
    vm.AddChannelPairs({1, 2});
    // The channel keeps its place in the list when its number changes.
    vm.SetSourceChannelNumber(1, 5);
    EXPECT_EQ(SourceNumbers(vm), (VMNumbers{5, 2}));
    // Number 0 again means the lowest free one. Channel 2 still holds its own number while the
    // search runs, so the result is 3 and not 2.
    vm.SetDestinationChannelNumber(2, 0);
    EXPECT_EQ(DestinationNumbers(vm), (VMNumbers{1, 3}));
    struct Case {
        std::uint16_t from;
        std::uint16_t to;
        const char* text;
    };
    // The first case asks for a number in use, the second starts from a channel that does not
    // exist. Both messages give the requested number, so the second names 9 and not the missing 8.
    for (const Case& c : {Case{5, 2, "error: Invalid channel number of 2 on virtual matrix VM4"},
                          Case{8, 9, "error: Invalid channel number of 9 on virtual matrix VM4"}}) {
        const auto raised = RaisedBy([&] { vm.SetSourceChannelNumber(c.from, c.to); });
        EXPECT_EQ(raised.errorClass, ErrorClass_VMError);
        EXPECT_EQ(raised.type, VMError::ErrorType_InvalidChannelNumber);
        EXPECT_EQ(raised.text, c.text);
    }
    // A failed change leaves the list as it was.
    EXPECT_EQ(SourceNumbers(vm), (VMNumbers{5, 2}));
}

TEST_F(VirtualMatrixTest, Validity) {
    struct Case {
        const char* what;
        std::function<void(VirtualMatrix&)> edit;
        bool valid;
    };
    // Each entry changes one thing in a fresh valid VM, so a failure points to one rule. Moving
    // source channel 2 to 3 leaves a gap, which shows that channel numbers must run on from 1
    // without holes.
    const Case cases[] = {
        {"complete", [](VirtualMatrix&) {}, true},
        {"source channels 1 and 3", [](VirtualMatrix& vm) { vm.SetSourceChannelNumber(2, 3); },
         false},
        {"no destination channel",
         [](VirtualMatrix& vm) {
             vm.RemoveDestinationChannel(1);
             vm.RemoveDestinationChannel(2);
         },
         false},
        {"a signal without matrix", [&](VirtualMatrix& vm) { vm.AddSignal(&sync, nullptr); },
         false},
        {"a signal without connector",
         [&](VirtualMatrix& vm) { vm.GetSourceChannel(1)->UnassignConnector(&inputs[0]); }, false},
        {"an empty preset", [](VirtualMatrix& vm) { vm.AddLocalPreset(2, "None", ""); }, false},
    };
    for (const Case& c : cases) {
        auto vm = ValidVM();
        c.edit(*vm);
        EXPECT_EQ(vm->AssertValid(), c.valid) << c.what;
    }
}

TEST_F(VirtualMatrixTest, CloneIsEqualAndCopiesStartFree) {
    auto vm = ValidVM();
    vm->SetFlags(0x000C);
    vm->SetSignalPMFlagsWord(0x80000001u, &video);
    vm->SetCheckDuplicateConnectors(false);
    Looping_VM meta(9, "Meta", "M");
    // The original is made part of a meta VM so that the checks below can show that this tie is
    // not passed on to copies.
    ASSERT_TRUE(meta.AddConstituent(0, vm.get()));
    ASSERT_TRUE(vm->IsConstituent());

    // Clone returns a pointer to the base type, so the object is released and wrapped again under
    // its real type. The static cast relies on a VirtualMatrix cloning to a VirtualMatrix; exactly
    // one pointer owns the copy afterwards.
    const auto copy =
        std::unique_ptr<VirtualMatrix>(static_cast<VirtualMatrix*>(vm->Clone().release()));
    // Equality compares content and not identity: the copy has an ID and channel objects of its
    // own and still counts as equal, whichever side asks.
    EXPECT_NE(copy->GetId(), vm->GetId());
    EXPECT_TRUE(copy->IsEqual(*vm));
    EXPECT_TRUE(vm->IsEqual(*copy));
    EXPECT_FALSE(copy->IsConstituent());
    EXPECT_EQ(copy->GetMetaVM(), nullptr);
    EXPECT_FALSE(copy->ChecksDuplicateConnectors());
    EXPECT_EQ(copy->GetSignalPMFlags(&video), 0x80000001u);
    EXPECT_NE(copy->GetSourceChannel(1), vm->GetSourceChannel(1));

    // A clone for chosen signals narrows the channels too: with only video kept, channel 1 has one
    // signal left. It therefore no longer equals the original.
    const auto breakaway = vm->CloneForSignals({&video});
    EXPECT_FALSE(breakaway->IsConstituent());
    EXPECT_EQ(breakaway->GetSignalCount(), 1u);
    EXPECT_EQ(breakaway->GetSourceChannel(1)->GetSignalCount(), 1u);
    EXPECT_FALSE(breakaway->IsEqual(*vm));

    struct Case {
        const char* what;
        std::function<void(VirtualMatrix&)> edit;
    };
    // Each edit is made on a new clone and must alone be enough to end equality. Bit 15 lies
    // outside the four flags that VMFlagTarget shows, so the comparison has to cover the whole
    // flag word.
    const Case differences[] = {
        {"name", [](VirtualMatrix& v) { v.SetName("Other"); }},
        {"abbreviation", [](VirtualMatrix& v) { v.SetAbbreviation("O"); }},
        {"number", [](VirtualMatrix& v) { v.SetNumber(6); }},
        {"flags bit by bit", [](VirtualMatrix& v) { v.SetFlag(15, true); }},
        {"a matrix",
         [&](VirtualMatrix& v) {
             // The four audio connectors go first, since a signal is moved to another matrix only
             // when no connector holds it. They are the ones ValidVM assigned with an offset of
             // two.
             v.GetSourceChannel(1)->UnassignConnector(&inputs[2]);
             v.GetSourceChannel(2)->UnassignConnector(&inputs[3]);
             v.GetDestinationChannel(1)->UnassignConnector(&outputs[2]);
             v.GetDestinationChannel(2)->UnassignConnector(&outputs[3]);
             v.AssociateSignal(&audio, &m2);
         }},
        {"a label", [](VirtualMatrix& v) { v.SetDestinationChannelLabel(2, "x"); }},
        {"a preset", [](VirtualMatrix& v) { v.GetLocalPreset(1)->AddSwitch(2, 1); }},
        {"a flag word", [&](VirtualMatrix& v) { v.SetSignalPMFlagsWord(2, &audio); }},
    };
    for (const Case& c : differences) {
        auto other =
            std::unique_ptr<VirtualMatrix>(static_cast<VirtualMatrix*>(vm->Clone().release()));
        c.edit(*other);
        EXPECT_FALSE(other->IsEqual(*vm)) << c.what;
    }
    // What equality leaves out.
    copy->SetCheckDuplicateConnectors(true);
    // This setting and the duplicate check now differ from the original, so code that must notice
    // a change in them cannot rely on IsEqual.
    copy->SetSyncParticipants({});
    EXPECT_TRUE(copy->IsEqual(*vm));
}

// A stencil takes over the frame of a VM, that is its number, signals with their matrices, flags
// and participant priorities, but starts without channels and presets. Its name and abbreviation
// get a suffix.
TEST_F(VirtualMatrixTest, Stencil) {
    auto vm = ValidVM();
    vm->SetFlags(0x0005);
    const auto stencilRoot = vm->CreateStencil();
    // The dynamic cast gives null if the stencil is of another type, and the assertion stops the
    // test before the pointer is used.
    auto* stencil = dynamic_cast<VirtualMatrix*>(stencilRoot.get());
    ASSERT_NE(stencil, nullptr);
    EXPECT_EQ(stencil->GetName(), "VM5 Stencil");
    EXPECT_EQ(stencil->GetAbbreviation(), "V5 Stencil");
    EXPECT_EQ(stencil->GetNumber(), 5);
    EXPECT_EQ(stencil->GetQvNetID(), 0x80000005u);
    EXPECT_EQ(stencil->GetSignalMatrixMap(), vm->GetSignalMatrixMap());
    EXPECT_EQ(stencil->GetFlags(), 0x0005);
    EXPECT_EQ(stencil->GetParticipantPriorities(), vm->GetParticipantPriorities());
    EXPECT_EQ(stencil->GetSourceChannelCount(), 0);
    EXPECT_EQ(stencil->GetDestinationChannelCount(), 0);
    EXPECT_EQ(stencil->GetLocalPresetCount(), 0);
}

TEST_F(VirtualMatrixTest, Update) {
    Looping_VM meta(9, "Meta", "M");
    auto vm = ValidVM();
    ASSERT_TRUE(meta.AddConstituent(0, vm.get()));
    const MetaVM* mine = &meta;
    const std::uint32_t id = vm->GetId();

    ExceptionAccumulator errors;
    // Updating from an equal VM is reported as a warning and not as an error. Errors are collected
    // in the accumulator and not thrown, so it has to be cleared before each further attempt.
    auto same = std::unique_ptr<VirtualMatrix>(static_cast<VirtualMatrix*>(vm->Clone().release()));
    vm->Update(*same, errors);
    ASSERT_EQ(errors.Count(), 1);
    EXPECT_STREQ(errors.Errors()[0]->GetText(), "warning: Operation is redundant, request ignored");
    EXPECT_EQ(errors.Errors()[0]->GetRating(), ErrorRating_Warning);

    errors.Clear();
    // A signal is no VM. The update must refuse it and leave the VM as it was, which the
    // comparison with the earlier clone proves.
    vm->Update(video, errors);
    ASSERT_EQ(errors.Count(), 1);
    EXPECT_STREQ(errors.Errors()[0]->GetText(), "error: Invalid Object specified for update");
    EXPECT_EQ(errors.Errors()[0]->GetErrorClass(), ErrorClass_UnknownQvError);
    EXPECT_TRUE(vm->IsEqual(*same));

    errors.Clear();
    // This VM differs in signals, channels, presets, flags and number, so that equality afterwards
    // shows a full replacement and not a merge.
    VirtualMatrix other(9, "Other", "O", {{&sync, &m2}});
    other.AddChannelPairs({4});
    other.AddLocalPreset(3, "Evening", "pm");
    other.SetFlags(0x0003);
    other.SetCheckDuplicateConnectors(false);
    other.SetSignalPMFlagsWord(6, &sync);
    vm->Update(other, errors);
    EXPECT_TRUE(errors.IsEmpty());
    EXPECT_TRUE(vm->IsEqual(other));
    // The object keeps its own ID, while the net ID follows the number taken over: 9 gives
    // 0x80000009.
    EXPECT_EQ(vm->GetId(), id);
    EXPECT_EQ(vm->GetQvNetID(), 0x80000009u);
    // Equality ignores the duplicate check, so the comparison above would not notice if Update
    // left it out.
    EXPECT_FALSE(vm->ChecksDuplicateConnectors());
    EXPECT_EQ(vm->GetSignalPMFlags(&sync), 6u);
    EXPECT_EQ(vm->GetMetaVM(), mine);  // its own, not the other's
}

TEST_F(VirtualMatrixTest, LocalPresets) {
    VirtualMatrix vm(1, "VM1", "V1");
    EXPECT_TRUE(vm.AddLocalPreset(1, "None", "a"));
    EXPECT_TRUE(vm.AddLocalPreset(3, "Named", "b"));
    EXPECT_FALSE(vm.AddLocalPreset(3, "Again", "c"));
    EXPECT_EQ(vm.GetLocalPresetCount(), 2);
    // With 1 and 3 in use the lowest free number is 2.
    EXPECT_EQ(vm.NextFreeLocalPresetNumber(), 2);
    LocalPreset* named = vm.GetLocalPreset(3);
    named->AddSwitch(1, 2);
    named->AddSwitch(2, 2);
    named->AddInputDisconnect(5);
    EXPECT_EQ(vm.GetLocalPresetSize(3), 12);
    EXPECT_EQ(vm.GetLocalPresetSize(8), 0);
    // Preset 1 has no entries and adds nothing, so the total equals the size of preset 3 alone. An
    // unknown preset also has size 0, so the size does not tell an empty preset from a missing
    // one.
    EXPECT_EQ(vm.GetLocalPresetsSize(), 12);
    PresetSwitchMap switches;
    vm.GetLocalPresetSwitches(3, switches);
    EXPECT_EQ(switches, (PresetSwitchMap{{1, 2}, {2, 2}}));
    // The result points to the preset's own map and not to a copy, so it must not be used after
    // the preset is gone.
    EXPECT_EQ(vm.GetLocalPresetSwitchMap(3), &named->GetSwitchMap());
    EXPECT_EQ(vm.GetLocalPresetSwitchMap(8), nullptr);
    std::vector<std::uint16_t> disconnects;
    vm.GetLocalPresetInputDisconnects(3, disconnects);
    EXPECT_EQ(disconnects, std::vector<std::uint16_t>{5});
    EXPECT_EQ(&vm.GetLocalPresetInputDisconnectList(3), &named->GetInputDisconnectList());
    // This call returns a reference and has no null to offer for a missing preset, so it raises an
    // error where the switch map call returns null.
    const auto raised = RaisedBy([&] { vm.GetLocalPresetInputDisconnectList(8); });
    EXPECT_EQ(raised.errorClass, ErrorClass_VMError);
    EXPECT_EQ(raised.type, VMError::ErrorType_InvalidLocalPresetNumber);

    const auto clone = vm.CloneLocalPreset(3);
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->IsEqual(*named));
    EXPECT_EQ(vm.CloneLocalPreset(8), nullptr);
    // The whole preset is overwritten, its number included. Afterwards two presets bear the number
    // 3 and none bears 1.
    vm.SetLocalPreset(1, *clone);
    EXPECT_EQ(vm.GetLocalPreset(1), nullptr);  // took the number 3 too
    vm.SetLocalPreset(3, video);               // not a preset: nothing
    // One call removes one preset, so of the two that now share the number 3 one is left.
    vm.RemoveLocalPreset(3);
    EXPECT_EQ(vm.GetLocalPresetCount(), 1);
}

TEST_F(VirtualMatrixTest, Flags) {
    VirtualMatrix vm(1, "VM1", "V1");
    // The return value is the previous state and not a sign of success: false on the first call,
    // true on the second.
    EXPECT_FALSE(vm.SetFlag(3, true));
    EXPECT_TRUE(vm.SetFlag(3, true));
    EXPECT_TRUE(vm.TestFlag(3));
    EXPECT_FALSE(vm.SetSync(true));
    EXPECT_TRUE(vm.IsSync());
    // Flag 3 contributes 8 and sync is bit 2 and contributes 4, which gives 0x000C.
    EXPECT_EQ(vm.GetFlags(), 0x000C);
    // Valid flag indexes are 0 to 15. Index 16 is ignored when set and reads as false.
    EXPECT_FALSE(vm.SetFlag(16, true));
    EXPECT_FALSE(vm.TestFlag(16));
    // SetFlags replaces the whole word, so sync is gone: 0x8001 holds only bits 15 and 0.
    vm.SetFlags(0x8001);
    EXPECT_TRUE(vm.TestFlag(15));
    EXPECT_FALSE(vm.IsSync());
}

TEST_F(VirtualMatrixTest, VMFlagTarget) {
    VirtualMatrix vm(1, "VM1", "V1");
    vm.SetFlags(0x0005);
    // The target works on its own copy of the flags, which are listed from bit 0 upwards. For
    // 0x0005, bits 0 and 2 are set, so IMPLICIT and SYNC show as true.
    VMFlagTarget target(vm);
    EXPECT_EQ(target.GetTargetName(), "VM1");
    std::vector<std::pair<std::string, bool>> shown;
    for (const BitFlag& f : target.GetFlags()) shown.emplace_back(f.GetName(), f.GetValue());
    EXPECT_EQ(shown,
              (std::vector<std::pair<std::string, bool>>{
                  {"IMPLICIT", true}, {"SYMETRIC", false}, {"SYNC", true}, {"ALIAS", false}}));
    EXPECT_EQ(vm.GetFlags(), 0x0005);  // nothing reaches the VM before Apply

    // Apply writes the word from the four flags alone, and bits without a flag are lost. Starting
    // from 0xFFF5 with only ALIAS set, the result is 0x0008, the same as from 0x0005.
    for (const std::uint16_t before : {std::uint16_t{0x0005}, std::uint16_t{0xFFF5}}) {
        vm.SetFlags(before);
        VMFlagTarget onlyAlias(vm);
        for (BitFlag& f : onlyAlias.GetFlags()) f.SetValue(f.GetName() == "ALIAS");
        EXPECT_TRUE(onlyAlias.Apply());
        EXPECT_EQ(vm.GetFlags(), 0x0008) << before;
    }
}

TEST_F(VirtualMatrixTest, Signals) {
    VirtualMatrix vm(1, "VM1", "V1", {{&video, &m1}});
    vm.AddChannelPairs({1});
    // The channel exists before the signal is added, so AddSignal must also give existing channels
    // an entry for it.
    vm.AddSignal(&audio, nullptr);
    EXPECT_EQ(vm.GetSignalCount(), 2u);
    EXPECT_EQ(vm.GetSourceChannel(1)->GetSignalCount(), 2u);
    EXPECT_EQ(vm.FindSignalByName("A"), &audio);
    // Signal names are compared with regard to case.
    EXPECT_EQ(vm.FindSignalByName("a"), nullptr);
    std::vector<ZoSignal*> signals;
    vm.GetSignals(signals);
    EXPECT_EQ(signals, (std::vector<ZoSignal*>{&video, &audio}));  // creation order
    EXPECT_TRUE(vm.HasVideoSignal());
    EXPECT_TRUE(vm.HasAudioSignal());
    EXPECT_FALSE(vm.HasSyncSignal());
    EXPECT_FALSE(vm.HasDataSignal());

    // Adding a signal twice: refused, the first association stays.
    const auto raised = RaisedBy([&] { vm.AddSignal(&video, &m2); });
    EXPECT_EQ(raised.errorClass, ErrorClass_VMError);
    EXPECT_EQ(raised.type, VMError::ErrorType_InvalidSignal);
    EXPECT_EQ(vm.GetSignalMatrixMap().at(&video), &m1);

    // Repeating an association succeeds without change. A signal outside the VM is refused, and so
    // is a null matrix; a matrix is taken away with DissociateSignal.
    EXPECT_TRUE(vm.AssociateSignal(&audio, &m2));
    EXPECT_TRUE(vm.AssociateSignal(&audio, &m2));
    EXPECT_FALSE(vm.AssociateSignal(&sync, &m2));
    EXPECT_FALSE(vm.AssociateSignal(&audio, nullptr));
    vm.SetSignalPMFlagsWord(0x10, &audio);
    EXPECT_TRUE(vm.AssociateSignal(&audio, &m1));  // no connector holds it
    EXPECT_EQ(vm.GetSignalMatrixMap().at(&audio), &m1);
    // Dissociating only clears the matrix. The signal stays in the VM, so the count does not drop.
    vm.DissociateSignal(&audio);
    EXPECT_EQ(vm.GetSignalMatrixMap().at(&audio), nullptr);
    EXPECT_EQ(vm.GetSignalCount(), 2u);

    // The result is the number of signals removed, 0 on the second try. The entries in the
    // channels on both sides go along with the signal.
    EXPECT_EQ(vm.RemoveSignal(&audio), 1u);
    EXPECT_EQ(vm.RemoveSignal(&audio), 0u);
    EXPECT_EQ(vm.GetSourceChannel(1)->GetSignalCount(), 1u);
    EXPECT_EQ(vm.GetDestinationChannel(1)->GetSignalCount(), 1u);
}

// The starting flag word follows from name and type together: Y sets bit 1 and PTP sets bit 0, so
// 422_Y_PTP gives 3 and 422_X_Fan gives 0. A name that does not match exactly, or a known name on
// another type, gives 0 and raises nothing.
TEST_F(VirtualMatrixTest, Modes422) {
    struct Case {
        const char* name;
        ConnectorSignalType type;
        std::uint32_t word;
    };
    const Case cases[] = {
        {"422_Y_PTP", ConnectorSignalType_422_Y, 3}, {"422_Y_Fan", ConnectorSignalType_422_Y, 2},
        {"422_X_PTP", ConnectorSignalType_422_X, 1}, {"422_X_Fan", ConnectorSignalType_422_X, 0},
        {"422X", ConnectorSignalType_422_X, 0},      {"422_y_ptp", ConnectorSignalType_422_Y, 0},
        {"422_Y_PTP", ConnectorSignalType_Video, 0},
    };
    for (const Case& c : cases) {
        ZoSignal signal(c.name, "control", c.type);
        VirtualMatrix vm(1, "VM1", "V1");
        EXPECT_NO_THROW(vm.AddSignal(&signal, nullptr)) << c.name;
        EXPECT_EQ(vm.GetSignalPMFlags(&signal), c.word) << c.name << " " << c.type;
        // This answer goes by the signal type alone, so it is true even for names that give no
        // mode bits.
        EXPECT_EQ(vm.Has422Signal(), c.type != ConnectorSignalType_Video) << c.name;
    }
}

TEST_F(VirtualMatrixTest, PMFlagWords) {
    VirtualMatrix vm(1, "VM1", "V1", {{&video, nullptr}});
    struct Case {
        std::uint32_t flags;
        bool set;
        bool accepted;
        std::uint32_t word;
    };
    // The cases run in order on one word. Setting 3 or 5 joins bit 0 with another bit and is
    // refused without change, while 1 and then 6 give 7. Clearing 2 leaves 5 and clearing 1 leaves
    // 4.
    const Case cases[] = {
        {3, true, false, 0}, {1, true, true, 1},  {6, true, true, 7},
        {2, false, true, 5}, {5, true, false, 5}, {1, false, true, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vm.SetSignalPMFlags(c.flags, c.set, &video), c.accepted) << c.flags;
        EXPECT_EQ(vm.GetSignalPMFlags(&video), c.word) << c.flags;
    }
    // For a signal outside the VM this call only returns false, whereas reading the word or
    // setting it whole raises an error.
    EXPECT_FALSE(vm.SetSignalPMFlags(2, true, &audio));
    for (auto call : std::vector<std::function<void()>>{
             [&] { vm.GetSignalPMFlags(&audio); }, [&] { vm.SetSignalPMFlagsWord(1, &audio); }}) {
        const auto raised = RaisedBy(call);
        EXPECT_EQ(raised.errorClass, ErrorClass_VMError);
        EXPECT_EQ(raised.type, VMError::ErrorType_InvalidSignal);
    }
    // The whole word is stored as given, high bits included, without the limits that apply to
    // setting single flags.
    vm.SetSignalPMFlagsWord(0xFFFFFFF0u, &video);
    EXPECT_EQ(vm.GetPMFlags().at(&video), 0xFFFFFFF0u);
}

TEST_F(VirtualMatrixTest, ReplacingASignalKeepsItsFlagWord) {
    // The name would stand for a mode, but the type is sync, so the signal has no mode bits of its
    // own that could blur the result.
    ZoSignal temporary("422_Y_Fan", "temporary", ConnectorSignalType_Sync);
    ZoSignal standard("422_Y_PTP", "standard", ConnectorSignalType_422_Y);
    ZoSignal fan("422_X_Fan", "fan", ConnectorSignalType_422_X);
    VirtualMatrix vm(1, "VM1", "V1", {{&temporary, &m1}, {&video, nullptr}});
    vm.AddSourceChannel(1, {{&temporary, &inputs[0]}});
    vm.SetSignalPMFlagsWord(0x80000010u, &temporary);

    // The new signal takes over the matrix, the connectors and the flag word of the old one. The
    // two lowest bits come from the new signal's mode: 0x80000010 with mode 3 becomes 0x80000013,
    // and the later change to a signal with mode 0 clears them again.
    vm.ReplaceSignal(&temporary, &standard);
    EXPECT_EQ(vm.GetSignalMatrixMap().count(&temporary), 0u);
    EXPECT_EQ(vm.GetSignalMatrixMap().at(&standard), &m1);
    EXPECT_EQ(vm.GetSourceConnector(1, &standard), &inputs[0]);
    EXPECT_EQ(vm.GetSignalPMFlags(&standard), 0x80000013u);  // user bits and the mode bits
    vm.ReplaceSignal(&standard, &fan);
    EXPECT_EQ(vm.GetSignalPMFlags(&fan), 0x80000010u);

    vm.ReplaceSignal(&audio, &sync);  // not in the VM: nothing
    EXPECT_EQ(vm.GetSignalCount(), 2u);
    // Video is already in the VM, so the replacement would merge two signals. It is refused, and
    // the old signal keeps its matrix.
    const auto raised = RaisedBy([&] { vm.ReplaceSignal(&fan, &video); });
    EXPECT_EQ(raised.type, VMError::ErrorType_InvalidSignal);
    EXPECT_EQ(vm.GetSignalMatrixMap().at(&fan), &m1);
}

TEST_F(VirtualMatrixTest, PhysicalMatrixFlagTarget) {
    VirtualMatrix vm(1, "VM1", "V1", {{&video, &m1}, {&audio, nullptr}});
    vm.SetSignalPMFlagsWord(0x80000003u, &video);
    {
        // Without definitions: the two built-in flags.
        PhysicalMatrixFlagTarget target(video, vm);
        ASSERT_EQ(target.GetFlags().size(), 2u);
        EXPECT_EQ(target.GetFlags()[0].GetName(), "NO DM");
        EXPECT_EQ(target.GetFlags()[1].GetName(), "TRANSPOSE");
        EXPECT_EQ(target.GetFlags()[1].GetIndex(), 1);
        EXPECT_EQ(target.GetSignalName(), "V");
        EXPECT_EQ(target.GetMatrixName(), "Matrix 1.1");
        EXPECT_EQ(target.GetEnclosureName(), "unknown enclosure");
        // The word was 0x80000003. The two flags cover bits 0 and 1, so bit 31 is dropped and 3
        // remains.
        EXPECT_TRUE(target.Apply());  // bits without a flag are cleared
        EXPECT_EQ(vm.GetSignalPMFlags(&video), 3u);
    }
    // The definitions now cover bits 0 and 31, so the word 0x80000001 passes through Apply
    // unchanged, in contrast to the block above. They apply to targets built from here on.
    PhysicalMatrixFlagTarget::SetDefinitions({BitFlag("LOW", 0, false), BitFlag("TOP", 31, false)});
    vm.SetSignalPMFlagsWord(0x80000001u, &video);
    {
        PhysicalMatrixFlagTarget target(video, vm);
        ASSERT_EQ(target.GetFlags().size(), 2u);
        EXPECT_TRUE(target.GetFlags()[0].GetValue());
        EXPECT_TRUE(target.GetFlags()[1].GetValue());
        EXPECT_TRUE(target.Apply());
        EXPECT_EQ(vm.GetSignalPMFlags(&video), 0x80000001u);
    }
    // A signal equal by name and type edits the VM's own signal.
    ZoSignal sameAudio("A", "another object", ConnectorSignalType_Audio);
    PhysicalMatrixFlagTarget byName(sameAudio, vm);
    EXPECT_EQ(byName.GetSignal(), &audio);
    EXPECT_EQ(byName.GetMatrixName(), "unknown matrix");
    EXPECT_EQ(byName.GetEnclosureName(), "unknown enclosure");
    // The change stays in the target until Apply: the VM still reads 0 before it and has bit 31
    // set after it.
    byName.GetFlags()[1].SetValue(true);
    EXPECT_EQ(vm.GetSignalPMFlags(&audio), 0u);
    byName.Apply();
    EXPECT_EQ(vm.GetSignalPMFlags(&audio), 0x80000000u);

    const auto raised = RaisedBy([&] { PhysicalMatrixFlagTarget foreign(sync, vm); });
    EXPECT_EQ(raised.errorClass, ErrorClass_VMError);
    EXPECT_EQ(raised.type, VMError::ErrorType_InvalidSignal);
}

// A status is the number of the source routed to a destination, and 0 means no route. Setting 0
// therefore clears a route and is not taken for a bad channel number.
TEST_F(VirtualMatrixTest, OutputStatus) {
    auto vm = ValidVM();
    EXPECT_EQ(vm->GetOutputStatus(1), 0);
    vm->SetOutputStatus(1, 2);
    EXPECT_EQ(vm->GetOutputStatus(1), 2);
    vm->SetOutputStatus(1, 0);
    EXPECT_EQ(vm->GetOutputStatus(1), 0);
    struct Case {
        std::function<void()> call;
        const char* text;
    };
    // The error names whichever number is unknown. In the last case destination 1 exists, so the
    // message gives source 7.
    const Case errors[] = {
        {[&] { vm->GetOutputStatus(3); },
         "error: Invalid channel number of 3 on virtual matrix VM5"},
        {[&] { vm->SetOutputStatus(4, 1); },
         "error: Invalid channel number of 4 on virtual matrix VM5"},
        {[&] { vm->SetOutputStatus(1, 7); },
         "error: Invalid channel number of 7 on virtual matrix VM5"},
    };
    for (const Case& c : errors) EXPECT_EQ(RaisedBy(c.call).text, c.text);

    // A deleted source channel leaves no route behind.
    vm->SetOutputStatus(2, 2);
    vm->RemoveSourceChannel(2);
    // The channel comes back with the same number and connectors so that the VM is valid again, as
    // the status of an invalid VM cannot be read. The 0 then shows that the old route from 2 to 2
    // did not come back with it.
    vm->AddSourceChannel(2, {{&video, &inputs[1]}, {&audio, &inputs[3]}});
    EXPECT_EQ(vm->GetOutputStatus(2), 0);

    // A signal without a matrix makes the VM invalid. Both calls then raise an error of the
    // general class, even though destination 1 exists.
    vm->AddSignal(&sync, nullptr);
    const auto get = RaisedBy([&] { vm->GetOutputStatus(1); });
    EXPECT_EQ(get.errorClass, ErrorClass_UnknownQvError);
    EXPECT_EQ(get.text, "error: Attempt to get output status on an invalid VM");
    EXPECT_EQ(RaisedBy([&] { vm->SetOutputStatus(1, 1); }).text,
              "error: Attempt to set output status on an invalid VM");
}

TEST_F(VirtualMatrixTest, SwappingChannelConnectors) {
    VirtualMatrix vm(1, "VM1", "V1", {{&video, nullptr}, {&audio, nullptr}});
    vm.AddSourceChannel(1, {{&video, &inputs[0]}, {&audio, &inputs[2]}});
    vm.AddSourceChannel(2, {{&video, &inputs[1]}});
    // The first argument is the direction, 0 for source. Assignments are exchanged signal by
    // signal, and a missing one moves as well.
    EXPECT_TRUE(vm.SwapChannelConnectors(0, 1, 2));
    EXPECT_EQ(vm.GetSourceConnector(1, &video), &inputs[1]);
    EXPECT_EQ(vm.GetSourceConnector(1, &audio), nullptr);  // unassigned on the other side
    EXPECT_EQ(vm.GetSourceConnector(2, &video), &inputs[0]);
    EXPECT_EQ(vm.GetSourceConnector(2, &audio), &inputs[2]);
    EXPECT_FALSE(vm.SwapChannelConnectors(0, 1, 3));
    EXPECT_FALSE(vm.SwapChannelConnectors(1, 1, 2));  // no destination channels
    EXPECT_FALSE(vm.SwapChannelConnectors(2, 1, 2));

    // A refusal leaves both channels as they were.
    frame.refused.insert(&inputs[1]);
    const auto raised = RaisedBy([&] { vm.SwapChannelConnectors(0, 1, 2); });
    EXPECT_EQ(raised.errorClass, ErrorClass_UnknownQvError);
    EXPECT_EQ(vm.GetSourceConnector(1, &video), &inputs[1]);
    EXPECT_EQ(vm.GetSourceConnector(2, &video), &inputs[0]);
    EXPECT_EQ(vm.GetSourceConnector(2, &audio), &inputs[2]);
}

TEST_F(VirtualMatrixTest, DirectionOperationsServeBothSides) {
    VirtualMatrix vm(1, "VM1", "V1", {{&video, nullptr}});
    for (const ChannelDirection d : {ChannelDirection::Source, ChannelDirection::Destination}) {
        // Adds the direction number to any failure message, as the same lines run for both sides.
        SCOPED_TRACE(ChannelDirectionNumber(d));
        const bool source = d == ChannelDirection::Source;
        FakeConnector* connectors = source ? inputs : outputs;
        // Two calls with number 0 create channels 1 and 2, so the explicit 2 that follows is
        // refused.
        EXPECT_TRUE(vm.AddChannel(d, 0, {{&video, &connectors[0]}}));
        EXPECT_TRUE(vm.AddChannel(d, 0, {{&video, &connectors[1]}}));
        EXPECT_FALSE(vm.AddChannel(d, 2));
        EXPECT_EQ(vm.GetChannelCount(d), 2);
        ASSERT_NE(vm.GetChannel(d, 2), nullptr);
        EXPECT_EQ(vm.GetChannel(d, 2)->GetDirection(), d);
        EXPECT_EQ(source ? vm.GetSourceChannel(2) : vm.GetDestinationChannel(2),
                  vm.GetChannel(d, 2));
        EXPECT_TRUE(vm.SwapChannelConnectors(d, 1, 2));
        EXPECT_EQ(vm.GetConnector(d, 1, &video), &connectors[1]);
        EXPECT_EQ(vm.GetConnector(d, 2, &video), &connectors[0]);
        EXPECT_FALSE(vm.SwapChannelConnectors(d, 1, 3));
        vm.RemoveChannel(d, 1);
        EXPECT_TRUE(vm.IsChannelNumberFree(d, 1));
        // The lowest gap is reused: only channel 2 is left, so the next free number is 1 and not
        // 3.
        EXPECT_EQ(vm.NextFreeChannelNumber(d), 1);
    }
    // Each side kept its own channels.
    EXPECT_EQ(SourceNumbers(vm), VMNumbers{2});
    EXPECT_EQ(DestinationNumbers(vm), VMNumbers{2});
    // Numbered directions: 0 is source, any other number destination.
    EXPECT_EQ(ChannelDirectionOf(0), ChannelDirection::Source);
    for (const std::int32_t n : {1, 2, -1})
        EXPECT_EQ(ChannelDirectionOf(n), ChannelDirection::Destination);
    EXPECT_EQ(ChannelDirectionNumber(ChannelDirection::Destination), 1);
}

// The same input is given to two source channels under different signals. A null signal means any
// signal, so it counts as used twice then, but only once when asked for video alone.
TEST_F(VirtualMatrixTest, ConnectorUse) {
    VirtualMatrix vm(1, "VM1", "V1", {{&video, nullptr}, {&audio, nullptr}});
    vm.AddSourceChannel(1, {{&video, &inputs[0]}});
    vm.AddSourceChannel(2, {{&audio, &inputs[0]}});
    vm.AddDestinationChannel(1, {{&video, &outputs[0]}});
    // This connector works in both directions and is assigned to a destination. The usage checks
    // look for such a connector in source channels only and so report it as unused.
    FakeConnector both(&frame, 9, ConnectorDirection_Both);
    vm.AddDestinationChannel(2, {{&audio, &both}});
    struct Case {
        const char* what;
        const ConnectorRef* connector;
        const ZoSignal* signal;
        bool uses;
        bool twice;
    };
    const Case cases[] = {
        {"input, any signal", &inputs[0], nullptr, true, true},
        {"input, its signal", &inputs[0], &video, true, false},
        {"input, another signal", &inputs[1], nullptr, false, false},
        {"output", &outputs[0], &video, true, false},
        {"both directions: source channels only", &both, nullptr, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vm.UsesConnector(c.connector, c.signal), c.uses) << c.what;
        EXPECT_EQ(vm.IsConnectorUsedMoreThanOnce(c.connector, c.signal), c.twice) << c.what;
    }
    vm.RemoveConnector(&inputs[0]);
    // Removal covers destination channels as well, unlike the usage check above. It also matters
    // for lifetime: the connector was declared after the VM and is destroyed before it.
    vm.RemoveConnector(&both);
    EXPECT_TRUE(vm.IsSourceChannelUnassigned(1));
    EXPECT_TRUE(vm.IsSourceChannelUnassigned(2));
    EXPECT_TRUE(vm.IsDestinationChannelUnassigned(2));
    EXPECT_EQ(vm.GetDestinationConnector(1, &video), &outputs[0]);
    // Asking for a connector of a missing channel gives null and no error.
    EXPECT_EQ(vm.GetDestinationConnector(7, &video), nullptr);
}

TEST_F(VirtualMatrixTest, ReportWalk) {
    auto vm = ValidVM();
    vm->SetFlags(0x0004);
    VMReporter reporter;
    // The walk visits the VM first, then its source channels, its destination channels and last
    // its presets. A reporter can rely on having the VM's own data before any channel arrives.
    vm->Accept(reporter);
    ASSERT_EQ(reporter.vms.size(), 1u);
    const VirtualMatrixReport& r = reporter.vms[0];
    EXPECT_EQ(r.abbreviation, "V5");
    EXPECT_EQ(r.typeName, "Virtual Matrix");
    EXPECT_EQ(r.number, 5);
    EXPECT_EQ(r.sourceCount, 2);
    EXPECT_EQ(r.destinationCount, 2);
    EXPECT_EQ(r.participantCount, 0);  // matrices without enclosure
    EXPECT_EQ(r.localPresetCount, 1);
    EXPECT_EQ(r.signalMatrixMap.size(), 2u);
    EXPECT_EQ(r.nodeId, vm->GetId());
    EXPECT_TRUE(r.checkDuplicateConnectors);
    EXPECT_EQ(r.pmFlags.size(), 2u);
    EXPECT_EQ(r.vmFlags, 0x0004);
    EXPECT_EQ(r.metaVM, nullptr);
    EXPECT_EQ(reporter.events, (std::vector<std::string>{"vm VM5", "channel I_Ch:0001",
                                                         "channel I_Ch:0002", "channel O_Ch:0001",
                                                         "channel O_Ch:0002", "preset Morning"}));
}

TEST_F(VirtualMatrixTest, NoMasterWithoutParticipants) {
    // The matrix has no enclosure and so adds no participant, which leaves nothing to choose a
    // master from. The call raises an error, as it has no other way to say so.
    VirtualMatrix vm(1, "VM1", "V1", {{&video, &m1}});
    const auto raised = RaisedBy([&] { vm.GetMasterQvNetID(); });
    EXPECT_EQ(raised.errorClass, ErrorClass_UnknownQvError);
    EXPECT_EQ(raised.text, "error: No VM Master Defined");
    EXPECT_EQ(vm.GetParticipantCount(), 0);
}

// VMs can be joined only if no signal occurs in two of them. Here b and c share audio, so any set
// holding both is refused, while an empty set or a single VM passes.
TEST_F(VirtualMatrixTest, Joining) {
    VirtualMatrix a(1, "A", "A", {{&video, nullptr}});
    VirtualMatrix b(2, "B", "B", {{&audio, nullptr}});
    VirtualMatrix c(3, "C", "C", {{&audio, nullptr}, {&sync, nullptr}});
    a.AddChannelPairs({1, 2});
    b.AddChannelPairs({1});
    EXPECT_TRUE(VirtualMatrix::CanJoin({}));
    EXPECT_TRUE(VirtualMatrix::CanJoin({&c}));
    EXPECT_TRUE(VirtualMatrix::CanJoin({&a, &b}));
    EXPECT_FALSE(VirtualMatrix::CanJoin({&a, &b, &c}));

    VirtualMatrix joined(9, "J", "J");
    const auto shared = RaisedBy([&] { joined.JoinVirtualMatrices({&b, &c}, {1}, {1}, 2); });
    EXPECT_EQ(shared.type, VMError::ErrorType_InvalidSignal);
    // The shared signal is found before anything is taken over, so the target stays empty after
    // the error.
    EXPECT_EQ(joined.GetSignalCount(), 0u);

    // A chosen channel must exist in the joined VMs: a has source 2 but b does not, and the error
    // names B.
    const auto missing = RaisedBy([&] { joined.JoinVirtualMatrices({&a, &b}, {2}, {}, 0); });
    EXPECT_EQ(missing.type, VMError::ErrorType_InvalidChannelNumber);
    EXPECT_EQ(missing.text, "error: Invalid channel number of 2 on virtual matrix B");

    VirtualMatrix sources(10, "S", "S");
    // The last argument selects the sides. With 0 only source channels are created, and the
    // destination number in the call has no effect, while the signals of both VMs are taken.
    sources.JoinVirtualMatrices({&a, &b}, {1}, {1}, 0);
    EXPECT_EQ(sources.GetSignalCount(), 2u);
    EXPECT_EQ(SourceNumbers(sources), VMNumbers{1});
    EXPECT_TRUE(DestinationNumbers(sources).empty());
    VirtualMatrix nothing(11, "N", "N");
    // With 3 the signals are taken over, but the listed source channel is not created.
    nothing.JoinVirtualMatrices({&a}, {1}, {1}, 3);
    EXPECT_EQ(nothing.GetSignalCount(), 1u);
    EXPECT_EQ(nothing.GetSourceChannelCount(), 0);
}

}  // namespace
}  // namespace qv
