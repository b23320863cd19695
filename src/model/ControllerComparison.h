#pragma once
#include <cstdint>
#include <string>

#include "model/CompareFlags.h"

namespace qv {

class ConfigNode;
class ExceptionAccumulator;

// The scoring shared by the controller comparisons: each checked attribute
// adds its weight to the possible total and, when it agrees, to the matched
// total; a difference sets the grade and adds a ZoModelError to the caller's
// accumulator. The grade flag left at the end is the one of the last failing
// check (Identical when none failed).
class ControllerComparison {
public:
    static constexpr int kNodeTypeWeight = 10;
    static constexpr int kStepWeight = 5;

    // prefix starts every text ("Controller Comparison: "); the errors carry
    // location codes of the given source file.
    ControllerComparison(const char* prefix, const ConfigNode& self, const ConfigNode& other,
                         ExceptionAccumulator& errors, std::int32_t fileId);

    // The two nodes cannot be compared: sets Incompatible, adds the error
    // prefix + self + " and " + other + " - Incompatible Note Types" and
    // answers the score 0.
    int Refuse(CompareFlags& flags, const char* prefix) const;
    // The node types agree: matched and possible take the node-type weight,
    // Identical is set and the grade starts at Identical.
    void Begin(CompareFlags& flags);
    // One step of kStepWeight. A difference sets the grade and adds a warning
    // (ErrorType_Compatibility_Warning) prefix + self + " > " + other + suffix.
    void Warn(bool equal, CompareGrade grade, const char* suffix);
    // As Warn, but a difference is an error (ErrorType_Compatibility_Incompatible)
    // and the names are joined by separator.
    void Fail(bool equal, CompareGrade grade, const char* suffix, const char* separator = " > ");
    // Sets the flag of the last grade and answers matched * 100 / possible.
    int Finish(CompareFlags& flags) const;

private:
    void Step(bool equal, CompareGrade grade, const std::string& text, bool incompatible);
    std::string Text(const char* prefix, const char* separator, const char* suffix) const;

    const char* prefix_;
    const ConfigNode& self_;
    const ConfigNode& other_;
    ExceptionAccumulator& errors_;
    std::int32_t fileId_;
    int possible_ = 0;
    int matched_ = 0;
    CompareGrade grade_ = CompareGrade_Identical;
};

}  // namespace qv
