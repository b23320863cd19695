/*
 * Declares the device's half of the core exchange as pure virtual operations, which an
 * implementation turns into packets. A pair such as (0, 2) is the status class and number of the
 * answer, the values by which DispatchCoreEvent picks a handler call on the requester's side.
 * Class 0 carries results, class 1 warnings and class 2 errors. One call may send several packets:
 * a diagnostic block of 130 bytes, for example, needs at least three pieces.
 */
#pragma once
// The core answers a session sends when the program plays a device. Each
// answers the destination (the requester) with the request's transaction id;
// the result is the chain's result of the send.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "net/PktResult.h"
#include "net/QvNetDeviceInfo.h"

namespace qv {

class IQvNetEventRefinement {
public:
    virtual ~IQvNetEventRefinement() = default;
    // An acknowledgement (kind 1, type 64) without payload.
    virtual PktResult TxAcknowledgeAnswer(std::uint32_t destination, std::uint32_t tid) = 0;
    // (0, 1): the record (name cut to 22 characters) and, when given, 6 bytes
    // of device-specific data.
    virtual PktResult TxDeviceInfoAnswer(
        std::uint32_t destination, std::uint32_t tid, const QvNetDeviceInfo& info,
        std::optional<std::span<const std::uint8_t, 6>> deviceData) = 0;
    virtual PktResult TxTimeAnswer(std::uint32_t destination, std::uint32_t tid,
                                   const QvNetTime& time) = 0;  // (0, 2)
    virtual PktResult TxAnnounceBootEvent(std::uint32_t destination, std::uint32_t tid) = 0;
    // Takes a single id, while OnBindingStatus on the requester's side takes a list read from a
    // counted payload.
    virtual PktResult TxBindingStatusAnswer(std::uint32_t destination, std::uint32_t tid,
                                            std::uint32_t binding) = 0;  // (0, 4)
    // Takes no list: the (domain, request type) pairs that the requester decodes have to come from
    // the implementation.
    virtual PktResult TxProtocolSupportAnswer(std::uint32_t destination,
                                              std::uint32_t tid) = 0;  // (0, 5)
    virtual PktResult TxSelfTestCompleteEvent(std::uint32_t destination, std::uint32_t tid,
                                              std::uint16_t value) = 0;  // (0, 6)
    // The text and its zero in pieces (0, 7), then the empty completion (0, 8).
    virtual PktResult TxPublishAnswer(std::uint32_t destination, std::uint32_t tid,
                                      std::string_view text) = 0;
    // Serves both the lease request (code 18) and its renewal (code 19). For a renewal, leaseId
    // must be the one received, because that answer echoes it.
    virtual PktResult TxPublishLeaseAnswer(std::uint32_t destination, std::uint32_t tid,
                                           std::uint32_t leaseId,
                                           std::uint16_t interval) = 0;  // (0, 9)
    // The resource and item must repeat the request's values, because the answer to code 21 echoes
    // them. Verbosity and interval are non-const references in TxResourceIdRequest, so the values
    // granted can differ from those asked for.
    virtual PktResult TxResourceIdGrantedAnswer(std::uint32_t destination, std::uint32_t tid,
                                                std::uint32_t resource, std::uint16_t item,
                                                std::uint8_t verbosity,
                                                std::uint32_t interval) = 0;  // (0, 10)
    // The block in pieces (0, 11) of at most 63 bytes behind a piece header.
    virtual PktResult TxPublishDiagnosticAnswer(std::uint32_t destination, std::uint32_t tid,
                                                std::uint16_t item, std::uint8_t selector,
                                                std::span<const std::uint8_t> block) = 0;
    virtual PktResult TxBufferOverflowWarning(std::uint32_t destination,
                                              std::uint32_t tid) = 0;  // (1, 1)
    // DispatchCoreEvent makes a warning call for number 1 only, so this answer reaches a
    // requester's event handler as OnAcknowledge alone, and so does number 4 below.
    virtual PktResult TxRpsFailureWarning(std::uint32_t destination,
                                          std::uint32_t tid) = 0;  // (1, 2)
    virtual PktResult TxResourceIdMinIntervalWarning(std::uint32_t destination,
                                                     std::uint32_t tid) = 0;  // (1, 4)
    // Carries the same pair as TxBufferOverflowWarning, so a receiver cannot tell the two apart by
    // their status.
    virtual PktResult TxBufferOverflowWarning2(std::uint32_t destination,
                                               std::uint32_t tid) = 0;  // (1, 1)
    // Numbers 1 to 7 of the error class lead to OnError1 to OnError7 on the receiving side; this
    // one leads to OnError1.
    virtual PktResult TxBadPacketAnswer(std::uint32_t destination,
                                        std::uint32_t tid) = 0;  // (2, 1)
    virtual PktResult TxRequestFailedAnswer(std::uint32_t destination,
                                            std::uint32_t tid) = 0;  // (2, 2)
    // (2, 3) to (2, 7).
    virtual PktResult TxHostUnavailableAnswer(std::uint32_t destination, std::uint32_t tid) = 0;
    virtual PktResult TxUnknownRequestAnswer(std::uint32_t destination, std::uint32_t tid) = 0;
    virtual PktResult TxUnsupportedRequestAnswer(std::uint32_t destination, std::uint32_t tid) = 0;
    virtual PktResult TxDeviceMismatchAnswer(std::uint32_t destination, std::uint32_t tid) = 0;
    virtual PktResult TxObsoleteRequestAnswer(std::uint32_t destination, std::uint32_t tid) = 0;
    // (2, 11) to (2, 19).
    virtual PktResult TxMinLeaseIntervalAnswer(std::uint32_t destination, std::uint32_t tid) = 0;
    // The range follows the order of declaration, which makes this (2, 12). Numbers 11 to 19 have
    // no case in DispatchError, so an event handler sees just OnAcknowledge; the requester learns
    // the reason from the status word its request operation answers.
    virtual PktResult TxNoAvailableResourceIdAnswer(std::uint32_t destination,
                                                    std::uint32_t tid) = 0;
    virtual PktResult TxNoAllocatedResourceIdAnswer(std::uint32_t destination,
                                                    std::uint32_t tid) = 0;
    virtual PktResult TxConflictingVerbosityAnswer(std::uint32_t destination,
                                                   std::uint32_t tid) = 0;
    virtual PktResult TxMinTimeIntervalAnswer(std::uint32_t destination, std::uint32_t tid) = 0;
    virtual PktResult TxRidTaskOverflowAnswer(std::uint32_t destination, std::uint32_t tid) = 0;
    virtual PktResult TxSystemTaskOverflowAnswer(std::uint32_t destination, std::uint32_t tid) = 0;
    virtual PktResult TxRidTaskRegisteredAnswer(std::uint32_t destination, std::uint32_t tid) = 0;
    // Ninth and last of the range that starts at TxMinLeaseIntervalAnswer, hence (2, 19).
    virtual PktResult TxNoTaskRegisteredAnswer(std::uint32_t destination, std::uint32_t tid) = 0;
    // Does nothing.
    virtual PktResult TxLastAnswer(std::uint32_t destination, std::uint32_t tid) = 0;
};

}  // namespace qv
