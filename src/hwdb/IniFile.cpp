#include "hwdb/IniFile.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "foundation/TextHelpers.h"
#include "hwdb/AbstractINIFactory.h"

namespace qv {
namespace {

constexpr const char* kFileInfoSection = "FileInfo";
constexpr const char* kVersionKey = "version";
constexpr const char* kNoVersion = "null";

// The part of the text after the first occurrence of c; empty when c does
// not occur.
std::string_view After(std::string_view text, char c, std::size_t skip = 1) {
    const auto pos = text.find(c);
    if (pos == std::string_view::npos || pos + skip > text.size()) return {};
    return text.substr(pos + skip);
}

// The part of the text before the first occurrence of c; all of it when c
// does not occur.
std::string_view Before(std::string_view text, char c) { return text.substr(0, text.find(c)); }

int ToInt(std::string_view text) {
    return static_cast<int>(std::min<std::uint32_t>(ParseDecimal(text), INT32_MAX));
}

}  // namespace

IniFile::IniFile(std::string fileName, char delimiter)
    : fileName_(std::move(fileName)), delimiter_(delimiter) {
    ReadVersion();
}

void IniFile::ReadVersion() {
    status_ = kStatusCorrupt;
    std::error_code ec;
    if (fileName_.empty() || !std::filesystem::exists(fileName_, ec)) {
        status_ = ec ? kStatusCorrupt : kStatusMissing;
        return;
    }
    profile_ = IniProfile::Load(fileName_, &content_);
    if (!profile_) return;  // there but unreadable, or no text
    const std::string version = profile_->Get(kFileInfoSection, kVersionKey, kNoVersion);
    if (version == kNoVersion) return;
    status_ = kVersionPrefix + version;
}

std::string IniFile::NotTextReason() const {
    switch (content_) {
        case IniProfile::Content::Utf16: return kSavedAsUtf16;
        case IniProfile::Content::ZeroBytes: return kHoldsZeroBytes;
        case IniProfile::Content::Text: break;
    }
    return {};
}

std::string IniFile::NotTextMessage() const {
    const std::string reason = NotTextReason();
    if (reason.empty()) return {};
    return kNotTextBegin + fileName_ + kNotTextMiddle + reason;
}

std::string IniFile::GetVersionText() const {
    if (status_.find("...") != std::string::npos) return status_ + kUnknownVersion;
    return status_;
}

// The version is read back from the status: the major part runs from two
// characters after the first ':' to the first '.', the minor part up to the
// next '.', and the revision is the rest after that (all of it without one).
int IniFile::GetMajorVersion() const { return ToInt(Before(After(status_, ':', 2), '.')); }

int IniFile::GetMinorVersion() const { return ToInt(Before(After(status_, '.'), '.')); }

int IniFile::GetRevision() const {
    const std::string_view rest = After(status_, '.');
    const auto dot = rest.find('.');
    return ToInt(dot == std::string_view::npos ? rest : rest.substr(dot + 1));
}

std::unique_ptr<WinDelimiterParser> IniFile::GetSectionParser(const std::string& section,
                                                              const std::string& key,
                                                              char delimiter) const {
    const char d = delimiter == 0 ? delimiter_ : delimiter;
    std::string value = profile_ ? profile_->Get(section, key, "") : std::string();
    return std::make_unique<WinDelimiterParser>(d, std::move(value));
}

void IniFile::RunFactory(AbstractINIFactory& factory, ExceptionAccumulator& errors) {
    factory.Load(*this, errors);
}

bool IniFile::FileExists(const std::string& fileName) {
    std::error_code ec;
    return !fileName.empty() && std::filesystem::is_regular_file(fileName, ec);
}

}  // namespace qv
