#pragma once
// A fixture for the virtual-matrix sub-builder: two enclosures populated from
// the small hardware database tests/data/hwdb_vm_builder.ini, three signals,
// a builder over an accumulator, and helpers that show what a VM holds.
//
// "North" (0x101): video inputs 1-16 and outputs 1-16 on signal path 1
// (matrix 1), stereo inputs 1-32 and outputs 1-32 on path 2 (matrix 2).
// "South" (0x102): audio inputs 1-16 and outputs 1-16 on path 1 (matrix 1).

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "hwdb/DatabasePath.h"
#include "hwdb/HardwareDatabase.h"
#include "hwdb/SignalCatalogue.h"
#include "model/Enclosure.h"
#include "model/NodeRegistry.h"
#include "model/VirtualMatrix.h"
#include "model/ZoSignal.h"
#include "modelaccess/HardwareEnclosureServices.h"
#include "modelaccess/VMBuilder.h"

namespace qv::test::vmbuild {

inline const std::string kDatabase = std::string(QV_TEST_DATA_DIR) + "/hwdb_vm_builder.ini";

// The texts of the accumulated errors, rating prefix included, in order.
inline std::vector<std::string> Texts(const ExceptionAccumulator& errors) {
    std::vector<std::string> texts;
    for (const auto& e : errors.Errors()) texts.emplace_back(e->GetText());
    return texts;
}

// "<enclosure> <normalized number>" of the channel's connector for the
// signal, "-" for none.
inline std::string Where(const VirtualMatrix& vm, ChannelDirection direction, std::uint16_t channel,
                         ZoSignal* signal) {
    const ConnectorRef* connector = vm.GetConnector(direction, channel, signal);
    if (connector == nullptr) return "-";
    return connector->GetEnclosureRef()->EnclosureNode().GetName() + " " +
           std::to_string(connector->GetNormalizedNumber());
}

// Where, for each signal in turn, joined with ", ".
inline std::string Row(const VirtualMatrix& vm, ChannelDirection direction, std::uint16_t channel,
                       const std::vector<ZoSignal*>& signals) {
    std::string row;
    for (ZoSignal* signal : signals) {
        if (!row.empty()) row += ", ";
        row += Where(vm, direction, channel, signal);
    }
    return row;
}

inline std::vector<std::string> Names(const std::vector<ZoSignal*>& signals) {
    std::vector<std::string> names;
    for (const ZoSignal* signal : signals) names.push_back(signal->GetName());
    return names;
}

// The name a generated signal takes: VM, enclosure, the counter's value.
inline std::string Generated(const std::string& vm, const std::string& enclosure,
                             std::uint32_t number) {
    return vm + " " + enclosure + " " + std::to_string(number);
}

class VMBuilderTest : public ::testing::Test {
protected:
    static constexpr ChannelDirection kSource = ChannelDirection::Source;
    static constexpr ChannelDirection kDestination = ChannelDirection::Destination;

    void SetUp() override {
        ASSERT_EQ(NodeRegistry::Instance().Size(), 0u) << "an earlier test leaked nodes";
        HardwareDatabase::DestroyInstance();
        SignalCatalogue::DestroyInstance();
        previous_ = InstallHardwareEnclosureServices();
        DatabasePath::Set(kDatabase);
        ExceptionAccumulator loading;
        HardwareDatabase::Instance().LoadBoards(loading, kDatabase);
        ASSERT_EQ(Texts(loading), std::vector<std::string>{});

        north = MakeFrame(
            "North", 0x101,
            {{0x0101, 1}, {0x0105, 2}, {0x0105, 3}, {0x0102, 5}, {0x0106, 6}, {0x0106, 7}});
        south = MakeFrame("South", 0x102, {{0x0103, 1}, {0x0104, 5}});
        ASSERT_EQ(north->GetMatrixCount(), 2);
        ASSERT_EQ(south->GetMatrixCount(), 1);
        video = std::make_unique<ZoSignal>("Video", "", ConnectorSignalType_Video);
        audioL = std::make_unique<ZoSignal>("AudioL", "", ConnectorSignalType_Audio);
        audioR = std::make_unique<ZoSignal>("AudioR", "", ConnectorSignalType_Audio);
        builder = std::make_unique<VMBuilder>(errors);
    }

    void TearDown() override {
        // The builder's VM refers to the enclosures and signals: it goes first.
        builder.reset();
        north.reset();
        south.reset();
        video.reset();
        audioL.reset();
        audioR.reset();
        SignalCatalogue::DestroyInstance();
        InstallEnclosureServices(std::move(previous_));
        HardwareDatabase::DestroyInstance();
        DatabasePath::Reset();
        EXPECT_EQ(NodeRegistry::Instance().Size(), 0u);
    }

    static std::unique_ptr<Enclosure> MakeFrame(
        const std::string& name, std::uint32_t address,
        std::initializer_list<std::pair<std::uint32_t, int>> boards) {
        auto frame = std::make_unique<Enclosure>(
            EnclosureRecord{name, "", 8, ZoCoreRootNode_Torvane, address});
        for (const auto& [board, slot] : boards) {
            frame->InsertBoard(board, slot, ConfigNodeType_IOBoard);
        }
        EXPECT_TRUE(frame->CreateMatrixFactory()->CreateMatrices());
        EXPECT_TRUE(frame->AssertValid());
        return frame;
    }

    // A VM "Show" (number 1) with the three signals, without matrices.
    void DeclareShow() {
        builder->Declare(1, "Show", "The show");
        builder->AddSignal(video.get());
        builder->AddSignal(audioL.get());
        builder->AddSignal(audioR.get());
    }

    bool Participant(std::uint16_t channel, Enclosure& enclosure, ConnectorDirection direction,
                     std::vector<std::uint16_t> connectors) {
        return builder->BuildParticipant(channel, &enclosure, direction, connectors);
    }

    void BeginChannel(ConnectorDirection direction, std::vector<std::uint16_t> channels,
                      const std::string& name = "", const std::string& label = "") {
        builder->BeginChannel(direction, channels, name, label);
    }

    std::vector<ZoSignal*> Show() const { return {video.get(), audioL.get(), audioR.get()}; }

    ExceptionAccumulator errors;
    std::unique_ptr<Enclosure> north;
    std::unique_ptr<Enclosure> south;
    std::unique_ptr<ZoSignal> video;
    std::unique_ptr<ZoSignal> audioL;
    std::unique_ptr<ZoSignal> audioR;
    std::unique_ptr<VMBuilder> builder;

private:
    std::unique_ptr<EnclosureServices> previous_;
};

}  // namespace qv::test::vmbuild
