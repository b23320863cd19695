#pragma once
// The core requests (domain 0, type 64), one operation each. Every operation
// answers a status word: 0xFF000000 on success, a session status
// (SessionStatus.h) or the status the device answered. Requests to a single
// node refuse a group destination with 0xFF020001 and the query refuses a
// node destination; nothing is sent then, nor when the payload does not fit
// one packet (0xFF028003).

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "foundation/StatusWord.h"
#include "net/IQvNetEventHandler.h"
#include "net/QvNetDeviceInfo.h"

namespace qv {

class QvNetQueryHandler;

class IQvNetRequestRefinement {
public:
    virtual ~IQvNetRequestRefinement() = default;
    // Code 0; the answer (0, 1) goes to the handler's Dispatch.
    [[nodiscard]] virtual StatusWord TxDeviceInfoRequest(QvNetQueryHandler& handler) = 0;
    // Code 0 as a group request; every answer (0, 1) within the window of the
    // given number of seconds goes to the handler's Dispatch, and so does
    // every one the link has received and not yet handed up when the window
    // closes (unless the handler stopped listening).
    [[nodiscard]] virtual StatusWord TxQueryRequest(QvNetQueryHandler& handler,
                                                    std::uint32_t seconds) = 0;
    // Code 1, answer (0, 2).
    [[nodiscard]] virtual StatusWord TxGetDateTimeRequest(QvNetTime& time) = 0;
    // Code 2 with the 8-byte time record; acknowledged.
    [[nodiscard]] virtual StatusWord TxSetDateTimeRequest(const QvNetTime& time) = 0;
    [[nodiscard]] virtual StatusWord TxCode3Request() = 0;
    [[nodiscard]] virtual StatusWord TxPingRequest() = 0;
    // Code 6: the count and the ids (at least one).
    [[nodiscard]] virtual StatusWord TxSetBindingsRequest(std::span<const std::uint32_t> ids) = 0;
    // Code 7, answer (0, 5): the (domain, request type) pairs, as many as the
    // count byte names and the answer holds.
    [[nodiscard]] virtual StatusWord TxProtocolSupportRequest(std::vector<ProtocolPair>& pairs) = 0;
    [[nodiscard]] virtual StatusWord TxRebootRequest() = 0;
    // Code 10: selector, kind, length and the password bytes.
    [[nodiscard]] virtual StatusWord TxSetPasswordRequest(
        std::uint8_t selector, std::uint8_t kind, std::span<const std::uint8_t> password) = 0;
    // Code 14: the name and its zero, at most 24 bytes (else 0xFF020002).
    [[nodiscard]] virtual StatusWord TxSetNameRequest(std::string_view name) = 0;
    // Code 15, answer (0, 8).
    [[nodiscard]] virtual StatusWord TxPublishRequest(std::uint16_t item) = 0;
    // Code 15; the answers (0, 7) up to the completion (0, 8) are gathered
    // into the buffer (cut to its size, the last byte copied made zero);
    // length ← the bytes copied. 0xFF020007 when fewer bytes than the buffer
    // holds were copied.
    [[nodiscard]] virtual StatusWord TxPublishDataRequest(std::uint16_t item,
                                                          std::span<std::uint8_t> buffer,
                                                          std::uint32_t& length) = 0;
    [[nodiscard]] virtual StatusWord TxCode16Request() = 0;
    // Code 18, answer (0, 9).
    [[nodiscard]] virtual StatusWord TxPublishLeaseRequest(std::uint32_t& leaseId,
                                                           std::uint16_t& interval,
                                                           std::uint8_t verbosity) = 0;
    // Code 19, answer (0, 9) echoing the lease id.
    [[nodiscard]] virtual StatusWord TxRenewPublishLeaseRequest(std::uint32_t leaseId,
                                                                std::uint16_t& interval) = 0;
    [[nodiscard]] virtual StatusWord TxReleasePublishLeaseRequest(std::uint32_t leaseId) = 0;
    // Code 21, answer (0, 10) echoing resource and item.
    [[nodiscard]] virtual StatusWord TxResourceIdRequest(std::uint32_t resource, std::uint16_t item,
                                                         std::uint8_t& verbosity,
                                                         std::uint32_t& interval) = 0;
    [[nodiscard]] virtual StatusWord TxReleaseResourceIdRequest(std::uint32_t resource,
                                                                std::uint16_t item) = 0;
    // Code 23; the pieces (0, 11) are gathered into the buffer with a zero
    // after the data; length ← the bytes copied.
    [[nodiscard]] virtual StatusWord TxPublishDiagnosticRequest(std::uint16_t item,
                                                                std::uint8_t selector,
                                                                std::span<std::uint8_t> buffer,
                                                                std::uint32_t& length) = 0;
};

}  // namespace qv
