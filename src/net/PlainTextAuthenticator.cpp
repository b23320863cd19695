#include "net/PlainTextAuthenticator.h"

#include <algorithm>

#include "foundation/QvSystemError.h"
#include "net/QvNetPacketHeader.h"
#include "net/QvNullFrame.h"
#include "net/SecureWipe.h"

namespace qv {
namespace {

constexpr const char* kNullMessage = "NULL Message";
constexpr const char* kMask = "****";

constexpr std::uint8_t kProtocolNegotiation = 0;
constexpr std::uint8_t kProtocolPlainText = 1;
constexpr std::uint8_t kMessageMarker = 1;

constexpr std::uint16_t kCommandError = 0;
constexpr std::uint16_t kCommandNegotiate = 3;
constexpr std::uint16_t kCommandNoAuthentication = 2;
constexpr std::uint16_t kCommandProtocolList = 6;
constexpr std::uint16_t kCommandUserName = 4;
constexpr std::uint16_t kCommandPassword = 5;
constexpr std::uint16_t kUserNameAccepted = 1;
constexpr std::uint16_t kPasswordAccepted = 2;

constexpr std::size_t kProtocolEntryLength = 4;
constexpr std::size_t kErrorCodeLength = 4;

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

bool HasHeader(const std::vector<std::uint8_t>& reply) {
    return reply.size() >= kAuthMessageHeaderLength;
}

std::uint16_t CommandOf(const std::vector<std::uint8_t>& reply) {
    return ReadBigEndian16(reply.data() + 2);
}

// The payload bytes that were really received.
std::size_t ReceivedPayload(const std::vector<std::uint8_t>& reply) {
    const std::size_t declared = ReadBigEndian16(reply.data() + 4);
    return std::min(declared, reply.size() - kAuthMessageHeaderLength);
}

void ReplaceAll(std::string& text, std::string_view secret) {
    if (secret.empty()) return;
    for (std::size_t at = text.find(secret); at != std::string::npos;
         at = text.find(secret, at + std::char_traits<char>::length(kMask))) {
        text.replace(at, secret.size(), kMask);
    }
}

}  // namespace

StreamCut SizeAuthMessage(const std::uint8_t* data, std::size_t available) {
    if (available < kAuthMessageHeaderLength) return {StreamCut::Action::NeedMore, 0};
    const std::size_t total = kAuthMessageHeaderLength + ReadBigEndian16(data + 4);
    if (available < total) return {StreamCut::Action::NeedMore, 0};
    return {StreamCut::Action::Deliver, total};
}

PlainTextAuthenticator::PlainTextAuthenticator(QvNullFrame* frame,
                                               const AuthenticationSettings& settings,
                                               std::chrono::milliseconds replyTimeout)
    : frame_(frame), settings_(settings), replyTimeout_(replyTimeout), messageText_(kNullMessage) {
    if (frame_ == nullptr) {
        throw QvSystemError(
            "Null PktHandlerChain pointer passed to CTOR of PlainTextAuthenticator!");
    }
    frame_->SetMessageSizer(SizeAuthMessage);
    frame_->SetUpper(this);
    SetLower(frame_);
}

PlainTextAuthenticator::~PlainTextAuthenticator() {
    frame_->DetachUpper();
    DetachLower();
    frame_->SetMessageSizer(SizeQvNetPacket);
}

const char* PlainTextAuthenticator::AuthErrorCodeName(std::uint32_t code) {
    for (const CodeName& entry : kCodeNames) {
        if (entry.code == code) return entry.name;
    }
    return "Unrecognized Authentication Return Code";
}

std::string PlainTextAuthenticator::GetErrorText() const {
    return messageText_ == kNullMessage ? AuthErrorCodeName(resultCode_) : messageText_;
}

PktResult PlainTextAuthenticator::OnReceive(const PacketBuffer* packet) {
    std::vector<std::uint8_t> copy(packet->TotalLength());
    copy.resize(packet->Flatten(copy.data(), static_cast<std::uint32_t>(copy.size())));
    {
        std::lock_guard lock(replyLock_);
        replies_.push_back(std::move(copy));
    }
    replied_.notify_all();
    return PktResult::ReceivePass;  // nothing lies above
}

bool PlainTextAuthenticator::Authenticate() {
    const AuthenticationType type = settings_.GetType();
    if (type == AuthenticationType_None) return true;
    if (type != AuthenticationType_PlainText) return false;
    const int negotiated = Negotiate();
    if (negotiated == 0) return false;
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
        replies_.clear();
    }
    const PacketBuffer packet(message.data(), static_cast<std::uint32_t>(message.size()));
    Send(&packet);
    SecureWipe(message.data(), message.size());
    std::unique_lock lock(replyLock_);
    if (!replied_.wait_for(lock, replyTimeout_, [&] { return !replies_.empty(); })) return false;
    reply = std::move(replies_.front());
    replies_.pop_front();
    return true;
}

void PlainTextAuthenticator::Fail(std::uint32_t code, std::string text) {
    resultCode_ = code;
    messageText_ = std::move(text);
}

int PlainTextAuthenticator::Negotiate() {
    std::vector<std::uint8_t> message{
        kProtocolNegotiation, kMessageMarker, 0, kCommandNegotiate, 0, 0};
    std::vector<std::uint8_t> reply;
    if (!Exchange(message, reply)) {
        Fail(AUTH_ERRCODE_NEGOTIATION_TIMEOUT, kNegotiationTimeoutText);
        return 0;
    }
    if (!HasHeader(reply) || reply[0] != kProtocolNegotiation || reply[1] != kMessageMarker) {
        Fail(AUTH_ERRCODE_UNEXPECTED_PACKET_CONTENTS, kNegotiationUnexpectedText);
        return 0;
    }
    const std::uint16_t command = CommandOf(reply);
    if (command == kCommandError) {
        TakeServerError(reply, Step::Negotiation);
        return 0;
    }
    if (command == kCommandNoAuthentication) return 2;
    if (command == kCommandProtocolList) {
        const std::size_t payload = ReceivedPayload(reply);
        for (std::size_t at = 0; at + kProtocolEntryLength <= payload; at += kProtocolEntryLength) {
            const std::uint8_t* entry = reply.data() + kAuthMessageHeaderLength + at;
            if (entry[0] == kProtocolPlainText && entry[1] == kMessageMarker) return 1;
        }
        Fail(AUTH_ERRCODE_UNSUPPORTED_PROTOCOL, kUnsupportedText);
        return 0;
    }
    if (command > kCommandProtocolList) {
        Fail(AUTH_ERRCODE_UNKNOWN_ERROR, kUnknownErrorText);
    } else {
        Fail(AUTH_ERRCODE_UNEXPECTED_PACKET_CONTENTS, kNegotiationUnexpectedText);
    }
    return 0;
}

bool PlainTextAuthenticator::SendCredential(Step step) {
    const bool password = step == Step::Password;
    const StepTexts& texts = password ? kPasswordTexts : kUserNameTexts;
    const std::string_view value = password ? settings_.PasswordView() : settings_.UserNameView();
    const auto length = static_cast<std::uint16_t>(value.size());
    const std::uint16_t command = password ? kCommandPassword : kCommandUserName;
    std::vector<std::uint8_t> message(kAuthMessageHeaderLength);
    message[0] = kProtocolPlainText;
    message[1] = kMessageMarker;
    WriteBigEndian16(message.data() + 2, command);
    WriteBigEndian16(message.data() + 4, length);
    message.insert(message.end(), value.begin(), value.end());
    std::vector<std::uint8_t> reply;
    if (!Exchange(message, reply)) {
        Fail(AUTH_ERRCODE_AUTHENTICATION_TIMEOUT, texts.timeout);
        return false;
    }
    if (!HasHeader(reply) || reply[0] != kProtocolPlainText || reply[1] != kMessageMarker) {
        Fail(AUTH_ERRCODE_UNEXPECTED_PACKET_CONTENTS, texts.wrongProtocol);
        return false;
    }
    const std::uint16_t answer = CommandOf(reply);
    if (answer == (password ? kPasswordAccepted : kUserNameAccepted)) return true;
    if (answer == kCommandError) {
        TakeServerError(reply, step);
    } else {
        Fail(AUTH_ERRCODE_UNEXPECTED_PACKET_CONTENTS, texts.unexpected);
    }
    return false;
}

void PlainTextAuthenticator::TakeServerError(const std::vector<std::uint8_t>& reply, Step step) {
    const std::size_t payload = ReceivedPayload(reply);
    if (payload < kErrorCodeLength) {
        Fail(AUTH_ERRCODE_UNEXPECTED_PACKET_CONTENTS,
             step == Step::Negotiation ? kNegotiationUnexpectedText
             : step == Step::UserName  ? kUserNameTexts.unexpected
                                       : kPasswordTexts.unexpected);
        return;
    }
    const std::uint8_t* code = reply.data() + kAuthMessageHeaderLength;
    Fail(ReadBigEndian32(code), SafeText(code + kErrorCodeLength, payload - kErrorCodeLength));
}

std::string PlainTextAuthenticator::SafeText(const std::uint8_t* data, std::size_t length) const {
    std::string text;
    for (std::size_t i = 0; i < length && text.size() < kMaxAuthErrorTextLength; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        if (c == 0) break;  // the text ends at its terminator
        if (c < 0x20 || c == 0x7F) continue;
        text += static_cast<char>(c);
    }
    ReplaceAll(text, settings_.PasswordView());
    ReplaceAll(text, settings_.UserNameView());
    if (text.size() > kMaxAuthErrorTextLength) text.resize(kMaxAuthErrorTextLength);
    return text;
}

}  // namespace qv
