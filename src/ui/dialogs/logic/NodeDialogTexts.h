/*
 * Holds the captions and messages of these dialogs as compile-time constants, so the logic and the
 * forms can share one wording. Texts whose names end in Begin, Middle and End are fragments around
 * numbers, and their spaces and punctuation belong to the finished sentence.
 */
#pragma once
// The texts of the text input, QvNet ID, delete and bind dialogs, as they
// stand.

namespace qv::ui_text {

inline constexpr const char* kInputTextTitle = "Input Text";

inline constexpr const char* kEnterQvNetIdTitle = "Enter QvNet ID";
inline constexpr const char* kEnterQvNetIdHint =
    "Enter the QvNetID as a hex number only, with or without the preceding '0x'";
inline constexpr const char* kInvalidHexString = "Invalid hex string format";
inline constexpr const char* kQvNetIdValidationError = "QvNetID Validation Error";

inline constexpr const char* kDeleteItemTitle = "Delete Item";
inline constexpr const char* kOtherNodesImpacted = "Other Nodes Impacted By This Action";
inline constexpr const char* kNamesColumn = "Names";
inline constexpr const char* kImpactExplanation = "Impact Explanation";
// This and the next three title the deletion pages of categories 1 to 4, in that order.
inline constexpr const char* kEnclosuresTab = "Enclosures";
inline constexpr const char* kVirtualMatricesTab = "Virtual Matrices";
inline constexpr const char* kBoundNodesTab = "Bound Nodes";
inline constexpr const char* kControllersTab = "Controllers";
// Our own: the page of a deletion that names no category.
inline constexpr const char* kImpactedNodesTab = "Impacted Nodes";

inline constexpr const char* kBindTitle = "Bind to Enclosure";
inline constexpr const char* kCurrentDevice = "Current Device:";
inline constexpr const char* kTargetEnclosure = "Target Enclosure: ";
inline constexpr const char* kBindDeviceButton = "Bind Device to Enclosure";
// Stands in the device field when no device is given.
inline constexpr const char* kInvalidDevice = "Invalid Device";

// The device-discovery string dialog.
inline constexpr const char* kDDStringTitle = "Device Discovery Config String Input";
// Ends right before the maximum; with 200 it reads "(max 200 characters)." once the end piece
// follows.
inline constexpr const char* kDDStringPromptBegin =
    "Enter the VM Configuration string that will be stored on the target enclosures (max ";
inline constexpr const char* kDDStringPromptEnd = " characters).";
inline constexpr const char* kResetToDefault = "Reset to Default";
// Takes two numbers, the current length and then the maximum: "too long (250 characters)." and, on
// the next line, "Maximum length is 200 characters."
inline constexpr const char* kDDStringTooLongBegin = "The current config string is too long (";
inline constexpr const char* kDDStringTooLongMiddle = " characters).\nMaximum length is ";
inline constexpr const char* kDDStringTooLongEnd = " characters.";
inline constexpr const char* kDDStringHelp = "DD Config String Help";

}  // namespace qv::ui_text
