#pragma once
#include <memory>
#include <optional>
#include <string>

#include "hwdb/DelimiterParser.h"
#include "hwdb/IniProfile.h"

namespace qv {

class AbstractINIFactory;
class ExceptionAccumulator;

// The hardware database file: read once when the object is made, its version
// kept as a status text, its values handed out as field readers.
class IniFile {
public:
    // Status texts.
    static constexpr const char* kStatusCorrupt = "Corrupt...";
    static constexpr const char* kStatusMissing = "Missing...";
    static constexpr const char* kVersionPrefix = "INI version: ";
    static constexpr const char* kUnknownVersion = "<unknown>";
    // Why a file that is there gives nothing: its bytes are no text.
    static constexpr const char* kSavedAsUtf16 =
        "it is saved as UTF-16 (\"Unicode\"), not as UTF-8 or ANSI text";
    static constexpr const char* kHoldsZeroBytes = "it holds zero bytes, which no text holds";
    static constexpr const char* kNotTextBegin = "The hardware database file ";
    static constexpr const char* kNotTextMiddle = " could not be read as text: ";

    // Opens the file at the path as given (a relative path against the
    // current folder) and reads its version.
    IniFile(std::string fileName, char delimiter);

    // The status; "<unknown>" appended while the version is not known.
    std::string GetVersionText() const;
    int GetMajorVersion() const;
    int GetMinorVersion() const;
    int GetRevision() const;
    const std::string& GetFileName() const { return fileName_; }
    // Why the file's bytes are no text (kSavedAsUtf16, kHoldsZeroBytes);
    // empty for a text file and for one that is missing or unreadable.
    std::string NotTextReason() const;
    // "The hardware database file <path> could not be read as text: " and
    // the reason; empty when NotTextReason is.
    std::string NotTextMessage() const;
    char GetDelimiter() const { return delimiter_; }

    // A reader over the value of the key; empty when the file, section or key
    // is absent. A delimiter of 0 means the file's delimiter.
    std::unique_ptr<WinDelimiterParser> GetSectionParser(const std::string& section,
                                                         const std::string& key,
                                                         char delimiter = 0) const;

    // Runs the factory's Load over this file; what Load throws passes on.
    void RunFactory(AbstractINIFactory& factory, ExceptionAccumulator& errors);

    // True when a readable file is at the path.
    static bool FileExists(const std::string& fileName);

private:
    void ReadVersion();

    std::string fileName_;
    char delimiter_;
    std::string status_ = kStatusCorrupt;
    std::optional<IniProfile> profile_;  // none when the file could not be read
    IniProfile::Content content_ = IniProfile::Content::Text;
};

}  // namespace qv
