#pragma once
#include <memory>
#include <string>

#include "hwdb/INIBoardFactory.h"

namespace qv {

// Turns the IO board records of the hardware database file, and the built-in
// generic IO board records, into IOBoard prototypes.
class INI_IOBoardFactory : public INIBoardFactory {
public:
    // The listing keys of IO boards, in the order in which they are read.
    static constexpr const char* kListingKeys[] = {"IOBoards",    "IOBoards2.2", "IOBoards2.3",
                                                   "IOBoards2.6", "IOBoards2.7", "IOBoards2.10"};

    // Bounds on the counts of a record; a record beyond them is refused.
    static constexpr std::uint32_t kMaxSignalTypes = 64;
    static constexpr std::uint32_t kMaxSignalPaths = 64;
    static constexpr std::uint32_t kMaxChannels = 4096;  // inputs, and outputs
    static constexpr std::uint32_t kMaxConnectorsPerChannel = 64;

    // Unless told to skip it, applies the version rule to the process's
    // hardware database file and throws INIError when it fails.
    INI_IOBoardFactory(BoardList& target, std::string listingKey, bool skipVersionCheck);

    void AddGenericBoards() override;
    void ConvertBoardRecord(std::unique_ptr<WinDelimiterParser> record, const std::string& section,
                            const std::string& boardIdText) override;
};

}  // namespace qv
