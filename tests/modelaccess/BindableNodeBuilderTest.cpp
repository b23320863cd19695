/*
 * Drives a BindableNodeBuilder through statement calls and checks the nodes and error texts that
 * result. Create starts a node, the statements change it, and Finish completes it and hands it to
 * the caller, leaving the builder empty. Most refusals do not stop a test: they collect in the
 * fixture's accumulator, so the list read with Texts(errors) holds them in call order, across
 * several nodes. A pointer from GetDevice refers to the node still being built and must not be
 * used once another Create has discarded that node.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/ERError.h"
#include "model/DeviceErrors.h"
#include "model/EightWMB.h"
#include "model/Halvex.h"
#include "model/Matrix.h"
#include "model/PowerSupply.h"
#include "model/PushbuttonController.h"
#include "model/QRD_Controller.h"
#include "model/Quillet.h"
#include "model/RemapButton.h"
#include "model/Saberin.h"
#include "model/SimpleController.h"
#include "model/SixteenW.h"
#include "model/StatusDisplayUnit.h"
#include "model/StatusPanel.h"
#include "model/Torvane.h"
#include "model/TorvaneRTV.h"
#include "modelaccess/BindableNodeBuilder.h"
#include "modelaccess/CoreBuilderTestSupport.h"

// The device sub-builder: the node of each kind, an enclosure's completion
// (default boards, matrices from a saved topology), and the device
// statements with their build errors.

namespace qv::test::corebuild {
namespace {

class BindableNodeBuilderTest : public CoreBuilderTest {
protected:
    // Several tests end with a node still under construction. Dropping the builder here removes
    // that node before the base fixture takes down what it set up.
    void TearDown() override {
        bindable.reset();
        CoreBuilderTest::TearDown();
    }

    // Builds a node without further statements, so what comes back is what Create and Finish make
    // by themselves. The address is 0x10 each time, which does no harm because these nodes are not
    // put into a model together.
    std::unique_ptr<ConfigNode> Make(ZoCoreRootNode kind, const std::string& name = "Node") {
        bindable->Create(kind, 0x10, name, std::nullopt);
        return bindable->Finish();
    }

    // A Torvane (kind 1 or 2) named T with video inputs and outputs in the
    // given number of slots of each half.
    void CreateTorvane(ZoCoreRootNode kind, int boardsPerHalf) {
        // The node is left unfinished so that the caller can still add a topology. Inputs fill the
        // slots from 1 and outputs those from half + 1: 16 boards per half on a Torvane take 1 to
        // 16 and 17 to 32, 8 on a Torvane128 take 1 to 8 and 9 to 16. A board carries 16 channels,
        // so a full Torvane offers 256 by 256.
        bindable->Create(kind, 0x101, "T", std::nullopt);
        const int half = kind == ZoCoreRootNode_Torvane ? 16 : 8;
        for (int slot = 1; slot <= boardsPerHalf; ++slot) {
            bindable->SetIOSlot(static_cast<std::uint16_t>(slot), kVideoIn16);
            bindable->SetIOSlot(static_cast<std::uint16_t>(half + slot), kVideoOut16);
        }
    }

    // Turns the matrices into short texts in the order the enclosure lists them, so a whole layout
    // compares as one vector. 80 by 80 gives 80x80, and a replication level above 0 adds a suffix,
    // as in 80x80 r2.
    static std::vector<std::string> MatrixSizes(const Enclosure& enclosure) {
        std::vector<Matrix*> matrices;
        enclosure.GetMatrices(matrices);
        std::vector<std::string> sizes;
        for (const Matrix* m : matrices) {
            sizes.push_back(
                std::to_string(m->GetInputCount()) + "x" + std::to_string(m->GetOutputCount()) +
                (m->GetReplicationLevel() > 0 ? " r" + std::to_string(m->GetReplicationLevel())
                                              : ""));
        }
        return sizes;
    }

    // Initialised after the base class, so errors already exists when the builder gets it. The
    // false leaves generic default boards off; one test below makes its own builder with true.
    std::unique_ptr<BindableNodeBuilder> bindable =
        std::make_unique<BindableNodeBuilder>(errors, false);
};

// --- The node of each kind ---------------------------------------------------------------

template <class Node>
bool Is(const ConfigNode& node) {
    // The pointer form of the cast gives null instead of throwing. It also accepts derived
    // classes, so the row that names Enclosure would pass for a subclass too.
    return dynamic_cast<const Node*>(&node) != nullptr;
}

// One row of the kind table. The slot counts are compared only when the node is an Enclosure, so
// the zeros of controllers and other devices are not checked. An empty answers means the node must
// report the kind it was created with.
struct KindCase {
    ZoCoreRootNode kind;
    std::function<bool(const ConfigNode&)> isClass;
    int ioSlots;  // enclosures only
    int centerSlots;
    // The kind the node answers, where the model settles it from its layout.
    std::optional<ZoCoreRootNode> answers = std::nullopt;
};

class KindTable : public BindableNodeBuilderTest, public ::testing::WithParamInterface<KindCase> {};

// The long name is cut to its first 23 characters, while the label is kept whole. Enclosures and
// other bindable devices are read through different classes, hence the two branches for the
// address; a node that is neither makes the reference cast throw and fails the row.
TEST_P(KindTable, CreatesTheNodeOfTheKind) {
    const KindCase& c = GetParam();
    bindable->Create(c.kind, 0x10, "A name of thirty characters..", "The label");
    const std::unique_ptr<ConfigNode> node = bindable->Finish();
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(c.isClass(*node));
    const auto* root = dynamic_cast<const RootNode*>(node.get());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetRootNodeType(), c.answers.value_or(c.kind));
    EXPECT_EQ(node->GetName(), "A name of thirty charac");
    EXPECT_EQ(root->GetAbbreviation(), "The label");
    if (const auto* enclosure = dynamic_cast<const Enclosure*>(node.get())) {
        EXPECT_EQ(enclosure->GetSlotCount(), c.ioSlots);
        EXPECT_EQ(enclosure->GetCenterSlotCount(), c.centerSlots);
        EXPECT_EQ(enclosure->GetQvNetID(), 0x10u);
    } else {
        EXPECT_EQ(dynamic_cast<const BindableNode&>(*node).GetQvNetID(), 0x10u);
    }
    EXPECT_EQ(bindable->Finish(), nullptr) << "a node is handed over once";
}

// The name generator drops the first 15 characters of the kind's text, the length of
// ZoCoreRootNode_, which leaves for example Halvex8x4. Test names within a suite must be unique,
// so a kind can have one row here.
INSTANTIATE_TEST_SUITE_P(
    Kinds, KindTable,
    ::testing::Values(KindCase{ZoCoreRootNode_Matrix, Is<Torvane>, 32, 18},
                      KindCase{ZoCoreRootNode_Torvane, Is<Torvane>, 32, 18},
                      KindCase{ZoCoreRootNode_Torvane128, Is<Torvane>, 16, 18},
                      // The first Halvex kind is the 8x4 on the standard CPU.
                      KindCase{ZoCoreRootNode_Halvex, Is<Halvex>, 5, 0, ZoCoreRootNode_Halvex8x4},
                      KindCase{ZoCoreRootNode_Halvex12x8, Is<Halvex>, 5, 0},
                      KindCase{ZoCoreRootNode_Halvex8x8, Is<Halvex>, 5, 0},
                      KindCase{ZoCoreRootNode_Halvex8x4, Is<Halvex>, 5, 0},
                      KindCase{ZoCoreRootNode_Halvex8x4CPU32, Is<Halvex>, 5, 0},
                      KindCase{ZoCoreRootNode_Halvex8x8CPU32, Is<Halvex>, 5, 0},
                      KindCase{ZoCoreRootNode_Halvex12x8CPU32, Is<Halvex>, 5, 0},
                      KindCase{ZoCoreRootNode_Halvex12x4CPU32, Is<Halvex>, 5, 0},
                      KindCase{ZoCoreRootNode_8WMBa, Is<EightWMB>, 16, 1},
                      KindCase{ZoCoreRootNode_4WR, Is<Quillet>, 16, 4},
                      KindCase{ZoCoreRootNode_4WTRa, Is<Enclosure>, 16, 0},
                      KindCase{ZoCoreRootNode_Saberin, Is<Saberin>, 6, 0},
                      KindCase{ZoCoreRootNode_16W, Is<SixteenW>, 18, 4},
                      KindCase{ZoCoreRootNode_TorvaneRTV, Is<TorvaneRTV>, 16, 4},
                      KindCase{ZoCoreRootNode_StatusPanel, Is<StatusPanel>, 0, 0},
                      KindCase{ZoCoreRootNode_PowerSupply, Is<PowerSupply>, 0, 0},
                      KindCase{ZoCoreRootNode_SDU16, Is<StatusDisplayUnit>, 0, 0},
                      KindCase{ZoCoreRootNode_FrontPanel, Is<SimpleController>, 0, 0},
                      KindCase{ZoCoreRootNode_LM10Controller, Is<SimpleController>, 0, 0},
                      KindCase{ZoCoreRootNode_64Key_MarlowController, Is<SimpleController>, 0, 0},
                      KindCase{ZoCoreRootNode_40Key_LM15Controller, Is<PushbuttonController>, 0, 0},
                      KindCase{ZoCoreRootNode_32Key_LM15Controller, Is<PushbuttonController>, 0, 0},
                      KindCase{ZoCoreRootNode_16Key_LM15Controller, Is<PushbuttonController>, 0, 0},
                      KindCase{ZoCoreRootNode_LM20Controller, Is<SimpleController>, 0, 0},
                      KindCase{ZoCoreRootNode_LM32Controller, Is<PushbuttonController>, 0, 0},
                      KindCase{ZoCoreRootNode_8x4JWController, Is<PushbuttonController>, 0, 0},
                      KindCase{ZoCoreRootNode_8x8JWController, Is<PushbuttonController>, 0, 0},
                      KindCase{ZoCoreRootNode_12x8JWController, Is<PushbuttonController>, 0, 0},
                      KindCase{ZoCoreRootNode_QRD3, Is<QRD_Controller>, 0, 0},
                      KindCase{ZoCoreRootNode_QRD12, Is<QRD_Controller>, 0, 0}),
    [](const auto& info) { return ZoCoreRootNodeToText(info.param.kind).substr(15); });

// A variant is used up by the next node: the second Saberin has 4 slots and the third is back at
// the usual 6. For a TorvaneRTV, variant 8 changes both counts, to 8 slots and 1 center slot
// instead of the 16 and 4 in the kind table.
TEST_F(BindableNodeBuilderTest, TheVariantGivesTheSlotsOfTheNextSaberinOnly) {
    auto first = Make(ZoCoreRootNode_Saberin);
    bindable->SetVariant(4);
    auto second = Make(ZoCoreRootNode_Saberin);
    auto third = Make(ZoCoreRootNode_Saberin);
    EXPECT_EQ(dynamic_cast<Enclosure&>(*first).GetSlotCount(), 6);
    EXPECT_EQ(dynamic_cast<Enclosure&>(*second).GetSlotCount(), 4);
    EXPECT_EQ(dynamic_cast<Enclosure&>(*third).GetSlotCount(), 6);
    bindable->SetVariant(8);
    auto rtv = Make(ZoCoreRootNode_TorvaneRTV);
    EXPECT_EQ(dynamic_cast<Enclosure&>(*rtv).GetSlotCount(), 8);
    EXPECT_EQ(dynamic_cast<Enclosure&>(*rtv).GetCenterSlotCount(), 1);
}

TEST_F(BindableNodeBuilderTest, AVariantTheModelLacksGivesItsDefaultWithAWarning) {
    bindable->SetVariant(7);
    auto saberin = Make(ZoCoreRootNode_Saberin);
    EXPECT_EQ(dynamic_cast<Enclosure&>(*saberin).GetSlotCount(), 6);
    ASSERT_EQ(errors.Count(ErrorRating_Warning), 1);
    EXPECT_EQ(errors.Count(ErrorRating_Error), 0);
}

TEST_F(BindableNodeBuilderTest, ASecondCreateDiscardsTheUnfinishedNode) {
    bindable->Create(ZoCoreRootNode_Torvane, 0x1, "First", std::nullopt);
    bindable->Create(ZoCoreRootNode_LM10Controller, 0x2, "Second", std::nullopt);
    // GetEnclosure answers for the node being built. Null shows that the Torvane is gone and that
    // a controller does not count as an enclosure; the next Create discards that controller in
    // turn.
    EXPECT_EQ(bindable->GetEnclosure(), nullptr);
    EXPECT_EQ(Make(ZoCoreRootNode_Halvex, "Third")->GetName(), "Third");
}

// --- Completing an enclosure --------------------------------------------------------------

TEST_F(BindableNodeBuilderTest, AHalvexWithoutIOSlotStatementsGetsItsDefaultBoards) {
    // This kind fills itself: with no IO slot statement the finished node has a board in each
    // slot. One statement is enough to switch that off, so in the second node only slot 2, index 1
    // of the list, holds a board and the other four stay 0.
    auto empty = Make(ZoCoreRootNode_Halvex);
    std::vector<std::uint16_t> ids;
    dynamic_cast<Enclosure&>(*empty).GetBoardIDs(ids);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 0), 0) << "every slot filled";

    bindable->Create(ZoCoreRootNode_Halvex, 0x10, "One", std::nullopt);
    bindable->SetIOSlot(2, 0x0904);
    auto one = bindable->Finish();
    ids.clear();
    dynamic_cast<Enclosure&>(*one).GetBoardIDs(ids);
    EXPECT_EQ(ids, (std::vector<std::uint16_t>{0, 0x0904, 0, 0, 0}));
    EXPECT_EQ(Texts(errors), std::vector<std::string>{});
}

TEST_F(BindableNodeBuilderTest, OtherKindsGetDefaultBoardsOnlyWithTheGenericFlag) {
    auto plain = Make(ZoCoreRootNode_Halvex8x4CPU32);
    std::vector<std::uint16_t> ids;
    dynamic_cast<Enclosure&>(*plain).GetBoardIDs(ids);
    EXPECT_EQ(ids, std::vector<std::uint16_t>(5, 0));

    // A second builder reports into the same accumulator. Its generic flag fills the five slots
    // that stayed empty for the plain builder above.
    BindableNodeBuilder generic(errors, true);
    generic.Create(ZoCoreRootNode_Halvex8x4CPU32, 0x10, "G", std::nullopt);
    auto filled = generic.Finish();
    ids.clear();
    dynamic_cast<Enclosure&>(*filled).GetBoardIDs(ids);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 0), 0);
}

struct SplitCase {
    ZoCoreRootNode kind;
    std::uint16_t inputs;
    std::uint16_t outputs;
    int boardsPerHalf;
    std::vector<std::string> sizes;
};

class SplitTable : public BindableNodeBuilderTest,
                   public ::testing::WithParamInterface<SplitCase> {};

// The layout is made at once when the boards are in, and at the end when the
// topology came first: the same matrices either way.
TEST_P(SplitTable, TheTopologyStatementAndTheEndMakeTheSameMatrices) {
    const SplitCase& c = GetParam();
    CreateTorvane(c.kind, c.boardsPerHalf);
    bindable->SetInternalTopology(c.inputs, c.outputs, 0);
    auto atOnce = bindable->Finish();
    EXPECT_EQ(MatrixSizes(dynamic_cast<Enclosure&>(*atOnce)), c.sizes);

    // The boards are set by hand here because CreateTorvane would put them in before the topology,
    // and this half of the test needs the opposite order.
    bindable->Create(c.kind, 0x102, "Later", std::nullopt);
    bindable->SetInternalTopology(c.inputs, c.outputs, 0);
    const int half = c.kind == ZoCoreRootNode_Torvane ? 16 : 8;
    for (int slot = 1; slot <= c.boardsPerHalf; ++slot) {
        bindable->SetIOSlot(static_cast<std::uint16_t>(slot), kVideoIn16);
        bindable->SetIOSlot(static_cast<std::uint16_t>(half + slot), kVideoOut16);
    }
    auto atTheEnd = bindable->Finish();
    EXPECT_EQ(MatrixSizes(dynamic_cast<Enclosure&>(*atTheEnd)), c.sizes);
    // The text after << is evaluated only when the check fails, and then there is at least one
    // error. Evaluated on success, front() would be called on an empty vector.
    EXPECT_EQ(errors.Count(ErrorRating_Error), 0) << Texts(errors).front();
}

// Sixteen boards per half give 256 channels a side: three blocks of 80 take 240, two of 128 take
// the full 256. Eight boards give 128, room for two blocks of 64. Two blocks of 96 would fit into
// 256 as well, yet that size makes one matrix, so the number of matrices does not come from a
// division.
INSTANTIATE_TEST_SUITE_P(
    Layouts, SplitTable,
    ::testing::Values(SplitCase{ZoCoreRootNode_Torvane, 80, 80, 16, {"80x80", "80x80", "80x80"}},
                      SplitCase{ZoCoreRootNode_Torvane, 128, 128, 16, {"128x128", "128x128"}},
                      SplitCase{ZoCoreRootNode_Torvane, 256, 256, 16, {"256x256"}},
                      SplitCase{ZoCoreRootNode_Torvane128, 64, 64, 8, {"64x64", "64x64"}},
                      // Sizes the table lacks: one matrix.
                      SplitCase{ZoCoreRootNode_Torvane, 96, 96, 16, {"96x96"}},
                      SplitCase{ZoCoreRootNode_Torvane128, 96, 96, 8, {"96x96"}}));

TEST_F(BindableNodeBuilderTest, AReplicatedTopologyMakesOneReplicatedMatrix) {
    // Without replication the same boards and sizes give three matrices, as in the table above; a
    // level of 2 gives a single matrix that carries the level.
    CreateTorvane(ZoCoreRootNode_Torvane, 16);
    bindable->SetInternalTopology(80, 80, 2);
    auto torvane = bindable->Finish();
    EXPECT_EQ(MatrixSizes(dynamic_cast<Enclosure&>(*torvane)),
              std::vector<std::string>{"80x80 r2"});
}

// A layout the enclosure refuses is kept and tried once more at the end,
// which reports it.
TEST_F(BindableNodeBuilderTest, ALayoutTheFactoryRefusesIsReportedAtTheEnd) {
    CreateTorvane(ZoCoreRootNode_Torvane, 16);
    // 300 is more than the 256 channels a side that the boards offer. The node still comes out,
    // but without a matrix: a refused layout is not replaced by the default 256 by 256 one.
    bindable->SetInternalTopology(300, 300, 0);
    auto split = bindable->Finish();
    EXPECT_EQ(split->GetName(), "T");
    EXPECT_EQ(dynamic_cast<Enclosure&>(*split).GetMatrixCount(), 0);
    CreateTorvane(ZoCoreRootNode_Torvane, 16);
    bindable->SetInternalTopology(200, 200, 2);
    auto replicated = bindable->Finish();
    EXPECT_EQ(dynamic_cast<Enclosure&>(*replicated).GetMatrixCount(), 0);
    EXPECT_EQ(Texts(errors),
              (std::vector<std::string>{"error: unable to create torvane non-replicated matrices",
                                        "error: unable to create torvane replicated matrices"}));
}

TEST_F(BindableNodeBuilderTest, ATopologyOnAnotherModelIsRefusedAndNotKept) {
    bindable->Create(ZoCoreRootNode_Saberin, 0x10, "S", std::nullopt);
    bindable->SetInternalTopology(80, 80, 0);
    auto saberin = bindable->Finish();
    EXPECT_EQ(Texts(errors),
              std::vector<std::string>{"error: Cannot add slit topology to S because it does "
                                       "support braidway topology."});
    // A layout kept for the end would have given "trying to create user
    // defined matrices ..." here.
    EXPECT_EQ(errors.Count(ErrorRating_Error), 1);
}

TEST_F(BindableNodeBuilderTest, ALayoutKeptForOneEnclosureDoesNotReachTheNext) {
    bindable->Create(ZoCoreRootNode_Torvane, 0x10, "T", std::nullopt);
    bindable->SetInternalTopology(80, 80, 0);  // no boards: kept for the end
    auto first = bindable->Finish();
    CreateTorvane(ZoCoreRootNode_Torvane, 16);
    auto second = bindable->Finish();
    // Without a topology of its own the second Torvane gets one matrix over its whole board set.
    // Had the 80 by 80 layout carried over, there would be three matrices of 80x80.
    EXPECT_EQ(MatrixSizes(dynamic_cast<Enclosure&>(*second)), std::vector<std::string>{"256x256"});
}

// --- Serial ports -------------------------------------------------------------------------

TEST_F(BindableNodeBuilderTest, SerialStatementsActOnTheChosenPort) {
    bindable->Create(ZoCoreRootNode_Torvane, 0x10, "T", std::nullopt);
    bindable->SetBaud(19200);  // port 0, which no enclosure has: nothing
    // The statements that follow act on port 2, so port 1 must still show 9600 below. The earlier
    // 19200 went to no port and leaves no error either.
    bindable->BeginSerialPort(2);
    bindable->SetBaud(115200);
    bindable->SetFlowControl(ZoCoreSerialFlow_Hardware);
    bindable->SetSerialMode(ZoCoreSerialMode_Block422);
    bindable->SetControlClass(7);
    bindable->ClearSerialFlag(0x80);
    bindable->SetSerialFlag(0x40);
    auto node = bindable->Finish();
    const auto& torvane = dynamic_cast<Enclosure&>(*node);
    EXPECT_EQ(torvane.GetSerialPortBaud(1), ZoCoreSerialBaud_9600);
    EXPECT_EQ(torvane.GetSerialPortBaud(2), ZoCoreSerialBaud_115200);
    EXPECT_EQ(torvane.GetSerialPortFlowControl(2), ZoCoreSerialFlow_Hardware);
    EXPECT_EQ(torvane.GetSerialPortMode(2), ZoCoreSerialMode_Block422);
    EXPECT_EQ(torvane.GetSerialPortControlClass(2), 7);
    EXPECT_FALSE(torvane.GetSerialPortEcho(2));
    EXPECT_FALSE(torvane.GetSerialPortStatus(2));
    EXPECT_EQ(Texts(errors), std::vector<std::string>{});
}

// A Torvane takes ports 1 and 2; 0 and 3 are refused. On a device without ports BeginSerialPort
// and SetBaud are both errors, whereas SetBaud on an enclosure before a port is chosen is passed
// over in silence, as the test above shows.
TEST_F(BindableNodeBuilderTest, SerialStatementsThatDoNotFitAreBuildErrors) {
    bindable->Create(ZoCoreRootNode_Torvane, 0x10, "T", std::nullopt);
    bindable->BeginSerialPort(0);
    bindable->BeginSerialPort(3);
    bindable->BeginSerialPort(1);
    bindable->SetSerialFlag(0x20);
    bindable->ClearSerialFlag(0x01);
    bindable->Create(ZoCoreRootNode_LM10Controller, 0x11, "P", std::nullopt);
    bindable->BeginSerialPort(1);
    bindable->SetBaud(9600);
    EXPECT_EQ(Texts(errors),
              (std::vector<std::string>{
                  "error: Port number: 0 is invalid.", "error: Port number: 3 is invalid.",
                  "error: Attempted to set an unrecognized flag value on serial port 1, "
                  "enclosure: T",
                  "error: Attempted to clear an unrecognized flag value on serial port 1, "
                  "enclosure: T",
                  "error: The bindable node P ,does not have a serial port.",
                  "error: The bindable node P ,does not have a serial port."}));
}

// --- Slots ----------------------------------------------------------------------------------

TEST_F(BindableNodeBuilderTest, SlotStatementsThatDoNotFitAreBuildErrors) {
    // IO slots are numbered 1 to 32 here, so 0 and 33 miss by one on either side. The last
    // statement for T is accepted, which leaves four errors for T and four for Q, eight in all.
    bindable->Create(ZoCoreRootNode_Torvane, 0x10, "T", std::nullopt);
    bindable->SetIOSlot(0, kVideoIn16);
    bindable->SetIOSlot(33, kVideoIn16);
    bindable->SetCPUSlot(6, 0x0301);
    bindable->SetIOSlot(1, 0x7777);  // no such board
    bindable->SetCPUSlot(1, 0x0301);
    bindable->Create(ZoCoreRootNode_QRD3, 0x11, "Q", std::nullopt);
    bindable->SetIOSlot(1, kVideoIn16);
    bindable->SetCPUSlot(1, 0x0301);
    bindable->SetInputSlotSize(8);
    bindable->SetOutputSlotSize(8);
    const std::vector<std::string> texts = Texts(errors);
    ASSERT_EQ(texts.size(), 8u);
    EXPECT_EQ(texts[0], "error: IO Slot 0 is out of range for T");
    EXPECT_EQ(texts[1], "error: IO Slot 33 is out of range for T");
    EXPECT_EQ(texts[2], "error: CPU slot 6 is out of range for T");
    // The enclosure's own error, in the context of building a model.
    const auto* wrapped = dynamic_cast<const ERError*>(errors.Errors()[3].get());
    // Null would mean that entry 3, the one for board 0x7777, was reported without its wrapper.
    // The test must stop then, because the next lines dereference the pointer.
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(wrapped->GetContext(), ERContext_ConstructModel);
    EXPECT_EQ(wrapped->GetError().GetErrorClass(), ErrorClass_EnclosureError);
    EXPECT_EQ(texts[4], "error: Attempting to insert a board on the bindable Q");
    EXPECT_EQ(texts[5], "error: Attempting to insert a cpu board on the bindable Q");
    EXPECT_EQ(texts[6], "error: Attempt to set Input slot size on the bindable Q");
    EXPECT_EQ(texts[7], "error: Attempt to set Output slot size on the bindable Q");
}

// --- Passwords and keys ---------------------------------------------------------------------

TEST_F(BindableNodeBuilderTest, PasswordsTakeTheFirstFiveDigitsAndRefuseFewer) {
    bindable->Create(ZoCoreRootNode_LM32Controller, 0x10, "P", std::nullopt);
    const std::vector<std::uint16_t> six{1, 2, 3, 4, 5, 6};
    bindable->SetPassword(six);
    auto* panel = dynamic_cast<AbstractController*>(bindable->GetDevice());
    EXPECT_EQ(panel->GetPasswordDigits(), (AbstractController::PasswordDigits{1, 2, 3, 4, 5}));
    const std::vector<std::uint16_t> four{7, 7, 7, 7};
    bindable->SetPassword(four);
    const std::vector<std::uint16_t> eights{8, 8, 8, 8, 8};
    // Five digits are enough by count, but the panel refuses these, and the digits set first stay.
    // The two refusals read differently: the short password is told that five digits are needed,
    // this one that the setting failed.
    bindable->SetPassword(eights);
    EXPECT_EQ(panel->GetPasswordDigits(), (AbstractController::PasswordDigits{1, 2, 3, 4, 5}));

    // From here on panel must not be read: this Create discards the node it points to.
    bindable->Create(ZoCoreRootNode_LM10Controller, 0x11, "L", std::nullopt);
    bindable->SetPassword(six);
    bindable->Create(ZoCoreRootNode_Torvane, 0x12, "T", std::nullopt);
    bindable->SetPassword(six);
    EXPECT_EQ(Texts(errors),
              (std::vector<std::string>{
                  "error: The password for P needs five digits; it was left as it was.",
                  "error: There was a failure to set the password for P",
                  "error: This controller does not support a password L",
                  "error: Attempt to set a password to an enclosure."}));
}

// A key class and number go in with the statement; expectedIndex is the button that must change
// and expectedClass the class it must then have.
struct KeyCase {
    ZoCoreRootNode kind;
    ZoCoreKeyClass keyClass;
    std::uint16_t key;
    int expectedIndex;
    ZoCoreKeyClass expectedClass;
};

class KeyTable : public BindableNodeBuilderTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTable, XYPanelsTakeSourceAndDestinationKeysAsIndexKeys) {
    const KeyCase& c = GetParam();
    bindable->Create(c.kind, 0x10, "P", std::nullopt);
    bindable->MapKey(c.keyClass, c.key, 6);
    auto* panel = dynamic_cast<PushbuttonController*>(bindable->GetDevice());
    const RemapButton* key = panel->GetButton(c.expectedIndex);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->GetKeyClass(), c.expectedClass);
    EXPECT_EQ(key->GetChannel(), 6);
    EXPECT_EQ(Texts(errors), std::vector<std::string>{});
}

// On the X/Y panels the sources start at index 8, so source 3 becomes 11. Destinations follow the
// sources: 8 + 8 + 3 = 19 on the 8x8 panel and 8 + 12 + 3 = 23 on the 12x8. Source 11 lands on 19
// there, the last index before the destinations. The LM32 row is the counterexample: its key keeps
// both number and class.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTable,
    ::testing::Values(KeyCase{ZoCoreRootNode_8x4JWController, ZoCoreKeyClass_Source, 3, 11,
                              ZoCoreKeyClass_SourceIndex},
                      KeyCase{ZoCoreRootNode_8x8JWController, ZoCoreKeyClass_Destination, 3, 19,
                              ZoCoreKeyClass_DestinationIndex},
                      KeyCase{ZoCoreRootNode_12x8JWController, ZoCoreKeyClass_Destination, 3, 23,
                              ZoCoreKeyClass_DestinationIndex},
                      KeyCase{ZoCoreRootNode_12x8JWController, ZoCoreKeyClass_Source, 11, 19,
                              ZoCoreKeyClass_SourceIndex},
                      KeyCase{ZoCoreRootNode_LM32Controller, ZoCoreKeyClass_Destination, 3, 3,
                              ZoCoreKeyClass_Destination}));

TEST_F(BindableNodeBuilderTest, KeyNumbersOutsideThePanelAreBuildErrors) {
    bindable->Create(ZoCoreRootNode_40Key_LM15Controller, 0x10, "P", std::nullopt);
    auto* panel = dynamic_cast<PushbuttonController*>(bindable->GetDevice());
    const std::vector<RemapButton> before = panel->GetButtons();
    // The keys are numbered 0 to 39, so 40 is the first number refused, and 65535 is the largest a
    // 16-bit key can hold. The size check afterwards shows that a refused number does not make the
    // key list grow. MapKey reports in other words than the button statements do.
    bindable->BindButtonPreset(40, 2);
    bindable->BindButtonMacro(65535, 1);
    bindable->BindButtonNop(40);
    bindable->BindButtonVMPreset(41, 1, 2);
    bindable->BindButtonSwitch(ConnectorDirection_Input, 100, 1, 2);
    bindable->MapKey(ZoCoreKeyClass_Source, 40, 1);
    EXPECT_EQ(panel->GetButtons().size(), before.size());
    EXPECT_EQ(
        Texts(errors),
        (std::vector<std::string>{
            "error: Button 40 is out of range for P", "error: Button 65535 is out of range for P",
            "error: Button 40 is out of range for P", "error: Button 41 is out of range for P",
            "error: Button 100 is out of range for P",
            "error: There was a failure to set the key mapping for P"}));
    // On an X/Y panel the index keys run past the key list from a key that
    // itself is in range.
    bindable->Create(ZoCoreRootNode_8x4JWController, 0x11, "XY", std::nullopt);
    // The index offset has to be added in more than 16 bits. In 16 bits 65535 + 16 would wrap
    // round to 15, a small index that may well exist, and the wrong key would be mapped without an
    // error.
    bindable->MapKey(ZoCoreKeyClass_Destination, 65535, 1);
    EXPECT_EQ(Texts(errors).back(), "error: There was a failure to set the key mapping for XY");
}

TEST_F(BindableNodeBuilderTest, ButtonBindingsSetTheKeys) {
    bindable->Create(ZoCoreRootNode_LM32Controller, 0x10, "P", std::nullopt);
    // The key number comes first in the preset calls and after the direction in the switch calls.
    // A preset binding makes a macro key with a global preset, while the VM form stores VM 3 and
    // local preset 4. For a switch the direction picks the class, output giving a destination key
    // and input a source key; VM and channel come last.
    bindable->BindButtonPreset(0, 12);
    bindable->BindButtonVMPreset(1, 3, 4);
    bindable->BindButtonNop(2);
    bindable->BindButtonSwitch(ConnectorDirection_Output, 3, 2, 9);
    bindable->BindButtonSwitch(ConnectorDirection_Input, 4, 5, 7);
    auto* panel = dynamic_cast<PushbuttonController*>(bindable->GetDevice());
    EXPECT_EQ(panel->GetButton(0)->GetKeyClass(), ZoCoreKeyClass_Macro);
    EXPECT_EQ(panel->GetButton(0)->GetGlobalPreset(), 12);
    EXPECT_EQ(panel->GetButton(1)->GetVM(), 3);
    EXPECT_EQ(panel->GetButton(1)->GetLocalPreset(), 4);
    EXPECT_EQ(panel->GetButton(2)->GetKeyClass(), ZoCoreKeyClass_Noop);
    EXPECT_EQ(panel->GetButton(3)->GetKeyClass(), ZoCoreKeyClass_Destination);
    EXPECT_EQ(panel->GetButton(3)->GetVM(), 2);
    EXPECT_EQ(panel->GetButton(3)->GetChannel(), 9);
    EXPECT_EQ(panel->GetButton(4)->GetKeyClass(), ZoCoreKeyClass_Source);
    EXPECT_EQ(Texts(errors), std::vector<std::string>{});
}

// A binding that makes the key a macro key, on a key that cannot be one: an
// LM15 key is a source or a destination key only.
struct RefusedBindingCase {
    const char* binding;
    // Makes the call to test on the given builder and key, so one test body serves three different
    // methods.
    std::function<void(BindableNodeBuilder&, std::uint16_t)> bind;
};

class RefusedBindingTable : public BindableNodeBuilderTest,
                            public ::testing::WithParamInterface<RefusedBindingCase> {};

TEST_P(RefusedBindingTable, IsABuildErrorAndLeavesTheKeyAsItWas) {
    const RefusedBindingCase& c = GetParam();
    bindable->Create(ZoCoreRootNode_40Key_LM15Controller, 0x10, "P", std::nullopt);
    auto* panel = dynamic_cast<PushbuttonController*>(bindable->GetDevice());
    // A copy, not a reference: the binding works on the same button, and a reference would compare
    // the key with itself. The assertion after it fixes the premise that key 39 starts as a
    // destination key.
    const RemapButton before = *panel->GetButton(39);
    ASSERT_EQ(before.GetKeyClass(), ZoCoreKeyClass_Destination);
    c.bind(*bindable, 39);
    const RemapButton& after = *panel->GetButton(39);
    EXPECT_EQ(after.GetKeyClass(), ZoCoreKeyClass_Destination);
    EXPECT_EQ(after.GetChannel(), before.GetChannel());
    EXPECT_EQ(after.GetVM(), before.GetVM());
    // The presets must still be 0. A refused 9 or 4 that was written before the class was rejected
    // would show up here, as VM 2 would in the line above.
    EXPECT_EQ(after.GetGlobalPreset(), 0);
    EXPECT_EQ(after.GetLocalPreset(), 0);
    EXPECT_TRUE(panel->AssertValid());
    EXPECT_EQ(Texts(errors), std::vector<std::string>{
                                 std::string("error: Button 39 of P cannot take the binding ") +
                                 c.binding + "; it was left as it was."});
}

INSTANTIATE_TEST_SUITE_P(
    Bindings, RefusedBindingTable,
    ::testing::Values(
        RefusedBindingCase{"preset", [](BindableNodeBuilder& b,
                                        std::uint16_t key) { b.BindButtonPreset(key, 9); }},
        RefusedBindingCase{"preset", [](BindableNodeBuilder& b,
                                        std::uint16_t key) { b.BindButtonVMPreset(key, 2, 4); }},
        RefusedBindingCase{"macro", [](BindableNodeBuilder& b, std::uint16_t key) {
                               b.BindButtonMacro(key, 5);
                           }}));

TEST_F(BindableNodeBuilderTest, KeyMappingsNeedAKeyPanel) {
    bindable->Create(ZoCoreRootNode_QRD12, 0x10, "Q", std::nullopt);
    // Three statements give two errors: MapKey complains both on a device without keys and on an
    // enclosure, while BindButtonNop passes over the device without keys.
    bindable->MapKey(ZoCoreKeyClass_Source, 1, 1);
    bindable->BindButtonNop(1);  // no key panel: nothing at all
    bindable->Create(ZoCoreRootNode_Torvane, 0x11, "T", std::nullopt);
    bindable->MapKey(ZoCoreKeyClass_Source, 1, 1);
    EXPECT_EQ(Texts(errors),
              (std::vector<std::string>{"error: This controller does not support key remappings Q",
                                        "error: Attempt to set a key mapping to an enclosure."}));
}

// --- Monitors, displays and single-bus controllers ------------------------------------------

TEST_F(BindableNodeBuilderTest, MonitorsGoToTheDevicesThatHaveThem) {
    bindable->Create(ZoCoreRootNode_QRD12, 0x10, "Q", std::nullopt);
    bindable->SetMonitor(ConnectorDirection_Output, 3, 7);
    auto* qrd = dynamic_cast<QRD_Controller*>(bindable->GetDevice());
    EXPECT_EQ(qrd->GetTargetVM(), 3);
    EXPECT_EQ(qrd->GetTargetDestination(), 7);
    bindable->SetMonitor(ConnectorDirection_Output, 3, 0);  // refused by the controller
    bindable->Create(ZoCoreRootNode_LM32Controller, 0x11, "P", std::nullopt);
    // This refusal reads like the one for destination 0 on Q, as a setting that failed. It differs
    // from the answer of the LM10 below, which does not support channel monitoring at all.
    bindable->SetMonitor(ConnectorDirection_Both, 3, 7);
    bindable->Create(ZoCoreRootNode_LM10Controller, 0x12, "L", std::nullopt);
    bindable->SetMonitor(ConnectorDirection_Output, 3, 7);
    bindable->Create(ZoCoreRootNode_Torvane, 0x13, "T", std::nullopt);
    bindable->SetMonitor(ConnectorDirection_Output, 3, 7);
    EXPECT_EQ(Texts(errors), (std::vector<std::string>{
                                 "error: There was a failure to set the monitor destination for Q",
                                 "error: There was a failure to set the monitor destination for P",
                                 "error: This bindable node does not support channel monitoring L",
                                 "error: Attempt to set a channel monitor to an enclosure."}));
}

TEST_F(BindableNodeBuilderTest, AMonitorThatSucceedsStillEndsABuildAtTheLimit) {
    // The limit is checked after the monitor is set, even though the setting itself adds no error.
    // With 100 errors collected beforehand the statement ends the build, yet the display has
    // already taken VM 3, which the last line reads.
    AddEarlierErrors(100);
    bindable->Create(ZoCoreRootNode_SDU16, 0x10, "S", std::nullopt);
    EXPECT_EQ(LimitTextOf([&] { bindable->SetMonitor(ConnectorDirection_Output, 3, 7); }),
              "error: Too many errors, aborting build process");
    EXPECT_EQ(dynamic_cast<StatusDisplayUnit*>(bindable->GetDevice())->GetTargetVM(), 3);
}

TEST_F(BindableNodeBuilderTest, DisplaysAndPresetModes) {
    bindable->Create(ZoCoreRootNode_QRD12, 0x10, "Q", std::nullopt);
    bindable->SetDisplay(3);
    bindable->SetDisplay(9);  // not a display of the model: dropped
    bindable->SetVMBinding(4);
    auto* qrd = dynamic_cast<QRD_Controller*>(bindable->GetDevice());
    EXPECT_EQ(qrd->GetDisplay(), 3);
    EXPECT_TRUE(qrd->IsPresetMode());
    EXPECT_EQ(qrd->GetTargetVM(), 4);
    EXPECT_EQ(qrd->GetProductType(), 6);
    bindable->Create(ZoCoreRootNode_SDU16, 0x11, "S", std::nullopt);
    // The status display takes the same number 9 that the QRD controller dropped, so the accepted
    // range depends on the device.
    bindable->SetDisplay(9);
    EXPECT_EQ(dynamic_cast<StatusDisplayUnit*>(bindable->GetDevice())->GetDisplay(), 9);
    EXPECT_EQ(Texts(errors), std::vector<std::string>{});

    // A 3-key controller has no preset mode: that ends the build.
    bindable->Create(ZoCoreRootNode_QRD3, 0x12, "Q3", std::nullopt);
    // The refusals above are collected, but this one leaves the builder as an exception, so the
    // accumulator is checked before it.
    EXPECT_THROW(bindable->SetVMBinding(4), ControllerError);
}

TEST_F(BindableNodeBuilderTest, PlainPropertiesGoToWhicheverNodeIsHeld) {
    bindable->Create(ZoCoreRootNode_Torvane, 0x10, "T", std::nullopt);
    bindable->SetSerialNumber("SN-1");
    bindable->SetProductType(3);
    bindable->SetVersion("2.1");
    auto torvane = bindable->Finish();
    const auto& enclosure = dynamic_cast<Enclosure&>(*torvane);
    EXPECT_EQ(enclosure.GetSerialNumber(), "SN-1");
    EXPECT_EQ(enclosure.GetProductType(), 3);
    EXPECT_EQ(enclosure.GetVersionText(), "2.1");
    bindable->Create(ZoCoreRootNode_PowerSupply, 0x11, "PS", std::nullopt);
    bindable->SetSerialNumber("SN-2");
    auto supply = bindable->Finish();
    EXPECT_EQ(dynamic_cast<BindableNode&>(*supply).GetSerialNumber(), "SN-2");
    // Nothing held: nothing happens.
    bindable->SetSerialNumber("SN-3");
    // A property statement without a node is passed over in silence. Bind differs: with no node
    // held it reports an error, as the next test shows.
    EXPECT_EQ(Texts(errors), std::vector<std::string>{});
}

TEST_F(BindableNodeBuilderTest, BindingsAndTheirRefusals) {
    // Make has already handed the Torvane over, so the builder holds nothing and the first Bind is
    // an error. The second succeeds. The third finds the pair bound already, gives a warning
    // instead of an error and leaves the binding in place.
    auto torvane = Make(ZoCoreRootNode_Torvane, "T");
    auto& target = dynamic_cast<BindTarget&>(*torvane);
    bindable->Bind(target);
    bindable->Create(ZoCoreRootNode_PowerSupply, 0x11, "PS", std::nullopt);
    bindable->Bind(target);
    bindable->Bind(target);  // bound already
    auto supply = bindable->Finish();
    EXPECT_TRUE(dynamic_cast<BindableNode&>(*supply).IsBoundTo(*torvane));
    EXPECT_EQ(Texts(errors),
              (std::vector<std::string>{
                  "error: There is no BindableNode under construction to bind with T",
                  "warning: PS failed to register the bind target T"}));
    // The bound supply goes while its target still exists. Locals are destroyed in reverse order,
    // which would give the same result here, but the reset does not depend on where the two are
    // declared.
    supply.reset();
}

}  // namespace
}  // namespace qv::test::corebuild
