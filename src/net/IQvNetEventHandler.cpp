/*
 * Turns one received core message into calls on an IQvNetEventHandler. DispatchCoreEvent filters
 * by kind and type, reports the transaction and then chooses by status class; DispatchInfo and
 * DispatchError go on by status number. Payloads are decoded just before the call and nothing is
 * kept between messages, so the order of calls follows the order in which messages are passed in.
 */
#include "net/IQvNetEventHandler.h"

#include "foundation/StatusWord.h"
#include "net/QvNetCoreProtocol.h"

namespace qv {
namespace {

// Where a decoder returns an optional, a payload it rejects is dropped without notice to the
// handler. The decoded records are locals of their branch, so a handler that needs one after its
// call must copy it.
void DispatchInfo(IQvNetEventHandler& handler, std::uint32_t source, std::uint16_t number,
                  QvNetPayload payload) {
    switch (number) {
        case CoreInfo_DeviceInfo:
            if (const auto info = QvNetDeviceInfo::Decode(payload)) {
                handler.OnDeviceInfo(source, *info);
            }
            break;
        case CoreInfo_Time:
            if (const auto time = QvNetTime::Decode(payload)) handler.OnTime(*time);
            break;
        case CoreInfo_BindingStatus:
            // An empty payload makes no call here, whereas the alarm branch of DispatchCoreEvent
            // calls OnAlarms whatever the payload holds.
            if (!payload.empty()) handler.OnBindingStatus(DecodeCountedValues(payload));
            break;
        case CoreInfo_ProtocolSupport:
            if (const auto pairs = DecodeProtocolPairs(payload)) handler.OnProtocolSupport(*pairs);
            break;
        case CoreInfo_SelfTestComplete:
            handler.OnSelfTestComplete();
            break;
        case CoreInfo_Publish:
            handler.OnPublish(payload);
            break;
        case CoreInfo_PublishComplete:
            handler.OnPublishComplete();
            break;
        case CoreInfo_PublishLease:
            if (const auto lease = DecodeLease(payload)) {
                handler.OnLease(lease->leaseId, lease->interval);
            }
            break;
        case CoreInfo_ResourceIdGranted:
            if (const auto grant = DecodeResourceIdGrant(payload)) {
                handler.OnResourceIdGranted(grant->resource, grant->item, grant->verbosity,
                                            grant->interval);
            }
            break;
        case CoreInfo_PublishDiagnostic:
            if (const auto piece = DecodeDiagnosticPiece(payload)) {
                handler.OnPublishDiagnostic(piece->item, piece->selector, piece->number,
                                            piece->count, piece->data);
            }
            break;
        default:
            break;
    }
}

// Numbers outside 1 to 7 make no call: an error answer with number 11 has OnAcknowledge as its one
// call.
void DispatchError(IQvNetEventHandler& handler, std::uint16_t number) {
    switch (number) {
        case 1:
            handler.OnError1();
            break;
        case 2:
            handler.OnError2();
            break;
        case 3:
            handler.OnError3();
            break;
        case 4:
            handler.OnError4();
            break;
        case 5:
            handler.OnError5();
            break;
        case 6:
            handler.OnError6();
            break;
        case 7:
            handler.OnError7();
            break;
        default:
            break;
    }
}

}  // namespace

void DispatchCoreEvent(IQvNetEventHandler& handler, const QvNetMessage& message, std::uint8_t kind,
                       std::uint8_t statusClass, std::uint16_t statusNumber, QvNetPayload payload) {
    if (kind == kPacketKindAcknowledge) {
        if (message.type == kCoreMessageRequest) {
            handler.OnAcknowledge(message.source, message.transactionId);
        }
        return;
    }
    if (kind != kPacketKindAnswer || message.type != kCoreMessageAnswer) return;
    // This comes before the status is looked at, so the handler learns that the transaction was
    // answered even when the payload is rejected or the number has no call.
    handler.OnAcknowledge(message.source, message.transactionId);
    switch (statusClass) {
        case StatusClass_Info:
            DispatchInfo(handler, message.source, statusNumber, payload);
            break;
        case StatusClass_Warning:
            if (statusNumber == 1) handler.OnWarning1();
            break;
        case StatusClass_Error:
            DispatchError(handler, statusNumber);
            break;
        case StatusClass_Alarm:
            handler.OnAlarms(DecodeCountedValues(payload));
            break;
        default:
            // Takes the classes not named above, with their raw class and number. An unlisted
            // number within a named class does not come here.
            handler.OnStatus(statusClass, statusNumber);
            break;
    }
}

}  // namespace qv
