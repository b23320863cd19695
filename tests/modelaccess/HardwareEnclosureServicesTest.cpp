/*
 * Puts boards into an enclosure, has matrices made from them and reads back the names, counts and
 * numbering of the resulting matrices and connectors. The fixture swaps the installed enclosure
 * services and the database singleton around each test. A test on shipped boards therefore has to
 * load them itself before it inserts the first one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/ExceptionAccumulator.h"
#include "hwdb/HardwareDatabase.h"
#include "model/Enclosure.h"
#include "model/EnclosureError.h"
#include "model/NodeRegistry.h"
#include "modelaccess/HardwareEnclosureServices.h"

// Enclosures over the hardware database registry: the built-in generic boards
// and the boards of the shipped hardware database.

namespace qv {
namespace {

const std::string kShipped = std::string(QV_SOURCE_DATA_DIR) + "/QvTessaly.ini";

class HardwareEnclosures : public ::testing::Test {
protected:
    void SetUp() override {
        // Dropping the singleton first means that a test starts without boards loaded by an
        // earlier one.
        HardwareDatabase::DestroyInstance();
        previous_ = InstallHardwareEnclosureServices();
    }
    void TearDown() override {
        InstallEnclosureServices(std::move(previous_));
        HardwareDatabase::DestroyInstance();
        // GoogleTest calls TearDown after the test body has returned, so its local enclosures are
        // gone and a node still registered here has outlived its test.
        EXPECT_EQ(NodeRegistry::Instance().Size(), 0u);
    }
    static void LoadShipped() {
        ExceptionAccumulator errors;
        HardwareDatabase::Instance().LoadBoards(errors, kShipped);
        ASSERT_TRUE(errors.IsEmpty()) << errors.Summary();
    }

private:
    std::unique_ptr<EnclosureServices> previous_;
};

TEST_F(HardwareEnclosures, GenericBoardsFillATorvane) {
    Enclosure e({"Frame", "", 32, ZoCoreRootNode_Torvane, 0x100});
    e.PopulateGenericBoards();
    std::vector<std::uint16_t> ids;
    e.GetBoardIDs(ids);
    EXPECT_EQ(ids.front(), 0xf002);
    EXPECT_EQ(ids.back(), 0xf001);
    ASSERT_EQ(e.GetMatrixCount(), 1);
    const Matrix& m = *e.GetMatrix(1);
    EXPECT_EQ(m.GetName(), "Matrix 1.1");
    EXPECT_EQ(m.GetInputCount(), 256);
    EXPECT_EQ(m.GetOutputCount(), 256);
    EXPECT_TRUE(e.AssertValid());
    EXPECT_EQ(e.GetInputConnector(256, 0)->GetName(), "Frame *_IN_256");
    EXPECT_EQ(e.GetOutputConnector(1, 0)->GetName(), "Frame *_OUT_001");
    EXPECT_EQ(e.GetOutputConnector(256, 0)->GetMatrix(), &m);
}

TEST_F(HardwareEnclosures, ShippedBoardsOfATorvane) {
    LoadShipped();
    Enclosure e({"Studio", "", 32, ZoCoreRootNode_Torvane, 0x100});
    EXPECT_EQ(e.InsertBoard(0x0101, 1, ConfigNodeType_IOBoard), 16);
    // The first board went in at 1 and returned 16, so the next starts at 1 + 16 = 17; the two
    // returns add up to the enclosure's 32.
    EXPECT_EQ(e.InsertBoard(0x0102, 17, ConfigNodeType_IOBoard), 16);
    // The refused insertion must leave the first two boards usable: the matrix made below still
    // has 256 inputs and 256 outputs.
    EXPECT_THROW(e.InsertBoard(0x0b01, 2, ConfigNodeType_IOBoard), EnclosureError);
    const std::unique_ptr<MatrixFactory> factory = e.CreateMatrixFactory();
    ASSERT_TRUE(factory->CreateMatrices());
    EXPECT_EQ(e.GetMatrix(1)->GetInputCount(), 256);
    EXPECT_EQ(e.GetMatrix(1)->GetOutputCount(), 256);
    const Connector& in = *e.GetInputConnector(16, 0);
    EXPECT_EQ(in.GetName(), "Studio V_IN_016");
    EXPECT_EQ(in.GetConnectorType(), ConnectorType_BNC);
    EXPECT_EQ(e.GetOutputConnector(3, 0)->GetName(), "Studio V_OUT_003");
    // The device numbering is one lower than the connector number here: 3 becomes 2.
    EXPECT_EQ(e.GetConnectorNumber(*e.GetOutputConnector(3, 0), ConnectorNumbering_Device), 2);
    EXPECT_TRUE(e.AssertValid());
}

TEST_F(HardwareEnclosures, ShippedBoardsOfSeveralSignalPaths) {
    LoadShipped();
    Enclosure e({"Rack", "", 4, ZoCoreRootNode_16W, 0x100});
    e.InsertBoard(0x0b0b, 1, ConfigNodeType_IOBoard);
    e.InsertBoard(0x0b0c, 3, ConfigNodeType_IOBoard);
    e.CreateMatrixFactory()->CreateMatrices();
    ASSERT_EQ(e.GetMatrixCount(), 4);
    EXPECT_EQ(e.GetMatrix(4)->GetName(), "Matrix 4.4");
    // The second argument picks the signal path: path 3 of connector 1 carries the suffix .3 and
    // belongs to matrix 3. The single-matrix tests above pass 0 instead.
    EXPECT_EQ(e.GetInputConnector(1, 3)->GetName(), "Rack *_IN_001.3");
    EXPECT_EQ(e.GetInputConnector(1, 3)->GetSignalType(), ConnectorSignalType_QJ_3);
    EXPECT_EQ(e.GetInputConnector(1, 3)->GetMatrix(), e.GetMatrix(3));
    EXPECT_EQ(e.GetOutputConnector(16, 2)->GetMatrix(), e.GetMatrix(2));
    EXPECT_EQ(e.GetMaxBoardSignalPathCount(), 4);
}

}  // namespace
}  // namespace qv
