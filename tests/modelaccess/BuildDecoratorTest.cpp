/*
 * Drives the build decorator through the fixture's `build` member and checks what its edits do to
 * the `model` beneath, with plain tests for single operations and one table of board changes. Most
 * tests start from a populated Torvane and virtual matrices laid over its connectors, so the
 * expected connector numbers follow from the fixture's board layout. Results are read back from
 * the model, from the registry's node count, or through `SaveAndValidate`, which lists references
 * to nodes the model does not hold. The signals belong to the catalogue singleton and outlive a
 * test, while the model is emptied after each one.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <typeinfo>
#include <vector>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "model/AbstractAccessory.h"
#include "model/AbstractController.h"
#include "model/DeviceErrors.h"
#include "model/EightWMB.h"
#include "model/Enclosure.h"
#include "model/Halvex.h"
#include "model/Matrix.h"
#include "model/MetaVM.h"
#include "model/NodeRegistry.h"
#include "model/Quillet.h"
#include "model/Saberin.h"
#include "model/SixteenW.h"
#include "model/Slot.h"
#include "model/Torvane.h"
#include "model/TorvaneRTV.h"
#include "model/VirtualMatrix.h"
#include "modelaccess/BuildDecoratorTestSupport.h"

// The build decorator's creation, board and change operations over the
// shipped boards and signals.

namespace qv {
namespace {

using BuildDecoratorTest = test::BuildFixture;
using Strings = std::vector<std::string>;

// The names come back in the model's own order, and callers compare them with exact lists, so
// these checks also pin down the order in which nodes entered the model.
Strings Names(const AbstractZoModel& model, ConfigNodeType type) {
    NameList names;
    model.GetNamesByType(type, names);
    return names;
}

// The location code of the QvCodingError a call raised; 0 for none.
template <class Call>
std::int32_t CodingErrorOf(Call call) {
    try {
        // Only QvCodingError is turned into a number. Any other exception leaves this helper and
        // fails the calling test, so a wrong error type cannot pass as a missing one.
        call();
    } catch (QvCodingError& e) {
        return e.GetLocationCode();
    }
    return 0;
}

// --- The node set --------------------------------------------------------------

TEST_F(BuildDecoratorTest, AddingANodeTwiceKeepsOneAndAVMBringsItsSignals) {
    // Starting from 1 means the 0 expected below can only come from AddNode.
    model.SetStateFlag(1);
    ZoSignal* video = Signal("V");
    ZoSignal* audio = Signal("A");
    auto vm = std::make_unique<VirtualMatrix>(
        1, "Show", "SH", SignalMatrixMap{{video, nullptr}, {audio, nullptr}});
    // The raw pointer is taken before the move, because `vm` is null afterwards and the returned
    // address has to be compared with something.
    VirtualMatrix* added = vm.get();
    EXPECT_EQ(build.AddNode(std::move(vm)), added);
    EXPECT_EQ(model.GetStateFlag(), 0);
    // V already came in with the VM, so the count stays at 3: the VM, V and A.
    build.AddNode(*video);
    EXPECT_EQ(model.GetNodeCount(), 3u);
    EXPECT_EQ(Names(model, ConfigNodeType_Signal), (Strings{"V", "A"}));
    EXPECT_EQ(build.AddNode(nullptr), nullptr);
    // A clone is a different object from the V the model holds. Handing it over is an error,
    // unlike adding V itself again, which is accepted and changes nothing.
    EXPECT_THROW(build.AddNode(std::unique_ptr<ConfigNode>(video->Clone())), QvCodingError);
}

TEST_F(BuildDecoratorTest, RemovingASignalOnlyTakesItOut) {
    ZoSignal* video = Signal("V");
    Enclosure& studio = PopulatedTorvane("Studio", 0x200);
    VirtualMatrix& vm = VMOver(1, "Show", studio, {video}, 2);
    model.SetStateFlag(1);
    build.RemoveNode(*video);
    EXPECT_FALSE(model.Contains(*video));
    EXPECT_EQ(vm.GetSignalCount(), 0u);  // the model's VMs let go of it
    // The catalogue owns the signal, so leaving the model must not destroy it. Reading its name on
    // the next line would touch freed memory if it had been deleted.
    EXPECT_EQ(SignalCatalogue::Instance().FindStandardSignal("V"), video);
    EXPECT_EQ(video->GetName(), "V");
    EXPECT_EQ(model.GetStateFlag(), 0);
    // A node the model does not hold is ignored.
    const VirtualMatrix outside(9, "Outside", "O");
    build.RemoveNode(outside);
    // The studio and the VM remain; V is gone and the outside VM was never counted.
    EXPECT_EQ(model.GetNodeCount(), 2u);
}

TEST_F(BuildDecoratorTest, AnEnclosureCopyBringsTheDevicesItCloned) {
    Enclosure& studio = PopulatedTorvane("Studio", 0x200);
    AbstractAccessory* psu = build.CreateAccessory(
        {ZoCoreRootNode_PowerSupply, 0x41, "PSU", "Power", "xxx-xxx", &studio});
    ASSERT_NE(psu, nullptr);
    // The clone carries its own copy of the bound PSU. AddNode is given only the enclosure, so it
    // has to find that device and bring it into the model too.
    std::unique_ptr<ConfigNode> copy = studio.Clone();
    copy->SetName("Copy");
    ConfigNode* added = build.AddNode(std::move(copy));
    NodeList devices;
    model.GetNodesByType(ConfigNodeType_Bindable, devices);
    ASSERT_EQ(devices.size(), 2u);
    // Index 0 is the original PSU and index 1 the later arrival, the clone.
    const auto* clone = dynamic_cast<BindableNode*>(devices[1]);
    ASSERT_NE(clone, nullptr);
    // The cloned device must point at the copied enclosure; a binding still aimed at Studio would
    // leave two devices on the original and none on the copy.
    EXPECT_TRUE(clone->IsBoundTo(*added));
    EXPECT_TRUE(test::SaveAndValidate(model).strays.empty());
}

// --- Creating enclosures -------------------------------------------------------

struct EnclosureKindCase {
    ZoCoreRootNode kind;
    // Used twice: as the slot count requested in the definition and as the count the finished
    // enclosure must report.
    std::int32_t ioSlots;
    // Tells apart variants of one kind: the two TorvaneRTV rows differ in it and expect 4 and 1
    // center slots.
    std::int32_t productType;
    // A reference because std::type_info cannot be copied; the objects typeid yields last until
    // the program ends.
    const std::type_info& model;
    std::int32_t centerSlots;
};

TEST_F(BuildDecoratorTest, EachKindMakesItsModel) {
    const EnclosureKindCase cases[] = {
        {ZoCoreRootNode_Matrix, 32, 0, typeid(Enclosure), 0},
        {ZoCoreRootNode_Torvane, 32, 0, typeid(Torvane), 18},
        {ZoCoreRootNode_Torvane128, 16, 0, typeid(Torvane), 18},
        {ZoCoreRootNode_Halvex, 5, 0, typeid(Enclosure), 0},
        {ZoCoreRootNode_Halvex12x8, 5, 0, typeid(Halvex), 0},
        {ZoCoreRootNode_Halvex8x4CPU32, 5, 0, typeid(Halvex), 0},
        {ZoCoreRootNode_8WMBa, 16, 0, typeid(EightWMB), 1},
        {ZoCoreRootNode_4WR, 16, 0, typeid(Quillet), 4},
        {ZoCoreRootNode_4WTRa, 16, 0, typeid(Enclosure), 0},
        {ZoCoreRootNode_Saberin, 4, 1, typeid(Saberin), 0},
        {ZoCoreRootNode_16W, 18, 0, typeid(SixteenW), 4},
        {ZoCoreRootNode_TorvaneRTV, 16, 1, typeid(TorvaneRTV), 4},
        {ZoCoreRootNode_TorvaneRTV, 8, 2, typeid(TorvaneRTV), 1},
    };
    // Name and address both come from this counter, so no two of the enclosures share either. The
    // 13 rows run from E256 at 0x100 to E268 at 0x10c.
    std::uint32_t address = 0x100;
    for (const EnclosureKindCase& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string name = fmt::format("E{}", address);
        Enclosure* e = build.CreateEnclosureNode(
            {name, "label", c.ioSlots, c.kind, {}, address++, c.productType});
        ASSERT_NE(e, nullptr);
        // typeid on the dereferenced pointer compares the exact dynamic class. A dynamic_cast
        // would also accept a Torvane where a plain Enclosure is expected.
        EXPECT_EQ(typeid(*e), c.model);
        EXPECT_EQ(e->GetRootNodeType(), c.kind);
        EXPECT_EQ(e->GetSlotCount(), c.ioSlots);
        EXPECT_EQ(e->GetCenterSlotCount(), c.centerSlots);
        EXPECT_TRUE(model.Contains(*e));
    }
}

TEST_F(BuildDecoratorTest, AKindThatIsNoEnclosureMakesNothing) {
    for (ZoCoreRootNode kind : {ZoCoreRootNode_FrontPanel, ZoCoreRootNode_VirtualMatrix}) {
        EXPECT_FALSE(build.CreateEnclosure({"Odd", "", 16, kind, {}, 0x100, 0}));
    }
    // A refused kind must leave nothing half-built in the model, not merely return false.
    EXPECT_TRUE(model.IsEmpty());
}

TEST_F(BuildDecoratorTest, ABoardThatCannotGoInLeavesItsSlotEmpty) {
    // 0x0b01 is a 16W board, unknown to a Torvane; slot 40 does not exist.
    std::vector<std::uint16_t> boards(40, 0);
    // Entry i describes slot i + 1, so index 0 is slot 1, index 1 is slot 2, and index 39 is slot
    // 40 of an enclosure that has 32.
    boards[0] = 0x0101;
    boards[1] = 0x0b01;
    boards[39] = 0x0101;
    // Creation still succeeds with two unusable entries; a board that does not fit costs its slot,
    // not the enclosure.
    ASSERT_TRUE(build.CreateEnclosure(
        {"Studio", "", 32, ZoCoreRootNode_Torvane, boards, 0x200, 0}));
    auto* studio = dynamic_cast<Enclosure*>(build.FindNodeByName("Studio", ConfigNodeType_Enclosure));
    ASSERT_NE(studio, nullptr);
    EXPECT_EQ(studio->GetSlot(1)->GetBoardId(), 0x0101);
    EXPECT_TRUE(studio->GetSlot(2)->IsEmpty());
    EXPECT_EQ(studio->GetMatrixCount(), 1);  // the factory ran
    EXPECT_TRUE(studio->AssertValid());
}

// --- Creating devices ------------------------------------------------------------

TEST_F(BuildDecoratorTest, DevicesOfEachKind) {
    Enclosure& studio = PopulatedTorvane("Studio", 0x200);
    AbstractAccessory* sdu =
        build.CreateAccessory({ZoCoreRootNode_SDU16, 0x50, "SDU", "Display", "", &studio});
    AbstractController* qrd =
        build.CreateController({ZoCoreRootNode_QRD12, 0x51, "None", "None", "", nullptr});
    // Names are given explicitly here and kept; only the QRD12 above is created with "None", which
    // the class replaces.
    AbstractController* lm32 =
        build.CreateController({ZoCoreRootNode_LM32Controller, 0x52, "Desk", "Desk", "", nullptr});
    AbstractController* lm10 =
        build.CreateController({ZoCoreRootNode_LM10Controller, 0x53, "LM", "LM", "", nullptr});
    EXPECT_TRUE(sdu->IsBoundTo(studio));
    EXPECT_FALSE(qrd->IsBound());
    EXPECT_EQ(qrd->GetTypeName().empty(), false);
    EXPECT_NE(qrd->GetName(), "None");  // the class gave its default name
    EXPECT_EQ(lm32->GetRootNodeType(), ZoCoreRootNode_LM32Controller);
    EXPECT_EQ(lm10->GetRootNodeType(), ZoCoreRootNode_LM10Controller);
    EXPECT_EQ(Names(model, ConfigNodeType_Controller).size(), 3u);
    // Controllers are listed under their own type, so the accessory is the only node here although
    // four devices were made.
    EXPECT_EQ(Names(model, ConfigNodeType_Bindable), (Strings{"SDU"}));
}

TEST_F(BuildDecoratorTest, KindsThatAreNotBuiltRaiseTheirLocationCodes) {
    // The registry count reveals a node that was constructed before the error and never released,
    // which an empty model alone would not show.
    const std::size_t before = NodeRegistry::Instance().Size();
    EXPECT_EQ(CodingErrorOf([&] {
                  build.CreateController(
                      {ZoCoreRootNode_128Key_TqController, 0x51, "Tq", "Tq", "", nullptr});
              }),
              220500899);
    // A power supply is a valid accessory but no controller, so it raises the same code as a
    // controller kind that is not built.
    EXPECT_EQ(CodingErrorOf([&] {
                  build.CreateController({ZoCoreRootNode_PowerSupply, 0x51, "P", "P", "", nullptr});
              }),
              220500899);
    EXPECT_EQ(CodingErrorOf([&] {
                  build.CreateAccessory({ZoCoreRootNode_QRD3, 0x51, "Q", "Q", "", nullptr});
              }),
              220500839);
    EXPECT_TRUE(model.IsEmpty());
    EXPECT_EQ(NodeRegistry::Instance().Size(), before);
}

TEST_F(BuildDecoratorTest, AFailedBindingKeepsTheDeviceAndRaisesItsTypedError) {
    Enclosure& studio = PopulatedTorvane("Studio", 0x200);
    build.CreateController({ZoCoreRootNode_LM10Controller, 0x51, "Panel", "P", "", &studio});
    // A second device of the same name cannot bind to the same enclosure.
    try {
        build.CreateController({ZoCoreRootNode_LM20Controller, 0x52, "Panel", "P", "", &studio});
        // Without this line a call that raised nothing would let the try block end quietly and the
        // test would go on.
        ADD_FAILURE() << "no error";
    } catch (ControllerError& e) {
        EXPECT_EQ(e.GetLocationCode(), 220500914);
        EXPECT_EQ(ErrorTypeOf(e), ControllerError::ErrorType_InvalidBindTarget);
    }
    try {
        // The name clash reaches across device types: an accessory is refused because a controller
        // called Panel is already bound.
        build.CreateAccessory({ZoCoreRootNode_StatusPanel, 0x53, "Panel", "P", "", &studio});
        ADD_FAILURE() << "no error";
    } catch (AccessoryError& e) {
        EXPECT_EQ(e.GetLocationCode(), 220500854);
        EXPECT_EQ(ErrorTypeOf(e), AccessoryError::ErrorType_InvalidBindTarget);
    }
    // Both refused devices stay in the model although creating them threw. A caller that catches
    // the error therefore has an unbound device to bind elsewhere or remove.
    EXPECT_EQ(Names(model, ConfigNodeType_Controller), (Strings{"Panel", "Panel"}));
    EXPECT_EQ(Names(model, ConfigNodeType_Bindable), (Strings{"Panel"}));
    // Only the first controller is bound; the two failures added nothing to the enclosure's list.
    EXPECT_EQ(studio.GetBoundNodes().size(), 1u);
}

// --- Creating VMs and meta VMs -----------------------------------------------------

TEST_F(BuildDecoratorTest, APlainVMHoldsItsSignalsWithoutMatrices) {
    ASSERT_TRUE(build.CreateVirtualMatrix(4, "Show", "SH", {Signal("V"), Signal("A")}, true));
    auto* vm = dynamic_cast<VirtualMatrix*>(build.FindNodeByName("Show", ConfigNodeType_VirtualMatrix));
    ASSERT_NE(vm, nullptr);
    EXPECT_EQ(vm->GetNumber(), 4);
    EXPECT_TRUE(vm->IsSync());
    // `at` throws for a missing key, so this checks that V is in the map and that its matrix is
    // null, two states that operator[] would blur.
    EXPECT_EQ(vm->GetSignalMatrixMap().at(Signal("V")), nullptr);
    EXPECT_EQ(Names(model, ConfigNodeType_Signal), (Strings{"V", "A"}));
}

TEST_F(BuildDecoratorTest, JoiningVMs) {
    Enclosure& studio = PopulatedTorvane("Studio", 0x200);
    VirtualMatrix& video = VMOver(1, "Video", studio, {Signal("V")}, 2);
    VirtualMatrix& audio = VMOver(2, "Audio", studio, {Signal("L")}, 2);
    // The sources hold V and L separately, so the joined VM gets two signals, and its channel 2
    // keeps the L connector taken over from Audio.
    ASSERT_TRUE(build.CreateVirtualMatrix(3, "Both", "B", {&video, &audio}, {1, 2}, {1, 2}, 2,
                                          false));
    auto* both = dynamic_cast<VirtualMatrix*>(build.FindNodeByName("Both", ConfigNodeType_VirtualMatrix));
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->GetSignalCount(), 2u);
    EXPECT_NE(both->GetSourceConnector(2, Signal("L")), nullptr);

    // Two VMs that share a signal cannot join: nothing is added or left over.
    const std::size_t nodes = NodeRegistry::Instance().Size();
    // Both already contains V from Video, so this pair overlaps. The unchanged registry count
    // shows that the half-made VM was destroyed as well as kept out of the model.
    EXPECT_FALSE(build.CreateVirtualMatrix(5, "Again", "A", {&video, both}, {1}, {1}, 2, false));
    EXPECT_EQ(NodeRegistry::Instance().Size(), nodes);
    EXPECT_EQ(build.FindNodeByName("Again", ConfigNodeType_VirtualMatrix), nullptr);
}

TEST_F(BuildDecoratorTest, MetaVMs) {
    Enclosure& studio = PopulatedTorvane("Studio", 0x200);
    Enclosure& hall = PopulatedTorvane("Hall", 0x300);
    VirtualMatrix& first = VMOver(1, "First", studio, {Signal("V")}, 2);
    VirtualMatrix& second = VMOver(2, "Second", hall, {Signal("V")}, 2);
    VirtualMatrix& third = VMOver(3, "Third", studio, {Signal("A")}, 2);
    VirtualMatrix& fourth = VMOver(4, "Fourth", hall, {Signal("A")}, 2);
    // With no constituent map at all the call returns id 0, which stands for no node, and adds
    // nothing.
    EXPECT_EQ(build.CreateMSRVM({10, "None", "N", std::nullopt}), 0u);
    EXPECT_TRUE(model.GetNodeSet().EntriesOfType(ConfigNodeType_MSRVM).empty());

    // The third lies in the first's enclosure and is taken all the same.
    const std::uint32_t id =
        build.CreateMSRVM({10, "Meta", "M", ConstituentMap{{0, &first}, {1, &second}, {2, &third}}});
    auto* meta = dynamic_cast<MetaVM*>(build.GetNode(id));
    ASSERT_NE(meta, nullptr);
    EXPECT_TRUE(model.Contains(*meta));
    EXPECT_EQ(meta->GetConstituentCount(), 3);
    EXPECT_EQ(third.GetMetaVM(), meta);
    // A VM of another meta VM is refused; the rest stays.
    const std::uint32_t again =
        build.CreateMSRVM({12, "Again", "A", ConstituentMap{{0, &first}, {1, &fourth}}});
    auto* other = dynamic_cast<MetaVM*>(build.GetNode(again));
    ASSERT_NE(other, nullptr);
    // First is still claimed by Meta, so of the two VMs offered only Fourth is taken. The creation
    // itself does not fail, so a caller must check the count to notice the refusal.
    EXPECT_EQ(other->GetConstituentCount(), 1);
    EXPECT_EQ(first.GetMetaVM(), meta);
    EXPECT_EQ(fourth.GetMetaVM(), other);
    // The map here is present but empty, and that is enough to create the node, in contrast to the
    // std::nullopt above.
    const std::uint32_t looping = build.CreateLoopingVM({11, "Loop", "L", ConstituentMap{}});
    ASSERT_NE(looping, 0u);
    EXPECT_EQ(build.GetNode(looping)->GetNodeType(), ConfigNodeType_LoopingVM);
}

// --- Braidway layouts ---------------------------------------------------------------

TEST_F(BuildDecoratorTest, BraidwayLayouts) {
    Enclosure& studio = PopulatedTorvane("Studio", 0x200);
    build.CreateEnclosure({"Rack", "", 18, ZoCoreRootNode_16W, {}, 0x300, 0});
    EXPECT_TRUE(build.SetSplitBraidwayMatrices({128, 128, 0}, "Studio"));
    EXPECT_EQ(studio.GetMatrixCount(), 2);
    EXPECT_EQ(studio.GetMatrix(2)->GetInputCount(), 128);
    // A layout can be set over an earlier one: the two matrices of the first call give way to
    // three, they are not added to.
    EXPECT_TRUE(build.SetSplitBraidwayMatrices({80, 80, 0}, "Studio"));
    EXPECT_EQ(studio.GetMatrixCount(), 3);
    for (const MatrixLayout& refused :
         {MatrixLayout{96, 96, 0}, MatrixLayout{128, 80, 0}, MatrixLayout{0, 0, 0}}) {
        EXPECT_FALSE(build.SetSplitBraidwayMatrices(refused, "Studio"));
    }
    // Still the three matrices of the 80 by 80 layout, so a refused layout must be rejected before
    // the existing matrices are torn down.
    EXPECT_EQ(studio.GetMatrixCount(), 3);
    EXPECT_FALSE(build.SetSplitBraidwayMatrices({128, 128, 0}, "Rack"));     // no Torvane
    EXPECT_FALSE(build.SetSplitBraidwayMatrices({128, 128, 0}, "Nowhere"));  // no enclosure
    EXPECT_FALSE(build.SetReplicatedBraidwayMatrices({128, 64, 1}, "Studio"));
    EXPECT_TRUE(build.SetReplicatedBraidwayMatrices({128, 128, 1}, "Studio"));
    EXPECT_EQ(studio.GetMatrixCount(), 1);
    // The third number of the layout, 1, reads back as the replication level of the single matrix.
    EXPECT_EQ(studio.GetMatrix(1)->GetReplicationLevel(), 1);
}

// --- Boards ---------------------------------------------------------------------------

TEST_F(BuildDecoratorTest, InsertingBoards) {
    Enclosure& studio = PopulatedTorvane("Studio", 0x200);
    // The fixture fills slots 1, 2, 17 and 18, so slot 3 is free.
    EXPECT_TRUE(build.InsertIOBoard(studio, 3, 0x0101));
    EXPECT_EQ(studio.GetSlot(3)->GetBoardId(), 0x0101);
    EXPECT_FALSE(build.InsertIOBoard(studio, 3, 0x0103));  // occupied
    EXPECT_FALSE(build.InsertIOBoard(studio, 4, 0x0b01));  // not a Torvane board
    EXPECT_EQ(studio.GetSlot(3)->GetBoardId(), 0x0101);
    // A refused board leaves the connector lists as usable as before.
    EXPECT_TRUE(studio.AssertValid());
    // Slots 1 and 2 supply inputs 1 to 32, so input 33 is the first one from the board now in slot
    // 3.
    EXPECT_NE(studio.GetInputConnector(33, 0), nullptr);
}

TEST_F(BuildDecoratorTest, ReplacingABoardByItselfChangesNothing) {
    Enclosure& studio = PopulatedTorvane("Studio", 0x200);
    VirtualMatrix& vm = VMOver(1, "Show", studio, {Signal("V")}, 3);
    // Kept to compare addresses later: a replacement that rebuilt an identical board would give
    // equal names but new connector objects.
    const Connector* before = dynamic_cast<const Connector*>(vm.GetSourceConnector(2, Signal("V")));
    ASSERT_NE(before, nullptr);
    EXPECT_FALSE(build.ReplaceBoard(studio, 1, 0x0101));
    // Board id 0 means an empty slot, and ReplaceBoard does not serve as a removal; RemoveBoard
    // does that.
    EXPECT_FALSE(build.ReplaceBoard(studio, 1, 0));
    EXPECT_FALSE(build.ReplaceBoard(studio, 1, 0x0b01));  // unknown to the kind
    EXPECT_FALSE(build.ReplaceBoard(studio, 99, 0x0103));  // no such slot
    EXPECT_EQ(vm.GetSourceConnector(2, Signal("V")), before);
    EXPECT_EQ(studio.GetSlot(1)->GetBoardId(), 0x0101);
}

TEST_F(BuildDecoratorTest, ReplacingAUsedBoardUnassignsItsConnectorsFirst) {
    Enclosure& studio = PopulatedTorvane("Studio", 0x200);
    VirtualMatrix& vm = VMOver(1, "Show", studio, {Signal("V")}, 3);
    // The VM's sources use inputs 1 to 3 of this board. They must be released before its
    // connectors are destroyed, or the VM would keep pointers to deleted objects.
    EXPECT_TRUE(build.ReplaceBoard(studio, 1, 0x0103));
    EXPECT_EQ(studio.GetSlot(1)->GetBoardId(), 0x0103);
    EXPECT_TRUE(studio.AssertValid());  // the lists are not left stale
    // Looking up an input shows that the lists were rebuilt from the new board and not just
    // emptied.
    EXPECT_NE(studio.GetInputConnector(1, 0), nullptr);
    for (std::uint16_t n = 1; n <= 3; ++n) {
        EXPECT_EQ(vm.GetSourceConnector(n, Signal("V")), nullptr);
        EXPECT_NE(vm.GetDestinationConnector(n, Signal("V")), nullptr);  // other board
    }
    EXPECT_TRUE(test::SaveAndValidate(model).strays.empty());
}

TEST_F(BuildDecoratorTest, DeletingABoardUsedByTwoVMs) {
    Enclosure& studio = PopulatedTorvane("Studio", 0x200);
    VirtualMatrix& one = VMOver(1, "One", studio, {Signal("V")}, 2);
    // One uses connectors 1 and 2, and Two uses 5 to 8, because its first connector is 5. Both
    // ranges lie on the 16 inputs of slot 1, while Audio's 17 and 18 lie on slot 2.
    VirtualMatrix& two = VMOver(2, "Two", studio, {Signal("V")}, 4, 5);
    VMOver(3, "Audio", studio, {Signal("L")}, 2, 17);  // uses no video connector
    IOSlot& videoIn = *studio.GetSlot(1);
    NodeList dependants;
    build.GetDependentNodeList(videoIn, dependants);
    ASSERT_EQ(dependants, (NodeList{&one, &two}));

    // Deleting a slot takes out its board and keeps the slot object, which is why `videoIn` can
    // still be read afterwards.
    build.DeleteNode(videoIn);
    EXPECT_TRUE(videoIn.IsEmpty());
    for (const VirtualMatrix* vm : {&one, &two}) {
        EXPECT_EQ(vm->GetSourceConnector(1, Signal("V")), nullptr);
        EXPECT_EQ(vm->GetSourceConnector(2, Signal("V")), nullptr);
        EXPECT_NE(vm->GetDestinationConnector(1, Signal("V")), nullptr);
    }
    // The lists are already up to date when DeleteNode returns; no later call has to refresh them.
    EXPECT_FALSE(studio.AreConnectorListsStale());
    // Emptied so that the check below sees only the second query's answer.
    dependants.clear();
    build.GetDependentNodeList(videoIn, dependants);
    EXPECT_TRUE(dependants.empty());
    build.RemoveBoard(studio, 1);  // an empty slot: nothing
    const test::AfterEdit after = test::SaveAndValidate(model);
    EXPECT_TRUE(after.strays.empty());
}

TEST_F(BuildDecoratorTest, RemovingTheVerticalTimingBoardClearsSync) {
    Enclosure& studio = PopulatedTorvane("Studio", 0x200);
    VirtualMatrix& vm = VMOver(1, "Show", studio, {Signal("V")}, 1);
    ASSERT_TRUE(build.InsertCPUBoard(studio, 2, 0x0304));  // vertical timing
    ASSERT_TRUE(studio.HasVertTimingBoard());
    // SYNC is set only after the timing board is in, and the removal of that board has to take it
    // away again from the VM using this enclosure.
    vm.SetSync(true);
    build.RemoveCPUBoard(studio, 3);  // another slot: the board stays, so does SYNC
    EXPECT_TRUE(vm.IsSync());
    build.RemoveCPUBoard(studio, 2);
    EXPECT_FALSE(studio.HasVertTimingBoard());
    EXPECT_FALSE(vm.IsSync());
    EXPECT_FALSE(build.InsertCPUBoard(studio, 99, 0x0304));
}

// A board change on a model just read (state flag 1): one that changed a
// board marks the model edited (0), as inserting or removing any other node
// does; a refused one leaves the flag.
enum class BoardOp { InsertIO, RemoveIO, DeleteSlot, ReplaceIO, InsertCPU, RemoveCPU };

struct BoardChangeCase {
    const char* what;
    BoardOp op;
    // Counts I/O slots for the I/O operations and CPU slots for the CPU ones, which are numbered
    // separately.
    std::int32_t slot;
    // 0 for the operations that take no board.
    std::uint16_t board;
    int flagAfter;
};

// GoogleTest finds this overload through the argument's namespace and prints the label; otherwise
// a failing case would show up as raw bytes.
void PrintTo(const BoardChangeCase& c, std::ostream* out) { *out << c.what; }

class BoardChangeTable : public BuildDecoratorTest,
                         public ::testing::WithParamInterface<BoardChangeCase> {};

TEST_P(BoardChangeTable, SetsTheStateFlagAsAnyOtherEdit) {
    const BoardChangeCase& c = GetParam();
    Enclosure& studio = PopulatedTorvane("Studio", 0x200);
    // Must come before the flag is set, since this insertion is itself an edit and would reset the
    // flag to 0.
    ASSERT_TRUE(build.InsertCPUBoard(studio, 2, 0x0304));  // vertical timing
    model.SetStateFlag(1);
    switch (c.op) {
        case BoardOp::InsertIO:
            // The result is dropped on purpose because some rows expect a refusal; the flag alone
            // decides the case. Inserting into full slot 1, for example, must leave it at 1.
            static_cast<void>(build.InsertIOBoard(studio, c.slot, c.board));
            break;
        case BoardOp::RemoveIO:
            build.RemoveBoard(studio, c.slot);
            break;
        case BoardOp::DeleteSlot:
            build.DeleteNode(*studio.GetSlot(c.slot));
            break;
        case BoardOp::ReplaceIO:
            static_cast<void>(build.ReplaceBoard(studio, c.slot, c.board));
            break;
        case BoardOp::InsertCPU:
            static_cast<void>(build.InsertCPUBoard(studio, c.slot, c.board));
            break;
        case BoardOp::RemoveCPU:
            build.RemoveCPUBoard(studio, c.slot);
            break;
    }
    EXPECT_EQ(model.GetStateFlag(), c.flagAfter) << c.what;
}

// Slot 1 holds a video input board, slot 3 none; CPU slot 2 holds the
// vertical-timing board, CPU slot 3 none.
INSTANTIATE_TEST_SUITE_P(
    Boards, BoardChangeTable,
    ::testing::Values(
        BoardChangeCase{"insert", BoardOp::InsertIO, 3, 0x0101, 0},
        BoardChangeCase{"insert into a full slot", BoardOp::InsertIO, 1, 0x0103, 1},
        BoardChangeCase{"remove", BoardOp::RemoveIO, 1, 0, 0},
        BoardChangeCase{"remove from an empty slot", BoardOp::RemoveIO, 3, 0, 1},
        BoardChangeCase{"delete the slot's board", BoardOp::DeleteSlot, 1, 0, 0},
        BoardChangeCase{"replace", BoardOp::ReplaceIO, 1, 0x0103, 0},
        BoardChangeCase{"replace by itself", BoardOp::ReplaceIO, 1, 0x0101, 1},
        BoardChangeCase{"insert a cpu board", BoardOp::InsertCPU, 1, 0x0301, 0},
        BoardChangeCase{"insert a cpu board into no slot", BoardOp::InsertCPU, 99, 0x0301, 1},
        BoardChangeCase{"remove a cpu board", BoardOp::RemoveCPU, 2, 0, 0},
        BoardChangeCase{"remove a cpu board from an empty slot", BoardOp::RemoveCPU, 3, 0, 1}));

// --- Changes ----------------------------------------------------------------------------

// The catalogue replaces a temporary signal by the standard one through a
// build decorator that the document hands it.
TEST_F(BuildDecoratorTest, ReplacingASignalForTheCatalogue) {
    // Stands in for the application's document: the catalogue asks it which nodes are in use and
    // gets an editor from it when signals have to be exchanged.
    class Document : public SignalCatalogueDocument {
    public:
        explicit Document(ZoModel& model) : model_(model) {}
        void GetNodesOfType(ConfigNodeType type, std::vector<ConfigNode*>& nodes) override {
            model_.GetNodesByType(type, nodes);
        }
        std::unique_ptr<SignalModelEditor> EditModelSignals() override {
            // Each request yields a new decorator that the caller owns. It only refers to the
            // model, so it must not outlive it.
            return std::make_unique<BuildDecorator>(model_);
        }

    private:
        ZoModel& model_;
    };
    Enclosure& studio = PopulatedTorvane("Studio", 0x200);
    SignalCatalogue& catalogue = SignalCatalogue::Instance();
    ZoSignal* temporary = catalogue.AddTemporarySignal(
        std::make_unique<ZoSignal>("Vt", "Temporary video", ConnectorSignalType_Video));
    VirtualMatrix& vm = VMOver(1, "Show", studio, {temporary}, 2);
    Document document(model);
    // The catalogue is a singleton and this document a local object, so the pointer has to be
    // withdrawn before the test ends.
    catalogue.SetDocument(&document);
    // While the model uses it, the catalogue keeps it.
    catalogue.RemoveTemporarySignals({"Vt"});
    EXPECT_EQ(catalogue.FindTemporarySignal("Vt"), temporary);
    // The pair names the standard signal first and the temporary one it replaces second.
    catalogue.SubstituteSignals({{"V", "Vt"}});
    EXPECT_EQ(Names(model, ConfigNodeType_Signal), (Strings{"V"}));
    // The channel assignments made under Vt now answer to V, so the exchange carries over the
    // connectors as well as the matrix association checked next.
    EXPECT_NE(vm.GetSourceConnector(2, Signal("V")), nullptr);
    EXPECT_EQ(vm.GetSignalMatrixMap().at(Signal("V")), studio.GetMatrix(1));
    EXPECT_EQ(catalogue.FindTemporarySignal("Vt"), temporary);  // only left the model
    catalogue.RemoveTemporarySignals({"Vt"});  // nothing refers to it now
    EXPECT_EQ(catalogue.FindTemporarySignal("Vt"), nullptr);
    // Withdraws the document before it goes out of scope; later tests use the same catalogue and
    // would otherwise reach a destroyed object.
    catalogue.SetDocument(nullptr);
    EXPECT_TRUE(test::SaveAndValidate(model).valid);
}

TEST_F(BuildDecoratorTest, UpdatingNodes) {
    Enclosure& studio = PopulatedTorvane("Studio", 0x200);
    VirtualMatrix& vm = VMOver(1, "Show", studio, {Signal("V"), Signal("L")}, 2);
    VMOver(2, "Other", studio, {Signal("L")}, 1, 3);
    ExceptionAccumulator errors;
    // An unknown name is passed over without an error, and so is a name whose node is of another
    // kind.
    build.UpdateNode("Nobody", ZoCoreRootNode_VirtualMatrix, vm, errors);
    build.UpdateNode("Show", ZoCoreRootNode_Torvane, vm, errors);  // a VM, not a Torvane
    EXPECT_TRUE(errors.IsEmpty());

    // The edited copy drops V (no other VM holds it) and L (Other holds it)
    // and takes A.
    auto edited = std::make_unique<VirtualMatrix>(
        1, "Show", "Show label", SignalMatrixMap{{Signal("A"), nullptr}});
    // The edited copy is passed by reference and stays with the caller. Its content goes into the
    // existing node, so `vm` remains valid and shows the change.
    build.UpdateNode("Show", ZoCoreRootNode_VirtualMatrix, *edited, errors);
    EXPECT_EQ(vm.GetSignalCount(), 1u);
    // The model held V and L. V goes because nothing uses it any more, L stays for Other, and A is
    // added at the end.
    EXPECT_EQ(Names(model, ConfigNodeType_Signal), (Strings{"L", "A"}));
    EXPECT_TRUE(test::SaveAndValidate(model).strays.empty());
}

// Over another decorator the build decorator still edits the model beneath.
TEST_F(BuildDecoratorTest, OverAnotherDecorator) {
    // Adds no behaviour of its own, so calls simply pass through it to the model.
    class Layer : public AbstractZoModelDecorator {
    public:
        explicit Layer(AbstractZoModel& m) : AbstractZoModelDecorator(m) {}
    };
    Layer layer(model);
    BuildDecorator outer(layer);
    ASSERT_TRUE(outer.CreateEnclosure({"Outer", "", 16, ZoCoreRootNode_4WTRa, {}, 0x100, 0}));
    // Asked of the model directly, not through `outer`, to prove that the enclosure did not stop
    // in one of the layers.
    EXPECT_EQ(Names(model, ConfigNodeType_Enclosure), (Strings{"Outer"}));
    outer.DeleteNode(*model.FindNodeByName("Outer"));
    EXPECT_TRUE(model.IsEmpty());
}

}  // namespace
}  // namespace qv
