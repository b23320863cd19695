#pragma once
// The device namespace: short texts a device keeps under (table, first index,
// second index). The program writes them when it configures a device and
// reads them back when it discovers it; these numbers are what both sides use.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

enum DeviceNamespaceTable : std::uint8_t {
    DeviceNamespaceTable_SourceChannelNames = 0,       // (VM, channel - 1)
    DeviceNamespaceTable_DestinationChannelNames = 1,  // (VM, channel - 1)
    DeviceNamespaceTable_LocalPresetNames = 2,         // (VM, preset - 1)
    DeviceNamespaceTable_SignalNames = 128,            // (VM, signal index)
    DeviceNamespaceTable_SignalTypes = 131,            // (VM, signal index)
    DeviceNamespaceTable_PseudoBindings = 133,         // (0, 0) count N; (1..N, 0) texts
    DeviceNamespaceTable_Topology = 134,               // (0..2, 0) topology numbers
    DeviceNamespaceTable_ApplicationDetails = 135,     // (0..4, 0) configuration stamp
    DeviceNamespaceTable_ConstituentVMs = 136,         // (meta VM, 0..2)
};

// Entries of the configuration stamp (table 135).
enum ApplicationDetailsEntry : std::uint16_t {
    ApplicationDetailsEntry_Application = 0,
    ApplicationDetailsEntry_Database = 1,
    ApplicationDetailsEntry_Time = 2,
    ApplicationDetailsEntry_ConfiguredOn = 3,
    ApplicationDetailsEntry_FileName = 4,
};
// The stamp is written and read in this order: the time last.
inline constexpr std::array<std::uint16_t, 5> kApplicationDetailsOrder{
    ApplicationDetailsEntry_Application, ApplicationDetailsEntry_Database,
    ApplicationDetailsEntry_ConfiguredOn, ApplicationDetailsEntry_FileName,
    ApplicationDetailsEntry_Time};

// Entries of a constituent-VM record (table 136, second index).
enum ConstituentVMEntry : std::uint16_t {
    ConstituentVMEntry_Number = 0,
    ConstituentVMEntry_Name = 1,
    ConstituentVMEntry_Abbreviation = 2,
};

inline constexpr std::size_t kTopologyEntryCount = 3;
// Readers of tables 133 to 136 read into buffers of this size, so texts of up
// to 63 characters come back whole.
inline constexpr std::size_t kNamespaceRecordBuffer = 64;
// A device that names more pseudo-binding texts than this has only this many
// read (with a warning).
inline constexpr std::uint32_t kMaxPseudoBindingCount = 1024;
// A status whose number is this means "no such table": an absent table 133
// reads as an empty list.
inline constexpr std::uint16_t kNamespaceMissingStatusNumber = 13;

// Numbers are kept as decimal text; a text holding anything but digits reads
// as 0.
std::string NamespaceNumberText(std::uint32_t number);
std::uint32_t ParseNamespaceNumber(std::string_view text);

// A text as a caller's buffer of the capacity holds it: at most capacity - 1
// characters (a buffer of capacity 0 holds nothing).
std::string TextForBuffer(std::string_view text, std::size_t capacity);

}  // namespace qv
