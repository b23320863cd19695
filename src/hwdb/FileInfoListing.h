#pragma once
#include <functional>
#include <string>

namespace qv {

class ExceptionAccumulator;
class IniFile;

// Adds a QvError of class 9, type 0, rating error, without location code, to
// the accumulator: the fault of a listed entry of the hardware database file.
void AddListingError(ExceptionAccumulator& errors, const std::string& text);

// Calls visit with each field of the listing key of section FileInfo, in
// order, up to the first empty field. When the key has no field, adds the
// error "Unable to find INI key with following name: " and the key.
void ForEachListedKey(IniFile& file, const std::string& listingKey, ExceptionAccumulator& errors,
                      const std::function<void(const std::string&)>& visit);

}  // namespace qv
