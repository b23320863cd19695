/*
 * Keeps preferences in a text file of sections and key=value lines, and fills preference groups
 * from it. Read takes the whole file into memory and records in state_ how that went. Find and Put
 * work on the copy in memory, where values stay escaped, and Write puts it all back. A group's
 * Load and Save both call EnsureRead first, so groups on one PreferenceFile share one reading and
 * a save carries along the lines of the others. When a reading fails on a file worth keeping,
 * keepOldFile_ makes the next Write set it aside before the new text takes its place.
 */
#include "app/PreferenceFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

#include <fmt/format.h>

#include "foundation/AtomicFile.h"
#include "foundation/QvError.h"
#include "foundation/SourceFileIds.h"
#include "foundation/TextHelpers.h"
#include "foundation/TypedErrors.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kLineBadName = 1;
constexpr std::int32_t kWriteFailedLocation = 1013;
constexpr const char* kWriteFailedText = "Unable to write registry";
// Each line starts with ';', so the next reading takes the header into preamble_ as comments.
constexpr const char* kNewFileHeader =
    "; QvTessaly preferences. Values keep the escapes \\\\ \\n \\r, and \\s or \\t for a blank\n"
    "; or tab at either end.\n";

// Blanks, tabs and carriage returns at either end go.
std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    // Cannot fail: the search above has found a character that stays. The result is a view into
    // the caller's text and lives no longer than that.
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// A variable that is empty or holds a relative path counts as not set, so the folder never depends
// on the working directory. The empty result travels through VendorFilePath to Read and Write,
// which both report it.
fs::path ConfigHome() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') return xdg;
    if (const char* home = std::getenv("HOME"); home && *home == '/') {
        return fs::path(home) / ".config";
    }
    return {};
}

// Parse trims names, so one stored with a blank at an end would come back as a different name and
// Find would miss it. The forbidden characters are those at which Parse would end the name too
// early.
void CheckName(std::string_view name, std::string_view forbidden) {
    if (name.empty() || Trim(name).size() != name.size() ||
        name.find_first_of(forbidden) != std::string_view::npos) {
        throw QvCodingError(MakeLocationCode(kLineBadName, SourceFile::QvPersistentPreference));
    }
}

}  // namespace

fs::path PreferenceFile::DefaultPath(std::string_view vendor, std::string_view profile) {
    // The override is taken as it stands, without vendor, profile or extension, and may be a
    // relative path.
    if (const char* path = std::getenv(kPathVariable); path && *path) return path;
    return VendorFilePath(vendor, profile);
}

fs::path PreferenceFile::VendorFilePath(std::string_view vendor, std::string_view name) {
    const fs::path home = ConfigHome();
    if (home.empty()) return {};
    return home / std::string(vendor) / (std::string(name) + kFileExtension);
}

PreferenceFile::PreferenceFile(fs::path path) : path_(std::move(path)) {}

fs::path PreferenceFile::KeptPath() const {
    // A long name is cut to leave room for the suffix.
    const fs::path folder = path_.parent_path();
    return folder / NameWithin("", path_.filename().string(), kDamagedSuffix,
                               FolderNameLimit(folder));
}

PreferenceFile::State PreferenceFile::Read() {
    preamble_.clear();
    sections_.clear();
    message_.clear();
    keepOldFile_ = false;
    const std::string shown = path_.string();
    const std::string kept = KeptPath().string();
    std::error_code ec;
    if (path_.empty()) {
        message_ = "No folder for the preference file is known ($XDG_CONFIG_HOME and $HOME are "
                   "not set); the defaults are used.";
        // keepOldFile_ stays false, as there is no file to set aside; Write fails on the empty
        // path too.
        return state_ = State::Unreadable;
    }
    // Through links: a link to nowhere is a file not made yet, which the
    // first save makes where the link leads.
    const auto status = fs::status(path_, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) {
        message_ = fmt::format("The preference file {} cannot be read ({}); the defaults are used.",
                               shown, ec.message());
        // A name longer than the system takes names no file to keep aside:
        // the save says why it cannot be written.
        keepOldFile_ = ec != std::errc::filename_too_long;
        return state_ = State::Unreadable;
    }
    if (!fs::exists(status)) {
        message_ = fmt::format("The preference file {} does not exist yet; the defaults are used.",
                               shown);
        return state_ = State::Missing;
    }
    if (fs::is_fifo(status) || fs::is_character_file(status)) {
        // Never opened for reading (a pipe would wait for a writer): the
        // saves write to it as it stands, /dev/null taking them all.
        message_ = fmt::format(
            "The preference file {} is a device or a pipe; nothing is read from it and the "
            "defaults are used.",
            shown);
        // Missing counts as usable, so Load succeeds and the entries keep their values.
        // keepOldFile_ is still false here, which stops Write from renaming the device or pipe.
        return state_ = State::Missing;
    }
    if (fs::is_socket(status) || fs::is_block_file(status)) {
        message_ = fmt::format(
            "The preference file {} cannot be read (it is a socket or a block device); the "
            "defaults are used.",
            shown);
        return state_ = State::Unreadable;
    }
    // Set before the file is opened, so that each failing return below leaves it set. Only a text
    // that parsed clears it again.
    keepOldFile_ = true;
    std::ifstream in(path_, std::ios::binary);
    if (!fs::is_regular_file(status) || !in) {
        message_ = fmt::format(
            "The preference file {} cannot be read (it is no readable file); the defaults are "
            "used, and the next save keeps it as {}.",
            shown, kept);
        return state_ = State::Unreadable;
    }
    std::string text;
    // One byte more than the limit is asked for, to tell a file of exactly the limit from a longer
    // one: 1048576 bytes pass, while reading 1048577 means damaged.
    text.resize(kMaxFileSize + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer sets the end and fail bits, which is the usual case here;
    // only bad() means a real read error. gcount() then gives the true length.
    if (in.bad()) {
        message_ = fmt::format(
            "The preference file {} cannot be read (read error); the defaults are used, and the "
            "next save keeps it as {}.",
            shown, kept);
        return state_ = State::Unreadable;
    }
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxFileSize) {
        message_ = fmt::format(
            "The preference file {} is damaged (longer than {} bytes); the defaults are used, and "
            "the next save keeps it as {}.",
            shown, kMaxFileSize, kept);
        return state_ = State::Damaged;
    }
    const State state = LoadText(text);
    if (state == State::Damaged) {
        // message_ still holds Parse's reason at this point and is worked into the full sentence
        // that replaces it.
        message_ = fmt::format(
            "The preference file {} is damaged ({}); the defaults are used, and the next save "
            "keeps it as {}.",
            shown, message_, kept);
        return state_;
    }
    keepOldFile_ = false;
    return state_;
}

PreferenceFile::State PreferenceFile::LoadText(std::string_view text) {
    preamble_.clear();
    sections_.clear();
    message_.clear();
    if (!Parse(text)) {
        // Lines taken before the faulty one are dropped, so a damaged text yields no values at all
        // rather than the first half of them.
        preamble_.clear();
        sections_.clear();
        return state_ = State::Damaged;
    }
    return state_ = State::Read;
}

void PreferenceFile::EnsureRead() {
    // A reading that failed is not tried again: any state but NotRead counts as done. Only a
    // direct call of Read looks at the file anew.
    if (state_ == State::NotRead) Read();
}

bool PreferenceFile::Parse(std::string_view text) {
    if (text.find('\0') != std::string_view::npos) {
        message_ = "it holds a zero byte";
        return false;
    }
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        // Without a further line break, end is npos and substr takes the whole rest, so a last
        // line needs no break. Serialize will give it one.
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::string_view trimmed = Trim(line);
        if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#') {
            // Comments and blank lines are filed under an empty key, with the untrimmed line as
            // text. They stay in their place among the keys, and Serialize writes them without a
            // '='.
            auto& lines = sections_.empty() ? preamble_ : sections_.back().lines;
            lines.push_back({"", std::string(line)});
            continue;
        }
        if (trimmed.front() == '[') {
            // A lone "[" ends in '[' and not in ']', so the subtraction of 2 is reached only with
            // at least two characters. "[]" gives an empty name and is refused below.
            const std::string_view name =
                trimmed.back() == ']' ? Trim(trimmed.substr(1, trimmed.size() - 2)) : "";
            if (name.empty()) {
                message_ = fmt::format("line {}: a section header without a name or a closing ']'",
                                       lineNumber);
                return false;
            }
            sections_.push_back({std::string(name), {}});
            continue;
        }
        // The first '=' divides the line, so "a=b=c" is key "a" with value "b=c". This is why Put
        // forbids '=' in keys but takes it in values.
        const auto equals = trimmed.find('=');
        if (equals == std::string_view::npos || Trim(trimmed.substr(0, equals)).empty()) {
            message_ = fmt::format("line {}: neither a section, a comment nor a key=value line",
                                   lineNumber);
            return false;
        }
        if (sections_.empty()) {
            message_ = fmt::format("line {}: a key before the first section", lineNumber);
            return false;
        }
        // The value is stored still escaped. Trimming it loses nothing that Put wrote, as Escape
        // turns a blank or tab at either end into \s or \t.
        sections_.back().lines.push_back({std::string(Trim(trimmed.substr(0, equals))),
                                          std::string(Trim(trimmed.substr(equals + 1)))});
    }
    return true;
}

PreferenceFile::Section* PreferenceFile::FindSection(std::string_view name) {
    // With two sections of one name, the first is used for finding and putting alike. A key that
    // stands only in the second is not found, but the second is still written back.
    for (auto& section : sections_) {
        if (EqualsNoCase(section.name, name)) return &section;
    }
    return nullptr;
}

const PreferenceFile::Section* PreferenceFile::FindSection(std::string_view name) const {
    // The cast is sound because the other overload only searches and changes nothing.
    return const_cast<PreferenceFile*>(this)->FindSection(name);
}

std::optional<std::string> PreferenceFile::Find(std::string_view section,
                                                std::string_view key) const {
    const Section* found = FindSection(section);
    if (!found) return std::nullopt;
    for (const auto& line : found->lines) {
        // Comment lines have an empty key and are passed over, so an empty key asked for finds
        // nothing instead of a comment.
        if (!line.key.empty() && EqualsNoCase(line.key, key)) return Unescape(line.text);
    }
    return std::nullopt;
}

void PreferenceFile::Put(std::string_view section, std::string_view key, std::string_view value) {
    CheckName(section, "\r\n]");
    CheckName(key, "\r\n=");
    // Parse would take such a line for a section header or a comment. The call with an empty name
    // always throws, which raises the same coding error; front() is valid because the check above
    // refused an empty key.
    if (key.front() == '[' || key.front() == ';' || key.front() == '#') CheckName("", "");
    Section* found = FindSection(section);
    if (!found) {
        // A blank line between the last section and the new one.
        if (!sections_.empty()) {
            auto& lines = sections_.back().lines;
            // A blank line is added after a bare header, a key or a comment, but not where the
            // section already ends in one, so the file does not gather blank lines.
            if (lines.empty() || !lines.back().key.empty() || !Trim(lines.back().text).empty()) {
                lines.push_back({"", ""});
            }
        }
        sections_.push_back({std::string(section), {}});
        // Taken only after push_back, which may move the sections and leave older pointers into
        // the vector dangling.
        found = &sections_.back();
    }
    for (auto& line : found->lines) {
        if (!line.key.empty() && EqualsNoCase(line.key, key)) {
            line.text = Escape(value);
            return;
        }
    }
    // New keys go before the blank lines that end the section.
    auto at = found->lines.end();
    while (at != found->lines.begin() && std::prev(at)->key.empty() &&
           Trim(std::prev(at)->text).empty()) {
        --at;
    }
    found->lines.insert(at, {std::string(key), Escape(value)});
}

std::string PreferenceFile::Serialize() const {
    std::string text;
    // Only a file that was not read gets the header; one that was read without leading comments
    // stays without them. Saving does not change state_, so a later save in the same run writes
    // the header again.
    if (preamble_.empty() && state_ != State::Read) text = kNewFileHeader;
    for (const auto& line : preamble_) text += line.text + "\n";
    for (const auto& section : sections_) {
        text += "[" + section.name + "]\n";
        for (const auto& line : section.lines) {
            text += line.key.empty() ? line.text : line.key + "=" + line.text;
            text += "\n";
        }
    }
    return text;
}

bool PreferenceFile::Write(std::string* error) {
    writeError_.clear();
    // Records the reason for LastWriteError and for the caller's string, if one was given, and
    // yields the false that Write returns.
    const auto fail = [&](std::string reason) {
        writeError_ = std::move(reason);
        if (error) *error = writeError_;
        return false;
    };
    if (path_.empty()) return fail("no folder for the preference file is known");
    std::error_code ec;
    // A folder that exists keeps its mode; the 0700 is set only on one made here.
    if (path_.has_parent_path() && !fs::exists(path_.parent_path(), ec)) {
        fs::create_directories(path_.parent_path(), ec);
        if (ec) return fail("cannot make " + path_.parent_path().string() + ": " + ec.message());
        ::chmod(path_.parent_path().c_str(), 0700);
    }
    if (keepOldFile_) {
        // A file kept earlier under the same name is replaced, so only the latest one remains.
        const fs::path kept = KeptPath();
        // A file reached through a link is copied aside, so that the link
        // stays and leads to the new file.
        if (fs::is_symlink(fs::symlink_status(path_, ec))) {
            fs::copy_file(path_, kept, fs::copy_options::overwrite_existing, ec);
        } else {
            fs::rename(path_, kept, ec);
        }
        // If the old file has vanished since it was read, there is nothing to keep and the write
        // goes on. Any other failure stops here, before the old content could be overwritten.
        if (ec && ec != std::errc::no_such_file_or_directory) {
            return fail("cannot keep the old file as " + kept.string() + ": " + ec.message());
        }
        // Cleared once the old file is aside; otherwise the next save would move the good new file
        // over the kept one.
        keepOldFile_ = false;
    }
    // No password is ever kept here: the file is written as any other of
    // the user's files (a new one as the umask has it, an old one keeping
    // its mode).
    const std::string reason = WriteFileAtomically(path_, Serialize(), /*secret=*/false);
    if (!reason.empty()) return fail(reason);
    return true;
}

std::string PreferenceFile::Escape(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        // Only the outermost character at each end needs an escape. Two blanks before "a" become
        // "\s a": trimming stops at the backslash, so the second blank survives.
        const bool atEnd = i == 0 || i + 1 == value.size();
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (atEnd && c == ' ') {
            out += "\\s";
        } else if (atEnd && c == '\t') {
            out += "\\t";
        } else {
            out += c;
        }
    }
    return out;
}

std::string PreferenceFile::Unescape(std::string_view stored) {
    std::string out;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const char c = stored[i];
        // A backslash that ends the text has nothing to escape and is copied as it is.
        if (c != '\\' || i + 1 == stored.size()) {
            out += c;
            continue;
        }
        switch (stored[i + 1]) {
            case '\\': out += '\\'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 's': out += ' '; break;
            case 't': out += '\t'; break;
            // This continue belongs to the loop and skips the ++i below, so the character after
            // the backslash is handled on its own next: "\q" stays "\q".
            default: out += c; continue;  // the backslash stands for itself
        }
        ++i;
    }
    return out;
}

std::optional<std::int32_t> QvPreferenceFileGroup::ParseNumber(std::string_view text) {
    text = Trim(text);
    if (text.empty()) return std::nullopt;
    const std::string owned(text);
    // strtoll sets errno on overflow but does not clear it on success, so an old value would look
    // like an error. The check of end refuses trailing text such as "12x".
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(owned.c_str(), &end, 0);
    if (errno != 0 || end != owned.c_str() + owned.size()) return std::nullopt;
    // Both signed and unsigned spellings of a 32-bit word pass, from -2147483648 to 4294967295;
    // 2147483648 comes out as -2147483648.
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > static_cast<long long>(std::numeric_limits<std::uint32_t>::max())) {
        return std::nullopt;
    }
    // A 32-bit word: 0xFFFFFFFF is -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

bool QvPreferenceFileGroup::Load() {
    file_.EnsureRead();
    if (!file_.IsUsable()) return false;
    for (auto& entry : MutableEntries()) {
        const std::optional<std::string> stored = file_.Find(GetName(), entry.GetName());
        // An entry the file lacks keeps the value it already holds, as does one whose text is no
        // usable number.
        if (!stored) continue;
        switch (entry.GetKind()) {
            case PreferenceKind_String:
                if (*stored != kStringAbsent) entry.SetString(*stored);
                break;
            case PreferenceKind_Number:
                if (const auto number = ParseNumber(*stored); number && *number != kNumberAbsent) {
                    entry.SetNumber(*number);
                }
                break;
            case PreferenceKind_Flag:
                if (const auto number = ParseNumber(*stored); number && *number != kNumberAbsent) {
                    entry.SetFlag(*number != 0);
                }
                break;
        }
    }
    return true;
}

bool QvPreferenceFileGroup::Save() {
    // Without this, saving before any Load would write a file holding only this group and lose the
    // other sections.
    file_.EnsureRead();
    for (const auto& entry : Entries()) {
        switch (entry.GetKind()) {
            case PreferenceKind_String:
                file_.Put(GetName(), entry.GetName(), entry.GetString());
                break;
            case PreferenceKind_Number:
                file_.Put(GetName(), entry.GetName(), std::to_string(entry.GetNumber()));
                break;
            case PreferenceKind_Flag:
                file_.Put(GetName(), entry.GetName(), entry.GetFlag() ? "1" : "0");
                break;
        }
    }
    // Failure is reported by the exception alone; the result is true whenever Save returns.
    if (!file_.Write()) throw HostSystemError(kWriteFailedText, kWriteFailedLocation);
    return true;
}

}  // namespace qv
