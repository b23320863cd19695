/*
 * Scores how far two nodes agree, as a percentage, and reports the differences to the caller's
 * accumulator. Begin opens the totals, Warn and Fail compose a text and hand it to Step, and
 * Finish turns the totals into the result. Refuse stands apart: it reports and answers 0 without
 * touching the totals or the stored grade.
 */
#include "model/ControllerComparison.h"

#include <memory>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "model/ConfigNode.h"
#include "model/ZoModelError.h"

namespace qv {

// Both nodes, the accumulator and the prefix text are referred to, not copied, so they must
// outlive this object.
ControllerComparison::ControllerComparison(const char* prefix, const ConfigNode& self,
                                           const ConfigNode& other, ExceptionAccumulator& errors,
                                           std::int32_t fileId)
    : prefix_(prefix), self_(self), other_(other), errors_(errors), fileId_(fileId) {}

std::string ControllerComparison::Text(const char* prefix, const char* separator,
                                       const char* suffix) const {
    return prefix + self_.GetName() + separator + other_.GetName() + suffix;
}

int ControllerComparison::Refuse(CompareFlags& flags, const char* prefix,
                                 const char* suffix) const {
    flags.set(CompareGrade_Incompatible);
    errors_.Add(ZoModelError(ZoModelError::ErrorType_Compatibility_Incompatible, QV_LOC(fileId_),
                             Text(prefix, " and ", suffix), ErrorRating_Error));
    return 0;
}

void ControllerComparison::Begin(CompareFlags& flags) {
    possible_ += kNodeTypeWeight;
    matched_ += kNodeTypeWeight;
    flags.set(CompareGrade_Identical);
    grade_ = CompareGrade_Identical;
}

void ControllerComparison::Warn(bool equal, CompareGrade grade, const char* suffix) {
    Step(equal, grade, Text(prefix_, " > ", suffix), false);
}

void ControllerComparison::Fail(bool equal, CompareGrade grade, const char* suffix,
                                const char* separator) {
    Step(equal, grade, Text(prefix_, separator, suffix), true);
}

void ControllerComparison::Step(bool equal, CompareGrade grade, const std::string& text,
                                bool incompatible) {
    possible_ += kStepWeight;
    if (equal) {
        matched_ += kStepWeight;
        return;
    }
    // A later difference replaces the grade of an earlier one, even a more serious one, so the
    // order of the checks decides the final grade.
    grade_ = grade;
    if (incompatible) {
        errors_.Add(ZoModelError(ZoModelError::ErrorType_Compatibility_Incompatible,
                                 QV_LOC(fileId_), text, ErrorRating_Error));
    } else {
        errors_.Add(ZoModelError(ZoModelError::ErrorType_Compatibility_Warning, QV_LOC(fileId_),
                                 text, ErrorRating_Warning));
    }
}

int ControllerComparison::Finish(CompareFlags& flags) const {
    flags.set(grade_);
    // Integer division drops the fraction: Begin and four steps with one difference give 25 of 30,
    // so 83. The test keeps an empty total from being a divisor.
    return possible_ == 0 ? 0 : matched_ * 100 / possible_;
}

}  // namespace qv
