// What the enclosure models do on the device network: which device operations
// they ask for, in which order, what they make of the answers, and what they
// do offline.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/ERError.h"
#include "foundation/ExceptionAccumulator.h"
#include "model/DeviceOperationsTestSupport.h"
#include "model/EightWMB.h"
#include "model/Halvex.h"
#include "model/Quillet.h"
#include "model/Saberin.h"
#include "model/SixteenW.h"
#include "model/Torvane.h"
#include "model/TorvaneRTV.h"
#include "modelaccess/EnclosureModelsTestSupport.h"
#include "modelaccess/ShippedHardware.h"

namespace qv {
namespace {

using test::device::DeviceScript;
using test::device::RecordingProgress;
using test::device::ScopedDeviceOperations;
using Calls = std::vector<std::string>;

// Runs the enclosure models' discovery and configuration against a scripted device layer.
// ScopedDeviceOperations puts the fixture's script in place; the script answers the requests and
// records them as text, while the progress object records titles, ranges and ticks. Calls and
// events pile up over a test, so they are cleared between phases where a fresh list is compared.
// Answers and optional values stay as set until the test changes them, which some later steps
// depend on. The expected lists fix the order of requests as well as their presence.
EnclosureRecord Record(const std::string& name, std::int32_t slots,
                       ZoCoreRootNode type = ZoCoreRootNode_Matrix) {
    return {name, "", slots, type, 0x100};
}

// GoogleTest builds a new fixture object for each test, so scripts, errors and events do not leak
// from one test into the next.
class EnclosureDeviceOperations : public test::ShippedHardware {
protected:
    DeviceScript script;
    ExceptionAccumulator errors;
    RecordingProgress progress;
};

// No ScopedDeviceOperations is made here, which is what offline means in this test. The
// configuration calls report success, Discover reports false, and neither leaves an error behind.
TEST_F(EnclosureDeviceOperations, OfflineNothingIsSent) {
    Torvane t(Record("T", 32, ZoCoreRootNode_Torvane), 18);
    test::Populate(t, 0x0101, 0x0102);
    EXPECT_TRUE(t.Configure(errors, progress));
    EXPECT_TRUE(t.ConfigureSerialPorts(errors, progress, 0));
    EXPECT_TRUE(t.ConfigureTopology(errors, progress));
    EXPECT_TRUE(t.DiscoverCenterBoards(errors, progress));
    // Discovery reads nothing, so the layout kept on the device is not read
    // either; the matrices are the boards' default.
    EXPECT_FALSE(t.Discover(errors, progress));
    EXPECT_EQ(t.GetMatrixCount(), 1);
    EXPECT_TRUE(errors.IsEmpty());
}

TEST_F(EnclosureDeviceOperations, PlainEnclosure) {
    ScopedDeviceOperations device(script);
    EightWMB e(Record("E", 16, ZoCoreRootNode_8WMBa));
    test::Populate(e, 0xC401, 0x8402);
    // The first read fails, yet the two reads after it are still expected: a failure makes the
    // result false without cutting the discovery short.
    script.answers["DiscoverSerialPorts"] = false;
    EXPECT_FALSE(e.Discover(errors, progress));
    EXPECT_EQ(script.calls,
              (Calls{"DiscoverSerialPorts E 0", "DiscoverEightWMBBoards E", "DiscoverBindings E"}));
    EXPECT_EQ(e.GetMatrixCount(), 1);  // made whatever the reads answered

    script.calls.clear();
    // Nine calls leave seven requests. Configure shows up as ConfigureDeviceName, while
    // ConfigureTopology and ConfigureDeviceDescription answer true without a request of their own.
    EXPECT_TRUE(e.Configure(errors, progress));
    EXPECT_TRUE(e.ConfigureSerialPorts(errors, progress, 2));
    EXPECT_TRUE(e.ClearNames(errors, progress));
    EXPECT_TRUE(e.ClearNamespace(errors));
    EXPECT_TRUE(e.ClearVMTables(errors));
    EXPECT_TRUE(e.ConfigureTopology(errors, progress));  // nothing to send
    EXPECT_TRUE(e.ConfigureDeviceDescription(errors, progress));
    EXPECT_TRUE(e.DiscoverCenterBoards(errors, progress));
    EXPECT_TRUE(e.DiscoverCPUBoards(errors, progress));
    EXPECT_EQ(script.calls, (Calls{"ConfigureDeviceName E", "ConfigureSerialPorts E 2",
                                   "ClearNames E", "ClearNamespace E", "ClearVMTables E",
                                   "DiscoverCenterBoards E", "DiscoverCPUBoards E"}));
}

TEST_F(EnclosureDeviceOperations, TorvaneDiscoversItsTopology) {
    ScopedDeviceOperations device(script);
    Torvane t(Record("T", 32, ZoCoreRootNode_Torvane), 18);
    test::Populate(t, 0x0101, 0x0102);
    // An 80x80 layout kept in the namespace gives three matrices, and the replication level is
    // then not asked for, as the call list shows.
    script.topology = NamespaceTopology{80, 80, 0};
    EXPECT_TRUE(t.Discover(errors, progress));
    EXPECT_EQ(script.calls,
              (Calls{"DiscoverSerialPorts T 0", "DiscoverBoards T", "DiscoverBindings T",
                     "GetTopologyInNamespace T"}));
    EXPECT_EQ(t.GetMatrixCount(), 3);
    // The range is 3 but two ticks suffice when the namespace answers; the fallback below produces
    // one event more.
    EXPECT_EQ(progress.events, (std::vector<std::string>{"title T : Discovering Topology", "clear",
                                                         "range 3", "tick", "tick"}));

    // Without the namespace: the replication level the device runs.
    script.calls.clear();
    progress.events.clear();
    // An empty optional stands for a namespace without a layout, which sends discovery on to the
    // replication level.
    script.topology.reset();
    script.replicationLevel = 1;
    EXPECT_TRUE(t.DiscoverTopology(errors, progress));
    EXPECT_EQ(script.calls, (Calls{"GetTopologyInNamespace T", "GetReplicationLevel T"}));
    // Level 1 replaces the three matrices made above by a single one of 128x128.
    EXPECT_EQ(test::MatrixShapes(t),
              (std::vector<test::MatrixShape>{{"Matrix 1", 1, 1, 128, 1, 128, 1, 1}}));
    EXPECT_EQ(progress.events.size(), 6u);

    // Neither: false, the matrices stay.
    script.replicationLevel.reset();
    // With both sources empty there is nothing to build from, so the matrix made from the
    // replication level must survive the failed call.
    EXPECT_FALSE(t.DiscoverTopology(errors, progress));
    EXPECT_EQ(t.GetMatrixCount(), 1);
}

TEST_F(EnclosureDeviceOperations, TorvaneKeepsItsLayoutInTheNamespace) {
    ScopedDeviceOperations device(script);
    Torvane t(Record("T", 32, ZoCoreRootNode_Torvane), 18);
    test::Populate(t, 0x0101, 0x0102);
    // The clear itself is sent and succeeds, but without a matrix there is no layout to write
    // afterwards, so the whole call is false. The progress stops after one tick of three for the
    // same reason.
    EXPECT_FALSE(t.ClearNames(errors, progress));  // no matrix, no layout
    EXPECT_EQ(script.calls, (Calls{"ClearNames T"}));
    EXPECT_EQ(progress.events,
              (std::vector<std::string>{"title T : Configuring Topology in Namespace", "clear",
                                        "range 3", "tick"}));

    // Gives the frame a layout that can be written: 80x80 with 2 is recorded below as 80x80r2,
    // after the clear.
    ASSERT_TRUE(t.CreateMatrixFactory()->CreateReplicatedMatrices(80, 80, 2));
    script.calls.clear();
    EXPECT_TRUE(t.ClearNames(errors, progress));
    EXPECT_EQ(script.calls, (Calls{"ClearNames T", "SetTopologyInNamespace T 80x80r2"}));

    // A failed clear writes no layout.
    script.calls.clear();
    // This answer stays false for the rest of the test; the two calls at the end do not depend on
    // it.
    script.answers["ClearNames"] = false;
    EXPECT_FALSE(t.ClearNames(errors, progress));
    EXPECT_EQ(script.calls, (Calls{"ClearNames T"}));

    script.calls.clear();
    // Unlike the plain enclosure, a Torvane has a topology request of its own. It does not write
    // the namespace layout, which belongs to ClearNames.
    EXPECT_TRUE(t.ConfigureTopology(errors, progress));
    EXPECT_TRUE(t.Configure(errors, progress));
    EXPECT_EQ(script.calls, (Calls{"ConfigureInternalTopology T", "ConfigureDeviceName T"}));
}

TEST_F(EnclosureDeviceOperations, QuilletDiscovery) {
    ScopedDeviceOperations device(script);
    Quillet q(Record("Q", 16, ZoCoreRootNode_4WR), 4);
    test::Populate(q, 0x0605, 0x0606);
    // The factor is the first thing a Quillet reads, ahead of its boards, whereas the Halvex SD
    // below reads it last.
    script.aspiConversionFactor = 4;
    EXPECT_TRUE(q.Discover(errors, progress));
    EXPECT_EQ(script.calls,
              (Calls{"GetASPIConversionFactor Q", "DiscoverCenterBoards Q", "DiscoverCPUBoards Q",
                     "DiscoverSerialPorts Q 0", "DiscoverBoards Q", "DiscoverBindings Q"}));
    EXPECT_EQ(q.GetASPIConversionFactor(), 4);
    EXPECT_EQ(q.GetMatrixCount(), 2);  // one per signal path
    EXPECT_TRUE(errors.IsEmpty());

    // A factor the Quillet does not take: one wrapped error, discovery goes
    // on and succeeds; the factor stays.
    script.aspiConversionFactor = 5;
    EXPECT_TRUE(q.Discover(errors, progress));
    // The list was empty until now, so the count of one shows that the refused factor is reported
    // once.
    ASSERT_EQ(errors.Errors().size(), 1u);
    const auto* wrapped = dynamic_cast<const ERError*>(errors.Errors().front().get());
    ASSERT_NE(wrapped, nullptr);
    // The wrapper records that the refusal came up during discovery, while the text stays that of
    // the refusal itself.
    EXPECT_EQ(wrapped->GetContext(), ERContext_Discover);
    EXPECT_EQ(std::string(wrapped->GetText()),
              "error: Quillet does not support the specified ASPI Conversion Factor");
    EXPECT_EQ(q.GetASPIConversionFactor(), 4);

    // An unreadable factor counts as 4; any failed read makes the answer false.
    q.SetASPIConversionFactor(8);
    script.aspiConversionFactor.reset();
    script.answers["DiscoverCPUBoards"] = false;
    EXPECT_FALSE(q.Discover(errors, progress));
    EXPECT_EQ(q.GetASPIConversionFactor(), 4);
}

TEST_F(EnclosureDeviceOperations, QuilletMatricesFromItsCentreBoards) {
    ScopedDeviceOperations device(script);
    Quillet q(Record("Q", 16, ZoCoreRootNode_4WR), 4);
    // Generic centre boards carry no signal type: no matrices.
    EXPECT_TRUE(q.Discover(errors, progress));
    EXPECT_EQ(q.GetMatrixCount(), 0);
    // Two typed centre boards, the first one in slot 2.
    q.RemoveCenterBoard(1);
    // The generic boards have to go first, since a centre slot that holds a board does not take
    // another. Slot 1 is left empty to show that the matrices do not depend on it.
    q.RemoveCenterBoard(2);
    q.InsertCenterBoard(0x0701, 2);
    q.RemoveCenterBoard(3);
    q.InsertCenterBoard(0x0704, 3);
    // Called directly, without another discovery, so the result rests on the boards just inserted.
    q.MakeDiscoveredMatrices();
    EXPECT_EQ(q.GetMatrixCount(), 2);
    EXPECT_EQ(q.GetMatrix(1)->GetInputCount(), 32);
}

// A frame whose default boards were asked for gets its topology rebuilt at the
// next discovery.
TEST_F(EnclosureDeviceOperations, QuilletRebuildsItsTopology) {
    ScopedDeviceOperations device(script);
    Quillet q(Record("Q", 16, ZoCoreRootNode_4WR), 4);
    // For a Quillet this just notes that a rebuild is wanted. The slots stay empty until a
    // discovery has read the conversion factor that the boards depend on.
    q.PopulateGenericBoards();
    EXPECT_TRUE(q.IsTopologyRebuildPending());
    for (int n = 1; n <= 16; ++n) EXPECT_TRUE(q.GetSlot(n)->IsEmpty());
    script.aspiConversionFactor = 8;
    EXPECT_TRUE(q.Discover(errors, progress));
    EXPECT_FALSE(q.IsTopologyRebuildPending());
    EXPECT_TRUE(errors.IsEmpty());
    // 32 centre inputs over 4 per slot: 8 input slots, then output slots, all
    // generic boards of eight signal paths.
    EXPECT_EQ(q.GetInputSlotCount(), 8);
    for (int n = 1; n <= 16; ++n) EXPECT_FALSE(q.GetSlot(n)->IsEmpty()) << n;
    // Eight signal paths follow from the factor 8 read in this discovery; the partial frame below,
    // with factor 4, gets boards of four.
    EXPECT_EQ(q.GetSlot(1)->GetSignalPathCount(), 8);
    // Eight input slots of 4 make 32 inputs, and the other eight slots make 32 outputs.
    EXPECT_EQ(q.TopologyDimensions(), std::pair(32, 32));
    EXPECT_GT(q.GetMatrixCount(), 0);
    EXPECT_TRUE(q.AssertValid());

    // A partly filled frame: each empty slot takes the direction of the board
    // before it, the last slot an output board.
    Quillet partial(Record("P", 6, ZoCoreRootNode_4WR), 4);
    // An input board in slot 1 and an output board in slot 4: slots 2 and 3 become inputs after
    // slot 1, slot 5 an output after slot 4, and slot 6 is an output as the last slot.
    partial.InsertBoard(0x0601, 1, ConfigNodeType_IOBoard);
    partial.InsertBoard(0x0602, 4, ConfigNodeType_IOBoard);
    partial.SetASPIConversionFactor(4);
    partial.RebuildTopology(errors);
    std::vector<ConnectorDirection> directions;
    for (int n = 1; n <= 6; ++n) {
        directions.push_back(
            dynamic_cast<const IOBoard&>(*partial.GetSlot(n)->GetBoard()).GetDirection());
    }
    EXPECT_EQ(directions, (std::vector<ConnectorDirection>{
                              ConnectorDirection_Input, ConnectorDirection_Input,
                              ConnectorDirection_Input, ConnectorDirection_Output,
                              ConnectorDirection_Output, ConnectorDirection_Output}));
    EXPECT_EQ(partial.GetSlot(2)->GetSignalPathCount(), 4);
}

// The rebuild makes the default matrices of an empty frame once; when the
// factory makes none it warns and goes on, rather than starting over for
// ever.
TEST_F(EnclosureDeviceOperations, QuilletRebuildWithoutMatricesEnds) {
    // Services whose factory makes no matrices.
    class NoMatrices : public HardwareEnclosureServices {
    public:
        // Overrides just the factory and inherits the rest, so boards can still be found while no
        // matrices can be made.
        std::unique_ptr<MatrixFactory> CreateStandardMatrixFactory(Enclosure&) const override {
            return nullptr;
        }
    };
    // The services are shared by the enclosures, so the previous ones are kept and put back at the
    // end; otherwise later tests would get no matrices.
    std::unique_ptr<EnclosureServices> previous =
        InstallEnclosureServices(std::make_unique<NoMatrices>());
    {
        // The inner block ends the Quillet's life before the previous services return, so it meets
        // one set of services throughout.
        Quillet q(Record("Q", 16, ZoCoreRootNode_4WR), 4);
        q.RebuildTopology(errors);
        ASSERT_EQ(errors.Errors().size(), 1u);
        EXPECT_EQ(errors.Errors().front()->GetRating(), ErrorRating_Warning);
        EXPECT_EQ(std::string(errors.Errors().front()->GetText()),
                  "warning: No default matrices could be made to rebuild the topology of "
                  "enclosure Q");
        // The warning does not undo the work: the slots keep their boards and the request is
        // cleared, so the next discovery does not try again.
        for (int n = 1; n <= 16; ++n) EXPECT_FALSE(q.GetSlot(n)->IsEmpty());
        EXPECT_FALSE(q.IsTopologyRebuildPending());
    }
    InstallEnclosureServices(std::move(previous));
}

TEST_F(EnclosureDeviceOperations, QuilletTopologyDownload) {
    ScopedDeviceOperations device(script);
    Quillet q(Record("Q", 16, ZoCoreRootNode_4WR), 4);
    // The first output board is in slot 5, so four slots of 4 make 16 inputs and the other twelve
    // make 48 outputs, sent as 16x48.
    q.InsertBoard(0x0602, 5, ConfigNodeType_IOBoard);
    EXPECT_TRUE(q.ConfigureTopology(errors, progress));
    EXPECT_EQ(script.calls, (Calls{"SetMatrixDimensions Q 16x48", "ClearVMTables Q"}));
    EXPECT_EQ(progress.events, (std::vector<std::string>{"title Q : Configuring Topology", "clear",
                                                         "range 3", "tick", "tick", "tick"}));
    // A refused dimension clears nothing.
    script.calls.clear();
    // The VM tables are cleared after the dimensions are accepted, so a refusal must leave them
    // alone.
    script.answers["SetMatrixDimensions"] = false;
    EXPECT_FALSE(q.ConfigureTopology(errors, progress));
    EXPECT_EQ(script.calls, (Calls{"SetMatrixDimensions Q 16x48"}));
    // A one-slot frame has no outputs: nothing is sent.
    script.calls.clear();
    Quillet tiny(Record("R", 1, ZoCoreRootNode_4WR), 4);
    EXPECT_FALSE(tiny.ConfigureTopology(errors, progress));
    EXPECT_TRUE(script.calls.empty());
}

TEST_F(EnclosureDeviceOperations, HalvexFamilies) {
    ScopedDeviceOperations device(script);
    Halvex neuron(Record("N", 5), 8, 4, true);
    neuron.PopulateGenericBoards();
    // Kept for comparison: the Neuron-based frame cannot read its boards and falls back to the
    // standard set, which must equal the set it already has.
    const std::vector<std::uint16_t> boards = [&] {
        std::vector<std::uint16_t> ids;
        neuron.GetBoardIDs(ids);
        return ids;
    }();
    // Six calls report success, yet a single request reaches the device; the others are answered
    // by the model itself.
    EXPECT_TRUE(neuron.Discover(errors, progress));
    EXPECT_TRUE(neuron.ConfigureSerialPorts(errors, progress, 0));
    EXPECT_TRUE(neuron.DiscoverSerialPorts(errors, progress, 0));
    EXPECT_TRUE(neuron.ClearNamespace(errors));
    EXPECT_TRUE(neuron.ConfigureTopology(errors, progress));
    EXPECT_TRUE(neuron.ClearNames(errors, progress));
    EXPECT_EQ(script.calls, (Calls{"ConfigureDeviceName N"}));
    EXPECT_EQ(progress.events,
              (std::vector<std::string>{"title N : Halvex does not support IO Board discovery, "
                                        "populating with RGB(HV)(A2) standard boards",
                                        "clear", "range 3", "tick", "tick"}));
    std::vector<std::uint16_t> after;
    neuron.GetBoardIDs(after);
    EXPECT_EQ(after, boards);

    script.calls.clear();
    // The last argument makes this the Halvex SD, which does read its serial ports, boards and
    // bindings from the device.
    Halvex sd(Record("D", 5), 8, 4, false);
    test::PopulateAll(sd, 0x0904);
    script.aspiConversionFactor = 8;
    EXPECT_TRUE(sd.Discover(errors, progress));
    EXPECT_EQ(script.calls, (Calls{"DiscoverSerialPorts D 0", "DiscoverBoards D",
                                   "DiscoverBindings D", "GetASPIConversionFactor D"}));
    // Factor 8 means that inputs and outputs do not use separate sizes; the unreadable factor
    // further down switches this back.
    EXPECT_FALSE(sd.UsesSeparateSizes());
    EXPECT_EQ(sd.GetMatrixCount(), 5);
    script.aspiConversionFactor.reset();
    // The answer is ignored here, since the numbering chosen afterwards is what counts. The
    // fallback is 5, where a Quillet falls back to 4.
    sd.Discover(errors, progress);
    EXPECT_TRUE(sd.UsesSeparateSizes());  // an unreadable factor counts as 5
    script.calls.clear();
    EXPECT_TRUE(sd.ClearNames(errors, progress));
    EXPECT_TRUE(sd.ClearNamespace(errors));
    EXPECT_TRUE(sd.ConfigureSerialPorts(errors, progress, 1));
    EXPECT_EQ(script.calls,
              (Calls{"ClearNames D", "ClearNamespace D", "ConfigureSerialPorts D 1"}));
}

TEST_F(EnclosureDeviceOperations, DigitalFramesAndSaberin) {
    ScopedDeviceOperations device(script);
    TorvaneRTV rtv(Record("R", 16), 4);
    SixteenW qj(Record("W", 18), 4);
    // Both models go through the base class pointer and must send the same five reads in the same
    // order, differing just in the name.
    for (Enclosure* e : std::vector<Enclosure*>{&rtv, &qj}) {
        script.calls.clear();
        script.answers.clear();
        EXPECT_TRUE(e->Discover(errors, progress));
        const std::string n = e->GetName();
        EXPECT_EQ(script.calls, (Calls{"DiscoverSerialPorts " + n + " 0", "DiscoverBoards " + n,
                                       "DiscoverCPUBoards " + n, "DiscoverCenterBoards " + n,
                                       "DiscoverBindings " + n}));
        script.answers["DiscoverCenterBoards"] = false;
        EXPECT_FALSE(e->Discover(errors, progress));
        // The calls were not cleared after the first run: five from it and five from the failing
        // one make ten.
        EXPECT_EQ(script.calls.size(), 10u);  // every step ran again
    }

    // Saberin: its boards are read into empty slots, and it has no centre slots.
    script.calls.clear();
    // The loop leaves a false answer for the centre boards, which would otherwise carry over.
    script.answers.clear();
    Saberin s(Record("S", 6));
    s.InsertBoard(0x0a05, 2, ConfigNodeType_IOBoard);  // 36 x 4
    EXPECT_TRUE(s.Discover(errors, progress));
    EXPECT_EQ(script.calls, (Calls{"DiscoverSerialPorts S 0", "DiscoverBoards S",
                                   "DiscoverCPUBoards S", "DiscoverBindings S"}));
    // The board in slot 2 was put there by hand and the script supplies none, so an empty slot
    // shows that discovery clears the frame before it reads.
    EXPECT_TRUE(s.GetSlot(2)->IsEmpty());
    EXPECT_EQ(s.GetInputSlotSize(), 0);
    EXPECT_FALSE(s.DiscoverCenterBoards(errors, progress));
}

}  // namespace
}  // namespace qv
