/*
 * Holds the wording of three dialogs as constants, so that a text is changed in one place and not
 * in the code that shows it. Whole titles and labels stand beside fragments that begin or end with
 * a blank or a line break, because a number, a name or a list is put next to them when a message
 * is built. The constants are inline and share the namespace qv::ui_text with other headers, so a
 * name can have one definition in the whole program; a second text under the same name would
 * clash.
 */
#pragma once
// The texts of the join, breakaway and channel-swap dialogs, as they stand
// (typos included).

// kVMNumberInUse, shared by every dialog that numbers a VM, is in UiTexts.h.
#include "ui/dialogs/logic/UiTexts.h"

namespace qv::ui_text {
// Shared by the dialogs that name a new VM.
inline constexpr const char* kDuplicateOrInvalidName =
    "Duplicate or invalid name found.\nPlease enter a unique, legal name.";

// "Create Joined Virtual Matrix".
inline constexpr const char* kJoinTitle = "Create Joined Virtual Matrix";
inline constexpr const char* kJoinAvailableLabel = "Available Virtual Matrices:";
inline constexpr const char* kJoinJoinedLabel = "Assigned to Joined Virtual Matrix:";
inline constexpr const char* kJoinColumnNumber = "VM#";
inline constexpr const char* kJoinColumnName = "VM Name";
inline constexpr const char* kJoinColumnSignals = "Defined Signals";
inline constexpr const char* kJoinAdd = "Add >>";
inline constexpr const char* kJoinRemove = "<< Remove";
inline constexpr const char* kJoinIdentifiersGroup = "Virtual Matrix Identifiers";
inline constexpr const char* kJoinNumberLabel = "Number:";
inline constexpr const char* kJoinNameLabel = "Name:";
inline constexpr const char* kJoinDescriptionLabel = "Description:";
inline constexpr const char* kJoinDirectionsGroup = "Join Directions";
inline constexpr const char* kJoinSources = "Sources";
inline constexpr const char* kJoinDestinations = "Destinations";
inline constexpr const char* kJoinSync = "Vertical Interval Sync";
inline constexpr const char* kJoinChannelsGroup = "Join Channels";
inline constexpr const char* kJoinAllChannels = "All Channels";
inline constexpr const char* kJoinSpecificChannels = "Specific Channels";
// The default name: "VM %d".
inline constexpr const char* kJoinNamePrefix = "VM ";
inline constexpr const char* kJoinDescriptionPrefix = "Joined VM Created From: ";
inline constexpr const char* kJoinSignalSeparator = ", ";
// Ends with an empty line, so whatever is appended starts on a line of its own.
inline constexpr const char* kJoinNotValid =
    "The following Virtual Matricies are not valid and can not be used in the join process: "
    "\n\n";
inline constexpr const char* kJoinInformationCaption = "Join VM Information";
// Frames a name together with kJoinConflictSuffix: for a matrix called A the pair reads "The
// selected Virtual Martix: A could not be added." The blanks at the seams belong to the two texts,
// so the name goes in bare.
inline constexpr const char* kJoinConflictPrefix = "The selected Virtual Martix: ";
inline constexpr const char* kJoinConflictSuffix =
    " could not be added. \n This is due to signal set conflicts.";
inline constexpr const char* kJoinHelpTipCaption = "Join VM Help Tip";
// The minimum of 2 is written into the text, so it has to be changed by hand if the lower limit of
// a join changes.
inline constexpr const char* kJoinTooFew =
    "You must select at least 2 Virtual Matrice to perform a join.\n Select additional Virtual "
    "Matrice or click on Cancel.";

// "Define VM Breakaways".
inline constexpr const char* kBreakawayTitle = "Define VM Breakaways";
inline constexpr const char* kBreakawayCurrentGroup = "Current Virtual Matrix";
inline constexpr const char* kBreakawayDefinedGroup = "Currently Defined Breakaways";
inline constexpr const char* kBreakawayNewGroup = "Create New Breakaway";
inline constexpr const char* kBreakawayNumberLabel = "Number : ";
inline constexpr const char* kBreakawayNameLabel = "Name : ";
inline constexpr const char* kBreakawayDescriptionLabel = "Description : ";
inline constexpr const char* kBreakawayColumnVM = "VM";
inline constexpr const char* kBreakawayColumnName = "Name";
inline constexpr const char* kBreakawayColumnDescription = "Description";
inline constexpr const char* kBreakawayColumnSignals = "Signals";
inline constexpr const char* kBreakawayAvailableLabel = "Available Signals :";
inline constexpr const char* kBreakawayChosenLabel = "Current Signals :";
// Ten trailing blanks.
inline constexpr const char* kBreakawaySignalColumn = "Signal          ";
inline constexpr const char* kBreakawayAddSignal = "Add Signal >>";
inline constexpr const char* kBreakawayRemoveSignal = "<< Remove Signal";
inline constexpr const char* kBreakawayCreate = "Create Breakaway";
// No blank at the end, unlike kJoinNamePrefix: the number 12 after it gives "VM12", where the join
// text gives "VM 12".
inline constexpr const char* kBreakawayNamePrefix = "VM";
inline constexpr const char* kBreakawayDescription = "Breakaway VM";
// Opens with two line breaks because it is a tail: an empty line sets it off from the message it
// is appended to.
inline constexpr const char* kBreakawayContinue =
    "\n\nSelect OK to continue creating this breakaway, or Cancel to abort.";
// Stops after the colon and two blanks, which leaves the end of the line for the offending
// characters.
inline constexpr const char* kIllegalCharacters =
    "The entry contains one or more of the\nfollowing illegal character(s):  ";

// "Swap Virtual Channel Definitions".
inline constexpr const char* kSwapTitle = "Swap Virtual Channel Definitions";
inline constexpr const char* kSwapSources = "Source Channels";
inline constexpr const char* kSwapDestinations = "Destination Channels";
// Carries its own trailing blank, as kSwapSecond does, so a value can follow directly.
inline constexpr const char* kSwapFirst = "First Channel: ";
inline constexpr const char* kSwapSecond = "Second Channel: ";
inline constexpr const char* kSwapButton = "Swap Channel Definitions";

}  // namespace qv::ui_text
