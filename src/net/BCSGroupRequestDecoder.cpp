#include "net/BCSGroupRequestDecoder.h"

#include <array>

#include "net/ByteCursor.h"

namespace qv {
namespace {

struct TwoLists {
    std::array<std::uint16_t, kZoGroupListCapacity> first{};
    std::array<std::uint16_t, kZoGroupListCapacity> second{};
    std::uint16_t firstCount = 0;
    std::uint16_t secondCount = 0;

    ChannelList First() const { return {first.data(), firstCount}; }
    ChannelList Second() const { return {second.data(), secondCount}; }
};

bool ReadCounts(QvNetPayload payload, TwoLists& lists) {
    ByteReader r(payload);
    return r.U16BE(lists.firstCount) && r.U16BE(lists.secondCount);
}

// The entries behind the counts read before, once the counts are known to
// be within their limits.
bool ReadEntries(QvNetPayload payload, TwoLists& lists) {
    if (lists.firstCount > kZoGroupListCapacity || lists.secondCount > kZoGroupListCapacity) {
        return false;
    }
    ByteReader r(payload);
    if (!r.Skip(4)) return false;
    for (std::uint16_t i = 0; i < lists.firstCount; ++i) {
        if (!r.U16BE(lists.first[i])) return false;
    }
    for (std::uint16_t i = 0; i < lists.secondCount; ++i) {
        if (!r.U16BE(lists.second[i])) return false;
    }
    return true;
}

bool InRange(std::uint16_t count) { return count >= 1 && count <= kZoGroupChannelLimit; }

}  // namespace

bool DecodeBCSGroupRequest(IBCSZoRequestHandler& handler, const QvNetMessage& message,
                           std::uint8_t requestCode, QvNetPayload payload) {
    const std::uint32_t level = message.destination & 0xFFFF;
    const std::uint32_t tid = message.transactionId;
    ByteReader r(payload);
    TwoLists lists;
    switch (requestCode) {
        case BCSZoGroup_Switch:
            if (!ReadCounts(payload, lists) ||
                lists.firstCount + lists.secondCount > kZoGroupChannelLimit ||
                !ReadEntries(payload, lists)) {
                return false;
            }
            handler.OnSwitchRequest(level, tid, lists.First(), lists.Second());
            return true;
        case BCSZoGroup_OutputStatus:
            if (!ReadCounts(payload, lists) || lists.firstCount != 0 || lists.secondCount == 0 ||
                !ReadEntries(payload, lists)) {
                return false;
            }
            handler.OnOutputListStatusRequest(level, tid, lists.Second());
            return true;
        case BCSZoGroup_Release:
            if (!ReadCounts(payload, lists)) return false;
            if (InRange(lists.firstCount)) {
                lists.secondCount = 0;
                if (!ReadEntries(payload, lists)) return false;
                handler.OnReleaseInputsRequest(level, tid, lists.First());
                return true;
            }
            if (InRange(lists.secondCount)) {
                if (!ReadEntries(payload, lists)) return false;
                handler.OnReleaseOutputsRequest(level, tid, lists.Second());
                return true;
            }
            return false;
        case BCSZoGroup_RecallPreset: {
            std::uint16_t preset = 0;
            if (!r.U16BE(preset)) return false;
            handler.OnRecallPresetRequest(message.destination, tid, preset);
            return true;
        }
        case BCSZoGroup_RecallLocalPresets:
            if (!ReadCounts(payload, lists) || lists.firstCount != 0 ||
                lists.secondCount > kZoGroupChannelLimit || !ReadEntries(payload, lists)) {
                return false;
            }
            handler.OnRecallLocalPresetsRequest(level, tid, lists.Second());
            return true;
        case BCSZoGroup_ClearAllRoutes:
            handler.OnClearAllRoutesRequest(level, tid);
            return true;
        case BCSZoGroup_InputStatus: {
            std::uint16_t input = 0;
            std::uint16_t firstOutput = 0;
            if (!r.U16BE(input) || !r.U16BE(firstOutput)) return false;
            handler.OnInputStatusRequest(level, tid, input, firstOutput);
            return true;
        }
        case BCSZoGroup_SetVolume: {
            std::uint8_t operation = 0;
            std::uint8_t side = 0;
            std::uint16_t value = 0;
            std::uint8_t count = 0;
            if (!r.U8(operation) || !r.U8(side) || !r.U16BE(value) || !r.U8(count) ||
                count > kZoGroupListCapacity || side > 1) {
                return false;
            }
            for (std::uint8_t i = 0; i < count; ++i) {
                if (!r.U16BE(lists.first[i])) return false;
            }
            const ChannelList channels(lists.first.data(), count);
            const auto signedValue = static_cast<std::int16_t>(value);
            if (side == 0) {
                handler.OnSetInputVolumeRequest(level, tid, operation, signedValue, channels);
            } else {
                handler.OnSetOutputVolumeRequest(level, tid, operation, signedValue, channels);
            }
            return true;
        }
        case BCSZoGroup_GetVolume: {
            std::uint8_t side = 0;
            std::uint16_t channel = 0;
            if (!r.U8(side) || !r.U16BE(channel) || side > 1) return false;
            if (side == 0) {
                handler.OnGetInputVolumeRequest(level, tid, channel);
            } else {
                handler.OnGetOutputVolumeRequest(level, tid, channel);
            }
            return true;
        }
        case BCSZoGroup_RouteToAll:
            if (!ReadCounts(payload, lists) || lists.firstCount != 1 || lists.secondCount != 0 ||
                !ReadEntries(payload, lists)) {
                return false;
            }
            handler.OnRouteToAllRequest(level, tid, lists.first[0]);
            return true;
        default:
            return false;
    }
}

}  // namespace qv
