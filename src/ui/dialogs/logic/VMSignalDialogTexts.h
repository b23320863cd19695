/*
 * Provides the wording of two dialogs, one that gives a virtual matrix its signals and one that
 * ties signals to physical matrices. The constants live directly in qv::ui_text, which
 * VMJoinTexts.h also fills, so a new one needs a name that neither header has. Many texts are
 * shown whole, but some need a value: one takes a number through %d, others go before or after a
 * name. Where a message quotes another constant's text literally, the compiler does not notice
 * when the two drift apart.
 */
#pragma once
// The texts of "Assign Virtual Matrix Signals" and "Assign Signals to
// Matrices", as they stand.

namespace qv::ui_text {

// --- Assign Virtual Matrix Signals ------------------------------------------------------------
inline constexpr const char* kAssignSignalsTitle = "Assign Virtual Matrix Signals";
inline constexpr const char* kSupportedSystemSignals = "Supported System Signals";
inline constexpr const char* kAggregatesTab = "Aggregates";
inline constexpr const char* kStandardBasicTab = "Standard Basic";
inline constexpr const char* kSignalNameColumn = "Signal Name";
inline constexpr const char* kSignalInfoColumn = "Signal Info";
inline constexpr const char* kSignalTypeColumn = "Signal Type";
inline constexpr const char* kSignalsAssignedToVM = "Signals Assigned to this Virtual Matrix";
inline constexpr const char* kNumberLabel = "Number";
inline constexpr const char* kNameLabel = "Name";
inline constexpr const char* kVerticalIntervalSync = "Vertical Interval Sync";
inline constexpr const char* kStrictSignalTypeMatching = "Strict Signal Type Matching";
inline constexpr const char* kAssignSignalsButton = "Assign Signal(s) >>";
inline constexpr const char* kRemoveSignalButton = "<< Remove Signal";
inline constexpr const char* kAdditionalOperations = "Additional Operations";
inline constexpr const char* kSpecifyPhysicalMatrices = "Specify Physical Matrices";
inline constexpr const char* kSelectIcon = "Select Icon";
// The name of a VM that has none yet.
inline constexpr const char* kNoVMName = "????";
// Between the members of an aggregate in the "Signal Info" column.
inline constexpr const char* kMemberSeparator = ", ";
inline constexpr const char* kDuplicateSignals = "Duplicate signals not allowed";
inline constexpr const char* kVMNumberTooLarge = "The number for the virtual matrix was too large.";
// "%d": the longest name.
inline constexpr const char* kVMNameTooLong = "VM Name is too long.  Please limit it to %d char";
// Repeats the placeholder of kNoVMName literally, so a change of that placeholder has to be made
// here too.
inline constexpr const char* kUniqueNameOtherThanPlaceholder =
    "Please input a unique name other than ????";
inline constexpr const char* kAssignSignalsHelpTip = "Assign Signals Help Tip";

// --- Assign Signals to Matrices ---------------------------------------------------------------
inline constexpr const char* kSignalMatricesTitle = "Assign Signals to Matrices";
inline constexpr const char* kVirtualMatrixLabel = "Virtual Matrix";
inline constexpr const char* kAvailableSignals = "Available Signals:";
inline constexpr const char* kEnclosureLabel = "Enclosure";
inline constexpr const char* kPhysicalMatrixLabel = "Physical Matrix";
// In Qt and Windows button texts the ampersand is not shown but marks the shortcut letter, here A;
// kRemoveMatrixButton marks R in the same way.
inline constexpr const char* kAssignMatrixButton = "&Assign Matrix>>";
inline constexpr const char* kRemoveMatrixButton = "<< &Remove Matrix";
inline constexpr const char* kSignalsWithMatrices = "Signals with assigned Matrices";
// The same name and text exist in qv::ui_text::vm_settings; the nested namespace keeps the
// definitions separate.
inline constexpr const char* kSignalColumn = "Signal";
inline constexpr const char* kEnclosureColumn = "Enclosure";
inline constexpr const char* kMatrixColumn = "Matrix";
// Concerns the model as a whole, whereas kNoMatricesInPrefix starts the message about a single
// enclosure.
inline constexpr const char* kNoEnclosuresWithIOBoards =
    "There are no enclosures in the model with IOBoards, cannot associate matrices.";
inline constexpr const char* kNoSignalsToAssign = "There are no signals to assign to a connector";
inline constexpr const char* kAssignSignalToMatricesHelpTip = "Assign Signal to Matrices Help Tip";
// Around the enclosure's name.
inline constexpr const char* kNoMatricesInPrefix = "There are no matrices in ";
// With kNoMatricesInPrefix around an enclosure called A the message reads "There are no matrices
// in A that match the selected Signal type". The blanks at the seams are in the two texts, so the
// name needs none.
inline constexpr const char* kNoMatricesInSuffix = " that match the selected Signal type";
// Both spellings stand, each with its own message.
inline constexpr const char* kAssignByPatternHelpTip = "Assign by Pattern Help Tip";
inline constexpr const char* kSelectItemToRemove = "Please select the item you wish to remove.";
inline constexpr const char* kAssignByPatternHelpTipUpper = "Assign By Pattern Help Tip";
inline constexpr const char* kAssignEverySignal = "You must make an assignment to every signal";
inline constexpr const char* kMatrixAssignmentHelpTip = "Matrix assignment Help Tip";
// Followed by the signal's name and then kDeleteConnectorsQuestion (our own
// last line: the person may decline).
inline constexpr const char* kAssociationDropsConnectors =
    "Unable to make the new association without deleting \nall associated connectors for "
    "signal: ";
// The two leading line breaks put the question below an empty line, after the signal's name that
// closes the text before it.
inline constexpr const char* kDeleteConnectorsQuestion = "\n\nDelete them and continue?";

}  // namespace qv::ui_text
