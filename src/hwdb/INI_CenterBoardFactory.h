#pragma once
#include <memory>
#include <string>

#include "hwdb/INIBoardFactory.h"

namespace qv {

class IniFile;

// Turns the centre board records of the hardware database file, and the
// built-in generic centre board records, into CenterBoard prototypes.
class INI_CenterBoardFactory : public INIBoardFactory {
public:
    // The listing keys of centre boards, in the order in which they are read.
    static constexpr const char* kListingKeys[] = {"CenterBoards", "CenterBoards2.6",
                                                   "CenterBoards2.10"};

    // Unless told to skip it, applies the version rule to the process's
    // hardware database file and throws INIError when it fails.
    INI_CenterBoardFactory(BoardList& target, std::string listingKey, bool skipVersionCheck);
    // Applies the version rule to the given file instead.
    INI_CenterBoardFactory(BoardList& target, const IniFile& file, std::string listingKey);

    void AddGenericBoards() override;
    void ConvertBoardRecord(std::unique_ptr<WinDelimiterParser> record, const std::string& section,
                            const std::string& boardIdText) override;
};

}  // namespace qv
