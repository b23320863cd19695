/*
 * Declares two abstract interfaces between the code that wants something from a device and the
 * transport that carries it. IDeviceLink hands out an owned session for one destination; the
 * session turns each call into a request and answers how it went. A caller opens a session, may
 * set how long to wait for replies, sends one or several requests in a row, and lets go of the
 * session when done. Results of reads come back through reference and span parameters because the
 * return value is taken by the status. Neither interface holds data, so timing, buffering and link
 * state belong to the implementations.
 */
#pragma once
// The seam between the request layers and the device network: one session per
// request (IDeviceLinkSession) and the link it runs over (IDeviceLink). The
// program installs a DeviceLinkPlatform over the mediator and the socket
// manager; unit tests install a scripted link.
//
// The session operations carry the names and contracts of the session of the
// device network (QvNetRavelleSession): every one answers a status word.

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/StatusWord.h"
#include "net/AuthenticationSettings.h"
#include "net/CommunicationSettings.h"
#include "net/QvNetDeviceInfo.h"
#include "net/QvNetRavelleProtocol.h"

namespace qv {

// A forward declaration is enough here because the handler is only passed by reference; an
// implementation that calls into it needs the full type.
class QvNetQueryHandler;

// Request methods are marked nodiscard so that the compiler warns when a status is dropped. Look
// at the status before using an output parameter: the signatures promise nothing about outputs
// after a failure.
class IDeviceLinkSession {
public:
    // Sessions are owned through std::unique_ptr to this interface, so the destructor must be
    // virtual for the derived session to be torn down and its hold on the link released.
    virtual ~IDeviceLinkSession() = default;

    // Call it before the request it is meant for. The configurator sets it once per session, right
    // after opening, and then sends several requests under the same wait.
    virtual void SetResponseTimeout(std::chrono::milliseconds timeout) = 0;

    // Core requests.
    [[nodiscard]] virtual StatusWord TxPingRequest() = 0;
    [[nodiscard]] virtual StatusWord TxRebootRequest() = 0;
    // The handler is borrowed by reference, so it has to stay alive at least until the call
    // returns.
    [[nodiscard]] virtual StatusWord TxQueryRequest(QvNetQueryHandler& handler,
                                                    std::uint32_t seconds) = 0;
    [[nodiscard]] virtual StatusWord TxDeviceInfoRequest(QvNetQueryHandler& handler) = 0;
    // Fills one record for the caller, where TxDeviceInfoRequest above works through a handler
    // instead.
    [[nodiscard]] virtual StatusWord GetDeviceInfo(QvNetDeviceInfo& info) = 0;
    [[nodiscard]] virtual StatusWord TxGetDateTimeRequest(QvNetTime& time) = 0;

    // Product-family reads.
    [[nodiscard]] virtual StatusWord TxHearbeatRequest(std::span<std::uint16_t> nodes,
                                                       std::span<std::uint8_t> tags,
                                                       std::uint32_t& count) = 0;
    // The vector can grow to what the device sends, so no separate count is needed, unlike the
    // reads that fill a span.
    [[nodiscard]] virtual StatusWord TxBoardInfoRequest(std::uint8_t kind, std::uint8_t slot,
                                                        std::vector<std::uint16_t>& values) = 0;
    [[nodiscard]] virtual StatusWord TxGetSerialPortSettingsRequest(
        std::uint8_t port, QvNetSerialPortSettings& settings) = 0;
    [[nodiscard]] virtual StatusWord TxGetAspiConversionFactorRequest(std::uint8_t& factor) = 0;
    [[nodiscard]] virtual StatusWord TxGetReplicationLevelRequest(
        QvNetReplication& replication) = 0;
    [[nodiscard]] virtual StatusWord TxGetMatrixFlagsRequest(std::uint8_t matrix,
                                                             std::uint32_t& flags) = 0;
    [[nodiscard]] virtual StatusWord TxGetLevelKeyMappingRequest(std::uint8_t kind,
                                                                 std::uint16_t key,
                                                                 std::uint16_t& target) = 0;
    [[nodiscard]] virtual StatusWord TxGetVMInfoRequest(std::uint16_t vm, QvNetVMInfo& info) = 0;
    // A span has a fixed size and cannot show how much of it was filled, so the number of values
    // comes back separately in count. The other span reads below follow the same pattern.
    [[nodiscard]] virtual StatusWord TxGetChannelDefinitionRequest(std::uint8_t side,
                                                                   std::uint16_t vm,
                                                                   std::uint16_t channel,
                                                                   std::span<std::uint16_t> values,
                                                                   std::uint32_t& count) = 0;
    // The selector is a table number of DeviceNamespaceTable. Selector 136 with index 9 and
    // subindex 1, for example, addresses the name of a constituent of meta VM 9.
    [[nodiscard]] virtual StatusWord TxGetNamespaceRequest(std::uint8_t selector,
                                                           std::uint16_t index,
                                                           std::uint16_t subindex,
                                                           std::string& text) = 0;
    [[nodiscard]] virtual StatusWord TxAvailablePresetsRequest(std::uint8_t kind,
                                                               std::span<std::uint16_t> presets,
                                                               std::uint32_t& count) = 0;
    [[nodiscard]] virtual StatusWord TxGetLocalPresetDefinitionRequest(
        std::uint16_t vm, std::uint16_t preset, std::span<QvNetPresetPair> pairs,
        std::uint32_t& count) = 0;
    // The answer is split: the fixed part goes into read, the variable part into the caller's
    // bytes, with length as its size.
    [[nodiscard]] virtual StatusWord GetVMPartition(std::uint16_t partition, std::uint8_t a,
                                                    std::uint16_t c, bool direction,
                                                    QvNetPartitionRead& read,
                                                    std::span<std::uint8_t> bytes,
                                                    std::uint32_t& length) = 0;
    [[nodiscard]] virtual StatusWord GetPartitionList(std::uint16_t partition,
                                                      std::vector<std::uint8_t>& bytes) = 0;
    [[nodiscard]] virtual StatusWord TxGetMonitorDestination1Request(
        std::uint16_t element, QvNetMonitorDestination& destination) = 0;
    [[nodiscard]] virtual StatusWord TxGetMonitorDestination0Request(
        std::uint16_t element, QvNetMonitorDestination& destination) = 0;
    [[nodiscard]] virtual StatusWord TxGetBindingsRequest(std::span<std::uint32_t> ids,
                                                          std::uint32_t& count,
                                                          std::uint16_t element) = 0;
    [[nodiscard]] virtual StatusWord TxGetVMBindingRequest(std::uint16_t& vm, std::uint8_t& value,
                                                           std::uint16_t element) = 0;
    // The record is an output that may be resized, while requestRecord is read-only input; the two
    // stand next to each other and must not be swapped.
    [[nodiscard]] virtual StatusWord TxGetElementBindingRequest(
        std::uint16_t selector, std::uint16_t element, std::vector<std::uint8_t>& record,
        std::span<const std::uint8_t> requestRecord) = 0;

    // Core writes.
    [[nodiscard]] virtual StatusWord TxSetNameRequest(std::string_view name) = 0;
    // The selector and kind go before the password bytes in the request. The configurator passes 0
    // as the selector and lets its own caller choose the kind.
    [[nodiscard]] virtual StatusWord TxSetPasswordRequest(
        std::uint8_t selector, std::uint8_t kind, std::span<const std::uint8_t> password) = 0;
    [[nodiscard]] virtual StatusWord TxSetDateTimeRequest(const QvNetTime& time) = 0;
    // Shares its name with the product-family request below; the extra element argument alone
    // decides which one is sent. Passing 0 as the element is therefore not the same as leaving it
    // out.
    [[nodiscard]] virtual StatusWord TxSetBindingsRequest(std::span<const std::uint32_t> ids) = 0;

    // Product-family writes to any device.
    [[nodiscard]] virtual StatusWord TxSetBindingsRequest(std::span<const std::uint32_t> ids,
                                                          std::uint16_t element) = 0;
    // The digit in the name is a data byte of the record, not the monitor kind: the configurator
    // uses this request for kind 0 and the one below for kind 1.
    [[nodiscard]] virtual StatusWord TxSetMonitorDestination1Request(
        const QvNetMonitorDestination& destination, std::uint16_t element) = 0;
    [[nodiscard]] virtual StatusWord TxSetMonitorDestination0Request(
        const QvNetMonitorDestination& destination, std::uint16_t element) = 0;
    [[nodiscard]] virtual StatusWord TxSetVMBindingRequest(std::uint16_t vm, std::uint8_t value,
                                                           std::uint16_t element) = 0;
    [[nodiscard]] virtual StatusWord TxSetNoopBindingRequest(std::uint16_t element) = 0;
    // The configurator uses this one for destinations and TxSetVIBinding0Request for sources.
    // Element is the key counted from 0, first the VM, and second the channel counted from 0.
    [[nodiscard]] virtual StatusWord TxSetVIBinding1Request(std::uint16_t element,
                                                            std::uint16_t first,
                                                            std::uint16_t second,
                                                            std::uint8_t value) = 0;
    [[nodiscard]] virtual StatusWord TxSetVIBinding0Request(std::uint16_t element,
                                                            std::uint16_t first,
                                                            std::uint16_t second,
                                                            std::uint8_t value) = 0;
    // First is the VM and second the preset counted from 0, in the order the configurator passes
    // them.
    [[nodiscard]] virtual StatusWord TxSetLocalPresetBindingRequest(std::uint16_t element,
                                                                    std::uint16_t first,
                                                                    std::uint16_t second) = 0;
    [[nodiscard]] virtual StatusWord TxSetGlobalPresetBindingRequest(std::uint16_t element,
                                                                     std::uint16_t preset) = 0;
    // The two bytes stand before the three 16-bit values. Integers convert silently, so a call
    // with the groups swapped would still compile.
    [[nodiscard]] virtual StatusWord TxSetMonitorDisplayStringRequest(
        std::string_view text, std::uint8_t a, std::uint8_t b, std::uint16_t c, std::uint16_t d,
        std::uint16_t e) = 0;
    [[nodiscard]] virtual StatusWord TxClearCacheRequest(std::uint8_t kind, std::uint16_t item) = 0;
    [[nodiscard]] virtual StatusWord TxSetKeyMappingRequest(std::uint8_t kind, std::uint16_t key,
                                                            std::uint16_t target) = 0;

    // Product-family writes to matrix enclosures.
    [[nodiscard]] virtual StatusWord TxSetVMAttributesRequest(
        const QvNetVMAttributes& attributes) = 0;
    // The channel counts from 0 here, so channel 1 of a VM is passed as 0. The name travels with
    // the definition.
    [[nodiscard]] virtual StatusWord TxDefineSourceChannelRequest(
        std::uint16_t vm, std::uint16_t channel, std::span<const std::uint16_t> values,
        std::string_view name) = 0;
    [[nodiscard]] virtual StatusWord TxDefineDestinationChannelRequest(
        std::uint16_t vm, std::uint16_t channel, std::span<const std::uint16_t> values,
        std::string_view name) = 0;
    [[nodiscard]] virtual StatusWord TxDefineLocalPresetRequest(
        std::uint16_t vm, std::uint16_t preset, std::span<const QvNetPresetPair> pairs,
        std::string_view name) = 0;
    // Writes what TxGetNamespaceRequest reads, under the same three-part address. Subindex is 0
    // for tables that use only the first index.
    [[nodiscard]] virtual StatusWord TxSetNamespaceRequest(std::uint8_t selector,
                                                           std::uint16_t index,
                                                           std::uint16_t subindex,
                                                           std::string_view text) = 0;
    // The three clear requests share one signature without parameters, which lets the configurator
    // call them through a single pointer to member. Adding a parameter to one of them breaks that
    // helper.
    [[nodiscard]] virtual StatusWord TxClearVMTablesRequest() = 0;
    [[nodiscard]] virtual StatusWord TxClearLocalPresetsRequest() = 0;
    [[nodiscard]] virtual StatusWord TxClearNamespaceRequest() = 0;
    // The configurator counts a timeout of this request as success, so an implementation should
    // report a missing reply as kStatusTidTimeout and not as some other failure.
    [[nodiscard]] virtual StatusWord TxConfigureSerialPortRequest(
        const QvNetSerialPortSettings& settings) = 0;
    // The configurator sends a fixed 3 as the first value, then the inputs, then the outputs.
    [[nodiscard]] virtual StatusWord TxSetMatrixDimensionsRequest(std::uint16_t a, std::uint16_t b,
                                                                  std::uint16_t c) = 0;
    // The matrix number counts from 0, one less than the number the configurator's callers use.
    [[nodiscard]] virtual StatusWord TxSetMatrixFlagsRequest(std::uint8_t matrix,
                                                             std::uint32_t flags) = 0;
    [[nodiscard]] virtual StatusWord TxSetVMPartitionRequest(
        const QvNetPartitionSegment& segment) = 0;
    [[nodiscard]] virtual StatusWord TxSetDynamicDiscoveryRequest(std::uint8_t a, std::uint8_t b,
                                                                  std::uint16_t item,
                                                                  std::string_view text) = 0;
    [[nodiscard]] virtual StatusWord TxSetFragmentationReportingRequest(bool on) = 0;

    // The link tables of a multi-path frame.
    [[nodiscard]] virtual StatusWord TxClearLinkTableRequest() = 0;
    [[nodiscard]] virtual StatusWord TxSetReplicationLevelRequest(
        const QvNetReplication& replication) = 0;
    [[nodiscard]] virtual StatusWord TxSetFrontLinkTableRequest(
        std::span<const std::uint16_t> values) = 0;
    [[nodiscard]] virtual StatusWord TxSetBackLinkTableRequest(
        std::span<const std::uint16_t> values) = 0;
};

// The link the sessions run over, and the mediator's settings behind it.
class IDeviceLink {
public:
    // Virtual so that a link held through this interface is destroyed as its real type.
    virtual ~IDeviceLink() = default;

    // A session for one destination; building it brings the link up with the
    // configured settings when it is down, and holds it open while it lives.
    virtual std::unique_ptr<IDeviceLinkSession> OpenSession(std::uint32_t destination) = 0;

    virtual bool IsLinkKeptOpen() = 0;
    // The settings of the link that is up.
    virtual CommunicationSettings GetLinkSettings() = 0;
    // The settings the next link build uses.
    virtual CommunicationSettings GetConfiguredSettings() = 0;
    virtual void SetCommunicationSettings(const CommunicationSettings& settings) = 0;
    // Settings are answered by value, so changing the result does nothing to the link until it is
    // passed to the matching setter.
    virtual AuthenticationSettings GetAuthenticationSettings() = 0;
    virtual void SetAuthenticationSettings(const AuthenticationSettings& settings) = 0;
    virtual std::string GetLastErrorText() = 0;
    // Tears the link down now.
    virtual bool CloseLink() = 0;
    // Messages for the program that were lost before the sessions could take
    // them (a receive buffer that overflowed, a reply nobody took in time); a
    // link that cannot lose any answers 0. Only the difference between two
    // readings taken while the link stays up means something.
    virtual std::uint64_t GetReceiveLossCount() { return 0; }
    // The caller supplies the strings, and the size of the span is the upper limit on how many
    // names can be stored.
    virtual bool GetPortNames(CommLinkType type, std::span<std::string> names) = 0;
};

}  // namespace qv
