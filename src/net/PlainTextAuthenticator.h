#pragma once
// The login of a TCP link: before a server forwards packets it may ask for a
// user name and a password. The authenticator sits on top of the new link's
// frame for the negotiation only; the frame cuts the stream into login
// messages meanwhile, and into packets again once the authenticator is gone.
//
// Message, both ways: protocol (0 negotiation, 1 plain text), 1, command
// (2 bytes), payload length (2 bytes), payload; big-endian.
//
// The password is sent only in the password message; the buffer it was built
// in is cleared after use, and it never appears in a text of this class: a
// server's error text is cut at the bytes received, stripped of control
// characters, and any copy of the user name or password in it is masked.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "net/AuthenticationSettings.h"
#include "net/IQvAuthenticate.h"
#include "net/PktHandlerChain.h"
#include "net/StreamAssembler.h"

namespace qv {

class QvNullFrame;

// How long each reply of the server is waited for.
inline constexpr std::chrono::milliseconds kAuthenticationReplyTimeout{30000};
inline constexpr std::size_t kAuthMessageHeaderLength = 6;
inline constexpr std::size_t kMaxAuthErrorTextLength = 4096;

inline constexpr std::uint32_t AUTH_ERRCODE_INVALID_USERNAME = 0xFD0F0000;
inline constexpr std::uint32_t AUTH_ERRCODE_INVALID_PASSWORD = 0xFD0F0001;
inline constexpr std::uint32_t AUTH_ERRCODE_INVALID_SETTINGS = 0xFD0F0002;
inline constexpr std::uint32_t AUTH_ERRCODE_NEGOTIATION_TIMEOUT = 0xFD0F0003;
inline constexpr std::uint32_t AUTH_ERRCODE_NEGOTIATION_REJECTED = 0xFD0F0004;
inline constexpr std::uint32_t AUTH_ERRCODE_AUTHENTICATION_TIMEOUT = 0xFD0F0005;
inline constexpr std::uint32_t AUTH_ERRCODE_UNEXPECTED_PACKET_CONTENTS = 0xFD0F0006;
inline constexpr std::uint32_t AUTH_ERRCODE_UNSUPPORTED_PROTOCOL = 0xFD0F0007;
inline constexpr std::uint32_t AUTH_ERRCODE_UNRECOGNIZED_PROTOCOL = 0xFD0F0008;
inline constexpr std::uint32_t AUTH_ERRCODE_UNKNOWN_ERROR = 0xFD0F0009;
inline constexpr std::uint32_t AUTH_ERRCODE_SUCCESS = 0xFD0FFFFF;

// Cuts a TCP stream into login messages: header and declared payload.
StreamCut SizeAuthMessage(const std::uint8_t* data, std::size_t available);

class PlainTextAuthenticator final : public IQvAuthenticate, public PktHandlerChain {
public:
    // Links itself above the frame and has it cut login messages. A null frame
    // throws QvSystemError.
    PlainTextAuthenticator(QvNullFrame* frame, const AuthenticationSettings& settings,
                           std::chrono::milliseconds replyTimeout = kAuthenticationReplyTimeout);
    // Unlinks itself; the frame cuts packets again.
    ~PlainTextAuthenticator() override;

    bool Authenticate() override;
    std::uint32_t GetResultCode() const { return resultCode_; }
    // The text of the last failure, or the name of the result code.
    std::string GetErrorText() const;
    static const char* AuthErrorCodeName(std::uint32_t code);

protected:
    PktResult OnReceive(const PacketBuffer* packet) override;

private:
    enum class Step { Negotiation, UserName, Password };
    // 0 failed, 1 go on with the credentials, 2 no authentication needed.
    int Negotiate();
    // True when the server accepted the credential.
    bool SendCredential(Step step);
    // Sends a message and waits for the reply; false on time-out.
    bool Exchange(std::vector<std::uint8_t>& message, std::vector<std::uint8_t>& reply);
    void Fail(std::uint32_t code, std::string text);
    // The payload of a server's error reply: its code and its text, made
    // safe to show.
    void TakeServerError(std::span<const std::uint8_t> payload, Step step);
    std::string SafeText(std::span<const std::uint8_t> bytes) const;

    QvNullFrame* frame_;
    AuthenticationSettings settings_;
    std::chrono::milliseconds replyTimeout_;
    std::uint32_t resultCode_ = AUTH_ERRCODE_SUCCESS;
    std::string messageText_;

    std::mutex replyLock_;
    std::condition_variable replied_;
    std::deque<std::vector<std::uint8_t>> replies_;
};

}  // namespace qv
