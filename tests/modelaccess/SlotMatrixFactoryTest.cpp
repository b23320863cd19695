// The slot matrix factory on Saberin and Halvex frames of the shipped boards.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "hwdb/HardwareDatabase.h"
#include "model/Halvex.h"
#include "model/Saberin.h"
#include "modelaccess/EnclosureModelsTestSupport.h"
#include "modelaccess/ShippedHardware.h"
#include "modelaccess/SlotMatrixFactory.h"

namespace qv {
namespace {

using test::MatrixShape;
using test::MatrixShapes;
using Shapes = std::vector<MatrixShape>;

// The board ids used here come from the shipped database, so the suite must load it before any
// frame is filled. The inherited TearDown compares node counts, which holds because the frames
// live on the stack and are gone when the test body ends.
class SlotFactory : public test::ShippedHardware {
protected:
    // Looks up the generic IO board for Saberin frames by its number of signal paths. The caller
    // takes 0 to mean that there is none, so the id needs a check before it is inserted.
    static std::uint32_t SaberinGeneric(int paths) {
        return HardwareDatabase::Instance().GetGenericBoardId(
            ZoCoreRootNode_Saberin, ConfigNodeType_IOBoard, ConnectorDirection_Both, paths);
    }
};

TEST_F(SlotFactory, TheSlotModelsMakeIt) {
    Saberin s({"S", "", 6, ZoCoreRootNode_Saberin, 1});
    Halvex h({"H", "", 5, ZoCoreRootNode_Matrix, 2}, 8, 4, false);
    // Both frames are asked through the base class, and the cast then tells which concrete factory
    // stands behind the interface.
    for (Enclosure* e : std::vector<Enclosure*>{&s, &h}) {
        std::unique_ptr<MatrixFactory> factory = e->CreateMatrixFactory();
        EXPECT_NE(dynamic_cast<SlotMatrixFactory*>(factory.get()), nullptr);
        // A slot factory refuses split and replicated matrices, here even for a plain request of 8
        // x 8.
        EXPECT_FALSE(factory->CreateSplitMatrices(1, 8, 8));
        EXPECT_FALSE(factory->CreateReplicatedMatrices(8, 8, 1));
    }
}

// An empty slot leaves no gap in the numbers: slot 3 starts where slot 1
// ends. Five slots, an odd count, make no difference.
TEST_F(SlotFactory, MatricesPerPopulatedSlot) {
    Saberin s({"S", "", 5, ZoCoreRootNode_Saberin, 1});
    s.InsertBoard(0x0a03, 1, ConfigNodeType_IOBoard);  // 24 x 16
    s.InsertBoard(0x0a04, 3, ConfigNodeType_IOBoard);  // 8 x 8
    s.InsertBoard(0x0a02, 5, ConfigNodeType_IOBoard);  // 20 x 20
    ASSERT_TRUE(s.CreateMatrixFactory()->CreateMatrices());
    // First numbers are running sums over the populated slots: slot 3 starts at input 24 + 1 = 25
    // and output 16 + 1 = 17, slot 5 at input 24 + 8 + 1 = 33 and output 16 + 8 + 1 = 25. The name
    // carries slot and path, while the matrix number counts on without gaps.
    EXPECT_EQ(MatrixShapes(s), (Shapes{{"Matrix 1.1", 1, 1, 24, 1, 16, 1, 0, 1},
                                       {"Matrix 3.1", 1, 2, 8, 25, 8, 17, 0, 3},
                                       {"Matrix 5.1", 1, 3, 20, 33, 20, 25, 0, 5}}));
    EXPECT_TRUE(s.AssertValid());
    // Each matrix holds its slot's connectors.
    EXPECT_EQ(s.GetMatrixOfConnector(*s.GetConnector(3, 1, 1))->GetName(), "Matrix 3.1");
    std::vector<Connector*> outputs;
    // Matrix number 3 belongs to slot 5, so its outputs are the 20 of the 20 x 20 board there.
    s.GetMatrixConnectors(*s.GetMatrix(3), ConnectorDirection_Output, outputs);
    ASSERT_EQ(outputs.size(), 20u);
    EXPECT_EQ(outputs.front()->GetSlotNumber(), 5);
}

TEST_F(SlotFactory, AMatrixPerSignalPathOfTheBoard) {
    const std::uint32_t twoPaths = SaberinGeneric(2);
    ASSERT_NE(twoPaths, 0u);
    Saberin s({"S", "", 4, ZoCoreRootNode_Saberin, 1});
    s.InsertBoard(twoPaths, 2, ConfigNodeType_IOBoard);
    s.InsertBoard(0x0a04, 4, ConfigNodeType_IOBoard);
    ASSERT_TRUE(s.CreateMatrixFactory()->CreateMatrices());
    const Shapes shapes = MatrixShapes(s);
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_EQ(shapes[0].name, "Matrix 2.1");
    EXPECT_EQ(shapes[1].name, "Matrix 2.2");
    EXPECT_EQ(shapes[2].name, "Matrix 4.1");
    EXPECT_EQ(shapes[1].number, 2);
    // Both paths of slot 2 cover the same connector numbers, so slot 4 starts after the inputs of
    // one matrix, not after the sum of two.
    EXPECT_EQ(shapes[2].firstInput, shapes[0].inputs + 1);
}

TEST_F(SlotFactory, UpdateFollowsTheBoards) {
    Saberin s({"S", "", 4, ZoCoreRootNode_Saberin, 1});
    s.InsertBoard(0x0a04, 1, ConfigNodeType_IOBoard);
    s.InsertBoard(0x0a04, 3, ConfigNodeType_IOBoard);
    ASSERT_TRUE(s.CreateMatrixFactory()->CreateMatrices());
    // Held across the update to show that the matrix object of slot 3 is reused, not replaced by
    // an equal one.
    const Matrix* slot3 = s.GetMatrix(2);
    ASSERT_NE(slot3, nullptr);

    // Slot 1 emptied: its matrix goes; slot 3's is renumbered in place.
    s.RemoveBoard(1, ConfigNodeType_IOBoard);
    ASSERT_TRUE(s.CreateMatrixFactory()->UpdateMatrices());
    EXPECT_EQ(MatrixShapes(s), (Shapes{{"Matrix 3.1", 1, 1, 8, 1, 8, 1, 0, 3}}));
    EXPECT_EQ(s.GetMatrix(1), slot3);

    // A board in slot 2: a new matrix before slot 3's, whose numbers move on.
    s.InsertBoard(0x0a01, 2, ConfigNodeType_IOBoard);  // 16 x 16
    ASSERT_TRUE(s.CreateMatrixFactory()->UpdateMatrices());
    // The kept matrix stays first in the list although its number is now 2; the new one is listed
    // behind it. The 16 x 16 board moves slot 3's first input and output from 1 to 16 + 1 = 17.
    EXPECT_EQ(MatrixShapes(s), (Shapes{{"Matrix 3.1", 1, 2, 8, 17, 8, 17, 0, 3},
                                       {"Matrix 2.1", 1, 1, 16, 1, 16, 1, 0, 2}}));
    EXPECT_TRUE(s.AssertValid());
}

TEST_F(SlotFactory, HalvexSlots) {
    Halvex h({"H", "", 5, ZoCoreRootNode_Matrix, 2}, 12, 8, false);
    test::PopulateAll(h, 0x0901);
    ASSERT_TRUE(h.CreateMatrixFactory()->CreateMatrices());
    const Shapes shapes = MatrixShapes(h);
    ASSERT_EQ(shapes.size(), 5u);
    for (std::size_t k = 0; k < shapes.size(); ++k) {
        const auto slot = static_cast<std::int32_t>(k) + 1;
        // With every slot filled the starts are plain multiples: for k = 2, slot 3 begins at input
        // 2 * 12 + 1 = 25 and output 2 * 8 + 1 = 17.
        EXPECT_EQ(shapes[k], (MatrixShape{"Matrix " + std::to_string(slot) + ".1", 1, slot, 12,
                                          static_cast<std::int32_t>(k) * 12 + 1, 8,
                                          static_cast<std::int32_t>(k) * 8 + 1, 0, slot}));
    }
}

}  // namespace
}  // namespace qv
