/*
 * Keeps each credential in a fixed array that is wiped before every Store and again on
 * destruction; reads go through View, which finds where the text ends.
 */
#include "net/AuthenticationSettings.h"

#include <algorithm>
#include <cstring>

#include "net/SecureWipe.h"

namespace qv {

AuthenticationSettings::AuthenticationSettings(AuthenticationType type, std::string_view userName,
                                               std::string_view password)
    : type_(type) {
    Store(userName_, userName);
    Store(password_, password);
}

AuthenticationSettings::~AuthenticationSettings() {
    SecureWipe(userName_.data(), userName_.size());
    SecureWipe(password_.data(), password_.size());
}

void AuthenticationSettings::Store(Field& field, std::string_view text) {
    // Wiping the whole field first keeps the tail of a longer old text from staying behind a
    // shorter new one.
    SecureWipe(field.data(), field.size());
    const std::size_t n = std::min(text.size(), field.size());
    std::copy_n(text.data(), n, field.data());
}

std::string_view AuthenticationSettings::View(const Field& field) {
    // The search stops at the field's size because a text of 24 characters leaves no zero to find.
    return std::string_view(field.data(), ::strnlen(field.data(), field.size()));
}

std::string AuthenticationSettings::Read(const Field& field) { return std::string(View(field)); }

std::string AuthenticationSettings::GetUserName() const { return Read(userName_); }
std::string AuthenticationSettings::GetPassword() const { return Read(password_); }
void AuthenticationSettings::SetUserName(std::string_view text) { Store(userName_, text); }
void AuthenticationSettings::SetPassword(std::string_view text) { Store(password_, text); }

}  // namespace qv
