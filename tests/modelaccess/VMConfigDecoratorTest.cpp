/*
 * Drives the decorator against a live VM that the fixture builds on the Studio and Rack enclosures
 * and hands to the model. A test sets the decorator's selection (enclosure, matrix, signal,
 * channel), calls an operation that works on that selection, then reads the outcome back both
 * through the decorator and directly from the VM. The order matters: the enclosure comes before
 * the matrix looked up in it, and signals must be in the VM before the decorator is built. Pattern
 * tests fill whole channel ranges from rows of connector numbers and compare the VM with a clone
 * taken beforehand to show that a refused pattern leaves no trace.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "foundation/SourceFileIds.h"
#include "hwdb/HardwareDatabase.h"
#include "model/Connector.h"
#include "model/VMError.h"
#include "model/VMTestSupport.h"
#include "model/VirtualMatrix.h"
#include "modelaccess/TwoEnclosures.h"
#include "modelaccess/VMConfigDecorator.h"

// The VM editing decorator over the two enclosures of the shipped database:
// selection, queries, connector candidates, changes through the selection and
// connector patterns.

namespace qv {
namespace {

using test::vm::RaisedBy;
using test::vm::VMReporter;
using Numbers = std::vector<std::int32_t>;
using Strings = std::vector<std::string>;

constexpr ChannelDirection kSource = ChannelDirection::Source;
constexpr ChannelDirection kDestination = ChannelDirection::Destination;

// Each test starts with a fresh VM numbered 3 in the model. The tests reach that VM on two ways,
// through a decorator they build themselves and through the raw pointer kept here, so that the
// decorator's answers can be checked against the VM's own state.
class VMConfigDecoratorTest : public test::TwoEnclosures {
protected:
    void SetUp() override {
        test::TwoEnclosures::SetUp();
        // A fatal assertion in the base class leaves only the base's SetUp, so without this check
        // the code below would go on with enclosures that may not have been set up.
        if (HasFatalFailure()) return;
        stereoLeft = SignalCatalogue::Instance().FindStandardSignal("L");
        ASSERT_NE(stereoLeft, nullptr);
        // VM 3: video and audio on the studio's matrix, lanes 1 and 2 on the
        // rack's first two paths, left stereo not yet associated; channel
        // pairs 1 to 3.
        auto show = std::make_unique<VirtualMatrix>(3, "Show", "Show label",
                                                    SignalMatrixMap{{video, StudioMatrix()},
                                                                    {audio, StudioMatrix()},
                                                                    {stereoLeft, nullptr},
                                                                    {lane1, RackMatrix(1)},
                                                                    {lane2, RackMatrix(2)}});
        show->AddChannelPairs({1, 2, 3});
        // The raw pointer is taken before the move, since the unique_ptr is empty afterwards and
        // the model then owns the VM.
        vm = show.get();
        ASSERT_TRUE(model.InsertNode(std::move(show)));
    }

    // The decorator with the enclosure, matrix (by number), signal and
    // channel selected.
    static void Select(VMConfigDecorator& d, const std::string& enclosure, std::int32_t matrix,
                       const std::string& signal, std::int32_t channel = 1) {
        d.SelectEnclosure(enclosure);
        // The number is looked up in the enclosure selected just above, so the two lines cannot
        // change places. A failed assertion leaves this helper only: the calling test goes on with
        // its earlier signal and channel.
        ASSERT_TRUE(d.SelectMatrixByNumber(matrix));
        d.SelectSignal(signal);
        d.SetChannel(channel);
    }

    // Expects the VM to hold exactly what the snapshot holds.
    void ExpectUnchanged(const std::unique_ptr<ConfigNode>& snapshot, const char* what) const {
        // The cast is unchecked, so the snapshot must come from Clone() of a VirtualMatrix.
        EXPECT_TRUE(vm->IsEqual(static_cast<const VirtualMatrix&>(*snapshot))) << what;
    }

    // Borrowed from the signal catalogue and not deleted here; it starts in the VM without a
    // matrix, which the association tests build on.
    ZoSignal* stereoLeft = nullptr;
    // Not owned: valid as long as the model keeps the node. A test may point it at another VM, and
    // ExpectUnchanged then compares that one.
    VirtualMatrix* vm = nullptr;
};

TEST_F(VMConfigDecoratorTest, Selection) {
    // Switched off first so that the expectation below can only be met by the decorator's
    // constructor, whose last argument sets the check.
    vm->SetCheckDuplicateConnectors(false);
    VMConfigDecorator d(model, *vm, true);
    EXPECT_TRUE(vm->ChecksDuplicateConnectors());

    d.SelectEnclosure("Nowhere");
    EXPECT_EQ(d.GetSelectedEnclosure(), nullptr);
    // With no enclosure selected, both ways of choosing a matrix answer false.
    EXPECT_FALSE(d.SelectMatrix(StudioMatrix()->GetName()));
    EXPECT_FALSE(d.SelectMatrixByNumber(1));
    EXPECT_EQ(d.GetSelectedMatrix(), nullptr);

    d.SelectEnclosure("Studio");
    EXPECT_EQ(d.GetSelectedEnclosureName(), "Studio");
    EXPECT_EQ(d.GetSelectedMatrixNumber(), 0);  // an enclosure but no matrix
    EXPECT_EQ(d.GetSelectedMatrixSignalPath(), 0);
    // The result only tells that there was an enclosure to search: an unknown name still answers
    // true and leaves no matrix selected. Callers must look at GetSelectedMatrix to learn whether
    // the name was found.
    EXPECT_TRUE(d.SelectMatrix("No such matrix"));
    EXPECT_EQ(d.GetSelectedMatrix(), nullptr);
    EXPECT_TRUE(d.SelectMatrix(StudioMatrix()->GetName()));
    EXPECT_EQ(d.GetSelectedMatrix(), StudioMatrix());

    // Another enclosure leaves the matrix as it was; a matrix by number.
    d.SelectEnclosure("Rack");
    EXPECT_EQ(d.GetSelectedMatrix(), StudioMatrix());
    // On the Rack the matrix number and the signal path coincide: matrix 3 lies on path 3.
    EXPECT_TRUE(d.SelectMatrixByNumber(3));
    EXPECT_EQ(d.GetSelectedMatrixName(), RackMatrix(3)->GetName());
    EXPECT_EQ(d.GetSelectedMatrixNumber(), 3);
    EXPECT_EQ(d.GetSelectedMatrixSignalPath(), 3);
    d.SelectEnclosure("Nowhere");
    // The number reads 0 once the enclosure is gone, although matrix 3 had been chosen before.
    EXPECT_EQ(d.GetSelectedMatrixNumber(), 0);

    // Channel numbers outside 1..65535 keep the previous one.
    EXPECT_EQ(d.GetChannel(), 0);
    // Only the first value is accepted: 2 is stored, then 0, -4 and 65536 are ignored one after
    // the other, so 2 remains. The initial 0 therefore marks a channel that was never set.
    for (const std::int32_t number : {2, 0, -4, 65536}) d.SetChannel(number);
    EXPECT_EQ(d.GetChannel(), 2);
    d.SetChannel(65535);
    EXPECT_EQ(d.GetChannel(), 65535);

    EXPECT_EQ(d.FindSignal(""), nullptr);
    EXPECT_EQ(d.FindSignal("QJ2"), lane2);
    d.SelectSignal("QJ1");
    EXPECT_EQ(d.GetSelectedSignalName(), "QJ1");
    // The VM holds no QJ3, and selecting it drops QJ1. An unknown signal clears the selection,
    // whereas a bad channel number keeps the old one.
    d.SelectSignal("QJ3");
    EXPECT_EQ(d.GetSelectedSignal(), nullptr);
}

TEST_F(VMConfigDecoratorTest, Queries) {
    VMConfigDecorator d(model, *vm, false);
    EXPECT_FALSE(vm->ChecksDuplicateConnectors());
    EXPECT_EQ(d.GetVMName(), "Show");
    EXPECT_EQ(d.GetVMNumber(), 3);
    // The model's operations of the same names still answer.
    EXPECT_EQ(d.GetVMName(3), "Show");
    EXPECT_EQ(d.GetVMNumber("Show"), 3);

    // The signals as the VM held them when the decorator was built.
    ZoSignal* green = SignalCatalogue::Instance().FindStandardSignal("G");
    // Added behind the decorator's back: the VM now has six signals, but the decorator goes on
    // listing the five it found at construction and does not find G.
    vm->AddSignal(green, nullptr);
    NameList names;
    d.GetSignalNames(names);
    EXPECT_EQ(names, (Strings{"V", "A", "L", "QJ1", "QJ2"}));
    EXPECT_EQ(d.FindSignal("G"), nullptr);
    EXPECT_EQ(d.GetSignalTypeText("QJ1"),
              HardwareDatabase::SignalTypeText(ConnectorSignalType_QJ_1));
    EXPECT_EQ(d.GetSignalTypeText("G"), "");

    EXPECT_EQ(d.GetSignalMatrixName("QJ2"), RackMatrix(2)->GetName());
    // An empty name has two causes here: L is known but has no matrix, while G is unknown to the
    // decorator. GetSignalMatrix tells them apart, with null for L and an error for G.
    EXPECT_EQ(d.GetSignalMatrixName("L"), "");
    EXPECT_EQ(d.GetSignalMatrixName("G"), "");
    EXPECT_EQ(d.GetSignalMatrix("V"), StudioMatrix());
    EXPECT_EQ(d.GetSignalMatrix("L"), nullptr);
    const auto raised = RaisedBy([&] { d.GetSignalMatrix("G"); });
    EXPECT_EQ(raised.errorClass, ErrorClass_UnknownQvError);
    EXPECT_EQ(raised.text, "error: invalid signalName");

    d.SelectEnclosure("Studio");
    EXPECT_EQ(d.GetEnclosureInputCount(), 32);
    EXPECT_EQ(d.GetEnclosureOutputCount(), 32);
    d.SelectEnclosure("Rack");
    // The Rack answers 16 although it has four matrices, so the count is not a sum over the paths.
    EXPECT_EQ(d.GetEnclosureInputCount(), 16);
    // The list still holds the signal names from above; emptying it makes the size below count
    // matrices alone.
    names.clear();
    d.GetMatrixNames(names);
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names[3], RackMatrix(4)->GetName());

    // Signals of the current signal's type on the current matrix.
    Select(d, "Studio", 1, "A");
    // V sits on the same Studio matrix but is of another type, so A alone is counted.
    EXPECT_EQ(d.CountAssignmentsInMatrix(), 1);
    Select(d, "Rack", 2, "QJ2");
    EXPECT_EQ(d.CountAssignmentsInMatrix(), 1);
    // QJ2 is associated with matrix 2. Moving the selection to matrix 3 changes the place that is
    // counted, not the association, hence 0.
    Select(d, "Rack", 3, "QJ2");
    EXPECT_EQ(d.CountAssignmentsInMatrix(), 0);

    ParticipantPriorityMap priorities;
    d.GetParticipantPriorities(priorities);
    EXPECT_EQ(priorities, (ParticipantPriorityMap{{studio, 255}, {rack, 0}}));
    VMReporter reporter;
    d.VisitVM(reporter);
    EXPECT_EQ(reporter.events.front(), "vm Show");
    EXPECT_EQ(reporter.events.size(), 7u);  // the VM and six channels
}

TEST_F(VMConfigDecoratorTest, ChannelsAndTheirNames) {
    VMConfigDecorator d(model, *vm, true);
    d.SetChannel(1);
    EXPECT_TRUE(d.SetSourceChannelName("Cam"));
    // An empty name is refused and the channel keeps the one it has, as the query for channel 1
    // further down shows.
    EXPECT_FALSE(d.SetSourceChannelName(""));
    EXPECT_TRUE(d.SetDestinationChannelName("Mon"));
    d.SetChannel(2);
    EXPECT_FALSE(d.SetSourceChannelName("Cam"));  // another channel bears it
    // Names are unique within one direction only: source 1 is called Cam already, and destination
    // 2 may still take the name.
    EXPECT_TRUE(d.SetDestinationChannelName("Cam"));
    d.SetChannel(9);
    // Channel 9 does not exist. Naming it answers false, without raising an error and without
    // creating the channel.
    EXPECT_FALSE(d.SetSourceChannelName("Nine"));
    EXPECT_EQ(d.GetSourceChannelName(), "");

    d.SetChannel(1);
    EXPECT_EQ(d.GetSourceChannelName(), "Cam");
    EXPECT_EQ(d.GetDestinationChannelName(), "Mon");
    EXPECT_EQ(d.GetSourceChannelName(3, 1), "Cam");  // the model's query
    // Cam names source 1 and destination 2 at this point, so the answer 1 depends on the order of
    // the search.
    EXPECT_EQ(d.GetChannelNumberByName("Cam"), 1);   // sources first
    EXPECT_EQ(d.GetChannelNumberByName("Mon"), 1);
    EXPECT_EQ(d.GetChannelNumberByName("Nobody"), 0);
    NameList names;
    d.GetDestinationChannelNames(names);
    // Destination 3 was given no name and shows its default, built from a prefix and the number
    // padded to four digits.
    EXPECT_EQ(names, (Strings{"Mon", "Cam", "O_Ch:0003"}));

    // Leaves sources 1 and 3. The lowest gap is filled first, so the next two sources become 2 and
    // 4, while the destinations 1 to 3 have no gap and go straight on to 4.
    vm->RemoveSourceChannel(2);
    EXPECT_EQ(d.NextFreeChannelNumber(kSource), 2);
    EXPECT_EQ(d.AddChannel(kSource), 2);
    EXPECT_EQ(d.AddChannel(kSource), 4);
    EXPECT_EQ(d.AddChannel(kDestination), 4);
    NumberList numbers;
    d.GetSourceChannels(numbers);
    // The list follows the order of insertion, not of numbers: the new channel 2 stands behind 3.
    EXPECT_EQ(numbers, (NumberList{1, 3, 2, 4}));
    EXPECT_EQ(d.GetSourceChannelCount(), 4);
    EXPECT_EQ(d.GetDestinationChannelCount(), 4);
    // A channel added later still gets an entry for each of the VM's five signals.
    EXPECT_EQ(vm->GetSourceChannel(4)->GetSignalCount(), 5u);
}

TEST_F(VMConfigDecoratorTest, AssigningThroughTheSelection) {
    VMConfigDecorator d(model, *vm, true);
    // Without an enclosure or a signal nothing happens.
    d.SetChannel(2);
    d.SelectSignal("V");
    EXPECT_FALSE(d.AssignSourceConnector(4));
    EXPECT_FALSE(d.UnassignSourceConnector("anything"));
    EXPECT_TRUE(vm->IsSourceChannelUnassigned(2));

    Select(d, "Studio", 1, "V", 2);
    // The caller gives just the connector number; the enclosure, the path, the signal and the
    // channel come from the selection, so input 4 of Studio on path 1 ends up as V of source 2.
    EXPECT_TRUE(d.AssignSourceConnector(4));
    const Connector* input4 = studio->GetInputConnector(4, 1);
    EXPECT_EQ(vm->GetSourceConnector(2, video), input4);
    EXPECT_EQ(d.GetSourceConnectorName("V"), input4->GetName());
    EXPECT_EQ(d.GetSourceConnectorNumber("V"), 4);
    EXPECT_EQ(d.GetSourceConnectorEnclosureName("V"), "Studio");
    // Lookups of a signal without a connector answer with an empty name or the number 0 and raise
    // nothing.
    EXPECT_EQ(d.GetSourceConnectorName("A"), "");
    EXPECT_EQ(d.GetDestinationConnectorNumber("V"), 0);

    // The VM's own errors pass to the caller.
    d.SetChannel(3);
    // Input 4 already serves source 2, and the decorator was built with the duplicate check on.
    EXPECT_EQ(RaisedBy([&] { d.AssignSourceConnector(4); }).type,
              VMError::ErrorType_InvalidConnectorNumber);  // used, duplicates checked
    d.SetChannel(9);
    // Connector 5 is free, so the missing channel 9 is the one thing that can be wrong.
    EXPECT_EQ(RaisedBy([&] { d.AssignSourceConnector(5); }).type,
              VMError::ErrorType_InvalidChannelNumber);

    // A lane on the rack's second path: the matrix gives the path.
    Select(d, "Rack", 2, "QJ2", 1);
    EXPECT_TRUE(d.AssignDestinationConnector(5));
    const Connector* output5 = rack->GetOutputConnector(5, 2);
    EXPECT_EQ(vm->GetDestinationConnector(1, lane2), output5);
    EXPECT_EQ(d.GetDestinationConnectorEnclosureName("QJ2"), "Rack");

    // Connectors are removed by name, and a name that fits nothing answers false while the
    // assignment stays.
    EXPECT_FALSE(d.UnassignDestinationConnector("No such connector"));
    EXPECT_TRUE(d.UnassignDestinationConnector(output5->GetName()));
    EXPECT_EQ(vm->GetDestinationConnector(1, lane2), nullptr);
    // The selection must go back to the place where input 4 was assigned, because removal works on
    // the selection too.
    Select(d, "Studio", 1, "V", 2);
    EXPECT_TRUE(d.UnassignSourceConnector(input4->GetName()));
    EXPECT_TRUE(vm->IsSourceChannelUnassigned(2));
}

TEST_F(VMConfigDecoratorTest, ClearingChannelsKeepsNumbersAndNames) {
    VMConfigDecorator d(model, *vm, true);
    ASSERT_TRUE(vm->SetSourceChannelName(2, "Cam"));
    ASSERT_TRUE(vm->SetSourceChannelLabel(2, "Camera two"));
    Select(d, "Studio", 1, "V", 2);
    // Sets up more than one thing to clear: source 2 gets V on input 1 and A on input 17, source 3
    // gets A on input 18, and destination 2 gets V on output 1.
    d.AssignSourceConnector(1);
    d.AssignDestinationConnector(1);
    d.SelectSignal("A");
    d.AssignSourceConnector(17);
    d.SetChannel(3);
    d.AssignSourceConnector(18);

    // The selection now stands at channel 3 and signal A, yet channel 2 with both its signals is
    // emptied as well, so clearing does not follow the selection.
    d.ClearSourceChannels();
    for (const std::uint16_t n : {1, 2, 3}) EXPECT_TRUE(vm->IsSourceChannelUnassigned(n)) << n;
    EXPECT_EQ(test::vm::SourceNumbers(*vm), (std::vector<std::uint16_t>{1, 2, 3}));
    EXPECT_EQ(vm->GetSourceChannelName(2), "Cam");
    EXPECT_EQ(vm->GetSourceChannelLabel(2), "Camera two");
    // Clearing takes the connectors out but leaves the five signal entries in the channel.
    EXPECT_EQ(vm->GetSourceChannel(2)->GetSignalCount(), 5u);
    // The output survives, since the two directions are cleared separately.
    EXPECT_EQ(vm->GetDestinationConnector(2, video), studio->GetOutputConnector(1, 1));

    d.ClearDestinationChannels();
    EXPECT_TRUE(vm->IsDestinationChannelUnassigned(2));
}

TEST_F(VMConfigDecoratorTest, SignalsAndMatrices) {
    VMConfigDecorator d(model, *vm, true);
    EXPECT_FALSE(d.AssociateSignal());
    EXPECT_FALSE(d.DissociateSignal());
    d.ResetSignal();  // nothing without a signal

    // Left stereo has no matrix yet; associating needs a matrix.
    d.SelectSignal("L");
    EXPECT_FALSE(d.AssociateSignal());
    Select(d, "Studio", 1, "L");
    // A is on this matrix as well but is of another type, and L itself has no matrix yet. After
    // the association below the count becomes 1.
    EXPECT_EQ(d.CountAssignmentsInMatrix(), 0);
    EXPECT_TRUE(d.AssociateSignal());
    EXPECT_EQ(d.GetSignalMatrixName("L"), StudioMatrix()->GetName());
    EXPECT_EQ(d.CountAssignmentsInMatrix(), 1);
    EXPECT_TRUE(d.DissociateSignal());
    EXPECT_EQ(d.GetSignalMatrix("L"), nullptr);

    // Resetting drops connectors, matrix and flag word; the signal stays.
    Select(d, "Rack", 1, "QJ1", 1);
    d.AssignSourceConnector(3);
    // Set directly on the VM so that the reset has a flag word to drop besides the connector and
    // the matrix.
    vm->SetSignalPMFlagsWord(0x10, lane1);
    d.ResetSignal();
    EXPECT_EQ(vm->GetSignalCount(), 5u);
    EXPECT_EQ(d.GetSignalMatrix("QJ1"), nullptr);
    EXPECT_EQ(vm->GetSourceConnector(1, lane1), nullptr);
    EXPECT_EQ(vm->GetSignalPMFlags(lane1), 0u);

    d.SetSync(true);
    EXPECT_TRUE(d.IsSync());
    // Priority 0 for both participants at once is refused; given to Studio alone it is accepted.
    EXPECT_FALSE(d.SetParticipantPriorities({{studio, 0}, {rack, 0}}));
    EXPECT_TRUE(d.SetParticipantPriorities({{studio, 0}}));
    EXPECT_EQ(vm->GetMasterQvNetID(), 0x200u);
    EXPECT_TRUE(d.SetSyncParticipants({{studio, true}}));
    SyncParticipantMap sync;
    d.GetSyncParticipants(sync);
    EXPECT_EQ(sync, (SyncParticipantMap{{studio, true}}));
}

TEST_F(VMConfigDecoratorTest, UpdateNodeByNameAndKind) {
    VMConfigDecorator d(model, *vm, true);
    VirtualMatrix renamed(*vm, true);
    // The qualified name calls the base class's SetName directly, whatever VirtualMatrix itself
    // declares under that name.
    renamed.ConfigNode::SetName("Stage");
    ExceptionAccumulator errors;
    // The name fits but the kind does not. Nothing is updated and nothing is reported, as the
    // check for an empty accumulator after the next call covers both calls.
    d.UpdateNode("Show", ZoCoreRootNode_Torvane, renamed, errors);  // no such node
    EXPECT_EQ(vm->GetName(), "Show");
    d.UpdateNode("Show", ZoCoreRootNode_VirtualMatrix, renamed, errors);
    EXPECT_EQ(vm->GetName(), "Stage");
    EXPECT_TRUE(errors.IsEmpty());
    // The node must now be addressed by its new name. It already equals the given VM, which earns
    // a warning instead of a second update.
    d.UpdateNode("Stage", ZoCoreRootNode_VirtualMatrix, renamed, errors);
    ASSERT_EQ(errors.Count(), 1);
    EXPECT_STREQ(errors.Errors().front()->GetText(),
                 "warning: Operation is redundant, request ignored");
}

TEST_F(VMConfigDecoratorTest, ConnectorCandidates) {
    VMConfigDecorator d(model, *vm, true);
    ASSERT_TRUE(vm->AssociateSignal(stereoLeft, StudioMatrix()));
    // Audio input 17 and output 17 carry mono audio; output 18 carries left
    // stereo.
    vm->AssignConnector(kSource, 1, studio, audio, 17, 1);
    vm->AssignConnector(kDestination, 1, studio, audio, 17, 1);
    vm->AssignConnector(kDestination, 2, studio, stereoLeft, 18, 1);

    // Lists the numbers from one bound to the other, both included, leaving out one of them.
    // Connector lists start at 1, so the default 0 leaves out nothing; range(17, 32, 18) gives 17
    // and 19 to 32.
    const auto range = [](std::int32_t from, std::int32_t to, std::int32_t skip = 0) {
        Numbers numbers;
        for (std::int32_t n = from; n <= to; ++n) {
            if (n != skip) numbers.push_back(n);
        }
        return numbers;
    };
    // One query under one setting: the loop sets strictness and signal from the case, then calls
    // the stored function, which picks one of the list queries.
    struct Case {
        const char* what;
        bool strict;
        const char* signal;
        std::function<void(VMConfigDecorator&, Numbers&)> list;
        Numbers expected;
    };
    using D = VMConfigDecorator;
    // On Studio's matrix the connectors 1 to 16 suit V and 17 to 32 suit A. The matching lists pay
    // no heed to use, while the available lists leave out connectors already taken. For L that
    // means input 17 is missing because A uses it, but of the outputs only 18, which carries L
    // itself.
    const Case cases[] = {
        // An input used for any signal is not offered again...
        {"available inputs, other signal", false, "L",
         [](D& x, Numbers& n) { x.GetAvailableInputConnectors(n); }, range(18, 32)},
        {"matching inputs", false, "L", [](D& x, Numbers& n) { x.GetMatchingInputConnectors(n); },
         range(17, 32)},
        // ...while an output carrying another signal is.
        {"available outputs, other signal", false, "L",
         [](D& x, Numbers& n) { x.GetAvailableOutputConnectors(n); }, range(17, 32, 18)},
        {"available outputs, same signal", false, "A",
         [](D& x, Numbers& n) { x.GetAvailableOutputConnectors(n); }, range(18, 32)},
        {"matching outputs", false, "A", [](D& x, Numbers& n) { x.GetMatchingOutputConnectors(n); },
         range(17, 32)},
        // The audio board supports stereo without having it: strict matching
        // offers none of its connectors for left stereo.
        {"strict, supported only",
         true,
         "L",
         [](D& x, Numbers& n) { x.GetMatchingInputConnectors(n); },
         {}},
        {"strict, the connector's type", true, "A",
         [](D& x, Numbers& n) { x.GetAvailableInputConnectors(n); }, range(18, 32)},
        {"video", false, "V", [](D& x, Numbers& n) { x.GetAvailableInputConnectors(n); },
         range(1, 16)},
    };
    for (const Case& c : cases) {
        d.SetStrictSignalMatching(c.strict);
        Select(d, "Studio", 1, c.signal);
        Numbers numbers;
        c.list(d, numbers);
        EXPECT_EQ(numbers, c.expected) << c.what;
    }

    // Without a current matrix (or signal) every list stays empty.
    VMConfigDecorator fresh(model, *vm, true);
    // An enclosure and a signal are chosen but no matrix, so all four queries must leave the list
    // empty. The last call turns it round, with a matrix but no signal.
    fresh.SelectEnclosure("Studio");
    fresh.SelectSignal("A");
    Numbers none;
    fresh.GetAvailableInputConnectors(none);
    fresh.GetAvailableOutputConnectors(none);
    fresh.GetMatchingInputConnectors(none);
    fresh.GetMatchingOutputConnectors(none);
    ASSERT_TRUE(fresh.SelectMatrixByNumber(1));
    fresh.SelectSignal("");
    fresh.GetMatchingInputConnectors(none);
    EXPECT_TRUE(none.empty());
}

// --- Connector patterns ----------------------------------------------------------

class ConnectorPatternTest : public VMConfigDecoratorTest {
protected:
    // Builds one row of a pattern: one signal on one matrix, with the connector at position i
    // meant for the channel i places after the first of the range.
    ConnectorPatternRow StudioRow(const char* signal, Numbers connectors) const {
        return {"Studio", StudioMatrix()->GetName(), signal, std::move(connectors)};
    }
    // The Rack has a matrix for each path, so the path chosen here decides where the numbers are
    // looked up.
    ConnectorPatternRow RackRow(int path, const char* signal, Numbers connectors) const {
        return {"Rack", RackMatrix(path)->GetName(), signal, std::move(connectors)};
    }
};

TEST_F(ConnectorPatternTest, ARangeWithAnAssignedChannelChangesNothing) {
    VMConfigDecorator d(model, *vm, true);
    vm->AddChannelPairs({6});
    // Source 6 and destination 2 each get a connector, so that one channel stands in the way in
    // either direction.
    vm->AssignConnector(kSource, 6, studio, video, 9, 1);
    vm->AssignConnector(kDestination, 2, studio, video, 9, 1);
    const auto before = vm->Clone();

    ExceptionAccumulator errors;
    const ConnectorPattern pattern{StudioRow("V", {1, 2, 3})};
    // Covers the channels 5, 6 and 7, of which just 6 is assigned. Channels 5 and 7 do not exist,
    // and the comparison below shows that neither was created before the refusal.
    EXPECT_FALSE(d.ApplyConnectorPattern(5, 3, kSource, pattern, errors));
    EXPECT_FALSE(d.ApplyConnectorPattern(1, 3, kDestination, pattern, errors));
    ExpectUnchanged(before, "assigned channel in the range");
    ASSERT_EQ(errors.Count(), 2);
    const auto& source = static_cast<const VMError&>(*errors.Errors()[0]);
    EXPECT_EQ(ErrorTypeOf(source), VMError::ErrorType_InvalidSourceChannel);
    EXPECT_EQ(source.GetLocationCode(), 220610643);
    EXPECT_EQ(source.GetVirtualMatrix(), vm);
    EXPECT_STREQ(source.GetText(),
                 "error: Invalid Source Channel number 6 named I_Ch:0006 on virtual matrix Show "
                 "with input height 4");
    const auto& destination = static_cast<const VMError&>(*errors.Errors()[1]);
    EXPECT_EQ(ErrorTypeOf(destination), VMError::ErrorType_InvalidDestinationChannel);
    EXPECT_EQ(destination.GetLocationCode(), 220610649);
}

TEST_F(ConnectorPatternTest, FailuresChangeNothing) {
    vm->AssociateSignal(stereoLeft, StudioMatrix());
    VMConfigDecorator d(model, *vm, true);
    // Expects failure every time; the errors member tells how many entries the accumulator must
    // gain. A pattern that cannot be resolved just answers false, while a bad channel range adds
    // one entry as well.
    struct Case {
        const char* what;
        std::uint16_t first;
        std::uint16_t count;
        ConnectorPattern pattern;
        bool strict = false;
        std::size_t errors = 0;
    };
    // Most cases start at channel 4, which the fixture lacks: no assigned channel can cause the
    // refusal, and a channel created too early would show up in the comparison. In the first case
    // three channels are asked for but the A row has two connectors. The last case would need
    // channel 65536.
    const Case cases[] = {
        {"a row shorter than the range",
         4,
         3,
         {StudioRow("V", {1, 2, 3}), StudioRow("A", {17, 18})}},
        {"no such enclosure", 4, 1, {{"Nowhere", StudioMatrix()->GetName(), "V", {1}}}},
        {"no such matrix", 4, 1, {{"Studio", "No such matrix", "V", {1}}}},
        {"a matrix of another enclosure", 4, 1, {{"Rack", StudioMatrix()->GetName(), "V", {1}}}},
        {"no such signal", 4, 1, {StudioRow("QJ3", {1})}},
        {"no such connector", 4, 1, {StudioRow("V", {33})}},
        {"connector 0", 4, 1, {StudioRow("V", {0})}},
        {"a connector not matching the signal", 4, 1, {StudioRow("V", {17})}},
        {"supported but not the type, strict", 4, 1, {StudioRow("L", {20})}, true},
        {"one signal twice", 4, 1, {StudioRow("V", {1}), StudioRow("V", {2})}},
        {"one connector for two signals", 4, 1, {StudioRow("A", {20}), StudioRow("L", {20})}},
        {"a range from channel 0", 0, 2, {StudioRow("V", {1, 2})}, false, 1},
        {"a range beyond 65535", 65535, 2, {StudioRow("V", {1, 2})}, false, 1},
    };
    for (const Case& c : cases) {
        d.SetStrictSignalMatching(c.strict);
        // Taken anew for each case, so that a change is blamed on the case that made it.
        const auto before = vm->Clone();
        ExceptionAccumulator errors;
        EXPECT_FALSE(d.ApplyConnectorPattern(c.first, c.count, kSource, c.pattern, errors))
            << c.what;
        ExpectUnchanged(before, c.what);
        EXPECT_EQ(errors.Count(), static_cast<int>(c.errors)) << c.what;
    }

    // Supported types pass without strict matching; an empty range does
    // nothing.
    d.SetStrictSignalMatching(false);
    ExceptionAccumulator errors;
    // The same row fails above under strict matching. Here it succeeds and creates source 4.
    EXPECT_TRUE(d.ApplyConnectorPattern(4, 1, kSource, {StudioRow("L", {20})}, errors));
    EXPECT_EQ(vm->GetSourceConnector(4, stereoLeft), studio->GetInputConnector(20, 1));
    const auto before = vm->Clone();
    // Channel 0 is refused in a real range, but with a count of 0 there is no channel to check and
    // the call succeeds.
    EXPECT_TRUE(d.ApplyConnectorPattern(0, 0, kSource, {StudioRow("V", {})}, errors));
    ExpectUnchanged(before, "an empty range");
    EXPECT_TRUE(errors.IsEmpty());
}

TEST_F(ConnectorPatternTest, ExistingEmptyChannelsTakeThePattern) {
    VMConfigDecorator d(model, *vm, true);
    ASSERT_TRUE(vm->SetDestinationChannelName(3, "Monitor"));
    ASSERT_TRUE(vm->SetDestinationChannelLabel(3, "Wall monitor"));
    ExceptionAccumulator errors;
    // Channels 2 and 3 exist without connectors, 4 and 5 do not exist.
    ASSERT_TRUE(d.ApplyConnectorPattern(
        2, 4, kDestination, {StudioRow("V", {1, 2, 3, 4}), RackRow(2, "QJ2", {9, 10, 11, 12})},
        errors));
    EXPECT_TRUE(errors.IsEmpty());
    // Position i of a row belongs to channel 2 + i: channel 2 takes Studio output 1 and Rack
    // output 9, channel 5 takes 4 and 12, which gives n - 1 and n + 7.
    for (std::uint16_t n = 2; n <= 5; ++n) {
        EXPECT_EQ(vm->GetDestinationConnector(n, video), studio->GetOutputConnector(n - 1, 1)) << n;
        EXPECT_EQ(vm->GetDestinationConnector(n, lane2), rack->GetOutputConnector(n + 7, 2)) << n;
        // No row names A, so it stays without a connector, though the channel has an entry for it.
        EXPECT_EQ(vm->GetDestinationConnector(n, audio), nullptr) << n;
        EXPECT_EQ(vm->GetDestinationChannel(n)->GetSignalCount(), 5u) << n;
    }
    EXPECT_EQ(test::vm::DestinationNumbers(*vm), (std::vector<std::uint16_t>{1, 2, 3, 4, 5}));
    // Channel 3 was filled in place and not replaced, since its name and label are still there.
    EXPECT_EQ(vm->GetDestinationChannelName(3), "Monitor");
    EXPECT_EQ(vm->GetDestinationChannelLabel(3), "Wall monitor");
    EXPECT_TRUE(vm->IsDestinationChannelUnassigned(1));
    EXPECT_EQ(test::vm::SourceNumbers(*vm), (std::vector<std::uint16_t>{1, 2, 3}));
    // The selection keeps the last row.
    EXPECT_EQ(d.GetSelectedEnclosureName(), "Rack");
    EXPECT_EQ(d.GetSelectedSignalName(), "QJ2");
}

// One pattern over both enclosures, checked connector by connector.
TEST_F(ConnectorPatternTest, APatternOverTwoEnclosures) {
    // A VM without channels beside the fixture's.
    auto stage = std::make_unique<VirtualMatrix>(4, "Stage", "Stage label",
                                                 SignalMatrixMap{{video, StudioMatrix()},
                                                                 {audio, StudioMatrix()},
                                                                 {lane1, RackMatrix(1)},
                                                                 {lane2, RackMatrix(2)}});
    // From here on the fixture's pointer means the new VM; the one named Show stays in the model
    // untouched.
    vm = stage.get();
    ASSERT_TRUE(model.InsertNode(std::move(stage)));
    VMConfigDecorator d(model, *vm, true);
    d.SetStrictSignalMatching(true);

    // One signal with its place and its connectors; the entry at index n - 1 of either list
    // belongs to channel n.
    struct Expected {
        ZoSignal* signal;
        Enclosure* enclosure;
        int path;
        Numbers inputs;
        Numbers outputs;
    };
    // Inputs and outputs run differently for each signal, so swapped directions, rows or channels
    // would show. V and A share a matrix and therefore keep to 1 to 16 and 17 to 32.
    const Expected expected[] = {
        {video, studio, 1, {1, 2, 3, 4, 5}, {16, 15, 14, 13, 12}},
        {audio, studio, 1, {17, 19, 21, 23, 25}, {32, 31, 30, 29, 28}},
        {lane1, rack, 1, {1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}},
        {lane2, rack, 2, {16, 14, 12, 10, 8}, {1, 2, 3, 4, 5}},
    };
    // Turns the table into a pattern for one direction. The path also serves as the matrix number,
    // which holds for the matrices used here.
    const auto pattern = [&](bool outputs) {
        ConnectorPattern rows;
        for (const Expected& e : expected) {
            rows.push_back({e.enclosure->GetName(), e.enclosure->GetMatrix(e.path)->GetName(),
                            e.signal->GetName(), outputs ? e.outputs : e.inputs});
        }
        return rows;
    };
    ExceptionAccumulator errors;
    ASSERT_TRUE(d.ApplyConnectorPattern(1, 5, kSource, pattern(false), errors));
    ASSERT_TRUE(d.ApplyConnectorPattern(1, 5, kDestination, pattern(true), errors));
    EXPECT_TRUE(errors.IsEmpty()) << errors.Summary();

    for (std::uint16_t n = 1; n <= 5; ++n) {
        d.SetChannel(n);
        for (const Expected& e : expected) {
            // On channel 3, for example, V has input 3 and output 14, and QJ2 has input 12 and
            // output 3.
            const std::int32_t in = e.inputs[n - 1];
            const std::int32_t out = e.outputs[n - 1];
            const std::string signal = e.signal->GetName();
            const std::string where = signal + " on channel " + std::to_string(n);
            const Connector* input = e.enclosure->GetInputConnector(in, e.path);
            const Connector* output = e.enclosure->GetOutputConnector(out, e.path);
            // Stops before the pointers are used below in case a connector is missing on that
            // path.
            ASSERT_TRUE(input && output) << where;
            EXPECT_EQ(vm->GetSourceConnector(n, e.signal), input) << where;
            EXPECT_EQ(vm->GetDestinationConnector(n, e.signal), output) << where;
            EXPECT_EQ(input->GetSignalType(), e.signal->GetSignalType()) << where;
            EXPECT_EQ(input->GetSignalPath(), e.path) << where;
            EXPECT_EQ(d.GetSourceConnectorNumber(signal), in) << where;
            EXPECT_EQ(d.GetDestinationConnectorNumber(signal), out) << where;
            EXPECT_EQ(d.GetSourceConnectorEnclosureName(signal), e.enclosure->GetName()) << where;
            EXPECT_EQ(d.GetDestinationConnectorName(signal), output->GetName()) << where;
        }
    }
    EXPECT_TRUE(vm->AssertValid());
    EXPECT_EQ(vm->GetParticipantCount(), 2);

    // The used inputs are offered no more.
    Select(d, "Rack", 2, "QJ2");
    Numbers free;
    d.GetAvailableInputConnectors(free);
    // QJ2 uses inputs 8, 10, 12, 14 and 16 on path 2, which leaves eleven of sixteen. Inputs 1 to
    // 5 are still offered although QJ1 uses those numbers, because it does so on path 1.
    EXPECT_EQ(free, (Numbers{1, 2, 3, 4, 5, 6, 7, 9, 11, 13, 15}));

    // A second pattern over the same channels is refused.
    EXPECT_FALSE(d.ApplyConnectorPattern(5, 2, kSource, pattern(false), errors));
    EXPECT_EQ(errors.Count(), 1);
}

}  // namespace
}  // namespace qv
