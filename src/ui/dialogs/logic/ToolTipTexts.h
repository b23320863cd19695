#pragma once
// The tool tips of the dialogs: the string-table text whose number is the
// control's id.

#include <optional>
#include <string_view>

namespace qv::ui {

// The tip of that control, none when the table has no text for it.
std::optional<std::string_view> ToolTipText(int controlId);

}  // namespace qv::ui
