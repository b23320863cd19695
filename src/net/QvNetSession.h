#pragma once
// One conversation of the program with one destination address (a device, a
// virtual matrix 0x80000000 + number, or the broadcast address 0x80FFFFFF).
// A request operation sends one request and blocks the calling thread until
// the matching acknowledgement or answer arrives on the driver's receive
// thread, or until the response time-out ends, and answers a status word.
// Sessions are made on the stack for one operation and used by one thread at
// a time. This class speaks the core protocol (domain 0); the product-family
// session derives from it and uses the protected request engine.
//
// Replies: only a reply of the transaction the session awaits is kept; it is
// held for the requester up to the hold time and then dropped. A reply that
// comes while the one before is still held waits for that one to be taken
// (or to reach its hold time), so replies are taken in order; the receive
// thread waits only then. Preparing a request drops whatever an earlier one
// left, and after a time-out the session takes a fresh transaction id for its
// next request, so a late reply never satisfies a later request.
//
// A session is made through LiveSession<Kind> (below), never as a bare kind:
// the receive thread may call the session the moment it is bound, so it is
// bound only once the whole object is built, and unbound before the first
// destructor of the object runs.

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/CriticalSection.h"
#include "foundation/QvSemaphore.h"
#include "foundation/StatusWord.h"
#include "net/IQvNetEventHandler.h"
#include "net/IQvNetEventRefinement.h"
#include "net/IQvNetRequestHandler.h"
#include "net/IQvNetRequestRefinement.h"
#include "net/IQvNetRxProtocol.h"
#include "net/IQvNetSessionActivator.h"
#include "net/IQvNetTxProtocol.h"
#include "net/QvNetCoreProtocol.h"
#include "net/SessionStatus.h"
#include "net/SessionTiming.h"

namespace qv {

// A reply as the requester took it.
struct QvNetReply {
    std::uint8_t domain = 0;
    std::uint8_t kind = 0;
    std::uint8_t type = 0;
    std::uint8_t statusClass = 0;
    std::uint16_t statusNumber = 0;
    std::uint32_t source = 0;
    std::uint32_t destination = 0;
    std::array<std::uint8_t, kReplyPayloadCapacity> bytes{};
    std::uint8_t length = 0;

    QvNetPayload Payload() const { return {bytes.data(), length}; }
};

class QvNetSession : public IQvNetRxProtocol,
                     public IQvNetRequestRefinement,
                     public IQvNetEventRefinement {
protected:
    // The activator (null: the program's socket manager) activates the
    // session once LiveSession has built all of it. When the activator
    // refuses, every request answers 0xFF020005 without sending.
    explicit QvNetSession(std::uint32_t destination, bool disabled = false,
                          IQvNetSessionActivator* activator = nullptr,
                          const SessionTiming& timing = {});

public:
    QvNetSession(const QvNetSession&) = delete;
    QvNetSession& operator=(const QvNetSession&) = delete;
    ~QvNetSession() override;

    void RxAcknowledge(const QvNetMessage& message, std::uint8_t statusClass,
                       std::uint16_t statusNumber, QvNetPayload payload) override;
    void RxAnswer(const QvNetMessage& message, std::uint8_t statusClass, std::uint16_t statusNumber,
                  QvNetPayload payload) override;
    // Device class 5 or more is answered as a bad packet; others go to the
    // decoder registered for their class, if any.
    void RxRequest(const QvNetMessage& message, std::uint8_t requestCode, std::uint8_t deviceClass,
                   QvNetPayload payload) override;
    // A query (domain 0, code 0) goes to the group-request handler's OnQuery.
    void RxGroupRequest(const QvNetMessage& message, std::uint8_t requestCode,
                        QvNetPayload payload) override;
    // Its own transaction, or any while accept-any is set.
    bool AwaitsTransaction(std::uint32_t transactionId) const override {
        return transactionId == GetTransactionId() || acceptAny_;
    }
    // Code 0 to a node, answer (0, 1): the record's fields.
    [[nodiscard]] virtual StatusWord GetDeviceInfo(QvNetDeviceInfo& info);

    void SetResponseTimeout(std::chrono::milliseconds timeout);
    std::chrono::milliseconds GetResponseTimeout() const;
    std::uint32_t GetDestination() const { return destination_.load(); }
    // Moves the session to another destination through its activator; on
    // refusal the destination stays and the answer is false.
    bool SetDestination(std::uint32_t address);
    std::uint32_t GetTransactionId() const { return transactionId_.load(); }
    // For the activator.
    void SetTransactionId(std::uint32_t id) { transactionId_ = id; }
    // The activator's transmit interface; a session that sends through an
    // interface of its own keeps that one.
    virtual void SetTxProtocol(IQvNetTxProtocol* tx) { tx_ = tx; }
    // True when the activator gave the session a transaction id.
    bool IsActive() const { return active_; }
    bool IsDisabled() const { return disabled_; }
    // Replies of every session that came for their request but were dropped
    // untaken (held past the hold time, or left when the session closed),
    // and answers a closed query window left in a link that would not hand
    // them up, since the program started: for a broadcast, an answer lost
    // unseen otherwise.
    static std::uint64_t UntakenReplyCount();
    static void CountUntakenReply();
    // The event handler then sees messages of every transaction and no reply
    // is kept.
    void SetAcceptAny(bool acceptAny) { acceptAny_ = acceptAny; }
    // Each answers whether a handler was set before.
    bool SetEventHandler(IQvNetEventHandler* handler);
    bool SetGroupRequestHandler(IQvNetRequestHandler* handler);
    // A decoder of requests for device class 0-4 (not owned; an owned one in
    // that place is deleted); false for other classes.
    bool SetDirectRequestDecoder(IQvNetRxProtocol* decoder, std::uint8_t deviceClass);
    // Device class 0 only, and only while no decoder is registered there: a
    // decoder of the core requests (and of no product-family request) over
    // this session's core answers and the handler, owned by the session.
    bool CreateAnyClassDecoder(IQvNetRequestHandler* handler, std::uint8_t deviceClass);

    // Core requests.
    [[nodiscard]] StatusWord TxDeviceInfoRequest(QvNetQueryHandler& handler) override;
    [[nodiscard]] StatusWord TxQueryRequest(QvNetQueryHandler& handler,
                                            std::uint32_t seconds) override;
    [[nodiscard]] StatusWord TxGetDateTimeRequest(QvNetTime& time) override;
    [[nodiscard]] StatusWord TxSetDateTimeRequest(const QvNetTime& time) override;
    [[nodiscard]] StatusWord TxCode3Request() override;
    [[nodiscard]] StatusWord TxPingRequest() override;
    [[nodiscard]] StatusWord TxSetBindingsRequest(std::span<const std::uint32_t> ids) override;
    [[nodiscard]] StatusWord TxProtocolSupportRequest(std::vector<ProtocolPair>& pairs) override;
    [[nodiscard]] StatusWord TxRebootRequest() override;
    [[nodiscard]] StatusWord TxSetPasswordRequest(std::uint8_t selector, std::uint8_t kind,
                                                  std::span<const std::uint8_t> password) override;
    [[nodiscard]] StatusWord TxSetNameRequest(std::string_view name) override;
    [[nodiscard]] StatusWord TxPublishRequest(std::uint16_t item) override;
    [[nodiscard]] StatusWord TxPublishDataRequest(std::uint16_t item,
                                                  std::span<std::uint8_t> buffer,
                                                  std::uint32_t& length) override;
    [[nodiscard]] StatusWord TxCode16Request() override;
    [[nodiscard]] StatusWord TxPublishLeaseRequest(std::uint32_t& leaseId, std::uint16_t& interval,
                                                   std::uint8_t verbosity) override;
    [[nodiscard]] StatusWord TxRenewPublishLeaseRequest(std::uint32_t leaseId,
                                                        std::uint16_t& interval) override;
    [[nodiscard]] StatusWord TxReleasePublishLeaseRequest(std::uint32_t leaseId) override;
    [[nodiscard]] StatusWord TxResourceIdRequest(std::uint32_t resource, std::uint16_t item,
                                                 std::uint8_t& verbosity,
                                                 std::uint32_t& interval) override;
    [[nodiscard]] StatusWord TxReleaseResourceIdRequest(std::uint32_t resource,
                                                        std::uint16_t item) override;
    [[nodiscard]] StatusWord TxPublishDiagnosticRequest(std::uint16_t item, std::uint8_t selector,
                                                        std::span<std::uint8_t> buffer,
                                                        std::uint32_t& length) override;

    // Core answers.
    PktResult TxAcknowledgeAnswer(std::uint32_t destination, std::uint32_t tid) override;
    PktResult TxDeviceInfoAnswer(
        std::uint32_t destination, std::uint32_t tid, const QvNetDeviceInfo& info,
        std::optional<std::span<const std::uint8_t, 6>> deviceData) override;
    PktResult TxTimeAnswer(std::uint32_t destination, std::uint32_t tid,
                           const QvNetTime& time) override;
    PktResult TxAnnounceBootEvent(std::uint32_t destination, std::uint32_t tid) override;
    PktResult TxBindingStatusAnswer(std::uint32_t destination, std::uint32_t tid,
                                    std::uint32_t binding) override;
    PktResult TxProtocolSupportAnswer(std::uint32_t destination, std::uint32_t tid) override;
    PktResult TxSelfTestCompleteEvent(std::uint32_t destination, std::uint32_t tid,
                                      std::uint16_t value) override;
    PktResult TxPublishAnswer(std::uint32_t destination, std::uint32_t tid,
                              std::string_view text) override;
    PktResult TxPublishLeaseAnswer(std::uint32_t destination, std::uint32_t tid,
                                   std::uint32_t leaseId, std::uint16_t interval) override;
    PktResult TxResourceIdGrantedAnswer(std::uint32_t destination, std::uint32_t tid,
                                        std::uint32_t resource, std::uint16_t item,
                                        std::uint8_t verbosity, std::uint32_t interval) override;
    PktResult TxPublishDiagnosticAnswer(std::uint32_t destination, std::uint32_t tid,
                                        std::uint16_t item, std::uint8_t selector,
                                        std::span<const std::uint8_t> block) override;
    PktResult TxBufferOverflowWarning(std::uint32_t destination, std::uint32_t tid) override;
    PktResult TxRpsFailureWarning(std::uint32_t destination, std::uint32_t tid) override;
    PktResult TxResourceIdMinIntervalWarning(std::uint32_t destination, std::uint32_t tid) override;
    PktResult TxBufferOverflowWarning2(std::uint32_t destination, std::uint32_t tid) override;
    PktResult TxBadPacketAnswer(std::uint32_t destination, std::uint32_t tid) override;
    PktResult TxRequestFailedAnswer(std::uint32_t destination, std::uint32_t tid) override;
    PktResult TxHostUnavailableAnswer(std::uint32_t destination, std::uint32_t tid) override;
    PktResult TxUnknownRequestAnswer(std::uint32_t destination, std::uint32_t tid) override;
    PktResult TxUnsupportedRequestAnswer(std::uint32_t destination, std::uint32_t tid) override;
    PktResult TxDeviceMismatchAnswer(std::uint32_t destination, std::uint32_t tid) override;
    PktResult TxObsoleteRequestAnswer(std::uint32_t destination, std::uint32_t tid) override;
    PktResult TxMinLeaseIntervalAnswer(std::uint32_t destination, std::uint32_t tid) override;
    PktResult TxNoAvailableResourceIdAnswer(std::uint32_t destination, std::uint32_t tid) override;
    PktResult TxNoAllocatedResourceIdAnswer(std::uint32_t destination, std::uint32_t tid) override;
    PktResult TxConflictingVerbosityAnswer(std::uint32_t destination, std::uint32_t tid) override;
    PktResult TxMinTimeIntervalAnswer(std::uint32_t destination, std::uint32_t tid) override;
    PktResult TxRidTaskOverflowAnswer(std::uint32_t destination, std::uint32_t tid) override;
    PktResult TxSystemTaskOverflowAnswer(std::uint32_t destination, std::uint32_t tid) override;
    PktResult TxRidTaskRegisteredAnswer(std::uint32_t destination, std::uint32_t tid) override;
    PktResult TxNoTaskRegisteredAnswer(std::uint32_t destination, std::uint32_t tid) override;
    PktResult TxLastAnswer(std::uint32_t destination, std::uint32_t tid) override;

protected:
    // The request engine. Sending answers 0xFF000000 once the packet is handed
    // to the transmit interface, 0xFF020005 without a transaction id and
    // 0xFF028003 for a payload above the packet's room; nothing is sent then.
    [[nodiscard]] StatusWord SendRequest(std::uint8_t domain, std::uint8_t type,
                                         std::uint8_t requestCode, std::uint8_t deviceClass,
                                         const PacketBuffer* payload);
    [[nodiscard]] StatusWord SendGroupRequest(std::uint8_t domain, std::uint8_t type,
                                              std::uint8_t requestCode,
                                              const PacketBuffer* payload);
    // Success for an acknowledgement; an answer gives its status word.
    [[nodiscard]] StatusWord WaitForAcknowledge();
    // Success for an answer of that status; otherwise the reply's status word
    // (domain | 0xFFFFFF for an acknowledgement). Reply() holds the answer.
    [[nodiscard]] StatusWord WaitForAnswer(std::uint8_t statusClass, std::uint16_t statusNumber);
    // As WaitForAnswer; on success a non-empty payload replaces data.
    [[nodiscard]] StatusWord WaitForAnswerData(std::uint8_t statusClass, std::uint16_t statusNumber,
                                               std::vector<std::uint8_t>& data);
    // An answer (kind 2) of a domain and message type to destination.
    PktResult SendAnswer(std::uint32_t destination, std::uint8_t domain, std::uint8_t type,
                         std::uint8_t statusClass, std::uint16_t statusNumber, std::uint32_t tid,
                         const PacketBuffer* payload);
    // An acknowledgement (kind 1) of a domain and message type to destination.
    PktResult SendAcknowledge(std::uint32_t destination, std::uint8_t domain, std::uint8_t type,
                              std::uint32_t tid, const PacketBuffer* payload);
    // A request to the peer node with a transaction id of the caller's
    // choosing (no reply is awaited).
    PktResult SendRequestWithId(std::uint8_t domain, std::uint8_t type, std::uint8_t requestCode,
                                std::uint8_t deviceClass, std::uint32_t tid,
                                const PacketBuffer* payload);
    // An answer of the core domain (type 65) to destination.
    PktResult SendCoreAnswer(std::uint32_t destination, std::uint8_t statusClass,
                             std::uint16_t statusNumber, std::uint32_t tid,
                             const PacketBuffer* payload);
    // The reply the last successful wait took.
    const QvNetReply& Reply() const { return taken_; }

    // For receive operations: whether a message concerns this session (its
    // transaction, or any while accept-any is set).
    bool Concerns(const QvNetMessage& message) const;
    bool AcceptsAny() const { return acceptAny_; }
    // Hands a core message to the event handler, if any.
    void HandOnCoreEvent(const QvNetMessage& message, std::uint8_t kind, std::uint8_t statusClass,
                         std::uint16_t statusNumber, QvNetPayload payload);
    // Keeps a reply of the awaited transaction for the requester and holds it
    // for the requester to take (receive thread).
    void StoreReply(const QvNetMessage& message, std::uint8_t kind, std::uint8_t statusClass,
                    std::uint16_t statusNumber, QvNetPayload payload);
    // A decoder that the session owns, for device class 0-4.
    bool SetOwnedDirectRequestDecoder(std::unique_ptr<IQvNetRxProtocol> decoder,
                                      std::uint8_t deviceClass);
    // Asks the activator for a transaction id and a transmit interface and
    // binds the session for received messages; false when it refused.
    bool Activate();
    // Leaves the activator: no message reaches the session afterwards.
    void Deactivate();

private:
    struct ReplyRecord {
        QvNetReply reply;
        std::uint32_t expectedTransactionId = 0;
    };

    // Clears the reply record for the next request (and drops a reply an
    // earlier request left); takes a fresh transaction id after a time-out.
    void PrepareRequest();
    [[nodiscard]] StatusWord CheckSend(const PacketBuffer* payload, std::uint32_t room) const;
    // Waits for a stored reply; true when one was taken into taken_.
    bool TakeReply();
    // A query's window has closed: takes and dispatches the answers that the
    // link received and still holds, until it holds none and none waits
    // here. A link that hands nothing up for the bound while it still holds
    // something has its answers counted as untaken.
    void TakeWhatTheLinkHolds(QvNetQueryHandler& handler, std::chrono::milliseconds bound);
    // A core request to a node: refused for a group destination.
    [[nodiscard]] StatusWord SendCoreRequest(std::uint8_t requestCode, const PacketBuffer* payload);
    [[nodiscard]] StatusWord CoreAcknowledged(std::uint8_t requestCode,
                                              const PacketBuffer* payload = nullptr);
    [[nodiscard]] StatusWord CoreAnswered(std::uint8_t requestCode, std::uint16_t info,
                                          const PacketBuffer* payload = nullptr);
    PktResult SendCoreStatus(std::uint32_t destination, std::uint32_t tid, std::uint8_t statusClass,
                             std::uint16_t statusNumber);

    std::atomic<std::uint32_t> destination_;
    const bool disabled_;
    const SessionTiming timing_;
    IQvNetSessionActivator* const activator_;
    bool active_ = false;

    mutable CriticalSection sessionLock_;  // handlers and decoders
    IQvNetEventHandler* eventHandler_ = nullptr;
    IQvNetRequestHandler* groupRequestHandler_ = nullptr;
    std::array<IQvNetRxProtocol*, kCoreDeviceClassCount> decoders_{};
    std::array<std::unique_ptr<IQvNetRxProtocol>, kCoreDeviceClassCount> ownedDecoders_;

    std::atomic<std::uint32_t> transactionId_ = 0;
    std::atomic<bool> acceptAny_ = false;
    std::atomic<IQvNetTxProtocol*> tx_ = nullptr;
    std::atomic<std::chrono::milliseconds::rep> responseTimeout_;
    bool renewTransactionId_ = false;  // the last wait timed out

    // Between the requester and the receive thread.
    std::mutex replyLock_;
    ReplyRecord record_;
    bool stored_ = false;  // record_ holds a reply nobody took yet
    std::chrono::steady_clock::time_point storedAt_;
    bool closing_ = false;  // the session leaves: no reply is waited for
    QvSemaphore replyReady_;
    // Signalled when the stored reply is taken or dropped.
    std::condition_variable replyTakenCv_;
    QvNetReply taken_;  // the requester's copy
};

// A session of the given kind, bound for received messages once it is whole
// and unbound before the kind's destructor tears anything down. The session
// kinds' constructors are for this class only.
template <class Kind>
class LiveSession final : public Kind {
public:
    template <class... Args>
    explicit LiveSession(Args&&... args) : Kind(std::forward<Args>(args)...) {
        this->Activate();
    }
    ~LiveSession() override { this->Deactivate(); }
};

}  // namespace qv
