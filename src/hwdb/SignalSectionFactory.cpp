/*
 * Reads a two-level listing and calls back into the derived class for each entry. Load drives the
 * walk, BuildEntry does the work on one record, and TakeDescription and Append serve it as
 * helpers. These report trouble by throwing INIError, which Load catches per entry, so a refused
 * record costs only itself.
 */
#include "hwdb/SignalSectionFactory.h"

#include "foundation/ExceptionAccumulator.h"
#include "hwdb/IniFile.h"
#include "model/INIError.h"

namespace qv {
namespace {

constexpr const char* kFileInfoSection = "FileInfo";
constexpr const char* kEntryListKey = "Signals";

}  // namespace

void SignalSectionFactory::Load(IniFile& file, ExceptionAccumulator& errors) {
    const auto sections = file.GetSectionParser(kFileInfoSection, listingKey_);
    for (std::string section = sections->NextField(); !section.empty();
         section = sections->NextField()) {
        const auto entries = file.GetSectionParser(section, kEntryListKey);
        // Peeking leaves the first entry in place for the loop below.
        if (entries->PeekField().empty()) {
            errors.Add(INIError(INIError::ErrorType_InvalidSignalAbbreviation,
                                "No signal listings found for this type of signal --> " + section));
            continue;
        }
        for (std::string name = entries->NextField(); !name.empty(); name = entries->NextField()) {
            // Only INIError is caught here; any other exception leaves Load and ends the walk.
            try {
                BuildEntry(file.GetSectionParser(section, name), name);
            } catch (INIError& e) {
                errors.Add(std::move(e));
            }
        }
    }
}

std::string SignalSectionFactory::TakeDescription(QvParser& record, const std::string& name) {
    // The peek separates an entry without a record from one whose description reads as empty; the
    // two get different error types.
    if (record.PeekField().empty()) {
        throw INIError(INIError::ErrorType_InvalidSignalAbbreviation,
                       "Signal abbrev. found for which there is no definition --> " + name);
    }
    std::string description = record.NextField();
    if (description.empty()) {
        throw INIError(INIError::ErrorType_InvalidSignalDescription,
                       "Signal: " + name + " --> missing description for this signal.");
    }
    return description;
}

void SignalSectionFactory::ThrowCreationError(const std::string& name) {
    throw INIError(INIError::ErrorType_SignalCreationError,
                   "Signal: " + name + " --> 'new' allocation failed... signal not created.");
}

}  // namespace qv
