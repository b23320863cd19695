#pragma once
#include <atomic>
#include <cstdint>
#include <string>

namespace qv {

// The name or abbreviation with which a new device node asks for its class's
// default.
inline constexpr const char* kDefaultNameRequest = "None";

// A name the program makes of a prefix and a running count ("12 key Preset
// QRD - 1284"): the count is kept whole and the prefix cut (FittedName), so
// that the name is stored, saved and read back as the same bytes.
std::string CountedName(const std::string& prefix, std::int32_t count);

// prefix followed by the decimal count when given is exactly "None" (case
// matters), else given unchanged. A made name longer than a name is stored
// keeps its number whole and its prefix cut (CountedName), so that two nodes
// of one class never come back from a file with one name.
std::string DefaultedName(const std::string& given, const std::string& prefix, std::int32_t count);

// The same for an abbreviation (a description), which is not held to a
// name's length: prefix and count as they stand.
std::string DefaultedAbbreviation(const std::string& given, const std::string& prefix,
                                  std::int32_t count);

// The process-wide running count of the nodes of one class, which numbers
// their default names: counted before use (the first node gets 1), never
// decreased; only the tests start it again.
class RunningCount {
public:
    std::int32_t Next() { return ++count_; }
    std::int32_t Get() const { return count_.load(); }
    void ResetForTesting() { count_ = 0; }

private:
    std::atomic<std::int32_t> count_{0};
};

}  // namespace qv
