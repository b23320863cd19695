#include "net/QvNullFrame.h"

#include <memory>
#include <vector>

#include "foundation/QvError.h"
#include "foundation/SourceFileIds.h"
#include "net/QvNetPacketHeader.h"
#include "net/UDPDriver.h"

namespace qv {

QvNullFrame::QvNullFrame(const CommunicationSettings& settings,
                         std::chrono::milliseconds connectTimeout,
                         std::chrono::milliseconds restTimeout)
    : stream_(settings.GetType() == CommLinkType_TCP), assembler_(SizeQvNetPacket, restTimeout) {
    if (settings.GetType() == CommLinkType_UDP) {
        OpenDriver(std::make_unique<UDPDriver>(settings, this));
    } else if (settings.GetType() == CommLinkType_TCP) {
        OpenDriver(std::make_unique<TCPDriver>(settings, this, connectTimeout));
    } else {
        throw QvCodingError(QV_LOC(SourceFile::QvNullFrame));
    }
}

QvNullFrame::~QvNullFrame() { CloseDriver(); }

LinkResult QvNullFrame::SetLower(IPktHandler*) { return LinkResult::Refused; }

PktResult QvNullFrame::OnSend(const PacketBuffer* packet) {
    WritePacket(packet);  // a failed write is not reported upward
    return PktResult::FrameSent;
}

void QvNullFrame::PassUp(const std::uint8_t* data, std::size_t length) {
    const PacketBuffer packet(data, static_cast<std::uint32_t>(length));
    Receive(&packet);
}

std::uint32_t QvNullFrame::OnBytes(const std::uint8_t* data, std::uint32_t length, std::uint32_t) {
    if (stream_) {
        // The messages go up after the assembler's lock is left (lock order:
        // a frame's own locks come after everything above it).
        std::vector<std::vector<std::uint8_t>> messages;
        {
            std::lock_guard lock(assemblerLock_);
            assembler_.Feed(data, length, [&](const std::uint8_t* p, std::size_t n) {
                messages.emplace_back(p, p + n);
            });
        }
        for (const auto& message : messages) PassUp(message.data(), message.size());
    } else if (HoldsWholePacket(data, length)) {
        PassUp(data, length);
    } else {
        ++droppedDatagrams_;
    }
    return 0;
}

std::uint64_t QvNullFrame::GetDroppedCount() const {
    std::lock_guard lock(assemblerLock_);
    return droppedDatagrams_.load() + assembler_.DroppedByteCount();
}

std::uint64_t QvNullFrame::GetCutPacketCount() const {
    std::lock_guard lock(assemblerLock_);
    return assembler_.CutMessageCount();
}

void QvNullFrame::SetMessageSizer(MessageSizer sizer) {
    std::lock_guard lock(assemblerLock_);
    assembler_.SetSizer(std::move(sizer));
}

}  // namespace qv
