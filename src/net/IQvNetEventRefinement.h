#pragma once
// The core answers a session sends when the program plays a device. Each
// answers the destination (the requester) with the request's transaction id;
// the result is the chain's result code of the send.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "net/QvNetDeviceInfo.h"

namespace qv {

class IQvNetEventRefinement {
public:
    virtual ~IQvNetEventRefinement() = default;
    // An acknowledgement (kind 1, type 64) without payload.
    virtual std::uint32_t TxAcknowledgeAnswer(std::uint32_t destination, std::uint32_t tid) = 0;
    // (0, 1): the record (name cut to 22 characters) and, when given, 6 bytes
    // of device-specific data.
    virtual std::uint32_t TxDeviceInfoAnswer(
        std::uint32_t destination, std::uint32_t tid, const QvNetDeviceInfo& info,
        std::optional<std::span<const std::uint8_t, 6>> deviceData) = 0;
    virtual std::uint32_t TxTimeAnswer(std::uint32_t destination, std::uint32_t tid,
                                       const QvNetTime& time) = 0;  // (0, 2)
    virtual std::uint32_t TxAnnounceBootEvent(std::uint32_t destination, std::uint32_t tid) = 0;
    virtual std::uint32_t TxBindingStatusAnswer(std::uint32_t destination, std::uint32_t tid,
                                                std::uint32_t binding) = 0;  // (0, 4)
    virtual std::uint32_t TxProtocolSupportAnswer(std::uint32_t destination,
                                                  std::uint32_t tid) = 0;  // (0, 5)
    virtual std::uint32_t TxSelfTestCompleteEvent(std::uint32_t destination, std::uint32_t tid,
                                                  std::uint16_t value) = 0;  // (0, 6)
    // The text and its zero in pieces (0, 7), then the empty completion (0, 8).
    virtual std::uint32_t TxPublishAnswer(std::uint32_t destination, std::uint32_t tid,
                                          std::string_view text) = 0;
    virtual std::uint32_t TxPublishLeaseAnswer(std::uint32_t destination, std::uint32_t tid,
                                               std::uint32_t leaseId,
                                               std::uint16_t interval) = 0;  // (0, 9)
    virtual std::uint32_t TxResourceIdGrantedAnswer(std::uint32_t destination, std::uint32_t tid,
                                                    std::uint32_t resource, std::uint16_t item,
                                                    std::uint8_t verbosity,
                                                    std::uint32_t interval) = 0;  // (0, 10)
    // The block in pieces (0, 11) of at most 63 bytes behind a piece header.
    virtual std::uint32_t TxPublishDiagnosticAnswer(std::uint32_t destination, std::uint32_t tid,
                                                    std::uint16_t item, std::uint8_t selector,
                                                    std::span<const std::uint8_t> block) = 0;
    virtual std::uint32_t TxBufferOverflowWarning(std::uint32_t destination,
                                                  std::uint32_t tid) = 0;  // (1, 1)
    virtual std::uint32_t TxRpsFailureWarning(std::uint32_t destination,
                                              std::uint32_t tid) = 0;  // (1, 2)
    virtual std::uint32_t TxResourceIdMinIntervalWarning(std::uint32_t destination,
                                                         std::uint32_t tid) = 0;  // (1, 4)
    virtual std::uint32_t TxBufferOverflowWarning2(std::uint32_t destination,
                                                   std::uint32_t tid) = 0;  // (1, 1)
    virtual std::uint32_t TxBadPacketAnswer(std::uint32_t destination,
                                            std::uint32_t tid) = 0;  // (2, 1)
    virtual std::uint32_t TxRequestFailedAnswer(std::uint32_t destination,
                                                std::uint32_t tid) = 0;  // (2, 2)
    // (2, 3) to (2, 7).
    virtual std::uint32_t TxHostUnavailableAnswer(std::uint32_t destination, std::uint32_t tid) = 0;
    virtual std::uint32_t TxUnknownRequestAnswer(std::uint32_t destination, std::uint32_t tid) = 0;
    virtual std::uint32_t TxUnsupportedRequestAnswer(std::uint32_t destination,
                                                     std::uint32_t tid) = 0;
    virtual std::uint32_t TxDeviceMismatchAnswer(std::uint32_t destination, std::uint32_t tid) = 0;
    virtual std::uint32_t TxObsoleteRequestAnswer(std::uint32_t destination, std::uint32_t tid) = 0;
    // (2, 11) to (2, 19).
    virtual std::uint32_t TxMinLeaseIntervalAnswer(std::uint32_t destination,
                                                   std::uint32_t tid) = 0;
    virtual std::uint32_t TxNoAvailableResourceIdAnswer(std::uint32_t destination,
                                                        std::uint32_t tid) = 0;
    virtual std::uint32_t TxNoAllocatedResourceIdAnswer(std::uint32_t destination,
                                                        std::uint32_t tid) = 0;
    virtual std::uint32_t TxConflictingVerbosityAnswer(std::uint32_t destination,
                                                       std::uint32_t tid) = 0;
    virtual std::uint32_t TxMinTimeIntervalAnswer(std::uint32_t destination, std::uint32_t tid) = 0;
    virtual std::uint32_t TxRidTaskOverflowAnswer(std::uint32_t destination, std::uint32_t tid) = 0;
    virtual std::uint32_t TxSystemTaskOverflowAnswer(std::uint32_t destination,
                                                     std::uint32_t tid) = 0;
    virtual std::uint32_t TxRidTaskRegisteredAnswer(std::uint32_t destination,
                                                    std::uint32_t tid) = 0;
    virtual std::uint32_t TxNoTaskRegisteredAnswer(std::uint32_t destination,
                                                   std::uint32_t tid) = 0;
    // Does nothing.
    virtual std::uint32_t TxLastAnswer(std::uint32_t destination, std::uint32_t tid) = 0;
};

}  // namespace qv
