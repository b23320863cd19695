/*
 * Turns a signal type number into its text by using the number as an index into a fixed table, so
 * the table's order must follow the enumeration's values.
 */
#include "hwdb/SignalTypeText.h"

#include <array>

namespace qv {
namespace {

constexpr const char* kUnrecognized = "Unrecognized Signal";

// By ConnectorSignalType value.
constexpr std::array<const char*, 28> kTexts{
    "Standard Audio",         // 0
    "Standard Video",         // 1
    "Sync",                   // 2
    "Wide Band Video",        // 3
    "Ultra Wide Band Video",  // 4
    "Unspecified",            // 5
    "HVSync",                 // 6
    "Stereo Audio",           // 7
    kUnrecognized,            // 8 None
    "Serial Digital",         // 9
    "Serial Digital Audio",   // 10
    "SD Digital Video",       // 11
    "HD Digital Video",       // 12
    "Firewire",               // 13
    "S-Video",                // 14
    "Optical Digital",        // 15
    "Optical Video",          // 16
    "Optical Audio",          // 17
    "USB",                    // 18
    "DVI",                    // 19
    "422-X",                  // 20
    "422-Y",                  // 21
    "QJ 1",                   // 22
    "QJ 2",                   // 23
    "QJ 3",                   // 24
    "QJ 4",                   // 25
    "HDMI",                   // 26
    "Digital A/V",            // 27
};

}  // namespace

std::string SignalTypeDisplayText(std::int32_t type) {
    // Indexes 0 to 27 are in range: 20 gives "422-X", while -1 and 28 give the fallback. The
    // declared length of the table must match its texts, since a surplus slot would hold a null
    // pointer, which cannot become a std::string.
    if (type < 0 || static_cast<std::size_t>(type) >= kTexts.size()) return kUnrecognized;
    return kTexts[static_cast<std::size_t>(type)];
}

}  // namespace qv
