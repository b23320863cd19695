/*
 * Pins down the behaviour of a single virtual channel: its names and label, its map from signals
 * to connectors, cloning, equality, graded comparison, reporting and the routed source. A fixture
 * builds a small world of signals, enclosures and connectors, and the tests hand pointers into it
 * to channels on the stack. Assigning a connector asks the connector's enclosure first; the fake
 * enclosure records what it was shown and can be told to refuse. The channels hold plain pointers,
 * so signals and connectors are declared before the channel that uses them, or are taken out of it
 * before they go.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/NodePool.h"
#include "model/FakeConnectors.h"
#include "model/RecordingReporter.h"
#include "model/TestNodes.h"
#include "model/VMError.h"
#include "model/VirtualChannel.h"

namespace qv {
namespace {

using test::FakeConnector;
using test::FakeEnclosure;
using test::NodeTest;

using Numbers = std::vector<std::int32_t>;

// Signals, two enclosures and their connectors, made after the registry
// check of the fixture and gone before its final check.
struct World {
    ZoSignal red{"R", "Red", ConnectorSignalType_Video};
    ZoSignal green{"G", "Green", ConnectorSignalType_Video};
    ZoSignal blue{"B", "Blue", ConnectorSignalType_Video};
    // The enclosures come before the connectors that point at them, so they are destroyed after
    // them. The studio must stay ahead of the annex: ConnectorQueries expects the two in the order
    // of their node ids.
    FakeEnclosure studio{"Studio"};
    FakeEnclosure annex{"Annex"};
    FakeConnector in7{&studio, 7};
    FakeConnector in8{&studio, 8};
    // The last argument is the path number that GetConnectorNumbersOfEnclosure gives back: 2 here,
    // while in7, made without one, reports 1.
    FakeConnector in9{&studio, 9, ConnectorDirection_Input, 2};
    FakeConnector annex3{&annex, 3};
};

class VirtualChannelTest : public NodeTest {
protected:
    void SetUp() override {
        // The base class goes first because it demands an empty registry; a World made earlier
        // would fail that check.
        NodeTest::SetUp();
        world_ = std::make_unique<World>();
    }
    void TearDown() override {
        // Without this reset the World would live until the fixture's destructor, after the base
        // class has counted the registry.
        world_.reset();
        NodeTest::TearDown();
    }
    // Valid only between SetUp and TearDown; outside them world_ is null.
    World& w() { return *world_; }

private:
    std::unique_ptr<World> world_;
};

TEST_F(VirtualChannelTest, NamesFollowTheNumber) {
    // The number is padded with zeros to at least four digits, so 12 gives 0012. No channel name
    // is given, so that name equals the node name and follows it when the number changes.
    VirtualChannel out(12, VirtualChannel::kDestination);
    EXPECT_EQ(out.GetNodeName(), "O_Ch:0012");
    EXPECT_EQ(out.GetChannelName(), "O_Ch:0012");
    EXPECT_EQ(out.GetName(), "O_Ch:0012");
    out.SetNumber(3);
    EXPECT_EQ(out.GetNumber(), 3);
    EXPECT_EQ(out.GetNodeName(), "O_Ch:0003");
    EXPECT_EQ(out.GetChannelName(), "O_Ch:0003");

    VirtualChannel in(7, VirtualChannel::kSource, {}, "Camera 1");
    EXPECT_EQ(in.GetNodeName(), "I_Ch:0007");
    EXPECT_EQ(in.GetName(), "Camera 1");
    // Renumbering changes the node name alone here: a channel name given by the caller stays.
    in.SetNumber(8);
    EXPECT_EQ(in.GetNodeName(), "I_Ch:0008");
    EXPECT_EQ(in.GetChannelName(), "Camera 1");

    EXPECT_EQ(in.GetNodeType(), ConfigNodeType_VirtualChannel);
    EXPECT_EQ(in.GetNumber(), 8);
    EXPECT_TRUE(in.HasChildList());

    // Five digits: the longest name a channel number makes.
    VirtualChannel last(65535, VirtualChannel::kDestination);
    EXPECT_EQ(last.GetNodeName(), "O_Ch:65535");
    EXPECT_EQ(last.GetChannelName(), "O_Ch:65535");
}

TEST_F(VirtualChannelTest, SetName) {
    VirtualChannel ch(1, VirtualChannel::kSource);
    EXPECT_TRUE(ch.SetName("Deck"));
    EXPECT_EQ(ch.GetName(), "Deck");
    EXPECT_EQ(ch.GetNodeName(), "I_Ch:0001");
    // An empty name is refused with false and the old one stays.
    EXPECT_FALSE(ch.SetName(""));
    EXPECT_EQ(ch.GetName(), "Deck");
    // Unlike SetName, SetChannelName accepts an empty text. GetName then falls back to the node
    // name, and the refused SetName after it changes nothing.
    ch.SetChannelName("");
    EXPECT_FALSE(ch.SetName(""));
    EXPECT_EQ(ch.GetName(), "I_Ch:0001");
}

TEST_F(VirtualChannelTest, LabelsKeep63CharactersAlsoInCopies) {
    const std::string sixty(60, 'a');
    const std::string seventy(70, 'b');
    VirtualChannel ch(1, VirtualChannel::kSource, {}, "", sixty);
    EXPECT_EQ(ch.GetLabel(), sixty);
    // 70 characters are cut to the first 63. The constructor makes the same cut, as the next check
    // but one shows.
    ch.SetLabel(seventy);
    EXPECT_EQ(ch.GetLabel(), seventy.substr(0, 63));
    EXPECT_EQ(VirtualChannel(2, VirtualChannel::kSource, {}, "", seventy).GetLabel(),
              seventy.substr(0, 63));

    // The clone keeps the whole label, so it equals its original.
    ch.SetLabel(sixty);
    const std::unique_ptr<ConfigNode> clone = ch.Clone();
    const auto& copy = dynamic_cast<const VirtualChannel&>(*clone);
    EXPECT_EQ(copy.GetLabel(), sixty);
    EXPECT_TRUE(copy.IsEqual(ch));
}

// Short labels are kept in the channel and longer ones beside it: every
// change between the two keeps the text.
TEST_F(VirtualChannelTest, LabelsOfEveryLengthAroundTheRoomInPlace) {
    // The lengths sit closely around 24 and 63 and then jump back and forth, so a label both
    // outgrows its place and shrinks back into it. Only 64 is cut, to 63.
    const std::size_t lengths[] = {0, 1, 23, 24, 25, 40, 63, 64, 24, 0, 63, 1};
    VirtualChannel ch(1, VirtualChannel::kSource);
    char fill = 'a';
    for (const std::size_t length : lengths) {
        // Each round uses its own letter, so text left over from the round before would show.
        const std::string label(length, fill++);
        const std::string kept = label.substr(0, 63);
        EXPECT_EQ(VirtualChannel(2, VirtualChannel::kSource, {}, "", label).GetLabel(), kept);
        ch.SetLabel(label);
        EXPECT_EQ(ch.GetLabel(), kept) << length;
        // The clone is taken before Assign below, while the label has at most 63 characters and so
        // is copied whole.
        const std::unique_ptr<ConfigNode> clone = ch.Clone();
        EXPECT_EQ(dynamic_cast<const VirtualChannel&>(*clone).GetLabel(), kept);
        // Assign does not cut: length 64 leaves a label of 128 characters, which SetLabel must
        // replace completely in the next round.
        ch.Assign(VirtualChannelReport{"I_Ch:0001", 1, 0, {}, "I_Ch:0001", label + label, 0});
        EXPECT_EQ(ch.GetLabel(), label + label) << length;
    }
}

// Channels are made in the node pool of their size: making enough of them
// takes a new block of it.
TEST_F(VirtualChannelTest, ChannelsComeFromTheirNodePool) {
    // The pool is picked by object size, so the size must be that of VirtualChannel itself.
    NodePool& pool = NodePoolOfSize<sizeof(VirtualChannel)>();
    const std::size_t blocks = pool.BlockCount();
    std::vector<std::unique_ptr<ConfigNode>> channels;
    // How many places are still free at the start is not known, so the loop runs until the block
    // count moves. The limit ends it if channels are not taken from this pool; the check after the
    // loop then fails.
    while (pool.BlockCount() == blocks && channels.size() < 1000000) {
        channels.push_back(std::make_unique<VirtualChannel>(1, VirtualChannel::kSource));
        // Half of the channels are made by Clone, so both ways of making one draw on the count.
        channels.push_back(channels.back()->Clone());
    }
    EXPECT_GT(pool.BlockCount(), blocks);
}

TEST_F(VirtualChannelTest, AnAssignedLabelIsKeptWholeUntilReplaced) {
    const std::string seventy(70, 'b');
    VirtualChannel ch(1, VirtualChannel::kSource, {}, "", "short");
    // Assign takes the label from the report without the cut to 63 that the constructor and
    // SetLabel make, so all 70 characters stay and Accept reports them whole.
    ch.Assign(VirtualChannelReport{"I_Ch:0001", 1, 0, {}, "I_Ch:0001", seventy, 0});
    EXPECT_EQ(ch.GetLabel(), seventy);
    test::RecordingReporter recorder;
    ch.Accept(recorder);
    ASSERT_EQ(recorder.channels.size(), 1u);
    EXPECT_EQ(recorder.channels[0].label, seventy);
    // A copy is made with the label cut, so it differs.
    const std::unique_ptr<ConfigNode> clone = ch.Clone();
    const auto& copy = dynamic_cast<const VirtualChannel&>(*clone);
    EXPECT_EQ(copy.GetLabel(), seventy.substr(0, 63));
    EXPECT_FALSE(copy.IsEqual(ch));
    // Its own label, short again, replaces the long one.
    ch.SetLabel(copy.GetLabel().substr(0, 3));
    EXPECT_EQ(ch.GetLabel(), "bbb");
    ch.SetLabel("");
    EXPECT_EQ(ch.GetLabel(), "");
}

TEST_F(VirtualChannelTest, CloneCopiesTheMapButNotTheRoutedSource) {
    VirtualChannel source(4, VirtualChannel::kSource);
    // The channel made from a map may hold a signal without a connector; green's null entry must
    // survive the copy as well.
    VirtualChannel out(1, VirtualChannel::kDestination,
                       {{&w().red, &w().in7}, {&w().green, nullptr}}, "Mon", "lbl");
    out.SetRoutedSource(&source);
    const std::unique_ptr<ConfigNode> clone = out.Clone();
    const auto& copy = dynamic_cast<const VirtualChannel&>(*clone);
    // The copy is a node with an id of its own, but its map refers to the same signal and
    // connector objects as the original.
    EXPECT_NE(copy.GetId(), out.GetId());
    EXPECT_EQ(copy.GetConnectorMap(), out.GetConnectorMap());
    EXPECT_EQ(copy.GetName(), "Mon");
    EXPECT_EQ(copy.GetDirection(), VirtualChannel::kDestination);
    // The route is left out of the copy: a cloned destination starts unrouted, and whoever needs
    // the route must set it again.
    EXPECT_EQ(copy.GetRoutedSource(), nullptr);
}

TEST_F(VirtualChannelTest, AMapBeyondItsRoomInPlaceIsAssignedAndCloned) {
    // More signals than a channel keeps in place, each added in front of
    // the others: the map moves to the heap while it grows.
    std::vector<std::unique_ptr<ZoSignal>> signals;
    // The signals are declared before the channel, whose map holds plain pointers to them, and so
    // outlive it.
    for (int i = 0; i < 7; ++i) {
        signals.push_back(
            std::make_unique<ZoSignal>("S" + std::to_string(i), "s", ConnectorSignalType_Video));
    }
    VirtualChannel ch(1, VirtualChannel::kSource);
    // S6 goes in first and S0 last. The map keeps the order in which the signals were made, not
    // the order of adding, so it reads S0 to S6 afterwards.
    for (auto it = signals.rbegin(); it != signals.rend(); ++it) ch.AddSignal(it->get(), nullptr);
    std::vector<ZoSignal*> order;
    for (const auto& entry : ch.GetConnectorMap()) order.push_back(entry.first);
    ASSERT_EQ(order.size(), signals.size());
    for (std::size_t i = 0; i < signals.size(); ++i) EXPECT_EQ(order[i], signals[i].get());

    // The last, first and middle entries get a connector, so a copy that lost or shifted an entry
    // while the map is on the heap would be noticed.
    ch.AssignConnector(&w().in7, signals[6].get());
    ch.AssignConnector(&w().in8, signals[0].get());
    ch.AssignConnector(&w().annex3, signals[3].get());
    const std::unique_ptr<ConfigNode> clone = ch.Clone();
    const auto& copy = dynamic_cast<const VirtualChannel&>(*clone);
    EXPECT_TRUE(copy.IsEqual(ch));
    EXPECT_EQ(copy.GetConnectorMap(), ch.GetConnectorMap());
    EXPECT_TRUE(copy.HoldsConnector(&w().in7, signals[6].get()));
    EXPECT_TRUE(copy.HoldsConnector(&w().annex3, signals[3].get()));

    // The original changes alone; the clone keeps its entries.
    EXPECT_EQ(ch.RemoveSignal(signals[0].get()), 1u);
    // S5 already has an entry, without a connector. The entry of S6 goes and its in7 ends up with
    // S5, so six entries become five instead of S5 appearing twice.
    ch.ReplaceSignal(signals[6].get(), signals[5].get());
    EXPECT_FALSE(ch.HoldsConnector(&w().in8));
    EXPECT_TRUE(ch.HoldsConnector(&w().in7, signals[5].get()));
    EXPECT_EQ(ch.GetSignalCount(), 5u);
    EXPECT_EQ(copy.GetSignalCount(), 7u);
    EXPECT_TRUE(copy.HoldsConnector(&w().in8, signals[0].get()));
}

TEST_F(VirtualChannelTest, AddRemoveReplaceSignals) {
    VirtualChannel ch(1, VirtualChannel::kSource);
    // A null signal is ignored, even with a connector beside it. A channel with an empty map
    // counts as unassigned.
    ch.AddSignal(nullptr, &w().in7);
    EXPECT_EQ(ch.GetSignalCount(), 0u);
    EXPECT_TRUE(ch.IsUnassigned());

    ch.AddSignal(&w().red, &w().in7);
    ch.AddSignal(&w().green, &w().in7);  // in7 is taken: green comes without connector
    ch.AddSignal(&w().red, &w().in8);    // red's entry stays
    EXPECT_EQ(ch.GetConnectorMap(),
              (SignalConnectorMap{{&w().red, &w().in7}, {&w().green, nullptr}}));
    // One connected signal is enough to make the channel assigned, but AssertValid still fails
    // here because green has no connector.
    EXPECT_FALSE(ch.IsUnassigned());
    EXPECT_FALSE(ch.AssertValid());

    // Blue takes over red's connector. Its entry moves behind green, since blue was made later and
    // the map keeps that order.
    ch.ReplaceSignal(&w().red, &w().blue);
    EXPECT_EQ(ch.GetConnectorMap(),
              (SignalConnectorMap{{&w().green, nullptr}, {&w().blue, &w().in7}}));
    ch.ReplaceSignal(&w().red, &w().green);  // red has no entry: nothing
    EXPECT_EQ(ch.GetSignalCount(), 2u);

    EXPECT_EQ(ch.RemoveSignal(&w().blue), 1u);
    // The result is the number of entries removed, so a second call for the same signal gives 0
    // and is no error.
    EXPECT_EQ(ch.RemoveSignal(&w().blue), 0u);
    EXPECT_EQ(ch.GetConnectorMap(), (SignalConnectorMap{{&w().green, nullptr}}));

    SignalConnectorMap copy{{&w().red, &w().in9}};
    // The channel's entries are merged into the given map, not written over it: red stays with
    // in9, which the channel does not hold, and green is added.
    ch.CopyConnectorMap(copy);
    EXPECT_EQ(copy, (SignalConnectorMap{{&w().red, &w().in9}, {&w().green, nullptr}}));
}

TEST_F(VirtualChannelTest, RemovingASignalLeavesASharedConnectorWithTheOthers) {
    // The constructor takes a map in which two signals share in7, although AddSignal would have
    // added the second one without its connector.
    VirtualChannel ch(1, VirtualChannel::kSource, {{&w().red, &w().in7}, {&w().green, &w().in7}});
    EXPECT_EQ(ch.RemoveSignal(&w().green), 1u);
    EXPECT_TRUE(ch.HoldsConnector(&w().in7, &w().red));
}

TEST_F(VirtualChannelTest, AssignConnector) {
    VirtualChannel ch(1, VirtualChannel::kSource,
                      {{&w().red, &w().in7}, {&w().green, nullptr}, {&w().blue, &w().annex3}});
    // The studio is shown red's in7 and then the new in8. Blue's annex3 belongs to the other
    // enclosure and is left out of the list.
    ch.AssignConnector(&w().in8, &w().green);
    EXPECT_TRUE(ch.HoldsConnector(&w().in8, &w().green));
    // The enclosure judged the channel's connectors of its own together.
    ASSERT_EQ(w().studio.checked.size(), 1u);
    EXPECT_EQ(w().studio.checked[0], (std::vector<const ConnectorRef*>{&w().in7, &w().in8}));

    ch.AssignConnector(&w().in9, &w().green);  // replaces in8 in green's entry only
    EXPECT_TRUE(ch.HoldsConnector(&w().in9, &w().green));
    EXPECT_FALSE(ch.HoldsConnector(&w().in8));
    EXPECT_TRUE(ch.HoldsConnector(&w().in7, &w().red));

    // Emptied so that the check below sees only the next two calls.
    w().studio.checked.clear();
    ch.AssignConnector(&w().in9, &w().green);  // already held: not asked again
    // A null connector changes nothing: green keeps in9. Taking a connector away is the work of
    // UnassignConnector.
    ch.AssignConnector(nullptr, &w().green);
    EXPECT_TRUE(w().studio.checked.empty());
    EXPECT_TRUE(ch.HoldsConnector(&w().in9, &w().green));
}

// A channel of n signals, each given a connector of one enclosure: the work
// of the checks grows with n when the enclosure judges each connector on its
// own (the connectors the enclosure is shown add up to n), and the
// connectors of a channel are only gathered for one that judges them
// together.
TEST_F(VirtualChannelTest, AnEnclosureThatJudgesEachConnectorIsAskedAboutTheNewOneAlone) {
    // Large enough to make growth visible: if each check were shown the connectors already held,
    // the lists would add up to 1 + 2 + ... + 20000 = 200,010,000 entries instead of 20,000.
    constexpr std::size_t kSignals = 20000;
    std::vector<std::unique_ptr<ZoSignal>> signals;
    std::vector<std::unique_ptr<FakeConnector>> connectors;
    VirtualChannel ch(1, VirtualChannel::kSource);
    for (std::size_t i = 0; i < kSignals; ++i) {
        signals.push_back(std::make_unique<ZoSignal>(fmt::format("S{}", i), "", ConnectorSignalType_Video));
        connectors.push_back(
            std::make_unique<FakeConnector>(&w().studio, static_cast<std::int32_t>(i + 1)));
        ch.AddSignal(signals.back().get(), nullptr);
    }
    // Tells the fake enclosure to judge each connector on its own; the channel then has no need to
    // gather the others.
    w().studio.judgesTogether = false;
    for (std::size_t i = 0; i < kSignals; ++i) ch.AssignConnector(connectors[i].get(), signals[i].get());
    std::size_t shown = 0;
    for (const auto& list : w().studio.checked) shown += list.size();
    EXPECT_EQ(w().studio.checked.size(), kSignals);
    EXPECT_EQ(shown, kSignals);
    EXPECT_TRUE(ch.HoldsConnector(connectors.back().get(), signals.back().get()));

    // One that judges them together sees the others of its own, as before.
    w().studio.judgesTogether = true;
    w().studio.checked.clear();
    FakeConnector spare(&w().studio, 99999);
    // The first signal's old connector is being replaced and so is not shown: 19,999 others and
    // the spare make 20,000, with the new one last.
    ch.AssignConnector(&spare, signals.front().get());
    ASSERT_EQ(w().studio.checked.size(), 1u);
    EXPECT_EQ(w().studio.checked[0].size(), kSignals);
    EXPECT_EQ(w().studio.checked[0].back(), &spare);
    // The spare was made after the channel and is destroyed before it; clearing the map leaves no
    // pointer to it behind.
    ch.ClearConnectors();
}

TEST_F(VirtualChannelTest, AssignConnectorRefusals) {
    ZoSignal stranger("S", "s", ConnectorSignalType_Video);
    VirtualChannel ch(1, VirtualChannel::kSource, {{&w().red, &w().in7}});
    // A signal without an entry in the map and a null signal are refused alike: AssignConnector
    // does not add signals, AddSignal does.
    for (ZoSignal* signal : {&stranger, static_cast<ZoSignal*>(nullptr)}) {
        try {
            ch.AssignConnector(&w().in8, signal);
            // If nothing is thrown this notes the failure and goes on to the next signal.
            ADD_FAILURE() << "no VMError";
        } catch (VMError& e) {
            EXPECT_EQ(ErrorTypeOf(e), VMError::ErrorType_InvalidSignal);
            EXPECT_EQ(e.GetVirtualMatrix(), nullptr);
        }
    }

    FakeConnector output(&w().studio, 12, ConnectorDirection_Output);
    FakeConnector both(&w().studio, 13, ConnectorDirection_Both);
    struct Case {
        FakeConnector* connector;
        const char* text;
    };
    // The word in front of "for connector" follows the connector's direction. A connector of both
    // directions has no such word, so the text goes straight from "error:" to "for connector".
    const Case cases[] = {
        {&w().in8, "error: Input for connector: 8 from enclosure: Studio is invalid."},
        {&output, "error: Output for connector: 12 from enclosure: Studio is invalid."},
        {&both, "error: for connector: 13 from enclosure: Studio is invalid."},
    };
    for (const Case& c : cases) {
        // The set keeps the connectors of earlier cases, which does no harm as each case brings
        // its own.
        w().studio.refused.insert(c.connector);
        try {
            ch.AssignConnector(c.connector, &w().red);
            ADD_FAILURE() << "no refusal";
        } catch (QvError& e) {
            EXPECT_EQ(std::string(e.GetText()), c.text);
            EXPECT_EQ(e.GetErrorClass(), ErrorClass_UnknownQvError);
            EXPECT_EQ(e.GetRating(), ErrorRating_Error);
            EXPECT_EQ(ErrorTypeOf(e), 0);
            EXPECT_NE(e.GetLocationCode(), 0);
        }
        // A refused connector leaves the entry as it was, so the caller can catch the error and go
        // on with the old assignment.
        EXPECT_TRUE(ch.HoldsConnector(&w().in7, &w().red));
    }
}

TEST_F(VirtualChannelTest, ConnectorQueries) {
    VirtualChannel ch(1, VirtualChannel::kSource,
                      {{&w().red, &w().in9}, {&w().green, &w().annex3}, {&w().blue, &w().in7}});
    EXPECT_TRUE(ch.AssertValid());
    // Without a signal the question is whether any entry holds the connector; with one, only that
    // signal's entry counts, so in7 is found for blue and not for red.
    EXPECT_TRUE(ch.HoldsConnector(&w().in7));
    EXPECT_TRUE(ch.HoldsConnector(&w().in7, &w().blue));
    EXPECT_FALSE(ch.HoldsConnector(&w().in7, &w().red));
    EXPECT_FALSE(ch.HoldsConnector(&w().in8));
    EXPECT_TRUE(ch.ReferencesEnclosure(&w().annex));
    FakeEnclosure elsewhere("Elsewhere");
    EXPECT_FALSE(ch.ReferencesEnclosure(&elsewhere));

    EnclosureRefSet enclosures;
    ch.GetEnclosures(enclosures);
    // By node id: the studio was made before the annex.
    EXPECT_EQ(std::vector<EnclosureRef*>(enclosures.begin(), enclosures.end()),
              (std::vector<EnclosureRef*>{&w().studio, &w().annex}));

    Numbers numbers;
    Numbers paths;
    // The two lists run in parallel: connector 9 with path 2, connector 7 with path 1. Green's
    // connector belongs to the annex and is skipped.
    ch.GetConnectorNumbersOfEnclosure(&w().studio, numbers, paths);
    EXPECT_EQ(numbers, (Numbers{9, 7}));  // map order: red, then blue
    EXPECT_EQ(paths, (Numbers{2, 1}));
    // A null enclosure adds nothing, and the lists are not emptied either, so both earlier numbers
    // are still there.
    ch.GetConnectorNumbersOfEnclosure(nullptr, numbers, paths);
    EXPECT_EQ(numbers.size(), 2u);

    std::vector<ConnectorRef*> connectors;
    ch.GetConnectorsOfEnclosure(&w().annex, connectors);
    EXPECT_EQ(connectors, std::vector<ConnectorRef*>{&w().annex3});
    ch.GetConnectorsOfEnclosure(nullptr, connectors);
    EXPECT_EQ(connectors.size(), 1u);

    // Only the connector leaves; green keeps its entry with none, so the signal count stays 3.
    ch.UnassignConnector(&w().annex3);
    EXPECT_FALSE(ch.ReferencesEnclosure(&w().annex));
    EXPECT_EQ(ch.GetSignalCount(), 3u);
    ch.UnassignConnector(&w().in7);
    ch.UnassignConnector(&w().in9);
    // Three signals are still in the map: a channel is unassigned when no entry has a connector,
    // not just when the map is empty.
    EXPECT_TRUE(ch.IsUnassigned());
}

TEST_F(VirtualChannelTest, IsEqual) {
    const VirtualChannel ch(5, VirtualChannel::kSource, {{&w().red, &w().in7}}, "Cam", "l");
    // The channel name takes no part in equality: "Cam" and "Other name" still compare equal.
    EXPECT_TRUE(ch.IsEqual(
        VirtualChannel(5, VirtualChannel::kSource, {{&w().red, &w().in7}}, "Other name", "l")));
    // Each of these departs from the original in one respect: number, direction, label, connector,
    // signal, or an additional signal without a connector.
    const VirtualChannel different[] = {
        VirtualChannel(6, VirtualChannel::kSource, {{&w().red, &w().in7}}, "Cam", "l"),
        VirtualChannel(5, VirtualChannel::kDestination, {{&w().red, &w().in7}}, "Cam", "l"),
        VirtualChannel(5, VirtualChannel::kSource, {{&w().red, &w().in7}}, "Cam", "m"),
        VirtualChannel(5, VirtualChannel::kSource, {{&w().red, &w().in8}}, "Cam", "l"),
        VirtualChannel(5, VirtualChannel::kSource, {{&w().green, &w().in7}}, "Cam", "l"),
        VirtualChannel(5, VirtualChannel::kSource, {{&w().red, &w().in7}, {&w().green, nullptr}},
                       "Cam", "l"),
    };
    for (const VirtualChannel& other : different) {
        SCOPED_TRACE(other.GetId());
        EXPECT_FALSE(ch.IsEqual(other));
    }
    VirtualChannel renamed(5, VirtualChannel::kSource, {{&w().red, &w().in7}}, "Cam", "l");
    // Assign takes the node name as the report gives it, so it can disagree with number 5, from
    // which the constructor made I_Ch:0005.
    renamed.Assign(VirtualChannelReport{"I_Ch:0099", 5, 0, {}, "Cam", "l", 0});
    EXPECT_EQ(renamed.GetNodeName(), "I_Ch:0099");
    EXPECT_FALSE(ch.IsEqual(renamed));
}

TEST_F(VirtualChannelTest, Compare) {
    // The other side: its own signal objects, equal by value, and its own
    // enclosures, counting connectors with offsets.
    ZoSignal red2("R", "Red", ConnectorSignalType_Video);
    ZoSignal green2("G", "Green", ConnectorSignalType_Video);
    ZoSignal redAudio("R", "Red", ConnectorSignalType_Audio);
    // Connectors are compared by device number, not by their own number: 5 + 2 = 7 matches in7,
    // while 6 + 2 = 8 does not.
    FakeEnclosure studio2("Studio2", ZoCoreRootNode_Torvane, 2);  // device numbers +2
    // Its connector 7 would match by number; it is the other enclosure model that rules the
    // channel out.
    FakeEnclosure halvex("Halvex", ZoCoreRootNode_Halvex);
    FakeConnector their5(&studio2, 5);  // device number 7, like in7
    FakeConnector their6(&studio2, 6);
    FakeConnector halvex7(&halvex, 7);

    // Full marks are 15 + 10 + 2 * 25 = 75: 10 for the name and 25 for each of the two signals.
    const VirtualChannel mine(3, VirtualChannel::kSource,
                              {{&w().red, &w().in7}, {&w().green, nullptr}}, "Cam");
    struct Case {
        const char* what;
        VirtualChannel other;
        int score;
        std::vector<int> bits;
    };
    // Integer division rounds the partial scores down. Another name loses 10, leaving 65 of 75, or
    // 86. One signal with another device number loses 25, leaving 50 of 75, or 66, and so does a
    // connector set against none. Another number, enclosure model or signal type gives 0 at once,
    // with Incompatible as the only grade, however well the rest agrees.
    Case cases[] = {
        {"same",
         VirtualChannel(3, VirtualChannel::kSource, {{&red2, &their5}, {&green2, nullptr}}, "Cam"),
         100,
         {CompareGrade_Identical}},
        {"number",
         VirtualChannel(4, VirtualChannel::kSource, {{&red2, &their5}, {&green2, nullptr}}, "Cam"),
         0,
         {CompareGrade_Incompatible}},
        {"name",
         VirtualChannel(3, VirtualChannel::kSource, {{&red2, &their5}, {&green2, nullptr}}, "Deck"),
         (15 + 50) * 100 / 75,
         {CompareGrade_Identical, CompareGrade_Functional}},
        {"device number",
         VirtualChannel(3, VirtualChannel::kSource, {{&red2, &their6}, {&green2, nullptr}}, "Cam"),
         (15 + 10 + 25) * 100 / 75,
         {CompareGrade_Identical, CompareGrade_Incompatible}},
        {"assigned against none",
         VirtualChannel(3, VirtualChannel::kSource, {{&red2, &their5}, {&green2, &their6}}, "Cam"),
         (15 + 10 + 25) * 100 / 75,
         {CompareGrade_Identical, CompareGrade_Incompatible}},
        {"enclosure model",
         VirtualChannel(3, VirtualChannel::kSource, {{&red2, &halvex7}, {&green2, nullptr}}, "Cam"),
         0,
         {CompareGrade_Incompatible}},
        {"signal type",
         VirtualChannel(3, VirtualChannel::kSource, {{&redAudio, &their5}, {&green2, nullptr}},
                        "Cam"),
         0,
         {CompareGrade_Incompatible}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExceptionAccumulator errors;
        CompareFlags flags;
        EXPECT_EQ(mine.Compare(c.other, errors, flags), c.score);
        // The whole set is compared, so a grade set in addition to those listed fails the case
        // too.
        CompareFlags expected;
        for (int bit : c.bits) expected.set(bit);
        EXPECT_EQ(flags, expected);
        EXPECT_TRUE(errors.IsEmpty());
    }

    ExceptionAccumulator errors;
    CompareFlags flags;
    // A node that is no channel scores 0 and is graded incompatible, without an exception.
    EXPECT_EQ(mine.Compare(w().red, errors, flags), 0);
    EXPECT_EQ(flags, CompareFlags().set(CompareGrade_Incompatible));
    // Clears the grade of the comparison above, so that it cannot reach the check for no flags
    // below.
    flags.reset();
    const VirtualChannel empty(3, VirtualChannel::kSource, {}, "Cam");
    // Two channels without signals score 100 but get no grade at all, so a full score does not
    // imply that the Identical flag is set.
    EXPECT_EQ(empty.Compare(VirtualChannel(3, VirtualChannel::kSource, {}, "Cam"), errors, flags),
              100);
    EXPECT_TRUE(flags.none());
}

TEST_F(VirtualChannelTest, AcceptAndRoutedSource) {
    VirtualChannel source(2, VirtualChannel::kSource);
    VirtualChannel other(3, VirtualChannel::kSource);
    VirtualChannel out(9, VirtualChannel::kDestination, {{&w().red, &w().in7}}, "Mon", "desk");
    EXPECT_EQ(out.GetRoutedSource(), nullptr);
    // The call hands back the source it replaces: null the first time, then the first source.
    EXPECT_EQ(out.SetRoutedSource(&source), nullptr);
    EXPECT_EQ(out.SetRoutedSource(&other), &source);
    EXPECT_EQ(out.GetRoutedSource(), &other);
    // Only a destination can be routed. On a source channel the call stores nothing and returns
    // null.
    EXPECT_EQ(source.SetRoutedSource(&other), nullptr);
    EXPECT_EQ(source.GetRoutedSource(), nullptr);

    test::RecordingReporter recorder;
    out.Accept(recorder);
    ASSERT_EQ(recorder.channels.size(), 1u);
    const VirtualChannelReport& r = recorder.channels[0];
    EXPECT_EQ(r.nodeName, "O_Ch:0009");
    EXPECT_EQ(r.number, 9);
    // The report carries the direction as a number, so the expected value goes through the same
    // conversion.
    EXPECT_EQ(r.direction, ChannelDirectionNumber(VirtualChannel::kDestination));
    EXPECT_EQ(r.signalMap, out.GetConnectorMap());
    EXPECT_EQ(r.channelName, "Mon");
    EXPECT_EQ(r.label, "desk");
    EXPECT_EQ(r.nodeId, out.GetId());
}

}  // namespace
}  // namespace qv
