#pragma once
// The credentials a TCP link negotiates when it opens. They live only in
// memory: this value has no text form, and its storage is wiped when it goes
// away. Never put the user name or the password into a log, a status or error
// text, or the preferences.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

enum AuthenticationType : std::uint32_t {
    AuthenticationType_PlainText = 0,  // user name and password sent in plain text
    AuthenticationType_None = 1,       // the link is usable at once
    AuthenticationType_Invalid = 2,    // the default: a TCP link is refused
};

// Each credential is a fixed field of 24 characters, zero-filled after the text.
inline constexpr std::size_t kCredentialFieldLength = 24;

class AuthenticationSettings {
public:
    AuthenticationSettings() = default;
    // Each text is copied up to 24 characters.
    AuthenticationSettings(AuthenticationType type, std::string_view userName,
                           std::string_view password);
    AuthenticationSettings(const AuthenticationSettings&) = default;
    AuthenticationSettings& operator=(const AuthenticationSettings&) = default;
    ~AuthenticationSettings();

    AuthenticationType GetType() const { return type_; }
    void SetType(AuthenticationType type) { type_ = type; }
    // At most 24 characters: a field filled completely has no terminator.
    std::string GetUserName() const;
    std::string GetPassword() const;
    // The same without a copy: views into the fields, valid while this value
    // lives unchanged. Prefer them where the text must leave no copy behind.
    std::string_view UserNameView() const { return View(userName_); }
    std::string_view PasswordView() const { return View(password_); }
    void SetUserName(std::string_view text);
    void SetPassword(std::string_view text);

    friend bool operator==(const AuthenticationSettings&, const AuthenticationSettings&) = default;

private:
    using Field = std::array<char, kCredentialFieldLength>;
    static void Store(Field& field, std::string_view text);
    static std::string Read(const Field& field);
    static std::string_view View(const Field& field);

    AuthenticationType type_ = AuthenticationType_Invalid;
    Field userName_{};
    Field password_{};
};

}  // namespace qv
