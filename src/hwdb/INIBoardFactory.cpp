/*
 * Walks three levels of the hardware file: the listing key gives enclosure sections, each
 * section's listing gives board ids, and each id gives a record for ConvertBoardRecord. Finished
 * boards reach the target through the derived converter, while INIErrors go to the accumulator.
 * The kind derived from the listing key labels errors and decides whether an empty enclosure is a
 * fault.
 */
#include "hwdb/INIBoardFactory.h"

#include "foundation/ExceptionAccumulator.h"
#include "hwdb/IniFile.h"
#include "model/Board.h"
#include "model/INIError.h"

namespace qv {

INIBoardFactory::INIBoardFactory(BoardList& target, std::string listingKey)
    : target_(target), listingKey_(std::move(listingKey)) {}

// Matches by substring, so version suffixes do not matter: "CPUBoards2.10" gives "CPUBoard". A key
// that matches neither name counts as an IOBoard.
std::string INIBoardFactory::KindOfListingKey(const std::string& listingKey) {
    if (listingKey.find("CenterBoard") != std::string::npos) return "CenterBoard";
    if (listingKey.find("CPUBoard") != std::string::npos) return "CPUBoard";
    return "IOBoard";
}

ConfigNodeType INIBoardFactory::NodeTypeOfListingKey(const std::string& listingKey) {
    return TextToConfigNodeType("ConfigNodeType_" + KindOfListingKey(listingKey));
}

void INIBoardFactory::Load(IniFile& file, ExceptionAccumulator& errors) {
    const ConfigNodeType kind = NodeTypeOfListingKey(listingKey_);
    auto enclosures = file.GetSectionParser(kFileInfoSection, listingKey_);
    std::string section = enclosures->NextField();
    if (section.empty()) {
        errors.Add(INIError(
            INIError::ErrorType_InvalidEnclosureDescription, kind,
            "Wrong INI structure? --> No " + listingKey_ + " defined in " + file.GetFileName(), 0));
        return;
    }
    for (; !section.empty(); section = enclosures->NextField()) {
        auto boards = file.GetSectionParser(section, kBoardsKey);
        // Peeking leaves the first id in place for the loop below. Only I/O boards report an empty
        // listing; for the other kinds the enclosure is skipped silently.
        if (boards->PeekField().empty()) {
            if (kind == ConfigNodeType_IOBoard) {
                errors.Add(INIError(
                    INIError::ErrorType_InvalidEnclosureDescription, ConfigNodeType_IOBoard,
                    "No board listings found for this enclosure --> " + section, 0));
            }
            continue;
        }
        for (std::string id = boards->NextField(); !id.empty(); id = boards->NextField()) {
            try {
                // The try encloses a single record, so the boards after a faulty one are still
                // converted. Exceptions other than INIError leave Load.
                ConvertBoardRecord(file.GetSectionParser(section, id), section, id);
            } catch (INIError& e) {
                errors.Add(std::move(e));
            }
        }
    }
}

}  // namespace qv
