/*
 * Feeds a VMBuilder the way a file of statements would: declare a VM, add signals, open a channel
 * block, then make one participant call per channel. After each sequence the tests compare the
 * connectors that the VM holds for each signal with the expected row, and the accumulated error
 * texts with the expected list. The builder keeps a position between calls, so the order of the
 * statements decides which signals a connector list serves. If the VM has no signals, the first
 * participant call starts generating them from the connectors, numbered by a counter that all
 * builders share. The last tests cover threads, the error limit and participant lines that pass
 * through the connector mapping.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "foundation/SourceFileIds.h"
#include "model/VMError.h"
#include "modelaccess/AbstractZoCoreBuilder.h"
#include "modelaccess/VMBuilderTestSupport.h"
#include "test_support/RecordingZCFBuilder.h"

// Participant statements of the virtual-matrix sub-builder: which connector
// serves which signal of which channel, and signals generated from
// connectors.

namespace qv::test::vmbuild {
namespace {

using Participants = VMBuilderTest;

// The worked example: Video, AudioL and AudioR; the input block names
// channels 1 and 2; North gives the video connectors, South the audio pairs.
TEST_F(Participants, ConnectorsServeConsecutiveSignalsStatementAfterStatement) {
    DeclareShow();
    BeginChannel(ConnectorDirection_Input, {1, 2});
    // North's statement consists of two calls, one for each channel of the block, and both serve
    // Video. South's statement starts again at channel 1 but goes on with the next signals, so 3
    // and 4 go to AudioL and AudioR. The calls answer false because the signals were declared and
    // nothing is generated.
    EXPECT_FALSE(Participant(1, *north, ConnectorDirection_Input, {5}));
    EXPECT_FALSE(Participant(2, *north, ConnectorDirection_Input, {6}));
    EXPECT_FALSE(Participant(1, *south, ConnectorDirection_Input, {3, 4}));
    EXPECT_FALSE(Participant(2, *south, ConnectorDirection_Input, {7, 8}));
    const VirtualMatrix& vm = *builder->GetVirtualMatrix();
    EXPECT_EQ(Row(vm, kSource, 1, Show()), "North 5, South 3, South 4");
    EXPECT_EQ(Row(vm, kSource, 2, Show()), "North 6, South 7, South 8");
    EXPECT_EQ(Texts(errors), std::vector<std::string>{});
    // Every signal is served: a further statement finds none left.
    Participant(1, *south, ConnectorDirection_Input, {9});
    EXPECT_EQ(Texts(errors),
              std::vector<std::string>{"error: Unsupported keyword: channel, detected"});
}

TEST_F(Participants, AVMWithoutSignalsGetsOneSignalPerConnectorOfTheFirstChannel) {
    // The counter goes on from test to test, so the expected names are built from its present
    // value and not from a fixed number.
    const std::uint32_t first = VMBuilder::PeekGeneratedSignalCounter();
    builder->Declare(1, "Show", "");
    BeginChannel(ConnectorDirection_Input, {1, 2});
    // True marks the call that begins the generation. The later calls answer false, even South's
    // first one, which generates two more signals.
    EXPECT_TRUE(Participant(1, *north, ConnectorDirection_Input, {5}));
    EXPECT_FALSE(Participant(2, *north, ConnectorDirection_Input, {6}));
    EXPECT_FALSE(Participant(1, *south, ConnectorDirection_Input, {3, 4}));
    // Channel 2 generates nothing of its own: its connectors are assigned to the signals that
    // channel 1 brought about.
    EXPECT_FALSE(Participant(2, *south, ConnectorDirection_Input, {7, 8}));

    const std::vector<ZoSignal*> generated = builder->GetGeneratedSignals();
    EXPECT_EQ(Names(generated), (std::vector<std::string>{Generated("Show", "North", first),
                                                          Generated("Show", "South", first + 1),
                                                          Generated("Show", "South", first + 2)}));
    ASSERT_EQ(generated.size(), 3u);
    // The type comes from the connector: North 5 is a video input, South 3 and 4 are audio inputs.
    EXPECT_EQ(generated[0]->GetSignalType(), ConnectorSignalType_Video);
    EXPECT_EQ(generated[1]->GetSignalType(), ConnectorSignalType_Audio);
    EXPECT_EQ(generated[0]->GetDescription(), "");
    const VirtualMatrix& vm = *builder->GetVirtualMatrix();
    EXPECT_EQ(Row(vm, kSource, 1, generated), "North 5, South 3, South 4");
    EXPECT_EQ(Row(vm, kSource, 2, generated), "North 6, South 7, South 8");
    EXPECT_EQ(Texts(errors), std::vector<std::string>{});
    // Six connectors were named, but just the three of channel 1 took a number.
    EXPECT_EQ(VMBuilder::PeekGeneratedSignalCounter(), first + 3);
}

// A participant call refused for channel 0 or for direction none still takes
// its place in the statement, so the next statement serves the following
// signals.
TEST_F(Participants, ARefusedCallStillMovesTheBlockOnToTheNextSignals) {
    // A bad channel or direction for the second call of North's statement, with the one error text
    // it must produce.
    struct Refused {
        std::uint16_t channel;
        ConnectorDirection direction;
        const char* text;
    };
    for (const Refused& refused :
         {Refused{0, ConnectorDirection_Input, "error: channel number = 0"},
          Refused{2, ConnectorDirection_None,
                  "error: Connector direction 'none' supplied to BuildParticipant"}}) {
        SCOPED_TRACE(refused.text);
        // Builder and accumulator serve both rounds of the loop, so the texts of the first must
        // not be counted in the second.
        errors.Clear();
        DeclareShow();
        BeginChannel(ConnectorDirection_Input, {1, 2});
        Participant(1, *north, ConnectorDirection_Input, {5});
        // The last call of North's statement is refused and assigns nothing.
        Participant(refused.channel, *north, refused.direction, {6});
        Participant(1, *south, ConnectorDirection_Input, {3, 4});
        Participant(2, *south, ConnectorDirection_Input, {7, 8});
        const VirtualMatrix& vm = *builder->GetVirtualMatrix();
        EXPECT_EQ(Row(vm, kSource, 1, Show()), "North 5, South 3, South 4");
        // Channel 2 has no Video because its call was refused, yet South's pair still lands on
        // AudioL and AudioR.
        EXPECT_EQ(Row(vm, kSource, 2, Show()), "-, South 7, South 8");
        EXPECT_EQ(Texts(errors), std::vector<std::string>{refused.text});
        // Were the block left where the refused call found it, South's pairs
        // would be read against Video and AudioL: Video's connector refused
        // twice for its matrix (North's), AudioL on South 4 and South 8, and
        // AudioR on no connector at all.
        EXPECT_NE(Row(vm, kSource, 1, Show()), "North 5, South 4, -");
        EXPECT_NE(Row(vm, kSource, 2, Show()), "-, South 8, -");
        // Ends this build so that the next round can declare its VM afresh.
        builder->Finish();
    }
}

TEST_F(Participants, ChannelZeroThatBeginsTheGenerationStillAnswersTrue) {
    const std::uint32_t first = VMBuilder::PeekGeneratedSignalCounter();
    builder->Declare(1, "Show", "");
    BeginChannel(ConnectorDirection_Input, {1});
    // Generation comes before the check of the channel number. Connectors 5 and 6 each yield a
    // signal, then the assignment is refused for channel 0, which leaves channel 1 with two
    // signals and no connector.
    EXPECT_TRUE(Participant(0, *north, ConnectorDirection_Input, {5, 6}));
    EXPECT_EQ(Names(builder->GetGeneratedSignals()),
              (std::vector<std::string>{Generated("Show", "North", first),
                                        Generated("Show", "North", first + 1)}));
    EXPECT_EQ(Texts(errors), std::vector<std::string>{"error: channel number = 0"});
    EXPECT_EQ(Row(*builder->GetVirtualMatrix(), kSource, 1, builder->GetGeneratedSignals()),
              "-, -");
}

// One connector list with the texts and the row it must lead to. The list is read against Video
// first and Stereo second.
struct ConnectorCase {
    const char* what;
    std::vector<std::uint16_t> connectors;
    std::vector<std::string> texts;  // for inputs; outputs read "Output"/"output"
    std::string row;                 // Video, Stereo
};

// Found by the test framework through the namespace of the type; failures then show the short
// description and not the raw bytes of the struct.
void PrintTo(const ConnectorCase& c, std::ostream* out) { *out << c.what; }

class ConnectorErrors : public VMBuilderTest,
                        public ::testing::WithParamInterface<ConnectorCase> {};

// Video on North's matrix 1 (path 1, 16 connectors of each direction),
// Stereo on its matrix 2 (path 2, 32 of each): connector numbers are checked
// against 32, then looked up on the signal's path.
TEST_P(ConnectorErrors, EachConnectorIsCheckedOnItsOwnAndTheNextServesTheNextSignal) {
    const ConnectorCase& c = GetParam();
    // A local that the VM knows by its address, so each build is finished inside the loop while
    // the signal still exists.
    ZoSignal stereo("Stereo", "", ConnectorSignalType_Stereo);
    for (const ConnectorDirection direction :
         {ConnectorDirection_Input, ConnectorDirection_Output}) {
        const bool input = direction == ConnectorDirection_Input;
        SCOPED_TRACE(input ? "input" : "output");
        errors.Clear();
        builder->Declare(1, "Show", "");
        builder->AddSignalOnMatrix(video.get(), north.get(), 1);
        builder->AddSignalOnMatrix(&stereo, north.get(), 2);
        BeginChannel(direction, {1});
        Participant(1, *north, direction, c.connectors);
        // A copy, since the parameter is constant and the second round needs other words than the
        // first.
        std::vector<std::string> texts = c.texts;
        if (!input) {
            for (std::string& text : texts) {
                // Turns an input text into its output counterpart. The search heeds case, so both
                // spellings are needed, and it replaces the first hit of each, which is enough
                // because no text holds the same spelling twice.
                for (const auto& [from, to] : {std::pair{"Input", "Output"}, {"input", "output"}}) {
                    if (const auto at = text.find(from); at != std::string::npos) {
                        text.replace(at, std::string(from).size(), to);
                    }
                }
            }
        }
        EXPECT_EQ(Texts(errors), texts);
        EXPECT_EQ(Row(*builder->GetVirtualMatrix(), input ? kSource : kDestination, 1,
                      {video.get(), &stereo}),
                  c.row);
        builder->Finish();
    }
}

// 40 exceeds North's highest count of 32 and fails the range check. 20 passes that check but not
// the lookup on path 1, which ends at 16. 0 just earns a warning. In all three cases 9 still goes
// to Stereo, as a failed connector uses up its signal.
INSTANTIATE_TEST_SUITE_P(
    VMBuilder, ConnectorErrors,
    ::testing::Values(
        ConnectorCase{"none", {5, 9}, {}, "North 5, North 9"},
        ConnectorCase{"zero is no connector",
                      {0, 9},
                      {"warning: Invalid Input channel: 1. No connector assigned to signal: Video"},
                      "-, North 9"},
        ConnectorCase{"above every path's count",
                      {40, 9},
                      {"error: Input connector: 40 is out of range for North"},
                      "-, North 9"},
        ConnectorCase{"missing on the signal's path",
                      {20, 9},
                      {"error: Invalid connector number 20 on virtual matrix Show for input "
                       "signal path 1"},
                      "-, North 9"},
        ConnectorCase{"more connectors than signals",
                      {5, 9, 10},
                      {"error: Unsupported keyword: channel, detected"},
                      "North 5, North 9"}),
    [](const auto& info) {
        // Names of parameterised tests may hold letters, digits and underscores only, so blanks
        // and apostrophes are replaced. The descriptions must stay distinct after that.
        std::string name = info.param.what;
        for (char& ch : name) {
            if (ch == ' ' || ch == '\'') ch = '_';
        }
        return name;
    });

// The error of a connector that the signal's path lacks is the VM's own
// error, raised here.
TEST_F(Participants, AnInputOnlyOnAnotherPathIsAVMErrorOfThisComponent) {
    builder->Declare(1, "Show", "");
    builder->AddSignalOnMatrix(video.get(), north.get(), 1);
    BeginChannel(ConnectorDirection_Input, {1});
    // Video lies on matrix 1, whose path has 16 inputs. North's other path does have an input 20,
    // so the number passes the range check and fails on the path.
    Participant(1, *north, ConnectorDirection_Input, {20});
    // Stops the test before the first element is read from an empty list.
    ASSERT_EQ(errors.Errors().size(), 1u);
    const QvException& error = *errors.Errors()[0];
    EXPECT_EQ(error.GetErrorClass(), ErrorClass_VMError);
    EXPECT_EQ(ErrorTypeOf(error), VMError::ErrorType_InvalidConnectorNumber);
    EXPECT_STREQ(
        error.GetText(),
        "error: Invalid connector number 20 on virtual matrix Show for input signal path 1");
    // Dropping the last four digits of the code and keeping the next three leaves the number of
    // the source file that raised the error.
    EXPECT_EQ(error.GetLocationCode() / 10000 % 1000, SourceFile::VMBuilderParticipants);
}

TEST_F(Participants, ASignalWithoutMatrixTakesItsConnectorFromPathOne) {
    ZoSignal stereo("Stereo", "", ConnectorSignalType_Stereo);
    builder->Declare(1, "Show", "");
    // Added without a matrix, so there is no path to look the connector up on until one has been
    // assigned.
    builder->AddSignal(&stereo);
    BeginChannel(ConnectorDirection_Input, {1, 2});
    Participant(1, *north, ConnectorDirection_Input, {3});
    // Input 20 exists on path 2 alone, and the lookup does not go there: after the first call the
    // signal is tied to path 1.
    Participant(2, *north, ConnectorDirection_Input, {20});
    const VirtualMatrix& vm = *builder->GetVirtualMatrix();
    // Connector 3 of path 1 is a video input: the signal now has its matrix.
    EXPECT_EQ(Where(vm, kSource, 1, &stereo), "North 3");
    EXPECT_EQ(vm.GetSignalMatrixMap().at(&stereo), north->GetMatrix(1));
    EXPECT_EQ(Texts(errors),
              std::vector<std::string>{"error: Invalid connector number 20 on virtual matrix Show "
                                       "for input signal path 1"});
}

TEST_F(Participants, BothDirectionsAssignInputAndOutputAndAnInputErrorSkipsTheOutput) {
    DeclareShow();
    BeginChannel(ConnectorDirection_Both, {1});
    Participant(1, *north, ConnectorDirection_Both, {5});
    // 20 was meant for AudioL and fails, 4 still goes to AudioR. The failing number is tried as an
    // input first and, after that error, not as an output.
    Participant(1, *south, ConnectorDirection_Both, {20, 4});
    const VirtualMatrix& vm = *builder->GetVirtualMatrix();
    EXPECT_EQ(Row(vm, kSource, 1, Show()), "North 5, -, South 4");
    EXPECT_EQ(Row(vm, kDestination, 1, Show()), "North 5, -, South 4");
    // 20 is beyond South's 16 inputs and outputs: one error, not two.
    EXPECT_EQ(Texts(errors),
              std::vector<std::string>{"error: Input connector: 20 is out of range for South"});
}

TEST_F(Participants, GenerationFollowsTheFirstChannelAndDirectionOnly) {
    const std::uint32_t first = VMBuilder::PeekGeneratedSignalCounter();
    builder->Declare(1, "Show", "");
    BeginChannel(ConnectorDirection_Input, {1, 2});
    EXPECT_TRUE(Participant(1, *north, ConnectorDirection_Input, {5}));
    // The second channel of the block gets a connector for the existing signal but brings about no
    // signal.
    Participant(2, *north, ConnectorDirection_Input, {6});
    // A signal statement after the first participant stops nothing.
    builder->AddSignal(audioL.get());
    // Channel 1 again, so connector 3 generates a further signal, which is added behind AudioL.
    // The assignment goes by position, however: North took the first signal, so South's connector
    // serves the second, AudioL, and the new signal is left without one.
    Participant(1, *south, ConnectorDirection_Input, {3});
    Participant(2, *south, ConnectorDirection_Input, {4});
    BeginChannel(ConnectorDirection_Output, {1});
    // The output block begins again at the first signal. It generates nothing, because the
    // generation was begun by an input block.
    EXPECT_FALSE(Participant(1, *north, ConnectorDirection_Output, {5}));

    const std::vector<ZoSignal*> generated = builder->GetGeneratedSignals();
    EXPECT_EQ(Names(generated), (std::vector<std::string>{Generated("Show", "North", first),
                                                          Generated("Show", "South", first + 1)}));
    // The signals in the order they were added: generated, AudioL, generated.
    EXPECT_EQ(builder->GetSignalAt(1), audioL.get());
    EXPECT_EQ(builder->GetSignalAt(2), generated[1]);
    const VirtualMatrix& vm = *builder->GetVirtualMatrix();
    EXPECT_EQ(vm.GetSignalCount(), 3u);
    // South's statement serves the signal after North's: AudioL.
    EXPECT_EQ(Row(vm, kSource, 1, {generated[0], audioL.get(), generated[1]}),
              "North 5, South 3, -");
    EXPECT_EQ(Row(vm, kDestination, 1, {generated[0], audioL.get(), generated[1]}),
              "North 5, -, -");
}

TEST_F(Participants, EveryConnectorTakesANumberAlsoOneThatFails) {
    const std::uint32_t first = VMBuilder::PeekGeneratedSignalCounter();
    builder->Declare(1, "Show", "");
    BeginChannel(ConnectorDirection_Input, {1});
    // 0 and 40 are out of range; 20 is within the count but path 1, the
    // enclosure's first path, stops at 16; 3 is a video input.
    EXPECT_TRUE(Participant(1, *north, ConnectorDirection_Input, {0, 40, 20, 3}));
    EXPECT_EQ(Names(builder->GetGeneratedSignals()),
              std::vector<std::string>{Generated("Show", "North", first + 3)});
    EXPECT_EQ(VMBuilder::PeekGeneratedSignalCounter(), first + 4);
    // The assignment pass then reads the list against the one signal.
    const std::string signal = Generated("Show", "North", first + 3);
    EXPECT_EQ(Texts(errors),
              (std::vector<std::string>{
                  "error: Input connector: 0 is out of range for North",
                  "error: Input connector: 40 is out of range for North",
                  "error: Connector: 20 is an invalid input connector for North",
                  "warning: Invalid Input channel: 1. No connector assigned to signal: " + signal,
                  "error: Input connector: 40 is out of range for North",
                  "error: Unsupported keyword: channel, detected",
                  "error: Unsupported keyword: channel, detected",
              }));
}

TEST_F(Participants, NumberingGoesOnAcrossBuilds) {
    const std::uint32_t first = VMBuilder::PeekGeneratedSignalCounter();
    builder->Declare(1, "Show", "");
    BeginChannel(ConnectorDirection_Input, {1});
    // Takes the numbers first and first + 1, one for each connector.
    Participant(1, *north, ConnectorDirection_Input, {1, 2});
    // Finishing does not set the counter back.
    builder->Finish();

    // The second builder has an accumulator of its own and shares no object with the first; that
    // it continues at first + 2 shows that the counter belongs to the class.
    ExceptionAccumulator otherErrors;
    VMBuilder other(otherErrors);
    other.Declare(2, "Rerun", "");
    other.BeginChannel(ConnectorDirection_Output, std::vector<std::uint16_t>{1}, "", "");
    other.BuildParticipant(1, south.get(), ConnectorDirection_Output,
                           std::vector<std::uint16_t>{4});
    EXPECT_EQ(Names(other.GetGeneratedSignals()),
              std::vector<std::string>{Generated("Rerun", "South", first + 2)});
    EXPECT_EQ(other.GetGeneratedSignals()[0]->GetSignalType(), ConnectorSignalType_Audio);
    // The finished VM passes to the caller, while the generated signals are still read from the
    // builder, which must therefore stay alive for the next line.
    const std::unique_ptr<VirtualMatrix> finished = other.Finish();
    EXPECT_EQ(Where(*finished, kDestination, 1, other.GetGeneratedSignals()[0]), "South 4");
}

// Two builds that generate signals at the same time never share a number.
TEST_F(Participants, BuildsOnTwoThreadsGenerateDistinctNames) {
    constexpr int kStatements = 40;
    const std::vector<std::uint16_t> sixteen{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // Everything one thread works on. Members are destroyed in reverse order, so the builder goes
    // before the accumulator it reports to and the enclosure it reads.
    struct Build {
        std::unique_ptr<Enclosure> frame;
        ExceptionAccumulator errors;
        std::unique_ptr<VMBuilder> builder;
    };
    // Held by pointer so that a Build keeps its address when the vector grows; its builder refers
    // to the accumulator inside it.
    std::vector<std::unique_ptr<Build>> builds;
    for (std::uint32_t i = 0; i < 2; ++i) {
        auto build = std::make_unique<Build>();
        build->frame =
            MakeFrame("Frame" + std::to_string(i), 0x200 + i, {{0x0101, 1}, {0x0102, 5}});
        build->builder = std::make_unique<VMBuilder>(build->errors);
        build->builder->Declare(static_cast<std::uint16_t>(10 + i), "Threaded", "");
        build->builder->BeginChannel(ConnectorDirection_Input, std::vector<std::uint16_t>{1}, "",
                                     "");
        builds.push_back(std::move(build));
    }
    std::vector<std::thread> threads;
    for (const auto& build : builds) {
        // The reference names an element of the vector, which is not changed until both threads
        // are joined. The list of connectors is shared too, but it is constant.
        threads.emplace_back([&build, &sixteen] {
            for (int i = 0; i < kStatements; ++i) {
                // Each call for channel 1 is a statement of its own and generates sixteen more
                // signals.
                build->builder->BuildParticipant(1, build->frame.get(), ConnectorDirection_Input,
                                                 sixteen);
            }
        });
    }
    // The errors and signals below may be read without locking only after both threads have ended.
    for (std::thread& thread : threads) thread.join();

    std::set<std::string> numbers;
    for (const auto& build : builds) {
        EXPECT_TRUE(build->errors.IsEmpty());
        for (const ZoSignal* signal : build->builder->GetGeneratedSignals()) {
            const std::string& name = signal->GetName();
            // Keeps what follows the last blank of the name, which is the generated number. The
            // rest of the name differs between the two builds and would hide a number used twice.
            numbers.insert(name.substr(name.rfind(' ') + 1));
        }
        build->builder.reset();
    }
    // 2 builds with 40 statements of 16 connectors make 1280 numbers. A number given out twice
    // would be stored once in the set and lower the total.
    EXPECT_EQ(numbers.size(), 2u * kStatements * sixteen.size());
}

TEST_F(Participants, TheHundredthErrorInTheConnectorLoopEndsTheBuild) {
    DeclareShow();
    BeginChannel(ConnectorDirection_Input, {1});
    // Brings the count close to the limit of 100, so that the connector loop itself reaches it.
    for (int i = 0; i < 98; ++i) errors.Add(QvError("earlier", ErrorRating_Error));
    // The 99th error, then a warning that does not count.
    Participant(1, *north, ConnectorDirection_Input, {40, 0});
    EXPECT_EQ(errors.Count(ErrorRating_Error), 99);
    try {
        // AudioR's connector is out of range; the next would find no signal.
        Participant(1, *north, ConnectorDirection_Input, {40, 5});
        // Reached only if the call returns, which would mean that the limit did not stop the
        // build.
        ADD_FAILURE() << "the build went on";
    } catch (const BuildLimitError& e) {
        EXPECT_STREQ(e.GetText(), "error: Too many errors, aborting build process");
        EXPECT_EQ(e.GetErrorClass(), ErrorClass_UnknownQvError);
    }
    // The limit error itself is not kept, and the loop stopped at it.
    EXPECT_EQ(errors.Count(ErrorRating_Error), 100);
    EXPECT_EQ(std::string(errors.Errors().back()->GetText()),
              "error: Input connector: 40 is out of range for North");
}

// A participant line as a file holds it, expanded by the connector mapping
// and handed to the sub-builder, with the addresses resolved the way the core
// builder resolves them.
class VMStatements : public test_support::RecordingBuilderBase<AbstractZoCoreBuilder> {
public:
    // Keeps a reference to the builder and plain pointers to the enclosures; all of them must
    // outlive this object.
    VMStatements(VMBuilder& vms, std::vector<Enclosure*> enclosures)
        : vms_(vms), enclosures_(std::move(enclosures)) {}

    void BeginChannel(ConnectorDirection direction, ZCFNumbers channels,
                      const ZCFText& name, const ZCFText& description) override {
        // Name and description are optional in a statement, and a missing one is passed on as an
        // empty string.
        vms_.BeginChannel(direction, channels, std::string(name.value_or("")),
                          std::string(description.value_or("")));
    }
    void AddParticipant(std::uint16_t channel, std::uint32_t enclosure,
                        ConnectorDirection direction, ZCFNumbers connectors) override {
        // The base class notes the call before the builder sees it, so the record shows what the
        // mapping produced whatever the builder makes of it.
        RecordingBuilderBase::AddParticipant(channel, enclosure, direction, connectors);
        vms_.BuildParticipant(channel, Find(enclosure), direction, connectors);
    }
    std::uint16_t GetInputSlotSize(std::uint32_t enclosure) override {
        return static_cast<std::uint16_t>(Find(enclosure)->GetInputSlotSize());
    }
    std::uint16_t GetOutputSlotSize(std::uint32_t enclosure) override {
        return static_cast<std::uint16_t>(Find(enclosure)->GetOutputSlotSize());
    }
    ConnectorDirection GetCurrentDirection() override {
        // The direction is asked of the builder only while a VM is being built; otherwise the
        // answer is none.
        return vms_.IsBuilding() ? vms_.GetChannelDirection() : ConnectorDirection_None;
    }
    const std::vector<std::uint16_t>& GetCurrentChannelNumbers() override {
        // Hands out the builder's own list, so the channels the mapping works through are those of
        // the block opened last.
        return vms_.GetChannelNumbers();
    }

private:
    // Searches by network address and answers null for one that is not in the list. The slot size
    // queries use the result directly and so need a listed enclosure.
    Enclosure* Find(std::uint32_t address) const {
        for (Enclosure* enclosure : enclosures_) {
            if (enclosure->GetQvNetID() == address) return enclosure;
        }
        return nullptr;
    }

    VMBuilder& vms_;
    std::vector<Enclosure*> enclosures_;
};

TEST_F(Participants, ParticipantLinesReachTheBuilderOneChannelAtATime) {
    DeclareShow();
    VMStatements statements(*builder, {north.get(), south.get()});
    // input 'Cam' [1 2]  'North' spanning (5)  'South' sequential (3, 4) slot (1)
    const std::vector<std::uint16_t> channels{1, 2};
    // Must come before the mapping, which takes its channels and its direction from the block
    // opened here.
    statements.BeginChannel(ConnectorDirection_Input, channels, std::nullopt, "Cam");
    // Spanning gives each channel one connector and counts upwards: 5 for channel 1, 6 for channel
    // 2.
    statements.MapConnectors(0x101, std::vector<std::uint16_t>{5}, std::vector<std::uint16_t>{1},
                             ZCFMappingClass::Spanning);
    // Sequential gives each channel as many connectors as the list holds and goes on where the
    // last one stopped: 3 and 4 for channel 1, then 5 and 6 for channel 2.
    statements.MapConnectors(0x102, std::vector<std::uint16_t>{3, 4}, std::vector<std::uint16_t>{1},
                             ZCFMappingClass::Sequential);
    EXPECT_EQ(statements.calls, (std::vector<std::string>{
                                    "AddParticipant(1, 0x00000101, 0, [5])",
                                    "AddParticipant(2, 0x00000101, 0, [6])",
                                    "AddParticipant(1, 0x00000102, 0, [3 4])",
                                    "AddParticipant(2, 0x00000102, 0, [5 6])",
                                }));
    const VirtualMatrix& vm = *builder->GetVirtualMatrix();
    EXPECT_EQ(Row(vm, kSource, 1, Show()), "North 5, South 3, South 4");
    // The second channel's numbers appear nowhere in the statement; they come from the mapping and
    // reach the VM through the same calls that were recorded.
    EXPECT_EQ(Row(vm, kSource, 2, Show()), "North 6, South 5, South 6");
    EXPECT_EQ(Texts(errors), std::vector<std::string>{});
}

}  // namespace
}  // namespace qv::test::vmbuild
