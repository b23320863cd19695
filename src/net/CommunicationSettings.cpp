/*
 * Holds the parameters of one device link and lets the link type decide which typed setters may
 * store a value. SetType has to come first, because it resets the fields those setters fill. One
 * text field serves as adapter name, IP address or parity text, so its meaning follows the type.
 */
#include "net/CommunicationSettings.h"

#include <cstring>

namespace qv {

CommunicationSettings::CommunicationSettings(CommLinkType type, std::uint32_t port) {
    // SetType zeroes the port, so the given port has to be stored after it.
    SetType(type);
    port_ = port;
}

bool CommunicationSettings::SetType(CommLinkType type) {
    port_ = 0;
    baudRate_ = kDefaultBaudRate;
    flowControl_ = 0;
    useOldFraming_ = false;
    llcEnabled_ = false;
    text_.clear();
    localPort_ = kDefaultUdpLocalPort;
    devicePath_.clear();
    type_ = type;
    if (type == CommLinkType_Ethernet) llcEnabled_ = true;
    // The answer only reports whether the type is accepted; the type is already stored and the
    // defaults are in place. Type 7 answers true, 8 answers false.
    return type != CommLinkType_Modem && type != CommLinkType_BCSModem && type <= CommLinkType_TCP;
}

bool CommunicationSettings::IsSerialType() const {
    return type_ == CommLinkType_Serial || type_ == CommLinkType_BCSSerial;
}

bool CommunicationSettings::SetPort(std::uint32_t port) {
    switch (type_) {
        case CommLinkType_Serial:
        case CommLinkType_Ethernet:
        case CommLinkType_BCSSerial:
        case CommLinkType_UDP:
        case CommLinkType_TCP:
            port_ = port;
            return true;
        default:
            return false;
    }
}

bool CommunicationSettings::SetBaudRate(std::uint32_t baudRate) {
    if (!IsSerialType()) return false;
    baudRate_ = baudRate;
    return true;
}

bool CommunicationSettings::SetFlowControl(std::uint32_t flowControl) {
    if (!IsSerialType()) return false;
    flowControl_ = flowControl;
    return true;
}

bool CommunicationSettings::SetUseOldFraming(bool useOldFraming) {
    if (!IsSerialType()) return false;
    useOldFraming_ = useOldFraming;
    return true;
}

bool CommunicationSettings::SetLLCEnabled(bool llcEnabled) {
    if (type_ != CommLinkType_Ethernet) return false;
    llcEnabled_ = llcEnabled;
    return true;
}

bool CommunicationSettings::SetLocalPort(std::uint32_t port) {
    if (type_ != CommLinkType_UDP || port > kMaxIpPort) return false;
    localPort_ = port;
    return true;
}

bool CommunicationSettings::SetDevicePath(std::string_view path) {
    if (!IsSerialType() || path.size() > kMaxSettingsTextLength) return false;
    devicePath_ = path;
    return true;
}

std::string CommunicationSettings::GetParity() const {
    return text_.empty() ? std::string("parity=N") : text_;
}

const char* CommunicationSettings::GetNICName() const {
    // The pointer leads into text_ and holds only until the text changes or these settings are
    // destroyed.
    return type_ == CommLinkType_Ethernet ? text_.c_str() : nullptr;
}

bool CommunicationSettings::StoreText(bool typeAccepted, const char* text, std::size_t length) {
    // Tested before the null check, so a refused type or a length of 1024 keeps the old text even
    // for a null pointer.
    if (length > kMaxSettingsTextLength || !typeAccepted) return false;
    if (text == nullptr) {
        text_.clear();
        return false;
    }
    // The text needs no terminator, as strnlen reads at most length bytes. With length 6 and a
    // zero byte at index 4, four characters are stored.
    text_.assign(text, ::strnlen(text, length));
    return true;
}

bool CommunicationSettings::SetNICName(const char* text, std::size_t length) {
    return StoreText(type_ == CommLinkType_Ethernet, text, length);
}

bool CommunicationSettings::SetIPAddress(const char* text, std::size_t length) {
    return StoreText(type_ == CommLinkType_UDP || type_ == CommLinkType_TCP, text, length);
}

bool CommunicationSettings::SetPhoneNumber(const char*, std::size_t) { return false; }

bool CommunicationSettings::SetText(const char* text, std::size_t length) {
    return StoreText(true, text, length);
}

}  // namespace qv
