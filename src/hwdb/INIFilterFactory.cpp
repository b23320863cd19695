/*
 * Collects named filters by following the listing key to the filter names and looking each name up
 * in one fixed section. Faults are added to the accumulator, and a filter is appended with the
 * types that could be read. The target vector is held by reference and must outlive the factory.
 */
#include "hwdb/INIFilterFactory.h"

#include <stdexcept>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "hwdb/FileInfoListing.h"
#include "hwdb/IniFile.h"

namespace qv {
namespace {

// The filter records are always in this section, whatever the listing key.
constexpr const char* kFilterSection = "QvTFilters";
constexpr const char* kRecordTag = "ConnectorSignalType";

}  // namespace

INIFilterFactory::INIFilterFactory(std::vector<FilterDefinition>& target, std::string listingKey)
    : target_(target), listingKey_(std::move(listingKey)) {}

void INIFilterFactory::Load(IniFile& file, ExceptionAccumulator& errors) {
    ForEachListedKey(file, listingKey_, errors, [&](const std::string& filterName) {
        const auto record = file.GetSectionParser(kFilterSection, filterName);
        if (record->PeekField().empty()) {
            AddListingError(errors, "Unable to locate QvTFilter type: " + filterName);
        }
        // An empty record ends here too, since an empty field is not the tag, so no filter is
        // appended for it.
        if (record->NextField() != kRecordTag) return;
        FilterDefinition definition;
        for (std::string field = record->NextField(); !field.empty(); field = record->NextField()) {
            try {
                definition.signalTypes.push_back(TextToConnectorSignalType(field));
            } catch (const std::invalid_argument&) {
                // Only the unknown type is dropped: with a valid, an unknown and another valid
                // type, the filter keeps two.
                AddListingError(errors, "Invalid Connector Signal Type: " + field);
            }
        }
        definition.name = filterName;
        target_.push_back(std::move(definition));
    });
}

}  // namespace qv
