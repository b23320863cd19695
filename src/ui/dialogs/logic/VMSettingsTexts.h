/*
 * Supplies the fixed wording of four dialogs that set up a virtual matrix. The constants sit in a
 * nested namespace because names such as kSignalColumn, kEnclosureColumn and kMatrixColumn are
 * also defined directly in qv::ui_text; at one level the definitions would collide. Code that
 * opens both namespaces with using directives has to qualify these names, or the lookup is
 * ambiguous. Some messages are split into pieces or carry line breaks, so their layout is part of
 * the text.
 */
#pragma once
// The texts of the matrix flags, participant priorities, sync participants
// and 422 configuration dialogs, as they stand.

namespace qv::ui_text::vm_settings {

// "Set Matrix Flags".
inline constexpr const char* kPhysicalFlagsTitle = "Set Physical Matrix Flags";
inline constexpr const char* kVirtualFlagsTitle = "Set Virtual Matrix Flags";
// Adjacent literals are joined with nothing between them, so the blank before the closing quote is
// what separates "physical" from "matrices".
inline constexpr const char* kPhysicalFlagsWarning =
    "The Physical matrix flags you set here will affect all other VMs that use the same physical "
    "matrices.";
inline constexpr const char* kWarning = "Warning";
inline constexpr const char* kSignalColumn = "Signal";
inline constexpr const char* kEnclosureColumn = "Enclosure";
inline constexpr const char* kMatrixColumn = "Matrix";
inline constexpr const char* kVirtualMatrixColumn = "VirtualMatrix";
inline constexpr const char* kStandard = "Standard";
inline constexpr const char* kCustom = "Custom";
inline constexpr const char* kEnterAnInteger = "Enter an integer.";

// "Participant Priorities".
inline constexpr const char* kPrioritiesTitle = "Participant Priorities";
inline constexpr const char* kParticipantNameColumn = "Participant Name";
inline constexpr const char* kParticipantIdColumn = "Participant ID";
// Same wording as kPriorityLevelGroup but a constant of its own, so the column can be reworded
// without touching the group.
inline constexpr const char* kPriorityLevelColumn = "Priority Level";
inline constexpr const char* kPriorityValueColumn = "Priority Value";
inline constexpr const char* kPriorityLevelGroup = "Priority Level";
inline constexpr const char* kMaster = "Master";
inline constexpr const char* kBackUp = "Back-Up";
inline constexpr const char* kNone = "None";
inline constexpr const char* kNoPriority = "No Priority";
inline constexpr const char* kSubmit = "Submit";
inline constexpr const char* kCancel = "Cancel";
inline constexpr const char* kOk = "OK";
// kSyncDidNotPass1 and kSyncDidNotPass2 hold the same sentence broken in two, so a change here
// belongs there as well.
inline constexpr const char* kDidNotPass = "This VM did not pass it's own Validation test.";
inline constexpr const char* kNoParticipantInfo = "No participant information is available.";
inline constexpr const char* kDefaultMasterChosen =
    "This will cause the default Master to be chosen for you.";
inline constexpr const char* kAttention = "Attention!";
// The line after the break starts with a blank, which shows as a slight indent.
inline constexpr const char* kNoDefaultMaster =
    "Unable to find default Master VM.  You'll need to\n assign one manually.";
inline constexpr const char* kChooseMasterFirst = "You must choose a master first.";
inline constexpr const char* kMasterPriorityError = "VM Master Priority Error";
inline constexpr const char* kPrioritiesRestored =
    "Error in assigning new priority settings.\nThe original settings will be restored.";

// The sync participants dialog.
inline constexpr const char* kParticipantsSuffix = " Participants";
inline constexpr const char* kSyncFlagSettings = "Participant Sync Flag Settings:";
// Four pieces to be read in order: joined with blanks they give kDidNotPass followed by
// kNoParticipantInfo.
inline constexpr const char* kSyncDidNotPass1 = "This VM did not pass it's own";
inline constexpr const char* kSyncDidNotPass2 = "Validation test.";
inline constexpr const char* kSyncDidNotPass3 = "No participant information";
inline constexpr const char* kSyncDidNotPass4 = "is available.";

// "Select 422 Configuration".
inline constexpr const char* kPick422Title = "Select 422 Configuration";
inline constexpr const char* kPick422Prompt =
    "Select OK to confirm your 422 configuration or select a different one.  If you change to a "
    "different\n configuration, the signals in your VM will be changed to accurately reflect the "
    "422 configuration.";
inline constexpr const char* kAggregateDescription = "Aggregate Description:";
// The count of 4 and the INI version are written into the text, so they do not follow a change in
// the code that tests for them.
inline constexpr const char* kNot422Aggregates =
    "The INI file has other than 4 AggregateSignals with 422 constituents.  This version of "
    "QvTessaly can only handle the 422 Aggregates that are equivalent to the INI v4.10.1.  Contact "
    "Ravelle Tech Support for assistance";
inline constexpr const char* k422PointToPoint = "422_PointToPoint";
inline constexpr const char* k422Fanout = "422_Fanout";
inline constexpr const char* k422XFanYPTP = "422_X_Fan_Y_PTP";
inline constexpr const char* k422XPTPYFan = "422_X_PTP_Y_Fan";

}  // namespace qv::ui_text::vm_settings
