/*
 * Runs a plain-text login over a link frame and keeps the outcome as a code and a text.
 * Authenticate blocks its caller while it goes through negotiation, user name and password, each
 * step being one Exchange: a message sent down, then a wait for the reply. OnReceive queues
 * replies from the thread that delivers them, and replyLock_ guards that queue. The constructor
 * puts the object on top of the frame and makes the frame cut its input into login messages; the
 * destructor undoes both.
 */
#include "net/PlainTextAuthenticator.h"

#include <algorithm>
#include <optional>
#include <span>

#include "foundation/CancelRequest.h"
#include "foundation/QvSystemError.h"
#include "net/ByteCursor.h"
#include "net/QvNullFrame.h"
#include "net/SecureWipe.h"

namespace qv {
namespace {

// Also the mark by which GetErrorText sees that no failure text has been stored yet.
constexpr const char* kNullMessage = "NULL Message";
constexpr const char* kMask = "****";

constexpr std::uint8_t kProtocolNegotiation = 0;
constexpr std::uint8_t kProtocolPlainText = 1;
constexpr std::uint8_t kMessageMarker = 1;

// What a command in a reply means depends on the step: 2 answers a negotiation with no login
// needed, but answers a password with its acceptance.
constexpr std::uint16_t kCommandError = 0;
constexpr std::uint16_t kCommandNegotiate = 3;
constexpr std::uint16_t kCommandNoAuthentication = 2;
constexpr std::uint16_t kCommandProtocolList = 6;
constexpr std::uint16_t kCommandUserName = 4;
constexpr std::uint16_t kCommandPassword = 5;
constexpr std::uint16_t kUserNameAccepted = 1;
constexpr std::uint16_t kPasswordAccepted = 2;

constexpr std::size_t kProtocolEntryLength = 4;

struct CodeName {
    std::uint32_t code;
    const char* name;
};

constexpr CodeName kCodeNames[] = {
    {AUTH_ERRCODE_INVALID_USERNAME, "AUTH_ERRCODE_INVALID_USERNAME"},
    {AUTH_ERRCODE_INVALID_PASSWORD, "AUTH_ERRCODE_INVALID_PASSWORD"},
    {AUTH_ERRCODE_INVALID_SETTINGS, "AUTH_ERRCODE_INVALID_SETTINGS"},
    {AUTH_ERRCODE_NEGOTIATION_TIMEOUT, "AUTH_ERRCODE_NEGOTIATION_TIMEOUT"},
    {AUTH_ERRCODE_NEGOTIATION_REJECTED, "AUTH_ERRCODE_NEGOTIATION_REJECTED"},
    {AUTH_ERRCODE_AUTHENTICATION_TIMEOUT, "AUTH_ERRCODE_AUTHENTICATION_TIMEOUT"},
    {AUTH_ERRCODE_UNEXPECTED_PACKET_CONTENTS, "AUTH_ERRCODE_UNEXPECTED_PACKET_CONTENTS"},
    {AUTH_ERRCODE_UNSUPPORTED_PROTOCOL, "AUTH_ERRCODE_UNSUPPORTED_PROTOCOL"},
    {AUTH_ERRCODE_UNRECOGNIZED_PROTOCOL, "AUTH_ERRCODE_UNRECOGNIZED_PROTOCOL"},
    {AUTH_ERRCODE_UNKNOWN_ERROR, "AUTH_ERRCODE_UNKNOWN_ERROR"},
    {AUTH_ERRCODE_SUCCESS, "AUTH_ERRCODE_SUCCESS"},
};

struct StepTexts {
    const char* timeout;
    const char* wrongProtocol;
    const char* unexpected;
};

constexpr StepTexts kUserNameTexts{
    "Authentication of username with server timed out.",
    "Unexpected protocol specified by server during username authentication.",
    "Unexpected response from server during username authentication."};
constexpr StepTexts kPasswordTexts{
    "Authentication of password with server timed out.",
    "Unexpected protocol specified by server during password authentication.",
    "Unexpected response from server during password authentication."};
constexpr const char* kNegotiationTimeoutText = "Negotiation transaction timed out.";
constexpr const char* kNegotiationUnexpectedText =
    "Unexpected response from server during negotiation.";
constexpr const char* kUnsupportedText =
    "Server does not support any recognized authentication protocols.";
constexpr const char* kUnknownErrorText =
    "Unknown error occured while attempting to negotiate authentication with server.";

// A login message: protocol, marker, command, declared payload length, and
// the payload bytes that were really received (at most the declared length).
struct AuthMessage {
    std::uint8_t protocol = 0;
    std::uint8_t marker = 0;
    std::uint16_t command = 0;
    // A view into the reply passed to ReadAuthMessage, so that vector must outlive the message.
    std::span<const std::uint8_t> payload;
};

// Nothing when the reply is shorter than a header.
std::optional<AuthMessage> ReadAuthMessage(const std::vector<std::uint8_t>& reply) {
    ByteReader r(reply);
    AuthMessage m;
    std::uint16_t declared = 0;
    if (!r.U8(m.protocol) || !r.U8(m.marker) || !r.U16BE(m.command) || !r.U16BE(declared)) {
        return std::nullopt;
    }
    m.payload = r.Rest();
    // A reply that declares 10 payload bytes but carries 6 yields 6; bytes beyond the declared
    // length are left out.
    m.payload = m.payload.first(std::min<std::size_t>(declared, m.payload.size()));
    return m;
}

void ReplaceAll(std::string& text, std::string_view secret) {
    if (secret.empty()) return;
    // The search goes on behind the inserted mask; a secret of one asterisk would otherwise match
    // inside the mask for ever.
    for (std::size_t at = text.find(secret); at != std::string::npos;
         at = text.find(secret, at + std::char_traits<char>::length(kMask))) {
        text.replace(at, secret.size(), kMask);
    }
}

}  // namespace

// Tells the frame where a login message ends in the byte stream. The length field is the last two
// bytes of the header, so a declared length of 4 asks for the header plus 4 bytes, and nothing is
// delivered before they are there.
StreamCut SizeAuthMessage(const std::uint8_t* data, std::size_t available) {
    ByteReader r(data, available);
    std::uint16_t declared = 0;
    if (!r.Skip(kAuthMessageHeaderLength - 2) || !r.U16BE(declared)) {
        return {StreamCut::Action::NeedMore, 0};
    }
    const std::size_t total = kAuthMessageHeaderLength + declared;
    if (available < total) return {StreamCut::Action::NeedMore, 0};
    return {StreamCut::Action::Deliver, total};
}

PlainTextAuthenticator::PlainTextAuthenticator(QvNullFrame* frame,
                                               const AuthenticationSettings& settings,
                                               std::chrono::milliseconds replyTimeout)
    : frame_(frame), settings_(settings), replyTimeout_(replyTimeout), messageText_(kNullMessage) {
    // The destructor uses the frame as well, so the frame must outlive this object.
    if (frame_ == nullptr) {
        throw QvSystemError(
            "Null PktHandlerChain pointer passed to CTOR of PlainTextAuthenticator!");
    }
    // The sizer comes before the links, so that the first reply to reach OnReceive is already cut
    // as a login message.
    frame_->SetMessageSizer(SizeAuthMessage);
    frame_->SetUpper(this);
    SetLower(frame_);
}

PlainTextAuthenticator::~PlainTextAuthenticator() {
    // Detached first: this waits for a delivery still running in OnReceive, which uses the queue
    // and lock about to be destroyed.
    frame_->DetachUpper();
    DetachLower();
    frame_->UsePacketSizer();
}

const char* PlainTextAuthenticator::AuthErrorCodeName(std::uint32_t code) {
    for (const CodeName& entry : kCodeNames) {
        if (entry.code == code) return entry.name;
    }
    // TakeServerError stores whatever code the server sent, so a code outside the table can arrive
    // here.
    return "Unrecognized Authentication Return Code";
}

std::string PlainTextAuthenticator::GetErrorText() const {
    return messageText_ == kNullMessage ? AuthErrorCodeName(resultCode_) : messageText_;
}

PktResult PlainTextAuthenticator::OnReceive(const PacketBuffer* packet) {
    // The fragments need not outlive this call, while the waiting thread reads the reply later;
    // hence the copy.
    std::vector<std::uint8_t> copy(packet->TotalLength());
    copy.resize(packet->Flatten(copy.data(), static_cast<std::uint32_t>(copy.size())));
    {
        std::lock_guard lock(replyLock_);
        replies_.push_back(std::move(copy));
    }
    replied_.notify_all();
    return PktResult::ReceivePass;  // nothing lies above
}

// With type None nothing is sent and the result is true; with a type other than plain text nothing
// is sent and it is false. Neither case changes the stored code or text.
bool PlainTextAuthenticator::Authenticate() {
    const AuthenticationType type = settings_.GetType();
    if (type == AuthenticationType_None) return true;
    if (type != AuthenticationType_PlainText) return false;
    const int negotiated = Negotiate();
    if (negotiated == 0) return false;
    // Negotiate answers 0 for failure, 1 for a login by user name and password, 2 for none needed.
    // A refused user name ends the chain, so the password is not sent after it.
    if (negotiated == 1 && (!SendCredential(Step::UserName) || !SendCredential(Step::Password))) {
        return false;
    }
    resultCode_ = AUTH_ERRCODE_SUCCESS;
    return true;
}

bool PlainTextAuthenticator::Exchange(std::vector<std::uint8_t>& message,
                                      std::vector<std::uint8_t>& reply) {
    {
        std::lock_guard lock(replyLock_);
        // Drops what earlier steps left behind; a reply that came after its time-out would
        // otherwise be taken as the answer to this message.
        replies_.clear();
    }
    const PacketBuffer packet(message.data(), static_cast<std::uint32_t>(message.size()));
    Send(&packet);
    // The message may hold a credential, so it is wiped once sent, and the caller cannot use it
    // again.
    SecureWipe(message.data(), message.size());
    // A cancel of the operation that opens the link ends the wait as a
    // silence would.
    bool cancelled = false;
    const CancelRequest::Wake cancelWake([&] {
        {
            // Set under the lock, so the change cannot fall between the waiter's check and its
            // sleep, where the notification would be lost.
            std::lock_guard wakeLock(replyLock_);
            cancelled = true;
        }
        replied_.notify_all();
    });
    // Asked before the lock: setting the request takes the lock in the wake.
    const CancelRequest* request = CancelRequest::OfThisThread();
    const bool cancelledAlready = request != nullptr && request->IsSet();
    std::unique_lock lock(replyLock_);
    cancelled = cancelled || cancelledAlready;
    // The wait ends by time-out, cancel or reply. The second test decides: a cancel with an empty
    // queue fails, while a reply already queued still counts even if a cancel came too.
    if (!replied_.wait_for(lock, replyTimeout_, [&] { return cancelled || !replies_.empty(); }) ||
        replies_.empty()) {
        return false;
    }
    reply = std::move(replies_.front());
    replies_.pop_front();
    return true;
}

void PlainTextAuthenticator::Fail(std::uint32_t code, std::string text) {
    resultCode_ = code;
    messageText_ = std::move(text);
}

// Asks which login the server wants and returns 0, 1 or 2 as Authenticate reads them; each 0 has a
// code and text stored by Fail.
int PlainTextAuthenticator::Negotiate() {
    // Numbers go out high byte first, so the bytes are 0, 1, 0, 3, 0, 0: the command is 3 and the
    // last two declare an empty payload.
    std::vector<std::uint8_t> message{
        kProtocolNegotiation, kMessageMarker, 0, kCommandNegotiate, 0, 0};
    std::vector<std::uint8_t> reply;
    if (!Exchange(message, reply)) {
        Fail(AUTH_ERRCODE_NEGOTIATION_TIMEOUT, kNegotiationTimeoutText);
        return 0;
    }
    const auto answer = ReadAuthMessage(reply);
    if (!answer || answer->protocol != kProtocolNegotiation || answer->marker != kMessageMarker) {
        Fail(AUTH_ERRCODE_UNEXPECTED_PACKET_CONTENTS, kNegotiationUnexpectedText);
        return 0;
    }
    const std::uint16_t command = answer->command;
    if (command == kCommandError) {
        TakeServerError(answer->payload, Step::Negotiation);
        return 0;
    }
    if (command == kCommandNoAuthentication) return 2;
    if (command == kCommandProtocolList) {
        // Entries of four bytes: protocol, marker and two bytes not read.
        ByteReader entries(answer->payload);
        std::span<const std::uint8_t> entry;
        // One plain-text entry anywhere in the list is enough. A remainder shorter than an entry
        // is ignored: 10 bytes give two entries.
        while (entries.Bytes(kProtocolEntryLength, entry)) {
            if (entry[0] == kProtocolPlainText && entry[1] == kMessageMarker) return 1;
        }
        Fail(AUTH_ERRCODE_UNSUPPORTED_PROTOCOL, kUnsupportedText);
        return 0;
    }
    // Commands above 6 are unknown; 1, 3, 4 and 5 are known numbers that do not answer a
    // negotiation.
    if (command > kCommandProtocolList) {
        Fail(AUTH_ERRCODE_UNKNOWN_ERROR, kUnknownErrorText);
    } else {
        Fail(AUTH_ERRCODE_UNEXPECTED_PACKET_CONTENTS, kNegotiationUnexpectedText);
    }
    return 0;
}

// Sends one credential and waits for its acceptance. Any step other than Password is handled as
// the user name, so Negotiation must not be passed.
bool PlainTextAuthenticator::SendCredential(Step step) {
    const bool password = step == Step::Password;
    const StepTexts& texts = password ? kPasswordTexts : kUserNameTexts;
    // Only views are taken, so the one copy this method makes is in the message, which Exchange
    // wipes.
    const std::string_view value = password ? settings_.PasswordView() : settings_.UserNameView();
    const auto length = static_cast<std::uint16_t>(value.size());
    const std::uint16_t command = password ? kCommandPassword : kCommandUserName;
    std::vector<std::uint8_t> message(kAuthMessageHeaderLength + length);
    ByteWriter w(message);
    w.U8(kProtocolPlainText);
    w.U8(kMessageMarker);
    w.U16BE(command);
    w.U16BE(length);
    // A user name of 5 characters puts 5 in the length field and 5 bytes behind the header, with
    // no terminator.
    w.Bytes({reinterpret_cast<const std::uint8_t*>(value.data()), length});
    std::vector<std::uint8_t> reply;
    if (!Exchange(message, reply)) {
        Fail(AUTH_ERRCODE_AUTHENTICATION_TIMEOUT, texts.timeout);
        return false;
    }
    const auto answer = ReadAuthMessage(reply);
    // This text also covers a reply shorter than a header and one with a wrong marker.
    if (!answer || answer->protocol != kProtocolPlainText || answer->marker != kMessageMarker) {
        Fail(AUTH_ERRCODE_UNEXPECTED_PACKET_CONTENTS, texts.wrongProtocol);
        return false;
    }
    if (answer->command == (password ? kPasswordAccepted : kUserNameAccepted)) return true;
    if (answer->command == kCommandError) {
        TakeServerError(answer->payload, step);
    } else {
        Fail(AUTH_ERRCODE_UNEXPECTED_PACKET_CONTENTS, texts.unexpected);
    }
    return false;
}

// An error payload is a four-byte code, high byte first, followed by text. Without a whole code it
// counts as an unexpected reply and gets the text of the step that failed.
void PlainTextAuthenticator::TakeServerError(std::span<const std::uint8_t> payload, Step step) {
    ByteReader r(payload);
    std::uint32_t code = 0;
    if (!r.U32BE(code)) {
        Fail(AUTH_ERRCODE_UNEXPECTED_PACKET_CONTENTS,
             step == Step::Negotiation ? kNegotiationUnexpectedText
             : step == Step::UserName  ? kUserNameTexts.unexpected
                                       : kPasswordTexts.unexpected);
        return;
    }
    Fail(code, SafeText(r.Rest()));
}

// Makes server text fit for display: it cuts at the terminator, drops control characters, masks
// the credentials and limits the length. Bytes from 0x80 up are kept as they are.
std::string PlainTextAuthenticator::SafeText(std::span<const std::uint8_t> bytes) const {
    std::string text;
    // The limit counts characters kept, so dropped control characters do not use it up.
    for (std::size_t i = 0; i < bytes.size() && text.size() < kMaxAuthErrorTextLength; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == 0) break;  // the text ends at its terminator
        if (c < 0x20 || c == 0x7F) continue;
        text += static_cast<char>(c);
    }
    // Masking follows the removal of control characters, so a password the server sent back with
    // such characters in between is still found. The password goes first: with user name ann and
    // password ann7, masking the name first would leave the 7 showing.
    ReplaceAll(text, settings_.PasswordView());
    ReplaceAll(text, settings_.UserNameView());
    // Masking can lengthen the text, since a secret of one character becomes four, so the limit is
    // applied again.
    if (text.size() > kMaxAuthErrorTextLength) text.resize(kMaxAuthErrorTextLength);
    return text;
}

}  // namespace qv
