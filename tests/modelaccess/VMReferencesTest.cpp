// A VM refers to matrices, connectors and signals it does not own. Whatever
// destroys one of them first takes it out of every VM, so that no VM is left
// with a dangling pointer. The address sanitizer of the test build reports
// any read through such a pointer, so each test reads the VMs afterwards.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/Enclosure.h"
#include "model/Reporter.h"
#include "model/Saberin.h"
#include "model/TorvaneRTV.h"
#include "model/VMReferences.h"
#include "model/VirtualMatrix.h"
#include "model/ZoSignal.h"
#include "modelaccess/BuiltNodeList.h"
#include "modelaccess/EnclosureModelsTestSupport.h"
#include "modelaccess/ShippedHardware.h"
#include "modelaccess/StandardMatrixFactory.h"
#include "modelaccess/ZoModel.h"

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
    // A 16W rack with four signal paths (a matrix on each), its boards in
    // slots 1 and 3.
    static std::unique_ptr<Enclosure> MakeRack(const std::string& name, std::uint32_t address) {
        auto rack =
            std::make_unique<Enclosure>(EnclosureRecord{name, "", 4, ZoCoreRootNode_16W, address});
        rack->InsertBoard(0x0b0b, 1, ConfigNodeType_IOBoard);
        rack->InsertBoard(0x0b0c, 3, ConfigNodeType_IOBoard);
        EXPECT_TRUE(rack->CreateMatrixFactory()->CreateMatrices());
        return rack;
    }
    // A VM over the matrices of paths 1 and 2 of the two racks (the same
    // rack twice for one), with a source channel on a connector of slot 1
    // and a destination channel on one of slot 3.
    std::unique_ptr<VirtualMatrix> MakeVM(std::uint16_t number, Enclosure& first,
                                          Enclosure& second) {
        auto vm = std::make_unique<VirtualMatrix>(
            number, fmt::format("VM-{}", number), fmt::format("V{}", number),
            SignalMatrixMap{{&lane1, first.GetMatrix(1)}, {&lane2, second.GetMatrix(2)}});
        vm->AddChannelPairs({1});
        vm->AssignConnector(ChannelDirection::Source, 1, &first, &lane1, 1, 1);
        vm->AssignConnector(ChannelDirection::Destination, 1, &second, &lane2, 2, 2);
        return vm;
    }
    // A model of racks, each with VMs over it.
    struct Model {
        std::unique_ptr<ZoModel> model = std::make_unique<ZoModel>();
        std::vector<Enclosure*> racks;
        std::vector<VirtualMatrix*> vms;
    };
    Model MakeModel(const std::string& prefix, int racks, int vmsPerRack) {
        Model made;
        std::uint16_t number = 1;
        for (int r = 0; r < racks; ++r) {
            auto rack =
                MakeRack(prefix + std::to_string(r), 0x100u + static_cast<std::uint32_t>(r));
            made.racks.push_back(rack.get());
            EXPECT_TRUE(made.model->InsertNode(std::move(rack)));
            for (int v = 0; v < vmsPerRack; ++v) {
                auto vm = MakeVM(number++, *made.racks.back(), *made.racks.back());
                made.vms.push_back(vm.get());
                EXPECT_TRUE(made.model->InsertNode(std::move(vm)));
            }
        }
        return made;
    }

    ZoSignal lane1{"L1", "Lane 1", ConnectorSignalType_QJ_1};
    ZoSignal lane2{"L2", "Lane 2", ConnectorSignalType_QJ_2};
    ZoSignal video{"V", "Video", ConnectorSignalType_Video};
};

// What a VM of a model that stays holds after another model went.
void ExpectIntact(VirtualMatrix& vm, const Enclosure& rack) {
    EXPECT_EQ(vm.GetSignalMatrixMap().size(), 2u);
    for (const auto& [signal, matrix] : vm.GetSignalMatrixMap()) {
        ASSERT_NE(matrix, nullptr);
        EXPECT_EQ(matrix->GetEnclosure(), &rack);
    }
    EXPECT_FALSE(vm.IsSourceChannelUnassigned(1));
    EXPECT_FALSE(vm.IsDestinationChannelUnassigned(1));
    EXPECT_TRUE(vm.ReferencesEnclosure(&rack));
    ReadThrough(vm);
}

// A model that goes as a whole (a file opened over the document's, the
// document closed, File > New) lets the VMs left go of its nodes in one walk
// over them, whatever the number of its enclosures, slots and matrices: the
// VMs of another live model are looked at once, and none is looked at when
// no other VM lives.
TEST_F(VMReferences, AModelThatGoesWalksTheOtherVMsOnce) {
    struct Case {
        int otherVMs;
        int racks;
    };
    for (const Case c : {Case{0, 6}, Case{12, 1}, Case{12, 6}, Case{40, 12}}) {
        SCOPED_TRACE(testing::Message() << c.otherVMs << " other VMs, " << c.racks << " racks");
        Model document = MakeModel("D", 1, c.otherVMs);
        Model going = MakeModel("G", c.racks, 3);
        const std::uint64_t before = GetDetachVisitCount();
        going.model.reset();
        EXPECT_LE(GetDetachVisitCount() - before, static_cast<std::uint64_t>(c.otherVMs));
        for (VirtualMatrix* vm : document.vms) ExpectIntact(*vm, *document.racks.front());
    }
}

// A build that fails (a file that does not open over the document's model)
// drops the nodes it made in the same way.
TEST_F(VMReferences, ABuildThatIsDroppedWalksTheOtherVMsOnce) {
    Model document = MakeModel("D", 1, 12);
    auto built = std::make_unique<BuiltNodeList>();
    std::vector<Enclosure*> racks;
    for (int r = 0; r < 6; ++r) {
        auto rack = MakeRack(fmt::format("B{}", r), 0x200u + static_cast<std::uint32_t>(r));
        racks.push_back(rack.get());
        built->PushBack(std::move(rack));
    }
    std::uint16_t number = 1;
    for (Enclosure* rack : racks) built->PushBack(MakeVM(number++, *rack, *racks.front()));

    const std::uint64_t before = GetDetachVisitCount();
    built.reset();
    EXPECT_LE(GetDetachVisitCount() - before, 12u);
    for (VirtualMatrix* vm : document.vms) ExpectIntact(*vm, *document.racks.front());
}

// The VMs of the model that stays keep everything of their own; one that
// referred to an enclosure of the model that went (a VM of the document
// while a temporary or comparison model made from it goes) lets go of that
// enclosure's matrices and connectors and keeps the rest.
TEST_F(VMReferences, AModelThatGoesLeavesTheVMsOfAnotherModelSound) {
    Model document = MakeModel("D", 2, 2);
    Model going = MakeModel("G", 3, 2);
    Enclosure& own = *document.racks.front();
    Enclosure& foreign = *going.racks[1];
    auto crossing = MakeVM(50, own, foreign);
    VirtualMatrix* across = crossing.get();
    ASSERT_TRUE(document.model->InsertNode(std::move(crossing)));

    going.model.reset();
    for (std::size_t i = 0; i < document.vms.size(); ++i) {
        ExpectIntact(*document.vms[i], *document.racks[i / 2]);
    }
    EXPECT_EQ(across->GetSignalMatrixMap().at(&lane1), own.GetMatrix(1));
    EXPECT_EQ(across->GetSignalMatrixMap().at(&lane2), nullptr);
    EXPECT_NE(across->GetSourceConnector(1, &lane1), nullptr);
    EXPECT_TRUE(across->IsDestinationChannelUnassigned(1));
    EXPECT_EQ(across->GetParticipantCount(), 1);
    ReadThrough(*across);
}

// Within a live model, a board that is removed still takes its connectors
// out of the VMs, and an enclosure that is deleted its matrices and
// connectors, each in one walk over the live VMs.
TEST_F(VMReferences, ABoardOrAnEnclosureThatGoesFromALiveModel) {
    Model model = MakeModel("R", 2, 3);
    Enclosure& first = *model.racks[0];
    const auto live = static_cast<std::uint64_t>(VirtualMatrix::GetInstanceCount());

    std::uint64_t before = GetDetachVisitCount();
    first.RemoveBoard(3, ConfigNodeType_IOBoard);
    EXPECT_EQ(GetDetachVisitCount() - before, live);
    for (int i = 0; i < 3; ++i) {
        VirtualMatrix& vm = *model.vms[static_cast<std::size_t>(i)];
        EXPECT_FALSE(vm.IsSourceChannelUnassigned(1));  // slot 1
        EXPECT_TRUE(vm.IsDestinationChannelUnassigned(1));
        ReadThrough(vm);
    }
    ExpectIntact(*model.vms[3], *model.racks[1]);

    std::unique_ptr<ConfigNode> removed = model.model->RemoveNode(*model.racks[1]);
    ASSERT_NE(removed, nullptr);
    before = GetDetachVisitCount();
    removed.reset();
    EXPECT_EQ(GetDetachVisitCount() - before, live);
    for (int i = 3; i < 6; ++i) {
        VirtualMatrix& vm = *model.vms[static_cast<std::size_t>(i)];
        EXPECT_EQ(vm.GetParticipantCount(), 0);
        EXPECT_TRUE(vm.IsSourceChannelUnassigned(1));
        EXPECT_TRUE(vm.IsDestinationChannelUnassigned(1));
        ReadThrough(vm);
    }
}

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
