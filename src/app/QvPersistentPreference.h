#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qv {

enum PreferenceKind : std::int32_t {
    PreferenceKind_String = 0,
    PreferenceKind_Number = 1,
    PreferenceKind_Flag = 2,
};

// One named, typed preference entry. An entry keeps the kind it was made with;
// reading it through another kind's getter is a coding error.
class PreferenceValue {
public:
    PreferenceValue(std::string text, std::string name);
    PreferenceValue(const char* text, std::string name) : PreferenceValue(std::string(text), std::move(name)) {}
    PreferenceValue(std::int32_t number, std::string name);
    PreferenceValue(bool flag, std::string name);

    const std::string& GetName() const { return name_; }
    PreferenceKind GetKind() const { return static_cast<PreferenceKind>(value_.index()); }

    const std::string& GetString() const;
    std::int32_t GetNumber() const;
    bool GetFlag() const;

    // Replace the value (and with it the kind).
    void SetString(std::string text) { value_ = std::move(text); }
    void SetNumber(std::int32_t number) { value_ = number; }
    void SetFlag(bool flag) { value_ = flag; }

    friend bool operator==(const PreferenceValue&, const PreferenceValue&) = default;

private:
    std::string name_;
    // Index = PreferenceKind.
    std::variant<std::string, std::int32_t, bool> value_;
};

// A group of preference entries under one section name, declared in code with
// every entry and its default, then loaded from and saved to a store. Entry
// names compare exactly, letter case included; the first entry of a name is
// the one every lookup finds.
class QvPersistentPreference {
public:
    explicit QvPersistentPreference(std::string name) : name_(std::move(name)) {}
    virtual ~QvPersistentPreference() = default;
    QvPersistentPreference(const QvPersistentPreference&) = delete;
    QvPersistentPreference& operator=(const QvPersistentPreference&) = delete;

    // Takes every stored value of the group's entries; an absent or unreadable
    // value leaves the entry as it is. False when the store could not be read.
    virtual bool Load() = 0;
    // Writes every entry; a failure raises HostSystemError.
    virtual bool Save() = 0;

    const std::string& GetName() const { return name_; }

    void AddString(std::string defaultText, std::string name);
    void AddNumber(std::int32_t defaultNumber, std::string name);
    void AddFlag(bool defaultFlag, std::string name);
    // A default below zero is a coding error.
    void AddUnsignedNumber(std::int32_t defaultNumber, std::string name);

    // The first entry of that name, or null.
    PreferenceValue* Find(std::string_view name);
    const PreferenceValue* Find(std::string_view name) const;
    // Copies the entry out (false when there is none).
    bool Get(std::string_view name, PreferenceValue& entry) const;
    // Copies the caller's entry (name, kind and value) in (false when there is none).
    bool Set(std::string_view name, const PreferenceValue& entry);
    // The value of the entry; an unknown name or another kind is a coding error.
    std::int32_t GetNumber(std::string_view name) const;
    const std::string& GetString(std::string_view name) const;

    const std::vector<PreferenceValue>& Entries() const { return entries_; }

protected:
    std::vector<PreferenceValue>& MutableEntries() { return entries_; }

private:
    const PreferenceValue& Existing(std::string_view name) const;

    std::string name_;
    std::vector<PreferenceValue> entries_;
};

}  // namespace qv
