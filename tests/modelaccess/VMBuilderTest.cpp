/*
 * Runs the VM builder statement by statement and checks the VM it leaves behind together with the
 * texts it puts into the shared error accumulator. A build starts with Declare, takes signals,
 * channels with their participants, flags, priorities and presets in between, and ends with
 * Finish, which hands the VM to the caller. Before Finish a test looks at the VM through
 * GetVirtualMatrix; afterwards it owns the result. Some statements act at once, while sync
 * participants and master priorities are checked on the finished VM. Most mistakes become
 * accumulated errors and the build goes on, until a guarded statement finds the accumulator full
 * and throws BuildLimitError.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/LocalPreset.h"
#include "model/VMError.h"
#include "model/VMTestSupport.h"
#include "modelaccess/VMBuilderTestSupport.h"

// The statements of a VM definition other than participants: declaration,
// signals, channels, joins, flags, priorities, local presets and the end.

namespace qv::test::vmbuild {
namespace {

// VMs returned by Finish are locals of the test body, so they are destroyed before TearDown
// releases the enclosures and signals they refer to. Keep it that way: a VM stored in the fixture
// would outlive them and also upset the node count at the end of TearDown.
class VMStatementsTest : public VMBuilderTest {
protected:
    // Show with Video on North and the audio pair on South, source and
    // destination channel 1: a valid VM.
    void DeclareValidShow() {
        // The connectors cover the three declared signals: 5 on North for Video, 3 and 4 on South
        // for the audio pair. A test may call this again on the same builder, but only after
        // Finish if it wants the earlier VM, because a new declaration discards an unfinished one.
        DeclareShow();
        BeginChannel(ConnectorDirection_Both, {1});
        Participant(1, *north, ConnectorDirection_Both, {5});
        Participant(1, *south, ConnectorDirection_Both, {3, 4});
    }

    // Goes straight to the accumulator, past the builder, so no limit is tested here. The rating
    // matters: the tests count entries of ErrorRating_Error.
    void AddEarlierErrors(int count) {
        for (int i = 0; i < count; ++i) errors.Add(QvError("earlier", ErrorRating_Error));
    }

    // Runs one statement and gives the text of the limit error it throws. The fallback sentence
    // makes a statement that does not throw show up as a plain text mismatch in the caller's
    // EXPECT_EQ. Any other exception passes through and fails the test.
    template <class Statement>
    std::string LimitTextOf(Statement statement) {
        try {
            statement();
        } catch (const BuildLimitError& e) {
            return e.GetText();
        }
        return "the build went on";
    }
};

TEST_F(VMStatementsTest, AnEmptyDefinitionGivesAnEmptyVMAndTheValidityWarning) {
    builder->Declare(7, "Empty", "Nothing here");
    EXPECT_TRUE(builder->IsBuilding());
    const std::unique_ptr<VirtualMatrix> vm = builder->Finish();
    ASSERT_NE(vm, nullptr);
    EXPECT_FALSE(builder->IsBuilding());
    EXPECT_EQ(vm->GetNumber(), 7);
    // The address is the VM's number with the top bit set: 7 gives 0x80000007.
    EXPECT_EQ(vm->GetQvNetID(), 0x80000007u);
    EXPECT_EQ(vm->GetName(), "Empty");
    // The third argument of Declare comes back as the abbreviation.
    EXPECT_EQ(vm->GetAbbreviation(), "Nothing here");
    EXPECT_EQ(vm->GetSignalCount(), 0u);
    EXPECT_EQ(vm->GetSourceChannelCount(), 0);
    // An invalid VM is still returned; the only trace is a warning, which does not count as an
    // error and so brings the build no closer to its limit.
    EXPECT_EQ(Texts(errors), std::vector<std::string>{"warning: Empty did not pass Assert Valid."});
    EXPECT_EQ(errors.Count(ErrorRating_Error), 0);
}

TEST_F(VMStatementsTest, AValidVMFinishesWithoutWarningAndChecksDuplicatesAgain) {
    DeclareValidShow();
    // The duplicate check is off while the VM is under construction, and Finish has to turn it on
    // again before handing the VM over.
    EXPECT_FALSE(builder->GetVirtualMatrix()->ChecksDuplicateConnectors());
    const std::unique_ptr<VirtualMatrix> vm = builder->Finish();
    EXPECT_TRUE(vm->AssertValid());
    EXPECT_TRUE(vm->ChecksDuplicateConnectors());
    EXPECT_EQ(Texts(errors), std::vector<std::string>{});
    // Finish also clears the channel state, so no channel numbers carry over to a following build.
    EXPECT_EQ(builder->GetChannelNumbers(), std::vector<std::uint16_t>{});
}

TEST_F(VMStatementsTest, ASignalOnAMissingMatrixIsAddedWithoutOne) {
    builder->Declare(1, "Show", "");
    // North has two matrices, so number 7 is reported, yet the signal keeps its position 0 and
    // maps to a null matrix. Dropping it instead would shift AudioL from position 1 to 0.
    builder->AddSignalOnMatrix(video.get(), north.get(), 7);
    builder->AddSignalOnMatrix(audioL.get(), south.get(), 1);
    const VirtualMatrix& vm = *builder->GetVirtualMatrix();
    EXPECT_EQ(vm.GetSignalMatrixMap().at(video.get()), nullptr);
    EXPECT_EQ(vm.GetSignalMatrixMap().at(audioL.get()), south->GetMatrix(1));
    EXPECT_EQ(builder->GetSignalAt(0), video.get());
    EXPECT_EQ(builder->GetSignalAt(1), audioL.get());
    EXPECT_EQ(Texts(errors), std::vector<std::string>{"error: Matrix 7 does not exist."});
    // The returned VM is dropped and destroyed on this line, so the reference vm must not be used
    // below it.
    builder->Finish();
    EXPECT_EQ(Texts(errors).back(), "warning: Show did not pass Assert Valid.");
}

TEST_F(VMStatementsTest, ASignalAddedTwiceIsReportedAndCountedOnce) {
    builder->Declare(1, "Show", "");
    builder->AddSignal(video.get());
    builder->AddSignalOnMatrix(video.get(), north.get(), 1);
    // The second add names a matrix, but the signal alone decides that it is a duplicate.
    ASSERT_EQ(errors.Errors().size(), 1u);
    EXPECT_EQ(errors.Errors()[0]->GetErrorClass(), ErrorClass_VMError);
    EXPECT_EQ(ErrorTypeOf(*errors.Errors()[0]), VMError::ErrorType_InvalidSignal);
    EXPECT_EQ(builder->GetSignalAt(0), video.get());
    // Positions count from 0 and the duplicate took none, so position 1 is already beyond the end.
    // This is thrown to the caller instead of being added to the accumulator.
    try {
        builder->GetSignalAt(1);
        ADD_FAILURE() << "a position beyond the signals answered";
    } catch (const QvError& e) {
        EXPECT_STREQ(e.GetText(), "error: invalid signal index in VMBuilder");
        EXPECT_EQ(e.GetLocationCode(), 0);
    }
}

TEST_F(VMStatementsTest, ChannelStatementsNameASingleChannelAndLabelEveryChannel) {
    builder->Declare(1, "Show", "");
    BeginChannel(ConnectorDirection_Input, {1, 2}, "Cam", "Camera");
    BeginChannel(ConnectorDirection_Output, {3}, "Mon", "Monitor");
    BeginChannel(ConnectorDirection_Both, {4}, "Desk", "Desk feed");
    const VirtualMatrix& vm = *builder->GetVirtualMatrix();
    EXPECT_EQ(test::vm::SourceNumbers(vm), (std::vector<std::uint16_t>{1, 2, 4}));
    EXPECT_EQ(test::vm::DestinationNumbers(vm), (std::vector<std::uint16_t>{3, 4}));
    // With two channels in one statement the label goes to both, but the name to neither, so
    // channels 1 and 2 would not end up sharing "Cam".
    for (const std::uint16_t channel : {1, 2}) {
        EXPECT_EQ(vm.GetSourceChannelLabel(channel), "Camera");
        EXPECT_NE(vm.GetSourceChannelName(channel), "Cam");
    }
    EXPECT_EQ(vm.GetDestinationChannelName(3), "Mon");
    EXPECT_EQ(vm.GetDestinationChannelLabel(3), "Monitor");
    EXPECT_EQ(vm.GetSourceChannelName(4), "Desk");
    EXPECT_EQ(vm.GetDestinationChannelLabel(4), "Desk feed");
    // Only the last statement's channels are current; 1, 2 and 3 are no longer listed.
    EXPECT_EQ(builder->GetChannelNumbers(), std::vector<std::uint16_t>{4});
    EXPECT_EQ(builder->GetChannelDirection(), ConnectorDirection_Both);
    EXPECT_EQ(Texts(errors), std::vector<std::string>{});
}

// Beginning channel 1 again must not recreate it: the count stays 1 and the connector placed
// before, North 5, is still there under the new name and label.
TEST_F(VMStatementsTest, AChannelNumberInUseKeepsItsChannelAndTakesTheNewNameAndLabel) {
    DeclareShow();
    BeginChannel(ConnectorDirection_Input, {1}, "First", "One");
    Participant(1, *north, ConnectorDirection_Input, {5});
    BeginChannel(ConnectorDirection_Input, {1}, "Again", "Two");
    const VirtualMatrix& vm = *builder->GetVirtualMatrix();
    EXPECT_EQ(vm.GetSourceChannelCount(), 1);
    EXPECT_EQ(vm.GetSourceChannelName(1), "Again");
    EXPECT_EQ(vm.GetSourceChannelLabel(1), "Two");
    EXPECT_EQ(Where(vm, kSource, 1, video.get()), "North 5");
}

TEST_F(VMStatementsTest, AJoinTakesOverTheListedVMsChannels) {
    // Each VM brings one signal with one connector on source channel 1, so the joined row shows
    // which VM a connector came from.
    VirtualMatrix left(5, "Left", "", SignalMatrixMap{{video.get(), north->GetMatrix(1)}});
    left.AddChannelPairs({1});
    left.AssignConnector(kSource, 1, north.get(), video.get(), 5, 1);
    VirtualMatrix right(6, "Right", "", SignalMatrixMap{{audioL.get(), south->GetMatrix(1)}});
    right.AddChannelPairs({1});
    right.AssignConnector(kSource, 1, south.get(), audioL.get(), 3, 1);

    // No signals are added here; the two counted below come from the joined VMs.
    builder->Declare(1, "Joined", "");
    BeginChannel(ConnectorDirection_Input, {1});
    builder->EndChannel({&left, &right});
    const VirtualMatrix& vm = *builder->GetVirtualMatrix();
    EXPECT_EQ(vm.GetSignalCount(), 2u);
    EXPECT_EQ(Row(vm, kSource, 1, {video.get(), audioL.get()}), "North 5, South 3");
    EXPECT_EQ(Texts(errors), std::vector<std::string>{});

    // A VM without the channel: the VM's error, and the join stops there.
    BeginChannel(ConnectorDirection_Input, {2});
    // Left has channel 1 only, and the current channel is now 2.
    builder->EndChannel({&left});
    EXPECT_EQ(Texts(errors), std::vector<std::string>{
                                 "error: Invalid channel number of 2 on virtual matrix Left"});
}

TEST_F(VMStatementsTest, FlagsSetTheirBitOnly) {
    builder->Declare(1, "Show", "");
    builder->SetFlag(VirtualMatrix::kFlagAlias);
    builder->SetFlag(20);
    // Flag 20 leaves no trace: the word holds the alias bit alone, and no error is expected for
    // it.
    EXPECT_EQ(builder->GetVirtualMatrix()->GetFlags(), 1u << VirtualMatrix::kFlagAlias);
}

// The request is only noted when given, which is why IsSync is still false before Finish. At the
// end it counts only if the enclosure has connectors in the VM: South does, East does not and is
// dropped silently.
TEST_F(VMStatementsTest, SyncParticipantsApplyAtTheEndWhenTheyTakePart) {
    DeclareValidShow();
    builder->AddSyncParticipant(south.get());
    EXPECT_FALSE(builder->GetVirtualMatrix()->IsSync());
    std::unique_ptr<VirtualMatrix> vm = builder->Finish();
    EXPECT_TRUE(vm->IsSync());
    EXPECT_TRUE(vm->IsSyncParticipant(south.get()));

    const std::unique_ptr<Enclosure> east = MakeFrame("East", 0x103, {{0x0101, 1}, {0x0102, 5}});
    DeclareValidShow();
    builder->AddSyncParticipant(east.get());
    vm = builder->Finish();
    EXPECT_FALSE(vm->IsSync());
    EXPECT_FALSE(vm->IsSyncParticipant(east.get()));
}

TEST_F(VMStatementsTest, TheFirstPriorityForAnEnclosureIsOffered) {
    DeclareValidShow();
    builder->SetMasterPriority(south.get(), 0);
    builder->SetMasterPriority(north.get(), 5);
    // The later value 9 for South is ignored, since 0 was given first; North's 5 is independent of
    // it.
    builder->SetMasterPriority(south.get(), 9);
    std::unique_ptr<VirtualMatrix> vm = builder->Finish();
    EXPECT_EQ(vm->GetParticipantPriority(south.get()), 0);
    EXPECT_EQ(vm->GetParticipantPriority(north.get()), 5);

    // Two masters: the VM keeps its own, North (the lower address) master.
    DeclareValidShow();
    builder->SetMasterPriority(south.get(), 0);
    builder->SetMasterPriority(north.get(), 0);
    vm = builder->Finish();
    EXPECT_EQ(vm->GetParticipantPriority(north.get()), 0);
    // Neither request is taken when both ask for 0: North gets 0 and South 255, although South
    // asked first. No error is reported.
    EXPECT_EQ(vm->GetParticipantPriority(south.get()), 255);
    EXPECT_EQ(Texts(errors), std::vector<std::string>{});
}

TEST_F(VMStatementsTest, MatrixFlagsGoToTheNamedSignalsWord) {
    DeclareValidShow();
    // Each pair is a bit number and its value. Bits 1 and 3 give 0b1010, and the pair for bit 32
    // leaves nothing in the word.
    builder->SetMatrixFlags("AudioL", {{1, 1}, {3, 1}, {32, 7}});
    VirtualMatrix& vm = *builder->GetVirtualMatrix();
    EXPECT_EQ(vm.GetSignalPMFlags(audioL.get()), 0b1010u);
    // Pairs change only the bits they name: clearing bit 3 turns 0b1010 into 0b0010 and leaves bit
    // 1 set.
    builder->SetMatrixFlags("AudioL", {{3, 0}});
    EXPECT_EQ(vm.GetSignalPMFlags(audioL.get()), 0b0010u);
    // Names compare exactly; a name the builder did not add changes nothing.
    builder->SetMatrixFlags("audiol", {{5, 1}});
    builder->SetMatrixFlags("Nothing", {{5, 1}});
    EXPECT_EQ(vm.GetSignalPMFlags(audioL.get()), 0b0010u);
    EXPECT_EQ(vm.GetSignalPMFlags(video.get()), 0u);
    EXPECT_EQ(Texts(errors), std::vector<std::string>{});
}

TEST_F(VMStatementsTest, LocalPresetStatementsExtendTheLastPresetTheVMTook) {
    builder->Declare(1, "Show", "");
    // With no preset begun, each line reports its own error and is skipped; none of them creates a
    // preset.
    builder->AddSwitch(3, std::vector<std::uint16_t>{1});
    builder->AddInputDisconnect(std::vector<std::uint16_t>{4});
    builder->AddOutputDisconnect(std::vector<std::uint16_t>{5});
    EXPECT_EQ(Texts(errors),
              (std::vector<std::string>{
                  "error: Attempt to add switch to undefined local preset",
                  "error: Attempt to add input disconnect to undefined local preset",
                  "error: Attempt to add output disconnect to undefined local preset",
              }));
    errors.Clear();

    // The empty name is replaced by one made from the number, here "LP-1".
    builder->BeginLocalPreset(1, {}, "None", false);
    builder->AddSwitch(3, std::vector<std::uint16_t>{1, 2});
    builder->AddInputDisconnect(std::vector<std::uint16_t>{4});
    builder->AddOutputDisconnect(std::vector<std::uint16_t>{5});
    const LocalPreset* preset = builder->GetVirtualMatrix()->GetLocalPreset(1);
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(preset->GetName(), "LP-1");
    EXPECT_EQ(preset->GetInputForOutput(1), 3);
    EXPECT_EQ(preset->GetInputForOutput(2), 3);
    // An output disconnect reads as input 0, whereas an output the preset does not mention reads
    // as -1, as output 7 does at the end.
    EXPECT_EQ(preset->GetInputForOutput(5), 0);
    EXPECT_EQ(preset->GetInputDisconnectList(), std::vector<std::uint16_t>{4});
    EXPECT_EQ(Texts(errors), std::vector<std::string>{});

    // A number in use: the VM refuses the preset and the lines find none.
    builder->BeginLocalPreset(1, "Again", "");
    // After a refused preset the builder must not fall back to the earlier one; otherwise this
    // switch would silently change LP-1.
    builder->AddSwitch(6, std::vector<std::uint16_t>{7});
    EXPECT_EQ(Texts(errors),
              std::vector<std::string>{"error: Attempt to add switch to undefined local preset"});
    EXPECT_EQ(preset->GetInputForOutput(7), -1);
}

// Without a declaration the statements are ignored silently: no error, no VM instance, and a null
// result from Finish that callers have to expect.
TEST_F(VMStatementsTest, StatementsWithoutAVMChangeNothing) {
    builder->AddSignal(video.get());
    BeginChannel(ConnectorDirection_Input, {1});
    EXPECT_FALSE(Participant(1, *north, ConnectorDirection_Input, {5}));
    builder->BeginLocalPreset(1, "P", "");
    builder->SetMatrixFlags("Video", {{1, 1}});
    EXPECT_EQ(builder->Finish(), nullptr);
    EXPECT_TRUE(errors.IsEmpty());
    EXPECT_EQ(VirtualMatrix::GetInstanceCount(), 0);
}

// A second declaration discards the VM under construction, with the signals
// generated for it; the builder's destructor frees what it still holds.
TEST_F(VMStatementsTest, AnUnfinishedVMIsDiscardedByTheNextDeclaration) {
    // Taken before the first declaration, so the count covers only what the fixture made.
    const std::size_t nodes = NodeRegistry::Instance().Size();
    builder->Declare(1, "Lost", "");
    BeginChannel(ConnectorDirection_Input, {1});
    // The VM has no signals, so the builder generates one for each of the two connectors.
    EXPECT_TRUE(Participant(1, *north, ConnectorDirection_Input, {1, 2}));
    builder->AddSyncParticipant(north.get());
    builder->SetMasterPriority(north.get(), 0);
    EXPECT_EQ(builder->GetGeneratedSignals().size(), 2u);
    EXPECT_EQ(VirtualMatrix::GetInstanceCount(), 1);

    builder->Declare(2, "Kept", "");
    EXPECT_EQ(VirtualMatrix::GetInstanceCount(), 1);
    EXPECT_EQ(builder->GetVirtualMatrix()->GetName(), "Kept");
    EXPECT_TRUE(builder->GetGeneratedSignals().empty());
    // The one node more is the VM "Kept"; nothing of the lost build may remain registered.
    EXPECT_EQ(NodeRegistry::Instance().Size(), nodes + 1);

    // What was given for the lost VM's end does not reach this one.
    builder->AddSignal(video.get());
    builder->AddSignal(audioL.get());
    BeginChannel(ConnectorDirection_Both, {1});
    Participant(1, *north, ConnectorDirection_Both, {3});
    Participant(1, *south, ConnectorDirection_Both, {4});
    const std::unique_ptr<VirtualMatrix> kept = builder->Finish();
    EXPECT_FALSE(kept->IsSync());
    EXPECT_FALSE(kept->ArePrioritiesDefined());

    // The destructor frees a VM under construction and its generated signals.
    const std::size_t keptNodes = NodeRegistry::Instance().Size();
    builder->Declare(3, "Unfinished", "");
    BeginChannel(ConnectorDirection_Input, {1});
    EXPECT_TRUE(Participant(1, *north, ConnectorDirection_Input, {3}));
    builder.reset();
    EXPECT_EQ(VirtualMatrix::GetInstanceCount(), 1);
    EXPECT_EQ(NodeRegistry::Instance().Size(), keptNodes);
}

TEST_F(VMStatementsTest, GeneratedSignalsGoToTheCatalogueInTheirOrder) {
    builder->Declare(1, "Show", "");
    BeginChannel(ConnectorDirection_Input, {1});
    Participant(1, *north, ConnectorDirection_Input, {1, 2});
    // A copy, because the builder's own list is empty after the hand-over and the pointers are
    // compared afterwards.
    const std::vector<ZoSignal*> generated = builder->GetGeneratedSignals();
    const std::unique_ptr<VirtualMatrix> vm = builder->Finish();
    // Finishing leaves them with the builder until they are handed over.
    EXPECT_EQ(builder->GetGeneratedSignals(), generated);

    SignalCatalogue& catalogue = SignalCatalogue::Instance();
    EXPECT_EQ(builder->HandOverGeneratedSignals(catalogue), generated);
    EXPECT_TRUE(builder->GetGeneratedSignals().empty());
    ASSERT_EQ(catalogue.TemporarySignals().size(), 2u);
    EXPECT_EQ(catalogue.TemporarySignals()[0].get(), generated[0]);
    EXPECT_EQ(catalogue.TemporarySignals()[1].get(), generated[1]);
    EXPECT_EQ(Where(*vm, kSource, 1, generated[1]), "North 2");
    // After the hand-over the builder no longer frees the signals, so they must still be found in
    // the catalogue once it is gone. The VM refers to them too, and it dies with the test body
    // before TearDown destroys the catalogue.
    builder.reset();
    EXPECT_EQ(catalogue.FindTemporarySignal(generated[0]->GetName()), generated[0]);
}

TEST_F(VMStatementsTest, EachGuardEndsTheBuildWithItsOwnLimitText) {
    // This VM has no channels, so joining it is certain to produce an error.
    VirtualMatrix left(5, "Left", "");
    DeclareShow();
    // 99 is one below the limit: the next error from a guarded statement is the hundredth and
    // throws. The statements below are chosen to fail: Video and AudioL are already in the VM.
    AddEarlierErrors(99);
    // Signal and channel statements end with a full stop, the others without.
    EXPECT_EQ(LimitTextOf([&] { builder->AddSignal(video.get()); }),
              "error: Too many errors, aborting build process.");
    EXPECT_EQ(LimitTextOf([&] { builder->AddSignalOnMatrix(audioL.get(), south.get(), 1); }),
              "error: Too many errors, aborting build process.");
    // Does not throw although 101 errors are held by now, because the limit is tested when a
    // statement adds an error, not on every call.
    BeginChannel(ConnectorDirection_Input, {1});
    EXPECT_EQ(LimitTextOf([&] { builder->EndChannel({&left}); }),
              "error: Too many errors, aborting build process");
    // Errors added without a guard do not test the limit.
    builder->AddSwitch(1, std::vector<std::uint16_t>{2});
    // 99 earlier errors, two duplicate signals, one failed join and one switch without a preset
    // make 103. An error that ends the build is itself kept.
    EXPECT_EQ(errors.Count(ErrorRating_Error), 103);
}

TEST_F(VMStatementsTest, NinetyNineErrorsLeaveTheBuildRunning) {
    DeclareShow();
    AddEarlierErrors(98);
    EXPECT_NO_THROW(builder->AddSignal(video.get()));
    EXPECT_EQ(errors.Count(ErrorRating_Error), 99);
    // The first repeated signal brought the count from 98 to 99; this one makes it 100, which ends
    // the build.
    EXPECT_THROW(builder->AddSignal(video.get()), BuildLimitError);
}

}  // namespace
}  // namespace qv::test::vmbuild
