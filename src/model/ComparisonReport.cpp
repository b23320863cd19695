/*
 * Builds the message texts of one node comparison and files them as errors or warnings in the
 * caller's accumulator. It keeps only references and the prefix pointer, so the nodes, the
 * accumulator and the prefix text must outlive it.
 */
#include "model/ComparisonReport.h"

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "model/ConfigNode.h"
#include "model/ZoModelError.h"

namespace qv {

ComparisonReport::ComparisonReport(const char* prefix, const ConfigNode& self,
                                   const ConfigNode& other, ExceptionAccumulator& errors,
                                   std::int32_t fileId)
    : prefix_(prefix), self_(self), other_(other), errors_(errors), fileId_(fileId) {}

std::string ComparisonReport::Text(const std::string& suffix, const char* separator) const {
    // Both names are asked for at each call, so a rename between two reports shows in the later
    // text.
    return prefix_ + self_.GetName() + separator + other_.GetName() + suffix;
}

void ComparisonReport::Incompatible(const std::string& text) const {
    errors_.Add(ZoModelError(ZoModelError::ErrorType_Compatibility_Incompatible, QV_LOC(fileId_),
                             text, ErrorRating_Error));
}

void ComparisonReport::Warning(const std::string& text) const {
    errors_.Add(ZoModelError(ZoModelError::ErrorType_Compatibility_Warning, QV_LOC(fileId_), text,
                             ErrorRating_Warning));
}

void ComparisonReport::NotValid() const {
    // Goes through Incompatible, so it is filed with the error rating.
    Incompatible(prefix_ + self_.GetName() + " - Is Not Valid... Unable to Make Comparison");
}

}  // namespace qv
