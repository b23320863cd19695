#pragma once
// Moving the selection of a tree with the keyboard, and the text modes the
// View menu sets on the two trees.

#include <cstdint>

#include "ui/dialogs/logic/NodeEdits.h"
#include "ui/views/logic/TreeItems.h"

namespace qv::ui {

// The item shown after the item: its first child when it is expanded, else
// its next sibling, else the next sibling of its nearest ancestor that has
// one; none after the last item shown.
TreeItem NextVisible(const ITreeItems& tree, TreeItem item);
// The item shown before the item: the previous sibling's last shown
// descendant (the sibling itself when collapsed), else the parent; none
// before the first item.
TreeItem PreviousVisible(const ITreeItems& tree, TreeItem item);

// "Next Item": the item shown after the selection, or from the last one
// (or with nothing selected) the first top-level item; the tree gets the
// focus.
void SelectNextItem(ITreeItems& tree);
// "Previous Item": the item shown before the selection, or from the first
// one the last item shown; with nothing selected nothing is selected. The
// tree gets the focus.
void SelectPreviousItem(ITreeItems& tree);

// The View menu's text modes of the two trees.
struct TextModeCommand {
    std::uint32_t id;
    // The tree: 0 hardware, 1 virtual matrices.
    int tab;
    ZoTreeLabelMode mode;
};

namespace tree_command {
inline constexpr std::uint32_t kHardwareNames = 32985;
inline constexpr std::uint32_t kHardwareAddresses = 32987;
inline constexpr std::uint32_t kVirtualMatrixNames = 32982;
inline constexpr std::uint32_t kVirtualMatrixNumbers = 32984;
inline constexpr std::uint32_t kNextTab = 33480;
inline constexpr std::uint32_t kNextItem = 33481;
inline constexpr std::uint32_t kPreviousItem = 33484;
}  // namespace tree_command

inline constexpr TextModeCommand kTextModeCommands[] = {
    {tree_command::kHardwareNames, 0, ZoTreeLabelMode::Name},
    {tree_command::kHardwareAddresses, 0, ZoTreeLabelMode::Number},
    {tree_command::kVirtualMatrixNames, 1, ZoTreeLabelMode::Name},
    {tree_command::kVirtualMatrixNumbers, 1, ZoTreeLabelMode::Number},
};

}  // namespace qv::ui
