#pragma once
#include <cstdint>
#include <string>

#include "model/CompareFlags.h"
#include "model/ConfigNode.h"

namespace qv {

class ExceptionAccumulator;

// The scoring shared by the comparisons of controllers and accessories: each
// checked attribute adds its weight to the possible total and, when it agrees,
// to the matched total; a difference sets the grade and adds a ZoModelError to
// the caller's accumulator. The grade flag left at the end is the one of the last failing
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
    // prefix + self + " and " + other + suffix and answers the score 0.
    int Refuse(CompareFlags& flags, const char* prefix,
               const char* suffix = " - Incompatible Note Types") const;
    // The node types agree: matched and possible take the node-type weight,
    // Identical is set and the grade starts at Identical.
    void Begin(CompareFlags& flags);
    // The first two checks of a comparison between nodes of class T: node
    // types (Refuse, or Begin when they agree), then the other node's class
    // (Refuse). Answers the other node as a T, or null when it was refused
    // (the score is then 0).
    template <class T>
    const T* Admit(CompareFlags& flags) {
        if (other_.GetNodeType() != self_.GetNodeType()) {
            Refuse(flags, prefix_);
            return nullptr;
        }
        Begin(flags);
        const auto* admitted = dynamic_cast<const T*>(&other_);
        if (admitted == nullptr) Refuse(flags, prefix_);
        return admitted;
    }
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
