/*
 * Keeps a group's preference entries in declaration order and looks them up by name. Each value
 * sits in a variant whose active type is the entry's kind, so a read either matches that kind or
 * raises a coding error. The Add methods fill the list with defaults, and the lookups all go
 * through one linear search, Find.
 */
#include "app/QvPersistentPreference.h"

#include "foundation/QvError.h"
#include "foundation/SourceFileIds.h"

namespace qv {
namespace {

// Location codes of the coding errors callers may meet.
constexpr std::int32_t kLineGetString = 86;
constexpr std::int32_t kLineGetNumber = 95;
constexpr std::int32_t kLineGetFlag = 103;
constexpr std::int32_t kLineNegativeUnsigned = 229;
constexpr std::int32_t kLineUnknownName = 284;

// Never returns, which is why the getters below may end without a return value after calling it.
[[noreturn]] void CodingError(std::int32_t line) {
    throw QvCodingError(MakeLocationCode(line, SourceFile::QvPersistentPreference));
}

}  // namespace

PreferenceValue::PreferenceValue(std::string text, std::string name)
    : name_(std::move(name)), value_(std::move(text)) {}

PreferenceValue::PreferenceValue(std::int32_t number, std::string name)
    : name_(std::move(name)), value_(number) {}

PreferenceValue::PreferenceValue(bool flag, std::string name)
    : name_(std::move(name)), value_(flag) {}

const std::string& PreferenceValue::GetString() const {
    // No conversion takes place: a number entry holding 1 is not readable as text "1" or as a
    // flag.
    if (const auto* text = std::get_if<std::string>(&value_)) return *text;
    CodingError(kLineGetString);
}

std::int32_t PreferenceValue::GetNumber() const {
    if (const auto* number = std::get_if<std::int32_t>(&value_)) return *number;
    CodingError(kLineGetNumber);
}

bool PreferenceValue::GetFlag() const {
    if (const auto* flag = std::get_if<bool>(&value_)) return *flag;
    CodingError(kLineGetFlag);
}

void QvPersistentPreference::AddString(std::string defaultText, std::string name) {
    // Appends without looking for the name: a second entry of the same name is kept but Find does
    // not reach it. Growing the vector may move the entries, so pointers and references obtained
    // earlier do not survive an Add.
    entries_.emplace_back(std::move(defaultText), std::move(name));
}

void QvPersistentPreference::AddNumber(std::int32_t defaultNumber, std::string name) {
    entries_.emplace_back(defaultNumber, std::move(name));
}

void QvPersistentPreference::AddFlag(bool defaultFlag, std::string name) {
    entries_.emplace_back(defaultFlag, std::move(name));
}

void QvPersistentPreference::AddUnsignedNumber(std::int32_t defaultNumber, std::string name) {
    // Zero is accepted, -1 raises the error. The entry is then stored as an ordinary number.
    if (defaultNumber < 0) CodingError(kLineNegativeUnsigned);
    AddNumber(defaultNumber, std::move(name));
}

PreferenceValue* QvPersistentPreference::Find(std::string_view name) {
    for (auto& entry : entries_) {
        if (entry.GetName() == name) return &entry;
    }
    return nullptr;
}

const PreferenceValue* QvPersistentPreference::Find(std::string_view name) const {
    // The cast only reuses the search, which changes nothing itself.
    return const_cast<QvPersistentPreference*>(this)->Find(name);
}

bool QvPersistentPreference::Get(std::string_view name, PreferenceValue& entry) const {
    const PreferenceValue* found = Find(name);
    if (!found) return false;
    entry = *found;
    return true;
}

bool QvPersistentPreference::Set(std::string_view name, const PreferenceValue& entry) {
    // The assignment replaces the name too, so the caller's entry should carry the name it is
    // stored under, as RecentFileList's do; otherwise the old name is no longer found in this
    // place.
    PreferenceValue* found = Find(name);
    if (!found) return false;
    *found = entry;
    return true;
}

const PreferenceValue& QvPersistentPreference::Existing(std::string_view name) const {
    const PreferenceValue* found = Find(name);
    // An unknown name fails here with its own location code, 284; a known name of the wrong kind
    // fails later in the value's getter, such as 95 for a number.
    if (!found) CodingError(kLineUnknownName);
    return *found;
}

std::int32_t QvPersistentPreference::GetNumber(std::string_view name) const {
    return Existing(name).GetNumber();
}

const std::string& QvPersistentPreference::GetString(std::string_view name) const {
    return Existing(name).GetString();
}

}  // namespace qv
