// Decoding a received product-family answer or event into one call of the
// product-family event handler.

#include <array>
#include <string_view>

#include "foundation/StatusWord.h"
#include "net/ByteCursor.h"
#include "net/ZoFields.h"
#include "net/IQvNetZoEventHandler.h"
#include "net/QvNetCoreProtocol.h"

namespace qv {
namespace {

// Heartbeat entries a message carries at most.
constexpr std::size_t kMaxHeartbeatEntries = 63;

// Each numbered case reads its fields in wire order and calls at most one handler method. Where
// fields are read with a check, a payload that ends too early returns with no call, so the handler
// does not see half-read values. The spans it gets lie over the local list or the received
// payload, so it must copy what it keeps beyond the call.
void DecodeInfo(IQvNetZoEventHandler& h, std::uint32_t source, std::uint16_t number,
                std::span<const std::uint8_t> payload) {
    ByteReader r(payload);
    ZoValueList list;
    std::uint8_t b0 = 0;
    std::uint8_t b1 = 0;
    std::uint16_t w0 = 0;
    std::uint16_t w1 = 0;
    std::uint16_t w2 = 0;
    std::uint8_t count = 0;
    switch (number) {
        case 1:
        case 3:
        case 7:
        case 25:
        case 42:
            return;  // ignored
        case 2: {
            // The number of entries follows from the payload length, four bytes each: 10 bytes
            // give two entries and the last two bytes are left over. Because n never exceeds what
            // the payload holds, the read in the loop needs no check. An empty payload still
            // reports a heartbeat, with two empty spans.
            const std::size_t n = std::min(payload.size() / 4, kMaxHeartbeatEntries);
            std::array<std::uint8_t, kMaxHeartbeatEntries> tags{};
            for (std::size_t i = 0; i < n; ++i) {
                std::uint32_t entry = 0;
                (void)r.U32BE(entry);
                // The low byte is the tag, the 16 bits above it the value, and the top byte is
                // dropped: entry 0x00123405 gives value 0x1234 and tag 0x05.
                list.values[i] = static_cast<std::uint16_t>(entry >> 8);
                tags[i] = static_cast<std::uint8_t>(entry);
            }
            h.OnVMHeartbeat({list.values.data(), n}, {tags.data(), n}, 0);
            return;
        }
        case 4:
        case 5:
            // Only messages whose first byte is 1 are taken. The two words change places in the
            // call: payload 01 00 05 00 09 becomes OnMasterStatus(9, 5). The slave form also
            // passes the source, since the payload does not name the sender.
            if (!r.U8(b0) || !r.U16BE(w0) || !r.U16BE(w1) || b0 != 1) return;
            if (number == 4) {
                h.OnMasterStatus(w1, w0);
            } else {
                h.OnSlaveStatus(source, w1, w0);
            }
            return;
        case 6: {
            std::array<std::uint16_t, 5> counts{};
            std::uint16_t flags = 0;
            std::uint8_t priority = 0;
            std::uint32_t master = 0;
            for (std::uint16_t& c : counts) {
                if (!r.U16BE(c)) return;
            }
            // Four bytes after the counts are stepped over. The fixed part is therefore 10 + 4 + 2
            // + 1 + 4 = 21 bytes, and whatever follows is the text.
            if (!r.Skip(4) || !r.U16BE(flags) || !r.U8(priority) || !r.U32BE(master)) return;
            h.OnMatrixInfo(counts[0], counts[1], counts[2], counts[3], counts[4], flags, priority,
                           master, ZoText(r.Rest()));
            return;
        }
        case 8:
        case 9:
            // The count stands directly before the values it counts; a list that cannot be read in
            // full drops the whole message.
            if (!r.U16BE(w0) || !r.U8(count) || !ReadZoValues(r, count, list)) return;
            if (number == 8) {
                h.OnMasterInputStatus(w0, list.View());
            } else {
                h.OnSlaveInputStatus(source, w0, list.View());
            }
            return;
        case 10:
        case 11:
        case 12:
            if (!r.U8(b0) || !r.U8(count) || !ReadZoValues(r, count, list)) return;
            // The three numbers share one layout and are told apart by the first argument: 10, 11
            // and 12 become 0, 1 and 2.
            h.OnSlots(static_cast<std::uint8_t>(number - 10), b0, list.View());
            return;
        case 13:
            if (!r.U8(b0) || !r.U16BE(w0) || !r.U16BE(w1)) return;
            // The byte is moved into the high half of a 16-bit number: 2 becomes 512. The largest,
            // 255, gives 65280, so the cast loses nothing.
            h.OnKeyMapping(static_cast<std::uint16_t>(b0 * 256), w0, w1);
            return;
        case 14:
            // Here the count comes before the word, not next to its values, so the order of these
            // reads must stay as it is.
            if (!r.U8(b0) || !r.U8(count) || !r.U16BE(w0) || !ReadZoValues(r, count, list)) return;
            h.OnLinkTable(b0, w0, list.View());
            return;
        case 15:
            if (!r.U8(b0) || !r.U8(b1) || !r.U16BE(w0) || !r.U16BE(w1) || !r.U8(count) ||
                !ReadZoValues(r, count, list)) {
                return;
            }
            h.OnBraidwayNodeState(b0, b1, w0, w1, list.View());
            return;
        case 16: {
            QvNetBraidwayMetrics m;
            if (!r.U8(b0)) return;
            // The loop fills the metrics in array order, so the size of the array sets how many
            // words the message must hold. One missing word drops them all.
            for (std::uint16_t& v : m.m) {
                if (!r.U16BE(v)) return;
            }
            h.OnBraidwayMetrics(b0, m);
            return;
        }
        case 17:
            if (!r.U8(b0) || !r.U16BE(w0) || !r.U16BE(w1)) return;
            h.OnNamespaceElement(b0, w0, w1, ZoText(r.Rest()));
            return;
        case 18:
            if (!r.U8(b0) || !r.U16BE(w0) || !r.U16BE(w1)) return;
            // The byte is read first but passed second, between the two words.
            h.OnGainStatus(w0, b0, w1);
            return;
        case 19:
        case 20:
            if (!r.U16BE(w0) || !r.U16BE(w1) || !r.U8(b0) || !r.U8(count) ||
                !ReadZoValues(r, count, list)) {
                return;
            }
            // Number 19 is passed as 0 and 20 as 1.
            h.OnVMChannel(static_cast<std::uint8_t>(number - 19), w0, w1, list.View());
            return;
        case 21:
            // This layout is decoded from the whole payload by the settings type itself, not
            // through the reader; a payload it rejects is dropped.
            if (const auto settings = QvNetSerialPortSettings::Decode(payload)) {
                h.OnSerialPortSettings(*settings);
            }
            return;
        case 22:
            // The word is read to reach the count behind it and is not handed on.
            if (!r.U8(b0) || !r.U16BE(w0) || !r.U8(count) || !ReadZoValues(r, count, list)) return;
            h.OnAvailablePresets(b0, list.View());
            return;
        case 23:
            // The count is of pairs: 3 means six values in the list. The third word and the two
            // bytes after the count are only passed over.
            if (!r.U16BE(w0) || !r.U16BE(w1) || !r.U16BE(w2) || !r.U8(count) || !r.Skip(2) ||
                !ReadZoValues(r, 2u * count, list)) {
                return;
            }
            h.OnLocalPreset(w0, w1, list.View());
            return;
        case 24: {
            QvNetReplication rep;
            if (!r.U16BE(rep.level) || !r.U16BE(rep.startNode) || !r.U16BE(rep.startCenter) ||
                !r.U16BE(rep.fourth)) {
                return;
            }
            h.OnReplication(rep);
            return;
        }
        case 26:
            // What follows the two words goes to the handler as raw bytes, possibly none.
            if (!r.U16BE(w0) || !r.U16BE(w1)) return;
            h.OnElementBinding(w0, w1, r.Rest());
            return;
        case 27:
            h.OnClearAllRoutes();
            return;
        case 28:
            if (!r.U16BE(w0)) return;
            h.OnChangeToAll(w0);
            return;
        case 30: {
            std::uint32_t flags = 0;
            // The first byte is read for its place only; the handler gets the second byte and the
            // flags.
            if (!r.U8(b0) || !r.U8(b1) || !r.U32BE(flags)) return;
            h.OnMatrixFlags(b1, flags);
            return;
        }
        case 31: {
            std::span<const std::uint8_t> bytes;
            // The count is in bytes here, not in list values, and the bytes are passed on
            // undecoded.
            if (!r.U8(b0) || !r.U16BE(w0) || !r.U8(count) || !r.Bytes(count, bytes)) return;
            h.OnSlotEeprom(b0, w0, bytes);
            return;
        }
        case 32:
            if (!r.U8(b0) || !r.U16BE(w0) || !r.U8(count) || !ReadZoValues(r, count, list)) return;
            h.OnSystemAttribute(b0, w0, list.View());
            return;
        case 33:
            if (!r.U8(b0)) return;
            h.OnAspiConversionFactor(b0);
            return;
        case 36: {
            std::uint8_t shape = 0;
            // Eight fixed bytes come first; the rest depends on the shape and is left to the
            // handler to interpret.
            if (!r.U8(b0) || !r.U16BE(w0) || !r.U16BE(w1) || !r.U16BE(w2) || !r.U8(shape)) return;
            h.OnSignalProcessing(b0, w0, w1, w2, shape, r.Rest());
            return;
        }
        case 37: {
            std::span<const std::uint8_t> bytes;
            // One count serves two runs: with 4, four raw bytes are followed by four list values.
            // Both must be complete before the handler is called.
            if (!r.U8(b0) || !r.Skip(1) || !r.U16BE(w0) || !r.U8(count) ||
                !r.Bytes(count, bytes) || !ReadZoValues(r, count, list)) {
                return;
            }
            h.OnEqStatus(b0, w0, bytes, list.View());
            return;
        }
        case 38: {
            std::span<const std::uint8_t> bytes;
            if (!r.U8(b0) || !r.U16BE(w0) || !r.U8(count) || !r.Bytes(count, bytes)) return;
            h.OnBalanceStatus(b0, w0, bytes);
            return;
        }
        case 39:
            if (!r.U8(b0) || !r.U8(b1) || !r.U16BE(w0) || !r.U16BE(w1) || !r.U16BE(w2)) return;
            h.OnStringData(b0, b1, w0, w1, w2, r.Rest());
            return;
        case 40:
            if (!r.U16BE(w0)) return;
            h.OnOverrideVMFlags(w0);
            return;
        case 41: {
            std::uint8_t sub = 0;
            // The count is passed on as read, without being matched against the bytes that follow
            // it. A handler has to take the size of the span as its bound.
            if (!r.U8(b0) || !r.U16BE(w0) || !r.U8(sub) || !r.U16BE(w1) || !r.U16BE(w2) ||
                !r.U8(count)) {
                return;
            }
            h.OnInfo41(b0, w0, sub, w1, w2, count, r.Rest());
            return;
        }
        default:
            // Numbers without a case, such as 29, 34 and 35, are still reported, but without
            // source or payload. This sets them apart from the ignored numbers at the top, which
            // make no call.
            h.OnStatus(StatusClass_Info, number);
            return;
    }
}

// The number alone decides the call. One without a method of its own goes to OnStatus with its
// class, so new warnings still reach the handler.
void DecodeWarning(IQvNetZoEventHandler& h, std::uint16_t number) {
    switch (number) {
        case 1: h.OnNoSocketWarning(); return;
        case 2: h.OnBadCableWarning(); return;
        case 3: h.OnBadCableCountWarning(); return;
        case 4: h.OnObsoleteWarning(); return;
        case 5: h.OnSyncTimeoutWarning(); return;
        default: h.OnStatus(StatusClass_Warning, number); return;
    }
}

// Error numbers are a series of their own: 5 is a bad packet here but a synchronisation time-out
// among the warnings, so the two tables cannot be merged.
void DecodeError(IQvNetZoEventHandler& h, std::uint16_t number) {
    switch (number) {
        case 1: h.OnTimeoutError(); return;
        case 2: h.OnRequestFailedError(); return;
        case 3: h.OnDeviceMismatchError(); return;
        case 4: h.OnUnknownRequestError(); return;
        case 5: h.OnBadPacketError(); return;
        case 6: h.OnInvalidNamespaceError(); return;
        case 7: h.OnUnsupportedRequestError(); return;
        case 8: h.OnResourceAllocatedError(); return;
        case 9: h.OnSyncTimeoutError(); return;
        case 10: h.OnSlaveTimeoutError(); return;
        case 11: h.OnBufferOverflowError(); return;
        case 12: h.OnConfigurationError(); return;
        case 13: h.OnUnnamedElementError(); return;
        case 14: h.OnNetworkTimeoutError(); return;
        default: h.OnStatus(StatusClass_Error, number); return;
    }
}

}  // namespace

// The class is chosen first, because the same number means different things in each. Source and
// payload matter to the information class only. The handler runs inside this call, on the caller's
// thread, and the payload must stay valid until it returns.
void DecodeZoStatus(IQvNetZoEventHandler& handler, std::uint32_t source, std::uint8_t statusClass,
                    std::uint16_t statusNumber, std::span<const std::uint8_t> payload) {
    switch (statusClass) {
        case StatusClass_Info: DecodeInfo(handler, source, statusNumber, payload); return;
        case StatusClass_Warning: DecodeWarning(handler, statusNumber); return;
        case StatusClass_Error: DecodeError(handler, statusNumber); return;
        default: handler.OnStatus(statusClass, statusNumber); return;
    }
}

}  // namespace qv
