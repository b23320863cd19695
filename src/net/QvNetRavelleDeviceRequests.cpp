// The product-family requests that any device understands: element bindings,
// the monitor display string, cache, data blocks, replication level and key
// mapping.

#include <algorithm>

#include "net/AnswerLists.h"
#include "net/QvNetRavelleSession.h"

namespace qv {
namespace {

// The piece number and count of a data block are 16-bit.
constexpr std::size_t kMaxDataBlockPieces = 0xFFFF;
// The VM of a device bound to none.
constexpr std::uint16_t kUnboundVM = 0xFFFF;

}  // namespace

// Shared sender for the binding setters below. It puts the selector and the element, both
// big-endian 16-bit, in front of a record whose layout depends on the selector, then returns the
// outcome of the acknowledged exchange. Callers must encode the record in full, because it is
// passed on byte for byte.
StatusWord QvNetRavelleSession::TxSetElementBindingRequest(std::uint16_t selector,
                                                           std::uint16_t element,
                                                           std::span<const std::uint8_t> record) {
    RequestPayload p;
    p.Write().U16BE(selector);
    p.Write().U16BE(element);
    p.Write().Bytes(record);
    return DeviceAcknowledged(kDeviceClassAny, DeviceRequest_SetElementBinding, p);
}

// Builds the 6-byte monitor destination record: the kind byte, two big-endian 16-bit values and a
// final byte. With kind 1, first 0x0102, second 0x0003 and third 4 the record is 01 01 02 00 03
// 04. GetMonitorDestination reads the same order back, so the two must change together.
StatusWord QvNetRavelleSession::SetMonitorDestination(std::uint8_t kind,
                                                      const QvNetMonitorDestination& destination,
                                                      std::uint16_t element) {
    std::uint8_t record[6];
    ByteWriter w(record);
    w.U8(kind);
    w.U16BE(destination.first);
    w.U16BE(destination.second);
    w.U8(destination.third);
    return TxSetElementBindingRequest(BindingSelector_MonitorDestination, element, record);
}

// The public variants differ only in the leading kind byte, here 1 and in the next method 0.
StatusWord QvNetRavelleSession::TxSetMonitorDestination1Request(
    const QvNetMonitorDestination& destination, std::uint16_t element) {
    return SetMonitorDestination(1, destination, element);
}

StatusWord QvNetRavelleSession::TxSetMonitorDestination0Request(
    const QvNetMonitorDestination& destination, std::uint16_t element) {
    return SetMonitorDestination(0, destination, element);
}

// Sends a one-byte count followed by that many big-endian 32-bit ids. Two ids give a record of 1 +
// 2 * 4 = 9 bytes, and an empty list still sends the single count byte 0.
StatusWord QvNetRavelleSession::TxSetBindingsRequest(std::span<const std::uint32_t> ids,
                                                     std::uint16_t element) {
    // Must come before any writing: the array below has room for kMaxBindingIds ids and no more.
    // Too long a list is refused whole, not cut short.
    if (ids.size() > kMaxBindingIds) return kStatusBadValue;
    std::uint8_t record[1 + 4 * kMaxBindingIds];
    ByteWriter w(record);
    w.U8(static_cast<std::uint8_t>(ids.size()));
    for (const std::uint32_t id : ids) w.U32BE(id);
    // Passes what the writer holds, not the whole array, which is sized for the largest list and
    // is partly unset for a shorter one.
    return TxSetElementBindingRequest(BindingSelector_Nodes, element, w.Data());
}

// The VM number goes out as given, with no value treated specially here. The record is always 3
// bytes, the form TxGetVMBindingRequest expects when the answer isn't empty.
StatusWord QvNetRavelleSession::TxSetVMBindingRequest(std::uint16_t vm, std::uint8_t value,
                                                      std::uint16_t element) {
    std::uint8_t record[3];
    ByteWriter w(record);
    w.U16BE(vm);
    w.U8(value);
    return TxSetElementBindingRequest(BindingSelector_VM, element, record);
}

// Key function records start with a kind byte that decides how the rest is laid out. This method
// prepends that byte to the caller's bytes and sends the result under the key function selector.
// TxGetFunctionalBindingRequest switches on the same byte when reading.
StatusWord QvNetRavelleSession::TxSetFunctionalBindingRequest(std::uint8_t kind,
                                                              std::uint16_t element,
                                                              std::span<const std::uint8_t> rest) {
    RequestPayload record;
    record.Write().U8(kind);
    record.Write().Bytes(rest);
    // The length of rest is up to the caller, so the assembled record is checked before its bytes
    // are used and an oversized one is reported without sending anything.
    if (!record.Fits()) return kStatusPacketOverflow;
    // The packet is held in a named local so that the span built from it stays valid for the whole
    // call below.
    const PacketBuffer bytes = record.Packet();
    return TxSetElementBindingRequest(BindingSelector_KeyFunction, element,
                                      {bytes.GetData(), bytes.GetLength()});
}

// The part after the kind byte is 6 bytes: flag, first, second, value. The two public variants
// below fix the flag at 1 and 0.
StatusWord QvNetRavelleSession::SetVIBinding(std::uint8_t flag, std::uint16_t element,
                                             std::uint16_t first, std::uint16_t second,
                                             std::uint8_t value) {
    std::uint8_t rest[6];
    ByteWriter w(rest);
    w.U8(flag);
    w.U16BE(first);
    w.U16BE(second);
    w.U8(value);
    return TxSetFunctionalBindingRequest(KeyFunction_VirtualInput, element, rest);
}

StatusWord QvNetRavelleSession::TxSetVIBinding1Request(std::uint16_t element, std::uint16_t first,
                                                       std::uint16_t second, std::uint8_t value) {
    return SetVIBinding(1, element, first, second, value);
}

StatusWord QvNetRavelleSession::TxSetVIBinding0Request(std::uint16_t element, std::uint16_t first,
                                                       std::uint16_t second, std::uint8_t value) {
    return SetVIBinding(0, element, first, second, value);
}

// Callers pass first and then second, but the record holds them the other way round: first 1 and
// second 2 are sent as 00 02 00 01. The LocalPreset case of TxGetFunctionalBindingRequest undoes
// the swap, so both places must keep the same order.
StatusWord QvNetRavelleSession::TxSetLocalPresetBindingRequest(std::uint16_t element,
                                                               std::uint16_t first,
                                                               std::uint16_t second) {
    std::uint8_t rest[4];
    ByteWriter w(rest);
    w.U16BE(second);  // the second value goes first
    w.U16BE(first);
    return TxSetFunctionalBindingRequest(KeyFunction_LocalPreset, element, rest);
}

StatusWord QvNetRavelleSession::TxSetGlobalPresetBindingRequest(std::uint16_t element,
                                                                std::uint16_t preset) {
    std::uint8_t rest[2];
    ByteWriter(rest).U16BE(preset);
    return TxSetFunctionalBindingRequest(KeyFunction_GlobalPreset, element, rest);
}

// Binds the element to no function. The record is the kind byte alone, which is also the shortest
// record the getter accepts.
StatusWord QvNetRavelleSession::TxSetNoopBindingRequest(std::uint16_t element) {
    return TxSetFunctionalBindingRequest(KeyFunction_None, element, {});
}

// Common path of the binding getters. The request record can narrow the question, as the monitor
// destination kind does, or be empty. On success, record is a view into the current reply and not
// a copy, so a caller has to decode or copy it before making another request.
StatusWord QvNetRavelleSession::ElementBindingAnswer(std::uint16_t selector, std::uint16_t element,
                                                     std::span<const std::uint8_t> requestRecord,
                                                     std::span<const std::uint8_t>& record) {
    RequestPayload p;
    p.Write().U16BE(selector);
    p.Write().U16BE(element);
    p.Write().Bytes(requestRecord);
    const StatusWord status = DeviceAnswered(kDeviceClassAny, DeviceRequest_GetElementBinding,
                                             RavelleInfo_ElementBinding, p);
    if (status != kStatusSuccess) return status;
    ByteReader r(Reply().Payload());
    std::uint16_t echoedSelector = 0;
    std::uint16_t echoedElement = 0;
    // The answer must repeat the selector and element that were asked for. This keeps an answer
    // about another element or binding type from being decoded as this one; an answer too short to
    // hold both is rejected in the same way.
    if (!r.U16BE(echoedSelector) || !r.U16BE(echoedElement) || echoedSelector != selector ||
        echoedElement != element) {
        return kStatusUnexpectedValue;
    }
    record = r.Rest();
    return status;
}

StatusWord QvNetRavelleSession::TxGetElementBindingRequest(
    std::uint16_t selector, std::uint16_t element, std::vector<std::uint8_t>& record,
    std::span<const std::uint8_t> requestRecord) {
    std::span<const std::uint8_t> answered;
    const StatusWord status = ElementBindingAnswer(selector, element, requestRecord, answered);
    // Copies the bytes out, so the caller's vector doesn't depend on the reply. On failure the
    // vector keeps its old contents.
    if (status == kStatusSuccess) record.assign(answered.begin(), answered.end());
    return status;
}

// Sends the wanted kind as the request record and requires the answer to start with the same kind.
StatusWord QvNetRavelleSession::GetMonitorDestination(std::uint8_t kind, std::uint16_t element,
                                                      QvNetMonitorDestination& destination) {
    const std::uint8_t request[1] = {kind};
    std::span<const std::uint8_t> record;
    const StatusWord status =
        ElementBindingAnswer(BindingSelector_MonitorDestination, element, request, record);
    if (status != kStatusSuccess) return status;
    ByteReader r(record);
    std::uint8_t answeredKind = 0;
    // Decoded into a local first, so a record that ends early leaves the caller's destination
    // untouched.
    QvNetMonitorDestination read;
    if (!r.U8(answeredKind) || answeredKind != kind || !r.U16BE(read.first) ||
        !r.U16BE(read.second) || !r.U8(read.third)) {
        return kStatusUnexpectedValue;
    }
    destination = read;
    return status;
}

StatusWord QvNetRavelleSession::TxGetMonitorDestination1Request(
    std::uint16_t element, QvNetMonitorDestination& destination) {
    return GetMonitorDestination(1, element, destination);
}

StatusWord QvNetRavelleSession::TxGetMonitorDestination0Request(
    std::uint16_t element, QvNetMonitorDestination& destination) {
    return GetMonitorDestination(0, element, destination);
}

// Fills ids from the front and sets count to the number stored, not the number the device holds.
// If 5 ids are held and the span has room for 3, the first 3 are stored, count is 3 and the result
// is kStatusBufferOverflow, so the output is usable despite that status.
StatusWord QvNetRavelleSession::TxGetBindingsRequest(std::span<std::uint32_t> ids,
                                                     std::uint32_t& count, std::uint16_t element) {
    std::span<const std::uint8_t> record;
    const StatusWord status = ElementBindingAnswer(BindingSelector_Nodes, element, {}, record);
    if (status != kStatusSuccess) return status;
    ByteReader r(record);
    std::uint8_t named = 0;
    if (!r.U8(named)) return kStatusUnexpectedValue;
    // The count byte comes from the device, so it goes through HeldEntries with the entry size of
    // 4 bytes before it bounds the loop.
    const std::size_t held = HeldEntries(r, named, 4);
    const std::size_t stored = std::min(held, ids.size());
    for (std::size_t i = 0; i < stored; ++i) (void)r.U32BE(ids[i]);
    count = static_cast<std::uint32_t>(stored);
    return held > ids.size() ? kStatusBufferOverflow : status;
}

StatusWord QvNetRavelleSession::TxGetVMBindingRequest(std::uint16_t& vm, std::uint8_t& value,
                                                      std::uint16_t element) {
    std::span<const std::uint8_t> record;
    const StatusWord status = ElementBindingAnswer(BindingSelector_VM, element, {}, record);
    if (status != kStatusSuccess) return status;
    // A device never bound to a VM (a factory-fresh one) answers an empty
    // record: no VM.
    if (record.empty()) {
        // Reported as success, so callers tell an unbound device by vm being 0xFFFF and not by the
        // status. A record of 1 or 2 bytes is not treated this way and fails below.
        vm = kUnboundVM;
        value = 0;
        return status;
    }
    ByteReader r(record);
    std::uint16_t readVm = 0;
    std::uint8_t readValue = 0;
    if (!r.U16BE(readVm) || !r.U8(readValue)) return kStatusUnexpectedValue;
    vm = readVm;
    value = readValue;
    return status;
}

// Reads the kind byte, then only the fields that belong to that kind; the other fields keep the
// defaults of a fresh QvNetFunctionalBinding. The caller's binding is replaced only once the
// record has been read completely.
StatusWord QvNetRavelleSession::TxGetFunctionalBindingRequest(std::uint16_t element,
                                                              QvNetFunctionalBinding& binding) {
    std::span<const std::uint8_t> record;
    const StatusWord status = ElementBindingAnswer(BindingSelector_KeyFunction, element, {}, record);
    if (status != kStatusSuccess) return status;
    ByteReader r(record);
    QvNetFunctionalBinding read;
    if (!r.U8(read.kind)) return kStatusUnexpectedValue;
    bool complete = true;
    switch (read.kind) {
        case KeyFunction_None:
            break;
        case KeyFunction_VirtualInput:
            complete = r.U8(read.flag) && r.U16BE(read.first) && r.U16BE(read.second) &&
                       r.U8(read.value);
            break;
        case KeyFunction_LocalPreset:
            // Second is read before first, matching the order that TxSetLocalPresetBindingRequest
            // writes.
            complete = r.U16BE(read.second) && r.U16BE(read.first);
            break;
        case KeyFunction_GlobalPreset:
            complete = r.U16BE(read.preset);
            break;
        // The layout of an unknown kind can't be decoded, so it is reported as an unexpected
        // value. A new kind needs a case here as well as a setter.
        default:
            complete = false;
    }
    if (!complete) return kStatusUnexpectedValue;
    binding = read;
    return status;
}

// Sends 8 bytes of fixed fields (two single bytes and three big-endian 16-bit values), then the
// text and a terminating zero.
StatusWord QvNetRavelleSession::TxSetMonitorDisplayStringRequest(std::string_view text,
                                                                 std::uint8_t a, std::uint8_t b,
                                                                 std::uint16_t c, std::uint16_t d,
                                                                 std::uint16_t e) {
    // The 1 is for the terminator, so the longest accepted text is kMaxDisplayStringBytes - 1
    // characters.
    if (text.size() + 1 > kMaxDisplayStringBytes) return kStatusPacketOverflow;
    RequestPayload p;
    ByteWriter& w = p.Write();
    w.U8(a);
    w.U8(b);
    w.U16BE(c);
    w.U16BE(d);
    w.U16BE(e);
    w.Bytes({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    // A string_view need not be zero-terminated, so the terminator is written separately.
    w.U8(0);
    return DeviceAcknowledged(kDeviceClassAny, DeviceRequest_MonitorDisplayString, p);
}

StatusWord QvNetRavelleSession::TxClearCacheRequest(std::uint8_t kind, std::uint16_t item) {
    RequestPayload p;
    p.Write().U8(kind);
    p.Write().U16BE(item);
    return DeviceAcknowledged(kDeviceClassAny, DeviceRequest_ClearCache, p);
}

// Splits the block into pieces of at most kDataBlockPiece bytes and waits for each to be
// acknowledged before sending the next. Every piece repeats kind, item and sub, then gives its
// number, the total count and its own length.
StatusWord QvNetRavelleSession::TxWriteDataBlockRequest(std::uint8_t kind, std::uint16_t item,
                                                        std::uint8_t sub,
                                                        std::span<const std::uint8_t> bytes) {
    // Rounds up: a block one byte longer than kDataBlockPiece takes 2 pieces, an exact multiple
    // takes no extra one, and an empty block gives 0.
    const std::size_t pieces = (bytes.size() + kDataBlockPiece - 1) / kDataBlockPiece;
    // Checked before the first send, so the 16-bit casts below can't truncate and an oversized
    // block is never partly written.
    if (pieces > kMaxDataBlockPieces) return kStatusBadValue;
    // Pieces are numbered from 1, so the last piece of a non-empty block has a number equal to the
    // count.
    std::size_t number = 1;
    std::size_t at = 0;
    do {  // an empty block goes as one empty piece of a count of 0
        const std::size_t n = std::min(kDataBlockPiece, bytes.size() - at);
        RequestPayload p;
        ByteWriter& w = p.Write();
        w.U8(kind);
        w.U16BE(item);
        w.U8(sub);
        w.U16BE(static_cast<std::uint16_t>(number));
        w.U16BE(static_cast<std::uint16_t>(pieces));
        w.U8(static_cast<std::uint8_t>(n));
        w.Bytes(bytes.subspan(at, n));
        const StatusWord status =
            DeviceAcknowledged(kDeviceClassAny, DeviceRequest_WriteDataBlock, p);
        // Stops at the first failure. Pieces acknowledged before it have already gone to the
        // device and are not undone here.
        if (status != kStatusSuccess) return status;
        at += n;
        ++number;
    } while (at < bytes.size());
    return kStatusSuccess;
}

// The buffer and length serve both ways. On entry the first length bytes of buffer are extra
// request data, with 0 for none; on return length is the number of bytes received. The answer
// overwrites the request data.
StatusWord QvNetRavelleSession::TxReadDataBlockRequest(std::uint8_t kind, std::uint16_t item,
                                                       std::uint8_t sub,
                                                       std::span<std::uint8_t> buffer,
                                                       std::uint32_t& length) {
    // Needed before buffer.first(length) below, which requires length to be within the buffer.
    if (length > buffer.size()) return kStatusBadValue;
    if (length > kMaxDataBlockRequestBytes) return kStatusPacketOverflow;
    RequestPayload p;
    ByteWriter& w = p.Write();
    w.U8(kind);
    w.U16BE(item);
    w.U8(sub);
    w.Bytes(buffer.first(length));
    const StatusWord sent = SendToDevice(kDeviceClassAny, DeviceRequest_ReadDataBlock, p);
    if (sent != kStatusSuccess) return sent;
    // Reset only after the request has been sent, since until then it measures the request data.
    // From here it counts received bytes, so on a later failure it tells how much had arrived.
    length = 0;
    std::size_t answers = 0;
    std::size_t pieces = 0;
    // One request can bring several answers. The loop waits for the first one before it knows how
    // many there are; a count of 0 or 1 ends it after that answer.
    do {
        const StatusWord status = WaitForAnswer(StatusClass_Info, RavelleInfo_DataBlock);
        if (status != kStatusSuccess) return status;
        ByteReader r(Reply().Payload());
        std::uint16_t pieceCount = 0;
        std::uint8_t pieceLength = 0;
        // The 6 skipped bytes take the same space as kind, item, sub and piece number in a written
        // piece (1 + 2 + 1 + 2), which puts the count and length at the same offsets as in
        // TxWriteDataBlockRequest.
        if (!r.Skip(6) || !r.U16BE(pieceCount) || !r.U8(pieceLength)) {
            return kStatusUnexpectedValue;
        }
        const auto rest = r.Rest();
        // The stated length is capped by what the payload really holds: a length of 200 with 50
        // bytes left yields 50.
        const auto data = rest.first(std::min<std::size_t>(pieceLength, rest.size()));
        // The subtraction can't wrap, because length never exceeds buffer.size(). A piece that
        // doesn't fit is not copied in part, and the earlier pieces stay in the buffer.
        if (data.size() > buffer.size() - length) return kStatusBufferOverflow;
        length += static_cast<std::uint32_t>(CopyInto(data, buffer.subspan(length)));
        pieces = pieceCount;
        ++answers;
    } while (answers < pieces);
    return kStatusSuccess;
}

// Writes four big-endian 16-bit values, 8 bytes in all, in the order the getter below reads them.
// This uses the replication device class with the general Set request, not kDeviceClassAny as the
// requests above do.
StatusWord QvNetRavelleSession::TxSetReplicationLevelRequest(const QvNetReplication& replication) {
    RequestPayload p;
    for (const std::uint16_t v : {replication.level, replication.startNode,
                                  replication.startCenter, replication.fourth}) {
        p.Write().U16BE(v);
    }
    return DeviceAcknowledged(kDeviceClassReplication, DeviceRequest_Set, p);
}

// Asks with an empty payload and needs all four values in the answer; otherwise the caller's
// structure is left as it was.
StatusWord QvNetRavelleSession::TxGetReplicationLevelRequest(QvNetReplication& replication) {
    const StatusWord status = DeviceAnswered(kDeviceClassReplication, DeviceRequest_Get,
                                             RavelleInfo_Replication, RequestPayload{});
    if (status != kStatusSuccess) return status;
    ByteReader r(Reply().Payload());
    QvNetReplication read;
    if (!r.U16BE(read.level) || !r.U16BE(read.startNode) || !r.U16BE(read.startCenter) ||
        !r.U16BE(read.fourth)) {
        return kStatusUnexpectedValue;
    }
    replication = read;
    return status;
}

// The payload is 5 bytes: kind, key and target. The getter below sends the first two and gets all
// three back.
StatusWord QvNetRavelleSession::TxSetKeyMappingRequest(std::uint8_t kind, std::uint16_t key,
                                                       std::uint16_t target) {
    RequestPayload p;
    p.Write().U8(kind);
    p.Write().U16BE(key);
    p.Write().U16BE(target);
    return DeviceAcknowledged(kDeviceClassKeyMapping, DeviceRequest_Set, p);
}

StatusWord QvNetRavelleSession::TxGetLevelKeyMappingRequest(std::uint8_t kind, std::uint16_t key,
                                                            std::uint16_t& target) {
    RequestPayload p;
    p.Write().U8(kind);
    p.Write().U16BE(key);
    const StatusWord status =
        DeviceAnswered(kDeviceClassKeyMapping, DeviceRequest_Get, RavelleInfo_KeyMapping, p);
    if (status != kStatusSuccess) return status;
    ByteReader r(Reply().Payload());
    std::uint8_t echoedKind = 0;
    std::uint16_t echoedKey = 0;
    std::uint16_t mapped = 0;
    // Kind and key must match the question before the target is believed, so a mapping for another
    // key isn't returned as this one. On a mismatch or a short answer, target keeps its old value.
    if (!r.U8(echoedKind) || !r.U16BE(echoedKey) || !r.U16BE(mapped) || echoedKind != kind ||
        echoedKey != key) {
        return kStatusUnexpectedValue;
    }
    target = mapped;
    return status;
}

}  // namespace qv
