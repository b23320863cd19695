/*
 * Holds the wording that the pattern grouping window puts on screen, from its labels and captions
 * to its refusals and warnings. Each text is a compile-time pointer to a string literal, and
 * inline lets several source files include the header and share one definition. A message with a
 * variable part is kept in pieces that are joined around an enclosure name or a number, so the
 * blanks at the edges of those pieces belong to the message.
 */
#pragma once
// The texts of "Group Connectors by Pattern", as they stand.

namespace qv::ui_text {

inline constexpr const char* kPatternTitle = "Group Connectors by Pattern";
inline constexpr const char* kPatternVMGroup = "Virtual Matrix Information";
inline constexpr const char* kPatternVMNameLabel = "Name: ";
inline constexpr const char* kPatternVMNumberLabel = "Number: ";
inline constexpr const char* kPatternTypeGroup = "Pattern Type";
inline constexpr const char* kPatternSpanning = "Spanning";
inline constexpr const char* kPatternSequential = "Sequential";
inline constexpr const char* kPatternChannelTypeGroup = "Channel Type";
inline constexpr const char* kPatternSourcesOnly = "Sources Only";
inline constexpr const char* kPatternDestinationsOnly = "Destinations Only";
inline constexpr const char* kPatternMirror = "Mirror Directions";
inline constexpr const char* kPatternStartingChannel = "Starting Channel:";
inline constexpr const char* kPatternChannelCount = "Number of Channels to Create:";
inline constexpr const char* kPatternAvailableSignals = "Available Signals:";
inline constexpr const char* kPatternEnclosureLabel = "Enclosure";
inline constexpr const char* kPatternMatrixLabel = "Physical Matrix";
inline constexpr const char* kPatternConnectorLabel = "Available Connectors";
inline constexpr const char* kPatternAssignButton = "Assign Signal >>";
// The blank at the end is part of the caption, so code that compares or looks up this text has to
// include it.
inline constexpr const char* kPatternRemoveButton = "<< Remove Signal/Connector ";
inline constexpr const char* kPatternRowsLabel = "Signals with Connector Groupings:";
// The six column titles stand in the same order as the fields of AssignPatternLogic::Row, from
// signal to number. Keep both orders in step when a column is added.
inline constexpr const char* kPatternSignalColumn = "Signal";
inline constexpr const char* kPatternConnectorColumn = "Connector";
inline constexpr const char* kPatternEnclosureColumn = "Enclosure";
inline constexpr const char* kPatternMatrixColumn = "Matrix";
inline constexpr const char* kPatternSignalPathColumn = "Signal Path";
// This is the number within the enclosure, which can differ from the number shown for the
// connector. With a display offset of 32, connector 40 of the enclosure is shown as 8.
inline constexpr const char* kPatternNumberColumn = "Connector Number";
// The enclosure name while no signal is left to place.
inline constexpr const char* kPatternNoEnclosure = "None";

// --- Captions ---------------------------------------------------------------------------------
inline constexpr const char* kPatternHelpTipCaps = "Assign By Pattern Help Tip";
// Differs from kPatternHelpTipCaps only in the small "b" of "by", so the two are not
// interchangeable where a caption is compared exactly.
inline constexpr const char* kPatternHelpTip = "Assign by Pattern Help Tip";
inline constexpr const char* kDuplicateAssignmentCaption = "Duplicate Assignment";
inline constexpr const char* kPatternErrorCaption = "Pattern Error";

// --- Refusals ---------------------------------------------------------------------------------
inline constexpr const char* kPatternDirectionLocked =
    "You have already made some pattern assignments.  You must remove all assignments before "
    "changing the pattern direction.";
// The line break after the first sentence is part of the message. The direction refusal above has
// two blanks there instead.
inline constexpr const char* kPatternTypeLocked =
    "You have already made some pattern assignments.\nYou must remove all assignments before "
    "changing the pattern type.";
inline constexpr const char* kPatternFinishSettings =
    "Please finish selecting the pattern type, direction, and number of channels";
inline constexpr const char* kPatternNoSignals = "There are no signals to assign to a connector";
inline constexpr const char* kPatternNoCount =
    "Input the number of channels to make from this pattern first, please";
inline constexpr const char* kPatternNoType =
    "Please select the pattern type: Spannng or Sequential.";
inline constexpr const char* kPatternNoDirection =
    "Please select Source or Destinations radio button first.";
// kPatternNoConnectorsPrefix + enclosure name + kPatternNoConnectorsSuffix
inline constexpr const char* kPatternNoConnectorsPrefix = "There are no remaining connectors in ";
// Starts with a blank because the enclosure name is put directly before it. For an enclosure named
// "Rack 1" the message reads "There are no remaining connectors in Rack 1 that match the selected
// ZoSignal type".
inline constexpr const char* kPatternNoConnectorsSuffix = " that match the selected ZoSignal type";
// kPatternTooFewPrefix + channel count + kPatternTooFewSuffix
inline constexpr const char* kPatternTooFewPrefix =
    "There are not enough remaining connectors to apply this pattern to all ";
// With 16 channels the joined message ends in "to all 16 channels".
inline constexpr const char* kPatternTooFewSuffix = " channels";
// "Connector %d from enclosure %s is already part of the pattern.  Please select another."
inline constexpr const char* kPatternDuplicatePrefix = "Connector ";
// Needs a blank on both sides, since it stands between two values: connector 5 of enclosure A
// gives "Connector 5 from enclosure A is already part of the pattern."
inline constexpr const char* kPatternDuplicateMiddle = " from enclosure ";
inline constexpr const char* kPatternDuplicateSuffix =
    " is already part of the pattern.  Please select another.";
inline constexpr const char* kPatternSelectToRemove = "Please select the item you wish to remove.";
// Adjacent literals are joined without a separator, so the blank before the first closing quote
// keeps "Cancel" and "to" apart.
inline constexpr const char* kPatternIncomplete =
    "The pattern is incomplete.  Ensure every signal has a connector assignment or press Cancel "
    "to leave the dialog without making any assignments";
// A sequential pattern steps by the number of signals tied to the matrix, and with none tied there
// is no step from one channel to the next. Spanning steps by 1 and needs no association.
inline constexpr const char* kPatternSequentialUntied =
    "A sequential pattern needs signals associated with a physical matrix.  Associate the "
    "signals first, or choose Spanning.";
inline constexpr const char* kPatternApplyFailed =
    "There was an error assigning this pattern. Check the error and warning logs for additional "
    "information.";
inline constexpr const char* kPatternMirrorFailed =
    "There was an error assigning the mirror of this pattern";

// --- Warnings ---------------------------------------------------------------------------------
inline constexpr const char* kHalvex12x8Mirror =
    "Warning: A Halvex 12x8 has a different numbers of inputs and outputs, which could cause an "
    "invalid mirror.";
// A mirror gives the destinations the numbers found among the inputs, so a unit with 12 connectors
// on one side and 4 on the other can leave some numbers without a partner.
inline constexpr const char* kHalvex12x4Mirror =
    "Warning: A Halvex 12x4 has a different numbers of inputs and outputs, which could cause an "
    "invalid mirror.";
inline constexpr const char* kHalvex8x4Mirror =
    "Warning: A Halvex 8x4 has a different numbers of inputs and outputs, which could cause an "
    "invalid mirror.";
inline constexpr const char* kHalvexVertical = "Warning: Your Halvex must have vertical groupings.";
inline constexpr const char* kSaberinMirror =
    "Warning: An Saberin with different numbers on inputs and outputs may cause an invalid "
    "mirror.";

}  // namespace qv::ui_text
