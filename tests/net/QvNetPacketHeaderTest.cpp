/*
 * Pins the 16-byte packet header to exact bytes, so a change of field order or byte order fails
 * even if writing and reading still agree. The tests fill a header, compare the result of Bytes()
 * with a literal and, in one case, feed those bytes to Read and expect the same header back. The
 * rest covers the checks on raw bytes: too little input, the version byte, and how long a packet
 * says it is.
 */
#include <gtest/gtest.h>

#include <vector>

#include "net/QvNetPacketHeader.h"

namespace qv {
namespace {

using HeaderBytes = std::vector<std::uint8_t>;

TEST(QvNetPacketHeader, GroupRequestToAVirtualMatrix) {
    QvNetPacketHeader h;
    h.source = kPcNodeAddress;
    h.destination = 0x80000001;
    h.domain = kPacketDomainRavelle;
    h.messageType = kRavelleMessageRequest;
    h.kind = kPacketKindRequest;
    h.transactionId = 0xFFDFFA05;
    const auto bytes = h.Bytes();
    // Byte 0 is the version, source and destination start at 1 and 5, domain, type and kind sit at
    // 9 to 11, and the id starts at 12. Numbers go highest byte first, so 0x80000001 becomes 80 00
    // 00 01.
    EXPECT_EQ(HeaderBytes(bytes.begin(), bytes.end()),
              (HeaderBytes{0x40, 0x00, 0xFF, 0xDF, 0xFA, 0x80, 0x00, 0x00, 0x01, 0x01, 0x20, 0x00, 0xFF,
                     0xDF, 0xFA, 0x05}));
    const auto back = QvNetPacketHeader::Read(bytes.data(), bytes.size());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, h);
    EXPECT_TRUE(IsGroupAddress(back->destination));
}

TEST(QvNetPacketHeader, CoreRequestToANode) {
    QvNetPacketHeader h{
        0x40,      kPcNodeAddress, 1, kPacketDomainCore, kCoreMessageRequest, kPacketKindRequest,
        0xFFDFFA00};
    const auto bytes = h.Bytes();
    EXPECT_EQ(HeaderBytes(bytes.begin(), bytes.end()),
              (HeaderBytes{0x40, 0x00, 0xFF, 0xDF, 0xFA, 0x00, 0x00, 0x00, 0x01, 0x00, 0x40, 0x00, 0xFF,
                     0xDF, 0xFA, 0x00}));
    EXPECT_FALSE(IsGroupAddress(h.destination));
    EXPECT_TRUE(IsGroupAddress(kBroadcastAddress));
}

TEST(QvNetPacketHeader, ShortBytesHaveNoHeader) {
    const HeaderBytes fifteen(15, 0x40);
    EXPECT_FALSE(QvNetPacketHeader::Read(fifteen.data(), fifteen.size()));
    // A null pointer is refused even though the length given would be enough.
    EXPECT_FALSE(QvNetPacketHeader::Read(nullptr, 16));
}

TEST(QvNetPacketHeader, VersionByte) {
    // The accepted bytes share the top bits 010; the refused ones differ there, 0x60 being the
    // first value past 0x5F.
    EXPECT_TRUE(IsPacketVersionByte(0x40));
    EXPECT_TRUE(IsPacketVersionByte(0x5F));
    EXPECT_FALSE(IsPacketVersionByte(0x00));
    EXPECT_FALSE(IsPacketVersionByte(0x60));
    EXPECT_FALSE(IsPacketVersionByte(0x20));
}

struct LengthCase {
    std::uint8_t domain, type, kind;
    std::size_t available;
    DeclaredLength::State state;
    std::size_t length;
};

TEST(QvNetPacketHeader, DeclaredLengthByKind) {
    using S = DeclaredLength::State;
    const LengthCase cases[] = {
        {0, 65, 2, 25, S::Declared, 25},      // answer with 5 payload bytes
        {1, 33, 1, 25, S::Declared, 25},      // product-family event
        {1, 32, 1, 25, S::Declared, 16},      // acknowledgement: header only
        {0, 65, 1, 25, S::Declared, 16},      // core acknowledgement
        {0, 64, 0, 25, S::NotDeclared, 0},    // requests carry no length
        {0, 65, 2, 19, S::NeedMoreBytes, 0},  // status sub-header not complete
        {0, 65, 2, 15, S::NeedMoreBytes, 0},  // header not complete
    };
    for (const auto& c : cases) {
        HeaderBytes p(c.available, 0);
        p[0] = 0x40;
        p[9] = c.domain;
        p[10] = c.type;
        p[11] = c.kind;
        // Byte 19 holds the payload length: 16 header bytes, 4 of status sub-header and 5 of
        // payload make 25. The acknowledgement rows carry the same 5 and must still declare 16.
        // The guard keeps the short rows from being written past their end.
        if (p.size() > 19) p[19] = 5;
        const DeclaredLength d = DeclaredPacketLength(p.data(), p.size());
        EXPECT_EQ(d.state, c.state) << int(c.kind) << " " << c.available;
        if (d.state == S::Declared) {
            EXPECT_EQ(d.length, c.length);
        }
    }
}

}  // namespace
}  // namespace qv
