#pragma once
#include <memory>
#include <string>
#include <vector>

#include "hwdb/SignalSectionFactory.h"
#include "model/ZoSignal.h"

namespace qv {

// Reads the signal sections that one listing key names ("Signals",
// "Signals2.3" ...) into the caller's list of signals. A record holds the
// description and the ConnectorSignalType text; the entry's key is the
// signal's name (the key "cr" gives the signal "c").
class INISignalFactory : public SignalSectionFactory {
public:
    // Checks the version of the process's hardware database file
    // (DatabasePath) and throws the INIError of a refused one.
    INISignalFactory(std::vector<std::unique_ptr<ZoSignal>>& target, std::string listingKey);

protected:
    void BuildEntry(std::unique_ptr<WinDelimiterParser> record, const std::string& name) override;

private:
    std::vector<std::unique_ptr<ZoSignal>>& target_;
};

}  // namespace qv
