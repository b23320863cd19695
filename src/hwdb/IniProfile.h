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
// without regard to the case of ASCII letters (never through the locale);
// names and values lose their surrounding blanks; lines whose first
// non-blank character is ';' are comments, and so is any other line without
// '=' (the layout has no other comment mark: "#Aux=..." is the key "#Aux");
// lines end in LF or CRLF. When a section or a key of one section occurs more
// than once, the first one counts and the later ones are ignored.
class IniProfile {
public:
    // The longest value handed out; longer values are cut to this length.
    static constexpr std::size_t kMaxValueLength = 4095;

    // What a file's bytes are: text (ASCII, UTF-8 with or without its
    // byte-order mark, or a single-byte code page), text saved as UTF-16
    // (either byte order, with or without its byte-order mark), or other
    // bytes holding zero bytes, which no text of this layout holds.
    enum class Content { Text, Utf16, ZeroBytes };
    static Content Classify(std::string_view content);

    static IniProfile Parse(std::string_view content);
    // The parsed file, or nothing when it cannot be opened or read, or its
    // bytes are no text (Classify). *content, when given, tells what the
    // bytes read were (Text when none could be read).
    static std::optional<IniProfile> Load(const std::string& path, Content* content = nullptr);

    // The value of the key, cut to kMaxValueLength; nothing when the section
    // or the key is absent.
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;
    // The value of the key, or the default when the section or key is absent.
    std::string Get(std::string_view section, std::string_view key,
                    std::string_view defaultValue) const;

private:
    using Section = std::map<std::string, std::string, std::less<>>;
    std::map<std::string, Section, std::less<>> sections_;  // keyed by lower-case name (ASCII)
};

}  // namespace qv
