#pragma once
// The configure request layer: a link scope like QvNetQuery, with one
// operation per setting the program writes into a device.
//
// Each operation takes the caller's accumulator first, then the device's
// QvNet ID, builds one session, sends its request (or a fixed series,
// stopping at the first failure; what was written before it stays in the
// device) and drops the session before it returns. A failure adds one error
// and answers false; nothing throws. Values that do not fit their request are
// refused before anything is sent, with the status the session gives for
// them. Channel, local preset, matrix and key numbers count from 1 and are
// sent less one; VM numbers, ports and signal indexes are sent as given.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "devices/requests/QvNetQuery.h"
#include "foundation/TimeStamp.h"
#include "model/Enumerations.h"
#include "net/QvNetRavelleProtocol.h"

namespace qv {

class BraidwayLinkTables;
class ExceptionAccumulator;

// The years the calendar of SetDateTime accepts.
inline constexpr std::uint16_t kCalendarFirstYear = 1970;
inline constexpr std::uint16_t kCalendarLastYear = 3000;
// Baud rate sent as its code.
inline constexpr std::uint32_t kSerialBaud115200 = 115200;
// The configuration stamp's file name is kept to this many characters.
inline constexpr std::size_t kStampFileNameLength = 63;

class QvNetConfigurator : public QvNetQuery {
public:
    // The local time; tests put in a clock of their own.
    using LocalClock = std::function<TimeStamp()>;

    QvNetConfigurator() = default;

    // Installs the clock the date, time and stamp writes read (empty: the
    // system's); answers the one installed before.
    static LocalClock InstallClock(LocalClock clock);

    // --- Device identity, passwords, time, ports and bindings ---------------
    // At most 23 characters.
    bool SetName(ExceptionAccumulator& errors, std::uint32_t address, std::string_view name);
    // The controllers pass five digits and kind 0.
    bool SetPassword(ExceptionAccumulator& errors, std::uint32_t address,
                     std::span<const std::uint8_t> password, std::uint8_t kind);
    // Month 0-11, weekday 0 (Sunday) - 6. All values 0 send the local time
    // now; others are checked on the calendar first.
    bool SetDateTime(ExceptionAccumulator& errors, std::uint32_t address, std::uint16_t year,
                     std::uint8_t month, std::uint8_t day, std::uint8_t weekday, std::uint8_t hour,
                     std::uint8_t minute, std::uint8_t second);
    // A device may drop its reply while it switches the port: a time-out
    // counts as success.
    bool ConfigureSerialPort(ExceptionAccumulator& errors, std::uint32_t address, std::uint8_t port,
                             std::uint32_t baud, std::uint8_t flowControl, std::uint8_t modeFlags,
                             std::uint16_t controlClass);
    // The core request; a device that calls it obsolete gets the
    // product-family one (binding index 0).
    bool SetBindings(ExceptionAccumulator& errors, std::uint32_t address,
                     std::span<const std::uint32_t> ids);
    bool SetHardwareBindings(ExceptionAccumulator& errors, std::uint32_t address,
                             std::span<const std::uint32_t> ids, std::uint16_t bindingIndex);
    // Monitor kind 0 or 1.
    bool SetMonitorDestination(ExceptionAccumulator& errors, std::uint32_t address,
                               std::uint16_t vm, std::uint16_t channel, std::uint8_t monitorKind,
                               std::uint8_t index);
    // Monitor kind 0.
    bool SetMonitorDestination(ExceptionAccumulator& errors, std::uint32_t address,
                               std::uint16_t vm, std::uint16_t channel, std::uint8_t index);
    // At most 57 characters; the values are the caller's.
    bool SetMonitorDisplayString(ExceptionAccumulator& errors, std::uint32_t address,
                                 std::string_view text, std::uint16_t first, std::uint16_t second,
                                 std::uint16_t third, std::uint8_t firstByte,
                                 std::uint8_t secondByte);
    bool ClearCache(ExceptionAccumulator& errors, std::uint32_t address, std::uint16_t value);
    bool SetFragmentationReporting(ExceptionAccumulator& errors, std::uint32_t address, bool on);
    // At most 512 characters.
    bool SetDynamicDiscoveryConfiguration(ExceptionAccumulator& errors, std::uint32_t address,
                                          std::string_view text);

    // --- Keys ------------------------------------------------------------------
    bool SetKeyMapping(ExceptionAccumulator& errors, std::uint32_t address, LegacyKeyKind kind,
                       std::uint16_t key, std::uint16_t value);
    bool SetNoopFunctionalBinding(ExceptionAccumulator& errors, std::uint32_t address,
                                  std::uint16_t key);
    bool SetVIFunctionalBinding(ExceptionAccumulator& errors, std::uint32_t address,
                                bool destination, std::uint16_t key, std::uint16_t vm,
                                std::uint16_t channel, std::uint8_t extra);
    bool SetLocalPresetFunctionalBinding(ExceptionAccumulator& errors, std::uint32_t address,
                                         std::uint16_t key, std::uint16_t vm, std::uint16_t preset);
    bool SetGlobalPresetFunctionalBinding(ExceptionAccumulator& errors, std::uint32_t address,
                                          std::uint16_t key, std::uint16_t preset);
    bool SetVMFunctionalBinding(ExceptionAccumulator& errors, std::uint32_t address,
                                std::uint16_t vm, std::uint8_t value);

    // --- Enclosure hardware and tables -----------------------------------------
    // The clears wait up to 20 seconds.
    bool ClearVMTables(ExceptionAccumulator& errors, std::uint32_t address);
    bool ClearLocalPresetDefinitions(ExceptionAccumulator& errors, std::uint32_t address);
    bool ClearNamespace(ExceptionAccumulator& errors, std::uint32_t address);
    bool SetMatrixDimensions(ExceptionAccumulator& errors, std::uint32_t address,
                             std::uint16_t inputs, std::uint16_t outputs);
    bool SetPhysicalMatrixFlags(ExceptionAccumulator& errors, std::uint32_t address,
                                std::uint8_t matrix, std::uint32_t flags);
    // A request the frame does not acknowledge is reported and answers false.
    bool SetInternalTopology(ExceptionAccumulator& errors, std::uint32_t address,
                             const BraidwayLinkTables& tables);
    bool SetTopologyInNamespace(ExceptionAccumulator& errors, std::uint32_t address,
                                const std::array<std::uint32_t, 3>& numbers);
    // The count, then the texts in list order.
    bool SetPseudoBindings(ExceptionAccumulator& errors, std::uint32_t address,
                           const std::vector<std::string>& texts);
    // The configuration stamp: application, database, configured-on text and
    // file name, then the local time now.
    bool SetApplicationDetails(ExceptionAccumulator& errors, std::uint32_t address,
                               std::string_view application, std::string_view database,
                               std::string_view configuredOn, std::string_view fileName);

    // --- Virtual matrices, channels, presets, signals and meta VMs --------------
    // The preset count and entry total are not sent; the name is cut to 23
    // characters; the sync flag sets bit 4 of the flags.
    bool SetVMBasicAttributes(ExceptionAccumulator& errors, std::uint32_t address, std::uint16_t vm,
                              std::uint16_t sourceCount, std::uint16_t destinationCount,
                              std::uint16_t signalCount, std::uint16_t participantCount,
                              std::uint16_t localPresetCount, std::uint32_t presetEntryTotal,
                              std::uint32_t master, bool sync, std::uint8_t priority,
                              std::string_view name, std::uint16_t flags);
    // At most 32 connectors; a name that is not empty is written after a
    // successful definition.
    bool SetChannelDefinition(ExceptionAccumulator& errors, std::uint32_t address, bool destination,
                              std::uint16_t vm, std::uint16_t channel,
                              std::span<const std::uint16_t> connectors,
                              std::string_view name = {});
    bool SetChannelName(ExceptionAccumulator& errors, std::uint32_t address, bool destination,
                        std::uint16_t vm, std::uint16_t channel, std::string_view name);
    // Pairs of (input, output); a name that is not empty is written after a
    // successful definition.
    bool SetLocalPresetDefinition(ExceptionAccumulator& errors, std::uint32_t address,
                                  std::uint16_t vm, std::uint16_t preset,
                                  std::span<const QvNetPresetPair> pairs,
                                  std::string_view name = {});
    bool SetLocalPresetName(ExceptionAccumulator& errors, std::uint32_t address, std::uint16_t vm,
                            std::uint16_t preset, std::string_view name);
    bool SetSignalName(ExceptionAccumulator& errors, std::uint32_t address, std::uint16_t vm,
                       std::uint16_t signal, std::string_view name);
    bool SetSignalType(ExceptionAccumulator& errors, std::uint32_t address, std::uint16_t vm,
                       std::uint16_t signal, ConnectorSignalType type);
    bool SetConstituentVMDetails(ExceptionAccumulator& errors, std::uint32_t address,
                                 std::uint16_t metaVM, std::uint32_t constituentVM,
                                 std::string_view name, std::string_view abbreviation);
    // Member count 0xFE sends the count without member bytes; otherwise it
    // must be the number of member bytes.
    bool SetVMPartition(ExceptionAccumulator& errors, std::uint32_t address, std::uint16_t vm,
                        std::uint8_t spare, std::uint8_t kind, bool direction,
                        std::uint8_t memberCount, std::uint16_t start, std::uint16_t end,
                        std::uint16_t third, std::span<const std::uint8_t> members);

    // --- Operations that send nothing --------------------------------------------
    bool SetChannelLabel(ExceptionAccumulator& errors, std::uint32_t address, bool destination,
                         std::uint16_t vm, std::uint16_t channel, std::string_view text);
    bool SetLocalPresetLabel(ExceptionAccumulator& errors, std::uint32_t address, std::uint16_t vm,
                             std::uint16_t preset, std::string_view text);
    bool SetSignalDescription(ExceptionAccumulator& errors, std::uint32_t address, std::uint16_t vm,
                              std::uint16_t signal, std::string_view text);
    bool SetVMName(ExceptionAccumulator& errors, std::uint32_t address, std::uint16_t vm,
                   std::string_view name);

private:
    static TimeStamp Now();
};

}  // namespace qv
