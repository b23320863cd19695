// A VM refers to matrices, connectors and signals it does not own. Whatever
// destroys one of them first takes it out of every VM, so that no VM is left
// with a dangling pointer. The address sanitizer of the test build reports
// any read through such a pointer, so each test reads the VMs afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/Enclosure.h"
#include "model/Reporter.h"
#include "model/Saberin.h"
#include "model/TorvaneRTV.h"
#include "model/VirtualMatrix.h"
#include "model/ZoSignal.h"
#include "modelaccess/EnclosureModelsTestSupport.h"
#include "modelaccess/ShippedHardware.h"
#include "modelaccess/StandardMatrixFactory.h"

namespace qv {
namespace {

// Reads everything a VM reports.
struct ReadingReporter : Reporter {
    void ReportVirtualMatrix(VirtualMatrixReport& /*r*/) override { ++vms; }
    void ReportVirtualChannel(VirtualChannelReport& /*r*/) override { ++channels; }
    int vms = 0;
    int channels = 0;
};

// Walks the VM as the views would.
void ReadThrough(VirtualMatrix& vm) {
    ParticipantSet participants;
    vm.GetParticipants(participants);
    for (Enclosure* e : participants) vm.GetParticipantPriority(e);
    if (!participants.empty()) vm.GetMasterQvNetID();
    vm.AssertValid();
    ReadingReporter reporter;
    vm.Accept(reporter);
    EXPECT_EQ(reporter.vms, 1);
}

class VMReferences : public test::ShippedHardware {
protected:
    ZoSignal lane1{"L1", "Lane 1", ConnectorSignalType_QJ_1};
    ZoSignal lane2{"L2", "Lane 2", ConnectorSignalType_QJ_2};
    ZoSignal video{"V", "Video", ConnectorSignalType_Video};
};

// The case of the standard factory: a VM uses the matrix of signal path 2,
// and the boards change so that path 2 is gone. Updating the matrices
// destroys that matrix; the VM's signal stays without it.
TEST_F(VMReferences, AMatrixWhosePathDisappears) {
    Enclosure rack({"Rack", "", 4, ZoCoreRootNode_16W, 0x100});
    rack.InsertBoard(0x0b0b, 1, ConfigNodeType_IOBoard);  // four signal paths
    rack.InsertBoard(0x0b0c, 3, ConfigNodeType_IOBoard);
    ASSERT_TRUE(rack.CreateMatrixFactory()->CreateMatrices());
    ASSERT_EQ(rack.GetMatrixCount(), 4);
    Matrix* path1 = rack.GetMatrix(1);
    Matrix* path2 = rack.GetMatrix(2);
    ASSERT_EQ(path2->GetSignalPath(), 2);

    VirtualMatrix vm(1, "VM", "V", {{&lane1, path1}, {&lane2, path2}});
    vm.AddChannelPairs({1});
    vm.AssignConnector(ChannelDirection::Source, 1, &rack, &lane2, 1, 2);
    VirtualMatrix bystander(2, "Other", "O", {{&lane1, path1}});

    // One signal path only from now on.
    rack.RemoveBoard(1, ConfigNodeType_IOBoard);
    rack.RemoveBoard(3, ConfigNodeType_IOBoard);
    rack.InsertBoard(0x0b01, 1, ConfigNodeType_IOBoard);
    rack.InsertBoard(0x0b02, 3, ConfigNodeType_IOBoard);
    ASSERT_TRUE(rack.CreateMatrixFactory()->UpdateMatrices());
    ASSERT_EQ(rack.GetMatrixCount(), 1);
    ASSERT_EQ(rack.GetMatrix(1), path1);

    EXPECT_EQ(vm.GetSignalMatrixMap().at(&lane2), nullptr);
    EXPECT_EQ(vm.GetSignalMatrixMap().at(&lane1), path1);
    EXPECT_EQ(vm.GetSourceConnector(1, &lane2), nullptr);
    EXPECT_EQ(bystander.GetSignalMatrixMap().at(&lane1), path1);
    ReadThrough(vm);
    ReadThrough(bystander);
}

TEST_F(VMReferences, AMatrixOfAnEmptiedSlot) {
    Saberin s({"S", "", 4, ZoCoreRootNode_Saberin, 0x100});
    s.InsertBoard(0x0a04, 1, ConfigNodeType_IOBoard);
    s.InsertBoard(0x0a04, 3, ConfigNodeType_IOBoard);
    ASSERT_TRUE(s.CreateMatrixFactory()->CreateMatrices());
    Matrix* slot3 = s.GetMatrix(2);
    ASSERT_EQ(slot3->GetSlot(), 3);

    VirtualMatrix vm(1, "VM", "V", {{&video, slot3}});
    vm.AddChannelPairs({1});
    vm.AssignConnector(ChannelDirection::Destination, 1, &s, &video, 9, 1);
    ASSERT_NE(vm.GetDestinationConnector(1, &video), nullptr);

    s.RemoveBoard(3, ConfigNodeType_IOBoard);
    EXPECT_EQ(vm.GetDestinationConnector(1, &video), nullptr);  // its connector went
    ASSERT_TRUE(s.CreateMatrixFactory()->UpdateMatrices());
    EXPECT_EQ(s.GetMatrixCount(), 1);
    EXPECT_EQ(vm.GetSignalMatrixMap().at(&video), nullptr);
    EXPECT_EQ(vm.GetParticipantCount(), 0);
    ReadThrough(vm);
}

// Changing the product type of a populated Torvane RTV makes its IO slots
// anew: the VM's connectors leave its channels and its matrix is made anew.
TEST_F(VMReferences, TorvaneRTVProductTypeChange) {
    TorvaneRTV rtv({"RTV", "", 16, ZoCoreRootNode_TorvaneRTV, 0x100}, 4);
    test::Populate(rtv, 0x0d01, 0x0d02);
    ASSERT_TRUE(rtv.CreateMatrixFactory()->CreateMatrices());
    Matrix* first = rtv.GetMatrix(1);
    VirtualMatrix vm(1, "VM", "V", {{&video, first}});
    vm.AddChannelPairs({1, 2});
    vm.AssignConnector(ChannelDirection::Source, 1, &rtv, &video, 1, 1);
    vm.AssignConnector(ChannelDirection::Destination, 2, &rtv, &video, 3, 1);

    rtv.SetProductType(5);
    EXPECT_EQ(rtv.GetSlotCount(), 32);
    EXPECT_EQ(rtv.GetMaxMatrixInputs(), 64);
    EXPECT_TRUE(rtv.GetSlot(1)->IsEmpty());
    EXPECT_EQ(rtv.GetMatrixCount(), 1);  // the empty frame's matrix
    EXPECT_TRUE(vm.IsSourceChannelUnassigned(1));
    EXPECT_TRUE(vm.IsDestinationChannelUnassigned(2));
    EXPECT_EQ(vm.GetSignalMatrixMap().at(&video), nullptr);
    EXPECT_FALSE(vm.ReferencesEnclosure(&rtv));
    ReadThrough(vm);

    // The same product type again changes nothing.
    const IOSlot* slot = rtv.GetSlot(1);
    rtv.SetProductType(5);
    EXPECT_EQ(rtv.GetSlot(1), slot);
    EXPECT_EQ(rtv.GetCenterSlotCount(), 4);
    EXPECT_EQ(rtv.GetPopulatedCenterSlotCount(), 4);
}

// The Saberin's product type makes the slots it lacks and drops the surplus.
TEST_F(VMReferences, SaberinProductTypeChange) {
    Saberin s({"S", "", 4, ZoCoreRootNode_Saberin, 0x100});
    ASSERT_EQ(s.GetProductType(), 1);
    test::PopulateAll(s, 0x0a04);
    ASSERT_TRUE(s.CreateMatrixFactory()->CreateMatrices());
    s.SetProductType(0);
    EXPECT_EQ(s.GetSlotCount(), 6);
    EXPECT_EQ(s.GetTypeName(), "Saberin 3RU");
    EXPECT_TRUE(s.GetSlot(6)->IsEmpty());
    EXPECT_EQ(s.GetSlot(4)->GetBoardId(), 0x0a04);
    EXPECT_TRUE(s.AreConnectorListsStale() || s.AssertValid());
    EXPECT_EQ(s.GetMatrixCount(), 4);

    Matrix* last = s.GetMatrix(4);
    VirtualMatrix vm(1, "VM", "V", {{&video, last}});
    vm.AddChannelPairs({1});
    vm.AssignConnector(ChannelDirection::Source, 1, &s, &video, 25, 1);
    s.SetProductType(1);
    EXPECT_EQ(s.GetSlotCount(), 4);
    EXPECT_EQ(s.GetMatrixCount(), 4);
    EXPECT_EQ(vm.GetSignalMatrixMap().at(&video), last);  // slot 4 stays
    s.SetProductType(7);
    s.InsertBoard(0x0a04, 5, ConfigNodeType_IOBoard);
    ASSERT_TRUE(s.CreateMatrixFactory()->UpdateMatrices());
    EXPECT_EQ(s.GetMatrixCount(), 5);
    s.SetProductType(1);  // slot 5 and its matrix go
    EXPECT_EQ(s.GetMatrixCount(), 4);
    EXPECT_TRUE(s.AssertValid());
    ReadThrough(vm);
}

TEST_F(VMReferences, AnEnclosureThatIsDestroyed) {
    auto rack =
        std::make_unique<Enclosure>(EnclosureRecord{"Rack", "", 4, ZoCoreRootNode_16W, 0x100});
    rack->InsertBoard(0x0b0b, 1, ConfigNodeType_IOBoard);
    rack->InsertBoard(0x0b0c, 3, ConfigNodeType_IOBoard);
    ASSERT_TRUE(rack->CreateMatrixFactory()->CreateMatrices());
    VirtualMatrix vm(1, "VM", "V", {{&lane1, rack->GetMatrix(1)}, {&lane2, rack->GetMatrix(2)}});
    vm.AddChannelPairs({1});
    vm.AssignConnector(ChannelDirection::Source, 1, rack.get(), &lane1, 1, 1);
    vm.AssignConnector(ChannelDirection::Destination, 1, rack.get(), &lane2, 2, 2);

    rack.reset();
    EXPECT_EQ(vm.GetSignalCount(), 2u);
    EXPECT_EQ(vm.GetSignalMatrixMap().at(&lane1), nullptr);
    EXPECT_EQ(vm.GetSignalMatrixMap().at(&lane2), nullptr);
    EXPECT_TRUE(vm.IsSourceChannelUnassigned(1));
    EXPECT_TRUE(vm.IsDestinationChannelUnassigned(1));
    EXPECT_EQ(vm.GetParticipantCount(), 0);
    ReadThrough(vm);
}

// Explicit sync settings and priorities name participants only: an
// enclosure that goes leaves neither behind (the maps order their keys by
// node id, so a key left dangling would be read at the next look-up).
TEST_F(VMReferences, SyncSettingsAndPrioritiesOfADestroyedEnclosure) {
    auto rack =
        std::make_unique<Enclosure>(EnclosureRecord{"Rack", "", 4, ZoCoreRootNode_16W, 0x100});
    Enclosure other({"Other", "", 4, ZoCoreRootNode_16W, 0x200});
    for (Enclosure* e : {rack.get(), &other}) {
        e->InsertBoard(0x0b0b, 1, ConfigNodeType_IOBoard);
        e->InsertBoard(0x0b0c, 3, ConfigNodeType_IOBoard);
        ASSERT_TRUE(e->CreateMatrixFactory()->CreateMatrices());
    }
    VirtualMatrix vm(1, "VM", "V", {{&lane1, rack->GetMatrix(1)}, {&lane2, other.GetMatrix(2)}});
    ASSERT_TRUE(vm.SetSyncParticipants({{rack.get(), true}, {&other, false}}));
    ASSERT_TRUE(vm.SetParticipantPriorities({{rack.get(), 0}, {&other, 255}}));

    rack.reset();
    SyncParticipantMap sync;
    vm.GetSyncParticipants(sync);
    EXPECT_EQ(sync, (SyncParticipantMap{{&other, false}}));
    EXPECT_EQ(vm.GetParticipantPriorities(), (ParticipantPriorityMap{{&other, 0}}));
    ReadThrough(vm);
}

TEST_F(VMReferences, MatricesMadeAnew) {
    Enclosure rack({"Rack", "", 4, ZoCoreRootNode_16W, 0x100});
    rack.InsertBoard(0x0b0b, 1, ConfigNodeType_IOBoard);
    rack.InsertBoard(0x0b0c, 3, ConfigNodeType_IOBoard);
    ASSERT_TRUE(rack.CreateMatrixFactory()->CreateMatrices());
    VirtualMatrix vm(1, "VM", "V", {{&lane1, rack.GetMatrix(1)}});
    ASSERT_TRUE(rack.CreateMatrixFactory()->CreateMatrices());
    EXPECT_EQ(vm.GetSignalMatrixMap().at(&lane1), nullptr);
    ReadThrough(vm);
}

TEST_F(VMReferences, ASignalThatIsDestroyed) {
    Enclosure rack({"Rack", "", 4, ZoCoreRootNode_16W, 0x100});
    rack.InsertBoard(0x0b0b, 1, ConfigNodeType_IOBoard);
    rack.InsertBoard(0x0b0c, 3, ConfigNodeType_IOBoard);
    ASSERT_TRUE(rack.CreateMatrixFactory()->CreateMatrices());
    auto temporary = std::make_unique<ZoSignal>("T", "Temporary Signal", ConnectorSignalType_QJ_3);
    VirtualMatrix vm(1, "VM", "V",
                     {{&lane1, rack.GetMatrix(1)}, {temporary.get(), rack.GetMatrix(3)}});
    vm.AddChannelPairs({1});
    vm.AssignConnector(ChannelDirection::Source, 1, &rack, temporary.get(), 1, 3);

    temporary.reset();
    EXPECT_EQ(vm.GetSignalCount(), 1u);
    EXPECT_EQ(vm.GetSourceChannel(1)->GetSignalCount(), 1u);
    EXPECT_EQ(vm.GetPMFlags().size(), 1u);
    ReadThrough(vm);
}

}  // namespace
}  // namespace qv
