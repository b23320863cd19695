/*
 * Carries group requests of the product family to a text-speaking switcher and its replies back as
 * packets. RxGroupRequest has the request translator turn a request into commands, which come back
 * through SendBCS and are collected; WriteCommands then queues the request and writes them. Reply
 * text enters by ReceiveBCSChar, the reply translator answers through the Tx methods, and
 * TakeTarget decides which waiting request the packet belongs to and whether it goes out on
 * realTx_. Replies carry no request number, so they are matched by order: the queue in pending_,
 * shared by both threads under pendingLock_, must keep the order of writing.
 */
#include "net/QvNetBCSSession.h"

#include <algorithm>
#include <array>
#include <utility>

#include "net/BCSGroupRequestDecoder.h"
#include "net/ByteCursor.h"
#include "net/QvNetCoreProtocol.h"

namespace qv {
namespace {

// Product-family answers and events: message type 33, the acknowledgement type
// 32; status class and information numbers.
constexpr std::uint8_t kZoAcknowledgeType = kRavelleMessageRequest;
constexpr std::uint8_t kZoAnswerType = kRavelleMessageAnswer;
constexpr std::uint8_t kInfoClass = 0;
// TakeTarget lets an answer of this class out at once, without waiting for the request's other
// replies.
constexpr std::uint8_t kErrorClass = 2;
constexpr std::uint16_t kInfoOutputStatus = 4;
constexpr std::uint16_t kInfoInputStatus = 8;
constexpr std::uint16_t kInfoGainStatus = 18;
constexpr std::uint16_t kInfoClearAllRoutes = 27;
constexpr std::uint16_t kInfoChangeToAll = 28;

// Stands in for the missing second entry of an output-status pair, and for the input in an event
// about all inputs.
constexpr std::uint16_t kNoChannel = 0xFFFF;
// Entries of one output-status piece (an input-status page: kInputStatusPage).
constexpr std::size_t kOutputStatusPiece = 17;
// Room of an event's payload behind its status bytes.
constexpr std::size_t kEventPayloadRoom = kMaxAnswerPayload;

using AnswerBytes = std::array<std::uint8_t, kMaxAnswerPayload>;

// A 16-bit value, a count byte and as many 16-bit channels as fit.
std::span<const std::uint8_t> ValueAndList(AnswerBytes& bytes, std::uint16_t value,
                                           ChannelList channels) {
    ByteWriter w(bytes);
    // Three bytes are kept for the value and the count. Channels that do not fit are left out, and
    // the count byte gives the number written, not the number passed in.
    const std::size_t n = std::min((bytes.size() - 3) / 2, channels.size());
    w.U16BE(value);
    w.U8(static_cast<std::uint8_t>(n));
    for (std::size_t i = 0; i < n; ++i) w.U16BE(channels[i]);
    // The span points into the caller's array, which must live until the packet has been sent.
    return w.Data();
}

std::span<const std::uint8_t> GainRecord(AnswerBytes& bytes, std::uint8_t side,
                                         std::uint16_t channel, std::uint16_t value) {
    ByteWriter w(bytes);
    w.U8(side);
    w.U16BE(channel);
    w.U16BE(value);
    return w.Data();
}

}  // namespace

QvNetBCSSession::QvNetBCSSession(std::uint32_t destination, IBCS* frameSide,
                                 IQvNetSessionActivator& activator, IQvNetTxProtocol* realTx,
                                 std::chrono::milliseconds replyTimeout, WaitClock clock)
    : QvNetSession(destination, false, &activator),
      frameSide_(frameSide),
      realTx_(realTx),
      replyTimeout_(replyTimeout),
      now_(clock ? std::move(clock) : WaitClock([] { return std::chrono::steady_clock::now(); })) {
    // The session is the text side of one translator and the answer side of the other, so both
    // commands and answers pass through it and can be held back or readdressed.
    requestTranslator_.SetFrameSide(this);
    replyTranslator_.SetAnswerInterface(this);
}

QvNetBCSSession::~QvNetBCSSession() {
    // LiveSession has unbound the session: no request or reply reaches the
    // translators any more.
    replyTranslator_.SetAnswerInterface(nullptr);
    requestTranslator_.SetFrameSide(nullptr);
}

// ---------------------------------------------------------------------------
// The text side.

bool QvNetBCSSession::SendBCS(std::string_view text, std::string& reply, std::size_t capacity) {
    // True while RxGroupRequest is decoding on this thread; a call from elsewhere goes straight to
    // the side below.
    if (InHandling()) {
        // Written once the whole request is known (WriteCommands).
        collected_.emplace_back(text);
        // Nothing has been sent yet, so the command itself is given back as the reply.
        reply.assign(text);
        return true;
    }
    // Without a frame side the reply translator takes the text and executes it in this program.
    IBCS* side = frameSide_ != nullptr ? frameSide_ : &replyTranslator_;
    return side->SendBCS(text, reply, capacity);
}

bool QvNetBCSSession::SendBCSChar(char character, std::string& reply, std::size_t capacity) {
    IBCS* side = frameSide_ != nullptr ? frameSide_ : &replyTranslator_;
    return side->SendBCSChar(character, reply, capacity);
}

// The result is that of the last character alone, and false for empty text.
bool QvNetBCSSession::ReceiveBCS(std::string_view text) {
    bool result = false;
    for (const char c : text) result = ReceiveBCSChar(c);
    return result;
}

// The character that completes a reply makes the translator call the Tx methods before it returns.
// Noting the thread lets TakeTarget tell these calls from others, and clearing replyDecided_ for
// each character gives every reply its own decision.
bool QvNetBCSSession::ReceiveBCSChar(char character) {
    {
        std::lock_guard guard(pendingLock_);
        replyThread_ = std::this_thread::get_id();
        replyDecided_ = false;
    }
    // Called without pendingLock_ held, because the answers come back into TakeTarget, which takes
    // it.
    const bool result = replyTranslator_.ReceiveBCSChar(character);
    std::lock_guard guard(pendingLock_);
    // A default id matches no running thread, so later calls on this thread no longer count as
    // part of a reply.
    replyThread_ = std::thread::id();
    return result;
}

// Goes to the reply translator even when there is a frame side, unlike SendBCS.
bool QvNetBCSSession::ExecuteBCS(std::string_view text, std::string& reply, std::size_t capacity) {
    return replyTranslator_.SendBCS(text, reply, capacity);
}

bool QvNetBCSSession::ExecuteBCSChar(char character, std::string& reply, std::size_t capacity) {
    return replyTranslator_.SendBCSChar(character, reply, capacity);
}

bool QvNetBCSSession::SetRequestInterface(IBCSZoRequests* requests) {
    return replyTranslator_.SetRequestInterface(requests);
}

// ---------------------------------------------------------------------------
// Requests (requester's thread, under the internal socket's lock, which
// takes one request at a time).

void QvNetBCSSession::RxRequest(const QvNetMessage&, std::uint8_t, std::uint8_t, QvNetPayload) {}

void QvNetBCSSession::RxGroupRequest(const QvNetMessage& message, std::uint8_t requestCode,
                                     QvNetPayload payload) {
    // Core requests are left to the base session; of the rest, those of other domains and system
    // attribute requests end here without an answer.
    if (message.domain == kPacketDomainCore) {
        QvNetSession::RxGroupRequest(message, requestCode, payload);
        return;
    }
    if (message.domain != kPacketDomainRavelle || requestCode == BCSZoGroup_SystemAttribute) return;
    std::uint16_t firstOutput = 0;
    // An input-status payload holds the input and then the first output wanted, 16 bits each. The
    // command text cannot carry the first output, so it is kept for TxInputStatusAnswer; a payload
    // too short for both counts from output 0. The reader is a local one, and the decoder below
    // still gets the whole payload.
    if (requestCode == BCSZoGroup_InputStatus) {
        ByteReader r(payload);
        std::uint16_t input = 0;
        if (!r.U16BE(input) || !r.U16BE(firstOutput)) firstOutput = 0;
    }
    collected_.clear();
    // From here until the id is cleared, SendBCS collects the translator's commands. They are held
    // back because the number of replies to wait for must be known before the first one is
    // written.
    handlingThread_ = std::this_thread::get_id();
    DecodeBCSGroupRequest(requestTranslator_, message, requestCode, payload);
    handlingThread_ = std::thread::id();
    const std::vector<std::string> commands = std::move(collected_);
    // A moved-from vector has no promised content, so it is emptied explicitly.
    collected_.clear();
    WriteCommands(message.destination, message.transactionId, firstOutput, commands);
}

void QvNetBCSSession::WriteCommands(std::uint32_t destination, std::uint32_t transactionId,
                                    std::uint16_t firstOutput,
                                    const std::vector<std::string>& commands) {
    // A request that gave no command is not queued: no reply would ever take it off again.
    if (commands.empty()) return;
    if (frameSide_ == nullptr) {
        // Executed at once: no switcher reply will come.
        for (const std::string& command : commands) {
            std::string reply;
            (void)replyTranslator_.SendBCS(command, reply, kBCSCommandReplyCapacity);
        }
        return;
    }
    std::uint64_t id = 0;
    {
        // Queued before the first command goes out: its reply may come at once.
        std::lock_guard guard(pendingLock_);
        const auto now = now_();
        // Requests whose time is up go first, or the replies to the new commands would be counted
        // for them.
        DropExpired(now);
        // The entry is found again by this id after the writes. A pointer would not do, since the
        // receive thread may have removed the entry by then.
        id = nextId_++;
        Pending p;
        p.id = id;
        p.destination = destination;
        p.transactionId = transactionId;
        p.firstOutput = firstOutput;
        // One reply is expected per command: a switch request that became two routes waits for two
        // replies and is answered once.
        p.commands = commands.size();
        p.deadline = now + replyTimeout_;
        pending_.push_back(p);
    }
    // The lock is free during the writes, so the receive thread can take in replies to the first
    // commands while later ones are still going out.
    std::size_t written = 0;
    for (const std::string& command : commands) {
        std::string reply;
        // A failed write answers "X": the switcher saw nothing of the request
        // from there on, so nothing more of it is written.
        if (!frameSide_->SendBCS(command, reply, kBCSCommandReplyCapacity) || reply == "X") break;
        ++written;
    }
    // Once all commands are written, the entry is left to the replies or to its deadline.
    if (written == commands.size()) return;
    std::lock_guard guard(pendingLock_);
    const auto it = std::find_if(pending_.begin(), pending_.end(),
                                 [&](const Pending& p) { return p.id == id; });
    // Replies or the deadline may already have removed it.
    if (it == pending_.end()) return;
    // Waits only for what was written. If the second of three commands fails, one reply is
    // expected; if it has already come, the entry goes now, as no later reply would remove it. If
    // the first fails, 0 >= 0 removes it at once.
    it->commands = written;
    if (it->replies >= it->commands) pending_.erase(it);
}

std::size_t QvNetBCSSession::PendingCount() const {
    std::lock_guard guard(pendingLock_);
    return pending_.size();
}

// ---------------------------------------------------------------------------
// Replies (serial link's receive thread).

void QvNetBCSSession::DropExpired(std::chrono::steady_clock::time_point now) {
    // Every request waits the same time: the expired ones are the oldest.
    while (!pending_.empty() && pending_.front().deadline <= now) pending_.pop_front();
}

// Counts one reply for the oldest waiting request and tells the caller where, and whether, to send
// its packet. A request gets one answer, with its last reply or with the first error. With three
// commands, replies one and two give nothing and the third is sent; if the second is an error,
// that is sent, and the third is counted but kept back.
QvNetBCSSession::Target QvNetBCSSession::TakeTarget(bool isError, OutputStatusPairs* pairs) {
    std::lock_guard guard(pendingLock_);
    const bool inReply = replyThread_ == std::this_thread::get_id();
    if (inReply) {
        if (replyDecided_) return {};  // one packet per reply
        // Set even if nothing is sent in the end, so that a second packet from the same reply is
        // not counted as another reply.
        replyDecided_ = true;
    }
    DropExpired(now_());
    // With no request waiting, the text is the switcher's own report. It goes out with destination
    // 0 and transaction 0, and with first output 0 nothing is cut from an input status.
    if (pending_.empty()) return {true, 0, 0, 0};
    Pending& p = pending_.front();
    ++p.replies;
    const bool last = p.replies >= p.commands;
    Target target;
    target.send = !p.answered && (isError || last);
    target.destination = p.destination;
    target.transactionId = p.transactionId;
    target.firstOutput = p.firstOutput;
    // Output-status entries are gathered over all replies of a request. Three status commands
    // bring one entry each; the first two are stored, and the third reply hands the caller all
    // three for the single answer.
    if (pairs != nullptr && !p.answered) {
        p.statusInputs.insert(p.statusInputs.end(), pairs->inputs.begin(), pairs->inputs.end());
        p.statusOutputs.insert(p.statusOutputs.end(), pairs->outputs.begin(),
                               pairs->outputs.end());
        if (target.send) {
            pairs->inputs = std::move(p.statusInputs);
            pairs->outputs = std::move(p.statusOutputs);
        }
    }
    // Set after the entries are gathered, because the test above must still see the request as
    // unanswered.
    if (target.send) p.answered = true;
    // An answered request stays queued until its last reply, or the remaining replies would be
    // taken for the next request. This ends the life of p, so target holds copies of its values.
    if (last) pending_.pop_front();
    return target;
}

// For callers that already hold a target. It goes to realTx_ directly, because this class's
// TxAnswer would take a target again and count the reply twice.
PktResult QvNetBCSSession::SendAnswer(const Target& target, std::uint8_t statusClass,
                                      std::uint16_t statusNumber,
                                      std::span<const std::uint8_t> payload) {
    if (!target.send) return PktResult::Dropped;
    if (realTx_ == nullptr) return PktResult::NoLowerLink;
    const PacketBuffer buffer(payload.data(), static_cast<std::uint32_t>(payload.size()));
    return realTx_->TxAnswer(target.destination, kPacketDomainRavelle, kZoAnswerType, statusClass,
                             statusNumber, target.transactionId,
                             payload.empty() ? nullptr : &buffer);
}

// The reply translator may call all Tx methods, but only acknowledgements and answers go on to
// realTx_; requests of either kind end here.
PktResult QvNetBCSSession::TxRequest(std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t,
                                     std::uint32_t, const PacketBuffer*) {
    return PktResult::Dropped;
}

PktResult QvNetBCSSession::TxGroupRequest(std::uint8_t, std::uint8_t, std::uint8_t, std::uint32_t,
                                          const PacketBuffer*) {
    return PktResult::Dropped;
}

// The destination and transaction passed in are not used: the translator does not know the
// requester, so both come from the waiting request. As this is no error, it goes out with the
// request's last reply.
PktResult QvNetBCSSession::TxAcknowledge(std::uint32_t, std::uint8_t domain, std::uint8_t type,
                                         std::uint32_t, const PacketBuffer* payload) {
    const Target target = TakeTarget(false);
    if (!target.send) return PktResult::Dropped;
    if (realTx_ == nullptr) return PktResult::NoLowerLink;
    return realTx_->TxAcknowledge(target.destination, domain, type, target.transactionId, payload);
}

PktResult QvNetBCSSession::TxAnswer(std::uint32_t, std::uint8_t domain, std::uint8_t type,
                                    std::uint8_t statusClass, std::uint16_t statusNumber,
                                    std::uint32_t, const PacketBuffer* payload) {
    // An error answer does not wait for the replies still to come.
    const Target target = TakeTarget(statusClass == kErrorClass);
    if (!target.send) return PktResult::Dropped;
    if (realTx_ == nullptr) return PktResult::NoLowerLink;
    return realTx_->TxAnswer(target.destination, domain, type, statusClass, statusNumber,
                             target.transactionId, payload);
}

// ---------------------------------------------------------------------------
// Answers and events of the product family.

PktResult QvNetBCSSession::TxZoAnswer(std::uint32_t destination, std::uint8_t statusClass,
                                      std::uint16_t statusNumber, std::uint32_t tid,
                                      std::span<const std::uint8_t> payload) {
    const PacketBuffer buffer(payload.data(), static_cast<std::uint32_t>(payload.size()));
    return TxAnswer(destination, kPacketDomainRavelle, kZoAnswerType, statusClass, statusNumber, tid,
                    payload.empty() ? nullptr : &buffer);
}

PktResult QvNetBCSSession::TxZoAcknowledge(std::uint32_t destination, std::uint32_t tid) {
    return TxAcknowledge(destination, kPacketDomainRavelle, kZoAcknowledgeType, tid, nullptr);
}

// An event: kind 1, type 33, the status bytes first in the payload. An event
// without payload keeps its status bytes (length 0): a bare 16-byte packet
// is shorter than the header of an event declares, and the program's own
// sockets drop it, so the requester would never learn of the reply.
PktResult QvNetBCSSession::SendEvent(std::uint32_t destination, std::uint32_t tid,
                                     std::uint16_t statusNumber,
                                     std::span<const std::uint8_t> payload) {
    std::array<std::uint8_t, kStatusSubHeaderLength + kEventPayloadRoom> bytes{};
    ByteWriter w(bytes);
    // The payload is cut to the room behind the status bytes, and the length byte gives the cut
    // size.
    const std::size_t n = std::min(payload.size(), kEventPayloadRoom);
    w.U8(kInfoClass);
    w.U16BE(statusNumber);
    w.U8(static_cast<std::uint8_t>(n));
    w.Bytes(payload.first(n));
    const PacketBuffer buffer(bytes.data(), static_cast<std::uint32_t>(w.Written()));
    // Sent through TxAcknowledge, so an event counts as a reply like any other packet and is
    // addressed to the waiting request.
    return TxAcknowledge(destination, kPacketDomainRavelle, kZoAnswerType, tid, &buffer);
}

PktResult QvNetBCSSession::TxInputStatusEvent(std::uint32_t destination, std::uint32_t tid,
                                              std::uint16_t input, ChannelList outputs) {
    AnswerBytes bytes{};
    return SendEvent(destination, tid, kInfoInputStatus, ValueAndList(bytes, input, outputs));
}

PktResult QvNetBCSSession::TxOutputStatusEvent(std::uint32_t destination, std::uint32_t tid,
                                               ChannelList values) {
    AnswerBytes bytes{};
    ByteWriter w(bytes);
    // The event takes the first 17 values at most, each as a pair whose second entry is 0xFFFF.
    // The result returned is that of the event.
    const std::size_t n = std::min(values.size(), kOutputStatusPiece);
    w.U8(static_cast<std::uint8_t>(n));
    for (std::size_t i = 0; i < n; ++i) {
        w.U16BE(values[i]);
        w.U16BE(kNoChannel);
    }
    const PktResult result = SendEvent(destination, tid, kInfoOutputStatus, w.Data());
    if (values.size() > n) TxOutputStatusAnswer(destination, 0, values.subspan(n), {});
    return result;
}

PktResult QvNetBCSSession::TxAllInputStatusEvent(std::uint32_t destination, std::uint32_t tid,
                                                 ChannelList outputs) {
    AnswerBytes bytes{};
    return SendEvent(destination, tid, kInfoInputStatus, ValueAndList(bytes, kNoChannel, outputs));
}

PktResult QvNetBCSSession::TxClearAllRoutesEvent(std::uint32_t destination, std::uint32_t tid) {
    // With no payload the packet still holds the four status bytes 0, 0, 27 and 0.
    return SendEvent(destination, tid, kInfoClearAllRoutes, {});
}

PktResult QvNetBCSSession::TxChangeToAllEvent(std::uint32_t destination, std::uint32_t tid,
                                              std::uint16_t value) {
    AnswerBytes bytes{};
    ByteWriter w(bytes);
    w.U16BE(value);
    return SendEvent(destination, tid, kInfoChangeToAll, w.Data());
}

PktResult QvNetBCSSession::TxGainStatusEvent(std::uint32_t destination, std::uint32_t tid,
                                             std::uint8_t side, std::uint16_t channel,
                                             std::uint16_t value) {
    AnswerBytes bytes{};
    return SendEvent(destination, tid, kInfoGainStatus, GainRecord(bytes, side, channel, value));
}

PktResult QvNetBCSSession::TxInputStatusAnswer(std::uint32_t, std::uint32_t, std::uint16_t input,
                                               ChannelList outputs) {
    // Taken before the page is built, since the first output wanted is stored with the request.
    const Target target = TakeTarget(false);
    // The page the request asked for: the outputs from its first output on.
    std::array<std::uint16_t, kInputStatusPage> page{};
    std::size_t n = 0;
    for (const std::uint16_t output : outputs) {
        // With first output 16, a reply listing outputs 3, 16 and 40 is answered with 16 and 40.
        // Outputs beyond a full page are left out.
        if (output < target.firstOutput) continue;
        if (n == page.size()) break;
        page[n++] = output;
    }
    AnswerBytes bytes{};
    return SendAnswer(target, kInfoClass, kInfoInputStatus,
                      ValueAndList(bytes, input, ChannelList(page.data(), n)));
}

PktResult QvNetBCSSession::TxOutputStatusAnswer(std::uint32_t, std::uint32_t, ChannelList first,
                                                ChannelList second) {
    // Copied into vectors because TakeTarget may replace both lists with those gathered from all
    // replies of the request.
    OutputStatusPairs pairs{{first.begin(), first.end()}, {second.begin(), second.end()}};
    const Target target = TakeTarget(false, &pairs);
    return SendOutputStatusPieces(target, pairs.inputs, pairs.outputs);
}

// Pieces of 17 (entry of the first list, entry of the second or 0xFFFF); an
// answer to a request carries the first piece only.
PktResult QvNetBCSSession::SendOutputStatusPieces(const Target& target, ChannelList first,
                                                  ChannelList second) {
    PktResult result = PktResult::Dropped;
    std::size_t at = 0;
    // Runs at least once, so an empty list is still answered, with a count of 0. Transaction 0
    // marks a report nobody asked for, which is sent whole: 40 entries go out as 17, 17 and 6. The
    // result is that of the last piece.
    do {
        AnswerBytes bytes{};
        ByteWriter w(bytes);
        const std::size_t n = std::min(first.size() - at, kOutputStatusPiece);
        w.U8(static_cast<std::uint8_t>(n));
        for (std::size_t i = at; i < at + n; ++i) {
            w.U16BE(first[i]);
            w.U16BE(i < second.size() ? second[i] : kNoChannel);
        }
        result = SendAnswer(target, kInfoClass, kInfoOutputStatus, w.Data());
        at += n;
    } while (at < first.size() && target.transactionId == 0);
    return result;
}

// Takes its target inside TxAnswer, as it needs nothing from the waiting request to build its
// payload.
PktResult QvNetBCSSession::TxGainStatusAnswer(std::uint32_t destination, std::uint32_t tid,
                                              std::uint8_t side, std::uint16_t channel,
                                              std::uint16_t value) {
    AnswerBytes bytes{};
    return TxZoAnswer(destination, kInfoClass, kInfoGainStatus, tid,
                      GainRecord(bytes, side, channel, value));
}

}  // namespace qv
