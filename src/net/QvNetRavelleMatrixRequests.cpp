// The product-family requests to matrix enclosures (device class 1): VM
// tables, channels, presets, partitions, serial ports, boards, link tables,
// the namespace, heartbeat, flags, EEPROM, signal processing, string data and
// the dynamic-discovery text.

#include <algorithm>
#include <array>
#include <vector>

#include "net/AnswerLists.h"
#include "net/QvNetRavelleSession.h"

namespace qv {
namespace {

// A large preset answered so by a device that lacks it: the pairs do not fit.
constexpr StatusWord kLargePresetUnknown = 0x00020004u;
// Offsets of link-table packets and counts of large presets are 16-bit.
constexpr std::size_t kMax16BitOffset = 0xFFFF;
// A link-table page of more entries than this asks for the next page.
constexpr std::size_t kLinkTablePageMore = 31;
// String-data pieces are numbered in 16 bits.
constexpr std::size_t kMaxStringPieces = 0xFFFF;

// Reinterprets the characters as bytes without copying them, so the span is usable only while the
// text behind the view lives. The length comes from the view, so no terminating zero is included;
// a caller that needs one must write it.
std::span<const std::uint8_t> TextBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

// The payload is exactly what Encode() yields. No attribute is checked here, so the status
// returned is that of the request itself.
StatusWord QvNetRavelleSession::TxSetVMAttributesRequest(const QvNetVMAttributes& attributes) {
    RequestPayload p;
    p.Write().Bytes(attributes.Encode());
    return MatrixAcknowledged(MatrixRequest_SetVMAttributes, p);
}

// Shared body of the source and destination definitions. One packet carries the values, and a
// non-empty name follows as a separate namespace request. The status is that of the last request
// sent, so a failure can also mean that the channel was defined but not named.
StatusWord QvNetRavelleSession::TxDefineChannelRequest(std::uint8_t code, std::uint16_t vm,
                                                       std::uint16_t channel,
                                                       std::span<const std::uint16_t> values,
                                                       std::string_view name) {
    // The choice of the naming request at the end tests for the source code alone and takes
    // anything else for a destination. Refusing other codes here keeps that two-way choice
    // correct.
    if (code != MatrixRequest_DefineSourceChannel &&
        code != MatrixRequest_DefineDestinationChannel) {
        return kStatusBadValue;
    }
    // The name is checked with the definition, so that nothing is half done.
    if (values.size() > kMaxChannelValues || name.size() > kMaxNamespaceText) {
        return kStatusPacketOverflow;
    }
    RequestPayload p;
    ByteWriter& w = p.Write();
    w.U16BE(vm);
    w.U16BE(channel);
    w.U8(0);
    // The count travels in one byte, so kMaxChannelValues has to stay at 255 or below for this
    // cast to keep the number.
    w.U8(static_cast<std::uint8_t>(values.size()));
    for (const std::uint16_t v : values) w.U16BE(v);
    const StatusWord status = MatrixAcknowledged(code, p);
    // An empty name sends no naming request, so passing one does not clear a name. After a failed
    // definition the name is not sent either.
    if (status != kStatusSuccess || name.empty()) return status;
    return code == MatrixRequest_DefineSourceChannel
               ? TxSetSourceChannelNameRequest(vm, channel, name)
               : TxSetDestinationChannelNameRequest(vm, channel, name);
}

StatusWord QvNetRavelleSession::TxDefineSourceChannelRequest(std::uint16_t vm,
                                                             std::uint16_t channel,
                                                             std::span<const std::uint16_t> values,
                                                             std::string_view name) {
    return TxDefineChannelRequest(MatrixRequest_DefineSourceChannel, vm, channel, values, name);
}

StatusWord QvNetRavelleSession::TxDefineDestinationChannelRequest(
    std::uint16_t vm, std::uint16_t channel, std::span<const std::uint16_t> values,
    std::string_view name) {
    return TxDefineChannelRequest(MatrixRequest_DefineDestinationChannel, vm, channel, values,
                                  name);
}

StatusWord QvNetRavelleSession::TxClearVMTablesRequest() {
    return MatrixAcknowledged(MatrixRequest_ClearVMTables, RequestPayload{});
}

// The settings are sent as Encode() lays them out; TxGetSerialPortSettingsRequest reads them back
// through the matching Decode().
StatusWord QvNetRavelleSession::TxConfigureSerialPortRequest(
    const QvNetSerialPortSettings& settings) {
    RequestPayload p;
    p.Write().Bytes(settings.Encode());
    return MatrixAcknowledged(MatrixRequest_ConfigureSerialPort, p);
}

StatusWord QvNetRavelleSession::TxClearLinkTableRequest() {
    return MatrixAcknowledged(MatrixRequest_ClearLinkTable, RequestPayload{});
}

StatusWord QvNetRavelleSession::TxMatrixCode6Request() {
    return MatrixAcknowledged(MatrixRequest_Code6, RequestPayload{});
}

// Sends a table in pieces of at most kLinkTablePacket values, each piece carrying the selector,
// its own count and the index of its first value. The pieces go out in ascending order, and the
// next is sent only after the one before it succeeded.
StatusWord QvNetRavelleSession::TxSetLinkTableRequest(std::uint8_t selector,
                                                      std::span<const std::uint16_t> values) {
    // The last of 65536 values has index 0xFFFF, the highest that the 16-bit offset can express. A
    // longer table is refused before a packet goes out.
    if (values.size() > kMax16BitOffset + 1) return kStatusBadValue;
    std::size_t at = 0;
    do {  // an empty table still goes out once
        // For an empty table this gives n = 0 at offset 0: one packet with a zero count is sent,
        // and the loop then ends because 0 < 0 is false.
        const std::size_t n = std::min(kLinkTablePacket, values.size() - at);
        RequestPayload p;
        ByteWriter& w = p.Write();
        w.U8(selector);
        w.U8(static_cast<std::uint8_t>(n));
        // The offset counts values, not bytes. If the first piece held 10 values, the second would
        // carry offset 10 although 20 bytes of values went before it.
        w.U16BE(static_cast<std::uint16_t>(at));
        for (const std::uint16_t v : values.subspan(at, n)) w.U16BE(v);
        const StatusWord status = MatrixAcknowledged(MatrixRequest_SetLinkTable, p);
        // A failure ends the transfer at once. Pieces acknowledged before it are not taken back,
        // so the caller has to assume a partly written table.
        if (status != kStatusSuccess) return status;
        at += n;
    } while (at < values.size());
    return kStatusSuccess;
}

StatusWord QvNetRavelleSession::TxSetFrontLinkTableRequest(std::span<const std::uint16_t> values) {
    return TxSetLinkTableRequest(LinkTableSelector_Front, values);
}

StatusWord QvNetRavelleSession::TxSetLinkTable2Request(std::span<const std::uint16_t> values) {
    return TxSetLinkTableRequest(LinkTableSelector_Table2, values);
}

StatusWord QvNetRavelleSession::TxSetBackLinkTableRequest(std::span<const std::uint16_t> values) {
    return TxSetLinkTableRequest(LinkTableSelector_Back, values);
}

StatusWord QvNetRavelleSession::TxSetLinkTable3Request(std::span<const std::uint16_t> values) {
    return TxSetLinkTableRequest(LinkTableSelector_Table3, values);
}

// Picks the packet form by the number of pairs: up to kMaxLocalPresetPairs they fit one packet,
// and beyond that the large form splits them. Either way a non-empty name is set afterwards, by a
// request of its own.
StatusWord QvNetRavelleSession::TxDefineLocalPresetRequest(std::uint16_t vm, std::uint16_t preset,
                                                           std::span<const QvNetPresetPair> pairs,
                                                           std::string_view name) {
    // Checked before the definition goes out, because TxSetNamespaceRequest would refuse such a
    // name only after the preset had already been stored.
    if (name.size() > kMaxNamespaceText) return kStatusPacketOverflow;
    StatusWord status = kStatusSuccess;
    if (pairs.size() > kMaxLocalPresetPairs) {
        status = TxDefineLargeLocalPresetRequest(vm, preset, pairs);
        // A device without the large form is reported to the caller as an overflow, the same
        // status as for other input that does not fit. The caller thus need not know the device's
        // own status word.
        if (status == kLargePresetUnknown) return kStatusPacketOverflow;
    } else {
        RequestPayload p;
        ByteWriter& w = p.Write();
        w.U16BE(vm);
        w.U16BE(preset);
        w.U16BE(static_cast<std::uint16_t>(pairs.size()));
        for (const QvNetPresetPair& pair : pairs) {
            w.U16BE(pair.first);
            w.U16BE(pair.second);
        }
        status = MatrixAcknowledged(MatrixRequest_DefineLocalPreset, p);
    }
    // Reached from both branches, so the name is sent only when the definition succeeded,
    // whichever form carried it.
    if (status != kStatusSuccess || name.empty()) return status;
    return TxSetLocalPresetNameRequest(vm, preset, name);
}

// Asks for one list of 16-bit values about a slot. On failure the caller's vector keeps what it
// held, since it is assigned only after the head of the answer has been read.
StatusWord QvNetRavelleSession::TxBoardInfoRequest(std::uint8_t kind, std::uint8_t slot,
                                                   std::vector<std::uint16_t>& values) {
    if (kind > 2) return kStatusBadValue;  // no answer names it: nothing is sent
    RequestPayload p;
    p.Write().U8(kind);
    p.Write().U8(slot);
    // The expected answer code is computed from the kind, so the three codes starting at
    // RavelleInfo_IOSlots must stay consecutive and in the order of the kinds: kind 2 waits for
    // RavelleInfo_IOSlots + 2.
    const StatusWord status = MatrixAnswered(MatrixRequest_BoardInfo,
                                             static_cast<std::uint16_t>(RavelleInfo_IOSlots + kind),
                                             p);
    if (status != kStatusSuccess) return status;
    ByteReader r(Reply().Payload());
    std::uint8_t count = 0;
    // The first byte of the answer is passed over and the second gives the number of values. An
    // answer too short for both is rejected.
    if (!r.Skip(1) || !r.U8(count)) return kStatusUnexpectedValue;
    values = ReadValueList(r, count);
    return status;
}

StatusWord QvNetRavelleSession::TxMatrixCode10Request() {
    return MatrixAcknowledged(MatrixRequest_Code10, RequestPayload{});
}

StatusWord QvNetRavelleSession::TxMatrixCode11Request() {
    return MatrixAcknowledged(MatrixRequest_Code11, RequestPayload{});
}

// Common body of the requests whose payload is three 16-bit values, six bytes in the order given.
// The code is passed through unchecked, so callers must hand in one that takes this layout.
StatusWord QvNetRavelleSession::TxMatrixTripleRequest(std::uint8_t code, std::uint16_t a,
                                                      std::uint16_t b, std::uint16_t c) {
    RequestPayload p;
    // Repeated Write() calls append to the same payload, so the values follow one another.
    for (const std::uint16_t v : {a, b, c}) p.Write().U16BE(v);
    return MatrixAcknowledged(code, p);
}

StatusWord QvNetRavelleSession::TxMatrixCode12Request(std::uint16_t a, std::uint16_t b,
                                                      std::uint16_t c) {
    return TxMatrixTripleRequest(MatrixRequest_Code12, a, b, c);
}

StatusWord QvNetRavelleSession::TxMatrixCode13Request(std::uint16_t a, std::uint16_t b,
                                                      std::uint16_t c) {
    return TxMatrixTripleRequest(MatrixRequest_Code13, a, b, c);
}

StatusWord QvNetRavelleSession::TxMatrixCode14Request(std::uint16_t a, std::uint16_t b,
                                                      std::uint16_t c) {
    return TxMatrixTripleRequest(MatrixRequest_Code14, a, b, c);
}

// Reads one page of a table, beginning at the given index. ReadLinkTable calls it repeatedly to
// collect a whole table.
StatusWord QvNetRavelleSession::TxGetLinkTableRequest(std::uint8_t kind, std::uint16_t start,
                                                      std::span<std::uint16_t> values,
                                                      std::uint32_t& count) {
    RequestPayload p;
    p.Write().U8(kind);
    p.Write().U16BE(start);
    const StatusWord status = MatrixAnswered(MatrixRequest_GetLinkTable, RavelleInfo_LinkTable, p);
    if (status != kStatusSuccess) return status;
    ByteReader r(Reply().Payload());
    std::uint8_t echoedKind = 0;
    std::uint8_t entries = 0;
    std::uint16_t echoedStart = 0;
    // The answer must repeat the kind and the start that were asked for; otherwise a page of
    // another table or position would be stored at the wrong place. On a mismatch count is left
    // untouched.
    if (!r.U8(echoedKind) || !r.U8(entries) || !r.U16BE(echoedStart) || echoedKind != kind ||
        echoedStart != start) {
        return kStatusUnexpectedValue;
    }
    const std::size_t held = ReadValuesInto(r, entries, values);
    // count is what was stored in the caller's span, not what the answer held. With room for 20
    // and 32 values held, count becomes 20 and the status is kStatusBufferOverflow, so the first
    // 20 can still be used.
    count = static_cast<std::uint32_t>(std::min(held, values.size()));
    return held > values.size() ? kStatusBufferOverflow : status;
}

// Queries the values of one node. The four arguments are sent as given and have to come back
// unchanged in the answer before its list is accepted.
StatusWord QvNetRavelleSession::TxGetBraidwayNodeStateRequest(std::uint8_t a, std::uint8_t b,
                                                              std::uint16_t c, std::uint16_t d,
                                                              std::vector<std::uint16_t>& values) {
    RequestPayload p;
    ByteWriter& w = p.Write();
    w.U8(a);
    w.U8(b);
    w.U16BE(c);
    w.U16BE(d);
    const StatusWord status =
        MatrixAnswered(MatrixRequest_GetBraidwayNodeState, RavelleInfo_BraidwayNodeState, p);
    if (status != kStatusSuccess) return status;
    ByteReader r(Reply().Payload());
    std::uint8_t ea = 0;
    std::uint8_t eb = 0;
    std::uint16_t ec = 0;
    std::uint16_t ed = 0;
    std::uint8_t count = 0;
    // The fields are read in the order in which they were sent, followed by the count. The reads
    // stand before the comparisons, so a short answer is rejected before an unread field is
    // compared.
    if (!r.U8(ea) || !r.U8(eb) || !r.U16BE(ec) || !r.U16BE(ed) || !r.U8(count) || ea != a ||
        eb != b || ec != c || ed != d) {
        return kStatusUnexpectedValue;
    }
    values = ReadValueList(r, count);
    return status;
}

// Fetches the set of metrics that the table check below uses as its sizes and expected counts.
StatusWord QvNetRavelleSession::TxGetBraidwayMetricsRequest(std::uint8_t kind,
                                                            QvNetBraidwayMetrics& metrics) {
    RequestPayload p;
    p.Write().U8(kind);
    const StatusWord status =
        MatrixAnswered(MatrixRequest_GetBraidwayMetrics, RavelleInfo_BraidwayMetrics, p);
    if (status != kStatusSuccess) return status;
    ByteReader r(Reply().Payload());
    std::uint8_t echoed = 0;
    // The values are gathered in a local copy, so an answer that breaks off halfway does not leave
    // the caller with a mix of old and new metrics.
    QvNetBraidwayMetrics read;
    if (!r.U8(echoed) || echoed != kind) return kStatusUnexpectedValue;
    for (std::uint16_t& m : read.m) {
        if (!r.U16BE(m)) return kStatusUnexpectedValue;
    }
    metrics = read;
    return status;
}

// Checks three tables against the device by asking for the node state of each entry in turn and
// comparing the number of values answered. With m[0] = 4, m[1] = 2, m[2] = 3 and m[4] = 5, this
// takes 4 + 3 + 2 = 9 node requests after the one for the metrics. It stops at the first entry
// that fails.
StatusWord QvNetRavelleSession::TxVerifyBraidwayTablesRequest(
    QvNetBraidwayMetrics& metrics, std::span<const std::uint16_t> firstList,
    std::span<const std::uint16_t> secondList, std::span<const std::uint16_t> thirdTable) {
    // The metrics come first because they give the number of entries to check. They are written to
    // the caller's object even when a later check fails.
    StatusWord status = TxGetBraidwayMetricsRequest(0, metrics);
    if (status != kStatusSuccess) return status;
    const auto& m = metrics.m;
    // The checks index the lists up to these metrics without testing again, so each list must be
    // at least that long. Longer lists are accepted, and their extra entries are not looked at.
    if (firstList.size() < m[0] || secondList.size() < m[2] || thirdTable.size() < m[1]) {
        return kStatusBadValue;
    }
    // Each entry of a list must name as many values as the metric given.
    const auto check = [&](std::uint8_t kind, std::span<const std::uint16_t> list,
                           std::size_t entries, std::size_t expected) {
        for (std::size_t i = 0; i < entries; ++i) {
            std::vector<std::uint16_t> values;
            // The entry is named twice, by its index and by its value from the list, and both must
            // be echoed for the request to succeed.
            const StatusWord s = TxGetBraidwayNodeStateRequest(
                kind, 0, static_cast<std::uint16_t>(i), list[i], values);
            if (s != kStatusSuccess) return s;
            if (values.size() != expected) return kStatusUnexpectedValue;
        }
        return kStatusSuccess;
    };
    // The metrics chain the tables together: the number of values expected from one table is the
    // number of entries of the next. With m[0] = 4, m[2] = 3, m[1] = 2 and m[4] = 5, four entries
    // must give 3 values each, then three must give 2, then two must give 5.
    status = check(0, firstList, m[0], m[2]);
    if (status == kStatusSuccess) status = check(1, secondList, m[2], m[1]);
    if (status == kStatusSuccess) status = check(2, thirdTable, m[1], m[4]);
    return status;
}

// Collects a table page by page, using the number of values stored so far both as the next start
// index and as the place to write. On failure count still tells how many values at the front of
// the table were stored.
StatusWord QvNetRavelleSession::ReadLinkTable(std::uint8_t kind, std::span<std::uint16_t> table,
                                              std::uint32_t& count) {
    count = 0;
    for (;;) {
        std::uint32_t page = 0;
        // Only the unfilled rest of the table is offered, so a page cannot overwrite earlier
        // values. When the table is exactly full, the rest is an empty span, and a further page
        // holding values gives kStatusBufferOverflow.
        const StatusWord status = TxGetLinkTableRequest(
            kind, static_cast<std::uint16_t>(count), table.subspan(count), page);
        // Added before the status is tested, because a page that overflows has still stored its
        // first values. A request that failed earlier leaves page at 0.
        count += page;
        // A page of 31 or fewer values is the last. Pages of 32, 32 and 10 are asked for at 0, 32
        // and 64 and give a count of 74; a table of exactly 64 needs a third request, which comes
        // back empty.
        if (status != kStatusSuccess || page <= kLinkTablePageMore) return status;
    }
}

// Reads the metrics and then the link tables of kinds 0 and 1, stopping at the first failure.
StatusWord QvNetRavelleSession::TxReadBraidwayTablesRequest(QvNetBraidwayMetrics& metrics,
                                                            std::span<std::uint16_t> firstTable,
                                                            std::uint32_t& firstCount,
                                                            std::span<std::uint16_t> secondTable,
                                                            std::uint32_t& secondCount) {
    // Both counts are cleared up front, so that a failure in an early step does not leave the
    // caller with old numbers for a table that was not read.
    firstCount = 0;
    secondCount = 0;
    StatusWord status = TxGetBraidwayMetricsRequest(0, metrics);
    if (status == kStatusSuccess) status = ReadLinkTable(0, firstTable, firstCount);
    if (status == kStatusSuccess) status = ReadLinkTable(1, secondTable, secondCount);
    return status;
}

StatusWord QvNetRavelleSession::TxSetMatrixDimensionsRequest(std::uint16_t a, std::uint16_t b,
                                                             std::uint16_t c) {
    return TxMatrixTripleRequest(MatrixRequest_SetMatrixDimensions, a, b, c);
}

// Splits a preset over several packets. Each repeats vm, preset and the total number of pairs,
// then gives its own number of pairs and the index of its first one. TxDefineLocalPresetRequest
// comes here for presets beyond its single packet.
StatusWord QvNetRavelleSession::TxDefineLargeLocalPresetRequest(
    std::uint16_t vm, std::uint16_t preset, std::span<const QvNetPresetPair> pairs) {
    // The limit is one lower than for link tables because the total itself is sent in 16 bits:
    // 65535 pairs can be stated, while 65536 would be cut to 0.
    if (pairs.size() > kMax16BitOffset) return kStatusBadValue;
    std::size_t at = 0;
    do {  // an empty definition still goes out once
        const std::size_t n = std::min(kLargeLocalPresetPacket, pairs.size() - at);
        RequestPayload p;
        ByteWriter& w = p.Write();
        w.U16BE(vm);
        w.U16BE(preset);
        // The total stays the same in all packets of one preset, unlike the two fields after it,
        // which describe the current piece.
        w.U16BE(static_cast<std::uint16_t>(pairs.size()));
        w.U8(static_cast<std::uint8_t>(n));
        w.U16BE(static_cast<std::uint16_t>(at));
        for (const QvNetPresetPair& pair : pairs.subspan(at, n)) {
            w.U16BE(pair.first);
            w.U16BE(pair.second);
        }
        const StatusWord status = MatrixAcknowledged(MatrixRequest_DefineLargeLocalPreset, p);
        // The remaining pieces are not sent after a failure. TxDefineLocalPresetRequest depends on
        // the device's status coming back unchanged, since it compares it with
        // kLargePresetUnknown.
        if (status != kStatusSuccess) return status;
        at += n;
    } while (at < pairs.size());
    return kStatusSuccess;
}

// Stores one text under a selector and two indexes. The channel and preset naming methods below
// differ only in the selector they pass.
StatusWord QvNetRavelleSession::TxSetNamespaceRequest(std::uint8_t selector, std::uint16_t index,
                                                      std::uint16_t subindex,
                                                      std::string_view text) {
    // The limit applies to the text alone; the terminating zero written at the end comes on top of
    // it.
    if (text.size() > kMaxNamespaceText) return kStatusPacketOverflow;
    RequestPayload p;
    ByteWriter& w = p.Write();
    w.U8(selector);
    w.U16BE(index);
    w.U16BE(subindex);
    w.Bytes(TextBytes(text));
    // The view carries no terminator, and no length is sent, so this zero marks the end of the
    // text.
    w.U8(0);
    return MatrixAcknowledged(MatrixRequest_SetNamespace, p);
}

StatusWord QvNetRavelleSession::TxSetSourceChannelNameRequest(std::uint16_t index,
                                                              std::uint16_t subindex,
                                                              std::string_view text) {
    return TxSetNamespaceRequest(NamespaceSelector_SourceChannels, index, subindex, text);
}

StatusWord QvNetRavelleSession::TxSetDestinationChannelNameRequest(std::uint16_t index,
                                                                   std::uint16_t subindex,
                                                                   std::string_view text) {
    return TxSetNamespaceRequest(NamespaceSelector_DestinationChannels, index, subindex, text);
}

StatusWord QvNetRavelleSession::TxSetLocalPresetNameRequest(std::uint16_t index,
                                                            std::uint16_t subindex,
                                                            std::string_view text) {
    return TxSetNamespaceRequest(NamespaceSelector_LocalPresets, index, subindex, text);
}

// Splits the answer into two parallel arrays, a node and its tag at the same index. The request
// itself has no payload.
StatusWord QvNetRavelleSession::TxHearbeatRequest(std::span<std::uint16_t> nodes,
                                                  std::span<std::uint8_t> tags,
                                                  std::uint32_t& count) {
    const StatusWord status =
        MatrixAnswered(MatrixRequest_Heartbeat, RavelleInfo_VMHeartbeat, RequestPayload{});
    if (status != kStatusSuccess) return status;
    ByteReader r(Reply().Payload());
    // The answer has no count field, so the number of entries follows from its length at four
    // bytes each; a rest of one to three bytes is ignored.
    const std::size_t entries = r.Remaining() / 4;
    // An entry needs a place in both arrays, so the shorter one sets the limit.
    const std::size_t room = std::min(nodes.size(), tags.size());
    for (std::size_t i = 0; i < entries && i < room; ++i) {
        std::uint32_t entry = 0;
        (void)r.U32BE(entry);
        // The tag is the lowest byte and the node the two bytes above it; the top byte is dropped.
        // An entry of 0x00012A05 gives node 0x012A and tag 0x05.
        nodes[i] = static_cast<std::uint16_t>(entry >> 8);
        tags[i] = static_cast<std::uint8_t>(entry);
    }
    // Here count is the number of entries answered, which can exceed what was stored. With 10
    // entries and room for 8, count is 10 and the status is kStatusPacketOverflow, so a caller
    // must not index its arrays by count without looking at the status.
    count = static_cast<std::uint32_t>(entries);
    return entries > room ? kStatusPacketOverflow : status;
}

// Reads back the values of one channel. Side 0 stands for a source and expects the input answer;
// another side expects the output answer.
StatusWord QvNetRavelleSession::TxGetChannelDefinitionRequest(std::uint8_t side, std::uint16_t vm,
                                                              std::uint16_t channel,
                                                              std::span<std::uint16_t> values,
                                                              std::uint32_t& count) {
    RequestPayload p;
    ByteWriter& w = p.Write();
    w.U8(side);
    w.U16BE(vm);
    w.U16BE(channel);
    w.U8(0);
    const StatusWord status = MatrixAnswered(
        MatrixRequest_GetChannelDefinition,
        side == 0 ? RavelleInfo_VMInput : RavelleInfo_VMOutput, p);
    if (status != kStatusSuccess) return status;
    ByteReader r(Reply().Payload());
    std::uint16_t echoedVm = 0;
    std::uint16_t echoedChannel = 0;
    std::uint8_t entries = 0;
    // The side is not among the compared fields; it is settled by the answer code that was waited
    // for. The vm and the channel must match the request.
    if (!r.U16BE(echoedVm) || !r.U16BE(echoedChannel) || !r.Skip(1) || !r.U8(entries) ||
        echoedVm != vm || echoedChannel != channel) {
        return kStatusUnexpectedValue;
    }
    const std::size_t held = ReadValuesInto(r, entries, values);
    count = static_cast<std::uint32_t>(std::min(held, values.size()));
    // Success means that the span was filled exactly. With room for 8, an answer of 10 gives an
    // overflow with count 8, and one of 5 an underflow with count 5; in both cases the first count
    // values are valid.
    if (held > values.size()) return kStatusBufferOverflow;
    if (held < values.size()) return kStatusBufferUnderflow;
    return status;
}

StatusWord QvNetRavelleSession::TxGetSourceChannelDefinitionRequest(
    std::uint16_t vm, std::uint16_t channel, std::span<std::uint16_t> values,
    std::uint32_t& count) {
    return TxGetChannelDefinitionRequest(0, vm, channel, values, count);
}

StatusWord QvNetRavelleSession::TxGetDestinationChannelDefinitionRequest(
    std::uint16_t vm, std::uint16_t channel, std::span<std::uint16_t> values,
    std::uint32_t& count) {
    return TxGetChannelDefinitionRequest(1, vm, channel, values, count);
}

StatusWord QvNetRavelleSession::TxGetSerialPortSettingsRequest(
    std::uint8_t port, QvNetSerialPortSettings& settings) {
    RequestPayload p;
    p.Write().U8(port);
    const StatusWord status =
        MatrixAnswered(MatrixRequest_GetSerialPortSettings, RavelleInfo_SPSettings, p);
    if (status != kStatusSuccess) return status;
    const auto read = QvNetSerialPortSettings::Decode(Reply().Payload());
    // Settings that cannot be decoded or that belong to another port are rejected, and the
    // caller's object is changed only after that test.
    if (!read || read->port != port) return kStatusUnexpectedValue;
    settings = *read;
    return status;
}

// Reads a preset of any form in steps: each request names the index of the first pair still
// wanted, and the loop goes on until an answer holds no pairs. Answers of 32 and 8 pairs thus lead
// to requests at 0, 32 and 40, the last one ending the loop.
StatusWord QvNetRavelleSession::TxGetLocalPresetDefinitionRequest(
    std::uint16_t vm, std::uint16_t preset, std::span<QvNetPresetPair> pairs,
    std::uint32_t& count) {
    std::size_t stored = 0;
    for (;;) {
        RequestPayload p;
        ByteWriter& w = p.Write();
        w.U16BE(vm);
        w.U16BE(preset);
        w.U16BE(static_cast<std::uint16_t>(stored));
        const StatusWord status =
            MatrixAnswered(MatrixRequest_GetLocalPresetDefinition, RavelleInfo_LocalPreset, p);
        // Set before the status is tested, so that count matches the pairs stored so far when a
        // later request fails.
        count = static_cast<std::uint32_t>(stored);
        if (status != kStatusSuccess) return status;
        ByteReader r(Reply().Payload());
        std::uint16_t echoedVm = 0;
        std::uint16_t echoedPreset = 0;
        std::uint8_t entries = 0;
        if (!r.U16BE(echoedVm) || !r.U16BE(echoedPreset) || !r.Skip(2) || !r.U8(entries) ||
            !r.Skip(2) || echoedVm != vm || echoedPreset != preset) {
            return kStatusUnexpectedValue;
        }
        const std::size_t held = HeldEntries(r, entries, 4);
        // An answer without pairs is the normal end, and also the result for an empty preset,
        // which returns success with a count of 0.
        if (held == 0) return status;
        // An answer that does not fit is dropped whole. With room for 40, 32 stored and 16 more
        // answered, the method returns with count 32 and leaves the last 8 places as they were.
        // stored cannot exceed the size, so the subtraction does not wrap.
        if (held > pairs.size() - stored) return kStatusPacketOverflow;
        for (std::size_t i = 0; i < held; ++i, ++stored) {
            (void)r.U16BE(pairs[stored].first);
            (void)r.U16BE(pairs[stored].second);
        }
    }
}

// Sends one segment of a partition, with its bytes or, when the length is kPartitionWithoutBytes,
// with the head alone.
StatusWord QvNetRavelleSession::TxSetVMPartitionRequest(const QvNetPartitionSegment& segment) {
    const bool withBytes = segment.length != kPartitionWithoutBytes;
    // The length is stored apart from the bytes and is what goes into the packet, so the two must
    // agree. For a segment without bytes the length is a marker, and whatever the bytes member
    // holds is ignored.
    if (withBytes && segment.length != segment.bytes.size()) return kStatusBadValue;
    if (withBytes && segment.bytes.size() > kMaxPartitionBytes) return kStatusPacketOverflow;
    RequestPayload p;
    ByteWriter& w = p.Write();
    w.U16BE(segment.partition);
    w.U8(segment.a);
    // Kind and direction share a byte: the direction is the lowest bit and the kind sits above it.
    // Kind 3 with the direction set gives 7. Seven bits are left for the kind, so a value above
    // 127 would lose its top bit.
    w.U8(static_cast<std::uint8_t>((segment.kind << 1) | (segment.direction ? 1 : 0)));
    w.U8(segment.length);
    w.U16BE(segment.c);
    w.U16BE(segment.d);
    w.U16BE(segment.e);
    if (withBytes) w.Bytes(segment.bytes);
    return MatrixAcknowledged(MatrixRequest_SetVMPartition, p);
}

// Fetches the byte list of a partition and replaces the caller's vector with it. The vector is
// left alone if the request fails or the answer names another partition.
StatusWord QvNetRavelleSession::GetPartitionList(std::uint16_t partition,
                                                 std::vector<std::uint8_t>& bytes) {
    RequestPayload p;
    p.Write().U16BE(partition);
    const StatusWord status =
        MatrixAnswered(MatrixRequest_GetPartitionList, RavelleInfo_PartitionList, p);
    if (status != kStatusSuccess) return status;
    ByteReader r(Reply().Payload());
    std::uint16_t echoed = 0;
    std::uint8_t named = 0;
    if (!r.U16BE(echoed) || !r.U8(named) || echoed != partition) return kStatusUnexpectedValue;
    const auto rest = r.Rest();
    // The smaller of the named length and the bytes present is taken, so an answer that names 20
    // bytes but carries 12 yields 12 and the iterator stays within the payload.
    bytes.assign(rest.begin(), rest.begin() + std::min<std::size_t>(named, rest.size()));
    return status;
}

// Reads one segment: its fields go into read, its bytes into the caller's span and the number of
// bytes copied into length.
StatusWord QvNetRavelleSession::GetVMPartition(std::uint16_t partition, std::uint8_t a,
                                               std::uint16_t c, bool direction,
                                               QvNetPartitionRead& read,
                                               std::span<std::uint8_t> bytes,
                                               std::uint32_t& length) {
    RequestPayload p;
    ByteWriter& w = p.Write();
    w.U16BE(partition);
    w.U8(a);
    w.U8(direction ? 1 : 0);
    w.U16BE(c);
    const StatusWord status =
        MatrixAnswered(MatrixRequest_GetVMPartition, RavelleInfo_PartitionSegment, p);
    if (status != kStatusSuccess) return status;
    ByteReader r(Reply().Payload());
    std::uint16_t echoedPartition = 0;
    std::uint8_t echoedA = 0;
    std::uint8_t shared = 0;
    std::uint8_t named = 0;
    QvNetPartitionRead answered;
    // The direction is compared through the lowest bit of the shared byte, the same packing that
    // TxSetVMPartitionRequest uses. A shared byte of 7 therefore means kind 3 with the direction
    // set.
    if (!r.U16BE(echoedPartition) || !r.U8(echoedA) || !r.Skip(2) || !r.U8(shared) ||
        !r.U8(named) || !r.U16BE(answered.e) || !r.U16BE(answered.f) || !r.U16BE(answered.g) ||
        echoedPartition != partition || echoedA != a || ((shared & 1) != 0) != direction) {
        return kStatusUnexpectedValue;
    }
    answered.kind = static_cast<std::uint8_t>(shared >> 1);
    // The fields are handed over before the bytes are measured, so they are valid even when the
    // status is kStatusBufferOverflow.
    read = answered;
    const auto rest = r.Rest();
    length = static_cast<std::uint32_t>(
        CopyInto(rest.first(std::min<std::size_t>(named, rest.size())), bytes));
    // The test uses the length named by the answer, not the number of bytes copied. A span of 16
    // for a segment of 40 receives what fits, and the status tells that there is more.
    return named > bytes.size() ? kStatusBufferOverflow : status;
}

StatusWord QvNetRavelleSession::TxClearNamespaceRequest() {
    return MatrixAcknowledged(MatrixRequest_ClearNamespace, RequestPayload{});
}

StatusWord QvNetRavelleSession::TxClearLocalPresetsRequest() {
    return MatrixAcknowledged(MatrixRequest_ClearLocalPresets, RequestPayload{});
}

namespace {

// Writes the eight-byte head shared by the get and set requests: one byte of kind, three 16-bit
// values and the shape byte. TxGetSignalProcessingRequest compares the first seven of these with
// the answer, so a change of layout here must be matched there.
void WriteSignalProcessingItem(ByteWriter& w, const QvNetSignalProcessingItem& item) {
    w.U8(item.kind);
    w.U16BE(item.a);
    w.U16BE(item.b);
    w.U16BE(item.c);
    w.U8(item.ShapeByte());
}

}  // namespace

StatusWord QvNetRavelleSession::TxGetSignalProcessingRequest(const QvNetSignalProcessingItem& item,
                                                             std::span<std::uint8_t> bytes) {
    // The span may be larger than the item when reading; only the first Size() bytes are written.
    // An invalid shape is refused first, before its size is used.
    if (!item.HasValidShape() || bytes.size() < item.Size()) return kStatusBadValue;
    RequestPayload p;
    WriteSignalProcessingItem(p.Write(), item);
    const StatusWord status =
        MatrixAnswered(MatrixRequest_GetSignalProcessing, RavelleInfo_SignalProc, p);
    if (status != kStatusSuccess) return status;
    const QvNetPayload answer = Reply().Payload();
    // The packet just sent serves as the reference for the echo, which spares reading and
    // comparing the four fields one by one. This relies on its data beginning with the head
    // written above.
    const PacketBuffer sent = p.Packet();
    constexpr std::size_t kEchoed = 7;  // kind, a, b, c
    // The length is tested first, so that neither the comparison nor the copy can run past the
    // payload. For an item of 4 bytes the answer needs at least 7 + 1 + 4 = 12; the extra one is
    // the shape byte, which is passed over without being compared.
    if (answer.size() < kEchoed + 1 + item.Size() ||
        !std::equal(answer.begin(), answer.begin() + kEchoed, sent.GetData())) {
        return kStatusUnexpectedValue;
    }
    CopyInto(answer.subspan(kEchoed + 1, item.Size()), bytes);
    return status;
}

StatusWord QvNetRavelleSession::TxSetSignalProcessingRequest(
    const QvNetSignalProcessingItem& item, std::span<const std::uint8_t> bytes) {
    // Writing needs exactly Size() bytes, unlike reading, because the payload has no length field
    // beyond the shape byte.
    if (!item.HasValidShape() || bytes.size() != item.Size()) return kStatusBadValue;
    if (item.Size() > kMaxSignalProcessingBytes) return kStatusPacketOverflow;
    RequestPayload p;
    WriteSignalProcessingItem(p.Write(), item);
    p.Write().Bytes(bytes);
    return MatrixAcknowledged(MatrixRequest_SetSignalProcessing, p);
}

// The payload starts with a constant 1 before the matrix number. TxGetMatrixFlagsRequest sends the
// same pair and expects both back in the answer.
StatusWord QvNetRavelleSession::TxSetMatrixFlagsRequest(std::uint8_t matrix, std::uint32_t flags) {
    RequestPayload p;
    p.Write().U8(1);
    p.Write().U8(matrix);
    p.Write().U32BE(flags);
    return MatrixAcknowledged(MatrixRequest_SetMatrixFlags, p);
}

StatusWord QvNetRavelleSession::TxGetMatrixFlagsRequest(std::uint8_t matrix,
                                                        std::uint32_t& flags) {
    RequestPayload p;
    p.Write().U8(1);
    p.Write().U8(matrix);
    const StatusWord status =
        MatrixAnswered(MatrixRequest_GetMatrixFlags, RavelleInfo_MatrixFlags, p);
    if (status != kStatusSuccess) return status;
    ByteReader r(Reply().Payload());
    std::uint8_t one = 0;
    std::uint8_t echoed = 0;
    std::uint32_t read = 0;
    // flags is assigned only after the leading 1 and the matrix number have been confirmed, so a
    // rejected answer leaves the caller's value as it was.
    if (!r.U8(one) || !r.U8(echoed) || !r.U32BE(read) || one != 1 || echoed != matrix) {
        return kStatusUnexpectedValue;
    }
    flags = read;
    return status;
}

StatusWord QvNetRavelleSession::TxSetSlotEepromRequest(std::uint8_t slot, std::uint16_t address,
                                                       std::span<const std::uint8_t> bytes) {
    // The whole write has to fit one packet; it is not split here, so a caller with more data must
    // advance the address itself.
    if (bytes.size() > kMaxSlotEepromWrite) return kStatusBadValue;
    RequestPayload p;
    ByteWriter& w = p.Write();
    w.U8(slot);
    w.U16BE(address);
    w.U8(static_cast<std::uint8_t>(bytes.size()));
    w.Bytes(bytes);
    return MatrixAcknowledged(MatrixRequest_SetSlotEeprom, p);
}

// The size of the span is the number of bytes asked for, and the answer must supply precisely that
// many.
StatusWord QvNetRavelleSession::TxGetSlotEepromRequest(std::uint8_t slot, std::uint16_t address,
                                                       std::span<std::uint8_t> bytes) {
    if (bytes.size() > kMaxSlotEepromRead) return kStatusBadValue;
    // Cast once after the range check and used for the request, the echo and the read, so the
    // three cannot differ. kMaxSlotEepromRead must not exceed 255 for the cast to keep the number.
    const auto length = static_cast<std::uint8_t>(bytes.size());
    RequestPayload p;
    ByteWriter& w = p.Write();
    w.U8(slot);
    w.U16BE(address);
    w.U8(length);
    const StatusWord status = MatrixAnswered(MatrixRequest_GetSlotEeprom, RavelleInfo_SlotEeprom, p);
    if (status != kStatusSuccess) return status;
    ByteReader r(Reply().Payload());
    std::uint8_t echoedSlot = 0;
    std::uint16_t echoedAddress = 0;
    std::uint8_t echoedLength = 0;
    std::span<const std::uint8_t> data;
    // Slot, address and length must all come back as sent. The bytes are taken last, and an answer
    // that holds fewer than it names is rejected without touching the caller's span.
    if (!r.U8(echoedSlot) || !r.U16BE(echoedAddress) || !r.U8(echoedLength) ||
        echoedSlot != slot || echoedAddress != address || echoedLength != length ||
        !r.Bytes(length, data)) {
        return kStatusUnexpectedValue;
    }
    CopyInto(data, bytes);
    return status;
}

StatusWord QvNetRavelleSession::TxMatrixCode37Request(std::uint8_t value) {
    RequestPayload p;
    p.Write().U8(value);
    return MatrixAcknowledged(MatrixRequest_Code37, p);
}

StatusWord QvNetRavelleSession::TxGetAspiConversionFactorRequest(std::uint8_t& factor) {
    const StatusWord status = MatrixAnswered(MatrixRequest_GetAspiConversionFactor,
                                             RavelleInfo_AspiConversionFactor, RequestPayload{});
    if (status != kStatusSuccess) return status;
    ByteReader r(Reply().Payload());
    std::uint8_t read = 0;
    if (!r.U8(read)) return kStatusUnexpectedValue;
    factor = read;
    return status;
}

// Sends one request and then waits for a series of answers, each with a piece of the data, its
// number and the number of pieces. The pieces are joined in the order of arrival, and the buffer
// and length are written only after the last one.
StatusWord QvNetRavelleSession::TxGetStringDataRequest(std::uint8_t a, std::uint8_t b,
                                                       std::uint16_t item,
                                                       std::span<std::uint8_t> buffer,
                                                       std::uint32_t& length) {
    RequestPayload p;
    ByteWriter& w = p.Write();
    w.U8(a);
    w.U8(b);
    w.U16BE(item);
    // Sending and waiting are separate here, unlike in the other requests, because one request
    // brings several answers.
    const StatusWord sent = SendToDevice(kDeviceClassMatrix, MatrixRequest_GetStringData, p);
    if (sent != kStatusSuccess) return sent;
    // One byte beyond the buffer tells that the data overflow it.
    std::vector<std::uint8_t> data;
    const std::size_t limit = buffer.size() + 1;
    for (std::size_t pieces = 0;; ++pieces) {
        // Bounds the loop for a device whose piece numbers do not reach the count; after 65535
        // pieces the answer is given up.
        if (pieces == kMaxStringPieces) return kStatusUnexpectedValue;
        const StatusWord status = WaitForAnswer(StatusClass_Info, RavelleInfo_StringData);
        if (status != kStatusSuccess) return status;
        ByteReader r(Reply().Payload());
        std::uint8_t ea = 0;
        std::uint8_t eb = 0;
        std::uint16_t eitem = 0;
        std::uint16_t number = 0;
        std::uint16_t count = 0;
        if (!r.U8(ea) || !r.U8(eb) || !r.U16BE(eitem) || !r.U16BE(number) || !r.U16BE(count) ||
            ea != a || eb != b || eitem != item) {
            return kStatusUnexpectedValue;
        }
        auto piece = r.Rest();
        if (!piece.empty()) piece = piece.first(piece.size() - 1);  // its terminating zero
        // Takes from the piece only what is missing up to the limit. With a buffer of 10 the limit
        // is 11; if 8 bytes are held and 6 arrive, 3 are added. The inner min keeps the unsigned
        // subtraction from wrapping. Later pieces add nothing but are still received, so the
        // series is read to its end.
        data.insert(data.end(), piece.begin(),
                    piece.begin() + std::min(piece.size(), limit - std::min(limit, data.size())));
        // The piece numbers decide the end, not the amount of data, so a single piece numbered 1
        // of 1 finishes at once.
        if (number >= count) break;
    }
    const std::size_t copied = CopyInto(data, buffer);
    // A non-empty buffer ends up with a zero in it: right behind the data if there is room,
    // otherwise in the last place, where it replaces a data byte. An empty buffer is not written
    // to.
    if (copied < buffer.size()) {
        buffer[copied] = 0;
    } else if (!buffer.empty()) {
        buffer[buffer.size() - 1] = 0;
    }
    length = static_cast<std::uint32_t>(copied);
    // data holds at most one byte more than the buffer, and that byte shows up here as an
    // overflow. Data shorter than the buffer give an underflow status, although they are complete
    // and length is valid.
    if (data.size() > buffer.size()) return kStatusBufferOverflow;
    return copied < buffer.size() ? kStatusBufferUnderflow : kStatusSuccess;
}

// Sends a text in pieces, each with its offset, its number counted from 1, and the number of
// pieces. TxGetStringDataRequest reads a similar numbering in its answers.
StatusWord QvNetRavelleSession::TxSetDynamicDiscoveryRequest(std::uint8_t a, std::uint8_t b,
                                                             std::uint16_t item,
                                                             std::string_view text) {
    if (text.size() > kMaxDynamicDiscoveryText) return kStatusPacketOverflow;
    // Division rounded up: a text one byte longer than a piece needs two. An empty text gives 0
    // pieces, so nothing is sent and the result is success.
    const std::size_t pieces = (text.size() + kDynamicDiscoveryPiece - 1) / kDynamicDiscoveryPiece;
    for (std::size_t i = 0; i < pieces; ++i) {
        const std::size_t at = i * kDynamicDiscoveryPiece;
        const std::size_t n = std::min(kDynamicDiscoveryPiece, text.size() - at);
        // Copied as text: what follows a zero byte stays zero.
        std::array<std::uint8_t, kDynamicDiscoveryPiece + 1> piece{};
        const auto part = TextBytes(text.substr(at, n));
        std::copy(part.begin(), std::find(part.begin(), part.end(), std::uint8_t{0}),
                  piece.begin());
        RequestPayload p;
        ByteWriter& w = p.Write();
        w.U8(a);
        w.U8(b);
        w.U16BE(item);
        w.U16BE(static_cast<std::uint16_t>(at));
        w.U16BE(static_cast<std::uint16_t>(i + 1));
        w.U16BE(static_cast<std::uint16_t>(pieces));
        // One byte more than the text part is sent. The array is one longer than a piece and
        // starts out zeroed, so that byte is the terminating zero even for a full piece.
        w.Bytes(std::span<const std::uint8_t>(piece).first(n + 1));
        const StatusWord status = MatrixAcknowledged(MatrixRequest_SetDynamicDiscovery, p);
        // The first failure ends the transfer; pieces already acknowledged are not withdrawn.
        if (status != kStatusSuccess) return status;
    }
    return kStatusSuccess;
}

StatusWord QvNetRavelleSession::TxSetFragmentationReportingRequest(bool on) {
    RequestPayload p;
    p.Write().U8(on ? 1 : 0);
    return MatrixAcknowledged(MatrixRequest_SetFragmentationReporting, p);
}

}  // namespace qv
