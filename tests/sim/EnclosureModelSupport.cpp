/*
 * Carries an enclosure model into a simulated network of one device and back, and checks or
 * describes what came through. The fixture builds the network from a scenario text, connects over
 * UDP and swaps in the network node operations while a test runs. A frame's boards are copied into
 * the device's store, from which its board answers come, so a new frame at the same address can
 * discover them. Connectors are numbered per signal path, turned into device numbers, written as
 * channel definitions and matched against the frame's own connector objects.
 */
#include "sim/EnclosureModelSupport.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <utility>

#include "devices/enclosures/EnclosureOperations.h"
#include "devices/requests/QvNetConfigurator.h"
#include "model/Connector.h"
#include "model/Matrix.h"
#include "modelaccess/EnclosureModelsTestSupport.h"
#include "model/SerialPort.h"
#include "model/Slot.h"

namespace qv::test {
namespace {

// Slots count from 1, and absent or empty ones are left out, so each id carries its slot number:
// three slots with 0x201 in the first and 0x2a in the third give "center 1:201 3:2a". A kind
// without boards still gives its bare name as a line.
template <class SlotAt>
std::string SlotLine(const char* kind, std::int32_t count, SlotAt slotAt) {
    std::string line = kind;
    for (std::int32_t n = 1; n <= count; ++n) {
        const AbstractSlot* slot = slotAt(n);
        if (slot != nullptr && !slot->IsEmpty()) {
            line += fmt::format(" {}:{:x}", n, slot->GetBoardId());
        }
    }
    return line + "\n";
}

// Unlike SlotLine this keeps a place for each slot, 0 where there is none, because the position in
// the list is what tells the slot number: entry 0 is slot 1.
template <class SlotAt>
std::vector<std::uint16_t> SlotIds(std::int32_t count, SlotAt slotAt) {
    std::vector<std::uint16_t> ids;
    for (std::int32_t n = 1; n <= count; ++n) {
        const AbstractSlot* slot = slotAt(n);
        ids.push_back(slot != nullptr ? static_cast<std::uint16_t>(slot->GetBoardId()) : 0);
    }
    return ids;
}

// The address is written in hex with its prefix, so 0x1001 appears as "0x1001", and the name goes
// between quotes as one field.
sim::SimScenario OneDevice(const std::string& profile, std::uint32_t address,
                           const std::string& name) {
    return sim::ParseScenario(
        fmt::format("udp 0\ndevice {} {:#x} name \"{}\"\n", profile, address, name));
}

// Every connector of the direction as (normalized number, path), path by path.
void Pairs(const Enclosure& frame, ConnectorDirection direction, std::vector<std::int32_t>& numbers,
           std::vector<std::int32_t>& paths, std::vector<Connector*>& connectors) {
    // The ordered set gives each path once and in rising order, which fixes the order of the three
    // lists.
    std::set<int> all;
    frame.GetSignalPaths(all);
    for (const int path : all) {
        const std::int32_t count = frame.GetPathConnectorCount(direction, path);
        for (std::int32_t n = 1; n <= count; ++n) {
            Connector* c = direction == ConnectorDirection_Input ? frame.GetInputConnector(n, path)
                                                                  : frame.GetOutputConnector(n, path);
            if (c == nullptr) continue;  // an empty place of a slot's block
            // The three lists grow together, so one index means the same connector in each. The
            // number starts again at 1 on the next path, so it identifies a connector only along
            // with its path.
            numbers.push_back(n);
            paths.push_back(path);
            connectors.push_back(c);
        }
    }
}

// A channel answer carries at most 31 values in the 89 bytes of a packet;
// channels of 16 keep well inside it.
constexpr std::size_t kChannelRoom = 16;
constexpr std::uint16_t kChannelVM = 7;

}  // namespace

int ExpectChannelsComeBack(Enclosure& frame, ExceptionAccumulator& errors) {
    int widest = 0;
    for (const ConnectorDirection direction :
         {ConnectorDirection_Input, ConnectorDirection_Output}) {
        SCOPED_TRACE(direction == ConnectorDirection_Input ? "inputs" : "outputs");
        std::vector<std::int32_t> numbers;
        std::vector<std::int32_t> paths;
        std::vector<Connector*> connectors;
        Pairs(frame, direction, numbers, paths, connectors);
        EXPECT_FALSE(numbers.empty());
        // The numbers are replaced in place: from here on they are device numbers, while the
        // connectors keep their order and serve as the expected result.
        frame.QueryConnectors(numbers, paths, direction, true);
        const std::set<std::int32_t> distinct(numbers.begin(), numbers.end());
        EXPECT_EQ(distinct.size(), numbers.size()) << "two connectors on one device number";
        for (const int path : paths) widest = std::max(widest, path);
        QvNetConfigurator configurator;
        // Collects the connectors of all channels of this direction, so the comparison after the
        // loop also covers the order from one channel to the next.
        std::vector<Connector*> back;
        const bool destination = direction != ConnectorDirection_Input;
        std::uint16_t channel = 1;
        // Channels count from 1 for each direction, and the last one takes the remainder: 40
        // connectors fill channels 1, 2 and 3 with 16, 16 and 8.
        for (std::size_t first = 0; first < numbers.size(); first += kChannelRoom, ++channel) {
            const std::size_t count = std::min(kChannelRoom, numbers.size() - first);
            std::vector<std::uint16_t> table;
            for (std::size_t k = first; k < first + count; ++k) {
                table.push_back(static_cast<std::uint16_t>(numbers[k]));
            }
            EXPECT_TRUE(configurator.SetChannelDefinition(errors, frame.GetQvNetID(), destination,
                                                          kChannelVM, channel, table))
                << Texts(errors);
            EXPECT_TRUE(enclosure_ops::CheckReportedConnectors(
                frame, errors, destination ? 1 : 0, kChannelVM, channel, count, back))
                << Texts(errors);
        }
        // These are pointers, so a match means the very same connector objects of this frame, not
        // merely equal ones.
        EXPECT_EQ(back, connectors);
    }
    return widest;
}

std::string DescribeFrame(const Enclosure& frame) {
    std::string text = SlotLine("io", frame.GetSlotCount(),
                                [&](std::int32_t n) -> const AbstractSlot* {
                                    return frame.GetSlot(n);
                                });
    text += SlotLine("center", frame.GetCenterSlotCount(),
                     [&](std::int32_t n) -> const AbstractSlot* { return frame.GetCenterSlot(n); });
    text += SlotLine("cpu", frame.GetCPUSlotCount(),
                     [&](std::int32_t n) -> const AbstractSlot* { return frame.GetCPUSlot(n); });
    for (std::int32_t p = 1; p <= frame.GetSerialPortCount(); ++p) {
        const SerialPort* port = frame.GetSerialPort(p);
        if (port == nullptr) continue;
        text += fmt::format("port {} baud {} flow {} flags {:#x} class {:#x}\n", port->GetNumber(),
                            static_cast<int>(port->GetBaud()),
                            static_cast<int>(port->GetFlowControl()), port->GetModeFlags(),
                            port->GetControlClass());
    }
    // The matrix shapes have a stream operator, so they are gathered in a stream and added after
    // the slot and port lines.
    std::ostringstream matrices;
    for (const MatrixShape& shape : MatrixShapes(frame)) matrices << shape << "\n";
    return text + matrices.str();
}

void SetBoards(sim::SimNetwork& network, std::uint32_t address, std::uint8_t kind,
               std::vector<std::uint16_t> ids) {
    network.Edit(address, [&](sim::SimNode& node) {
        // This replaces the whole list of the kind. The ids are moved out of the captured
        // parameter, so the callback has them to give only once.
        node.store.boards[{kind, 0}] = std::move(ids);
    });
}

// The boards go to the device at the frame's own network id, so the network must have a device
// there. Load them before a discovery that is meant to find them.
void LoadHardware(sim::SimNetwork& network, const Enclosure& frame) {
    std::vector<std::uint16_t> io;
    frame.GetBoardIDs(io);
    SetBoards(network, frame.GetQvNetID(), kIOBoards, io);
    SetBoards(network, frame.GetQvNetID(), kCenterBoards,
              SlotIds(frame.GetCenterSlotCount(),
                      [&](std::int32_t n) -> const AbstractSlot* { return frame.GetCenterSlot(n); }));
    SetBoards(network, frame.GetQvNetID(), kCPUBoards,
              SlotIds(frame.GetCPUSlotCount(),
                      [&](std::int32_t n) -> const AbstractSlot* { return frame.GetCPUSlot(n); }));
}

// Within the initializers the plain name address means the parameter, not the member it hides, so
// the scenario is built from the caller's value.
SimEnclosureModelTest::SimEnclosureModelTest(const std::string& profile, std::uint32_t address,
                                             const std::string& name)
    : address(address), stack(OneDevice(profile, address, name)) {}

void SimEnclosureModelTest::SetUp() {
    ShippedHardware::SetUp();
    ASSERT_TRUE(stack.Connect(Transport::Udp));
    previous_ = InstallNetworkNodeOperations();
}

void SimEnclosureModelTest::TearDown() {
    InstallNodeDeviceOperations(std::move(previous_));
    ShippedHardware::TearDown();
}

// Each call stands to the left of its &&, so a failed step makes the result false but the later
// steps still run and add their errors.
bool SimEnclosureModelTest::ConfigureAll(Enclosure& frame) {
    bool result = frame.Configure(errors, progress);
    result = frame.ConfigureSerialPorts(errors, progress, 0) && result;
    result = frame.ClearVMTables(errors) && result;
    result = frame.ConfigureTopology(errors, progress) && result;
    return frame.ClearNames(errors, progress) && result;
}

// The store is returned by value, so a test can keep it and compare it with the state after
// further requests.
sim::SimStore SimEnclosureModelTest::Store() const { return stack.network.Node(address).store; }

// The mark is a log position taken earlier, such as the log's size before a step. Entries of other
// domains are skipped, and a domain 1 request with code 33 becomes "code 33", in the order of the
// log.
std::vector<std::string> SimEnclosureModelTest::CodesSince(std::size_t mark) const {
    std::vector<std::string> codes;
    for (const sim::SimLogEntry& entry : stack.network.Log(mark)) {
        if (entry.request.domain == 1) {
            codes.push_back("code " + std::to_string(entry.request.requestCode));
        }
    }
    return codes;
}

}  // namespace qv::test
