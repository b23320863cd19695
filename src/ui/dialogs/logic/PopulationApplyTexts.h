/*
 * Holds the user-visible wording as constants that can be included in several sources, since
 * inline gives each a single definition. Some are whole messages, while others are fragments that
 * the code joins with an enclosure name, a count or an address. Their spaces, commas and line
 * breaks are therefore part of the sentence, and a changed fragment must still fit its neighbours.
 */
#pragma once
// The texts of OK in the board population dialog, of the topology dialog
// with its "Change Matrix Resource" questions, and of the Saberin type dialog.

namespace qv::ui::population_apply_text {

inline constexpr const char* kHelpTipCaption = "Set Slot Populations Help Tip";
// Shown for enclosures without bidirectional slots; those with them get the next text, as they
// have no separate first output.
inline constexpr const char* kPopulateFirstInputAndOutput =
    "You must populate at least the first input AND the first output, or NO slots at all, to "
    "continue.";
inline constexpr const char* kPopulateFirstSlot =
    "You must populate at least the first slot, or NO slots at all, to continue.";
// The general answer to an unusable name; a more specific refusal takes precedence over it.
inline constexpr const char* kUniqueLegalName = "Please enter a unique, legal name.";
inline constexpr const char* kInputsBeforeFirstOutput =
    "All the input boards must be lower numbered slots than the first output";

// Opens three questions, each going on with the enclosure's name. For an enclosure R1 with two VMs
// the board question begins: This enclosure, R1, participates in 2 Virtual Matrices.
inline constexpr const char* kThisEnclosure = "This enclosure, ";
inline constexpr const char* kParticipatesIn = ", participates in ";
inline constexpr const char* kBoardImpact =
    " Virtual Matrices.\nInserting the specified boards will force connector assignments to be "
    "removed from these Virtual Matrices.\n Do you want to continue?";
inline constexpr const char* kHasVisBoard = ", has a VIS board that affects ";
inline constexpr const char* kVisImpact =
    " Virtual Matrices.\nRemoving the VIS board may force the Sync Flag to be cleared on these "
    "Virtual Matrices.\n Do you want to continue?";
inline constexpr const char* kVisUnsupported =
    "Current Enclosure Type does not support VIS boards.\nVIS Board was not inserted.";
// The trailing space matters, as the web site is appended directly.
inline constexpr const char* kVisNotFound =
    "Cannot find a VISBoard in the current INI file for this enclosure type.  Get the latest INI "
    "file from ";

// The topology dialog.
inline constexpr const char* kTorvaneCaption = "Identify Torvane Matrix Structure";
inline constexpr const char* kQuilletCaption = "Identify Quillet Matrix Structure";
inline constexpr const char* kTorvane256Label = "Torvane 256:";
inline constexpr const char* kTorvane128Label = "Torvane 128:";
inline constexpr const char* kQuilletLabel = "Quillet:";
// This array and the two below have three entries each, so the same index range fits them all.
inline constexpr const char* kChoices256[] = {"Single Matrix 256x256", "2 Matrices 128x128",
                                              "3 Matrices 80x80"};
inline constexpr const char* kChoices128[] = {"Single Matrix 128x128", "2 Matrices 64x64", ""};
inline constexpr const char* kChoices4WR[] = {"32x32", "16x48", "48x16"};
inline constexpr const char* kReplicatedFully = "Replicated Fully";
inline constexpr const char* kOk = "OK";
inline constexpr const char* kCancel = "Cancel";
inline constexpr const char* kUnableToCreateMatrices = "Unable to create the requested matrices";
inline constexpr const char* kBlankCaption = " ";

// "Change Matrix Resource".
inline constexpr const char* kRemoveAllIoBoards =
    "You must remove all IO Boards before selecting a new Quillet topology.  Remove all IO Boards";
inline constexpr const char* kTopologyImpact =
    " Virtual Matrices. \n If you change the enclosure's topology, ALL connectors from this "
    "enclosure\n will be unassigned from these Virtual Matrices! \n Do you want to continue?";
inline constexpr const char* kConfirmTopologyCaption = "Confirm Topology Change";
inline constexpr const char* kTorvaneWiringWarning =
    "Warning:  Your Torvane wiring configuration may not support this topology.\n";
inline constexpr const char* kCenterBoardWarning =
    "Warning:  The center boards present may not support this new topology.\n";
// "If so" points back to the wiring or center board warning, so this must directly follow one of
// them.
inline constexpr const char* kNotSwitching =
    "If so, the device will not switch as expected once this configuration is downloaded.\n";
// The ending for Torvane types, whose boards stay; the next one is for types that lose them.
inline constexpr const char* kContinueAnyway = "Continue anyway?";
inline constexpr const char* kContinueAndRemove = "Continue and remove boards anyway?";

// The Saberin type dialog.
inline constexpr const char* kSaberinCaption = "Saberin Type";
inline constexpr const char* kSaberin2RU = "Saberin 2RU";
inline constexpr const char* kSaberin3RU = "Saberin 3RU";
inline constexpr const char* kSaberinPrompt = "Please select Saberin type you will be programming.";

}  // namespace qv::ui::population_apply_text
