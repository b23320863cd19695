#pragma once
#include <memory>
#include <string>

#include "hwdb/INIBoardFactory.h"

namespace qv {

class IniFile;

// Turns the CPU board records of the hardware database file into CPUBoard
// prototypes. There are no built-in generic CPU boards: a generic CPU board
// comes from a record of the file.
class INI_CPUBoardFactory : public INIBoardFactory {
public:
    // The listing keys of CPU boards, in the order in which they are read.
    static constexpr const char* kListingKeys[] = {"CPUBoards", "CPUBoards2.3", "CPUBoards2.6",
                                                   "CPUBoards2.10"};

    // Unless told to skip it, applies the version rule to the process's
    // hardware database file and throws INIError when it fails.
    INI_CPUBoardFactory(BoardList& target, std::string listingKey, bool skipVersionCheck);
    // Applies the version rule to the given file instead.
    INI_CPUBoardFactory(BoardList& target, const IniFile& file, std::string listingKey);

    void ConvertBoardRecord(std::unique_ptr<WinDelimiterParser> record, const std::string& section,
                            const std::string& boardIdText) override;
};

}  // namespace qv
