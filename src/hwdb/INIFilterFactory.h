#pragma once
#include <string>
#include <vector>

#include "hwdb/AbstractINIFactory.h"
#include "model/Enumerations.h"

namespace qv {

// One named board filter of the hardware database file: the signal types a
// board must allow, in file order.
struct FilterDefinition {
    std::string name;
    std::vector<ConnectorSignalType> signalTypes;
};

// Reads the named board filters: the listing key of section FileInfo names
// them, and each name is a key of section "QvTFilters" whose record is the
// field "ConnectorSignalType" followed by one ConnectorSignalType text per
// type. Every fault is a QvError (class 9, rating error) in the accumulator
// and reading goes on; a record that starts with another field is passed
// over silently. The factory has no version check.
class INIFilterFactory : public AbstractINIFactory {
public:
    static constexpr const char* kListingKey = "QvTFilters";

    // Appends each filter read to target.
    INIFilterFactory(std::vector<FilterDefinition>& target, std::string listingKey);

    void Load(IniFile& file, ExceptionAccumulator& errors) override;

private:
    std::vector<FilterDefinition>& target_;
    std::string listingKey_;
};

}  // namespace qv
