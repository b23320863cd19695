#include "hwdb/IniProfile.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace qv {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace

IniProfile IniProfile::Parse(std::string_view content) {
    IniProfile profile;
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    if (content.substr(0, kBom.size()) == kBom) content.remove_prefix(kBom.size());

    Section* current = nullptr;  // null before the first section and in a repeated one
    while (!content.empty()) {
        const auto end = content.find('\n');
        std::string_view line = Trim(content.substr(0, end));
        content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);

        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            const auto close = line.find(']');
            if (close == std::string_view::npos) continue;
            auto [it, inserted] =
                profile.sections_.try_emplace(Lower(Trim(line.substr(1, close - 1))));
            current = inserted ? &it->second : nullptr;
            continue;
        }
        const auto eq = line.find('=');
        if (current == nullptr || eq == std::string_view::npos) continue;
        const std::string_view key = Trim(line.substr(0, eq));
        if (key.empty()) continue;
        current->try_emplace(Lower(key), std::string(Trim(line.substr(eq + 1))));
    }
    return profile;
}

std::optional<IniProfile> IniProfile::Load(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream content;
    if (in.peek() != std::ifstream::traits_type::eof()) content << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return Parse(content.str());
}

std::optional<std::string> IniProfile::Find(std::string_view section, std::string_view key) const {
    const auto s = sections_.find(Lower(section));
    if (s == sections_.end()) return std::nullopt;
    const auto k = s->second.find(Lower(key));
    if (k == s->second.end()) return std::nullopt;
    return k->second.substr(0, kMaxValueLength);
}

std::string IniProfile::Get(std::string_view section, std::string_view key,
                            std::string_view defaultValue) const {
    if (auto value = Find(section, key)) return *std::move(value);
    return std::string(defaultValue);
}

}  // namespace qv
