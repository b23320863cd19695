#pragma once
#include <bitset>
#include <cstddef>

namespace qv {

// The positions of CompareFlags: what a comparison found, from worst
// (Incompatible) to best (Identical), plus the four set relations 12-15.
// Positions 4 to 9 are not used.
enum CompareGrade : int {
    CompareGrade_Incompatible = 0,
    CompareGrade_Identical = 1,
    CompareGrade_Fundamental = 2,
    CompareGrade_Functional = 3,
    CompareGrade_Virtual = 10,
    CompareGrade_TypeQuantified = 11,
    CompareGrade_Superset = 12,
    CompareGrade_Subset = 13,
    CompareGrade_Inclusion = 14,
    CompareGrade_Extension = 15,
};

// Sixteen difference flags addressed by CompareGrade. set()/test()/reset()
// with a position above 15 throw std::out_of_range.
using CompareFlags = std::bitset<16>;

// The text of a grade in the comparison report ("Identical", " Superset", ...);
// empty for the unused positions 4 to 9. A position above 15 throws
// std::out_of_range.
const char* CompareGradeText(std::size_t position);

// Makes a flag set consistent: Inclusion with Extension becomes TypeQuantified,
// Superset with Subset becomes Incompatible alone, and only the worst of the
// grades 0, 11, 10, 3, 2, 1 is kept. Bits 12 to 15 are left as they are by the
// last step.
void NormalizeCompareFlags(CompareFlags& flags);

}  // namespace qv
