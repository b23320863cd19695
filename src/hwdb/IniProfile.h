#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// The parsed content of a file in initialisation-file layout: "[section]"
// lines, each followed by "key = value" lines. Section and key names match
// without regard to case; names and values lose their surrounding blanks;
// lines whose first non-blank character is ';' or '#' are comments; lines end
// in LF or CRLF. When a section or a key of one section occurs more than once,
// the first one counts and the later ones are ignored.
class IniProfile {
public:
    // The longest value handed out; longer values are cut to this length.
    static constexpr std::size_t kMaxValueLength = 4095;

    static IniProfile Parse(std::string_view content);
    // The parsed file, or nothing when it cannot be opened or read.
    static std::optional<IniProfile> Load(const std::string& path);

    // The value of the key, cut to kMaxValueLength; nothing when the section
    // or the key is absent.
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;
    // The value of the key, or the default when the section or key is absent.
    std::string Get(std::string_view section, std::string_view key,
                    std::string_view defaultValue) const;

private:
    using Section = std::map<std::string, std::string, std::less<>>;
    std::map<std::string, Section, std::less<>> sections_;  // keyed by lower-case name
};

}  // namespace qv
