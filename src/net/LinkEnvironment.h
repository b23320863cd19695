#pragma once
// What the frames need of the machine beyond their settings: where the serial
// devices are, which packet-capture system opens Ethernet adapters, how large a
// receive buffer a UDP link asks for, how long a TCP connect may take, how
// long a TCP link waits for a packet's rest and how long a BCS link waits for
// a reply. The defaults are the machine's own; tests
// put in their own folder, fake capture and short waits.

#include <chrono>
#include <cstdint>
#include <string>

#include "net/SessionTiming.h"
#include "net/StreamAssembler.h"
#include "net/TCPDriver.h"
#include "net/UDPDriver.h"
#include "platform/PacketCapture.h"
#include "platform/SerialLine.h"

namespace qv {

struct LinkEnvironment {
    std::string serialDeviceDir = kSerialDeviceDir;
    IPacketCaptureSystem* capture = nullptr;  // null: the libpcap system
    std::chrono::milliseconds tcpConnectTimeout = kTcpConnectTimeout;
    // The receive buffer a UDP link asks of the system, in bytes.
    std::uint32_t udpReceiveBuffer = kUdpReceiveBufferRequest;
    // How long a TCP link waits for the rest of a packet begun.
    std::chrono::milliseconds tcpRestTimeout = kStreamRestTimeout;
    // How long a BCS link waits for the switcher's reply to a request.
    std::chrono::milliseconds bcsReplyTimeout = kSessionResponseTimeout;
    // The clock that reply time-out is counted on (empty: the steady clock).
    WaitClock bcsClock;

    IPacketCaptureSystem& CaptureSystem() const;
};

}  // namespace qv
