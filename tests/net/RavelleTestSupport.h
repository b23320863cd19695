#pragma once
// The product-family request tests' network: an enclosure hosting VM 5, a
// controller, over UDP to the simulator; sessions to each; and the packets
// the simulator received, as it decoded them.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "net/QvNetRavelleSession.h"
#include "net/SessionTestSupport.h"

namespace qv::test {

inline constexpr std::uint32_t kEnclosure = 0x00001234;
inline constexpr std::uint32_t kPanel = 0x00002001;
inline constexpr std::uint16_t kHostedVM = 5;
inline constexpr std::uint32_t kVM = 0x80000000u + kHostedVM;
// Waits that expect an answer end as soon as it comes; waits for silence
// are short on purpose.
inline constexpr std::chrono::milliseconds kAnswerWait{5000};
inline constexpr std::chrono::milliseconds kSilenceWait{100};

// A request as the simulator received it: group or unicast, device class,
// code and payload.
struct SentRequest {
    bool group = false;
    std::uint8_t deviceClass = 0;
    std::uint8_t code = 0;
    Bytes payload;
    friend bool operator==(const SentRequest&, const SentRequest&) = default;
};
void PrintTo(const SentRequest& r, std::ostream* os);

// The 47-byte attribute record of a VM with the given destination count.
Bytes VMAttributeRecord(std::uint16_t vm, std::uint16_t destinations, const char* name);

class RavelleTest : public ::testing::Test {
protected:
    RavelleTest();

    LiveSession<QvNetRavelleSession> Session(std::uint32_t destination,
                                             std::chrono::milliseconds timeout = kAnswerWait);
    // The product-family requests received since the given count, once at
    // least `expected` of them came (bounded wait).
    std::vector<SentRequest> SentSince(std::size_t before, std::size_t expected = 0);
    std::size_t ReceivedCount() const { return stack.device.Received().size(); }
    sim::SimNode Enclosure() const { return stack.network.Node(kEnclosure); }
    sim::SimNode Panel() const { return stack.network.Node(kPanel); }
    void EditEnclosure(const std::function<void(sim::SimNode&)>& change) {
        stack.network.Edit(kEnclosure, change);
    }

    UdpStack stack;
};

}  // namespace qv::test
