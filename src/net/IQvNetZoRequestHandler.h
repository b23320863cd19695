#pragma once
// The product-family requests (domain 1) addressed to the program when it
// plays a device, decoded into host order. Group-request operations get the
// VM number (the low 16 bits of the destination) and the transaction id
// first; direct-request operations the requester's address and the
// transaction id. Lists and texts point into the received packet or the
// decoder's own arrays and are valid only during the call. Every operation
// does nothing unless overridden.

#include <cstdint>
#include <span>
#include <string_view>

#include "net/QvNetDeviceInfo.h"
#include "net/QvNetRavelleProtocol.h"

namespace qv {

class IQvNetZoRequestHandler {
public:
    using Values = std::span<const std::uint16_t>;
    using Bytes = std::span<const std::uint8_t>;
    using Id = std::uint32_t;   // VM number or source
    using Tid = std::uint32_t;  // transaction id

    virtual ~IQvNetZoRequestHandler() = default;

    // Virtual-matrix requests (group requests).
    virtual void OnRouteRequest(Id, Tid, std::uint16_t /*input*/, Values /*outputs*/) {}
    virtual void OnSwitchRequest(Id, Tid, Values /*inputs*/, Values /*outputs*/) {}  // 0
    virtual void OnOutputStatusRequest(Id, Tid, std::uint16_t /*output*/) {}
    virtual void OnOutputListStatusRequest(Id, Tid, Values /*outputs*/) {}  // 1
    virtual void OnAllOutputStatusRequest(Id, Tid, std::uint16_t /*count*/) {}
    virtual void OnReleaseInputsRequest(Id, Tid, Values /*inputs*/) {}    // 2
    virtual void OnReleaseOutputsRequest(Id, Tid, Values /*outputs*/) {}  // 2
    virtual void OnRecallLocalPresetsRequest(Id, Tid, Values /*presets*/) {}  // 4
    virtual void OnRouteToAllRequest(Id, Tid, std::uint16_t /*input*/) {}     // 14
    // 12: level byte, value, channels.
    virtual void OnSetInputVolumeRequest(Id, Tid, std::uint8_t /*level*/, std::uint16_t /*value*/,
                                         Values /*channels*/) {}
    virtual void OnSetOutputVolumeRequest(Id, Tid, std::uint8_t /*level*/, std::uint16_t /*value*/,
                                          Values /*channels*/) {}
    virtual void OnGetInputVolumeRequest(Id, Tid, std::uint16_t /*channel*/) {}   // 13
    virtual void OnGetOutputVolumeRequest(Id, Tid, std::uint16_t /*channel*/) {}  // 13
    virtual void OnClearAllRoutesRequest(Id, Tid) {}                              // 8
    virtual void OnInputStatusRequest(Id, Tid, std::uint16_t /*input*/,
                                      std::uint16_t /*firstOutput*/) {}       // 10
    virtual void OnAvailablePresetsRequest(Id, Tid, std::uint16_t /*start*/) {}  // 16
    virtual void OnReserved17Request(Id, Tid) {}
    virtual void OnReserved18Request(Id, Tid) {}
    // Group 15 and matrix 21.
    virtual void OnGetNamespaceRequest(Id, Tid, std::uint8_t /*selector*/, std::uint16_t /*index*/,
                                       std::uint16_t /*subindex*/) {}
    virtual void OnReserved20Request(Id, Tid) {}
    virtual void OnReserved21Request(Id, Tid) {}
    // Group 6; matrix 23 with the VM number asked for in place of the source.
    virtual void OnGetVMInfoRequest(Id, Tid) {}
    // Group 3, with the whole destination address.
    virtual void OnRecallPresetRequest(Id, Tid, std::uint16_t /*preset*/) {}
    virtual void OnGroupCode9Request(Id, Tid, Values /*first*/, Values /*second*/) {}
    virtual void OnGroupCode11FirstRequest(Id, Tid, Values /*list*/) {}
    virtual void OnGroupCode11SecondRequest(Id, Tid, Values /*list*/) {}
    virtual void OnGroupCode18Request(Id, Tid, std::uint16_t /*value*/) {}
    virtual void OnVMCode24Request(Id, Tid, std::uint8_t /*kind*/, std::uint16_t /*item*/,
                                   Bytes /*bytes*/, Values /*values*/) {}
    virtual void OnReserved29Request(Id, Tid) {}
    virtual void OnEqStatusRequest(Id, Tid, std::uint8_t /*kind*/, std::uint16_t /*item*/,
                                   Bytes /*bytes*/) {}  // 25
    virtual void OnReserved31Request(Id, Tid) {}
    virtual void OnVMCode26Request(Id, Tid, std::uint8_t /*a*/, std::uint8_t /*b*/,
                                   std::uint16_t /*item*/, Bytes /*bytes*/) {}
    virtual void OnBalanceStatusRequest(Id, Tid, std::uint8_t /*kind*/, std::uint16_t /*item*/) {}
    virtual void OnGetSystemAttribute0Request(Id, Tid, std::uint16_t /*item*/) {}  // 21
    virtual void OnGetSystemAttribute1Request(Id, Tid, std::uint16_t /*item*/) {}
    virtual void OnGetSystemAttribute2Request(Id, Tid, std::uint16_t /*item*/) {}

    // Requests to any device (class 0).
    virtual void OnSetElementBindingRequest(Id, Tid, std::uint16_t /*selector*/,
                                            std::uint16_t /*element*/, Bytes /*record*/) {}
    virtual void OnGetElementBindingRequest(Id, Tid, std::uint16_t /*selector*/,
                                            std::uint16_t /*element*/, Bytes /*record*/) {}
    virtual void OnSetMonitorDisplayStringRequest(Id, Tid, std::string_view /*text*/,
                                                  std::uint8_t /*a*/, std::uint8_t /*b*/,
                                                  std::uint16_t /*c*/, std::uint16_t /*d*/,
                                                  std::uint16_t /*e*/) {}
    virtual void OnClearCacheRequest(Id, Tid, std::uint8_t /*kind*/, std::uint16_t /*item*/) {}

    // Requests to matrix enclosures (class 1).
    virtual void OnSetVMAttributesRequest(Id, Tid, Bytes /*fields*/) {}  // 0
    // 1 and 2: vm, channel, the values and what follows them (the name).
    virtual void OnDefineSourceChannelRequest(Id, Tid, std::uint16_t /*vm*/,
                                              std::uint16_t /*channel*/, Values /*values*/,
                                              Bytes /*rest*/) {}
    virtual void OnDefineDestinationChannelRequest(Id, Tid, std::uint16_t /*vm*/,
                                                   std::uint16_t /*channel*/, Values /*values*/,
                                                   Bytes /*rest*/) {}
    virtual void OnClearVMTablesRequest(Id, Tid) {}  // 3
    virtual void OnConfigureSerialPortRequest(Id, Tid,
                                              const QvNetSerialPortSettings& /*settings*/) {}
    virtual void OnClearLinkTableRequest(Id, Tid) {}  // 5
    virtual void OnMatrixCode6Request(Id, Tid) {}     // 6
    // 7 by selector: count (values.size()), offset, values.
    virtual void OnSetFrontLinkTableRequest(Id, Tid, std::uint16_t /*offset*/, Values /*v*/) {}
    virtual void OnSetBackLinkTableRequest(Id, Tid, std::uint16_t /*offset*/, Values /*v*/) {}
    virtual void OnSetLinkTable2Request(Id, Tid, std::uint16_t /*offset*/, Values /*v*/) {}
    virtual void OnSetLinkTable3Request(Id, Tid, std::uint16_t /*offset*/, Values /*v*/) {}
    virtual void OnBoardInfoRequest(Id, Tid, std::uint8_t /*kind*/, std::uint8_t /*slot*/) {}
    // 8: the pairs as (first, second) values one after the other.
    virtual void OnDefineLocalPresetRequest(Id, Tid, std::uint16_t /*vm*/, std::uint16_t /*preset*/,
                                            Values /*pairs*/) {}
    virtual void OnMatrixCode11Request(Id, Tid) {}
    virtual void OnMatrixCode12Request(Id, Tid, std::uint16_t, std::uint16_t, std::uint16_t) {}
    virtual void OnMatrixCode13Request(Id, Tid, std::uint16_t, std::uint16_t, std::uint16_t) {}
    virtual void OnMatrixCode14Request(Id, Tid, std::uint16_t, std::uint16_t, std::uint16_t) {}
    // 15 by kind.
    virtual void OnGetLinkTable0Request(Id, Tid, std::uint16_t /*start*/) {}
    virtual void OnGetLinkTable1Request(Id, Tid, std::uint16_t /*start*/) {}
    virtual void OnGetLinkTable2Request(Id, Tid, std::uint16_t /*start*/) {}
    virtual void OnGetLinkTable3Request(Id, Tid, std::uint16_t /*start*/) {}
    // 16 by byte 0: b, c, d.
    virtual void OnGetBraidwayNodeState0Request(Id, Tid, std::uint8_t, std::uint16_t,
                                                std::uint16_t) {}
    virtual void OnGetBraidwayNodeState1Request(Id, Tid, std::uint8_t, std::uint16_t,
                                                std::uint16_t) {}
    // 17 by kind.
    virtual void OnGetBraidwayMetrics0Request(Id, Tid) {}
    virtual void OnGetBraidwayMetrics1Request(Id, Tid) {}
    virtual void OnSetMatrixDimensionsRequest(Id, Tid, std::uint16_t, std::uint16_t,
                                              std::uint16_t) {}  // 18
    virtual void OnMatrixCode10Request(Id, Tid) {}
    // 19: the total pair count, the piece's offset and its pairs.
    virtual void OnDefineLargeLocalPresetRequest(Id, Tid, std::uint16_t /*vm*/,
                                                 std::uint16_t /*preset*/, std::uint16_t /*count*/,
                                                 std::uint16_t /*offset*/, Values /*pairs*/) {}
    virtual void OnSetNamespaceRequest(Id, Tid, std::uint8_t /*selector*/, std::uint16_t /*index*/,
                                       std::uint16_t /*subindex*/, std::string_view /*text*/) {}
    virtual void OnHeartbeatRequest(Id, Tid) {}  // 22
    virtual void OnReserved71Request(Id, Tid) {}
    // 24 by side.
    virtual void OnGetSourceChannelDefinitionRequest(Id, Tid, std::uint16_t /*vm*/,
                                                     std::uint16_t /*channel*/) {}
    virtual void OnGetDestinationChannelDefinitionRequest(Id, Tid, std::uint16_t /*vm*/,
                                                          std::uint16_t /*channel*/) {}
    virtual void OnGetSerialPortSettingsRequest(Id, Tid, std::uint8_t /*port*/) {}  // 25
    virtual void OnGetLocalPresetDefinitionRequest(Id, Tid, std::uint16_t /*vm*/,
                                                   std::uint16_t /*preset*/,
                                                   std::uint16_t /*offset*/) {}  // 26
    virtual void OnClearNamespaceRequest(Id, Tid) {}     // 30
    virtual void OnClearLocalPresetsRequest(Id, Tid) {}  // 31
    virtual void OnGetSignalProcessingRequest(Id, Tid, std::uint8_t /*kind*/, std::uint16_t /*a*/,
                                              std::uint16_t /*b*/, std::uint16_t /*c*/,
                                              std::uint8_t /*shape*/) {}  // 41
    virtual void OnSetSignalProcessingRequest(Id, Tid, std::uint8_t /*kind*/, std::uint16_t /*a*/,
                                              std::uint16_t /*b*/, std::uint16_t /*c*/,
                                              std::uint8_t /*shape*/, Bytes /*bytes*/) {}  // 40
    virtual void OnGetStringDataRequest(Id, Tid, std::uint8_t /*a*/, std::uint8_t /*b*/,
                                        std::uint16_t /*item*/) {}  // 42
    // 43: offset, piece number, piece count, the piece's text.
    virtual void OnSetDynamicDiscoveryRequest(Id, Tid, std::uint8_t /*a*/, std::uint8_t /*b*/,
                                              std::uint16_t /*item*/, std::uint16_t /*offset*/,
                                              std::uint16_t /*piece*/, std::uint16_t /*pieces*/,
                                              std::string_view /*text*/) {}
    virtual void OnOverrideVMFlagsRequest(Id, Tid, std::uint16_t, std::uint16_t, std::uint16_t,
                                          std::uint16_t) {}  // group 28
    virtual void OnSetMatrixFlagsRequest(Id, Tid, std::uint8_t /*matrix*/,
                                         std::uint32_t /*flags*/) {}                // 32
    virtual void OnGetMatrixFlagsRequest(Id, Tid, std::uint8_t /*matrix*/) {}      // 33
    virtual void OnSetSlotEepromRequest(Id, Tid, std::uint8_t /*slot*/, std::uint16_t /*address*/,
                                        Bytes /*bytes*/) {}  // 34
    virtual void OnGetSlotEepromRequest(Id, Tid, std::uint8_t /*slot*/, std::uint16_t /*address*/,
                                        std::uint8_t /*length*/) {}  // 35
    virtual void OnSetFragmentationReportingRequest(Id, Tid, bool /*on*/) {}  // 36
    virtual void OnMatrixCode37Request(Id, Tid, std::uint8_t /*value*/) {}   // 37
    virtual void OnGetAspiConversionFactorRequest(Id, Tid) {}                // 38
    virtual void OnGetPartitionListRequest(Id, Tid, std::uint16_t /*partition*/) {}  // 39
    // Any-class codes 4 and 5.
    virtual void OnWriteDataBlockRequest(Id, Tid, std::uint8_t /*kind*/, std::uint16_t /*item*/,
                                         std::uint8_t /*sub*/, std::uint16_t /*piece*/,
                                         std::uint16_t /*pieces*/, Bytes /*data*/) {}
    virtual void OnReadDataBlockRequest(Id, Tid, std::uint8_t /*kind*/, std::uint16_t /*item*/,
                                        std::uint8_t /*sub*/, bool /*subIsOne*/, Bytes /*data*/) {}
};

// The handler that takes every request and does nothing.
class QvNetZoRequestHandler : public IQvNetZoRequestHandler {};

}  // namespace qv
