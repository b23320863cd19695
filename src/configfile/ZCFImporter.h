#pragma once
#include <string>

#include "configfile/ZCFScanner.h"

namespace qv {

class ZCFBuilder;

// Reads a configuration file into a builder: opens the file, prepares the
// scanner and runs the parser (ZCFParser) over it.
class ZCFImporter {
public:
    // The start of the error text when the file cannot be opened; the path and
    // kMissingOrCorrupt follow it directly.
    static constexpr const char* kUnableToOpen = "unable to open";
    static constexpr const char* kMissingOrCorrupt = ": missing or corrupt";
    // In place of kMissingOrCorrupt when the path names a folder.
    static constexpr const char* kIsAFolder = ": is a folder, not a file";

    // The builder is not owned; it must outlive the importer.
    explicit ZCFImporter(ZCFBuilder& builder);
    virtual ~ZCFImporter();

    ZCFImporter(const ZCFImporter&) = delete;
    ZCFImporter& operator=(const ZCFImporter&) = delete;

    // Parses the file into the builder; a leading UTF-8 byte-order mark is
    // skipped. A file that cannot be opened raises a std::runtime_error
    // "unable to open<path>: missing or corrupt" (a folder: "unable to
    // open<path>: is a folder, not a file"); the parse raises a
    // ZCFParseError on the first error in the file, and whatever the builder
    // raises passes on unchanged. The file is closed and the scanner's buffer
    // released before any of them leaves.
    virtual void Import(const std::string& path);

private:
    ZCFBuilder& builder_;
    ZCFScanner scanner_;
};

}  // namespace qv
