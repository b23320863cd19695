/*
 * Implements the shared helpers of the session tests: timings, a controllable query clock, a UDP
 * link to a simulated device, and recorders for both directions. UdpStack wires the device to the
 * network, builds the link and then tells the device which port to answer. SentPackets and
 * RecordingReceiver store copies under a mutex and return copies, so a test can read them while
 * traffic goes on.
 */
#include "net/SessionTestSupport.h"

#include <memory>
#include <optional>

#include "net/QvNullFrame.h"
#include "net/UDPDriver.h"

namespace qv::test {

MediatorOptions QuietMediator() {
    MediatorOptions o;
    o.idleInterval = std::chrono::hours(1);
    return o;
}

SessionTiming ShortTiming(std::chrono::milliseconds response) {
    SessionTiming t;
    t.response = response * kSlowdown;
    // The hold ends as soon as the requester takes the reply, so a long one
    // costs nothing; a short one drops replies when a loaded machine is slow
    // to wake the requester.
    t.replyHold = std::chrono::milliseconds(1000) * kSlowdown;
    t.querySecond = std::chrono::milliseconds(100) * kSlowdown;
    return t;
}

WaitClock ClockUntil(std::function<bool()> answered) {
    using Clock = std::chrono::steady_clock;
    struct Window {
        std::optional<Clock::time_point> start;
        std::optional<Clock::time_point> resumed;
    };
    // Shared, so that copies of the returned clock keep one common window.
    auto window = std::make_shared<Window>();
    return [window, answered = std::move(answered)] {
        const Clock::time_point now = Clock::now();
        if (!window->start) window->start = now;
        // Once resumed, answered() is no longer asked. If the window starts at 0 ms and the
        // answers are complete at a reading taken at 300 ms, that reading still gives 0 and one at
        // 350 ms gives 50.
        if (!window->resumed && (answered() || now - *window->start >= kWaitLimit)) {
            window->resumed = now;
        }
        return window->resumed ? *window->start + (now - *window->resumed) : *window->start;
    };
}

UdpStack::UdpStack() {
    device.SetResponder(network.AsResponder());
    CommunicationSettings s(CommLinkType_UDP, device.Port());
    s.SetIPAddress("127.0.0.1");
    // Port 0 lets the system choose a free port, so the real number is known only after the link
    // is built.
    s.SetLocalPort(0);
    mediator.SetCommunicationSettings(s);
    // Build the link now, so that the device knows where to answer.
    mediator.RequestLink(&manager.GetRouter(), true);
    device.SetReplyPort(LocalPort());
}

// Unhooked while all members still exist; they are then destroyed in reverse order, the manager
// first and the network last.
UdpStack::~UdpStack() { device.SetResponder(nullptr); }

// Gives 0 when there is no frame yet, or when the frame or driver is of another type; each cast
// yields null in that case.
std::uint16_t UdpStack::LocalPort() const {
    const auto* frame = dynamic_cast<const QvNullFrame*>(mediator.GetFrame());
    const auto* driver =
        frame != nullptr ? dynamic_cast<const UDPDriver*>(frame->GetDriver()) : nullptr;
    return driver != nullptr ? driver->GetLocalPort() : 0;
}

std::vector<Bytes> SentPackets::Packets() const {
    std::lock_guard lock(mutex_);
    return packets_;
}

PktResult SentPackets::OnSend(const PacketBuffer* packet) {
    Bytes bytes(packet->TotalLength());
    // Flatten returns the number of bytes it wrote, and the copy is cut to that.
    bytes.resize(packet->Flatten(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    std::lock_guard lock(mutex_);
    packets_.push_back(std::move(bytes));
    return PktResult::SendTaken;
}

void RecordingReceiver::Add(Delivered d) {
    std::lock_guard lock(mutex_);
    messages_.push_back(std::move(d));
}

std::vector<Delivered> RecordingReceiver::Messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}

void RecordingReceiver::RxAcknowledge(const QvNetMessage& m, std::uint8_t c, std::uint16_t n,
                                      QvNetPayload p) {
    // The two zeros are the request code and device class, which only requests carry; the payload
    // is copied out of the caller's view.
    Add({'A', m, c, n, 0, 0, Bytes(p.begin(), p.end())});
}

void RecordingReceiver::RxAnswer(const QvNetMessage& m, std::uint8_t c, std::uint16_t n,
                                 QvNetPayload p) {
    Add({'N', m, c, n, 0, 0, Bytes(p.begin(), p.end())});
}

void RecordingReceiver::RxRequest(const QvNetMessage& m, std::uint8_t code,
                                  std::uint8_t deviceClass, QvNetPayload p) {
    Add({'R', m, 0, 0, code, deviceClass, Bytes(p.begin(), p.end())});
}

void RecordingReceiver::RxGroupRequest(const QvNetMessage& m, std::uint8_t code, QvNetPayload p) {
    Add({'G', m, 0, 0, code, 0, Bytes(p.begin(), p.end())});
}

}  // namespace qv::test
