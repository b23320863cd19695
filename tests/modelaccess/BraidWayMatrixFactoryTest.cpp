// The Braidway matrix factory on Torvane frames of the shipped boards, and
// the Torvane's matrices from a layout its device keeps.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/Torvane.h"
#include "modelaccess/BraidWayMatrixFactory.h"
#include "modelaccess/EnclosureModelsTestSupport.h"
#include "modelaccess/ShippedHardware.h"

namespace qv {
namespace {

using test::MatrixShape;
using test::MatrixShapes;
using Shapes = std::vector<MatrixShape>;

class BraidWayFactory : public test::ShippedHardware {
protected:
    // A fully populated Torvane 256 (or 128).
    static std::unique_ptr<Torvane> Frame(bool large = true) {
        auto t = std::make_unique<Torvane>(
            EnclosureRecord{"T", "", large ? 32 : 16,
                            large ? ZoCoreRootNode_Torvane : ZoCoreRootNode_Torvane128, 0x100},
            18);
        test::Populate(*t, 0x0101, 0x0102);
        t->RebuildConnectorLists();
        return t;
    }
};

TEST_F(BraidWayFactory, TheTorvaneMakesIt) {
    auto t = Frame();
    std::unique_ptr<MatrixFactory> factory = t->CreateMatrixFactory();
    EXPECT_NE(dynamic_cast<BraidWayMatrixFactory*>(factory.get()), nullptr);
}

TEST_F(BraidWayFactory, DefaultIsOneFullSizeMatrix) {
    for (const bool large : {true, false}) {
        auto t = Frame(large);
        const std::int32_t size = large ? 256 : 128;
        ASSERT_TRUE(t->CreateMatrixFactory()->CreateMatrices());
        EXPECT_EQ(MatrixShapes(*t), (Shapes{{"Matrix 1", 1, 1, size, 1, size, 1}}));
        EXPECT_TRUE(t->AssertValid());
    }
}

TEST_F(BraidWayFactory, SplitMatricesLieSideBySideOnPathOne) {
    auto t = Frame();
    BraidWayMatrixFactory factory(*t);
    ASSERT_TRUE(factory.CreateSplitMatrices(3, 80, 80));
    EXPECT_EQ(MatrixShapes(*t), (Shapes{{"Matrix 1.1", 1, 1, 80, 1, 80, 1},
                                        {"Matrix 1.2", 1, 2, 80, 81, 80, 81},
                                        {"Matrix 1.3", 1, 3, 80, 161, 80, 161}}));
    ASSERT_TRUE(factory.CreateSplitMatrices(2, 128, 128));
    EXPECT_EQ(MatrixShapes(*t), (Shapes{{"Matrix 1.1", 1, 1, 128, 1, 128, 1},
                                        {"Matrix 1.2", 1, 2, 128, 129, 128, 129}}));
    ASSERT_TRUE(factory.CreateSplitMatrices(1, 256, 256));
    EXPECT_EQ(MatrixShapes(*t), (Shapes{{"Matrix 1", 1, 1, 256, 1, 256, 1}}));
    // A matrix that would start past the largest size starts at 0.
    ASSERT_TRUE(factory.CreateSplitMatrices(3, 128, 128));
    EXPECT_EQ(MatrixShapes(*t).back().firstInput, 0);
    EXPECT_TRUE(factory.GetFindings().IsEmpty());
}

TEST_F(BraidWayFactory, RefusedLayoutsChangeNothing) {
    auto t = Frame();
    BraidWayMatrixFactory factory(*t);
    ASSERT_TRUE(factory.CreateSplitMatrices(3, 80, 80));
    const Shapes before = MatrixShapes(*t);
    EXPECT_FALSE(factory.CreateSplitMatrices(1, 79, 80));   // below the smallest size
    EXPECT_FALSE(factory.CreateSplitMatrices(1, 80, 257));  // above the largest
    EXPECT_FALSE(factory.CreateSplitMatrices(0, 80, 80));
    EXPECT_FALSE(factory.CreateSplitMatrices(4, 80, 80));  // more than fit
    EXPECT_FALSE(factory.CreateSplitMatrices(-5, 80, 80));
    EXPECT_FALSE(factory.CreateReplicatedMatrices(128, 128, 2));  // 384 > 256
    EXPECT_FALSE(factory.CreateReplicatedMatrices(80, 80, -1));
    EXPECT_FALSE(factory.CreateReplicatedMatrices(0, 80, 1));
    EXPECT_FALSE(factory.CreateReplicatedMatrices(1, 1, 0x7FFFFFFF));
    EXPECT_EQ(MatrixShapes(*t), before);
}

TEST_F(BraidWayFactory, ReplicatedMatrixNamesTheReplicas) {
    auto t = Frame();
    ASSERT_TRUE(t->CreateMatrixFactory()->CreateReplicatedMatrices(80, 80, 2));
    EXPECT_EQ(MatrixShapes(*t), (Shapes{{"Matrix 1", 1, 1, 80, 1, 80, 1, 2}}));
    EXPECT_EQ(t->GetReplicatedMatrixCount(), 1);
    // Connector 1 is also input 81 and 161 of the replicas.
    const std::string name = t->GetInputConnector(1, 1)->GetName();
    EXPECT_NE(name.find(" (081) (161)"), std::string::npos) << name;
}

TEST_F(BraidWayFactory, PartlyPopulatedFramesAreReported) {
    Torvane t({"T", "", 32, ZoCoreRootNode_Torvane, 0x100}, 18);
    t.InsertBoard(0x0101, 1, ConfigNodeType_IOBoard);
    t.InsertBoard(0x0102, 17, ConfigNodeType_IOBoard);
    t.RebuildConnectorLists();
    BraidWayMatrixFactory factory(t);
    ASSERT_TRUE(factory.CreateMatrices());
    EXPECT_EQ(t.GetMatrixCount(), 1);
    // Each input and output number past the 16 connectors is a finding.
    EXPECT_EQ(factory.GetFindings().Count(), 2 * 240);
}

// The matrices that discovery makes from the layout the namespace keeps.
TEST_F(BraidWayFactory, TorvaneTopologyFromTheNamespace) {
    struct Case {
        bool large;
        NamespaceTopology topology;
        Shapes shapes;
    };
    const Case cases[] = {
        {true,
         {80, 80, 0},
         {{"Matrix 1.1", 1, 1, 80, 1, 80, 1},
          {"Matrix 1.2", 1, 2, 80, 81, 80, 81},
          {"Matrix 1.3", 1, 3, 80, 161, 80, 161}}},
        {true,
         {128, 128, 0},
         {{"Matrix 1.1", 1, 1, 128, 1, 128, 1}, {"Matrix 1.2", 1, 2, 128, 129, 128, 129}}},
        {true, {256, 256, 0}, {{"Matrix 1", 1, 1, 256, 1, 256, 1}}},
        {true, {100, 100, 0}, {{"Matrix 1", 1, 1, 256, 1, 256, 1}}},
        {true, {80, 80, 2}, {{"Matrix 1", 1, 1, 80, 1, 80, 1, 2}}},
        {false,
         {80, 80, 0},
         {{"Matrix 1.1", 1, 1, 80, 1, 80, 1}, {"Matrix 1.2", 1, 2, 80, 81, 80, 81}}},
        {false, {128, 128, 0}, {{"Matrix 1", 1, 1, 128, 1, 128, 1}}},
        {false, {256, 256, 0}, {{"Matrix 1", 1, 1, 128, 1, 128, 1}}},
        {false, {64, 64, 1}, {{"Matrix 1", 1, 1, 64, 1, 64, 1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.topology.inputs) + " r" +
                     std::to_string(c.topology.replicationLevel));
        auto t = Frame(c.large);
        EXPECT_TRUE(t->CreateMatricesForTopology(c.topology));
        EXPECT_EQ(MatrixShapes(*t), c.shapes);
    }
    // A level no frame runs leaves the matrices as they were.
    auto t = Frame();
    t->CreateMatrixFactory()->CreateMatrices();
    EXPECT_FALSE(t->CreateMatricesForTopology({200, 200, 3}));
    EXPECT_EQ(t->GetMatrixCount(), 1);
}

TEST_F(BraidWayFactory, TorvaneTopologyFromTheReplicationLevel) {
    struct Case {
        bool large;
        std::int32_t level;
        Shapes shapes;
    };
    const Case cases[] = {
        {true, 2, {{"Matrix 1", 1, 1, 80, 1, 80, 1, 2}}},
        {true, 1, {{"Matrix 1", 1, 1, 128, 1, 128, 1, 1}}},
        {true, 0, {{"Matrix 1", 1, 1, 256, 1, 256, 1}}},
        {true, 7, {{"Matrix 1", 1, 1, 256, 1, 256, 1}}},
        {false, 1, {{"Matrix 1", 1, 1, 64, 1, 64, 1, 1}}},
        {false, 2, {{"Matrix 1", 1, 1, 128, 1, 128, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level));
        auto t = Frame(c.large);
        EXPECT_TRUE(t->CreateMatricesForReplicationLevel(c.level));
        EXPECT_EQ(MatrixShapes(*t), c.shapes);
    }
}

TEST_F(BraidWayFactory, CopiesKeepTheLayout) {
    for (const bool replicated : {false, true}) {
        auto t = Frame();
        if (replicated) {
            ASSERT_TRUE(t->CreateMatrixFactory()->CreateReplicatedMatrices(128, 128, 1));
        } else {
            ASSERT_TRUE(t->CreateMatrixFactory()->CreateSplitMatrices(3, 80, 80));
        }
        std::unique_ptr<ConfigNode> clone = t->Clone();
        EXPECT_EQ(MatrixShapes(dynamic_cast<Torvane&>(*clone)), MatrixShapes(*t));
    }
}

}  // namespace
}  // namespace qv
