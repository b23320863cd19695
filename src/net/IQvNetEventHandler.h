#pragma once
// The receiver of core messages that a session hands on (set with
// QvNetSession::SetEventHandler). DispatchCoreEvent decodes one received core
// acknowledgement or answer into its calls; counts and records are read only
// as far as the payload holds them, and a record too short for its call
// leads to no call. Every operation does nothing unless overridden; the ones
// marked as never called are not reached by the decoding.

#include <cstdint>
#include <span>

#include "net/IQvNetRxProtocol.h"
#include "net/QvNetCoreProtocol.h"
#include "net/QvNetDeviceInfo.h"

namespace qv {

class IQvNetEventHandler {
public:
    virtual ~IQvNetEventHandler() = default;
    virtual void OnAcknowledge(std::uint32_t /*source*/, std::uint32_t /*transactionId*/) {}
    virtual void OnDeviceInfo(std::uint32_t /*source*/, const QvNetDeviceInfo&) {}
    virtual void OnTime(const QvNetTime&) {}
    virtual void OnBindingStatus(std::span<const std::uint32_t> /*ids*/) {}
    virtual void OnProtocolSupport(std::span<const ProtocolPair>) {}
    virtual void OnSelfTestComplete() {}
    virtual void OnPublish(QvNetPayload /*data*/) {}
    virtual void OnPublishComplete() {}
    virtual void OnLease(std::uint32_t /*leaseId*/, std::uint16_t /*interval*/) {}
    virtual void OnResourceIdGranted(std::uint32_t /*resource*/, std::uint16_t /*item*/,
                                     std::uint8_t /*verbosity*/, std::uint32_t /*interval*/) {}
    virtual void OnPublishDiagnostic(std::uint16_t /*item*/, std::uint8_t /*selector*/,
                                     std::uint8_t /*pieceNumber*/, std::uint8_t /*pieceCount*/,
                                     QvNetPayload /*data*/) {}
    virtual void OnWarning1() {}
    virtual void OnWarning2() {}  // never called
    virtual void OnWarning3() {}  // never called
    virtual void OnWarning4() {}  // never called
    virtual void OnError1() {}
    virtual void OnError2() {}
    virtual void OnError3() {}
    virtual void OnError4() {}
    virtual void OnError5() {}
    virtual void OnError6() {}
    virtual void OnError7() {}
    virtual void OnError11() {}  // OnError11-OnError19: never called
    virtual void OnError12() {}
    virtual void OnError13() {}
    virtual void OnError14() {}
    virtual void OnError15() {}
    virtual void OnError16() {}
    virtual void OnError17() {}
    virtual void OnError18() {}
    virtual void OnError19() {}
    virtual void OnAlarms(std::span<const std::uint32_t> /*values*/) {}
    virtual void OnPanic() {}  // never called
    virtual void OnStatus(std::uint8_t /*statusClass*/, std::uint16_t /*statusNumber*/) {}
};

// A received core message of the given kind (1 or 2) for the handler: an
// acknowledgement of type 64 is one OnAcknowledge; an answer of type 65 is
// OnAcknowledge and then the call its status names.
void DispatchCoreEvent(IQvNetEventHandler& handler, const QvNetMessage& message, std::uint8_t kind,
                       std::uint8_t statusClass, std::uint16_t statusNumber, QvNetPayload payload);

}  // namespace qv
