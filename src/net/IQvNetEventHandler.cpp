#include "net/IQvNetEventHandler.h"

#include <algorithm>
#include <vector>

#include "foundation/StatusWord.h"
#include "net/QvNetCoreProtocol.h"

namespace qv {
namespace {

// The count byte at the start of a payload and as many 32-bit values after it
// as it names and the payload holds.
std::vector<std::uint32_t> CountedValues(QvNetPayload payload) {
    std::vector<std::uint32_t> values;
    if (payload.empty()) return values;
    const std::size_t held = (payload.size() - 1) / 4;
    const std::size_t count = std::min<std::size_t>(payload[0], held);
    for (std::size_t i = 0; i < count; ++i) {
        values.push_back(ReadBigEndian32(payload.data() + 1 + 4 * i));
    }
    return values;
}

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
            if (!payload.empty()) handler.OnBindingStatus(CountedValues(payload));
            break;
        case CoreInfo_ProtocolSupport:
            if (!payload.empty()) {
                std::vector<ProtocolPair> pairs;
                const std::size_t count =
                    std::min<std::size_t>(payload[0], (payload.size() - 1) / 2);
                for (std::size_t i = 0; i < count; ++i) {
                    pairs.emplace_back(payload[1 + 2 * i], payload[2 + 2 * i]);
                }
                handler.OnProtocolSupport(pairs);
            }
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
            if (payload.size() >= 6) {
                handler.OnLease(ReadBigEndian32(payload.data()),
                                ReadBigEndian16(payload.data() + 4));
            }
            break;
        case CoreInfo_ResourceIdGranted:
            if (payload.size() >= 11) {
                handler.OnResourceIdGranted(ReadBigEndian32(payload.data()),
                                            ReadBigEndian16(payload.data() + 4), payload[6],
                                            ReadBigEndian32(payload.data() + 7));
            }
            break;
        case CoreInfo_PublishDiagnostic:
            if (payload.size() >= 5) {
                handler.OnPublishDiagnostic(ReadBigEndian16(payload.data()), payload[2], payload[3],
                                            payload[4], payload.subspan(5));
            }
            break;
        default:
            break;
    }
}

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
            handler.OnAlarms(CountedValues(payload));
            break;
        default:
            handler.OnStatus(statusClass, statusNumber);
            break;
    }
}

}  // namespace qv
