#pragma once
// The core protocol (domain 0) that every node of the device network speaks:
// request codes, the information numbers of its answers, the room a packet
// leaves for payloads and the records its answers carry.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "net/QvNetPacketHeader.h"

namespace qv {

// Request codes (byte 16 of a core request).
enum CoreRequest : std::uint8_t {
    CoreRequest_DeviceInfo = 0,  // also the query, as a group request
    CoreRequest_GetDateTime = 1,
    CoreRequest_SetDateTime = 2,
    CoreRequest_Code3 = 3,
    CoreRequest_Ping = 4,
    CoreRequest_SetBindings = 6,
    CoreRequest_ProtocolSupport = 7,
    CoreRequest_Reboot = 8,
    CoreRequest_SetPassword = 10,
    CoreRequest_SetName = 14,
    CoreRequest_Publish = 15,
    CoreRequest_Code16 = 16,
    CoreRequest_PublishLease = 18,
    CoreRequest_RenewPublishLease = 19,
    CoreRequest_ReleasePublishLease = 20,
    CoreRequest_ResourceId = 21,
    CoreRequest_ReleaseResourceId = 22,
    CoreRequest_PublishDiagnostic = 23,
};

// Information numbers of core answers (status class 0).
enum CoreInfo : std::uint16_t {
    CoreInfo_DeviceInfo = 1,
    CoreInfo_Time = 2,
    CoreInfo_AnnounceBoot = 3,
    CoreInfo_BindingStatus = 4,
    CoreInfo_ProtocolSupport = 5,
    CoreInfo_SelfTestComplete = 6,
    CoreInfo_Publish = 7,
    CoreInfo_PublishComplete = 8,
    CoreInfo_PublishLease = 9,
    CoreInfo_ResourceIdGranted = 10,
    CoreInfo_PublishDiagnostic = 11,
    CoreInfo_PowerStatus = 12,
};

// Device class of requests that any device understands.
inline constexpr std::uint8_t kDeviceClassAny = 0;
// Device classes 0-4 have decoders of the core session; higher ones are
// answered as bad packets.
inline constexpr std::uint8_t kCoreDeviceClassCount = 5;

// Payload room of one packet: behind a unicast request's 2-byte sub-header,
// a group request's 1-byte one, and an answer's 4-byte status sub-header.
inline constexpr std::uint32_t kMaxRequestPayload = kMaxPacketLength - kPacketHeaderLength - 2;
inline constexpr std::uint32_t kMaxGroupRequestPayload = kMaxPacketLength - kPacketHeaderLength - 1;
inline constexpr std::uint32_t kMaxAnswerPayload =
    kMaxPacketLength - kPacketHeaderLength - kStatusSubHeaderLength;
// A session keeps this much of a reply's payload (a packet less its header).
inline constexpr std::uint32_t kReplyPayloadCapacity = kMaxPacketLength - kPacketHeaderLength;

// A protocol the device supports: (domain, request message type).
using ProtocolPair = std::pair<std::uint8_t, std::uint8_t>;

// Lease id and interval, as a lease renewal sends them and a lease answer
// (0, 9) carries them.
struct LeaseGrant {
    std::uint32_t leaseId = 0;
    std::uint16_t interval = 0;
};
std::array<std::uint8_t, 6> LeaseRecord(std::uint32_t leaseId, std::uint16_t interval);
// Nothing when the payload is shorter than the record.
std::optional<LeaseGrant> DecodeLease(std::span<const std::uint8_t> payload);

// Resource, item, verbosity and interval, as a resource-id request sends
// them and its answer (0, 10) carries them.
struct ResourceIdGrant {
    std::uint32_t resource = 0;
    std::uint16_t item = 0;
    std::uint8_t verbosity = 0;
    std::uint32_t interval = 0;
};
std::array<std::uint8_t, 11> ResourceIdRecord(std::uint32_t resource, std::uint16_t item,
                                              std::uint8_t verbosity, std::uint32_t interval);
std::optional<ResourceIdGrant> DecodeResourceIdGrant(std::span<const std::uint8_t> payload);

// The count byte of a protocol-support answer (0, 5) and as many pairs as it
// names and the payload holds; nothing for an empty payload.
std::optional<std::vector<ProtocolPair>> DecodeProtocolPairs(std::span<const std::uint8_t> payload);

// The count byte at the start of a payload and as many 32-bit values after it
// as it names and the payload holds (binding status, alarms).
std::vector<std::uint32_t> DecodeCountedValues(std::span<const std::uint8_t> payload);

// One piece of a diagnostic answer (0, 11): item, selector, piece number and
// count, then the piece's bytes (with their terminating zero).
struct DiagnosticPiece {
    std::uint16_t item = 0;
    std::uint8_t selector = 0;
    std::uint8_t number = 0;
    std::uint8_t count = 0;
    std::span<const std::uint8_t> data;
};
inline constexpr std::size_t kDiagnosticPieceHeaderLength = 5;
// Nothing when the payload is shorter than the piece header.
std::optional<DiagnosticPiece> DecodeDiagnosticPiece(std::span<const std::uint8_t> payload);

}  // namespace qv
