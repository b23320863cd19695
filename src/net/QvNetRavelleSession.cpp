// The product-family session: its receive path, request engine and the
// requests to virtual matrices (group requests).

#include "net/QvNetRavelleSession.h"

#include <algorithm>
#include <utility>

#include "net/AnswerLists.h"
#include "net/DirectRequestDecoders.h"
#include "net/ZoGroupRequestDecoder.h"
#include "net/PktInterceptor.h"

namespace qv {
namespace {

// Product-family error answers (status class 2).
constexpr std::uint16_t kRavelleRequestFailed = 2;
constexpr std::uint16_t kRavelleBadPacket = 5;

// The two forms of release and recall payloads: input count first, or 0 and
// then the count.
void CountedList(ByteWriter& w, bool countSecond, std::span<const std::uint16_t> channels) {
    // Callers bound the list first: at 32 channels the payload is 4 + 64 = 68 bytes. Three
    // channels open it with 3, 0, or with 0, 3 when countSecond is set.
    const auto count = static_cast<std::uint16_t>(channels.size());
    w.U16BE(countSecond ? 0 : count);
    w.U16BE(countSecond ? count : 0);
    for (const std::uint16_t c : channels) w.U16BE(c);
}

// The place of a device class in the table of product-family decoders:
// class 0 and 1 at 0 and 1, the others at 83 - class (64-81 at 19-2).
int ZoDecoderPlace(std::uint8_t deviceClass) {
    // The result is signed because classes above 83 come out negative, 255 as -172. RxRequest
    // tests the range before it indexes with the result; the two methods that fill the table test
    // the class with IsZoDecoderClass instead.
    if (deviceClass <= kDeviceClassMatrix) return deviceClass;
    return 83 - static_cast<int>(deviceClass);
}

// Guards the conversion of a place to an unsigned index when a decoder is set or created. Within
// these classes no two share a place: 0 and 1 keep their number and 64 to 81 take 19 down to 2.
bool IsZoDecoderClass(std::uint8_t deviceClass) {
    return deviceClass <= kDeviceClassMatrix || (deviceClass >= 64 && deviceClass <= 81);
}

}  // namespace

QvNetRavelleSession::QvNetRavelleSession(std::uint32_t destination, bool disabled,
                                         IQvNetSessionActivator* activator,
                                         const SessionTiming& timing)
    : QvNetSession(destination, disabled, activator, timing) {}

// Decoders made by CreateZoDirectRequestDecoder are owned here and go with the session, whose
// pointer they were given. Decoders passed to SetZoDirectRequestDecoder are held as plain pointers
// and are not deleted.
QvNetRavelleSession::~QvNetRavelleSession() = default;

// ---------------------------------------------------------------------------
// Receiving (driver's receive thread).

void QvNetRavelleSession::RxAcknowledge(const QvNetMessage& message, std::uint8_t statusClass,
                                        std::uint16_t statusNumber, QvNetPayload payload) {
    // Core acknowledgements go to the base class. For the product family the event handler is
    // called first, and only for types 32 and 33, while the reply is stored whatever the type. The
    // stored reply gets an empty payload; the received one goes to the handler alone.
    if (!Concerns(message)) return;
    if (message.domain == kPacketDomainCore) {
        QvNetSession::RxAcknowledge(message, statusClass, statusNumber, payload);
        return;
    }
    if (message.domain != kPacketDomainRavelle) return;
    if (message.type == kRavelleMessageRequest || message.type == kRavelleMessageAnswer) {
        HandOnZoEvent(message, true, statusClass, statusNumber, payload);
    }
    if (!AcceptsAny()) StoreReply(message, kPacketKindAcknowledge, statusClass, statusNumber, {});
}

// Works like RxAcknowledge, except that the handler is called for each product-family message type
// and the payload is stored with the reply. The request methods read that payload through Reply()
// after their wait has succeeded.
void QvNetRavelleSession::RxAnswer(const QvNetMessage& message, std::uint8_t statusClass,
                                   std::uint16_t statusNumber, QvNetPayload payload) {
    if (!Concerns(message)) return;
    if (message.domain == kPacketDomainCore) {
        QvNetSession::RxAnswer(message, statusClass, statusNumber, payload);
        return;
    }
    if (message.domain != kPacketDomainRavelle) return;
    HandOnZoEvent(message, false, statusClass, statusNumber, payload);
    if (!AcceptsAny()) StoreReply(message, kPacketKindAnswer, statusClass, statusNumber, payload);
}

void QvNetRavelleSession::HandOnZoEvent(const QvNetMessage& message, bool acknowledge,
                                        std::uint8_t statusClass, std::uint16_t statusNumber,
                                        QvNetPayload payload) {
    // The lock stays held while the handler runs. A call of SetZoEventHandler from another thread
    // therefore waits until the handler returns, and after it the old handler is no longer called
    // from here.
    std::lock_guard guard(zoLock_);
    if (zoEventHandler_ == nullptr) return;
    // An acknowledgement of type 33 causes two steps: OnAcknowledge and then the decoding of its
    // status. One of type 32 ends after OnAcknowledge, and an answer goes straight to the
    // decoding.
    if (acknowledge) zoEventHandler_->OnAcknowledge();
    // An acknowledgement of type 32 carries no status.
    if (acknowledge && message.type == kRavelleMessageRequest) return;
    DecodeZoStatus(*zoEventHandler_, message.source, statusClass, statusNumber, payload);
}

// Finds the decoder by the place of the device class and lets it handle the request. Unlike the
// two methods above, it does not ask Concerns() first.
void QvNetRavelleSession::RxRequest(const QvNetMessage& message, std::uint8_t requestCode,
                                    std::uint8_t deviceClass, QvNetPayload payload) {
    if (message.domain == kPacketDomainCore) {
        QvNetSession::RxRequest(message, requestCode, deviceClass, payload);
        return;
    }
    if (message.domain != kPacketDomainRavelle) return;
    {
        // The decoder is called under the lock, so another thread cannot replace and destroy it in
        // the middle of a request. The block ends before the mismatch answer, which is thus sent
        // without the lock.
        std::lock_guard guard(zoLock_);
        const int place = ZoDecoderPlace(deviceClass);
        // A place can be outside the table or inside it but empty. Both cases leave the block
        // without returning, and the sender is told of the device mismatch under its own
        // transaction number.
        if (place >= 0 && place < static_cast<int>(kZoDecoderCount) &&
            zoDecoders_[static_cast<std::size_t>(place)] != nullptr) {
            zoDecoders_[static_cast<std::size_t>(place)]->RxRequest(message, requestCode,
                                                                    deviceClass, payload);
            return;
        }
    }
    TxDeviceMismatchAnswer(message.source, message.transactionId);
}

void QvNetRavelleSession::RxGroupRequest(const QvNetMessage& message, std::uint8_t requestCode,
                                         QvNetPayload payload) {
    if (message.domain == kPacketDomainCore) {
        QvNetSession::RxGroupRequest(message, requestCode, payload);
        return;
    }
    if (message.domain != kPacketDomainRavelle) return;
    // Without a group handler the request is dropped and nothing is sent back, in contrast to
    // RxRequest, which answers when it finds no decoder.
    std::lock_guard guard(zoLock_);
    if (zoGroupHandler_ != nullptr) {
        DecodeZoGroupRequest(*zoGroupHandler_, message, requestCode, payload);
    }
}

// Returns whether a handler was set before. Passing null removes the handler, after which
// product-family events are no longer handed on; replies are still stored for waiting requests.
bool QvNetRavelleSession::SetZoEventHandler(IQvNetZoEventHandler* handler) {
    std::lock_guard guard(zoLock_);
    return std::exchange(zoEventHandler_, handler) != nullptr;
}

// As with the event handler, the result tells whether one was set before and null removes it. The
// exchange happens under the lock that RxGroupRequest holds while it calls the handler.
bool QvNetRavelleSession::SetZoGroupRequestHandler(IQvNetZoRequestHandler* handler) {
    std::lock_guard guard(zoLock_);
    return std::exchange(zoGroupHandler_, handler) != nullptr;
}

// The caller keeps ownership of the decoder and must keep it alive while it is set. A null decoder
// empties the place, so that RxRequest answers the class with a device mismatch.
bool QvNetRavelleSession::SetZoDirectRequestDecoder(IQvNetRxProtocol* decoder,
                                                    std::uint8_t deviceClass) {
    if (!IsZoDecoderClass(deviceClass)) return false;
    const auto place = static_cast<std::size_t>(ZoDecoderPlace(deviceClass));
    // Declared before the guard, so it is destroyed after the guard: the old decoder's destructor
    // runs once the lock has been released.
    std::unique_ptr<IQvNetRxProtocol> replaced;
    std::lock_guard guard(zoLock_);
    // A decoder the session owned leaves the table here. If the place held a caller's decoder, the
    // owned entry is already null and nothing is destroyed.
    replaced = std::move(ownedZoDecoders_[place]);
    zoDecoders_[place] = decoder;
    return true;
}

// Builds a decoder that the session owns and puts it in the place of its class, replacing whatever
// was there. A class outside 0, 1 and 64 to 81 returns false before anything is built.
bool QvNetRavelleSession::CreateZoDirectRequestDecoder(IQvNetZoRequestHandler* handler,
                                                       std::uint8_t deviceClass) {
    if (!IsZoDecoderClass(deviceClass)) return false;
    std::unique_ptr<IQvNetRxProtocol> decoder;
    // Class 1 has a decoder type of its own. The others share one type, which is told the class it
    // serves.
    if (deviceClass == kDeviceClassMatrix) {
        decoder = std::make_unique<DeviceClassMatrixRequestDecoder>(this, nullptr, this, handler);
    } else {
        decoder = std::make_unique<DeviceClassAnyRequestDecoder>(this, nullptr, this, handler,
                                                                 deviceClass);
    }
    const auto place = static_cast<std::size_t>(ZoDecoderPlace(deviceClass));
    // As in SetZoDirectRequestDecoder, the declaration before the guard puts the old decoder's
    // destruction after the unlocking.
    std::unique_ptr<IQvNetRxProtocol> replaced;
    std::lock_guard guard(zoLock_);
    replaced = std::move(ownedZoDecoders_[place]);
    // The plain pointer has to be taken before the move, because the move leaves decoder null.
    // RxRequest looks only at zoDecoders_, so both tables must change together under the lock.
    zoDecoders_[place] = decoder.get();
    ownedZoDecoders_[place] = std::move(decoder);
    return true;
}

// ---------------------------------------------------------------------------
// The product-family request engine.

StatusWord QvNetRavelleSession::SendToVM(std::uint8_t code, const RequestPayload& payload) {
    // Requests to a virtual matrix need a session opened on a group address. The check and the
    // size check come before sending, so a refused request puts nothing on the network.
    if (!IsGroupAddress(GetDestination())) return kStatusSocketMismatch;
    if (!payload.Fits()) return kStatusPacketOverflow;
    const PacketBuffer bytes = payload.Packet();
    return SendGroupRequest(kPacketDomainRavelle, kRavelleMessageRequest, code, &bytes);
}

// A request that could not be sent returns its status at once. Waiting would be pointless then, as
// no acknowledgement can come for it.
StatusWord QvNetRavelleSession::VMAcknowledged(std::uint8_t code, const RequestPayload& payload) {
    const StatusWord sent = SendToVM(code, payload);
    return sent != kStatusSuccess ? sent : WaitForAcknowledge();
}

// Waits for an answer of the information class with the given number. On success the caller finds
// its payload in Reply() and still has to check it, since only class and number are matched here.
StatusWord QvNetRavelleSession::VMAnswered(std::uint8_t code, std::uint16_t info,
                                           const RequestPayload& payload) {
    const StatusWord sent = SendToVM(code, payload);
    return sent != kStatusSuccess ? sent : WaitForAnswer(StatusClass_Info, info);
}

StatusWord QvNetRavelleSession::SendToDevice(std::uint8_t deviceClass, std::uint8_t code,
                                             const RequestPayload& payload) {
    // The mirror image of SendToVM: a group address is refused here. A method that works on both
    // kinds of session, such as TxGetNamespaceRequest, has to choose by the address itself.
    if (IsGroupAddress(GetDestination())) return kStatusSocketMismatch;
    if (!payload.Fits()) return kStatusPacketOverflow;
    const PacketBuffer bytes = payload.Packet();
    return SendRequest(kPacketDomainRavelle, kRavelleMessageRequest, code, deviceClass, &bytes);
}

StatusWord QvNetRavelleSession::DeviceAcknowledged(std::uint8_t deviceClass, std::uint8_t code,
                                                   const RequestPayload& payload) {
    const StatusWord sent = SendToDevice(deviceClass, code, payload);
    return sent != kStatusSuccess ? sent : WaitForAcknowledge();
}

// The counterpart of VMAnswered for a single device. The caller reads Reply() only when this
// returns kStatusSuccess.
StatusWord QvNetRavelleSession::DeviceAnswered(std::uint8_t deviceClass, std::uint8_t code,
                                               std::uint16_t info, const RequestPayload& payload) {
    const StatusWord sent = SendToDevice(deviceClass, code, payload);
    return sent != kStatusSuccess ? sent : WaitForAnswer(StatusClass_Info, info);
}

StatusWord QvNetRavelleSession::MatrixAcknowledged(std::uint8_t code,
                                                   const RequestPayload& payload) {
    return DeviceAcknowledged(kDeviceClassMatrix, code, payload);
}

StatusWord QvNetRavelleSession::MatrixAnswered(std::uint8_t code, std::uint16_t info,
                                               const RequestPayload& payload) {
    return DeviceAnswered(kDeviceClassMatrix, code, info, payload);
}

// Sends an answer of type 33 under the transaction number of the request it belongs to. The
// payload may be null, as the two error answers below show.
PktResult QvNetRavelleSession::SendRavelleAnswer(std::uint32_t destination,
                                                 std::uint8_t statusClass,
                                                 std::uint16_t statusNumber, std::uint32_t tid,
                                                 const PacketBuffer* payload) {
    return SendAnswer(destination, kPacketDomainRavelle, kRavelleMessageAnswer, statusClass,
                      statusNumber, tid, payload);
}

PktResult QvNetRavelleSession::TxBadPacketAnswer(std::uint32_t destination, std::uint32_t tid) {
    return SendRavelleAnswer(destination, StatusClass_Error, kRavelleBadPacket, tid, nullptr);
}

PktResult QvNetRavelleSession::TxRequestFailedAnswer(std::uint32_t destination,
                                                     std::uint32_t tid) {
    return SendRavelleAnswer(destination, StatusClass_Error, kRavelleRequestFailed, tid, nullptr);
}

// ---------------------------------------------------------------------------
// Requests to virtual matrices.

StatusWord QvNetRavelleSession::TxSwitchRequest(std::span<const std::uint16_t> inputs,
                                                std::span<const std::uint16_t> outputs) {
    // The limit holds for both lists together, since they share one payload: 32 channels make 4 +
    // 64 = 68 bytes. Two inputs and three outputs are sent as 2, 3, the inputs and then the
    // outputs, 14 bytes in all.
    if (inputs.size() + outputs.size() > kMaxSwitchChannels) return kStatusPacketOverflow;
    RequestPayload p;
    ByteWriter& w = p.Write();
    w.U16BE(static_cast<std::uint16_t>(inputs.size()));
    w.U16BE(static_cast<std::uint16_t>(outputs.size()));
    for (const std::uint16_t c : inputs) w.U16BE(c);
    for (const std::uint16_t c : outputs) w.U16BE(c);
    return VMAcknowledged(VMRequest_Switch, p);
}

StatusWord QvNetRavelleSession::TxRouteRequest(std::uint16_t input,
                                               std::span<const std::uint16_t> outputs) {
    // Each packet repeats the one input, which leaves 31 of the 32 channels for outputs. Seventy
    // outputs go out as three requests with 31, 31 and 8.
    const std::uint16_t inputs[1] = {input};
    std::size_t at = 0;
    StatusWord status = kStatusSuccess;
    do {  // an empty list still goes out once
        const std::size_t n = std::min(kMaxRouteOutputs, outputs.size() - at);
        status = TxSwitchRequest(inputs, outputs.subspan(at, n));
        at += n;
    } while (status == kStatusSuccess && at < outputs.size());
    return status;
}

StatusWord QvNetRavelleSession::TxOutputStatusRequest(std::uint16_t output,
                                                      std::uint16_t& input) {
    // The request carries the counts 0 and 1 and then the output, so it asks about a single
    // output. The answer must name one entry, the input and the same output again.
    RequestPayload p;
    p.Write().U16BE(0);
    p.Write().U16BE(1);
    p.Write().U16BE(output);
    const StatusWord status = VMAnswered(VMRequest_OutputStatus, RavelleInfo_MasterStatus, p);
    if (status != kStatusSuccess) return status;
    ByteReader r(Reply().Payload());
    std::uint8_t one = 0;
    std::uint16_t routed = 0;
    std::uint16_t echoed = 0;
    if (!r.U8(one) || !r.U16BE(routed) || !r.U16BE(echoed) || one != 1 || echoed != output) {
        return kStatusUnexpectedValue;
    }
    // The caller's variable is written only after the answer has passed its checks, so it keeps
    // its old value on each failure.
    input = routed;
    return status;
}

StatusWord QvNetRavelleSession::TxOutputListStatusRequest(std::span<const std::uint16_t> outputs,
                                                          std::span<std::uint16_t> inputs) {
    // Sends one request for each output, so the time grows with the list. The first failure stops
    // it: if the third output fails, the first two inputs are already stored and the rest are
    // untouched.
    if (inputs.size() < outputs.size()) return kStatusBadValue;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const StatusWord status = TxOutputStatusRequest(outputs[i], inputs[i]);
        if (status != kStatusSuccess) return status;
    }
    return kStatusSuccess;
}

// The index in the table is the output's number, and the size of the table decides how many
// outputs are asked for. An empty table succeeds without sending. A failure leaves the entries
// before it filled.
StatusWord QvNetRavelleSession::TxAllOutputStatusRequest(std::span<std::uint16_t> inputs) {
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const StatusWord status = TxOutputStatusRequest(static_cast<std::uint16_t>(i), inputs[i]);
        if (status != kStatusSuccess) return status;
    }
    return kStatusSuccess;
}

// Shared by the three selector methods below. The answer repeats selector and item before its
// count, and a mismatch is refused so that values of another item are not taken for these.
StatusWord QvNetRavelleSession::GetSystemAttribute(std::uint8_t selector, std::uint16_t item,
                                                   std::vector<std::uint16_t>& values) {
    RequestPayload p;
    p.Write().U8(selector);
    p.Write().U16BE(item);
    const StatusWord status = VMAnswered(VMRequest_SystemAttribute, RavelleInfo_SystemAttribute, p);
    if (status != kStatusSuccess) return status;
    ByteReader r(Reply().Payload());
    std::uint8_t echoedSelector = 0;
    std::uint16_t echoedItem = 0;
    std::uint8_t count = 0;
    if (!r.U8(echoedSelector) || !r.U16BE(echoedItem) || !r.U8(count) ||
        echoedSelector != selector || echoedItem != item) {
        return kStatusUnexpectedValue;
    }
    // Reached only when the head is complete and matches, so the caller's list stays as it was on
    // failure.
    values = ReadValueList(r, count);
    return status;
}

StatusWord QvNetRavelleSession::TxGetSystemAttribute0Request(std::uint16_t item,
                                                             std::vector<std::uint16_t>& values) {
    return GetSystemAttribute(0, item, values);
}

StatusWord QvNetRavelleSession::TxGetSystemAttribute1Request(std::uint16_t item,
                                                             std::vector<std::uint16_t>& values) {
    return GetSystemAttribute(1, item, values);
}

StatusWord QvNetRavelleSession::TxGetSystemAttribute2Request(std::uint16_t item,
                                                             std::vector<std::uint16_t>& values) {
    return GetSystemAttribute(2, item, values);
}

// One request code serves inputs and outputs; only the place of the count tells them apart. Five
// inputs begin with 5, 0 and five outputs with 0, 5. An empty list passes the check and is sent
// with both counts 0.
StatusWord QvNetRavelleSession::Release(bool outputs, std::span<const std::uint16_t> channels) {
    if (channels.size() > kMaxReleaseChannels) return kStatusPacketOverflow;
    RequestPayload p;
    CountedList(p.Write(), outputs, channels);
    return VMAcknowledged(VMRequest_Release, p);
}

StatusWord QvNetRavelleSession::TxReleaseInputsRequest(std::span<const std::uint16_t> inputs) {
    return Release(false, inputs);
}

StatusWord QvNetRavelleSession::TxReleaseOutputsRequest(std::span<const std::uint16_t> outputs) {
    return Release(true, outputs);
}

// Returns as soon as the request has been sent, so success does not mean that a matrix has acted
// on it. Numbers above 63 are refused before the address is looked at.
StatusWord QvNetRavelleSession::SendUnanswered(std::uint8_t code, std::uint16_t value) {
    if (value > kMaxPresetNumber) return kStatusBadValue;
    const std::uint32_t destination = GetDestination();
    // SendToVM cannot be used here, as it accepts group addresses only, while these requests may
    // also go to kAllMatricesAddress.
    if (!IsGroupAddress(destination) && destination != kAllMatricesAddress) {
        return kStatusSocketMismatch;
    }
    std::uint8_t bytes[2];
    ByteWriter(bytes).U16BE(value);
    const PacketBuffer payload(bytes, sizeof bytes);
    return SendGroupRequest(kPacketDomainRavelle, kRavelleMessageRequest, code, &payload);
}

StatusWord QvNetRavelleSession::TxRecallPresetRequest(std::uint16_t preset) {
    return SendUnanswered(VMRequest_RecallPreset, preset);
}

// In contrast to TxRecallPresetRequest, this takes a list, waits for the acknowledgement and needs
// a group address. The count always goes in the second field, as for released outputs.
StatusWord QvNetRavelleSession::TxRecallLocalPresetsRequest(
    std::span<const std::uint16_t> presets) {
    if (presets.size() > kMaxReleaseChannels) return kStatusPacketOverflow;
    RequestPayload p;
    CountedList(p.Write(), true, presets);
    return VMAcknowledged(VMRequest_RecallLocalPresets, p);
}

// The request has no payload; its code says everything.
StatusWord QvNetRavelleSession::TxClearAllRoutesRequest() {
    return VMAcknowledged(VMRequest_ClearAllRoutes, RequestPayload{});
}

// Reads one page of the outputs that an input feeds. firstOutput works as a cursor: it goes in as
// the output to start from and comes out as the start of the next page. It does not move when
// nothing was stored.
StatusWord QvNetRavelleSession::GetInputStatusPage(std::uint16_t input,
                                                   std::span<std::uint16_t> outputs,
                                                   std::uint32_t& count,
                                                   std::uint16_t& firstOutput) {
    count = 0;
    RequestPayload p;
    p.Write().U16BE(input);
    p.Write().U16BE(firstOutput);
    const StatusWord status = VMAnswered(VMRequest_InputStatus, RavelleInfo_MasterInputStatus, p);
    if (status != kStatusSuccess) return status;
    ByteReader r(Reply().Payload());
    std::uint16_t echoed = 0;
    std::uint8_t entries = 0;
    if (!r.U16BE(echoed) || !r.U8(entries) || echoed != input) return kStatusUnexpectedValue;
    // The result can exceed the room in the table, so count is capped at what was stored and the
    // excess is reported as kStatusBufferOverflow.
    const std::size_t held = ReadValuesInto(r, entries, outputs);
    count = static_cast<std::uint32_t>(std::min(held, outputs.size()));
    // The next page starts behind the last output stored: after 40 it starts at 41. This relies on
    // the answer listing outputs in rising order.
    if (count > 0) firstOutput = static_cast<std::uint16_t>(outputs[count - 1] + 1);
    return held > outputs.size() ? kStatusBufferOverflow : status;
}

// Collects the pages into one table. With 70 outputs and enough room the pages hold 33, 33 and 4,
// and the short third page ends the loop. With exactly 33 outputs a second, empty page is needed
// to see the end.
StatusWord QvNetRavelleSession::TxInputStatusRequest(std::uint16_t input,
                                                     std::span<std::uint16_t> outputs,
                                                     std::uint32_t& count) {
    count = 0;
    std::uint16_t first = 0;
    for (;;) {
        std::uint32_t page = 0;
        // Each page writes behind the entries already stored, and first carries the cursor from
        // page to page. On failure count still tells how many entries are valid.
        const StatusWord status = GetInputStatusPage(input, outputs.subspan(count), page, first);
        count += page;
        // A full table ends the reading with the page's status; a short page
        // is the last one.
        if (status != kStatusSuccess || count == outputs.size() || page < kInputStatusPage) {
            return status;
        }
    }
}

// One value is sent for the whole list of channels. The count has a single byte, which the limit
// of 33 always fits.
StatusWord QvNetRavelleSession::TxSetVolumeRequest(std::span<const std::uint16_t> channels,
                                                   std::uint8_t level, std::uint8_t side,
                                                   std::uint16_t value) {
    if (channels.size() > kMaxVolumeChannels) return kStatusPacketOverflow;
    RequestPayload p;
    ByteWriter& w = p.Write();
    w.U8(level);
    w.U8(side);
    w.U16BE(value);
    w.U8(static_cast<std::uint8_t>(channels.size()));
    for (const std::uint16_t c : channels) w.U16BE(c);
    return VMAcknowledged(VMRequest_SetVolume, p);
}

// The answer must repeat side and channel before its level is accepted; value is left alone
// otherwise.
StatusWord QvNetRavelleSession::TxGetVolumeRequest(std::uint16_t channel, std::uint8_t side,
                                                   std::uint16_t& value) {
    RequestPayload p;
    p.Write().U8(side);
    p.Write().U16BE(channel);
    const StatusWord status = VMAnswered(VMRequest_GetVolume, RavelleInfo_GainStatus, p);
    if (status != kStatusSuccess) return status;
    ByteReader r(Reply().Payload());
    std::uint8_t echoedSide = 0;
    std::uint16_t echoedChannel = 0;
    std::uint16_t level = 0;
    if (!r.U8(echoedSide) || !r.U16BE(echoedChannel) || !r.U16BE(level) || echoedSide != side ||
        echoedChannel != channel) {
        return kStatusUnexpectedValue;
    }
    value = level;
    return status;
}

// Uses the head of a switch request with one input and no outputs, 1, 0 and the input, under a
// request code of its own.
StatusWord QvNetRavelleSession::TxRouteToAllRequest(std::uint16_t input) {
    RequestPayload p;
    p.Write().U16BE(1);
    p.Write().U16BE(0);
    p.Write().U16BE(input);
    return VMAcknowledged(VMRequest_RouteToAll, p);
}

// Reads one name from a virtual matrix or from a single enclosure. Payload and answer have the
// same form for both; only the request code and the way of sending differ, and the session's
// address decides.
StatusWord QvNetRavelleSession::TxGetNamespaceRequest(std::uint8_t selector, std::uint16_t index,
                                                      std::uint16_t subindex, std::string& text) {
    RequestPayload p;
    p.Write().U8(selector);
    p.Write().U16BE(index);
    p.Write().U16BE(subindex);
    const StatusWord status =
        IsGroupAddress(GetDestination())
            ? VMAnswered(VMRequest_GetNamespace, RavelleInfo_NamespaceElement, p)
            : MatrixAnswered(MatrixRequest_GetNamespace, RavelleInfo_NamespaceElement, p);
    if (status != kStatusSuccess) return status;
    ByteReader r(Reply().Payload());
    // The five bytes before the text are passed over without being compared. A shorter answer is
    // refused, and one of exactly five bytes gives an empty text.
    if (!r.Skip(5)) return kStatusUnexpectedValue;
    const auto rest = r.Rest();
    text.assign(rest.begin(), std::find(rest.begin(), rest.end(), std::uint8_t{0}));
    return status;
}

StatusWord QvNetRavelleSession::TxGetSourceChannelNameRequest(std::uint16_t index,
                                                              std::uint16_t subindex,
                                                              std::string& text) {
    return TxGetNamespaceRequest(NamespaceSelector_SourceChannels, index, subindex, text);
}

StatusWord QvNetRavelleSession::TxGetDestinationChannelNameRequest(std::uint16_t index,
                                                                   std::uint16_t subindex,
                                                                   std::string& text) {
    return TxGetNamespaceRequest(NamespaceSelector_DestinationChannels, index, subindex, text);
}

// Reads the list in several answers. Each request names the number of presets already stored as
// its position, so after 40 entries the next one asks from 40. count is set on each way out and
// covers entries stored before a failure.
StatusWord QvNetRavelleSession::TxAvailablePresetsRequest(std::uint8_t kind,
                                                          std::span<std::uint16_t> presets,
                                                          std::uint32_t& count) {
    std::size_t stored = 0;
    StatusWord status = kStatusSuccess;
    for (;;) {
        RequestPayload p;
        p.Write().U8(kind);
        p.Write().U16BE(static_cast<std::uint16_t>(stored));
        status = VMAnswered(VMRequest_AvailablePresets, RavelleInfo_AvailablePresets, p);
        if (status != kStatusSuccess) break;
        ByteReader r(Reply().Payload());
        std::uint8_t echoed = 0;
        std::uint8_t entries = 0;
        if (!r.U8(echoed) || echoed != kind || !r.Skip(2) || !r.U8(entries)) {
            status = kStatusUnexpectedValue;
            break;
        }
        const std::size_t held = ReadValuesInto(r, entries, presets.subspan(stored));
        // An empty answer marks the end of the list. A table that is exactly full therefore still
        // costs one more request, which tells a complete list from one that does not fit.
        if (held == 0) break;
        // The table has been filled to its end, so count is its full size and the status tells the
        // caller that there were more presets.
        if (held > presets.size() - stored) {
            count = static_cast<std::uint32_t>(presets.size());
            return kStatusBufferOverflow;
        }
        stored += held;
        if (kind == 1) break;  // one answer holds them all
    }
    count = static_cast<std::uint32_t>(stored);
    return status;
}

// Goes the way of a preset recall: the value is limited to 63 and no acknowledgement is awaited.
StatusWord QvNetRavelleSession::TxVMCode18Request(std::uint16_t value) {
    return SendUnanswered(VMRequest_Code18, value);
}

// On a group address the request is empty and vm is not used, as the address already names the
// virtual matrix. An enclosure is sent the number instead. Both answers have the same record.
StatusWord QvNetRavelleSession::TxGetVMInfoRequest(std::uint16_t vm, QvNetVMInfo& info) {
    RequestPayload p;
    StatusWord status = kStatusSuccess;
    if (IsGroupAddress(GetDestination())) {
        status = VMAnswered(VMRequest_GetVMInfo, RavelleInfo_MatrixInfo, p);
    } else {
        p.Write().U16BE(vm);
        status = MatrixAnswered(MatrixRequest_GetVMInfo, RavelleInfo_MatrixInfo, p);
    }
    if (status != kStatusSuccess) return status;
    // info changes only when the answer reaches the name; a shorter one leaves it as it was.
    auto decoded = QvNetVMInfo::Decode(Reply().Payload());
    if (!decoded) return kStatusUnexpectedValue;
    info = std::move(*decoded);
    return status;
}

// A single count covers both lists, so they must be equally long. The bytes all come first and the
// values after them, not in pairs. With 22 items the payload is 5 + 22 + 44 = 71 bytes.
StatusWord QvNetRavelleSession::TxVMCode24Request(std::uint8_t kind, std::uint8_t second,
                                                  std::uint16_t item,
                                                  std::span<const std::uint8_t> bytes,
                                                  std::span<const std::uint16_t> values) {
    if (values.size() != bytes.size()) return kStatusBadValue;
    if (bytes.size() > kMaxCode24Items) return kStatusPacketOverflow;
    RequestPayload p;
    ByteWriter& w = p.Write();
    w.U8(kind);
    w.U8(second);
    w.U16BE(item);
    w.U8(static_cast<std::uint8_t>(bytes.size()));
    w.Bytes(bytes);
    for (const std::uint16_t v : values) w.U16BE(v);
    return VMAcknowledged(VMRequest_Code24, p);
}

// The A and B forms differ only in the second byte, 1 here and 0 in the other.
StatusWord QvNetRavelleSession::TxVMCode24ARequest(std::uint8_t kind, std::uint16_t item,
                                                   std::span<const std::uint8_t> bytes,
                                                   std::span<const std::uint16_t> values) {
    return TxVMCode24Request(kind, 1, item, bytes, values);
}

StatusWord QvNetRavelleSession::TxVMCode24BRequest(std::uint8_t kind, std::uint16_t item,
                                                   std::span<const std::uint8_t> bytes,
                                                   std::span<const std::uint16_t> values) {
    return TxVMCode24Request(kind, 0, item, bytes, values);
}

// Sends a list of bytes and gets one 16-bit value for each. values may be larger than the list;
// only as many entries as there are bytes are written.
StatusWord QvNetRavelleSession::TxEqStatusRequest(std::uint8_t kind, std::uint8_t second,
                                                  std::uint16_t item,
                                                  std::span<const std::uint8_t> bytes,
                                                  std::span<std::uint16_t> values) {
    if (bytes.size() > kMaxEqStatusItems) return kStatusPacketOverflow;
    if (values.size() < bytes.size()) return kStatusBadValue;
    const auto count = static_cast<std::uint8_t>(bytes.size());
    RequestPayload p;
    ByteWriter& w = p.Write();
    w.U8(kind);
    w.U8(second);
    w.U16BE(item);
    w.U8(count);
    w.Bytes(bytes);
    const StatusWord status = VMAnswered(VMRequest_EqStatus, RavelleInfo_EqStatus, p);
    if (status != kStatusSuccess) return status;
    ByteReader r(Reply().Payload());
    std::uint8_t echoedKind = 0;
    std::uint8_t echoedSecond = 0;
    std::uint16_t echoedItem = 0;
    std::uint8_t echoedCount = 0;
    // The answer repeats the head and the byte list before the values. The list is skipped without
    // being compared. With three items, three bytes are skipped and at least six must remain.
    if (!r.U8(echoedKind) || !r.U8(echoedSecond) || !r.U16BE(echoedItem) || !r.U8(echoedCount) ||
        echoedKind != kind || echoedSecond != second || echoedItem != item ||
        echoedCount != count || !r.Skip(count) || r.Remaining() < 2u * count) {
        return kStatusUnexpectedValue;
    }
    // The length was checked above, so these reads cannot run out and their results are dropped.
    // Checking first also means that values is either filled for all items or not touched.
    for (std::size_t i = 0; i < count; ++i) (void)r.U16BE(values[i]);
    return status;
}

StatusWord QvNetRavelleSession::TxEqStatusARequest(std::uint8_t kind, std::uint16_t item,
                                                   std::span<const std::uint8_t> bytes,
                                                   std::span<std::uint16_t> values) {
    return TxEqStatusRequest(kind, 1, item, bytes, values);
}

StatusWord QvNetRavelleSession::TxEqStatusBRequest(std::uint8_t kind, std::uint16_t item,
                                                   std::span<const std::uint8_t> bytes,
                                                   std::span<std::uint16_t> values) {
    return TxEqStatusRequest(kind, 0, item, bytes, values);
}

// The limit of 67 keeps the count within its byte. An empty list is accepted and sent with a count
// of 0.
StatusWord QvNetRavelleSession::TxVMCode26Request(std::uint8_t a, std::uint8_t b,
                                                  std::uint16_t item,
                                                  std::span<const std::uint8_t> bytes) {
    if (bytes.size() > kMaxCode26Bytes) return kStatusPacketOverflow;
    RequestPayload p;
    ByteWriter& w = p.Write();
    w.U8(a);
    w.U8(b);
    w.U16BE(item);
    w.U8(static_cast<std::uint8_t>(bytes.size()));
    w.Bytes(bytes);
    return VMAcknowledged(VMRequest_Code26, p);
}

StatusWord QvNetRavelleSession::TxBalanceStatusRequest(std::uint8_t kind, std::uint16_t item,
                                                       std::span<std::uint8_t> bytes,
                                                       std::uint32_t& length) {
    RequestPayload p;
    p.Write().U8(kind);
    p.Write().U16BE(item);
    const StatusWord status = VMAnswered(VMRequest_BalanceStatus, RavelleInfo_BalanceStatus, p);
    if (status != kStatusSuccess) return status;
    ByteReader r(Reply().Payload());
    std::uint8_t echoedKind = 0;
    std::uint16_t echoedItem = 0;
    std::uint8_t named = 0;
    if (!r.U8(echoedKind) || !r.U16BE(echoedItem) || !r.U8(named) || echoedKind != kind ||
        echoedItem != item) {
        return kStatusUnexpectedValue;
    }
    const auto rest = r.Rest();
    // The answer may name more bytes than it holds, so the smaller number counts: with 10 named
    // and 6 left, no more than 6 are copied.
    const std::size_t copied = CopyInto(rest.first(std::min<std::size_t>(named, rest.size())), bytes);
    // Judged by the number the answer names. With 10 named and room for 4, the status is
    // kStatusPacketOverflow and length is the buffer's size, 4.
    if (named > bytes.size()) {
        length = static_cast<std::uint32_t>(bytes.size());
        return kStatusPacketOverflow;
    }
    length = static_cast<std::uint32_t>(copied);
    return status;
}

StatusWord QvNetRavelleSession::TxOverrideVMFlagsRequest(std::uint16_t a, std::uint16_t b,
                                                         std::uint16_t c, std::uint16_t d,
                                                         std::uint16_t& flags) {
    RequestPayload p;
    // The four values fill eight bytes in the order of the parameters. Each Write() call goes on
    // with the same payload, so every value lands behind the one before.
    for (const std::uint16_t v : {a, b, c, d}) p.Write().U16BE(v);
    const StatusWord status =
        VMAnswered(VMRequest_OverrideVMFlags, RavelleInfo_OverrideVMFlags, p);
    if (status != kStatusSuccess) return status;
    ByteReader r(Reply().Payload());
    std::uint16_t answered = 0;
    if (!r.U16BE(answered)) return kStatusUnexpectedValue;
    // The caller's flags are replaced only when the answer holds a full 16-bit value.
    flags = answered;
    return status;
}

// This and the next method send nothing and return at once, whatever the session's address.
StatusWord QvNetRavelleSession::TxUnsupported1Request() { return kStatusUnsupportedOperation; }

StatusWord QvNetRavelleSession::TxUnsupported2Request() { return kStatusUnsupportedOperation; }

}  // namespace qv
