/*
 * Checks how the standard factory lays matrices over a frame: one per signal path that the boards
 * bring, or a default on path 1 when there is none. Sizes follow from the slots, 16 connectors
 * each, divided between inputs and outputs. The tests fill frames with boards registered by the
 * fixture, run a factory directly or through the enclosure, and compare shapes that list name,
 * path, number, inputs, first input, outputs and first output. Two small subclasses add a refused
 * connector and the bare base rules.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/EnclosureTestSupport.h"
#include "modelaccess/EnclosureModelsTestSupport.h"
#include "modelaccess/StandardMatrixFactory.h"

namespace qv {
namespace {

using test::hardware::GenericBoardOf;
using test::hardware::IOBoardOf;
using test::hardware::OnePath;

using Shape = test::MatrixShape;

std::vector<Shape> FactoryShapes(const Enclosure& e) { return test::MatrixShapes(e); }

// A standard factory that refuses one connector.
class PickyFactory : public StandardMatrixFactory {
public:
    // The refused connector is matched by address, so it must be the frame's own object, fetched
    // after the boards are in. A null pointer would refuse nothing.
    PickyFactory(Enclosure& e, const Connector* refused)
        : StandardMatrixFactory(e), refused_(refused) {}
    bool AcceptConnector(const Connector& c) override { return &c != refused_; }

private:
    const Connector* refused_;
};

// Only the base rules.
class BaseFactory : public AbstractMatrixFactory {
public:
    using AbstractMatrixFactory::AbstractMatrixFactory;
    // Reports success without adding a matrix, so what a test sees comes from the inherited
    // methods alone.
    bool CreateMatrices() override { return true; }
};

// Torvane boards 0x12 (16 inputs), 0x34 (16 outputs); 16W boards 0x51 (16
// inputs, path 1), 0x52 (16 inputs, path 2), 0x53 (16 inputs, path 3), 0x54
// (16 outputs, paths 1 and 2).
class MatrixFactories : public test::hardware::EnclosureFixture {
protected:
    void SetUp() override {
        EnclosureFixture::SetUp();
        // This maker is what CreateMatrixFactory() of the frames below goes through; tests that
        // need another factory build it directly on the frame.
        Boards().SetFactoryMaker(
            [](Enclosure& e) { return std::make_unique<StandardMatrixFactory>(e); });
        const auto video = OnePath(ConnectorSignalType_Video);
        Boards().AddIO(IOBoardOf(0x12, ZoCoreRootNode_Torvane, 16, 0, video));
        Boards().AddIO(IOBoardOf(0x34, ZoCoreRootNode_Torvane, 0, 16, video));
        Boards().AddIO(IOBoardOf(0x51, ZoCoreRootNode_16W, 16, 0, video));
        // The position in the outer list is the path number and position 0 stays empty: two empty
        // entries before the audio entry put this board on path 2, three put 0x53 on path 3.
        Boards().AddIO(
            IOBoardOf(0x52, ZoCoreRootNode_16W, 16, 0, {{}, {}, {ConnectorSignalType_Audio}}));
        Boards().AddIO(
            IOBoardOf(0x53, ZoCoreRootNode_16W, 16, 0, {{}, {}, {}, {ConnectorSignalType_Audio}}));
        Boards().AddIO(IOBoardOf(0x54, ZoCoreRootNode_16W, 0, 16,
                                 {{}, {ConnectorSignalType_Video}, {ConnectorSignalType_Audio}}));
    }
    static EnclosureRecord Of(ZoCoreRootNode type, std::int32_t slots) {
        return {"Frame", "", slots, type, 0x100};
    }
};

TEST_F(MatrixFactories, WithoutSignalPathsOneMatrixOnPathOne) {
    Enclosure e(Of(ZoCoreRootNode_Torvane, 4));
    const std::unique_ptr<MatrixFactory> factory = e.CreateMatrixFactory();
    ASSERT_NE(factory, nullptr);
    EXPECT_TRUE(factory->CreateMatrices());
    // Four slots without an output board are halved: 2 * 16 = 32 inputs and as many outputs.
    EXPECT_EQ(FactoryShapes(e), (std::vector<Shape>{{"Matrix 1.1", 1, 1, 32, 1, 32, 1}}));
    EXPECT_TRUE(e.AssertValid());
}

TEST_F(MatrixFactories, OneMatrixPerSignalPathPresent) {
    Enclosure e(Of(ZoCoreRootNode_16W, 4));
    e.InsertBoard(0x51, 1, ConfigNodeType_IOBoard);
    e.InsertBoard(0x53, 2, ConfigNodeType_IOBoard);
    (void)e.AddMatrix(std::make_unique<Matrix>(5, 9, 1, 1, 1, 1, "Old", &e));
    // The frame already holds a matrix on path 5 with number 9. It must be gone afterwards, since
    // creating replaces the whole set instead of adding to it.
    const std::unique_ptr<MatrixFactory> factory = e.CreateMatrixFactory();
    EXPECT_TRUE(factory->CreateMatrices());
    // Numbers count the matrices and not the paths: path 3 is the second one present, hence number
    // 2 and the name "Matrix 2.3".
    EXPECT_EQ(FactoryShapes(e), (std::vector<Shape>{{"Matrix 1.1", 1, 1, 32, 1, 32, 1},
                                             {"Matrix 2.3", 3, 2, 32, 1, 32, 1}}));
}

TEST_F(MatrixFactories, SizesSplitAtTheFirstOutputBoard) {
    struct Case {
        const char* what;
        std::int32_t slots;
        std::vector<std::pair<std::int32_t, std::uint32_t>> boards;
        int inputs;
        int outputs;
    };
    // With 16 connectors per slot, a first output board in slot 4 leaves slots 1 to 3 for inputs,
    // 3 * 16 = 48, and slots 4 to 8 for outputs, 5 * 16 = 80. The further output board in slot 6
    // changes nothing.
    const Case cases[] = {
        {"no outputs: half and half", 8, {{1, 0x12}}, 64, 64},
        {"outputs from slot 4", 8, {{1, 0x12}, {4, 0x34}, {6, 0x34}}, 48, 80},
        {"slot 1 is never the split", 8, {{1, 0x34}}, 0, 128},
        {"odd slot count", 7, {{1, 0x12}}, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Enclosure e(Of(ZoCoreRootNode_Torvane, c.slots));
        for (const auto& [slot, id] : c.boards) e.InsertBoard(id, slot, ConfigNodeType_IOBoard);
        e.RebuildConnectorLists();
        const StandardMatrixFactory factory(e);
        // Starting from -1 shows whether the call wrote a size at all: seven slots without an
        // output board cannot be halved, and both values stay as they were.
        int inputs = -1;
        int outputs = -1;
        factory.GetMatrixSizes(inputs, outputs);
        EXPECT_EQ(inputs, c.inputs);
        EXPECT_EQ(outputs, c.outputs);
    }
    Enclosure odd(Of(ZoCoreRootNode_Torvane, 7));
    const BaseFactory base(odd);
    int inputs = 0;
    int outputs = 0;
    base.GetMatrixSizes(inputs, outputs);
    EXPECT_EQ(inputs, 0);
    EXPECT_EQ(outputs, 0);
}

TEST_F(MatrixFactories, PopulationCheck) {
    Enclosure e(Of(ZoCoreRootNode_Torvane, 4));
    e.InsertBoard(0x12, 1, ConfigNodeType_IOBoard);
    e.InsertBoard(0x34, 3, ConfigNodeType_IOBoard);
    e.RebuildConnectorLists();
    StandardMatrixFactory factory(e);
    // The frame has 16 inputs in slot 1 and 16 outputs in slot 3. Asking for 32 inputs misses
    // numbers 17 to 32, which makes 16 findings, yet the check still returns true: a missing
    // connector is reported but is no failure.
    EXPECT_TRUE(factory.CheckPopulated(32, 16, 1, 1, 1));
    EXPECT_EQ(factory.GetFindings().Count(), 16);
    EXPECT_STREQ(factory.GetFindings().Errors().front()->GetText(),
                 "error: The matrix is not fully populated with connectors");
    EXPECT_TRUE(factory.CheckPopulated(32, 32, 17, 1, 1));  // beyond the inputs: no check
    EXPECT_TRUE(factory.CheckPopulated(8, 8, 1, 1, 2));     // no connectors on path 2
    // Neither of the two calls above added a finding, so the count is still that of the first
    // check.
    EXPECT_EQ(factory.GetFindings().Count(), 16);

    // Unlike a missing connector, a refused one fails the check. Output 7 is refused, so a range
    // of 6 outputs passes and one of 7 does not.
    PickyFactory picky(e, e.GetOutputConnector(7, 0));
    EXPECT_TRUE(picky.CheckPopulated(16, 6, 1, 1, 1));
    EXPECT_FALSE(picky.CheckPopulated(16, 7, 1, 1, 1));
    // The default size of 32 x 32 includes output 7, so creation fails and leaves the frame
    // without a matrix.
    EXPECT_FALSE(picky.CreateMatrices());
    EXPECT_EQ(e.GetMatrixCount(), 0);
}

TEST_F(MatrixFactories, SplitMatricesWithinTheAllowedSizes) {
    Enclosure torvane(Of(ZoCoreRootNode_Torvane, 32));
    StandardMatrixFactory factory(torvane);
    ASSERT_TRUE(factory.CreateMatrices());
    // Taken before the refused requests to show that a refusal leaves the existing matrices in
    // place.
    const std::vector<Shape> before = FactoryShapes(torvane);
    EXPECT_FALSE(factory.CreateSplitMatrices(2, 80, 80));   // one path at most
    EXPECT_FALSE(factory.CreateSplitMatrices(1, 79, 80));   // below the smallest
    EXPECT_FALSE(factory.CreateSplitMatrices(1, 80, 257));  // above the largest
    EXPECT_FALSE(factory.CreateSplitMatrices(0, 80, 80));
    EXPECT_EQ(FactoryShapes(torvane), before);
    // Sizes from 80 to 256 are accepted here. An accepted request replaces the default matrix, so
    // the list still has one entry.
    EXPECT_TRUE(factory.CreateSplitMatrices(1, 80, 96));
    EXPECT_EQ(FactoryShapes(torvane), (std::vector<Shape>{{"Matrix 1.1", 1, 1, 80, 1, 96, 1}}));

    Enclosure sixteen(Of(ZoCoreRootNode_16W, 4));
    StandardMatrixFactory split(sixteen);
    // This frame type takes three paths. Without boards the count alone decides, giving paths 1 to
    // 3 with numbers to match.
    EXPECT_TRUE(split.CreateSplitMatrices(3, 16, 8));
    EXPECT_EQ(FactoryShapes(sixteen), (std::vector<Shape>{{"Matrix 1.1", 1, 1, 16, 1, 8, 1},
                                                   {"Matrix 2.2", 2, 2, 16, 1, 8, 1},
                                                   {"Matrix 3.3", 3, 3, 16, 1, 8, 1}}));
    sixteen.InsertBoard(0x52, 1, ConfigNodeType_IOBoard);
    sixteen.RebuildConnectorLists();
    EXPECT_TRUE(split.CreateSplitMatrices(3, 16, 8));  // the paths present decide
    // Three paths were requested, but the board brings path 2 alone. One matrix results, with
    // number 1 on path 2, and the three earlier ones are gone.
    EXPECT_EQ(FactoryShapes(sixteen), (std::vector<Shape>{{"Matrix 1.2", 2, 1, 16, 1, 8, 1}}));
    EXPECT_FALSE(split.CreateReplicatedMatrices(16, 16, 1));
}

TEST_F(MatrixFactories, UpdateFollowsThePopulation) {
    Enclosure e(Of(ZoCoreRootNode_16W, 4));
    {
        StandardMatrixFactory factory(e);
        // An update adds no default matrix to a frame without paths, whereas CreateMatrices()
        // does. It still counts as success.
        EXPECT_TRUE(factory.UpdateMatrices());  // no paths: nothing to do
        EXPECT_EQ(e.GetMatrixCount(), 0);
    }
    e.InsertBoard(0x52, 1, ConfigNodeType_IOBoard);
    e.InsertBoard(0x54, 3, ConfigNodeType_IOBoard);
    EXPECT_TRUE(e.CreateMatrixFactory()->UpdateMatrices());
    // The paths of both boards are merged: 0x52 brings path 2 and 0x54 brings paths 1 and 2, so
    // path 2 gets a single matrix. The output board in slot 3 leaves 2 * 16 = 32 inputs before it.
    EXPECT_EQ(FactoryShapes(e), (std::vector<Shape>{{"Matrix 1.1", 1, 1, 32, 1, 32, 1},
                                             {"Matrix 2.2", 2, 2, 32, 1, 32, 1}}));

    // Path 2 goes, path 1 keeps its matrix, which is renumbered and renamed.
    e.RemoveBoard(1, ConfigNodeType_IOBoard);
    e.RemoveBoard(3, ConfigNodeType_IOBoard);
    e.InsertBoard(0x51, 1, ConfigNodeType_IOBoard);
    e.InsertBoard(0x53, 2, ConfigNodeType_IOBoard);
    // Fetched before the update, so that the comparison at the end is one of object identity and
    // not of equal values.
    Matrix* kept = e.GetMatrix(1);
    EXPECT_TRUE(e.CreateMatrixFactory()->UpdateMatrices());
    // Path 3 is new and takes number 2, which the matrix of path 2 had before.
    EXPECT_EQ(FactoryShapes(e), (std::vector<Shape>{{"Matrix 1.1", 1, 1, 32, 1, 32, 1},
                                             {"Matrix 2.3", 3, 2, 32, 1, 32, 1}}));
    EXPECT_EQ(e.GetMatrix(1), kept);
}

// After a person's change of boards the frame ends with what a new frame of
// its kind has once its last board is gone: the default matrix on path 1,
// the matrices of the boards that went removed.
TEST_F(MatrixFactories, RefitAfterTheLastBoardGoesGivesTheDefaultMatrix) {
    Enclosure e(Of(ZoCoreRootNode_16W, 4));
    e.InsertBoard(0x52, 1, ConfigNodeType_IOBoard);
    e.InsertBoard(0x54, 3, ConfigNodeType_IOBoard);
    // With paths present a refit gives the same matrices as an update would; the two part ways
    // once the last board is gone.
    ASSERT_TRUE(e.CreateMatrixFactory()->RefitMatrices());
    const std::vector<Shape> populated = FactoryShapes(e);
    EXPECT_EQ(populated, (std::vector<Shape>{{"Matrix 1.1", 1, 1, 32, 1, 32, 1},
                                             {"Matrix 2.2", 2, 2, 32, 1, 32, 1}}));

    e.RemoveBoard(1, ConfigNodeType_IOBoard);
    e.RemoveBoard(3, ConfigNodeType_IOBoard);
    EXPECT_TRUE(e.CreateMatrixFactory()->UpdateMatrices());
    EXPECT_EQ(FactoryShapes(e), populated) << "the update alone leaves a frame without paths as it was";
    EXPECT_TRUE(e.CreateMatrixFactory()->RefitMatrices());
    const std::vector<Shape> refitted = FactoryShapes(e);
    // A new frame of the same type and slot count serves as the yardstick, so the refit is held to
    // what creation gives and not to a copy of its numbers.
    Enclosure fresh(Of(ZoCoreRootNode_16W, 4));
    ASSERT_TRUE(fresh.CreateMatrixFactory()->CreateMatrices());
    EXPECT_EQ(refitted, FactoryShapes(fresh));
    ASSERT_EQ(refitted.size(), 1u);
    EXPECT_EQ(refitted[0].name, "Matrix 1.1");
}

TEST_F(MatrixFactories, UpdateReportsPathsItCouldNotPopulate) {
    Enclosure e(Of(ZoCoreRootNode_Torvane, 4));
    e.InsertBoard(0x12, 1, ConfigNodeType_IOBoard);
    e.InsertBoard(0x34, 3, ConfigNodeType_IOBoard);
    e.RebuildConnectorLists();
    // Input 3 lies on the board in slot 1, within the range of the matrix that the update wants to
    // add. The refusal makes the update return false, and nothing is added.
    PickyFactory picky(e, e.GetInputConnector(3, 0));
    EXPECT_FALSE(picky.UpdateMatrices());
    EXPECT_EQ(e.GetMatrixCount(), 0);
}

TEST_F(MatrixFactories, GenericPopulationBuildsTheMatrices) {
    Boards().AddIO(GenericBoardOf(0x100, ZoCoreRootNode_Torvane, ConnectorDirection_Input, 16, 1));
    Boards().AddIO(GenericBoardOf(0x101, ZoCoreRootNode_Torvane, ConnectorDirection_Output, 16, 1));
    Enclosure e(Of(ZoCoreRootNode_Torvane, 4));
    // No factory is called here: filling the frame with generic boards builds the matrices as part
    // of the same call.
    e.PopulateGenericBoards();
    EXPECT_EQ(FactoryShapes(e), (std::vector<Shape>{{"Matrix 1.1", 1, 1, 32, 1, 32, 1}}));
    EXPECT_TRUE(e.AssertValid());
    // Connector 32 is the last of each direction, so these two lines show that the matrix reaches
    // the end of its range and that its connectors point back to it.
    EXPECT_EQ(e.GetInputConnector(32, 0)->GetMatrix(), e.GetMatrix(1));
    EXPECT_EQ(e.GetOutputConnector(32, 0)->GetMatrix(), e.GetMatrix(1));
}

TEST_F(MatrixFactories, BaseRulesAndReports) {
    Enclosure e(Of(ZoCoreRootNode_Torvane, 4));
    BaseFactory base(e);
    EXPECT_FALSE(base.CreateSplitMatrices(1, 80, 80));
    EXPECT_FALSE(base.CreateReplicatedMatrices(80, 80, 1));
    EXPECT_TRUE(base.UpdateMatrices());
    // The temporary connector lives until the end of the full expression, long enough for the call
    // that takes it by reference.
    EXPECT_TRUE(base.AcceptConnector(*std::make_unique<Connector>(
        0, 1, &e, 1, ConnectorSignalType_Video, ConnectorDirection_Input)));
    (void)e.AddMatrix(std::make_unique<Matrix>(1, 2, 16, 1, 16, 1, "Two", &e));
    (void)e.AddMatrix(std::make_unique<Matrix>(1, 1, 16, 1, 16, 1, "One", &e));
    test::hardware::HardwareReporter reporter;
    base.ReportMatrices(reporter);
    // "Two" was added first but has number 2, so the report goes by matrix number and not by order
    // of insertion.
    EXPECT_EQ(reporter.events, (std::vector<std::string>{"matrix One", "matrix Two"}));
    EXPECT_EQ(&base.GetEnclosure(), &e);
}

}  // namespace
}  // namespace qv
