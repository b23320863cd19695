// A plain frame discovered from the simulated network through the installed
// network node operations: its boards and stored serial settings come back,
// and the settings it writes read back the same.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "devices/NetworkNodeOperations.h"
#include "foundation/QvProgress.h"
#include "model/Enclosure.h"
#include "modelaccess/ShippedHardware.h"
#include "sim/SimStack.h"

namespace qv::test {
namespace {

constexpr std::uint32_t kBay = 0x001005;

class SimEnclosureDiscovery : public ShippedHardware {
protected:
    void SetUp() override {
        ShippedHardware::SetUp();
        ASSERT_TRUE(stack.Connect(Transport::Udp));
        // The call hands back the operations that were installed before, and they are held here so
        // that TearDown can put them back for the tests that follow.
        previous_ = InstallNetworkNodeOperations();
    }
    void TearDown() override {
        InstallNodeDeviceOperations(std::move(previous_));
        ShippedHardware::TearDown();
    }
    // Each call makes a frame of 16 slots at kBay's address that has talked to no device yet, so
    // whatever board or port values it shows after a discovery came over the network.
    static std::unique_ptr<Enclosure> NewFrame() {
        return std::make_unique<Enclosure>(
            EnclosureRecord{"BAY", "as built", 16, ZoCoreRootNode_4WTRa, kBay});
    }

    // GoogleTest builds a new fixture object for each test, so each one starts from the scenario
    // file's stored settings and the writes of one test can't reach another.
    SimStack stack{Scenario("plain-frame.sim")};
    ExceptionAccumulator errors;
    QvProgress progress;

private:
    std::unique_ptr<NodeDeviceOperations> previous_;
};

TEST_F(SimEnclosureDiscovery, TheFrameGivesBackItsBoardsAndSerialSettings) {
    auto frame = NewFrame();
    ASSERT_TRUE(frame->Discover(errors, progress)) << Texts(errors);
    EXPECT_TRUE(errors.IsEmpty()) << Texts(errors);
    std::vector<std::uint16_t> ids;
    frame->GetBoardIDs(ids);
    // The list goes by slot position and an empty slot holds 0: entry 3 (0x0803) is slot 4, entry
    // 8 (0x0802) is slot 9 and entry 10 (0x0804) is slot 11.
    EXPECT_EQ(ids, (std::vector<std::uint16_t>{0x0801, 0x0801, 0, 0x0803, 0, 0, 0, 0, 0x0802, 0,
                                               0x0804, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(frame->AreConnectorListsStale());
    EXPECT_GT(frame->GetMatrixCount(), 0);
    EXPECT_EQ(frame->GetDescription(), "");

    const SerialPort& one = *frame->GetSerialPort(1);
    EXPECT_EQ(one.GetBaud(), ZoCoreSerialBaud_19200);
    EXPECT_EQ(one.GetControlClass(), 7);
    EXPECT_EQ(one.GetFlowControl(), ZoCoreSerialFlow_Hardware);
    EXPECT_TRUE(one.GetEcho());
    EXPECT_TRUE(one.GetStatus());
    EXPECT_EQ(one.GetModeFlags(), 0x81);
    const SerialPort& two = *frame->GetSerialPort(2);
    EXPECT_EQ(two.GetBaud(), ZoCoreSerialBaud_115200);
    EXPECT_FALSE(two.GetEcho());
    EXPECT_FALSE(two.GetStatus());
    EXPECT_EQ(two.GetModeFlags(), 0x42);

    // Every connector of the gapped frame goes to its device number and back.
    for (std::int32_t direction : {0, 1}) {
        std::vector<std::int32_t> numbers;
        if (direction == 0) {
            frame->GetInputConnectorNumbers(numbers, 0);
        } else {
            frame->GetOutputConnectorNumbers(numbers, 0);
        }
        // QueryConnectors rewrites the numbers in place, so the starting values are copied first
        // to compare with after the trip there and back.
        const std::vector<std::int32_t> normalized = numbers;
        std::vector<std::int32_t> paths(numbers.size(), 1);
        frame->QueryConnectors(numbers, paths, direction, true);
        frame->QueryConnectors(numbers, paths, direction, false);
        EXPECT_EQ(numbers, normalized);
    }
}

TEST_F(SimEnclosureDiscovery, WrittenNameAndSerialSettingsReadBack) {
    auto frame = NewFrame();
    // The setters change only the model; the device gets port 1's values when ConfigureSerialPorts
    // runs below.
    frame->SetSerialPortBaud(ZoCoreSerialBaud_38400, 1);
    frame->SetSerialPortControlClass(0x0102, 1);
    frame->SetSerialPortEcho(false, 1);
    EXPECT_TRUE(frame->ConfigureSerialPorts(errors, progress, 1)) << Texts(errors);
    EXPECT_TRUE(frame->Configure(errors, progress)) << Texts(errors);

    // A second frame never saw the setters, so a match with the first one has to come from what
    // the device stored.
    auto found = NewFrame();
    ASSERT_TRUE(found->DiscoverSerialPorts(errors, progress, 0)) << Texts(errors);
    EXPECT_TRUE(found->GetSerialPort(1)->IsEqual(*frame->GetSerialPort(1)));
    // Port 2 was not written, so its stored rate must still be there after the write to port 1.
    EXPECT_EQ(found->GetSerialPortBaud(2), ZoCoreSerialBaud_115200);
}

}  // namespace
}  // namespace qv::test
