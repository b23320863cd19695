#include "configfile/ZCFImporter.h"

#include <fstream>
#include <stdexcept>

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
    ZCFParse(scanner_, builder_);
}

}  // namespace qv
