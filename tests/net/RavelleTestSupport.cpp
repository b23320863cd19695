/*
 * Builds the simulated network, an enclosure with one VM and a panel, opens sessions to it and
 * turns the packets it received into comparable requests. Nodes are filled in before they are
 * added to the network.
 */
#include "net/RavelleTestSupport.h"

#include <ostream>

namespace qv::test {

void PrintTo(const SentRequest& r, std::ostream* os) {
    *os << (r.group ? "group" : "unicast") << " class " << int{r.deviceClass} << " code "
        << int{r.code} << " payload";
    for (const std::uint8_t b : r.payload) *os << ' ' << int{b};
}

// Numbers are stored high byte first, so 40 destinations become 0 and 40 in bytes 4 and 5.
Bytes VMAttributeRecord(std::uint16_t vm, std::uint16_t destinations, const char* name) {
    Bytes record(47, 0);
    record[0] = static_cast<std::uint8_t>(vm >> 8);
    record[1] = static_cast<std::uint8_t>(vm);
    record[4] = static_cast<std::uint8_t>(destinations >> 8);
    record[5] = static_cast<std::uint8_t>(destinations);
    // At most 23 characters go into bytes 23 to 45, so byte 46 stays zero and ends the name.
    for (std::size_t i = 0; name[i] != 0 && i < 23; ++i) {
        record[23 + i] = static_cast<std::uint8_t>(name[i]);
    }
    return record;
}

RavelleTest::RavelleTest() {
    sim::SimNode enclosure;
    enclosure.address = kEnclosure;
    enclosure.name = "MAIN-RACK";
    enclosure.store.vmAttributes[kHostedVM] = VMAttributeRecord(kHostedVM, 40, "STUDIO");
    stack.network.Add(enclosure);
    sim::SimNode panel;
    panel.address = kPanel;
    panel.category = 2;
    panel.model = 72;
    panel.name = "DESK";
    stack.network.Add(panel);
}

LiveSession<QvNetRavelleSession> RavelleTest::Session(std::uint32_t destination,
                                                      std::chrono::milliseconds timeout) {
    return LiveSession<QvNetRavelleSession>(destination, false, &stack.manager,
                                            ShortTiming(timeout));
}

std::vector<SentRequest> RavelleTest::SentSince(std::size_t before, std::size_t expected) {
    // With nothing expected it returns at once with what has arrived. A timeout records a failure
    // but still returns the packets received.
    if (expected > 0) {
        EXPECT_TRUE(stack.device.WaitForReceived(before + expected));
    }
    const auto all = stack.device.Received();
    std::vector<SentRequest> out;
    for (std::size_t i = before; i < all.size(); ++i) {
        const sim::SimPacket& p = all[i];
        EXPECT_EQ(p.domain, 1);
        EXPECT_EQ(p.type, 32);
        EXPECT_EQ(p.kind, 0);
        out.push_back({p.IsGroupRequest(), p.deviceClass, p.requestCode, p.payload});
    }
    return out;
}

}  // namespace qv::test
