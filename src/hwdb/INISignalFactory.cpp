/*
 * Builds one ZoSignal from each record by taking the description, then the type text, and
 * converting the latter. Both type faults are thrown as INIError before Append, so a bad record
 * adds nothing to the target. The target is held by reference and must outlive the factory.
 */
#include "hwdb/INISignalFactory.h"

#include <stdexcept>

#include "hwdb/INIVersionCheck.h"
#include "model/INIError.h"

namespace qv {

INISignalFactory::INISignalFactory(std::vector<std::unique_ptr<ZoSignal>>& target,
                                   std::string listingKey)
    : SignalSectionFactory(std::move(listingKey)), target_(target) {
    // Opens the file DatabasePath currently names, so that path must be set before construction.
    INIVersionCheck(kSignalFactoryName);
}

void INISignalFactory::BuildEntry(std::unique_ptr<WinDelimiterParser> record,
                                  const std::string& name) {
    const std::string description = TakeDescription(*record, name);
    const std::string typeText = record->NextField();
    if (typeText.empty()) {
        throw INIError(INIError::ErrorType_InvalidConnectorSigType,
                       "Signal: " + name + " --> missing ConnectorSigType description");
    }
    ConnectorSignalType type;
    try {
        type = TextToConnectorSignalType(typeText);
    } catch (const std::invalid_argument&) {
        throw INIError(INIError::ErrorType_InvalidConnectorSigType,
                       "Signal: " + name + " --> invalid type: " + typeText);
    }
    const std::string signalName = name == "cr" ? "c" : name;
    // Append receives the key as written, while the signal itself carries the translated name:
    // "cr" and "c" for that one key.
    Append(target_, name,
           [&] { return std::make_unique<ZoSignal>(signalName, description, type); });
}

}  // namespace qv
