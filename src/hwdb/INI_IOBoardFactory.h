#pragma once
#include <memory>
#include <string>

#include "hwdb/INIBoardFactory.h"

namespace qv {

class IniFile;

// Turns the IO board records of the hardware database file, and the built-in
// generic IO board records, into IOBoard prototypes.
class INI_IOBoardFactory : public INIBoardFactory {
public:
    // The listing keys of IO boards, in the order in which they are read.
    static constexpr const char* kListingKeys[] = {"IOBoards",    "IOBoards2.2", "IOBoards2.3",
                                                   "IOBoards2.6", "IOBoards2.7", "IOBoards2.10"};

    // Unless told to skip it, applies the version rule to the process's
    // hardware database file and throws INIError when it fails.
    INI_IOBoardFactory(BoardList& target, std::string listingKey, bool skipVersionCheck);
    // Applies the version rule to the given file instead.
    INI_IOBoardFactory(BoardList& target, const IniFile& file, std::string listingKey);

    void AddGenericBoards() override;
    void ConvertBoardRecord(std::unique_ptr<WinDelimiterParser> record, const std::string& section,
                            const std::string& boardIdText) override;
};

}  // namespace qv
