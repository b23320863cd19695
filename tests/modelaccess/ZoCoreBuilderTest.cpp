/*
 * Drives a core builder from the shared fixture with declarations and statements, then compares
 * the node list, the builder's state and the collected report texts with what is expected. A
 * typical test declares a node, fills it and calls End, which puts the node on the list; later
 * statements look up addresses and names in that same list, so the order of the calls decides what
 * they find. Nodes are read back by their position in the list, which follows the order of
 * creation except that signals generated for a VM go in front. Report texts are compared whole, so
 * the wording and the severity prefix are part of the tested behaviour.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "model/Enclosure.h"
#include "model/MSR_VM.h"
#include "model/VirtualMatrix.h"
#include "model/ZoSignal.h"
#include "modelaccess/BuiltNodeList.h"
#include "modelaccess/CoreBuilderTestSupport.h"
#include "modelaccess/ZoModel.h"

// The core builder: declarations by kind, the end of each node, references
// by address and name, signals, slot sizes and the build's error limit.

namespace qv::test::corebuild {
namespace {

using ZoCoreBuilderTest = CoreBuilderTest;

// The loop gives each kind the same address and name, which cannot collide because nothing is ever
// created. The state has to stay Idle after each Declare, and End still has to answer true.
TEST_F(ZoCoreBuilderTest, KindsNoSubBuilderTakesCreateNothingAndLeaveTheState) {
    for (const ZoCoreRootNode kind :
         {ZoCoreRootNode_128Key_TqController, ZoCoreRootNode_Signal, ZoCoreRootNode_AggregateSignal,
          static_cast<ZoCoreRootNode>(39)}) {
        builder->Declare(kind, 0x10, "Nothing", std::nullopt);
        EXPECT_EQ(builder->GetState(), CoreBuilderState_Idle) << kind;
        EXPECT_TRUE(builder->End());
    }
    EXPECT_TRUE(nodes->IsEmpty());

    // Within a device block such a declaration changes nothing either: the
    // device is still the one that the end hands over.
    builder->Declare(ZoCoreRootNode_LM10Controller, 0x20, "Panel", std::nullopt);
    // The open device has to survive this call. If the declaration replaced or closed the block,
    // the following End would hand over nothing, or a node other than Panel.
    builder->Declare(ZoCoreRootNode_128Key_TqController, 0x21, "Tq", std::nullopt);
    EXPECT_EQ(builder->GetState(), CoreBuilderState_Bindable);
    EXPECT_TRUE(builder->End());
    EXPECT_EQ(Names(*nodes), std::vector<std::string>{"Panel"});
    // An ignored declaration is silent: it leaves neither an error nor a warning.
    EXPECT_EQ(Texts(errors), std::vector<std::string>{});
}

// End is a successful no-op on an idle builder, so a caller need not track whether a block is
// open.
TEST_F(ZoCoreBuilderTest, EndWithoutADeclarationAppendsNothing) {
    EXPECT_TRUE(builder->End());
    EXPECT_EQ(builder->GetState(), CoreBuilderState_Idle);
    EXPECT_TRUE(nodes->IsEmpty());
}

TEST_F(ZoCoreBuilderTest, DeclarationsMoveTheStateAndEndHandsTheNodeOver) {
    AddTorvane("T1", 0x101);
    // The third argument comes back below as the abbreviation of the signal. The signal enters the
    // list right here, which is why V stands between T1 and Show.
    builder->DefineSignal(ConnectorSignalType_Video, "V", "Picture");
    EXPECT_EQ(builder->GetState(), CoreBuilderState_Signal);
    // This End has no node to hand over, since the signal is listed already; what it does is bring
    // the state back to Idle.
    EXPECT_TRUE(builder->End());
    EXPECT_EQ(builder->GetState(), CoreBuilderState_Idle);
    builder->Declare(ZoCoreRootNode_VirtualMatrix, 3, "Show", "The show");
    EXPECT_EQ(builder->GetState(), CoreBuilderState_VirtualMatrix);
    EXPECT_TRUE(builder->End());
    builder->Declare(ZoCoreRootNode_MSRVM, 9, "Meta", std::nullopt);
    EXPECT_EQ(builder->GetState(), CoreBuilderState_MetaVM);
    EXPECT_TRUE(builder->End());
    EXPECT_EQ(Names(*nodes), (std::vector<std::string>{"T1", "V", "Show", "Meta"}));
    ASSERT_NE(Listed<VirtualMatrix>(2), nullptr);
    // A VM's address is derived from its number, with 0x80000000 as the base: number 3 gives
    // 0x80000003.
    EXPECT_EQ(Listed<VirtualMatrix>(2)->GetQvNetID(), 0x80000003u);
    EXPECT_EQ(Listed<ZoSignal>(1)->GetAbbreviation(), "Picture");
    // The signal belongs to the catalogue.
    EXPECT_TRUE(SignalCatalogue::Instance().IsTemporarySignal("V"));
}

TEST_F(ZoCoreBuilderTest, GeneratedSignalsGoInFrontInTheirOrderAndTheVMLast) {
    AddTorvane("T1", 0x101);
    // The counter is static and other tests in the same process may have advanced it, so the
    // expected names are built from its value just before the VM instead of from fixed numbers.
    const std::uint32_t first = VMBuilder::PeekGeneratedSignalCounter();
    builder->Declare(ZoCoreRootNode_VirtualMatrix, 1, "Show", std::nullopt);
    const std::vector<std::uint16_t> channel{1};
    builder->BeginChannel(ConnectorDirection_Input, channel, std::nullopt, std::nullopt);
    // Show has no signals of its own, so one is generated for each connector. Three connectors
    // give three names, numbered first, first + 1 and first + 2 in the order of this list.
    const std::vector<std::uint16_t> connectors{1, 17, 18};
    const std::vector<std::uint16_t> slot{1};
    builder->MapConnectors(0x101, connectors, slot, ZCFMappingClass::Direct);
    EXPECT_TRUE(builder->End());

    const auto generated = [&](std::uint32_t k) { return "Show T1 " + std::to_string(first + k); };
    // The list holds them in the order the VM holds them (creation order),
    // so that a save writes them, and a file read back makes them, alike.
    EXPECT_EQ(Names(*nodes),
              (std::vector<std::string>{generated(0), generated(1), generated(2), "T1", "Show"}));
    // Typed like their connectors.
    EXPECT_EQ(Listed<ZoSignal>(0)->GetSignalType(), ConnectorSignalType_Video);
    // Position 2 belongs to connector 18, an audio input, while position 0 belongs to connector 1,
    // a video input.
    EXPECT_EQ(Listed<ZoSignal>(2)->GetSignalType(), ConnectorSignalType_Audio);
    // A generated signal can be found by name like a declared one, and the lookup gives the very
    // node that is listed.
    EXPECT_EQ(builder->FindSignal(generated(0)), Listed<ZoSignal>(0));
    EXPECT_EQ(Listed<VirtualMatrix>(4)->GetSignalCount(), 3u);
    // Only the incomplete VM is reported.
    EXPECT_EQ(Texts(errors), std::vector<std::string>{"warning: Show did not pass Assert Valid."});
}

// The refused definition must not alter the first signal: the list keeps one V, and its type stays
// Video although the second call asked for Audio.
TEST_F(ZoCoreBuilderTest, ASecondSignalOfANameIsRefused) {
    builder->DefineSignal(ConnectorSignalType_Video, "V", std::nullopt);
    builder->DefineSignal(ConnectorSignalType_Audio, "V", "again");
    EXPECT_EQ(Names(*nodes), std::vector<std::string>{"V"});
    EXPECT_EQ(builder->FindSignal("V")->GetSignalType(), ConnectorSignalType_Video);
    EXPECT_EQ(Texts(errors), std::vector<std::string>{"error: A signal named V already exists."});
}

// The test for validity does not keep the signal off the list. It reports a warning rather than an
// error, which matters because the build limit counts errors only.
TEST_F(ZoCoreBuilderTest, ASignalWithoutANameIsListedWithAWarning) {
    builder->DefineSignal(ConnectorSignalType_Video, "", std::nullopt);
    EXPECT_EQ(nodes->Size(), 1u);
    EXPECT_EQ(Texts(errors),
              std::vector<std::string>{"warning: The signal , failed the test for validity."});
}

TEST_F(ZoCoreBuilderTest, LookupsTakeTheFirstMatchInListOrder) {
    AddTorvane("T1", 0x101);
    // T2 is listed but can no longer be reached by address, because T1 holds 0x101 and comes
    // first.
    AddTorvane("T2", 0x101);  // the same address: the first one answers
    builder->Declare(ZoCoreRootNode_VirtualMatrix, 1, "T1", std::nullopt);
    EXPECT_TRUE(builder->End());
    EXPECT_EQ(builder->FindBindTarget(0x101), Listed<Enclosure>(0));
    EXPECT_EQ(builder->FindBindTarget(0x80000001), Listed<VirtualMatrix>(2));
    EXPECT_EQ(builder->FindBindTarget(0x102), nullptr);
    // The name lookups are separate for each node type, so the enclosure T1 and the VM T1 do not
    // hide each other, even though the enclosure comes first in the list.
    EXPECT_EQ(nodes->FindEnclosure(std::string_view("T1")), Listed<Enclosure>(0));
    EXPECT_EQ(nodes->FindVirtualMatrix("T1"), Listed<VirtualMatrix>(2));
}

// Lookups by address over many nodes: each address answers its first node,
// an enclosure at a VM's address included, and a VM's address answers no
// enclosure when the VM came first.
TEST_F(ZoCoreBuilderTest, EveryAddressOfManyNodesAnswersItsFirstNode) {
    BuiltNodeList list;
    // The expected answers, by address: the first node of any type, and the enclosure that
    // FindEnclosure has to give. The second pointer is null when a VM came first, even if an
    // enclosure at that address follows.
    std::map<std::uint32_t, std::pair<BindTarget*, Enclosure*>> first;
    // Numbers the names over both kinds of node, so that each name is unique and only the address
    // can decide an answer.
    int made = 0;
    const auto frame = [&](std::uint32_t id) {
        auto node = std::make_unique<Enclosure>(
            EnclosureRecord{fmt::format("E{}", made++), "", 0, ZoCoreRootNode_Torvane, id});
        // try_emplace keeps an existing entry, which is how the map holds on to the first node of
        // an address. The raw pointer has to be taken before the node is moved into the list on
        // the next line.
        first.try_emplace(id, node.get(), node.get());
        list.PushBack(std::move(node));
    };
    const auto vm = [&](std::uint16_t number) {
        auto node = std::make_unique<VirtualMatrix>(number, fmt::format("V{}", made++), "");
        first.try_emplace(VirtualMatrix::kQvNetIdBase + number, node.get(), nullptr);
        list.PushBack(std::move(node));
    };
    // These nodes cover both orders at a shared address: at 0x80000005 the enclosure comes before
    // VM 5, and at 0x80000007 VM 7 comes before the enclosure. So the second address must answer
    // no enclosure at all.
    frame(0x80000005);
    vm(5);
    vm(7);
    frame(0x80000007);
    vm(65535);
    // VM 65535 has the address 0x8000ffff, so 0x80010000 is the first address that no VM number
    // can produce.
    frame(0x80010000);  // past the VMs' addresses
    frame(0);
    vm(0);
    // The address directly below 0x80000000, where VM 0 sits.
    frame(0x7fffffff);
    for (std::uint32_t i = 0; i < 500; ++i) {
        frame(0x10000 + 16 * i);
        // The last round gives 100 + 3 * 499 = 1597, so the cast to 16 bits loses nothing and no
        // VM number repeats.
        vm(static_cast<std::uint16_t>(100 + 3 * i));
        // For i = 7 this is 0x10000 + 16 * 3, the address of the frame made when i was 3. Such
        // late duplicates must never become the answer.
        if (i % 7 == 0) frame(0x10000 + 16 * (i / 2));  // an address taken already
    }
    for (const auto& [id, node] : first) {
        EXPECT_EQ(list.FindBindTarget(id), node.first) << std::hex << id;
        EXPECT_EQ(list.FindEnclosure(id), node.second) << std::hex << id;
    }
    // Each miss lies close to taken addresses or at the end of the range, so a search that settles
    // for a neighbour would show. For example 0x80000065 is VM number 101, between the VMs 100 and
    // 103.
    for (const std::uint32_t id : {0x10001u, 0x80000006u, 0x80000065u, 0x8000ffffu - 1, 0x80010001u,
                                   0x7ffffffeu, 0xffffffffu}) {
        EXPECT_EQ(list.FindBindTarget(id), nullptr) << std::hex << id;
        EXPECT_EQ(list.FindEnclosure(id), nullptr) << std::hex << id;
    }
}

// The statements run in the order of the expected texts. Seven of them fail and report once each,
// and the builder carries on after every one.
TEST_F(ZoCoreBuilderTest, UnresolvedReferencesAreBuildErrorsThatNameThem) {
    AddTorvane("T1", 0x101);
    builder->Declare(ZoCoreRootNode_VirtualMatrix, 1, "Show", std::nullopt);
    builder->AddSignalSet("Nope");
    builder->AddSignalSetOnNamedEnclosure("Nope", "T1", 1);
    // Defined so that the next statement has a known signal and fails over its enclosure alone.
    builder->DefineSignal(ConnectorSignalType_Video, "V", std::nullopt);
    builder->AddSignalSetOnNamedEnclosure("V", "T9", 1);
    // Signal and enclosure are both unknown here, yet only the enclosure is reported: it is
    // checked first and the statement ends there.
    builder->AddSignalSetOnNamedEnclosure("Nope", "T9", 1);
    // Addresses are printed with at least six hex digits, so 0xabc appears as 0x000abc in the
    // expected text.
    builder->AddSignalSetOnEnclosure("V", 0xabc, 1);
    const std::vector<std::uint16_t> channel{1};
    builder->AddParticipant(1, 0x42, ConnectorDirection_Input, channel);
    builder->AddBinding(0x2a);
    builder->SetMasterPriority(0x99, 1);  // unknown: nothing at all
    EXPECT_EQ(Texts(errors),
              (std::vector<std::string>{
                  "error: The signal Nope does not exist. Could not add it to the Vitual Matrix.",
                  "error: The signal Nope does not exist. Could not add it to the Vitual Matrix.",
                  "error: The enclosure T9 does not exist. Could not add it to the Vitual Matrix.",
                  "error: The enclosure T9 does not exist. Could not add it to the Vitual Matrix.",
                  "error: The enclosure 0x000abc does not exist. Could not add it to the Vitual "
                  "Matrix.",
                  "error: The given address 0x000042, was not found in the list. Could not build "
                  "Participants.",
                  "error: Given address: 0x00002a, is not a valid Enclosure address for Add Bind "
                  "Target."}));
}

// T1 itself answers 16 as well, so the number cannot tell a hit from a miss. What shows the
// difference is that the two unknown addresses leave an error each and 0x101 leaves none.
TEST_F(ZoCoreBuilderTest, SlotSizesOfAnUnknownAddressAreSixteenWithABuildError) {
    AddTorvane("T1", 0x101);
    EXPECT_EQ(builder->GetInputSlotSize(0x101), 16);
    EXPECT_EQ(builder->GetInputSlotSize(0x80000001), 16);
    EXPECT_EQ(builder->GetOutputSlotSize(0x1234), 16);
    EXPECT_EQ(Texts(errors),
              (std::vector<std::string>{
                  "error: GetInputSlotSize was given invalid address of 0x80000001. Returning a "
                  "default 16.",
                  "error: GetOutputSlotSize was given invalid address of 0x001234. Returning a "
                  "default of 16."}));
}

TEST_F(ZoCoreBuilderTest, TheChannelDirectionIsNoneOutsideAVM) {
    EXPECT_EQ(builder->GetCurrentDirection(), ConnectorDirection_None);
    builder->Declare(ZoCoreRootNode_VirtualMatrix, 1, "Show", std::nullopt);
    const std::vector<std::uint16_t> channels{4, 5};
    builder->BeginChannel(ConnectorDirection_Output, channels, std::nullopt, std::nullopt);
    EXPECT_EQ(builder->GetCurrentDirection(), ConnectorDirection_Output);
    EXPECT_EQ(builder->GetCurrentChannelNumbers(), channels);
    // The VM block is still open at this point. Declaring a device is enough to end the channel
    // context, without any End in between.
    builder->Declare(ZoCoreRootNode_LM10Controller, 0x20, "Panel", std::nullopt);
    EXPECT_EQ(builder->GetCurrentDirection(), ConnectorDirection_None);
}

// Source channel 1 of VM 3 takes T1's video input 5.
class JoinTest : public ZoCoreBuilderTest {
protected:
    // Leaves T1, V and Three at positions 0, 1 and 2 of the list, so a VM that a test declares
    // next is found at position 3.
    void DefineVM3() {
        AddTorvane("T1", 0x101);
        builder->DefineSignal(ConnectorSignalType_Video, "V", std::nullopt);
        builder->Declare(ZoCoreRootNode_VirtualMatrix, 3, "Three", std::nullopt);
        builder->AddSignalSetOnEnclosure("V", 0x101, 1);
        builder->BeginChannel(ConnectorDirection_Input, one, std::nullopt, std::nullopt);
        const std::vector<std::uint16_t> five{5};
        builder->AddParticipant(1, 0x101, ConnectorDirection_Input, five);
        EXPECT_TRUE(builder->End());
    }
    const std::vector<std::uint16_t> one{1};
};

TEST_F(JoinTest, EndChannelHandsOnOnlyTheVMsThatExist) {
    DefineVM3();
    builder->Declare(ZoCoreRootNode_VirtualMatrix, 4, "Four", std::nullopt);
    builder->BeginChannel(ConnectorDirection_Input, one, std::nullopt, std::nullopt);
    // VM 3 exists and VM 9 does not. The unknown number has to be dropped without an error, and
    // must not stop VM 3 from being handed on.
    const std::vector<std::uint16_t> vms{3, 9};
    builder->EndChannel(vms);
    EXPECT_TRUE(builder->End());
    const VirtualMatrix* four = Listed<VirtualMatrix>(3);
    ASSERT_NE(four, nullptr);
    ZoSignal* video = builder->FindSignal("V");
    // Four never names V or T1 itself, so a connector found here can only have come from VM 3
    // through EndChannel.
    const ConnectorRef* joined = four->GetConnector(ChannelDirection::Source, 1, video);
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined->GetNormalizedNumber(), 5);
    // Warnings are allowed here; only errors are counted. The streamed text is evaluated only when
    // the check fails, and then there is at least one entry for front() to read.
    EXPECT_EQ(errors.Count(ErrorRating_Error), 0) << Texts(errors).front();
}

// A "channel" block maps each participant line twice, inputs then outputs:
// both directions serve the same signals, and the next line the next ones.
TEST_F(ZoCoreBuilderTest, ABlockOfBothDirectionsServesTheSameSignalsBothWays) {
    AddTorvane("T1", 0x101);
    AddTorvane("T2", 0x102);
    builder->DefineSignal(ConnectorSignalType_Video, "V", std::nullopt);
    builder->DefineSignal(ConnectorSignalType_Stereo, "L", std::nullopt);
    builder->DefineSignal(ConnectorSignalType_Stereo, "R", std::nullopt);
    builder->Declare(ZoCoreRootNode_VirtualMatrix, 1, "Show", std::nullopt);
    builder->AddSignalSetOnEnclosure("V", 0x101, 1);
    builder->AddSignalSetOnEnclosure("L", 0x102, 1);
    builder->AddSignalSetOnEnclosure("R", 0x102, 1);
    const std::vector<std::uint16_t> channels{1, 2};
    builder->BeginChannel(ConnectorDirection_Both, channels, std::nullopt, std::nullopt);
    const std::vector<std::uint16_t> video{1};
    const std::vector<std::uint16_t> audio{1, 2};
    const std::vector<std::uint16_t> videoSlot{1};
    const std::vector<std::uint16_t> audioSlot{2};
    // The block covers two channels. With Spanning, channel 1 takes connector 1 of T1 and channel
    // 2 the next one, connector 2.
    builder->MapConnectors(0x101, video, videoSlot, ZCFMappingClass::Spanning);
    // Slots hold 16 connectors, so position 1 of slot 2 is 16 + 1 = 17. Channel 1 takes 17 and 18
    // for L and R, and Sequential goes on with 19 and 20 for channel 2.
    builder->MapConnectors(0x102, audio, audioSlot, ZCFMappingClass::Sequential);
    EXPECT_TRUE(builder->End());
    // Two enclosures and three signals come first, so Show is at position 5.
    const auto* show = Listed<VirtualMatrix>(5);
    ASSERT_NE(show, nullptr);
    const std::vector<ZoSignal*> signals{builder->FindSignal("V"), builder->FindSignal("L"),
                                         builder->FindSignal("R")};
    // Writes the connector of each signal as enclosure:number, or a dash where the signal has
    // none, each followed by a space. The expected rows therefore end in a space too.
    const auto row = [&](ChannelDirection direction, std::uint16_t channel) {
        std::string text;
        for (ZoSignal* signal : signals) {
            const ConnectorRef* c = show->GetConnector(direction, channel, signal);
            text += (c ? c->GetEnclosureRef()->EnclosureNode().GetName() + ":" +
                             std::to_string(c->GetNormalizedNumber())
                       : std::string("-")) +
                    " ";
        }
        return text;
    };
    EXPECT_EQ(row(ChannelDirection::Source, 1), "T1:1 T2:17 T2:18 ");
    EXPECT_EQ(row(ChannelDirection::Source, 2), "T1:2 T2:19 T2:20 ");
    EXPECT_EQ(row(ChannelDirection::Destination, 1), "T1:1 T2:17 T2:18 ");
    EXPECT_EQ(row(ChannelDirection::Destination, 2), "T1:2 T2:19 T2:20 ");
    EXPECT_EQ(Texts(errors), std::vector<std::string>{});
}

// Each line finds its enclosure by address: lines that take turns on three
// enclosures, or name an unknown address in between, each reach the
// enclosure of their own address, and a list that no longer holds an
// address (its nodes moved into a model) finds none for the next VM.
TEST_F(ZoCoreBuilderTest, EachParticipantLineReachesTheEnclosureOfItsAddress) {
    AddTorvane("T1", 0x101);
    AddTorvane("T2", 0x102);
    AddTorvane("T3", 0x103);
    const std::vector<std::string> names{"V", "W", "X"};
    for (const std::string& name : names) {
        builder->DefineSignal(ConnectorSignalType_Video, name, std::nullopt);
    }
    builder->Declare(ZoCoreRootNode_VirtualMatrix, 1, "Show", std::nullopt);
    for (const std::string& name : names) builder->AddSignalSet(name);
    const std::vector<std::uint16_t> slot{1};
    const std::vector<std::uint16_t> first{1};
    // A block per channel: the lines serve V, W and X in turn.
    const std::vector<std::vector<std::uint32_t>> blocks{
        {0x101, 0x102, 0x103}, {0x101, 0x102, 0x103, 0x42}, {0x101, 0x102, 0x103}};
    for (std::uint16_t channel = 1; channel <= blocks.size(); ++channel) {
        const std::vector<std::uint16_t> numbers{channel};
        // Each BeginChannel starts again at the first signal. Without that, the first line of the
        // second block would not serve V.
        builder->BeginChannel(ConnectorDirection_Input, numbers, std::nullopt, std::nullopt);
        for (const std::uint32_t enclosure : blocks[channel - 1u]) {
            // The fourth line of the second block names 0x42. It must neither disturb the three
            // lines before it nor leave a wrong enclosure behind for the third block.
            builder->MapConnectors(enclosure, first, slot, ZCFMappingClass::Direct);
        }
    }
    EXPECT_TRUE(builder->End());
    const auto* show = Listed<VirtualMatrix>(6);
    ASSERT_NE(show, nullptr);
    for (std::uint16_t channel = 1; channel <= blocks.size(); ++channel) {
        std::string row;
        for (const std::string& name : names) {
            const ConnectorRef* c =
                show->GetConnector(ChannelDirection::Source, channel, builder->FindSignal(name));
            row += (c ? c->GetEnclosureRef()->EnclosureNode().GetName() + ":" +
                            std::to_string(c->GetNormalizedNumber())
                      : std::string("-")) +
                   " ";
        }
        EXPECT_EQ(row, "T1:1 T2:1 T3:1 ") << "channel " << channel;
    }
    // The errors of a line whose address names no listed enclosure.
    const auto notFound = [](const std::string& address, const std::string& vm) {
        return std::vector<std::string>{
            "error: GetInputSlotSize was given invalid address of " + address +
                ". Returning a default 16.",
            "error: The given address " + address +
                ", was not found in the list. Could not build Participants.",
            "warning: " + vm + " did not pass Assert Valid."};
    };
    EXPECT_EQ(Texts(errors), notFound("0x000042", "Show"));

    // Drops the reports about Show, so that the comparison at the end sees those of Later alone.
    errors.Clear();
    ZoModel model;
    // After this the enclosures live in the model and the list has given them up. An address
    // remembered from the earlier lines, 0x101 included, must not be answered any more.
    nodes->MoveInto(model);
    builder->Declare(ZoCoreRootNode_VirtualMatrix, 2, "Later", std::nullopt);
    builder->BeginChannel(ConnectorDirection_Input, first, std::nullopt, std::nullopt);
    builder->MapConnectors(0x101, first, slot, ZCFMappingClass::Direct);
    EXPECT_TRUE(builder->End());
    EXPECT_EQ(Texts(errors), notFound("0x000101", "Later"));
}

TEST_F(ZoCoreBuilderTest, SubVMNamesCompareCaseSensitively) {
    builder->Declare(ZoCoreRootNode_VirtualMatrix, 1, "Stage", std::nullopt);
    EXPECT_TRUE(builder->End());
    builder->Declare(ZoCoreRootNode_LoopingVM, 2, "Loop", std::nullopt);
    // This statement fails and the one after it still succeeds, so a missing constituent costs
    // only itself and the count ends at 1.
    builder->AddSubVM(0, "stage");
    builder->AddSubVM(1, "Stage");
    EXPECT_EQ(builder->GetMetaVMBuilder().GetMetaVM()->GetConstituentCount(), 1);
    // One report was collected before this failure, so its text is the second entry.
    EXPECT_EQ(Texts(errors).at(1),
              "error: Could not add constituent VM stage to MetaVM... constituent VM does not "
              "exist.");
}

// The open block is a VM, yet both statements belong to devices. They reach the bindable builder,
// which has no node at this time, and come back as ordinary errors instead of ending the build.
TEST_F(ZoCoreBuilderTest, StatementsOfAnotherKindGoToTheirSubBuilderAnyway) {
    builder->Declare(ZoCoreRootNode_VirtualMatrix, 1, "Show", std::nullopt);
    const std::vector<std::uint16_t> digits{1, 2, 3, 4, 5};
    builder->SetPassword(0, digits, 0);
    builder->SetIOSlot(1, kVideoIn16);
    EXPECT_EQ(Texts(errors),
              (std::vector<std::string>{
                  "error: Attempt to set a password to an enclosure.",
                  "error: Attempting to insert a board on the bindable <no bindable node>"}));
}

// What the discovery walk adds around a declaration.
TEST_F(ZoCoreBuilderTest, DiscoverySettersReachTheDeclaredNode) {
    // The variant is set before the declaration because it shapes the node that Declare makes: the
    // 4 comes back below as the slot count. The version, in contrast, is set on the node that
    // exists already.
    builder->SetDeclaredVariant(4);
    builder->Declare(ZoCoreRootNode_Saberin, 0x101, "S", std::nullopt);
    builder->SetDeclaredVersion("");
    EXPECT_EQ(builder->GetBindableNodeBuilder().GetEnclosure()->GetVersionText(), "Unspecified");
    // The version can be replaced for as long as the block is open; the last value set before End
    // is the one the listed node keeps.
    builder->SetDeclaredVersion("3.2.1");
    EXPECT_TRUE(builder->End());
    EXPECT_EQ(Listed<Enclosure>(0)->GetSlotCount(), 4);
    EXPECT_EQ(Listed<Enclosure>(0)->GetVersionText(), "3.2.1");

    builder->Declare(ZoCoreRootNode_QRD12, 0x102, "Q", std::nullopt);
    builder->SetDiscoveredPresetMode(true, 0);
    EXPECT_TRUE(builder->End());
    EXPECT_TRUE(Listed<QRD_Controller>(1)->IsPresetMode());
    EXPECT_EQ(Texts(errors), std::vector<std::string>{});
}

// A participant line whose slots and connectors multiply past what any
// channel holds is refused before anything is expanded.
TEST_F(ZoCoreBuilderTest, AMappingOfMoreConnectorsThanAChannelHoldsIsRefused) {
    AddTorvane("T1", 0x101);
    builder->Declare(ZoCoreRootNode_VirtualMatrix, 1, "Show", std::nullopt);
    const std::vector<std::uint16_t> channel{1};
    builder->BeginChannel(ConnectorDirection_Input, channel, std::nullopt, std::nullopt);
    // 257 positions in each of 256 slots ask for 65792 connectors, more than a 16-bit number can
    // count.
    const std::vector<std::uint16_t> positions(257, 1);
    const std::vector<std::uint16_t> slots(256, 1);
    // Written out instead of a throw assertion because the text is checked as well. ADD_FAILURE
    // catches the case in which nothing is thrown.
    try {
        builder->MapConnectors(0x101, positions, slots, ZCFMappingClass::Direct);
        ADD_FAILURE() << "expanded";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
                     "connector mapping requested for more connectors than a channel can hold");
    }
    // A VM without signals generates one for each connector it takes, so a count of 0 shows that
    // the refusal came before anything was changed.
    EXPECT_EQ(builder->GetVMBuilder().GetVirtualMatrix()->GetSignalCount(), 0u);
}

// --- The error limit ------------------------------------------------------------------

TEST_F(ZoCoreBuilderTest, TheHundredthErrorAtACheckingSiteEndsTheBuild) {
    // 98 earlier errors leave room for exactly one more. The 99th is collected and the build goes
    // on; the 100th is collected as well, and then the site throws.
    AddEarlierErrors(98);
    builder->AddSubVM(0, "x");  // the 99th
    EXPECT_EQ(errors.Count(ErrorRating_Error), 99);
    EXPECT_EQ(LimitTextOf([&] { builder->AddSubVM(0, "x"); }),
              "error: Too many errors, aborting build process.");
    // The limit error itself is not collected.
    EXPECT_EQ(errors.Count(ErrorRating_Error), 100);
}

TEST_F(ZoCoreBuilderTest, EachSiteThrowsItsOwnLimitText) {
    // The count is at the limit already, but nothing is thrown until a checking site reports its
    // next error. Each call below therefore has to fail in its own way to reach its check.
    AddEarlierErrors(100);
    builder->DefineSignal(ConnectorSignalType_Video, "V", std::nullopt);  // no site: no check
    // V exists since the line before, so this definition is a duplicate and does report an error.
    EXPECT_EQ(LimitTextOf([&] { builder->DefineSignal(ConnectorSignalType_Video, "V", {}); }),
              "error: Too many errors, aborting build process");
    EXPECT_EQ(LimitTextOf([&] { builder->AddBinding(0x77); }),
              "error: Too many errors, aborting build process");
    EXPECT_EQ(LimitTextOf([&] { (void)builder->GetInputSlotSize(0x77); }),
              "error: Too many errors, aborting build process.");
    builder->Declare(ZoCoreRootNode_LM10Controller, 0x20, "Panel", std::nullopt);
    const std::vector<std::uint16_t> digits{1, 2, 3, 4, 5};
    EXPECT_EQ(LimitTextOf([&] { builder->SetPassword(0, digits, 0); }),
              "error: Too many erorrs, aborting build process.");
    // Warnings never end a build.
    builder->SetMasterPriority(0x77, 1);
    // LimitTextOf gives the text of the error thrown, or "the build went on" when the call
    // returns.
    EXPECT_EQ(LimitTextOf([&] { builder->DefineSignal(ConnectorSignalType_Video, "", {}); }),
              "the build went on");
}

// --- Connector lists per channel -------------------------------------------------------

TEST_F(ZoCoreBuilderTest, AChannelTakesNoMoreConnectorsThanItCanServe) {
    AddTorvane("T1", 0x101);
    builder->Declare(ZoCoreRootNode_VirtualMatrix, 1, "Show", std::nullopt);
    // Two channels show that the limit applies to each channel on its own, with one error for
    // each.
    const std::vector<std::uint16_t> channels{1, 2};
    builder->BeginChannel(ConnectorDirection_Input, channels, std::nullopt, std::nullopt);
    // A VM without signals generates one per connector of its first channel:
    // 5000 times the same connector would make 5000 signals, and every other
    // channel of the block 5000 assignments.
    const std::vector<std::uint16_t> ones(5000, 1);
    const std::vector<std::uint16_t> slot{1};
    // In contrast to a mapping too large to expand, an overlong list is cut and reported and the
    // build continues. Repeats are not merged: the 32 entries kept all name connector 1 and still
    // make 32 signals.
    builder->MapConnectors(0x101, ones, slot, ZCFMappingClass::Direct);
    // T1 has 32 inputs: each channel takes 32 of the 5000.
    EXPECT_EQ(builder->GetVMBuilder().GetVirtualMatrix()->GetSignalCount(), 32u);
    EXPECT_EQ(Texts(errors),
              (std::vector<std::string>{
                  "error: Channel 1 of T1 lists 5000 connectors; only the first 32 are taken.",
                  "error: Channel 2 of T1 lists 5000 connectors; only the first 32 are taken."}));
}

}  // namespace
}  // namespace qv::test::corebuild
