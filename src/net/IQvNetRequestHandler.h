#pragma once
// The handler of core requests addressed to the program when it plays a
// device: each operation gets the requester's address and the request's
// transaction id first. A session's group-request handler receives queries
// through OnQuery. Every operation does nothing unless overridden.

#include <cstdint>
#include <span>
#include <string_view>

#include "net/QvNetDeviceInfo.h"

namespace qv {

class IQvNetRequestHandler {
public:
    virtual ~IQvNetRequestHandler() = default;
    virtual void OnDeviceInfoRequest(std::uint32_t /*source*/, std::uint32_t /*tid*/) {}
    virtual void OnGetDateTimeRequest(std::uint32_t, std::uint32_t) {}
    virtual void OnSetDateTimeRequest(std::uint32_t, std::uint32_t, const QvNetTime&) {}
    virtual void OnCode3Request(std::uint32_t, std::uint32_t) {}
    virtual void OnPingRequest(std::uint32_t, std::uint32_t) {}
    virtual void OnProtocolSupportRequest(std::uint32_t, std::uint32_t) {}
    virtual void OnRebootRequest(std::uint32_t, std::uint32_t) {}
    virtual void OnSetPasswordRequest(std::uint32_t, std::uint32_t, std::uint8_t /*selector*/,
                                      std::uint8_t /*kind*/,
                                      std::span<const std::uint8_t> /*password*/) {}
    virtual void OnCode9Request(std::uint32_t, std::uint32_t, std::uint16_t) {}
    virtual void OnCode11Request(std::uint32_t, std::uint32_t, std::uint16_t) {}
    virtual void OnCode12Request(std::uint32_t, std::uint32_t) {}
    virtual void OnCode13Request(std::uint32_t, std::uint32_t) {}
    virtual void OnSetNameRequest(std::uint32_t, std::uint32_t, std::string_view /*name*/) {}
    virtual void OnPublishRequest(std::uint32_t, std::uint32_t, std::uint16_t /*item*/) {}
    virtual void OnCode16Request(std::uint32_t, std::uint32_t) {}
    virtual void OnPublishLeaseRequest(std::uint32_t, std::uint32_t, std::uint16_t /*interval*/,
                                       std::uint8_t /*verbosity*/) {}
    virtual void OnRenewPublishLeaseRequest(std::uint32_t, std::uint32_t, std::uint32_t /*leaseId*/,
                                            std::uint16_t /*interval*/) {}
    virtual void OnReleasePublishLeaseRequest(std::uint32_t, std::uint32_t,
                                              std::uint32_t /*leaseId*/) {}
    virtual void OnResourceIdRequest(std::uint32_t, std::uint32_t, std::uint32_t /*resource*/,
                                     std::uint16_t /*item*/, std::uint8_t /*verbosity*/,
                                     std::uint32_t /*interval*/) {}
    virtual void OnReleaseResourceIdRequest(std::uint32_t, std::uint32_t,
                                            std::uint32_t /*resource*/, std::uint16_t /*item*/) {}
    virtual void OnPublishDiagnosticRequest(std::uint32_t, std::uint32_t, std::uint16_t /*item*/,
                                            std::uint8_t /*selector*/) {}
    virtual void OnQuery(std::uint32_t /*source*/, std::uint32_t /*destination*/,
                         std::uint32_t /*tid*/) {}
};

}  // namespace qv
