#pragma once
// What the four link dialogs are given and give back. A command fills the
// fields from the stored settings of the link kind, the dialog edits them in
// place and answers whether it ended with OK; only then does the command
// read them back.

#include <cstdint>
#include <string>

#include "net/AuthenticationSettings.h"

namespace qv {

// The serial port dialog; the port counts from 0 here (COM1 is 0).
struct SerialLinkFields {
    std::uint32_t portIndex = 0;
    std::uint32_t baudRate = 0;
    bool useAtNextStartup = false;
};

// The network adapter dialog. After OK, adapterIndex is the chosen adapter's
// index, or -1 when none was chosen (no adapter found: the command keeps the
// stored settings).
struct EthernetLinkFields {
    std::int32_t adapterIndex = 0;
    bool llcEnabled = true;
    std::string adapterName;
    bool useAtNextStartup = false;
};

// The UDP dialog: the device's address and port.
struct UDPLinkFields {
    std::string address;
    std::uint32_t port = 0;
    bool useAtNextStartup = false;
};

// The TCP/IP dialog: the device's address and port, and the login. The user
// name and the password stay in memory only (the fields are wiped when the
// value goes); the dialog shows the password masked.
struct TCPLinkFields {
    std::string address;
    std::uint32_t port = 0;
    bool useAtNextStartup = false;
    AuthenticationSettings credentials{AuthenticationType_PlainText, {}, {}};
};

}  // namespace qv
