#pragma once
// Shows rows of texts in a report list.

#include <string>
#include <vector>

namespace qv::ui {

class ZoListControl;

// The report list showing the rows' texts (one per column); refilled only
// when they differ, so an unchanged list keeps its selection and scroll.
void ShowRows(ZoListControl& list, const std::vector<std::vector<std::string>>& rows);

}  // namespace qv::ui
