#include "hwdb/IniProfile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "foundation/TextHelpers.h"

namespace qv {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// The bytes looked at to tell UTF-16 from other bytes holding zero bytes.
constexpr std::size_t kClassifiedBytes = 4096;

}  // namespace

IniProfile::Content IniProfile::Classify(std::string_view content) {
    if (content.size() >= 2 && ((content[0] == '\xFF' && content[1] == '\xFE') ||
                                (content[0] == '\xFE' && content[1] == '\xFF'))) {
        return Content::Utf16;
    }
    if (content.find('\0') == std::string_view::npos) return Content::Text;
    // UTF-16 without its mark: the zero bytes of its ASCII characters all
    // stand at odd places (little-endian) or at even ones (big-endian).
    const std::string_view start = content.substr(0, kClassifiedBytes);
    std::size_t zeros[2] = {0, 0};
    for (std::size_t i = 0; i < start.size(); ++i) {
        if (start[i] == '\0') ++zeros[i % 2];
    }
    const std::size_t many = std::max(zeros[0], zeros[1]);
    const std::size_t few = std::min(zeros[0], zeros[1]);
    // At least a quarter of the characters are ASCII, and the zero bytes on
    // the other side are rare (characters such as U+0100).
    if (many * 4 >= start.size() / 2 && few * 8 <= many) return Content::Utf16;
    return Content::ZeroBytes;
}

IniProfile IniProfile::Parse(std::string_view content) {
    IniProfile profile;
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    if (content.substr(0, kBom.size()) == kBom) content.remove_prefix(kBom.size());

    Section* current = nullptr;  // null before the first section and in a repeated one
    while (!content.empty()) {
        const auto end = content.find('\n');
        std::string_view line = Trim(content.substr(0, end));
        content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);

        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            const auto close = line.find(']');
            if (close == std::string_view::npos) continue;
            auto [it, inserted] =
                profile.sections_.try_emplace(AsciiLowerText(Trim(line.substr(1, close - 1))));
            current = inserted ? &it->second : nullptr;
            continue;
        }
        const auto eq = line.find('=');
        if (current == nullptr || eq == std::string_view::npos) continue;
        const std::string_view key = Trim(line.substr(0, eq));
        if (key.empty()) continue;
        current->try_emplace(AsciiLowerText(key), std::string(Trim(line.substr(eq + 1))));
    }
    return profile;
}

std::optional<IniProfile> IniProfile::Load(const std::string& path, Content* kind) {
    if (kind != nullptr) *kind = Content::Text;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream content;
    if (in.peek() != std::ifstream::traits_type::eof()) content << in.rdbuf();
    if (in.bad()) return std::nullopt;
    const std::string bytes = std::move(content).str();
    const Content classified = Classify(bytes);
    if (kind != nullptr) *kind = classified;
    // Read as bytes it would give no section at all, and every reader a
    // misleading error about the file's version.
    if (classified != Content::Text) return std::nullopt;
    return Parse(bytes);
}

std::optional<std::string> IniProfile::Find(std::string_view section, std::string_view key) const {
    const auto s = sections_.find(AsciiLowerText(section));
    if (s == sections_.end()) return std::nullopt;
    const auto k = s->second.find(AsciiLowerText(key));
    if (k == s->second.end()) return std::nullopt;
    return k->second.substr(0, kMaxValueLength);
}

std::string IniProfile::Get(std::string_view section, std::string_view key,
                            std::string_view defaultValue) const {
    if (auto value = Find(section, key)) return *std::move(value);
    return std::string(defaultValue);
}

}  // namespace qv
