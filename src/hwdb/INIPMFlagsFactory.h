#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "hwdb/AbstractINIFactory.h"
#include "model/FlagTarget.h"

namespace qv {

// Reads the physical-matrix flag definitions: the listing key of section
// FileInfo names the definitions, and each is a key of the section named like
// the listing key whose record holds the bit index (decimal) and the flag's
// name. Every fault is a QvError (class 9, rating error) in the accumulator;
// a faulty definition is still appended with what could be read. The factory
// has no version check.
class INIPMFlagsFactory : public AbstractINIFactory {
public:
    static constexpr const char* kListingKey = "PMFlags";

    // Appends a copy of each flag read to target, in listing order.
    INIPMFlagsFactory(std::vector<BitFlag>& target, std::string listingKey);

    void Load(IniFile& file, ExceptionAccumulator& errors) override;

private:
    std::vector<BitFlag>& target_;
    std::string listingKey_;
};

// Reads the definitions of the hardware database file (delimiter '|') and
// installs them as the physical-matrix flag target's definitions, replacing
// any earlier ones. Start-up calls it once, with the boards. Answers how many
// were read.
std::size_t LoadPMFlagDefinitions(ExceptionAccumulator& errors, const std::string& fileName);

}  // namespace qv
