/*
 * Tests how a participant line (connector positions, slots and a mapping class) becomes one
 * AddParticipant statement per channel. A recording builder stands in for the real target: each
 * test sets its direction, channels and slot sizes, runs the mapping, and compares the recorded
 * call texts with literal expectations. The expected numbers start from absolute connectors, (slot
 * - 1) x slot size + position, which the mapping class then shifts by k, the channel's distance
 * from the first channel plus one. Further tests fix the order of queries and participants, the
 * refused inputs and the 16-bit wrap-around.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "modelaccess/AbstractZoCoreBuilder.h"
#include "test_support/RecordingZCFBuilder.h"

// Expanding a participant line (connector positions, slots, mapping class)
// into one participant per channel of the block.

namespace qv {
namespace {

// Its text form 0x00000101 is written out in Participant() and in the expected query strings, so a
// new value here must be changed there as well.
constexpr std::uint32_t kEnclosure = 0x101;

// Answers the block and slot sizes it is set to and writes the slot-size
// queries down between the statements it receives.
class MappingRecorder : public test_support::RecordingBuilderBase<AbstractZoCoreBuilder> {
public:
    // The defaults describe an input block with 16 connectors per slot, so a test sets only what
    // differs. The channel list starts empty, which the mapping refuses, so a test that expects
    // participants has to fill it.
    ConnectorDirection direction = ConnectorDirection_Input;
    std::vector<std::uint16_t> channels;
    std::uint16_t inputSize = 16;
    std::uint16_t outputSize = 16;

    // Logs the query before answering, so its place among the participants in the call list shows
    // when the mapping asked for the size.
    std::uint16_t GetInputSlotSize(std::uint32_t enclosure) override {
        Add("GetInputSlotSize", Address(enclosure));
        return inputSize;
    }
    std::uint16_t GetOutputSlotSize(std::uint32_t enclosure) override {
        Add("GetOutputSlotSize", Address(enclosure));
        return outputSize;
    }
    ConnectorDirection GetCurrentDirection() override { return direction; }
    // Returns a reference to the member, so a test can change the channels between two mappings on
    // the same recorder.
    const std::vector<std::uint16_t>& GetCurrentChannelNumbers() override { return channels; }

    // Maps and answers the participant statements alone.
    std::vector<std::string> Map(std::vector<std::uint16_t> connectors,
                                 std::vector<std::uint16_t> slots, ZCFMappingClass mapping) {
        // Drops what an earlier mapping recorded, so one recorder can serve several Map calls in a
        // test. If the mapping throws, the calls made up to then stay in the list for the test to
        // inspect.
        calls.clear();
        MapConnectors(kEnclosure, connectors, slots, mapping);
        std::vector<std::string> participants;
        for (const std::string& call : calls) {
            // rfind with start position 0 can match only at the beginning, which makes it a prefix
            // test; the slot-size queries are filtered out here.
            if (call.rfind("AddParticipant", 0) == 0) participants.push_back(call);
        }
        return participants;
    }
};

// Builds the text the recorder is expected to write for one participant, so spacing and separators
// must match exactly. Direction is 0 for input and 1 for output; connectors is a space-separated
// list, empty for none.
std::string Participant(std::uint16_t channel, int direction, const std::string& connectors) {
    return "AddParticipant(" + std::to_string(channel) + ", 0x00000101, " +
           std::to_string(direction) + ", [" + connectors + "])";
}

std::vector<std::uint16_t> Range(std::uint16_t first, std::uint16_t last) {
    std::vector<std::uint16_t> numbers;
    // The counter is wider than the 16-bit bounds: with last = 65535 a 16-bit counter would wrap
    // to 0 and the loop would never end.
    for (unsigned n = first; n <= last; ++n) numbers.push_back(static_cast<std::uint16_t>(n));
    return numbers;
}

struct WorkedCase {
    ZCFMappingClass mapping;
    std::vector<std::string> connectors;  // channels 5 to 8
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// WorkedCase. It makes a failing case print its class number.
void PrintTo(const WorkedCase& c, std::ostream* out) {
    *out << "class " << static_cast<int>(c.mapping);
}

class WorkedExample : public ::testing::TestWithParam<WorkedCase> {};

// Channels 5 to 8, positions 1 and 2 of slot 2, 16 connectors per slot: the
// block's absolute connectors are 17 and 18.
TEST_P(WorkedExample, SpreadsTheConnectorsOverChannelsFiveToEight) {
    MappingRecorder recorder;
    recorder.channels = Range(5, 8);
    std::vector<std::string> expected;
    for (std::uint16_t channel = 5; channel <= 8; ++channel) {
        expected.push_back(Participant(channel, 0, GetParam().connectors[channel - 5u]));
    }
    EXPECT_EQ(recorder.Map({1, 2}, {2}, GetParam().mapping), expected);
}

// Channel 7 has k = 3, which gives 17 18 for Direct, 17 + 2 = 19 for Spanning, 17 + 2 x 2 = 21 for
// Sequential (a span of two per channel), and 1 + 2 = 3 for Offset, which ignores where the slot
// starts.
INSTANTIATE_TEST_SUITE_P(
    ConnectorMapping, WorkedExample,
    ::testing::Values(WorkedCase{ZCFMappingClass::Direct, {"17 18", "17 18", "17 18", "17 18"}},
                      WorkedCase{ZCFMappingClass::Spanning, {"17 18", "18 19", "19 20", "20 21"}},
                      WorkedCase{ZCFMappingClass::Sequential, {"17 18", "19 20", "21 22", "23 24"}},
                      WorkedCase{ZCFMappingClass::Offset, {"1 2", "2 3", "3 4", "4 5"}}),
    [](const auto& info) {
        // Suffixes must be unique within the suite, so a second case with the same mapping class
        // would need another naming scheme.
        return "Class" + std::to_string(static_cast<int>(info.param.mapping));
    });

TEST(ConnectorMapping, AbsoluteConnectorsRunSlotBySlot) {
    MappingRecorder recorder;
    recorder.channels = {1};
    // Slot 2 starts after 16 connectors and slot 3 after 32, giving 17 18 and 33 34. With 8 per
    // slot the same line gives 9 10 and 17 18.
    EXPECT_EQ(recorder.Map({1, 2}, {2, 3}, ZCFMappingClass::Direct),
              std::vector<std::string>{Participant(1, 0, "17 18 33 34")});
    recorder.inputSize = 8;
    EXPECT_EQ(recorder.Map({1, 2}, {2, 3}, ZCFMappingClass::Direct),
              std::vector<std::string>{Participant(1, 0, "9 10 17 18")});
}

TEST(ConnectorMapping, KComesFromTheChannelNumberNotFromItsPlaceInTheBlock) {
    MappingRecorder recorder;
    recorder.channels = {5, 7};  // k = 1 and k = 3
    EXPECT_EQ(recorder.Map({1, 2}, {2}, ZCFMappingClass::Spanning),
              (std::vector<std::string>{Participant(5, 0, "17 18"), Participant(7, 0, "19 20")}));
    EXPECT_EQ(recorder.Map({1, 2}, {2}, ZCFMappingClass::Sequential),
              (std::vector<std::string>{Participant(5, 0, "17 18"), Participant(7, 0, "21 22")}));
}

TEST(ConnectorMapping, BothDirectionsMapInputsFirstThenOutputsWithTheirOwnSlotSize) {
    MappingRecorder recorder;
    recorder.direction = ConnectorDirection_Both;
    recorder.channels = {1, 2};
    recorder.inputSize = 16;
    recorder.outputSize = 8;
    // Calls MapConnectors directly because Map would filter out the size queries whose order is
    // checked here. Position 1 of slot 2 is 16 + 1 = 17 as input and 8 + 1 = 9 as output.
    recorder.MapConnectors(kEnclosure, std::vector<std::uint16_t>{1}, std::vector<std::uint16_t>{2},
                           ZCFMappingClass::Spanning);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{
                                  "GetInputSlotSize(0x00000101)",
                                  Participant(1, 0, "17"),
                                  Participant(2, 0, "18"),
                                  "GetOutputSlotSize(0x00000101)",
                                  Participant(1, 1, "9"),
                                  Participant(2, 1, "10"),
                              }));
}

TEST(ConnectorMapping, OutputBlocksAskOnlyForTheOutputSlotSize) {
    MappingRecorder recorder;
    recorder.direction = ConnectorDirection_Output;
    recorder.channels = {3};
    // Position 2 of slot 3 is 2 x 4 + 2 = 10.
    recorder.outputSize = 4;
    recorder.MapConnectors(kEnclosure, std::vector<std::uint16_t>{2}, std::vector<std::uint16_t>{3},
                           ZCFMappingClass::Direct);
    EXPECT_EQ(recorder.calls,
              (std::vector<std::string>{"GetOutputSlotSize(0x00000101)", Participant(3, 1, "10")}));
}

TEST(ConnectorMapping, DirectionNoneMapsNothingWhateverTheClass) {
    MappingRecorder recorder;
    recorder.direction = ConnectorDirection_None;
    recorder.channels = {1, 2};
    // OffsetSpanning throws for other directions; with no direction to map, the class is not even
    // looked at and no slot size is asked for.
    for (const ZCFMappingClass mapping :
         {ZCFMappingClass::Direct, ZCFMappingClass::OffsetSpanning}) {
        EXPECT_NO_THROW(recorder.MapConnectors(kEnclosure, std::vector<std::uint16_t>{1},
                                               std::vector<std::uint16_t>{1}, mapping));
    }
    EXPECT_TRUE(recorder.calls.empty());
}

TEST(ConnectorMapping, EmptyConnectorOrSlotListsGiveEveryChannelNoConnector) {
    MappingRecorder recorder;
    recorder.channels = {4, 5};
    // The participants are still issued, one per channel, each with an empty connector list.
    const std::vector<std::string> none{Participant(4, 0, ""), Participant(5, 0, "")};
    for (const ZCFMappingClass mapping : {ZCFMappingClass::Direct, ZCFMappingClass::Spanning,
                                          ZCFMappingClass::Sequential, ZCFMappingClass::Offset}) {
        SCOPED_TRACE(static_cast<int>(mapping));
        EXPECT_EQ(recorder.Map({}, {1, 2}, mapping), none);
        EXPECT_EQ(recorder.Map({1, 2}, {}, mapping), none);
    }
}

TEST(ConnectorMapping, ClassFourIsRefusedBeforeAnyParticipant) {
    MappingRecorder recorder;
    recorder.channels = {1, 2};
    for (const ConnectorDirection direction : {ConnectorDirection_Input, ConnectorDirection_Both}) {
        recorder.direction = direction;
        // MapConnectors is called without Map here, so the list must be cleared by hand between
        // the two directions.
        recorder.calls.clear();
        try {
            recorder.MapConnectors(kEnclosure, std::vector<std::uint16_t>{1},
                                   std::vector<std::uint16_t>{1}, ZCFMappingClass::OffsetSpanning);
            ADD_FAILURE() << "class 4 was mapped";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "unsupported mapping class requested");
        }
        // Both directions stop at the input pass: no output participant either.
        EXPECT_EQ(recorder.calls, std::vector<std::string>{"GetInputSlotSize(0x00000101)"});
    }
    EXPECT_THROW(AbstractZoCoreBuilder::MakeConnectorMapping(static_cast<ZCFMappingClass>(-1)),
                 std::runtime_error);
}

TEST(ConnectorMapping, AnEmptyChannelListIsRefusedNotRead) {
    MappingRecorder recorder;
    recorder.channels = {};
    try {
        recorder.Map({1}, {1}, ZCFMappingClass::Offset);
        ADD_FAILURE() << "an empty channel list was mapped";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "connector mapping requested for an empty channel list");
    }
    // The slot size is queried before the channel list is checked, so that one call remains after
    // the exception.
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"GetInputSlotSize(0x00000101)"});
}

TEST(ConnectorMapping, ArithmeticWrapsAtSixteenBits) {
    MappingRecorder recorder;
    recorder.channels = {1, 2};
    // Slot 4097 of 16 connectors starts at 65536, which is 0.
    EXPECT_EQ(recorder.Map({1}, {4097}, ZCFMappingClass::Direct),
              (std::vector<std::string>{Participant(1, 0, "1"), Participant(2, 0, "1")}));
    // 16 + 65519 is 65535 for the first channel, and one more wraps to 0 for the second. In the
    // Sequential case below, 1 + 65535 wraps to 0 and 65535 + 65535 to 65534.
    EXPECT_EQ(recorder.Map({65535 - 16}, {2}, ZCFMappingClass::Spanning),
              (std::vector<std::string>{Participant(1, 0, "65535"), Participant(2, 0, "0")}));
    // Span 65535 times k - 1 = 1.
    EXPECT_EQ(
        recorder.Map({1, 65535}, {1}, ZCFMappingClass::Sequential),
        (std::vector<std::string>{Participant(1, 0, "1 65535"), Participant(2, 0, "0 65534")}));
}

TEST(ConnectorMapping, SpanningAndOffsetAgreeWhenTheFirstConnectorIsOne) {
    MappingRecorder recorder;
    recorder.channels = Range(3, 6);
    const std::vector<std::string> spanning =
        recorder.Map({1, 2, 3}, {1}, ZCFMappingClass::Spanning);
    EXPECT_EQ(recorder.Map({1, 2, 3}, {1}, ZCFMappingClass::Offset), spanning);
    // Channel 6 is the fourth of the block, so k - 1 = 3 moves 1 2 3 to 4 5 6. In slot 2, Spanning
    // starts from 17 while Offset still starts from 1.
    EXPECT_EQ(spanning.back(), Participant(6, 0, "4 5 6"));
    // From another first connector they part.
    EXPECT_NE(recorder.Map({1, 2, 3}, {2}, ZCFMappingClass::Offset),
              recorder.Map({1, 2, 3}, {2}, ZCFMappingClass::Spanning));
}

}  // namespace
}  // namespace qv
