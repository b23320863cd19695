#pragma once
#include <cstdint>
#include <string>

namespace qv {

class ConfigNode;
class ExceptionAccumulator;

// Adds the differences that one node comparison finds to the caller's
// accumulator, as ZoModelErrors with location codes of the given source file:
// the texts are prefix + this node's name + separator + the other's name +
// suffix.
class ComparisonReport {
public:
    ComparisonReport(const char* prefix, const ConfigNode& self, const ConfigNode& other,
                     ExceptionAccumulator& errors, std::int32_t fileId);

    std::string Text(const std::string& suffix, const char* separator = " > ") const;
    // ErrorType_Compatibility_Incompatible, rating error.
    void Incompatible(const std::string& text) const;
    // ErrorType_Compatibility_Warning, rating warning.
    void Warning(const std::string& text) const;
    // Incompatible: prefix + this node's name + " - Is Not Valid... Unable to
    // Make Comparison".
    void NotValid() const;

private:
    const char* prefix_;
    const ConfigNode& self_;
    const ConfigNode& other_;
    ExceptionAccumulator& errors_;
    std::int32_t fileId_;
};

}  // namespace qv
