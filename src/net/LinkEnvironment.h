#pragma once
// What the frames need of the machine beyond their settings: where the serial
// devices are, which packet-capture system opens Ethernet adapters, how long a
// TCP connect may take and how long a TCP link waits for a packet's rest. The
// defaults are the machine's own; tests put in their own folder, fake capture
// and short waits.

#include <chrono>
#include <string>

#include "net/StreamAssembler.h"
#include "net/TCPDriver.h"
#include "platform/PacketCapture.h"
#include "platform/SerialLine.h"

namespace qv {

struct LinkEnvironment {
    std::string serialDeviceDir = kSerialDeviceDir;
    IPacketCaptureSystem* capture = nullptr;  // null: the libpcap system
    std::chrono::milliseconds tcpConnectTimeout = kTcpConnectTimeout;
    // How long a TCP link waits for the rest of a packet begun.
    std::chrono::milliseconds tcpRestTimeout = kStreamRestTimeout;

    IPacketCaptureSystem& CaptureSystem() const;
};

}  // namespace qv
