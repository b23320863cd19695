/*
 * Exercises VirtualMatrix with real enclosures, matrices and connectors, checking how
 * participants, master, sync map and channel connectors change together. The tests share a fixture
 * whose factory yields a VM spanning both enclosures, with one signal left without a matrix.
 * Adding, removing or associating a signal alters the participant set, from which the master
 * follows: the lowest QvNet ID leads unless priorities have been defined. Assigning a connector
 * can associate its signal, so the tests read back the signal's matrix and the priorities as well
 * as the connector. Refused calls are compared with the state before them, since a failure must
 * not leave a partial change.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "hwdb/INIPMFlagsFactory.h"
#include "model/Enclosure.h"
#include "model/FlagTarget.h"
#include "model/Looping_VM.h"
#include "model/VMError.h"
#include "model/VMTestSupport.h"
#include "model/VirtualMatrix.h"
#include "modelaccess/TwoEnclosures.h"

// Virtual matrices over two enclosures populated with the boards of the
// shipped hardware database (TwoEnclosures.h).

namespace qv {
namespace {

using test::vm::RaisedBy;
using test::vm::VMReporter;

// A Torvane whose connectors no channel may take.
class RefusingFrame : public Enclosure {
public:
    using Enclosure::Enclosure;
    // This refusal is reached when a connector is assigned to a channel. The tests that only need
    // an enclosure outside the VM use the same class without getting that far.
    bool CheckConnectors(const std::vector<const ConnectorRef*>& /*connectors*/) const override {
        return false;
    }
};

// MakeVM returns a fresh VM on each call, so a test may change it freely. The tests rely on the
// studio having QvNet ID 0x200 and the rack 0x100.
class VirtualMatrixSystem : public test::TwoEnclosures {
protected:
    // VM 3: video on the studio, lane 1 on the rack's first path, audio not
    // yet associated; channel pairs 1 to 3.
    std::unique_ptr<VirtualMatrix> MakeVM() {
        // The null matrix gives audio no enclosure, so studio and rack are the two participants
        // and the rack, with the lower ID, starts as master.
        auto vm = std::make_unique<VirtualMatrix>(
            3, "Show", "SH",
            SignalMatrixMap{{video, StudioMatrix()}, {lane1, RackMatrix(1)}, {audio, nullptr}});
        // Channels start without connectors. Numbers above 3, such as 8 and 9 in the tests below,
        // stand for missing channels.
        vm->AddChannelPairs({1, 2, 3});
        return vm;
    }

    // Keeps the iteration order of the set, so comparing the result checks the order of the
    // participants as well as their names.
    static std::vector<std::string> Names(const ParticipantSet& set) {
        std::vector<std::string> names;
        for (const Enclosure* e : set) names.push_back(e->GetName());
        return names;
    }
};

TEST_F(VirtualMatrixSystem, ParticipantsAndMaster) {
    VirtualMatrix vm(1, "One", "O", {{video, StudioMatrix()}});
    EXPECT_EQ(vm.GetMasterQvNetID(), 0x200u);  // the first participant
    // Priority 0 marks the master; a participant that is not master reads 255 when priorities are
    // derived.
    EXPECT_EQ(vm.GetParticipantPriority(studio), 0);

    vm.AddSignal(lane1, RackMatrix(1));  // lower QvNet ID, priorities not defined
    EXPECT_EQ(vm.GetMasterQvNetID(), 0x100u);
    // Since 0x100 is below 0x200, the rack takes over and the studio drops from 0 to 255.
    EXPECT_EQ(vm.GetParticipantPriority(studio), 255);
    EXPECT_EQ(vm.GetParticipantCount(), 2);
    // The order is independent of mastership: Studio comes first here although the rack is master.
    ParticipantSet participants;
    vm.GetParticipants(participants);
    EXPECT_EQ(Names(participants), (std::vector<std::string>{"Studio", "Rack"}));  // node order

    // Removing the master's last signal: the lowest remaining QvNet ID leads.
    vm.RemoveSignal(lane1);
    // The rack's entry is gone from the map, not merely demoted, because lane1 was its sole
    // signal.
    EXPECT_EQ(vm.GetParticipantPriorities(), (ParticipantPriorityMap{{studio, 0}}));
    EXPECT_EQ(vm.GetMasterQvNetID(), 0x200u);

    // Defined priorities keep the master when a lower QvNet ID joins.
    EXPECT_TRUE(vm.SetParticipantPriorities({{studio, 0}}));
    // The map just set equals the one already derived, so it is the call itself that makes the
    // priorities defined, not a difference in values.
    EXPECT_TRUE(vm.ArePrioritiesDefined());
    vm.AddSignal(lane1, RackMatrix(1));
    EXPECT_EQ(vm.GetMasterQvNetID(), 0x200u);
    // The newcomer is entered with 255 instead of displacing the studio, although 0x100 is the
    // lower ID.
    EXPECT_EQ(vm.GetParticipantPriority(rack), 255);
    EXPECT_FALSE(vm.SetParticipantPriority(rack, 0));    // two masters
    EXPECT_FALSE(vm.SetParticipantPriority(studio, 7));  // no master
}

// A priority map is accepted if it names participants only and has exactly one entry of 0. It need
// not name all of them.
TEST_F(VirtualMatrixSystem, SettingPriorities) {
    auto vm = MakeVM();
    RefusingFrame stranger(EnclosureRecord{"Stranger", "", 32, ZoCoreRootNode_Torvane, 0x50});
    struct Case {
        const char* what;
        ParticipantPriorityMap map;
        bool accepted;
    };
    const Case cases[] = {
        {"two masters", {{studio, 0}, {rack, 0}}, false},
        {"no master", {{studio, 1}, {rack, 2}}, false},
        {"not a participant", {{studio, 0}, {&stranger, 4}}, false},
        {"one master", {{studio, 0}, {rack, 9}}, true},
        {"a participant left out", {{rack, 0}}, true},
    };
    // The cases run on one VM and accepted maps stay in force, so their order matters: the last
    // one leaves {rack: 0}, which the checks after the loop depend on.
    for (const Case& c : cases) {
        const ParticipantPriorityMap before = vm->GetParticipantPriorities();
        EXPECT_EQ(vm->SetParticipantPriorities(c.map), c.accepted) << c.what;
        // An accepted map is stored as given, without filling in a participant it leaves out; a
        // refused one leaves the former map whole.
        EXPECT_EQ(vm->GetParticipantPriorities(), c.accepted ? c.map : before) << c.what;
    }
    EXPECT_EQ(vm->GetParticipantPriority(studio), 255);   // left out reads 255
    EXPECT_FALSE(vm->SetParticipantPriority(studio, 0));  // no entry
    EXPECT_EQ(vm->GetMasterQvNetID(), 0x100u);
    // Resetting returns to derived priorities, and the rack gets 0 again because 0x100 is lower
    // than 0x200.
    vm->ResetParticipantPriorities();
    EXPECT_EQ(vm->GetParticipantPriority(rack), 0);
}

TEST_F(VirtualMatrixSystem, SyncParticipants) {
    auto vm = MakeVM();
    SyncParticipantMap derived;
    vm->GetSyncParticipants(derived);
    EXPECT_EQ(derived, (SyncParticipantMap{{studio, false}, {rack, false}}));
    vm->SetSync(true);  // neither enclosure has a vertical-timing board
    // The expected content is the same as after the first call, so without clearing, the check
    // would pass even if the second call wrote nothing.
    derived.clear();
    vm->GetSyncParticipants(derived);
    EXPECT_EQ(derived, (SyncParticipantMap{{studio, false}, {rack, false}}));
    vm->SetSync(false);

    RefusingFrame stranger(EnclosureRecord{"Stranger", "", 32, ZoCoreRootNode_Torvane, 0x50});
    // One enclosure outside the VM is enough to refuse the map, and the refused call does not turn
    // sync on.
    EXPECT_FALSE(vm->SetSyncParticipants({{&stranger, true}}));
    EXPECT_FALSE(vm->IsSync());
    EXPECT_TRUE(vm->SetSyncParticipant(rack, true));
    // Sync was switched off above; naming a participant with true has turned it on again.
    EXPECT_TRUE(vm->IsSync());
    EXPECT_TRUE(vm->IsSyncParticipant(rack));
    EXPECT_FALSE(vm->IsSyncParticipant(studio));
    // The new map replaces the former one. The rack loses its entry, which is why the next call
    // for it is refused.
    EXPECT_TRUE(vm->SetSyncParticipants({{studio, true}}));
    EXPECT_FALSE(vm->SetSyncParticipant(rack, true));  // not in the explicit map
    SyncParticipantMap explicitMap;
    vm->GetSyncParticipants(explicitMap);
    // The refused call for the rack has added no entry.
    EXPECT_EQ(explicitMap, (SyncParticipantMap{{studio, true}}));
}

TEST_F(VirtualMatrixSystem, AssigningConnectors) {
    auto vm = MakeVM();
    // The arguments are direction (0 for source), channel, enclosure, signal, connector number and
    // path. Path 0 leaves the path open, and the connector found here is number 5 on path 1.
    vm->AssignConnector(0, 1, studio, video, 5, 0);
    vm->AssignConnector(1, 1, studio, video, 7, 1);
    vm->AssignConnector(0, 1, rack, lane1, 2, 0);  // path 0: the lowest path
    EXPECT_EQ(vm->GetSourceConnector(1, video), studio->GetInputConnector(5, 1));
    EXPECT_EQ(vm->GetDestinationConnector(1, video), studio->GetOutputConnector(7, 1));
    EXPECT_EQ(vm->GetSourceConnector(1, lane1), rack->GetInputConnector(2, 1));
    EXPECT_TRUE(vm->ReferencesEnclosure(rack));

    // An unassociated signal takes the connector's matrix and enclosure.
    vm->SetParticipantPriorities({{rack, 0}, {studio, 255}});
    vm->AssignConnector(0, 2, studio, audio, 20, 1);
    // Audio had a null matrix until connector 20 was assigned on path 1 of the studio.
    EXPECT_EQ(vm->GetSignalMatrixMap().at(audio), StudioMatrix());
    EXPECT_EQ(vm->GetMasterQvNetID(), 0x100u);

    // The calls append to the vector: source 1 gives 5, source 2 gives 20 and destination 1 gives
    // 7. The rack's connector 2 on source 1 is left out, and the missing channel 9 adds nothing
    // and raises no error.
    std::vector<std::int32_t> numbers;
    vm->GetSourceChannelConnectorNumbers(1, studio, numbers);
    vm->GetSourceChannelConnectorNumbers(2, studio, numbers);
    vm->GetDestinationChannelConnectorNumbers(1, studio, numbers);
    vm->GetDestinationChannelConnectorNumbers(9, studio, numbers);
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{5, 20, 7}));
    std::vector<ConnectorRef*> connectors;
    // Direction 0 collects over the source channels, so output 7 is absent although it belongs to
    // the same enclosure.
    vm->GetConnectorsOfEnclosure(0, studio, connectors);
    EXPECT_EQ(connectors, (std::vector<ConnectorRef*>{studio->GetInputConnector(5, 1),
                                                      studio->GetInputConnector(20, 1)}));

    // Unassigning keeps the signal, its matrix and the participants.
    vm->UnassignConnector(0, 2, studio, 20, 0);
    EXPECT_EQ(vm->GetSourceConnector(2, audio), nullptr);
    // The channel still counts video, lane1 and audio; audio's entry now just holds a null
    // connector.
    EXPECT_EQ(vm->GetSourceChannel(2)->GetSignalCount(), 3u);
    EXPECT_EQ(vm->GetSignalMatrixMap().at(audio), StudioMatrix());
}

TEST_F(VirtualMatrixSystem, NumberedDirectionsOtherThanZeroAreDestinations) {
    auto vm = MakeVM();
    // Here 2 acts as a destination, and further down -1 and 5 do too, so a caller's number is not
    // checked against a range.
    vm->AssignConnector(2, 1, studio, video, 7, 1);
    EXPECT_EQ(vm->GetConnector(ChannelDirection::Destination, 1, video),
              studio->GetOutputConnector(7, 1));
    EXPECT_EQ(vm->GetConnector(ChannelDirection::Source, 1, video), nullptr);
    std::vector<ConnectorRef*> numbered;
    std::vector<ConnectorRef*> typed;
    vm->GetConnectorsOfEnclosure(-1, studio, numbered);
    vm->GetConnectorsOfEnclosure(ChannelDirection::Destination, studio, typed);
    // Comparing with a known connector first keeps the next check from passing on two empty lists.
    EXPECT_EQ(typed, (std::vector<ConnectorRef*>{studio->GetOutputConnector(7, 1)}));
    EXPECT_EQ(numbered, typed);
    vm->UnassignConnector(5, 1, studio, 7, 1);
    EXPECT_EQ(vm->GetDestinationConnector(1, video), nullptr);
}

// Each refused call must raise the expected error and leave the VM equal to a copy taken just
// before it.
TEST_F(VirtualMatrixSystem, RefusedAssignmentsChangeNothing) {
    auto vm = MakeVM();
    // This assignment sets up later cases: input 1 is now taken for lane1 on channel 1, and lane1
    // is held to the rack's first matrix.
    vm->AssignConnector(0, 1, rack, lane1, 1, 1);
    // The case that reuses input 1 on channel 2 is refused because of this switch; the same call
    // succeeds at the end of the test.
    vm->SetCheckDuplicateConnectors(true);
    ZoSignal stray("Stray", "not in the VM", ConnectorSignalType_Video);
    struct Case {
        const char* what;
        std::function<void()> call;
        std::int32_t errorClass;
        std::uint16_t type;
        const char* text;
    };
    // The lambdas capture by reference and run in the loop below, not here. A matrix conflict is
    // raised as a general error with type 0 instead of a VMError, and its text says input or
    // output according to the direction. A null text means that the wording is not checked.
    const Case cases[] = {
        {"no channel", [&] { vm->AssignConnector(0, 9, studio, video, 1, 0); }, ErrorClass_VMError,
         VMError::ErrorType_InvalidChannelNumber,
         "error: Invalid channel number of 9 on virtual matrix Show"},
        {"no connector", [&] { vm->AssignConnector(0, 1, studio, video, 99, 0); },
         ErrorClass_VMError, VMError::ErrorType_InvalidConnectorNumber,
         "error: Invalid connector number 99 on virtual matrix Show"},
        {"no connector on that path", [&] { vm->AssignConnector(1, 1, studio, video, 1, 2); },
         ErrorClass_VMError, VMError::ErrorType_InvalidConnectorNumber, nullptr},
        {"signal not in the VM", [&] { vm->AssignConnector(0, 1, studio, &stray, 1, 0); },
         ErrorClass_VMError, VMError::ErrorType_InvalidSignal, nullptr},
        {"used for the signal on another channel",
         [&] { vm->AssignConnector(0, 2, rack, lane1, 1, 1); }, ErrorClass_VMError,
         VMError::ErrorType_InvalidConnectorNumber, nullptr},
        {"another matrix than the signal's", [&] { vm->AssignConnector(0, 2, rack, lane1, 1, 2); },
         ErrorClass_UnknownQvError, 0,
         "error: Unable to make connector assignment on VM 3, input 2 due to matrix "
         "association conflict."},
        {"another matrix, output side", [&] { vm->AssignConnector(1, 3, studio, lane1, 4, 0); },
         ErrorClass_UnknownQvError, 0,
         "error: Unable to make connector assignment on VM 3, output 3 due to matrix "
         "association conflict."},
        {"unassigning on a missing channel", [&] { vm->UnassignConnector(1, 8, studio, 1, 0); },
         ErrorClass_VMError, VMError::ErrorType_InvalidChannelNumber, nullptr},
        {"unassigning a missing connector", [&] { vm->UnassignConnector(1, 1, rack, 17, 1); },
         ErrorClass_VMError, VMError::ErrorType_InvalidConnectorNumber, nullptr},
    };
    for (const Case& c : cases) {
        // The copy is taken anew for each case, so a change left behind is reported under the case
        // that caused it.
        const auto before = vm->Clone();
        const auto raised = RaisedBy(c.call);
        EXPECT_EQ(raised.errorClass, c.errorClass) << c.what;
        EXPECT_EQ(raised.type, c.type) << c.what;
        if (c.text) {
            EXPECT_EQ(raised.text, c.text) << c.what;
        }
        EXPECT_TRUE(vm->IsEqual(static_cast<VirtualMatrix&>(*before))) << c.what;
    }

    // Without the duplicate check the same connector serves a second channel.
    vm->SetCheckDuplicateConnectors(false);
    vm->AssignConnector(0, 2, rack, lane1, 1, 1);
    EXPECT_TRUE(vm->IsConnectorUsedMoreThanOnce(rack->GetInputConnector(1, 1), lane1));
}

// Shows that a refusal deep inside an assignment or an addition does not leave the foreign
// enclosure among the participants.
TEST_F(VirtualMatrixSystem, ARefusedConnectorLeavesNoParticipant) {
    auto vm = MakeVM();
    RefusingFrame stranger(EnclosureRecord{"Stranger", "", 32, ZoCoreRootNode_Torvane, 0x50});
    // The stranger needs boards and matrices so that connector 1 exists; the refusal then comes
    // from CheckConnectors and not from a missing connector.
    stranger.InsertBoard(0x0109, 1, ConfigNodeType_IOBoard);
    stranger.InsertBoard(0x010a, 17, ConfigNodeType_IOBoard);
    ASSERT_TRUE(stranger.CreateMatrixFactory()->CreateMatrices());
    const ParticipantPriorityMap before = vm->GetParticipantPriorities();

    // The channel refuses: the signal stays unassociated and the stranger,
    // whose QvNet ID is the lowest, does not become master.
    const auto refused = RaisedBy([&] { vm->AssignConnector(0, 1, &stranger, audio, 1, 0); });
    EXPECT_EQ(refused.errorClass, ErrorClass_UnknownQvError);
    EXPECT_EQ(vm->GetSignalMatrixMap().at(audio), nullptr);
    EXPECT_EQ(vm->GetParticipantPriorities(), before);
    EXPECT_EQ(vm->GetMasterQvNetID(), 0x100u);

    // A signal added twice: the matrix of the refused call leaves no trace.
    const auto twice = RaisedBy([&] { vm->AddSignal(video, stranger.GetMatrix(1)); });
    EXPECT_EQ(twice.type, VMError::ErrorType_InvalidSignal);
    EXPECT_EQ(vm->GetSignalMatrixMap().at(video), StudioMatrix());
    EXPECT_EQ(vm->GetParticipantPriorities(), before);
    // Removing the rack's signal makes the VM choose its master again. Had the stranger been left
    // behind, its ID 0x50 would win over 0x200.
    vm->RemoveSignal(lane1);
    EXPECT_EQ(vm->GetMasterQvNetID(), 0x200u);
}

// A signal cannot move to another matrix while a source or destination channel holds a connector
// for it.
TEST_F(VirtualMatrixSystem, AssociationFollowsConnectors) {
    auto vm = MakeVM();
    vm->AssignConnector(0, 1, rack, lane1, 3, 1);
    vm->AssignConnector(1, 2, rack, lane1, 3, 1);
    EXPECT_FALSE(vm->AssociateSignal(lane1, RackMatrix(2)));
    vm->RemoveConnector(rack->GetInputConnector(3, 1));
    EXPECT_FALSE(vm->AssociateSignal(lane1, RackMatrix(2)));  // the output still holds it
    vm->RemoveConnector(rack->GetOutputConnector(3, 1));
    EXPECT_TRUE(vm->AssociateSignal(lane1, RackMatrix(2)));
    EXPECT_EQ(vm->GetSignalMatrixMap().at(lane1), RackMatrix(2));

    vm->AssignConnector(0, 1, studio, video, 1, 0);
    // Path 2 is accepted for lane1 because the signal has moved to the second matrix; in the
    // refusal test the same connector raises a conflict.
    vm->AssignConnector(0, 2, rack, lane1, 1, 2);
    // Video loses both its connector and its matrix, while lane1 on the rack keeps its own. With
    // the studio gone, the rack is the one participant left.
    vm->DissociateEnclosure(studio);
    EXPECT_EQ(vm->GetSignalMatrixMap().at(video), nullptr);
    EXPECT_EQ(vm->GetSourceConnector(1, video), nullptr);
    EXPECT_EQ(vm->GetSignalMatrixMap().at(lane1), RackMatrix(2));
    EXPECT_EQ(vm->GetParticipantPriorities(), (ParticipantPriorityMap{{rack, 0}}));
    EXPECT_FALSE(vm->ReferencesEnclosure(studio));

    // An enclosure no channel refers to is left alone.
    vm->AssociateSignal(video, StudioMatrix());
    vm->DissociateEnclosure(studio);
    EXPECT_EQ(vm->GetSignalMatrixMap().at(video), StudioMatrix());
}

// However a signal's entry leaves the VM and comes back (or is replaced),
// the next assignment for the signal reaches the entry the VM holds now: its
// connector lands in the channel and the entry takes the connector's matrix.
TEST_F(VirtualMatrixSystem, AssignmentsReachTheEntryASignalHasNow) {
    struct Case {
        const char* what;
        std::function<void(VirtualMatrix&)> change;
    };
    const Case cases[] = {
        {"removed and added again",
         [&](VirtualMatrix& vm) {
             vm.RemoveSignal(audio);
             vm.AddSignal(audio, nullptr);
         }},
        {"dissociated", [&](VirtualMatrix& vm) { vm.DissociateSignal(audio); }},
        {"replaced by itself", [&](VirtualMatrix& vm) { vm.ReplaceSignal(audio, audio); }},
        {"updated from another VM",
         [&](VirtualMatrix& vm) {
             ExceptionAccumulator errors;
             // The source VM is a temporary destroyed at the end of this statement, so the updated
             // VM must not depend on it afterwards.
             vm.Update(*MakeVM(), errors);
         }},
    };
    for (const Case& c : cases) {
        auto vm = MakeVM();
        // The first assignment goes through the entry that the change is about to remove, reset or
        // replace, so a reference kept to it would show up in the second one.
        vm->AssignConnector(0, 1, studio, audio, 20, 1);
        ASSERT_EQ(vm->GetSignalMatrixMap().at(audio), StudioMatrix()) << c.what;
        c.change(*vm);
        // The path is passed in as 0, meaning open, and comes back as the path of the connector
        // chosen, here 1.
        int path = 0;
        ASSERT_TRUE(vm->AssignConnectorOnSignalPath(ChannelDirection::Source, 2, nullptr, *studio,
                                                    audio, 21, path))
            << c.what;
        EXPECT_EQ(path, 1) << c.what;
        EXPECT_EQ(vm->GetSourceConnector(2, audio), studio->GetInputConnector(21, 1)) << c.what;
        EXPECT_EQ(vm->GetSignalMatrixMap().at(audio), StudioMatrix()) << c.what;
    }
}

TEST_F(VirtualMatrixSystem, ClonesAndBreakaways) {
    // Declared before the VM that will point to it, so it is destroyed after that VM.
    Looping_VM meta(9, "Meta", "M");
    auto vm = MakeVM();
    vm->AssignConnector(0, 1, studio, video, 1, 0);
    vm->AssignConnector(1, 1, rack, lane1, 1, 0);
    vm->AddLocalPreset(1, "Open", "o");
    vm->GetLocalPreset(1)->AddSwitch(1, 1);
    // Spread over two enclosures, the VM could not join a meta VM; only its
    // link is wanted here.
    vm->SetMetaVM(&meta);

    const auto clone = vm->Clone();
    // The copy equals its source although it does not carry over the link to the meta VM.
    EXPECT_TRUE(vm->IsEqual(static_cast<VirtualMatrix&>(*clone)));
    EXPECT_FALSE(static_cast<VirtualMatrix&>(*clone).IsConstituent());

    // Leaving out lane1 drops the rack, so the master is derived afresh and moves from 0x100 to
    // 0x200. Destination 1 held nothing but lane1's connector and therefore reads as unassigned.
    const auto breakaway = vm->CloneForSignals({video, audio});
    EXPECT_FALSE(breakaway->IsConstituent());
    EXPECT_EQ(breakaway->GetSignalCount(), 2u);
    EXPECT_EQ(breakaway->GetParticipantPriorities(), (ParticipantPriorityMap{{studio, 0}}));
    EXPECT_EQ(breakaway->GetMasterQvNetID(), 0x200u);
    EXPECT_EQ(breakaway->GetSourceConnector(1, video), studio->GetInputConnector(1, 1));
    EXPECT_TRUE(breakaway->IsDestinationChannelUnassigned(1));
}

TEST_F(VirtualMatrixSystem, Joining) {
    VirtualMatrix left(1, "Left", "L", {{video, StudioMatrix()}});
    VirtualMatrix right(2, "Right", "R", {{lane1, RackMatrix(1)}, {lane2, RackMatrix(2)}});
    // Both VMs use the same channel numbers, so a joined channel has to merge entries: source 1
    // gets video from the left and both lanes from the right.
    left.AddChannelPairs({1, 2});
    right.AddChannelPairs({1, 2});
    left.AssignConnector(0, 1, studio, video, 3, 0);
    left.AssignConnector(1, 2, studio, video, 4, 0);
    right.AssignConnector(0, 1, rack, lane1, 5, 1);
    right.AssignConnector(0, 1, rack, lane2, 5, 2);
    right.AssignConnector(1, 2, rack, lane2, 6, 2);

    VirtualMatrix joined(7, "Joined", "J");
    // The first list selects source channels and the second destination channels. Source 2 exists
    // in both VMs but is not selected, so its number stays free in the result.
    joined.JoinVirtualMatrices({&left, &right}, {1}, {2}, 2);
    EXPECT_EQ(joined.GetSignalCount(), 3u);
    EXPECT_EQ(joined.GetSourceConnector(1, video), studio->GetInputConnector(3, 1));
    EXPECT_EQ(joined.GetSourceConnector(1, lane2), rack->GetInputConnector(5, 2));
    EXPECT_EQ(joined.GetDestinationConnector(2, lane2), rack->GetOutputConnector(6, 2));
    EXPECT_EQ(joined.GetDestinationConnector(2, video), studio->GetOutputConnector(4, 1));
    EXPECT_EQ(joined.GetParticipantCount(), 2);
    // The joined VM takes its participants from the signals of both sides, and the rack has the
    // lower ID.
    EXPECT_EQ(joined.GetMasterQvNetID(), 0x100u);
    EXPECT_TRUE(joined.IsSourceChannelNumberFree(2));
}

TEST_F(VirtualMatrixSystem, FlagTargetsAndReport) {
    ExceptionAccumulator errors;
    // The definitions are loaded first because the flag names expected below depend on them.
    ASSERT_EQ(LoadPMFlagDefinitions(errors, test::kShippedDatabaseFile), 5u);
    auto vm = MakeVM();
    vm->SetSignalPMFlagsWord(0x11, lane1);
    PhysicalMatrixFlagTarget target(*lane1, *vm);
    EXPECT_EQ(target.GetMatrixName(), RackMatrix(1)->GetName());
    EXPECT_EQ(target.GetEnclosureName(), "Rack");
    std::vector<std::string> set;
    for (const BitFlag& f : target.GetFlags()) {
        // The list also contains flags that are off, so they are filtered here. The word 0x11 has
        // bits 0 and 4 set, which gives two names.
        if (f.GetValue()) set.push_back(f.GetName());
    }
    EXPECT_EQ(set, (std::vector<std::string>{"NO DM", "BREAKAWAY LOCK"}));

    VMReporter reporter;
    vm->Accept(reporter);
    // Must stop the test on failure, because the next line takes a reference to the first element.
    ASSERT_EQ(reporter.vms.size(), 1u);
    const VirtualMatrixReport& r = reporter.vms[0];
    EXPECT_EQ(r.participantCount, 2);
    EXPECT_EQ(Names(r.participants), (std::vector<std::string>{"Studio", "Rack"}));
    // No priorities were set on this VM, so the report carries the derived ones.
    EXPECT_EQ(r.participantPriorities, (ParticipantPriorityMap{{studio, 255}, {rack, 0}}));
    EXPECT_EQ(r.syncParticipants, (SyncParticipantMap{{studio, false}, {rack, false}}));
    EXPECT_EQ(r.pmFlags.at(lane1), 0x11u);
}

}  // namespace
}  // namespace qv
