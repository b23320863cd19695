/*
 * Reads bit flag definitions and installs them for the physical-matrix flag target. Load resolves
 * the listed keys and fills a vector the caller owns; LoadPMFlagDefinitions supplies that vector,
 * runs the factory and then hands the result over in one step.
 */
#include "hwdb/INIPMFlagsFactory.h"

#include <algorithm>
#include <cstdint>

#include "foundation/TextHelpers.h"
#include "hwdb/FileInfoListing.h"
#include "hwdb/IniFile.h"

namespace qv {

INIPMFlagsFactory::INIPMFlagsFactory(std::vector<BitFlag>& target, std::string listingKey)
    : target_(target), listingKey_(std::move(listingKey)) {}

void INIPMFlagsFactory::Load(IniFile& file, ExceptionAccumulator& errors) {
    ForEachListedKey(file, listingKey_, errors, [&](const std::string& flagKey) {
        // The listing key serves twice, as the key in the file info section and as the name of the
        // section with the records.
        const auto record = file.GetSectionParser(listingKey_, flagKey);
        if (record->PeekField().empty()) {
            AddListingError(errors, "Unable to locate PMFlag type: " + flagKey);
        }
        BitFlag flag;
        // Peeking consumed nothing, so an empty record is reported here as well as above, and
        // again for the missing name.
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
    // The count must be taken before the move, after which the vector's contents can't be relied
    // on.
    const std::size_t count = definitions.size();
    PhysicalMatrixFlagTarget::SetDefinitions(std::move(definitions));
    return count;
}

}  // namespace qv
