#pragma once
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "hwdb/AbstractINIFactory.h"
#include "hwdb/DelimiterParser.h"

namespace qv {

class ExceptionAccumulator;
class IniFile;

// The walk shared by the readers of signal and aggregate-signal sections: the
// listing key of section FileInfo names sections, the key "Signals" of each
// section names its entries, and the key of an entry holds its record, which
// BuildEntry turns into one object. A section without entries and every
// record that BuildEntry refuses add an INIError to the accumulator; the walk
// goes on.
class SignalSectionFactory : public AbstractINIFactory {
public:
    void Load(IniFile& file, ExceptionAccumulator& errors) override;
    const std::string& GetListingKey() const { return listingKey_; }

protected:
    explicit SignalSectionFactory(std::string listingKey) : listingKey_(std::move(listingKey)) {}

    // Builds one object from the record of entry `name` into the target, or
    // throws INIError.
    virtual void BuildEntry(std::unique_ptr<WinDelimiterParser> record,
                            const std::string& name) = 0;

    // The first field of a record, its description; throws INIError when the
    // record has no first field.
    static std::string TakeDescription(QvParser& record, const std::string& name);
    // Appends the object that make() builds; an allocation failure becomes an
    // INIError (SignalCreationError).
    template <class T, class Make>
    static void Append(std::vector<std::unique_ptr<T>>& target, const std::string& name,
                       Make make) {
        try {
            target.push_back(make());
        } catch (const std::bad_alloc&) {
            ThrowCreationError(name);
        }
    }

private:
    [[noreturn]] static void ThrowCreationError(const std::string& name);

    std::string listingKey_;
};

}  // namespace qv
