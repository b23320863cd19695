#pragma once
// The rows a person selected in a list, as a handler takes them.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace qv::ui {

// The selected rows in ascending order, each once, without those outside a
// list of count rows.
inline std::vector<int> SelectedRowsOf(std::vector<int> rows, std::size_t count) {
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [count](int row) {
                                  return row < 0 || static_cast<std::size_t>(row) >= count;
                              }),
               rows.end());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

}  // namespace qv::ui
