#pragma once
// A model of two enclosures populated with the boards of the shipped hardware
// database (data/QvTessaly.ini): a Torvane "Studio" (QvNet ID 0x200, one
// signal path, one matrix; video inputs 1-16 and audio inputs 17-32, video
// outputs 1-16 and audio outputs 17-32) made first, and a 16W "Rack" (0x100,
// four signal paths with one matrix each; QJ-link lane p on path p, 16 inputs
// and 16 outputs per path) made second, so that node order and QvNet order
// differ. The signal catalogue is read from the same file.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/ExceptionAccumulator.h"
#include "hwdb/DatabasePath.h"
#include "hwdb/HardwareDatabase.h"
#include "hwdb/SignalCatalogue.h"
#include "model/Enclosure.h"
#include "model/EnclosureServices.h"
#include "model/FlagTarget.h"
#include "model/MatrixFactory.h"
#include "model/NodeRegistry.h"
#include "model/ZoSignal.h"
#include "modelaccess/HardwareEnclosureServices.h"
#include "modelaccess/ZoModel.h"

namespace qv::test {

inline const std::string kShippedDatabaseFile = std::string(QV_SOURCE_DATA_DIR) + "/QvTessaly.ini";

class TwoEnclosures : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(NodeRegistry::Instance().Size(), 0u) << "an earlier test leaked nodes";
        HardwareDatabase::DestroyInstance();
        SignalCatalogue::DestroyInstance();
        previous_ = InstallHardwareEnclosureServices();
        DatabasePath::Set(kShippedDatabaseFile);
        ExceptionAccumulator errors;
        HardwareDatabase::Instance().LoadBoards(errors, kShippedDatabaseFile);
        SignalCatalogue::Instance().LoadFromHardwareDatabase(errors, kShippedDatabaseFile);
        ASSERT_TRUE(errors.IsEmpty()) << errors.Summary();

        auto torvane = std::make_unique<Enclosure>(
            EnclosureRecord{"Studio", "", 32, ZoCoreRootNode_Torvane, 0x200});
        for (const auto& [board, slot] :
             {std::pair{0x0101u, 1}, {0x0109u, 2}, {0x0102u, 17}, {0x010au, 18}}) {
            torvane->InsertBoard(board, slot, ConfigNodeType_IOBoard);
        }
        auto sixteenW =
            std::make_unique<Enclosure>(EnclosureRecord{"Rack", "", 4, ZoCoreRootNode_16W, 0x100});
        sixteenW->InsertBoard(0x0b0b, 1, ConfigNodeType_IOBoard);
        sixteenW->InsertBoard(0x0b0c, 3, ConfigNodeType_IOBoard);
        studio = torvane.get();
        rack = sixteenW.get();
        ASSERT_TRUE(model.InsertNode(std::move(torvane)));
        ASSERT_TRUE(model.InsertNode(std::move(sixteenW)));
        for (Enclosure* e : {studio, rack}) {
            ASSERT_TRUE(e->CreateMatrixFactory()->CreateMatrices());
            ASSERT_TRUE(e->AssertValid());
        }
        ASSERT_EQ(studio->GetMatrixCount(), 1);
        ASSERT_EQ(rack->GetMatrixCount(), 4);

        const SignalCatalogue& catalogue = SignalCatalogue::Instance();
        video = catalogue.FindStandardSignal("V");
        audio = catalogue.FindStandardSignal("A");
        lane1 = catalogue.FindStandardSignal("QJ1");
        lane2 = catalogue.FindStandardSignal("QJ2");
        ASSERT_TRUE(video && audio && lane1 && lane2);
    }

    void TearDown() override {
        model.Clear();
        PhysicalMatrixFlagTarget::ResetDefinitions();
        SignalCatalogue::DestroyInstance();
        InstallEnclosureServices(std::move(previous_));
        HardwareDatabase::DestroyInstance();
        DatabasePath::Reset();
        EXPECT_EQ(NodeRegistry::Instance().Size(), 0u);
    }

    Matrix* StudioMatrix() const { return studio->GetMatrix(1); }
    Matrix* RackMatrix(int path) const { return rack->GetMatrix(path); }

    // Owns both enclosures (and whatever a test adds).
    ZoModel model;
    Enclosure* studio = nullptr;
    Enclosure* rack = nullptr;
    ZoSignal* video = nullptr;
    ZoSignal* audio = nullptr;
    ZoSignal* lane1 = nullptr;
    ZoSignal* lane2 = nullptr;

private:
    std::unique_ptr<EnclosureServices> previous_;
};

}  // namespace qv::test
