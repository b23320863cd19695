#include "configfile/ZCFImporter.h"

#include <sched.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <istream>
#include <iterator>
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

// Editors may put the UTF-8 byte-order mark in front of a file's text; it is
// no part of the configuration. Anything else is read from the start.
void SkipByteOrderMark(std::istream& in) {
    constexpr char kMark[] = {'\xEF', '\xBB', '\xBF'};
    char head[sizeof kMark] = {};
    in.read(head, sizeof head);
    if (in.gcount() == static_cast<std::streamsize>(sizeof head) &&
        std::equal(std::begin(head), std::end(head), std::begin(kMark))) {
        return;
    }
    in.clear();
    in.seekg(0);
}

// The cores this process may run on: a parser thread beside the builder only
// pays where it can run at the same time.
int CoresOfThisProcess() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) != 0) return 1;
    return CPU_COUNT(&cores);
}

}  // namespace

ZCFImporter::ZCFImporter(ZCFBuilder& builder) : builder_(builder) {}

ZCFImporter::~ZCFImporter() = default;

void ZCFImporter::Import(const std::string& path) {
    // A folder opens as a stream on this system, and fails at the first read.
    std::error_code folderError;
    if (std::filesystem::is_directory(path, folderError)) {
        throw std::runtime_error(std::string(kUnableToOpen) + path + kIsAFolder);
    }
    std::ifstream file(path);
    if (!file.is_open()) {
        throw std::runtime_error(std::string(kUnableToOpen) + path + kMissingOrCorrupt);
    }
    SkipByteOrderMark(file);
    const ScannerRelease release(scanner_);
    scanner_.Reset();
    scanner_.Bind(file);
    scanner_.SetLine(1);
    // A large file is parsed on a thread of its own while the builder builds.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size >= kConcurrentParseFrom && CoresOfThisProcess() > 1) {
        ZCFParseConcurrently(scanner_, builder_);
    } else {
        ZCFParse(scanner_, builder_);
    }
}

}  // namespace qv
