#pragma once
#include <memory>
#include <string>
#include <vector>

#include "hwdb/SignalSectionFactory.h"
#include "model/AggregateSignal.h"
#include "model/ZoSignal.h"

namespace qv {

// Reads the aggregate-signal sections that one listing key names
// ("AggregateSignals" ...) into the caller's list of aggregates. A record
// holds the description and the names of the members, which must be signals
// of the source list (the last of a name counts); a record with an unknown
// member makes no aggregate.
class INIAggregateSignalFactory : public SignalSectionFactory {
public:
    // Checks the version of the given file and throws the INIError of a
    // refused one.
    INIAggregateSignalFactory(const std::vector<std::unique_ptr<ZoSignal>>& source,
                              std::vector<std::unique_ptr<AggregateSignal>>& target,
                              const IniFile& file, std::string listingKey);

protected:
    void BuildEntry(std::unique_ptr<WinDelimiterParser> record, const std::string& name) override;

private:
    ZoSignal* FindSource(const std::string& name) const;

    const std::vector<std::unique_ptr<ZoSignal>>& source_;
    std::vector<std::unique_ptr<AggregateSignal>>& target_;
};

}  // namespace qv
