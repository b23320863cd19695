// The product-family answers and events a session sends when the program
// plays a device.

#include <algorithm>
#include <array>

#include "net/ByteCursor.h"
#include "net/QvNetRavelleSession.h"

namespace qv {
namespace {

// Stands in the second half of an output-status pair that has no value, and in the input field of
// TxAllInputStatusEvent.
constexpr std::uint16_t kNoChannel = 0xFFFF;
// Entries of one piece of an output-status list, of a gain-status list, and
// bytes of a string-data piece.
constexpr std::size_t kOutputStatusPiece = 17;
// A piece takes 2 + 16 * 4 = 66 bytes. One more pair would make 70, above the 69 payload bytes
// that an 89-byte packet leaves after header and sub-header.
constexpr std::size_t kGainStatusPiece = 16;
// With 8 bytes in front and a closing zero, a full piece takes 8 + 60 + 1 = 69 bytes.
constexpr std::size_t kStringDataPiece = 60;

// Room of an answer's payload; an event's status bytes take the place of an
// answer's sub-header, so its payload has the same room.
using AnswerBytes = std::array<std::uint8_t, kMaxAnswerPayload>;
constexpr std::size_t kEventRoom = kMaxAnswerPayload;

// Product-family statuses this file sends.
enum : std::uint16_t {
    // Numbers repeat between classes: 1 is kWarnNoSocket as a warning and kErrTimeout as an error.
    // A number must therefore be sent with the status class its prefix names.
    kWarnNoSocket = 1,
    kWarnBadCable = 2,
    kWarnBadCableCount = 3,
    kWarnObsolete = 4,
    kErrTimeout = 1,
    kErrRequestFailed = 2,
    kErrBadPacket = 5,
    kErrInvalidNamespace = 6,
    kErrResourceAllocated = 8,
    kErrSyncTimeout = 9,
    kErrBufferOverflow = 11,
    kErrConfiguration = 12,
    kErrUnnamedElement = 13,
    kInfoClearAllRoutes = 27,
    kInfoChangeToAll = 28,
    kInfoGainStatusList = 29,
};

void Values(ByteWriter& w, ZoValues values) {
    // Writes neither a count nor a check: the caller puts the count in front and tests w.Ok()
    // afterwards.
    for (const std::uint16_t v : values) w.U16BE(v);
}

// A 16-bit value, a count byte and the values.
void ValueAndList(ByteWriter& w, std::uint16_t value, ZoValues list) {
    w.U16BE(value);
    // The cast would cut a count above 255, but a list that long overflows the answer buffer, and
    // the callers test w.Ok() before they send.
    w.U8(static_cast<std::uint8_t>(list.size()));
    Values(w, list);
}

}  // namespace

// ---------------------------------------------------------------------------
// The three senders everything goes through.

PktResult QvNetRavelleSession::TxZoAnswer(std::uint32_t destination, std::uint8_t statusClass,
                                          std::uint16_t statusNumber, std::uint32_t tid,
                                          ZoBytes payload) {
    // Tested before the size is narrowed. An answer has no room for a longer payload, and nothing
    // is cut to fit.
    if (payload.size() > kMaxAnswerPayload) return PktResult::SendOversized;
    const PacketBuffer buffer(payload.data(), static_cast<std::uint32_t>(payload.size()));
    // An empty payload goes down as a null pointer, not as a buffer of length zero. The status
    // class and number are handed on either way.
    return SendRavelleAnswer(destination, statusClass, statusNumber, tid,
                             payload.empty() ? nullptr : &buffer);
}

// The transaction id comes second here but fourth in TxZoAnswer. All these arguments are integers,
// so a call with the wrong order still compiles.
PktResult QvNetRavelleSession::TxZoEvent(std::uint32_t destination, std::uint32_t tid,
                                         std::uint8_t statusClass, std::uint16_t statusNumber,
                                         ZoBytes payload) {
    // In this case statusClass and statusNumber are not sent, as there is no sub-header to hold
    // them.
    if (payload.empty()) {
        // Peers take the bare header as this event; receivers read it as an
        // acknowledgement.
        return SendAcknowledge(destination, kPacketDomainRavelle, kRavelleMessageAnswer, tid,
                               nullptr);
    }
    if (payload.size() > kEventRoom) return PktResult::SendOversized;
    // SendAcknowledge takes no status arguments, so the sub-header is laid in front of the payload
    // here. A payload of 5 bytes becomes 9: class, two bytes of number, the length 5, and the 5
    // bytes.
    std::array<std::uint8_t, kStatusSubHeaderLength + kEventRoom> bytes{};
    ByteWriter w(bytes);
    w.U8(statusClass);
    w.U16BE(statusNumber);
    w.U8(static_cast<std::uint8_t>(payload.size()));
    w.Bytes(payload);
    // Only the written part of the array goes out, not its unused rest.
    const PacketBuffer buffer(bytes.data(), static_cast<std::uint32_t>(w.Written()));
    return SendAcknowledge(destination, kPacketDomainRavelle, kRavelleMessageAnswer, tid, &buffer);
}

PktResult QvNetRavelleSession::TxZoAcknowledge(std::uint32_t destination, std::uint32_t tid) {
    // The request's message type marks this as a plain acknowledgement. With
    // kRavelleMessageAnswer, HasStatusSubHeader would take the header for an event and expect a
    // sub-header.
    return SendAcknowledge(destination, kPacketDomainRavelle, kRavelleMessageRequest, tid, nullptr);
}

PktResult QvNetRavelleSession::ZoStatus(std::uint32_t destination, std::uint32_t tid,
                                        std::uint8_t statusClass, std::uint16_t statusNumber) {
    // The status is the whole message, so the payload stays empty. The plain warnings and errors
    // below come through here.
    return TxZoAnswer(destination, statusClass, statusNumber, tid, {});
}

// Sends a list in pieces of at most perPiece entries. The callback gets the writer, the index of
// the piece's first entry in the whole list, and the number of entries to write; it writes the
// piece's own count itself. Each piece is a complete message with the same status number and
// transaction id.
PktResult QvNetRavelleSession::SendPieces(
    std::uint32_t destination, std::uint32_t tid, bool event, std::uint16_t statusNumber,
    std::size_t count, std::size_t perPiece,
    const std::function<void(ByteWriter&, std::size_t, std::size_t)>& piece) {
    PktResult result = PktResult::SendPass;
    std::size_t at = 0;
    do {  // an empty list still goes out once
        // For an empty list this is 0, so the callback writes only its fixed fields.
        const std::size_t n = std::min(perPiece, count - at);
        AnswerBytes bytes{};
        ByteWriter w(bytes);
        piece(w, at, n);
        // A piece that overflows its buffer is not sent, though pieces before it have already gone
        // out.
        if (!w.Ok()) return PktResult::SendOversized;
        result = event ? TxZoEvent(destination, tid, StatusClass_Info, statusNumber, w.Data())
                       : TxZoAnswer(destination, StatusClass_Info, statusNumber, tid, w.Data());
        at += n;
    } while (tid == 0 && at < count);
    return result;
}

// ---------------------------------------------------------------------------
// Events.

PktResult QvNetRavelleSession::TxInputStatusEvent(std::uint32_t destination, std::uint32_t tid,
                                                  std::uint16_t input, ZoValues outputs) {
    AnswerBytes bytes{};
    ByteWriter w(bytes);
    // The list needs 3 bytes in front of it, so at most 33 outputs fit into 69 bytes: 3 + 33 * 2 =
    // 69.
    ValueAndList(w, input, outputs);
    if (!w.Ok() || w.Written() > kEventRoom) return PktResult::SendOversized;
    return TxZoEvent(destination, tid, StatusClass_Info, RavelleInfo_MasterInputStatus, w.Data());
}

PktResult QvNetRavelleSession::TxOutputStatusEvent(std::uint32_t destination, std::uint32_t tid,
                                                   ZoValues values) {
    // Only the first 17 values travel in the event; the rest follow as answers below.
    const std::size_t n = std::min(values.size(), kOutputStatusPiece);
    AnswerBytes bytes{};
    ByteWriter w(bytes);
    w.U8(static_cast<std::uint8_t>(n));
    for (const std::uint16_t v : values.first(n)) {
        w.U16BE(v);
        // An event has one value per output, so the second half of each pair is filled with
        // kNoChannel.
        w.U16BE(kNoChannel);
    }
    const PktResult result =
        TxZoEvent(destination, tid, StatusClass_Info, RavelleInfo_MasterStatus, w.Data());
    // Transaction id 0 makes SendPieces go through the whole remainder. With 40 values, 17 go in
    // the event and the rest in answers of 17 and 6. The empty second list gives these pairs the
    // same kNoChannel filler as above.
    if (values.size() > n) TxOutputStatusAnswer(destination, 0, values.subspan(n), {});
    return result;
}

PktResult QvNetRavelleSession::TxAllInputStatusEvent(std::uint32_t destination, std::uint32_t tid,
                                                     ZoValues outputs) {
    // The value 0xFFFF takes the place of an input number, so the payload keeps the layout of a
    // single input's event.
    return TxInputStatusEvent(destination, tid, kNoChannel, outputs);
}

PktResult QvNetRavelleSession::TxClearAllRoutesEvent(std::uint32_t destination,
                                                     std::uint32_t tid) {
    // Without a payload, TxZoEvent sends the bare header, so the number 27 does not go out.
    // TxClearAllRoutesAnswer does hand it on.
    return TxZoEvent(destination, tid, StatusClass_Info, kInfoClearAllRoutes, {});
}

PktResult QvNetRavelleSession::TxChangeToAllEvent(std::uint32_t destination, std::uint32_t tid,
                                                  std::uint16_t value) {
    std::uint8_t bytes[2];
    // The temporary writer fills the local array directly, so nothing has to be taken from it
    // afterwards.
    ByteWriter(bytes).U16BE(value);
    return TxZoEvent(destination, tid, StatusClass_Info, kInfoChangeToAll, bytes);
}

PktResult QvNetRavelleSession::TxGainStatusEvent(std::uint32_t destination, std::uint32_t tid,
                                                 std::uint8_t side, std::uint16_t channel,
                                                 std::uint16_t value) {
    // The whole array is sent, so its size must match the fields exactly: 1 + 2 + 2. A field added
    // below needs a larger array.
    std::uint8_t bytes[5];
    ByteWriter w(bytes);
    w.U8(side);
    w.U16BE(channel);
    w.U16BE(value);
    return TxZoEvent(destination, tid, StatusClass_Info, RavelleInfo_GainStatus, bytes);
}

PktResult QvNetRavelleSession::TxGainStatusListEvent(std::uint32_t destination, std::uint32_t tid,
                                                     std::uint8_t side, ZoValues channels,
                                                     ZoValues values) {
    // Channels and values are paired by index; the shorter list decides, and entries without a
    // partner are left out.
    const std::size_t count = std::min(channels.size(), values.size());
    // Each piece repeats the side and carries its own count, and each value comes with its
    // channel, so a piece can be read without the others. With transaction id 0, 40 pairs go as
    // 16, 16 and 8.
    return SendPieces(destination, tid, true, kInfoGainStatusList, count, kGainStatusPiece,
                      [&](ByteWriter& w, std::size_t at, std::size_t n) {
                          w.U8(side);
                          w.U8(static_cast<std::uint8_t>(n));
                          for (std::size_t i = at; i < at + n; ++i) {
                              w.U16BE(channels[i]);
                              w.U16BE(values[i]);
                          }
                      });
}

// ---------------------------------------------------------------------------
// Answers of status class 0.

PktResult QvNetRavelleSession::TxHeartbeatAnswer(std::uint32_t destination, std::uint32_t tid,
                                                 std::span<const std::uint32_t> entries) {
    AnswerBytes bytes{};
    ByteWriter w(bytes);
    // No count is written, so the number of entries shows only in the payload length. At 4 bytes
    // each, 17 entries fit into 69 bytes.
    for (const std::uint32_t e : entries) w.U32BE(e);
    if (!w.Ok()) return PktResult::SendOversized;
    return TxZoAnswer(destination, StatusClass_Info, RavelleInfo_VMHeartbeat, tid, w.Data());
}

PktResult QvNetRavelleSession::TxOutputStatusAnswer(std::uint32_t destination, std::uint32_t tid,
                                                    ZoValues first, ZoValues second) {
    // The first list sets the number of entries; what the second has beyond that is not sent. A
    // full piece is 1 + 17 * 4 = 69 bytes.
    return SendPieces(destination, tid, false, RavelleInfo_MasterStatus, first.size(),
                      kOutputStatusPiece, [&](ByteWriter& w, std::size_t at, std::size_t n) {
                          w.U8(static_cast<std::uint8_t>(n));
                          for (std::size_t i = at; i < at + n; ++i) {
                              w.U16BE(first[i]);
                              // The index runs over the whole list, not the piece, so the filler
                              // starts at the right entry even in a later piece.
                              w.U16BE(i < second.size() ? second[i] : kNoChannel);
                          }
                      });
}

PktResult QvNetRavelleSession::TxSlaveStatusAnswer(std::uint32_t destination, std::uint32_t tid,
                                                   std::uint16_t a, std::uint16_t b) {
    std::uint8_t bytes[5];
    ByteWriter w(bytes);
    // The leading 1 and the two values give the same byte layout as an output-status piece with
    // one entry.
    w.U8(1);
    w.U16BE(a);
    w.U16BE(b);
    return TxZoAnswer(destination, StatusClass_Info, RavelleInfo_SlaveStatus, tid, bytes);
}

PktResult QvNetRavelleSession::TxMatrixInfoFieldsAnswer(std::uint32_t destination,
                                                        std::uint32_t tid, std::uint16_t a,
                                                        std::uint16_t b, std::uint16_t c,
                                                        std::uint16_t d, std::uint16_t e,
                                                        std::uint16_t f, std::uint8_t g,
                                                        std::uint32_t h) {
    // Zeroed at the start because the writes below cover only the first 21 bytes, while the whole
    // record is sent.
    std::array<std::uint8_t, kZoMatrixInfoLength> record{};
    ByteWriter w(record);
    for (const std::uint16_t v : {a, b, c, d, e}) w.U16BE(v);
    // Leaves offsets 10 to 13 at zero, which puts f at offset 14. Dropping this line would move
    // every later field forward by 4 bytes.
    w.Zeros(4);
    w.U16BE(f);
    w.U8(g);
    w.U32BE(h);  // the 24 bytes of the name stay zero
    return TxMatrixInfoAnswer(destination, tid, record);
}

PktResult QvNetRavelleSession::TxMatrixInfoAnswer(
    std::uint32_t destination, std::uint32_t tid,
    std::span<const std::uint8_t, kZoMatrixInfoLength> record) {
    // The span's fixed extent settles the record's length when the caller is compiled, so no
    // length check is needed before sending.
    return TxZoAnswer(destination, StatusClass_Info, RavelleInfo_MatrixInfo, tid, record);
}

PktResult QvNetRavelleSession::TxInputStatusAnswer(std::uint32_t destination, std::uint32_t tid,
                                                   std::uint16_t input, ZoValues outputs) {
    AnswerBytes bytes{};
    ByteWriter w(bytes);
    // Gives the same payload bytes as TxInputStatusEvent for the same arguments. Only the sender
    // differs, so a change of layout belongs in ValueAndList.
    ValueAndList(w, input, outputs);
    if (!w.Ok()) return PktResult::SendOversized;
    return TxZoAnswer(destination, StatusClass_Info, RavelleInfo_MasterInputStatus, tid, w.Data());
}

PktResult QvNetRavelleSession::TxSlaveInputStatusAnswer(std::uint32_t destination,
                                                        std::uint32_t tid, std::uint16_t input,
                                                        ZoValues outputs) {
    AnswerBytes bytes{};
    ByteWriter w(bytes);
    ValueAndList(w, input, outputs);
    if (!w.Ok()) return PktResult::SendOversized;
    // Only the status number tells this answer from TxInputStatusAnswer.
    return TxZoAnswer(destination, StatusClass_Info, RavelleInfo_SlaveInputStatus, tid, w.Data());
}

PktResult QvNetRavelleSession::TxSlotsAnswer(std::uint32_t destination, std::uint32_t tid,
                                             std::uint16_t number, std::uint8_t kind,
                                             ZoValues values) {
    AnswerBytes bytes{};
    ByteWriter w(bytes);
    w.U8(kind);
    // The count sits right after the kind. With these 2 bytes in front, up to 33 values fit into
    // 69 bytes.
    w.U8(static_cast<std::uint8_t>(values.size()));
    Values(w, values);
    if (!w.Ok()) return PktResult::SendOversized;
    return TxZoAnswer(destination, StatusClass_Info, number, tid, w.Data());
}

PktResult QvNetRavelleSession::TxIOSlotsAnswer(std::uint32_t destination, std::uint32_t tid,
                                               std::uint8_t kind, ZoValues values) {
    // The three slot answers differ only in the status number they pass to TxSlotsAnswer.
    return TxSlotsAnswer(destination, tid, RavelleInfo_IOSlots, kind, values);
}

PktResult QvNetRavelleSession::TxCenterSlotsAnswer(std::uint32_t destination, std::uint32_t tid,
                                                   std::uint8_t kind, ZoValues values) {
    return TxSlotsAnswer(destination, tid, RavelleInfo_CenterSlots, kind, values);
}

PktResult QvNetRavelleSession::TxCPUSlotsAnswer(std::uint32_t destination, std::uint32_t tid,
                                                std::uint8_t kind, ZoValues values) {
    return TxSlotsAnswer(destination, tid, RavelleInfo_CPUSlots, kind, values);
}

PktResult QvNetRavelleSession::TxLinkTableAnswer(std::uint32_t destination, std::uint32_t tid,
                                                 std::uint8_t kind, std::uint16_t start,
                                                 ZoValues values) {
    AnswerBytes bytes{};
    ByteWriter w(bytes);
    w.U8(kind);
    // The count comes before the start value here, whereas TxAvailablePresetsAnswer writes the
    // start first. The two layouts cannot be swapped.
    w.U8(static_cast<std::uint8_t>(values.size()));
    w.U16BE(start);
    Values(w, values);
    if (!w.Ok()) return PktResult::SendOversized;
    return TxZoAnswer(destination, StatusClass_Info, RavelleInfo_LinkTable, tid, w.Data());
}

PktResult QvNetRavelleSession::TxBraidwayNodeStateAnswer(std::uint32_t destination,
                                                         std::uint32_t tid, std::uint8_t a,
                                                         std::uint8_t b, std::uint16_t c,
                                                         std::uint16_t d, ZoValues values) {
    AnswerBytes bytes{};
    ByteWriter w(bytes);
    w.U8(a);
    w.U8(b);
    w.U16BE(c);
    w.U16BE(d);
    // Seven fixed bytes come first, this count being the last of them, so 31 values fill 69 bytes
    // exactly: 7 + 31 * 2.
    w.U8(static_cast<std::uint8_t>(values.size()));
    Values(w, values);
    if (!w.Ok()) return PktResult::SendOversized;
    return TxZoAnswer(destination, StatusClass_Info, RavelleInfo_BraidwayNodeState, tid, w.Data());
}

PktResult QvNetRavelleSession::TxBraidwayMetricsAnswer(std::uint32_t destination,
                                                       std::uint32_t tid, std::uint8_t kind,
                                                       const QvNetBraidwayMetrics& metrics) {
    // Room for the kind and five 16-bit values. The whole array is sent, so its size has to follow
    // the number of values in metrics.m.
    std::uint8_t bytes[11];
    ByteWriter w(bytes);
    w.U8(kind);
    for (const std::uint16_t m : metrics.m) w.U16BE(m);
    return TxZoAnswer(destination, StatusClass_Info, RavelleInfo_BraidwayMetrics, tid, bytes);
}

PktResult QvNetRavelleSession::TxNamespaceElementAnswer(std::uint32_t destination,
                                                        std::uint32_t tid, std::uint8_t selector,
                                                        std::uint16_t index,
                                                        std::uint16_t subindex,
                                                        std::string_view text) {
    AnswerBytes bytes{};
    ByteWriter w(bytes);
    w.U8(selector);
    w.U16BE(index);
    w.U16BE(subindex);
    // A string_view need not end in a zero, so the text is copied by its length and the zero is
    // added separately.
    w.Bytes({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    // The closing zero counts towards the room: 5 bytes in front, 63 of text and this one make 69.
    // A longer text is refused, not shortened.
    w.U8(0);
    if (!w.Ok()) return PktResult::SendOversized;
    return TxZoAnswer(destination, StatusClass_Info, RavelleInfo_NamespaceElement, tid, w.Data());
}

PktResult QvNetRavelleSession::TxGainStatusAnswer(std::uint32_t destination, std::uint32_t tid,
                                                  std::uint8_t side, std::uint16_t channel,
                                                  std::uint16_t value) {
    // Same five bytes as in TxGainStatusEvent, so a change to either layout concerns both.
    std::uint8_t bytes[5];
    ByteWriter w(bytes);
    w.U8(side);
    w.U16BE(channel);
    w.U16BE(value);
    return TxZoAnswer(destination, StatusClass_Info, RavelleInfo_GainStatus, tid, bytes);
}

PktResult QvNetRavelleSession::TxVMInputAnswer(std::uint32_t destination, std::uint32_t tid,
                                               std::uint16_t vm, std::uint16_t channel,
                                               ZoValues values) {
    // Input and output answers share SendVMChannel and differ only in the status number.
    return SendVMChannel(destination, tid, RavelleInfo_VMInput, vm, channel, values);
}

PktResult QvNetRavelleSession::TxVMOutputAnswer(std::uint32_t destination, std::uint32_t tid,
                                                std::uint16_t vm, std::uint16_t channel,
                                                ZoValues values) {
    return SendVMChannel(destination, tid, RavelleInfo_VMOutput, vm, channel, values);
}

PktResult QvNetRavelleSession::SendVMChannel(std::uint32_t destination, std::uint32_t tid,
                                             std::uint16_t number, std::uint16_t vm,
                                             std::uint16_t channel, ZoValues values) {
    AnswerBytes bytes{};
    ByteWriter w(bytes);
    w.U16BE(vm);
    w.U16BE(channel);
    // This byte is zero in both answers and holds its place before the count. The fixed part is
    // thus 6 bytes, which leaves room for 31 values.
    w.U8(0);
    w.U8(static_cast<std::uint8_t>(values.size()));
    Values(w, values);
    if (!w.Ok()) return PktResult::SendOversized;
    return TxZoAnswer(destination, StatusClass_Info, number, tid, w.Data());
}

PktResult QvNetRavelleSession::TxSerialPortSettingsAnswer(std::uint32_t destination,
                                                          std::uint32_t tid,
                                                          const QvNetSerialPortSettings& settings) {
    // Kept in a local so that the encoded bytes stay alive while TxZoAnswer reads them through its
    // span.
    const auto record = settings.Encode();
    return TxZoAnswer(destination, StatusClass_Info, RavelleInfo_SPSettings, tid, record);
}

PktResult QvNetRavelleSession::TxAvailablePresetsAnswer(std::uint32_t destination,
                                                        std::uint32_t tid, std::uint8_t kind,
                                                        std::uint16_t start, ZoValues presets) {
    AnswerBytes bytes{};
    ByteWriter w(bytes);
    w.U8(kind);
    // The start goes out before the count, the reverse of TxLinkTableAnswer. The fixed part takes
    // 4 bytes, so 32 presets fit into 69.
    w.U16BE(start);
    w.U8(static_cast<std::uint8_t>(presets.size()));
    Values(w, presets);
    if (!w.Ok()) return PktResult::SendOversized;
    return TxZoAnswer(destination, StatusClass_Info, RavelleInfo_AvailablePresets, tid, w.Data());
}

PktResult QvNetRavelleSession::TxLocalPresetAnswer(std::uint32_t destination, std::uint32_t tid,
                                                   std::uint16_t vm, std::uint16_t preset,
                                                   std::uint16_t offset, std::uint16_t a,
                                                   std::span<const QvNetPresetPair> pairs) {
    AnswerBytes bytes{};
    ByteWriter w(bytes);
    w.U16BE(vm);
    w.U16BE(preset);
    w.U16BE(offset);
    // Counts pairs, not 16-bit values, and stands before the last fixed field. After 9 fixed
    // bytes, 15 pairs of 4 bytes fill 69 exactly.
    w.U8(static_cast<std::uint8_t>(pairs.size()));
    w.U16BE(a);
    for (const QvNetPresetPair& p : pairs) {
        w.U16BE(p.first);
        w.U16BE(p.second);
    }
    if (!w.Ok()) return PktResult::SendOversized;
    return TxZoAnswer(destination, StatusClass_Info, RavelleInfo_LocalPreset, tid, w.Data());
}

PktResult QvNetRavelleSession::TxReplicationAnswer(std::uint32_t destination, std::uint32_t tid,
                                                   const QvNetReplication& replication) {
    std::uint8_t bytes[8];
    ByteWriter w(bytes);
    // The loop sets the wire order, two bytes per field to fill the 8-byte array. A braced list
    // needs one common type, so the four fields must keep the same one.
    for (const std::uint16_t v : {replication.level, replication.startNode,
                                  replication.startCenter, replication.fourth}) {
        w.U16BE(v);
    }
    return TxZoAnswer(destination, StatusClass_Info, RavelleInfo_Replication, tid, bytes);
}

PktResult QvNetRavelleSession::TxClearAllRoutesAnswer(std::uint32_t destination,
                                                      std::uint32_t tid) {
    // Unlike the event of the same name, the answer hands its status number on although it has no
    // payload.
    return ZoStatus(destination, tid, StatusClass_Info, kInfoClearAllRoutes);
}

PktResult QvNetRavelleSession::TxChangeToAllAnswer(std::uint32_t destination, std::uint32_t tid,
                                                   std::uint16_t value) {
    // The same two bytes as in TxChangeToAllEvent, sent with the request's transaction id through
    // the answer path.
    std::uint8_t bytes[2];
    ByteWriter(bytes).U16BE(value);
    return TxZoAnswer(destination, StatusClass_Info, kInfoChangeToAll, tid, bytes);
}

PktResult QvNetRavelleSession::TxGainStatusListAnswer(std::uint32_t destination,
                                                      std::uint32_t tid, std::uint8_t side,
                                                      ZoValues channels, ZoValues values) {
    const std::size_t count = std::min(channels.size(), values.size());
    // Lays out its pieces as TxGainStatusListEvent does; the false selects answers instead of
    // events. With a transaction id other than 0 only the first 16 pairs go out.
    return SendPieces(destination, tid, false, kInfoGainStatusList, count, kGainStatusPiece,
                      [&](ByteWriter& w, std::size_t at, std::size_t n) {
                          w.U8(side);
                          w.U8(static_cast<std::uint8_t>(n));
                          for (std::size_t i = at; i < at + n; ++i) {
                              w.U16BE(channels[i]);
                              w.U16BE(values[i]);
                          }
                      });
}

PktResult QvNetRavelleSession::TxSignalProcessingAnswer(std::uint32_t destination,
                                                        std::uint32_t tid, std::uint8_t kind,
                                                        std::uint16_t a, std::uint16_t b,
                                                        std::uint16_t c, std::uint8_t shape,
                                                        std::uint8_t value) {
    // One byte, three 16-bit values and two more bytes: 1 + 6 + 2 = 9, with no byte of the array
    // left over.
    std::uint8_t bytes[9];
    ByteWriter w(bytes);
    w.U8(kind);
    w.U16BE(a);
    w.U16BE(b);
    w.U16BE(c);
    w.U8(shape);
    w.U8(value);
    return TxZoAnswer(destination, StatusClass_Info, RavelleInfo_SignalProc, tid, bytes);
}

PktResult QvNetRavelleSession::TxStringDataAnswer(std::uint32_t destination, std::uint32_t tid,
                                                  std::uint8_t a, std::uint8_t b,
                                                  std::uint16_t item, ZoBytes bytes) {
    // Rounds up, so 125 bytes give 3 pieces of 60, 60 and 5. An empty block gives 0.
    const std::size_t pieces = (bytes.size() + kStringDataPiece - 1) / kStringDataPiece;
    // Both the piece number and the total travel in 16 bits, so a block that needs more than 65535
    // pieces is refused before anything is sent.
    if (pieces > 0xFFFF) return PktResult::SendOversized;
    PktResult result = PktResult::SendPass;
    std::size_t at = 0;
    // Pieces are numbered from 1. The check above keeps this counter within its 16-bit field up to
    // the last piece.
    std::size_t number = 1;
    do {  // an empty block goes as one empty piece numbered 1 of 0
        const std::size_t n = std::min(kStringDataPiece, bytes.size() - at);
        AnswerBytes out{};
        ByteWriter w(out);
        w.U8(a);
        w.U8(b);
        w.U16BE(item);
        w.U16BE(static_cast<std::uint16_t>(number));
        w.U16BE(static_cast<std::uint16_t>(pieces));
        // Copied as text: what follows a zero inside the piece goes as zeros.
        const auto piece = bytes.subspan(at, n);
        const auto zero = std::find(piece.begin(), piece.end(), std::uint8_t{0});
        // Copies up to the first zero, or the whole piece if it holds none.
        w.Bytes({piece.begin(), zero});
        // Fills the piece to its full length and adds one closing zero. For the five bytes 7, 8,
        // 0, 9, 9 this gives 7, 8 and then four zeros: 3 in place of the rest and 1 to close.
        w.Zeros(static_cast<std::size_t>(piece.end() - zero) + 1);
        result = TxZoAnswer(destination, StatusClass_Info, RavelleInfo_StringData, tid, w.Data());
        at += n;
        ++number;
    } while (at < bytes.size());
    return result;
}

PktResult QvNetRavelleSession::TxOverrideVMFlagsAnswer(std::uint32_t destination,
                                                       std::uint32_t tid, std::uint16_t flags) {
    std::uint8_t bytes[2];
    // Two bytes fill the array exactly, so the writer needs no check.
    ByteWriter(bytes).U16BE(flags);
    return TxZoAnswer(destination, StatusClass_Info, RavelleInfo_OverrideVMFlags, tid, bytes);
}

// ---------------------------------------------------------------------------
// Warnings and errors.

PktResult QvNetRavelleSession::TxNoSocketWarning(std::uint32_t destination, std::uint32_t tid) {
    // A warning without details: the class and number say it all, so ZoStatus sends no payload.
    return ZoStatus(destination, tid, StatusClass_Warning, kWarnNoSocket);
}

PktResult QvNetRavelleSession::TxBadCableWarning(std::uint32_t destination, std::uint32_t tid,
                                                 std::uint8_t a, std::uint16_t b,
                                                 std::uint16_t c) {
    // This warning carries details, so it bypasses ZoStatus and sends a payload of 1 + 2 + 2
    // bytes.
    std::uint8_t bytes[5];
    ByteWriter w(bytes);
    w.U8(a);
    w.U16BE(b);
    w.U16BE(c);
    return TxZoAnswer(destination, StatusClass_Warning, kWarnBadCable, tid, bytes);
}

PktResult QvNetRavelleSession::TxBadCableCountWarning(std::uint32_t destination,
                                                      std::uint32_t tid, std::uint8_t a,
                                                      std::uint16_t b) {
    // One byte and one 16-bit value; the whole array is the payload.
    std::uint8_t bytes[3];
    ByteWriter w(bytes);
    w.U8(a);
    w.U16BE(b);
    return TxZoAnswer(destination, StatusClass_Warning, kWarnBadCableCount, tid, bytes);
}

PktResult QvNetRavelleSession::TxObsoleteWarning(std::uint32_t destination, std::uint32_t tid) {
    return ZoStatus(destination, tid, StatusClass_Warning, kWarnObsolete);
}

PktResult QvNetRavelleSession::TxObsoleteWarning2(std::uint32_t destination, std::uint32_t tid) {
    // Sends the same class and number as TxObsoleteWarning, so a receiver cannot tell the two
    // apart.
    return ZoStatus(destination, tid, StatusClass_Warning, kWarnObsolete);
}

// Defines one member function per use, each sending a status of class error without payload. A new
// use also needs a declaration in the class. The macro is undefined after the list so that it does
// not reach later code.
#define QV_ZO_ERROR(name, number)                                                     \
    PktResult QvNetRavelleSession::name(std::uint32_t destination, std::uint32_t tid) { \
        return ZoStatus(destination, tid, StatusClass_Error, number);                  \
    }

// The numbers must be of the kErr group, since the macro fixes the class to error. TxTimeoutError
// and TxTimeoutError2 share a number and send the same answer.
QV_ZO_ERROR(TxTimeoutError, kErrTimeout)
QV_ZO_ERROR(TxInvalidNamespaceError, kErrInvalidNamespace)
QV_ZO_ERROR(TxResourceAllocatedError, kErrResourceAllocated)
QV_ZO_ERROR(TxSyncTimeoutError, kErrSyncTimeout)
QV_ZO_ERROR(TxTimeoutError2, kErrTimeout)
QV_ZO_ERROR(TxBufferOverflowError, kErrBufferOverflow)
QV_ZO_ERROR(TxConfigurationError, kErrConfiguration)
QV_ZO_ERROR(TxUnnamedElementError, kErrUnnamedElement)

#undef QV_ZO_ERROR

PktResult QvNetRavelleSession::TxRequestFailedError(std::uint32_t destination,
                                                    std::uint32_t tid) {
    // Goes through TxRequestFailedAnswer instead of the macro, so the error has one place where
    // its answer is built. TxBadPacketError does the same with TxBadPacketAnswer.
    return TxRequestFailedAnswer(destination, tid);
}

PktResult QvNetRavelleSession::TxBadPacketError(std::uint32_t destination, std::uint32_t tid) {
    return TxBadPacketAnswer(destination, tid);
}

// ---------------------------------------------------------------------------
// Requests a device makes.

PktResult QvNetRavelleSession::TxBindingsRequest(std::uint32_t destination, std::uint32_t tid,
                                                 std::uint16_t element,
                                                 std::span<const std::uint32_t> ids) {
    AnswerBytes bytes{};
    ByteWriter w(bytes);
    // The count is one byte, followed by 4 bytes per id. In 69 bytes that leaves room for 17 ids:
    // 1 + 17 * 4.
    w.U8(static_cast<std::uint8_t>(ids.size()));
    for (const std::uint32_t id : ids) w.U32BE(id);
    // Tested after writing but before sending, so a count cut by the cast above never goes out.
    if (!w.Ok() || ids.size() > 0xFF) return PktResult::SendOversized;
    return TxZoRequestFrom(destination, tid, BindingSelector_Nodes, element, w.Data());
}

PktResult QvNetRavelleSession::TxZoRequestFrom(std::uint32_t destination, std::uint32_t tid,
                                               std::uint16_t, std::uint16_t, ZoBytes payload) {
    // SendRequestWithId takes no destination, so a request can only go to the session's own. One
    // meant for another address is dropped here instead of reaching the wrong device.
    if (destination != GetDestination()) return PktResult::Dropped;
    // Requests have a limit of their own, tested here in addition to the buffer check in
    // TxBindingsRequest.
    if (payload.size() > kMaxRequestPayload) return PktResult::SendOversized;
    const PacketBuffer buffer(payload.data(), static_cast<std::uint32_t>(payload.size()));
    // The caller's transaction id is passed on, and an empty payload becomes a null pointer as in
    // TxZoAnswer.
    return SendRequestWithId(kPacketDomainRavelle, kRavelleMessageRequest,
                             DeviceRequest_SetElementBinding, kDeviceClassAny, tid,
                             payload.empty() ? nullptr : &buffer);
}

}  // namespace qv
