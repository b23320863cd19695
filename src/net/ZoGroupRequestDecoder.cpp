/*
 * Decodes a request's payload by its code and hands the fields to one of the handler's methods.
 * The payload shape most cases share is two big-endian 16-bit counts followed by both lists:
 * ReadCounts takes the counts, the case checks or adjusts them, and only then does ReadEntries
 * fill the arrays. The other cases read fixed fields in order through one reader. A case calls the
 * handler only after everything it needs has been read and checked, so a refused request reaches
 * no handler method. Bytes behind the last field read are ignored.
 */
#include "net/ZoGroupRequestDecoder.h"

#include <array>

#include "net/ByteCursor.h"
#include "net/QvNetRavelleProtocol.h"

namespace qv {
namespace {

using Values = IQvNetZoRequestHandler::Values;

// Two fixed arrays on the decoder's stack. The counts come straight from the payload and may
// exceed the arrays until ReadEntries has accepted them, so First and Second are meaningful only
// after that. What they return points into this object, so a handler has to copy entries it wants
// after its call ends.
struct TwoLists {
    std::array<std::uint16_t, kZoGroupListCapacity> first{};
    std::array<std::uint16_t, kZoGroupListCapacity> second{};
    std::uint16_t firstCount = 0;
    std::uint16_t secondCount = 0;

    Values First() const { return {first.data(), firstCount}; }
    Values Second() const { return {second.data(), secondCount}; }
};

bool ReadCounts(QvNetPayload payload, TwoLists& lists) {
    ByteReader r(payload);
    return r.U16BE(lists.firstCount) && r.U16BE(lists.secondCount);
}

// The entries behind the counts read before, once the counts are known to
// be within their limits.
bool ReadEntries(QvNetPayload payload, TwoLists& lists) {
    // Checked before the first write, since the loops below index the arrays with these counts.
    if (lists.firstCount > kZoGroupListCapacity || lists.secondCount > kZoGroupListCapacity) {
        return false;
    }
    // A new reader starts at the payload's beginning, hence the skip over the two counts. With
    // counts 2 and 1, bytes 4-7 fill the first list and bytes 8-9 the second, so 10 bytes are
    // needed.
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

// Zero is out of range too, so a true answer also means that the list has entries.
bool InRange(std::uint16_t count) { return count >= 1 && count <= kZoGroupChannelLimit; }

}  // namespace

bool DecodeZoGroupRequest(IQvNetZoRequestHandler& h, const QvNetMessage& message,
                          std::uint8_t requestCode, QvNetPayload payload) {
    // The low 16 bits of the destination: 0x00012345 gives 0x2345.
    const std::uint32_t vm = message.destination & 0xFFFF;
    const std::uint32_t tid = message.transactionId;
    // For the cases with fixed fields; the list helpers make readers of their own and leave this
    // one untouched.
    ByteReader r(payload);
    TwoLists lists;
    std::uint8_t b0 = 0;
    std::uint8_t b1 = 0;
    std::uint16_t w0 = 0;
    std::uint16_t w1 = 0;
    std::uint16_t w2 = 0;
    std::uint8_t count = 0;
    switch (requestCode) {
        case VMRequest_Switch:
            // The limit holds for both lists together. The 16-bit counts are added as int, so
            // 65535 + 1 is 65536 and cannot wrap to a small sum. Two zero counts pass, and the
            // handler then gets two empty lists.
            if (!ReadCounts(payload, lists) ||
                lists.firstCount + lists.secondCount > kZoGroupChannelLimit ||
                !ReadEntries(payload, lists)) {
                return false;
            }
            h.OnSwitchRequest(vm, tid, lists.First(), lists.Second());
            return true;
        case VMRequest_OutputStatus:
            // Only the second list may be used and it must have entries; its upper bound is the
            // array capacity checked in ReadEntries.
            if (!ReadCounts(payload, lists) || lists.firstCount != 0 || lists.secondCount == 0 ||
                !ReadEntries(payload, lists)) {
                return false;
            }
            h.OnOutputListStatusRequest(vm, tid, lists.Second());
            return true;
        case VMRequest_Release:
            if (!ReadCounts(payload, lists)) return false;
            // The first list wins: with counts 2 and 3 only the two inputs are handed on. Zeroing
            // the second count keeps ReadEntries from demanding entries that nobody will use.
            if (InRange(lists.firstCount)) {
                lists.secondCount = 0;
                if (!ReadEntries(payload, lists)) return false;
                h.OnReleaseInputsRequest(vm, tid, lists.First());
                return true;
            }
            if (InRange(lists.secondCount)) {
                if (!ReadEntries(payload, lists)) return false;
                h.OnReleaseOutputsRequest(vm, tid, lists.Second());
                return true;
            }
            return false;
        case VMRequest_RecallPreset:
            if (!r.U16BE(w0)) return false;
            // Passes the whole destination, where the other cases pass only its low 16 bits.
            h.OnRecallPresetRequest(message.destination, tid, w0);
            return true;
        case VMRequest_RecallLocalPresets:
            // Unlike the output status request, an empty second list is accepted here.
            if (!ReadCounts(payload, lists) || lists.firstCount != 0 ||
                lists.secondCount > kZoGroupChannelLimit || !ReadEntries(payload, lists)) {
                return false;
            }
            h.OnRecallLocalPresetsRequest(vm, tid, lists.Second());
            return true;
        case VMRequest_GetVMInfo:
            h.OnGetVMInfoRequest(vm, tid);
            return true;
        case VMRequest_ClearAllRoutes:
            h.OnClearAllRoutesRequest(vm, tid);
            return true;
        case 9:
            if (!ReadCounts(payload, lists) ||
                lists.firstCount + lists.secondCount > kZoGroupChannelLimit ||
                !ReadEntries(payload, lists)) {
                return false;
            }
            h.OnGroupCode9Request(vm, tid, lists.First(), lists.Second());
            return true;
        case VMRequest_InputStatus:
            if (!r.U16BE(w0) || !r.U16BE(w1)) return false;
            h.OnInputStatusRequest(vm, tid, w0, w1);
            return true;
        case 11: {
            if (!ReadCounts(payload, lists)) return false;
            const bool first = InRange(lists.firstCount);
            const bool second = InRange(lists.secondCount);
            // A count out of range drops its list instead of refusing the request, as long as the
            // other one is in range. Counts 2 and 0 lead to the first call only, counts 2 and 3 to
            // both calls, in that order.
            if (!first) lists.firstCount = 0;
            if (!second) lists.secondCount = 0;
            if ((!first && !second) || !ReadEntries(payload, lists)) return false;
            if (first) h.OnGroupCode11FirstRequest(vm, tid, lists.First());
            if (second) h.OnGroupCode11SecondRequest(vm, tid, lists.Second());
            return true;
        }
        case VMRequest_SetVolume: {
            // The count is compared with the capacity before the loop below writes that many
            // entries. b1 picks input (0) or output (1), so any other value is refused.
            if (!r.U8(b0) || !r.U8(b1) || !r.U16BE(w0) || !r.U8(count) ||
                count > kZoGroupListCapacity || b1 > 1) {
                return false;
            }
            for (std::uint8_t i = 0; i < count; ++i) {
                if (!r.U16BE(lists.first[i])) return false;
            }
            const Values channels(lists.first.data(), count);
            if (b1 == 0) {
                h.OnSetInputVolumeRequest(vm, tid, b0, w0, channels);
            } else {
                h.OnSetOutputVolumeRequest(vm, tid, b0, w0, channels);
            }
            return true;
        }
        case VMRequest_GetVolume:
            if (!r.U8(b0) || !r.U16BE(w0) || b0 > 1) return false;
            if (b0 == 0) {
                h.OnGetInputVolumeRequest(vm, tid, w0);
            } else {
                h.OnGetOutputVolumeRequest(vm, tid, w0);
            }
            return true;
        case VMRequest_RouteToAll:
            // Exactly one entry, which makes first[0] below a value that was really read.
            if (!ReadCounts(payload, lists) || lists.firstCount != 1 || lists.secondCount != 0 ||
                !ReadEntries(payload, lists)) {
                return false;
            }
            h.OnRouteToAllRequest(vm, tid, lists.first[0]);
            return true;
        case VMRequest_GetNamespace:
            if (!r.U8(b0) || !r.U16BE(w0) || !r.U16BE(w1)) return false;
            h.OnGetNamespaceRequest(vm, tid, b0, w0, w1);
            return true;
        case VMRequest_AvailablePresets:
            if (!r.U8(b0) || !r.U16BE(w0) || b0 != 0) return false;
            h.OnAvailablePresetsRequest(vm, tid, w0);
            return true;
        case VMRequest_Code18:
            if (!r.U16BE(w0)) return false;
            h.OnGroupCode18Request(vm, tid, w0);
            return true;
        case VMRequest_SystemAttribute:
            if (!r.U8(b0) || !r.U16BE(w0)) return false;
            switch (b0) {
                case 0: h.OnGetSystemAttribute0Request(vm, tid, w0); return true;
                case 1: h.OnGetSystemAttribute1Request(vm, tid, w0); return true;
                case 2: h.OnGetSystemAttribute2Request(vm, tid, w0); return true;
                default: return false;
            }
        case VMRequest_Code24: {
            QvNetPayload bytes;
            // One count serves two runs: that many single bytes, then as many 16-bit values. A
            // count of 3 means 3 + 6 bytes behind the 5 bytes of fixed fields, 14 in all.
            if (!r.U8(b0) || !r.Skip(1) || !r.U16BE(w0) || !r.U8(count) ||
                count > kZoGroupListCapacity || !r.Bytes(count, bytes)) {
                return false;
            }
            for (std::uint8_t i = 0; i < count; ++i) {
                if (!r.U16BE(lists.first[i])) return false;
            }
            h.OnVMCode24Request(vm, tid, b0, w0, bytes, Values(lists.first.data(), count));
            return true;
        }
        case VMRequest_EqStatus: {
            QvNetPayload bytes;
            // No capacity check is needed, as these bytes are not copied into the fixed lists.
            if (!r.U8(b0) || !r.Skip(1) || !r.U16BE(w0) || !r.U8(count) ||
                !r.Bytes(count, bytes)) {
                return false;
            }
            h.OnEqStatusRequest(vm, tid, b0, w0, bytes);
            return true;
        }
        case VMRequest_Code26: {
            QvNetPayload bytes;
            // Same layout as the case above, but the second byte is handed on rather than skipped.
            if (!r.U8(b0) || !r.U8(b1) || !r.U16BE(w0) || !r.U8(count) ||
                !r.Bytes(count, bytes)) {
                return false;
            }
            h.OnVMCode26Request(vm, tid, b0, b1, w0, bytes);
            return true;
        }
        case VMRequest_BalanceStatus:
            if (!r.U8(b0) || !r.U16BE(w0)) return false;
            h.OnBalanceStatusRequest(vm, tid, b0, w0);
            return true;
        case VMRequest_OverrideVMFlags: {
            std::uint16_t w3 = 0;
            if (!r.U16BE(w0) || !r.U16BE(w1) || !r.U16BE(w2) || !r.U16BE(w3)) return false;
            h.OnOverrideVMFlagsRequest(vm, tid, w0, w1, w2, w3);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace qv
