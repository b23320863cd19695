#pragma once
// A line edit held to a length in bytes of UTF-8, as names and descriptions
// are stored (kNameBytes for a name): the typing stops at the character that
// would not fit whole, a paste is cut to what fits, so that the edit shows
// what will be stored. Qt's own
// limit counts UTF-16 units, which lets a name of accented letters run past
// what a stored file keeps.

#include <cstddef>

class QLineEdit;

namespace qv::ui {

// Holds the edit to maxBytes bytes (0: no limit). An edit that has a
// validator of another kind (digits only) keeps it, with Qt's limit.
void LimitToBytes(QLineEdit& edit, std::size_t maxBytes);

}  // namespace qv::ui
