#include "hwdb/INIPMFlagsFactory.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>

#include "hwdb/FileInfoListing.h"
#include "hwdb/IniFile.h"

namespace qv {
namespace {

// Reads a number as the C library's atoi does (leading blanks, an optional
// sign, digits up to the first other character; 0 without digits), with
// values beyond 32 bits held at the nearest limit.
std::int32_t LeadingInteger(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = std::min<std::int64_t>(value * 10 + (text[i] - '0'), kLimit);
    }
    if (negative) value = -value;
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(value, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

INIPMFlagsFactory::INIPMFlagsFactory(std::vector<BitFlag>& target, std::string listingKey)
    : target_(target), listingKey_(std::move(listingKey)) {}

void INIPMFlagsFactory::Load(IniFile& file, ExceptionAccumulator& errors) {
    ForEachListedKey(file, listingKey_, errors, [&](const std::string& flagKey) {
        const auto record = file.GetSectionParser(listingKey_, flagKey);
        if (record->PeekField().empty()) {
            AddListingError(errors, "Unable to locate PMFlag type: " + flagKey);
        }
        BitFlag flag;
        if (record->PeekField().empty()) {
            AddListingError(errors, "Unable to locate BitFlag index for " + flagKey);
        }
        flag.SetIndex(LeadingInteger(record->NextField()));
        if (record->PeekField().empty()) {
            AddListingError(errors, "Unable to locate BitFlag name for " + flagKey);
        }
        flag.SetName(record->NextField());
        target_.push_back(flag);
    });
}

std::size_t LoadPMFlagDefinitions(ExceptionAccumulator& errors, const std::string& fileName) {
    std::vector<BitFlag> definitions;
    IniFile file(fileName, '|');
    INIPMFlagsFactory factory(definitions, INIPMFlagsFactory::kListingKey);
    file.RunFactory(factory, errors);
    const std::size_t count = definitions.size();
    PhysicalMatrixFlagTarget::SetDefinitions(std::move(definitions));
    return count;
}

}  // namespace qv
