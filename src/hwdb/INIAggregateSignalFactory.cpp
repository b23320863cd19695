/*
 * Turns each aggregate record into an AggregateSignal whose members point at signals already read
 * into the source list. That list must therefore be filled first, and both vectors must outlive
 * the factory, which keeps references to them. Resolution finishes before Append, so a refused
 * record leaves the target unchanged.
 */
#include "hwdb/INIAggregateSignalFactory.h"

#include <algorithm>

#include "hwdb/INIVersionCheck.h"
#include "model/INIError.h"

namespace qv {

INIAggregateSignalFactory::INIAggregateSignalFactory(
    const std::vector<std::unique_ptr<ZoSignal>>& source,
    std::vector<std::unique_ptr<AggregateSignal>>& target, const IniFile& file,
    std::string listingKey)
    : SignalSectionFactory(std::move(listingKey)), source_(source), target_(target) {
    INIVersionCheck(file, kAggregateSignalFactoryName);
}

ZoSignal* INIAggregateSignalFactory::FindSource(const std::string& name) const {
    // The search runs from the back, so of two signals with the same name the one added later is
    // found.
    const auto it = std::find_if(source_.rbegin(), source_.rend(),
                                 [&](const auto& signal) { return signal->GetName() == name; });
    return it == source_.rend() ? nullptr : it->get();
}

void INIAggregateSignalFactory::BuildEntry(std::unique_ptr<WinDelimiterParser> record,
                                           const std::string& name) {
    const std::string description = TakeDescription(*record, name);
    const std::string badDefinition =
        "INI Error: Error in the definition for aggregate signal " + description;
    std::string member = record->NextField();
    if (member.empty()) throw INIError(INIError::ErrorType_InvalidSignalDescription, badDefinition);
    std::vector<ConfigNode*> members;
    for (; !member.empty(); member = record->NextField()) {
        ZoSignal* signal = FindSource(member);
        if (signal == nullptr) {
            throw INIError(INIError::ErrorType_InvalidSignalDescription, badDefinition);
        }
        // The pointers do not own the signals; the source list does. Growing that list moves its
        // unique_ptrs but not the signals themselves.
        members.push_back(signal);
    }
    Append(target_, name,
           [&] { return std::make_unique<AggregateSignal>(name, members, description); });
}

}  // namespace qv
