/*
 * Walks the keys named by a listing entry and hands each to a callback, turning an absent listing
 * into an accumulated error.
 */
#include "hwdb/FileInfoListing.h"

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "hwdb/IniFile.h"

namespace qv {
namespace {

constexpr const char* kFileInfoSection = "FileInfo";

}  // namespace

void AddListingError(ExceptionAccumulator& errors, const std::string& text) {
    errors.Add(QvError(text.c_str(), ErrorRating_Error));
}

void ForEachListedKey(IniFile& file, const std::string& listingKey, ExceptionAccumulator& errors,
                      const std::function<void(const std::string&)>& visit) {
    const auto listing = file.GetSectionParser(kFileInfoSection, listingKey);
    // Peeking leaves the first key for the loop below.
    if (listing->PeekField().empty()) {
        AddListingError(errors, "Unable to find INI key with following name: " + listingKey);
        return;
    }
    // An empty field and the end of the text look alike: "a||b|" visits only "a".
    for (std::string key = listing->NextField(); !key.empty(); key = listing->NextField()) {
        visit(key);
    }
}

}  // namespace qv
