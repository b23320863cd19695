#pragma once
// The session inside a BCS link that plays the switcher's virtual matrices
// for the rest of the program. Virtual-matrix requests (product-family group
// requests) that reach it become BCS command strings on the serial line
// (QvNet2BCSTranslator); the switcher's replies become product-family answers
// (BCS2QvNetTranslator), which go back to the request they belong to.
//
// Matching replies to requests. The switcher answers the commands in the
// order they were written and says nothing about which request they belong
// to, so the session keeps a queue of pending requests, each with the number
// of command strings written for it:
// - each switcher reply (the answers made while one character of its text is
//   read) belongs to the oldest pending request, and consumes one of its
//   commands; of one reply only the first packet goes out;
// - a request is answered once: with the first error reply to one of its
//   commands, or else with the reply to its last command; the replies to its
//   other commands are consumed without going out, except that the output
//   statuses of a request for several outputs are gathered into its answer;
// - a request for which no command was written (one the switcher has no
//   command for, a code-21 system-attribute request, a write that failed) is
//   never queued: its requester times out;
// - a request whose reply has not come within the reply time-out is dropped
//   from the queue, so a missing or late reply never satisfies the next
//   request;
// - a reply with no request pending goes out with destination and
//   transaction id 0.
// The queue has a lock of its own under which nothing else is called; the
// requests are taken on the requester's thread, the replies on the serial
// link's receive thread.
//
// Requests to a single node are not taken: only a switcher's virtual
// matrices are reachable through a BCS link, so they stay unanswered and
// their requesters time out.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/BCS2QvNetTranslator.h"
#include "net/BCSZoInterfaces.h"
#include "net/IBCS.h"
#include "net/IQvNetTxProtocol.h"
#include "net/QvNet2BCSTranslator.h"
#include "net/QvNetSession.h"
#include "net/SessionTiming.h"

namespace qv {

// How long a pending request waits for the switcher's reply: the requesters'
// own response time-out.
inline constexpr std::chrono::milliseconds kBCSReplyTimeout = kSessionResponseTimeout;

class QvNetBCSSession : public QvNetSession,
                        public IBCS,
                        public IQvNetTxProtocol,
                        public IBCSZoAnswers {
protected:
    // Made through LiveSession<QvNetBCSSession>. Activated through the
    // activator; the session sends everything through its own transmit
    // protocol, which addresses the pending request and passes the packets
    // to the real one (the frame's internal socket). Command strings go to
    // the frame side; without one the session's own BCS-to-device-network
    // translator executes them.
    QvNetBCSSession(std::uint32_t destination, IBCS* frameSide, IQvNetSessionActivator& activator,
                    IQvNetTxProtocol* realTx,
                    std::chrono::milliseconds replyTimeout = kBCSReplyTimeout,
                    WaitClock clock = {});

public:
    ~QvNetBCSSession() override;

    // The session keeps sending through its own transmit protocol, whatever
    // the activator gives it.
    void SetTxProtocol(IQvNetTxProtocol*) override { QvNetSession::SetTxProtocol(this); }

    // IBCS: sending goes to the frame side; received text is the switcher's
    // reply text.
    bool SendBCS(std::string_view text, std::string& reply, std::size_t capacity) override;
    bool SendBCSChar(char character, std::string& reply, std::size_t capacity) override;
    bool ReceiveBCS(std::string_view text) override;
    bool ReceiveBCSChar(char character) override;
    // BCS command text executed as requests (the command path of the
    // translator), through the request interface given.
    bool ExecuteBCS(std::string_view text, std::string& reply, std::size_t capacity);
    bool ExecuteBCSChar(char character, std::string& reply, std::size_t capacity);
    bool SetRequestInterface(IBCSZoRequests* requests);

    // The receive side: group requests of the product family are taken;
    // requests to a node are not (see above).
    void RxRequest(const QvNetMessage& message, std::uint8_t requestCode, std::uint8_t deviceClass,
                   QvNetPayload payload) override;
    void RxGroupRequest(const QvNetMessage& message, std::uint8_t requestCode,
                        QvNetPayload payload) override;

    // The session's own transmit protocol: requests are not sent (result
    // Dropped); acknowledgements and answers go to the pending request.
    PktResult TxRequest(std::uint8_t domain, std::uint8_t type, std::uint8_t requestCode,
                        std::uint8_t deviceClass, std::uint32_t transactionId,
                        const PacketBuffer* payload) override;
    PktResult TxGroupRequest(std::uint8_t domain, std::uint8_t type, std::uint8_t requestCode,
                             std::uint32_t transactionId, const PacketBuffer* payload) override;
    PktResult TxAcknowledge(std::uint32_t destination, std::uint8_t domain, std::uint8_t type,
                            std::uint32_t transactionId, const PacketBuffer* payload) override;
    PktResult TxAnswer(std::uint32_t destination, std::uint8_t domain, std::uint8_t type,
                       std::uint8_t statusClass, std::uint16_t statusNumber,
                       std::uint32_t transactionId, const PacketBuffer* payload) override;

    // The answers and events of the product family, through the own
    // transmit protocol. Lists longer than one packet holds are cut to what
    // it holds.
    PktResult TxZoAnswer(std::uint32_t destination, std::uint8_t statusClass,
                         std::uint16_t statusNumber, std::uint32_t tid,
                         std::span<const std::uint8_t> payload) override;
    PktResult TxZoAcknowledge(std::uint32_t destination, std::uint32_t tid) override;
    PktResult TxInputStatusEvent(std::uint32_t destination, std::uint32_t tid, std::uint16_t input,
                                 ChannelList outputs) override;
    PktResult TxOutputStatusEvent(std::uint32_t destination, std::uint32_t tid,
                                  ChannelList values) override;
    PktResult TxAllInputStatusEvent(std::uint32_t destination, std::uint32_t tid,
                                    ChannelList outputs) override;
    PktResult TxClearAllRoutesEvent(std::uint32_t destination, std::uint32_t tid) override;
    PktResult TxChangeToAllEvent(std::uint32_t destination, std::uint32_t tid,
                                 std::uint16_t value) override;
    PktResult TxGainStatusEvent(std::uint32_t destination, std::uint32_t tid, std::uint8_t side,
                                std::uint16_t channel, std::uint16_t value) override;
    // The outputs from the first output the request asked for, at most one
    // page (33) of them: a requester reads a full page as "more to come".
    PktResult TxInputStatusAnswer(std::uint32_t destination, std::uint32_t tid,
                                  std::uint16_t input, ChannelList outputs) override;
    PktResult TxOutputStatusAnswer(std::uint32_t destination, std::uint32_t tid, ChannelList first,
                                   ChannelList second) override;
    PktResult TxGainStatusAnswer(std::uint32_t destination, std::uint32_t tid, std::uint8_t side,
                                 std::uint16_t channel, std::uint16_t value) override;

    // Requests waiting for the switcher's reply.
    std::size_t PendingCount() const;

private:
    // One request the switcher is answering.
    struct Pending {
        std::uint64_t id = 0;
        std::uint32_t destination = 0;
        std::uint32_t transactionId = 0;
        std::uint16_t firstOutput = 0;  // of an input status
        std::size_t commands = 0;       // written for it
        std::size_t replies = 0;        // consumed so far
        bool answered = false;
        std::chrono::steady_clock::time_point deadline;
        // The output statuses its replies gave so far: inputs, outputs.
        std::vector<std::uint16_t> statusInputs;
        std::vector<std::uint16_t> statusOutputs;
    };
    // The pairs of one output-status reply; on the answer's way out, those
    // of every reply to the request.
    struct OutputStatusPairs {
        std::vector<std::uint16_t> inputs;
        std::vector<std::uint16_t> outputs;
    };
    // Where one reply goes.
    struct Target {
        bool send = false;
        std::uint32_t destination = 0;
        std::uint32_t transactionId = 0;
        std::uint16_t firstOutput = 0;
    };

    // Takes the target of the reply being made (the first packet of a reply
    // decides; the later ones are dropped). Output-status pairs given are
    // gathered for the request.
    Target TakeTarget(bool isError, OutputStatusPairs* pairs = nullptr);
    void DropExpired(std::chrono::steady_clock::time_point now);
    // Writes the command strings of one request, queued as pending when the
    // frame side is the serial line.
    void WriteCommands(std::uint32_t destination, std::uint32_t transactionId,
                       std::uint16_t firstOutput, const std::vector<std::string>& commands);
    bool InHandling() const { return handlingThread_.load() == std::this_thread::get_id(); }
    PktResult SendAnswer(const Target& target, std::uint8_t statusClass, std::uint16_t statusNumber,
                         std::span<const std::uint8_t> payload);
    PktResult SendEvent(std::uint32_t destination, std::uint32_t tid, std::uint16_t statusNumber,
                        std::span<const std::uint8_t> payload);
    PktResult SendOutputStatusPieces(const Target& target, ChannelList first, ChannelList second);

    IBCS* const frameSide_;  // null: the reply translator executes commands
    IQvNetTxProtocol* realTx_;
    const std::chrono::milliseconds replyTimeout_;
    const WaitClock now_;  // the reply deadlines' clock
    QvNet2BCSTranslator requestTranslator_;
    BCS2QvNetTranslator replyTranslator_;

    // The request being taken (requester's thread) and the commands it wrote.
    std::atomic<std::thread::id> handlingThread_;
    std::vector<std::string> collected_;

    mutable std::mutex pendingLock_;  // what follows; nothing is called under it
    std::deque<Pending> pending_;
    std::uint64_t nextId_ = 1;
    // The reply being read: its thread, and whether its target is taken.
    std::thread::id replyThread_;
    bool replyDecided_ = false;
};

}  // namespace qv
