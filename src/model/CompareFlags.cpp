/*
 * Turns grade positions into report text and reduces a set of comparison flags to one consistent
 * result. Two contradictory pairs of set relations are resolved first, then a single pass over the
 * ranked grades drops all but the worst.
 */
#include "model/CompareFlags.h"

#include <stdexcept>

namespace qv {

const char* CompareGradeText(std::size_t position) {
    // Indexed by CompareGrade value, so the order must match the enum; empty texts hold places 4
    // to 9.
    static constexpr const char* kTexts[16] = {
        "Models are Incompatible",
        "Identical",
        "Fundamental",
        "Functional",
        "",
        "",
        "",
        "",
        "",
        "",
        "Virtual",
        "Type Quantified",
        " Superset",
        " Subset",
        " Inclusion",
        " Extension",
    };
    if (position >= std::size(kTexts)) throw std::out_of_range("CompareGrade position above 15");
    return kTexts[position];
}

void NormalizeCompareFlags(CompareFlags& flags) {
    // Incompatible is not cleared here: if it was set, the ranking below keeps it and drops
    // TypeQuantified.
    if (flags.test(CompareGrade_Inclusion) && flags.test(CompareGrade_Extension)) {
        flags.reset(CompareGrade_Inclusion).reset(CompareGrade_Extension);
        flags.set(CompareGrade_TypeQuantified);
        flags.reset(CompareGrade_Virtual)
            .reset(CompareGrade_Functional)
            .reset(CompareGrade_Fundamental)
            .reset(CompareGrade_Identical);
    }
    if (flags.test(CompareGrade_Superset) && flags.test(CompareGrade_Subset)) {
        flags.reset();
        flags.set(CompareGrade_Incompatible);
    }
    // Keep only the worst grade; the order runs from worst to best.
    static constexpr CompareGrade kRanked[] = {
        CompareGrade_Incompatible, CompareGrade_TypeQuantified, CompareGrade_Virtual,
        CompareGrade_Functional,   CompareGrade_Fundamental,    CompareGrade_Identical,
    };
    // With Functional, Identical and Superset set, Functional is met first and stays, Identical is
    // cleared, and the unranked Superset remains.
    bool worseFound = false;
    for (CompareGrade grade : kRanked) {
        if (worseFound) {
            flags.reset(grade);
        } else if (flags.test(grade)) {
            worseFound = true;
        }
    }
}

}  // namespace qv
