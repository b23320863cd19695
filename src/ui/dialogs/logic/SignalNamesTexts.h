/*
 * Holds the captions and messages of the two signal name windows as inline constants.
 * SignalNamesWindowLogic takes its tab and button captions from here, and puts kMemberSuffix after
 * the member names it strings together.
 */
#pragma once
// The texts of "View Signal Names" and "Convert Signal Names", as they stand.

namespace qv::ui_text {

// --- View Signal Names ------------------------------------------------------------------------
inline constexpr const char* kSignalNamesTitle = "View Signal Names";
// This caption and the next are used as tabs 0 and 1, which exist whatever the catalogue holds.
inline constexpr const char* kStandardSignalsTab = "Standard Signals";
inline constexpr const char* kAggregateSignalsTab = "Aggregate Signals";
// Added as tab 2 only if the catalogue has temporary signals when the window logic is constructed.
inline constexpr const char* kTemporarySignalsTab = "Temporary Signals";
inline constexpr const char* kNameColumn = "Name";
inline constexpr const char* kTypeColumn = "Type";
inline constexpr const char* kDescriptionColumn = "Description";
inline constexpr const char* kCloseButton = "&Close";
inline constexpr const char* kRenameButton = "&Rename";
// After each member of an aggregate in the "Type" column.
inline constexpr const char* kMemberSuffix = " ";

// --- Convert Signal Names ---------------------------------------------------------------------
inline constexpr const char* kConvertSignalsTitle = "Convert Signal Names";
inline constexpr const char* kPossibleStandardSignals = "Possible Standard Signals";
inline constexpr const char* kTemporarySignalsLabel = "Temporary Signals";
inline constexpr const char* kAggregateLabel = "Aggregate: ";
inline constexpr const char* kRenamePairButton = "&Rename >>";
inline constexpr const char* kFinalStandardSignals = "Final Standard Signals";
// The four trailing spaces are part of this caption and the two below, unlike kNameColumn, so the
// strings are not interchangeable.
inline constexpr const char* kPaddedNameColumn = "Name    ";
inline constexpr const char* kNewNameColumn = "New Name    ";
inline constexpr const char* kOldNameColumn = "Old Name    ";
inline constexpr const char* kSelectFromBothLists =
    "One signal must be selected from both the standard and temporary lists!";
inline constexpr const char* kAllTempSignalsRenamed = "All temp signals have been renamed";

}  // namespace qv::ui_text
