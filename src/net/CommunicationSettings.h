#pragma once
// Which device link to open and with which parameters. A plain value, copied
// freely: the mediator, every driver, the preferences and the link dialogs each
// keep their own copy.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

// The kind of link. Any 32-bit value can be stored; only some can be built.
enum CommLinkType : std::uint32_t {
    CommLinkType_LoopBack = 0,  // no link configured
    CommLinkType_Serial = 1,
    CommLinkType_Ethernet = 2,
    CommLinkType_BCSSerial = 3,
    CommLinkType_Modem = 4,     // refused
    CommLinkType_BCSModem = 5,  // refused
    CommLinkType_UDP = 6,
    CommLinkType_TCP = 7,
};

inline constexpr std::uint32_t kDefaultBaudRate = 9600;
inline constexpr std::int16_t kDefaultThreadPriority = 2;
inline constexpr std::size_t kMaxSettingsTextLength = 1023;
// Local port the UDP link receives on, unless set otherwise.
inline constexpr std::uint32_t kDefaultUdpLocalPort = 5000;
inline constexpr std::uint32_t kMaxIpPort = 65535;

class CommunicationSettings {
public:
    // Both thread priorities 2, then SetType(type); the port is stored as
    // given, without the checks of SetPort.
    explicit CommunicationSettings(CommLinkType type = CommLinkType_LoopBack,
                                   std::uint32_t port = 0);

    // Resets every field but the priorities to its default, then stores the
    // type whatever its value. False for 4, 5 and values above 7.
    bool SetType(CommLinkType type);
    CommLinkType GetType() const { return type_; }

    // Serial: COM port number; Ethernet: adapter index; UDP and TCP: the
    // device's IP port.
    std::uint32_t GetPort() const { return port_; }
    bool SetPort(std::uint32_t port);

    std::uint32_t GetBaudRate() const { return baudRate_; }
    bool SetBaudRate(std::uint32_t baudRate);
    // 0 none, 1 XON/XOFF, 2 RTS/CTS and DTR/DSR handshake.
    std::uint32_t GetFlowControl() const { return flowControl_; }
    bool SetFlowControl(std::uint32_t flowControl);
    bool GetUseOldFraming() const { return useOldFraming_; }
    bool SetUseOldFraming(bool useOldFraming);
    bool GetLLCEnabled() const { return llcEnabled_; }
    bool SetLLCEnabled(bool llcEnabled);

    // Serial links: the device to open instead of the COM port's ("/dev/ttyUSB0");
    // empty: COM port n is the device ttyS{n-1}. Refused for other types and
    // for paths longer than 1023 characters.
    const std::string& GetDevicePath() const { return devicePath_; }
    bool SetDevicePath(std::string_view path);

    // UDP: the local port the link receives on (0: any free port).
    std::uint32_t GetLocalPort() const { return localPort_; }
    bool SetLocalPort(std::uint32_t port);

    // The text field, read under the name of its meaning for the link type.
    std::string GetParity() const;   // "parity=N" when empty
    const char* GetNICName() const;  // null unless the type is Ethernet
    const std::string& GetIPAddress() const { return text_; }
    const std::string& GetPhoneNumber() const { return text_; }
    const std::string& GetText() const { return text_; }

    // Text setters: a length of 1024 or more is refused; for an accepted type
    // a null text empties the field and answers false; otherwise the given
    // characters (up to a zero byte) are stored.
    bool SetNICName(const char* text, std::size_t length);
    bool SetIPAddress(const char* text, std::size_t length);
    bool SetPhoneNumber(const char* text, std::size_t length);  // modems are refused
    bool SetText(const char* text, std::size_t length);
    bool SetNICName(std::string_view text) { return SetNICName(text.data(), text.size()); }
    bool SetIPAddress(std::string_view text) { return SetIPAddress(text.data(), text.size()); }
    bool SetText(std::string_view text) { return SetText(text.data(), text.size()); }

    // -2 lowest to 2 highest; the setters always succeed.
    std::int16_t GetRxThreadPriority() const { return rxPriority_; }
    void SetRxThreadPriority(std::int16_t priority) { rxPriority_ = priority; }
    std::int16_t GetTxThreadPriority() const { return txPriority_; }
    void SetTxThreadPriority(std::int16_t priority) { txPriority_ = priority; }

    // Every field equal; the text compared exactly, case-sensitive.
    friend bool operator==(const CommunicationSettings&, const CommunicationSettings&) = default;

private:
    bool IsSerialType() const;
    bool StoreText(bool typeAccepted, const char* text, std::size_t length);

    CommLinkType type_ = CommLinkType_LoopBack;
    std::uint32_t port_ = 0;
    std::uint32_t baudRate_ = kDefaultBaudRate;
    std::uint32_t flowControl_ = 0;
    bool useOldFraming_ = false;
    bool llcEnabled_ = false;
    std::string text_;
    std::int16_t rxPriority_ = kDefaultThreadPriority;
    std::int16_t txPriority_ = kDefaultThreadPriority;
    std::uint32_t localPort_ = kDefaultUdpLocalPort;
    std::string devicePath_;
};

}  // namespace qv
