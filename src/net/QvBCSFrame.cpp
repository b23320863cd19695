/*
 * Turns packets sent down to the frame into text on a serial line and the line's text back into
 * packets. A packet sent down enters the internal socket as if received, and the session bound
 * there writes through SendBCS; the driver's bytes go to the session, whose answers return through
 * the inverter. The driver therefore starts after all of these are wired and stops before they are
 * taken apart.
 */
#include "net/QvBCSFrame.h"

#include <utility>

#include "net/SerialDriver.h"

namespace qv {

QvBCSFrame::QvBCSFrame(const CommunicationSettings& settings, const std::string& deviceDir,
                       std::chrono::milliseconds replyTimeout, WaitClock clock) {
    // The port first: a port that cannot be opened ends the construction.
    auto driver = std::make_unique<SerialDriver>(settings, this, deviceDir);
    socket_ = std::make_unique<QvNetSocket>(0, 0);
    session_ = std::make_unique<LiveSession<QvNetBCSSession>>(0, this, *this, socket_.get(),
                                                              replyTimeout, std::move(clock));
    inverter_ = std::make_unique<PktHandlerTxInverter>();
    // The socket sends into the inverter, which has this frame below it; that is the way an answer
    // gets back up.
    inverter_->SetLower(this);
    inverter_->SetUpper(socket_.get());
    socket_->SetLower(inverter_.get());
    // Now that the session exists, the line's text can come.
    OpenDriver(std::move(driver));
}

QvBCSFrame::~QvBCSFrame() {
    CloseDriver();
    socket_->DetachLower();
    inverter_->DetachUpper();
    inverter_->DetachLower();
    // The session goes before the socket, whose pointer it was given.
    session_.reset();
    inverter_.reset();
    socket_.reset();
}

// Nothing can be linked below: the line is reached through the driver.
LinkResult QvBCSFrame::SetLower(IPktHandler*) { return LinkResult::Refused; }

PktResult QvBCSFrame::OnSend(const PacketBuffer* packet) {
    return socket_->Receive(packet) == PktResult::ReceivePass ? PktResult::SendTaken
                                                             : PktResult::FrameSent;
}

std::uint32_t QvBCSFrame::OnBytes(const std::uint8_t* data, std::uint32_t length, std::uint32_t) {
    session_->ReceiveBCS(std::string_view(reinterpret_cast<const char*>(data), length));
    return 0;
}

// The terminator counts: a capacity of 8 takes 7 characters and refuses 8.
bool QvBCSFrame::SendBCS(std::string_view text, std::string& reply, std::size_t capacity) {
    // Refused before anything is written: a caller told "false" never finds
    // the text sent all the same.
    if (capacity < 1 || text.size() + 1 > capacity) return false;
    if (!Write(reinterpret_cast<const std::uint8_t*>(text.data()),
               static_cast<std::uint32_t>(text.size()), kFrameWriteTimeoutMs)) {
        reply.assign(1, 'X');
        return true;
    }
    reply.assign(text);
    return true;
}

bool QvBCSFrame::SendBCSChar(char character, std::string& reply, std::size_t capacity) {
    if (capacity < 1) return false;
    const auto byte = static_cast<std::uint8_t>(character);
    reply = Write(&byte, 1, kFrameWriteTimeoutMs) ? std::string(1, character) : std::string("X");
    return true;
}

bool QvBCSFrame::ReceiveBCS(std::string_view) { return false; }

bool QvBCSFrame::ReceiveBCSChar(char) { return false; }

bool QvBCSFrame::ActivateSession(QvNetSession& session) {
    session.SetTxProtocol(socket_.get());
    socket_->BindSession(&session);
    return true;
}

// One socket serves every destination, so there is nothing to rebind.
bool QvBCSFrame::MoveSession(QvNetSession&, std::uint32_t) { return true; }

bool QvBCSFrame::DeactivateSession(QvNetSession& session) {
    socket_->UnbindSession(&session);
    return true;
}

}  // namespace qv
