#pragma once
// Enclosure models configured into and discovered from the simulated
// network: a fixture with the shipped hardware, the network node operations
// and one device, the frame's hardware loaded into the simulated device, and
// a text of what a frame is made of, for comparing a configured frame with
// the one discovered back.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "devices/NetworkNodeOperations.h"
#include "devices/discovery/NodeEnumerator.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvProgress.h"
#include "model/Enclosure.h"
#include "modelaccess/ShippedHardware.h"
#include "net/sim/SimScenario.h"
#include "sim/SimStack.h"

namespace qv::test {

// The boards, serial ports and matrices of a frame, one line each part:
// "io 1:101 9:102", "center 1:201 ...", "cpu ...", "port 1 ...", then a
// line per matrix.
std::string DescribeFrame(const Enclosure& frame);

// What the frame's hardware reports: the board ids of its IO, centre and CPU
// slots, in the answers of the simulated device at the frame's address.
void LoadHardware(sim::SimNetwork& network, const Enclosure& frame);
// The slot kinds of a board-information request.
inline constexpr std::uint8_t kIOBoards = 0;
inline constexpr std::uint8_t kCPUBoards = 1;
inline constexpr std::uint8_t kCenterBoards = 2;
// The board-information answer of one slot kind.
void SetBoards(sim::SimNetwork& network, std::uint32_t address, std::uint8_t kind,
               std::vector<std::uint16_t> ids);

// Every connector of the frame, each direction in turn, translated to device
// numbers, written into channel definitions of 16 (VM 7) and read
// back through CheckReportedConnectors: the same connectors in the same
// order, no device number twice. Answers the highest signal path seen.
int ExpectChannelsComeBack(Enclosure& frame, ExceptionAccumulator& errors);

// A network of one device of the profile at the address, over UDP, with
// the network node operations installed.
class SimEnclosureModelTest : public ShippedHardware {
protected:
    SimEnclosureModelTest(const std::string& profile, std::uint32_t address,
                          const std::string& name);
    void SetUp() override;
    void TearDown() override;

    // The whole configuration of the frame as a configure run does it:
    // name, serial ports, VM tables cleared, topology, namespace.
    bool ConfigureAll(Enclosure& frame);
    sim::SimStore Store() const;
    // Requests the device received from the mark on, as "code N" lines of
    // product-family requests.
    std::vector<std::string> CodesSince(std::size_t mark) const;

    std::uint32_t address;
    SimStack stack;
    ExceptionAccumulator errors;
    QvProgress progress;

private:
    std::unique_ptr<NodeDeviceOperations> previous_;
};

// The shipped hardware, the network node operations installed and the
// default names counted afresh: the base of the discovery tests, which
// make their own networks.
class NetworkDiscoveryTest : public ShippedHardware {
protected:
    void SetUp() override {
        ShippedHardware::SetUp();
        DefaultNameCounters::Instance().ResetForTests();
        previous_ = InstallNetworkNodeOperations();
    }
    void TearDown() override {
        InstallNodeDeviceOperations(std::move(previous_));
        DefaultNameCounters::Instance().ResetForTests();
        ShippedHardware::TearDown();
    }

private:
    std::unique_ptr<NodeDeviceOperations> previous_;
};

}  // namespace qv::test
