#include "net/AuthenticationSettings.h"

#include <algorithm>
#include <cstring>

namespace qv {
namespace {

// Clears memory in a way the optimiser may not drop.
void Wipe(char* data, std::size_t length) {
    volatile char* p = data;
    for (std::size_t i = 0; i < length; ++i) p[i] = 0;
}

}  // namespace

AuthenticationSettings::AuthenticationSettings(AuthenticationType type, std::string_view userName,
                                               std::string_view password)
    : type_(type) {
    Store(userName_, userName);
    Store(password_, password);
}

AuthenticationSettings::~AuthenticationSettings() {
    Wipe(userName_.data(), userName_.size());
    Wipe(password_.data(), password_.size());
}

void AuthenticationSettings::Store(Field& field, std::string_view text) {
    Wipe(field.data(), field.size());
    const std::size_t n = std::min(text.size(), field.size());
    std::copy_n(text.data(), n, field.data());
}

std::string AuthenticationSettings::Read(const Field& field) {
    return std::string(field.data(), ::strnlen(field.data(), field.size()));
}

std::string AuthenticationSettings::GetUserName() const { return Read(userName_); }
std::string AuthenticationSettings::GetPassword() const { return Read(password_); }
void AuthenticationSettings::SetUserName(std::string_view text) { Store(userName_, text); }
void AuthenticationSettings::SetPassword(std::string_view text) { Store(password_, text); }

}  // namespace qv
