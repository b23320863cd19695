#pragma once
// What a client learns of the product-family messages (domain 1) a session
// receives: one call per message, decoded into host order. Lists and texts
// point into the received packet and are valid only during the call. Calls
// come on the driver's receive thread under the router and socket locks:
// they must not block nor send requests that wait for replies on the same
// link. Every operation does nothing unless overridden.

#include <cstdint>
#include <span>
#include <string_view>

#include "net/QvNetRavelleProtocol.h"

namespace qv {

class IQvNetZoEventHandler {
public:
    using Values = std::span<const std::uint16_t>;
    using Bytes = std::span<const std::uint8_t>;

    virtual ~IQvNetZoEventHandler() = default;
    // Every acknowledgement (type 32), and every event before its status.
    virtual void OnAcknowledge() {}
    // (0, 2): per 32-bit entry the low 16 bits of its node address (bits
    // 8-23) and its tag (bits 0-7).
    virtual void OnVMHeartbeat(Values /*nodes*/, Bytes /*tags*/, std::uint8_t /*flag*/) {}
    // (0, 4) and (0, 5), only when byte 0 is 1: bytes 3-4, then bytes 1-2.
    virtual void OnMasterStatus(std::uint16_t /*output*/, std::uint16_t /*input*/) {}
    virtual void OnSlaveStatus(std::uint32_t /*source*/, std::uint16_t /*output*/,
                               std::uint16_t /*input*/) {}
    // (0, 6): 16-bit values at 0, 2, 4, 6, 8 and 14, byte 16, 32-bit 17, name 21.
    virtual void OnMatrixInfo(std::uint16_t /*vm*/, std::uint16_t /*sources*/,
                              std::uint16_t /*destinations*/, std::uint16_t /*signals*/,
                              std::uint16_t /*participants*/, std::uint16_t /*flags*/,
                              std::uint8_t /*priority*/, std::uint32_t /*master*/,
                              std::string_view /*name*/) {}
    virtual void OnMasterInputStatus(std::uint16_t /*input*/, Values /*outputs*/) {}  // (0, 8)
    virtual void OnSlaveInputStatus(std::uint32_t /*source*/, std::uint16_t /*input*/,
                                    Values /*outputs*/) {}  // (0, 9)
    // (0, 10), (0, 11), (0, 12) as kinds 0, 1, 2.
    virtual void OnSlots(std::uint8_t /*kind*/, std::uint8_t /*first*/, Values /*values*/) {}
    virtual void OnKeyMapping(std::uint16_t /*kind*/, std::uint16_t /*key*/,
                              std::uint16_t /*target*/) {}  // (0, 13)
    virtual void OnLinkTable(std::uint8_t /*kind*/, std::uint16_t /*start*/, Values /*values*/) {}
    virtual void OnBraidwayNodeState(std::uint8_t /*a*/, std::uint8_t /*b*/, std::uint16_t /*c*/,
                                     std::uint16_t /*d*/, Values /*values*/) {}
    virtual void OnBraidwayMetrics(std::uint8_t /*kind*/, const QvNetBraidwayMetrics& /*m*/) {}
    virtual void OnNamespaceElement(std::uint8_t /*selector*/, std::uint16_t /*index*/,
                                    std::uint16_t /*subindex*/, std::string_view /*text*/) {}
    virtual void OnGainStatus(std::uint16_t /*channel*/, std::uint8_t /*side*/,
                              std::uint16_t /*value*/) {}
    // (0, 19) as side 0, (0, 20) as side 1.
    virtual void OnVMChannel(std::uint8_t /*side*/, std::uint16_t /*vm*/,
                             std::uint16_t /*channel*/, Values /*values*/) {}
    virtual void OnSerialPortSettings(const QvNetSerialPortSettings& /*settings*/) {}
    virtual void OnAvailablePresets(std::uint8_t /*kind*/, Values /*presets*/) {}
    // (0, 23): the pairs as (first, second) 16-bit values one after the other.
    virtual void OnLocalPreset(std::uint16_t /*vm*/, std::uint16_t /*preset*/,
                               Values /*pairs*/) {}
    virtual void OnReplication(const QvNetReplication& /*replication*/) {}
    virtual void OnElementBinding(std::uint16_t /*selector*/, std::uint16_t /*element*/,
                                  Bytes /*record*/) {}
    virtual void OnClearAllRoutes() {}
    virtual void OnChangeToAll(std::uint16_t /*value*/) {}
    virtual void OnSignalProcessing(std::uint8_t /*kind*/, std::uint16_t /*a*/,
                                    std::uint16_t /*b*/, std::uint16_t /*c*/,
                                    std::uint8_t /*shape*/, Bytes /*bytes*/) {}
    virtual void OnEqStatus(std::uint8_t /*kind*/, std::uint16_t /*item*/, Bytes /*bytes*/,
                            Values /*values*/) {}
    virtual void OnBalanceStatus(std::uint8_t /*kind*/, std::uint16_t /*item*/,
                                 Bytes /*bytes*/) {}
    virtual void OnSystemAttribute(std::uint8_t /*selector*/, std::uint16_t /*item*/,
                                   Values /*values*/) {}
    virtual void OnMatrixFlags(std::uint8_t /*matrix*/, std::uint32_t /*flags*/) {}
    virtual void OnSlotEeprom(std::uint8_t /*slot*/, std::uint16_t /*address*/,
                              Bytes /*bytes*/) {}
    virtual void OnAspiConversionFactor(std::uint8_t /*factor*/) {}
    virtual void OnStringData(std::uint8_t /*a*/, std::uint8_t /*b*/, std::uint16_t /*item*/,
                              std::uint16_t /*piece*/, std::uint16_t /*pieces*/,
                              Bytes /*data*/) {}
    virtual void OnOverrideVMFlags(std::uint16_t /*flags*/) {}
    virtual void OnInfo41(std::uint8_t /*kind*/, std::uint16_t /*item*/, std::uint8_t /*sub*/,
                          std::uint16_t /*piece*/, std::uint16_t /*pieces*/,
                          std::uint8_t /*length*/, Bytes /*data*/) {}
    // Warnings (class 1) 1-5.
    virtual void OnNoSocketWarning() {}
    virtual void OnBadCableWarning() {}
    virtual void OnBadCableCountWarning() {}
    virtual void OnObsoleteWarning() {}
    virtual void OnSyncTimeoutWarning() {}
    // Errors (class 2) 1-14.
    virtual void OnTimeoutError() {}
    virtual void OnRequestFailedError() {}
    virtual void OnDeviceMismatchError() {}
    virtual void OnUnknownRequestError() {}
    virtual void OnBadPacketError() {}
    virtual void OnInvalidNamespaceError() {}
    virtual void OnUnsupportedRequestError() {}
    virtual void OnResourceAllocatedError() {}
    virtual void OnSyncTimeoutError() {}
    virtual void OnSlaveTimeoutError() {}
    virtual void OnBufferOverflowError() {}
    virtual void OnConfigurationError() {}
    virtual void OnUnnamedElementError() {}
    virtual void OnNetworkTimeoutError() {}
    // Any other status.
    virtual void OnStatus(std::uint8_t /*statusClass*/, std::uint16_t /*statusNumber*/) {}
};

// The silent handler.
class QvNetZoEventHandler : public IQvNetZoEventHandler {};

// Decodes one product-family answer or event into one call of the handler.
// A message whose counts name more than it holds calls nothing.
void DecodeZoStatus(IQvNetZoEventHandler& handler, std::uint32_t source, std::uint8_t statusClass,
                    std::uint16_t statusNumber, std::span<const std::uint8_t> payload);

}  // namespace qv
