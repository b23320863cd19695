#include "configfile/ZCFImporter.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "configfile/ZCFConcurrentParse.h"
#include "configfile/ZCFParser.h"

namespace qv {

namespace {

// Releases the scanner's hold on the file and its buffer on every way out,
// before the file itself closes.
class ScannerRelease {
public:
    explicit ScannerRelease(ZCFScanner& scanner) : scanner_(scanner) {}
    ~ScannerRelease() { scanner_.Reset(); }
    ScannerRelease(const ScannerRelease&) = delete;
    ScannerRelease& operator=(const ScannerRelease&) = delete;

private:
    ZCFScanner& scanner_;
};

}  // namespace

ZCFImporter::ZCFImporter(ZCFBuilder& builder) : builder_(builder) {}

ZCFImporter::~ZCFImporter() = default;

void ZCFImporter::Import(const std::string& path) {
    std::ifstream file(path);
    if (!file.is_open()) {
        throw std::runtime_error(std::string(kUnableToOpen) + path + kMissingOrCorrupt);
    }
    const ScannerRelease release(scanner_);
    scanner_.Reset();
    scanner_.Bind(file);
    scanner_.SetLine(1);
    // A large file is parsed on a thread of its own while the builder builds.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size >= kConcurrentParseFrom) {
        ZCFParseConcurrently(scanner_, builder_);
    } else {
        ZCFParse(scanner_, builder_);
    }
}

}  // namespace qv
