#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/QvPersistentPreference.h"

namespace qv {

// The program's preference file: sections of "key=value" lines in the layout
// of an initialisation file, read whole into memory and written back whole,
// atomically (WriteFileAtomically: a file this user may not write is kept,
// a new file gets what the umask leaves of 0666, an old one keeps its mode,
// a link is followed and stays, a device or a pipe is written as it
// stands; its folder is made 0700). Section and key names match without regard to
// letter case (the first of a name counts); keys, sections, comments and
// blank lines the program does not know are kept as they stand. Values are
// stored with the escapes \\ \n \r and, at either end, \s (blank) and \t
// (tab); a backslash before any other character stands for itself.
//
// A missing file or one that cannot be read or parsed gives no values, so
// every group keeps its defaults; Message() then says why in one sentence.
// A file that could not be read or parsed is kept: the first write renames
// it to "<name>.damaged" (a long name cut to fit) before the new file takes
// its place.
class PreferenceFile {
public:
    enum class State { NotRead, Read, Missing, Damaged, Unreadable };

    // Names a file other than the default one (tests).
    static constexpr const char* kPathVariable = "QVTESSALY_PREFERENCES";
    static constexpr const char* kFileExtension = ".conf";
    static constexpr const char* kDamagedSuffix = ".damaged";
    // The longest file read; a longer one counts as damaged.
    static constexpr std::size_t kMaxFileSize = 1 << 20;

    // $QVTESSALY_PREFERENCES when set; else "<vendor>/<profile>.conf" under
    // $XDG_CONFIG_HOME (an absolute path), else under $HOME/.config. Empty
    // when none of them is set.
    static std::filesystem::path DefaultPath(std::string_view vendor, std::string_view profile);
    // "<vendor>/<name>.conf" in the same folder as DefaultPath ignoring the
    // override; for files that other programs of the vendor share.
    static std::filesystem::path VendorFilePath(std::string_view vendor, std::string_view name);

    explicit PreferenceFile(std::filesystem::path path);

    // Reads the file anew; its former content in memory is dropped.
    State Read();
    // Takes the text as the file's content, as Read does with what it reads:
    // Read, or Damaged with the reason in Message().
    State LoadText(std::string_view text);
    // Reads the file unless it was read already.
    void EnsureRead();
    State GetState() const { return state_; }
    bool IsUsable() const { return state_ == State::Read || state_ == State::Missing; }
    // Why the file gave no values; empty after a good read.
    const std::string& Message() const { return message_; }
    const std::filesystem::path& GetPath() const { return path_; }

    // The value of the key (escapes resolved), or nothing.
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;
    // Sets the key's value in memory, adding the key (at the end of its
    // section) and the section (at the end of the file) when missing. A name
    // that the layout cannot hold (empty, blank at an end, a line break, '='
    // in a key, ']' in a section) is a coding error.
    void Put(std::string_view section, std::string_view key, std::string_view value);

    // Writes the content in memory to the file: the folder is made (0700)
    // when missing. Answers false with the reason in *error.
    bool Write(std::string* error = nullptr);
    // The reason the last write failed; empty after a good one.
    const std::string& LastWriteError() const { return writeError_; }

    // The file text of the content in memory.
    std::string Serialize() const;

    static std::string Escape(std::string_view value);
    static std::string Unescape(std::string_view stored);

private:
    // Where a file that could not be read or parsed is kept:
    // "<name>.damaged" beside it, the name cut where that is longer than
    // the folder takes.
    std::filesystem::path KeptPath() const;

    struct Line {
        std::string key;   // empty for a comment or blank line
        std::string text;  // the stored value, or the whole comment line
    };
    struct Section {
        std::string name;
        std::vector<Line> lines;
    };

    // Fills sections_ from the text; false with message_ set when a line
    // fits no layout.
    bool Parse(std::string_view text);
    Section* FindSection(std::string_view name);
    const Section* FindSection(std::string_view name) const;

    std::filesystem::path path_;
    State state_ = State::NotRead;
    std::string message_;
    std::string writeError_;
    bool keepOldFile_ = false;  // move the unreadable file aside before writing
    std::vector<Line> preamble_;  // comments before the first section
    std::vector<Section> sections_;
};

// A preference group kept in a section of a PreferenceFile. Numbers are
// stored in decimal (hexadecimal with "0x" is read too), flags as 1 or 0,
// texts as they are. Loading takes, per entry:
// - a text unless it equals kStringAbsent;
// - a number unless it is -1 (or 0xFFFFFFFF) or no 32-bit number;
// - a flag from such a number, true for anything but 0.
// Saving writes every entry, changed or not, then the whole file; a write
// that fails raises HostSystemError "Unable to write registry" (location
// code 1013).
class QvPreferenceFileGroup : public QvPersistentPreference {
public:
    static constexpr const char* kStringAbsent = "QvWinRegKey_DefaultValue";
    static constexpr std::int32_t kNumberAbsent = -1;

    QvPreferenceFileGroup(std::string name, PreferenceFile& file)
        : QvPersistentPreference(std::move(name)), file_(file) {}

    // False (defaults kept) when the file could not be read or parsed.
    bool Load() override;
    bool Save() override;

    static std::optional<std::int32_t> ParseNumber(std::string_view text);

private:
    PreferenceFile& file_;
};

}  // namespace qv
