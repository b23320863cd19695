/*
 * Holds the fixed wording of the board population dialog and its board filter, together with the
 * section and key names under which its layout is stored. Every entry is a compile-time constant,
 * and being inline it is one object shared by all sources that include the header. The entries are
 * plain character pointers, so == between two of them compares addresses; compare through
 * std::string or std::string_view to compare the text. Some entries are shown as they stand,
 * others are fragments to be joined with a value, and the storage names must stay stable between
 * runs.
 */
#pragma once
// The texts of the board population dialog and of its board filter.

namespace qv::ui::population_text {

inline constexpr const char* kCaption = "Manage Board Slots";
inline constexpr const char* kHelpTipCaption = "Set Population Help Tip";

// Slot table.
inline constexpr const char* kUnspecified = "unspecified";
inline constexpr const char* kNone = "none";
// Six hex digits, while kInitialBoardId has four. As text "0xC000" and "0x00C000" differ, so IDs
// of unequal width match only by value.
inline constexpr const char* kEmptyId = "0x000000";
inline constexpr const char* kPlaceholderName = "????";
inline constexpr const char* kInitialBoardDescription = "Audio Input Board";
inline constexpr const char* kInitialBoardId = "0xC000";
inline constexpr const char* kUnknownGeneric = "unknown";
inline constexpr const char* kGenericNamePrefix = "enc";

// Slot rule refusals.
inline constexpr const char* kSlotPrefix = "Slot ";
// Begins with a space because the slot number goes directly before it: "Slot " + "5" + " is not an
// output slot." reads "Slot 5 is not an output slot."
inline constexpr const char* kNotOutputSlot = " is not an output slot.";
inline constexpr const char* kNotInputSlot = " is not an input slot.";
inline constexpr const char* kNoOutputSlots = "There are no more available output slots";
inline constexpr const char* kNoInputSlots = "There are no more available input slots";
inline constexpr const char* kNoSlots = "There are no more available slots";
inline constexpr const char* kOverwriteQuestion =
    "Do you wish to over-write existing inserted boards?";

// Matrix list.
inline constexpr const char* kNoMatrices = "There are no matrices defined yet";

// Controls.
inline constexpr const char* kBoardsForLabel = "IO Signal Boards for";
inline constexpr const char* kMaximumSlotsLabel = "with Maximum Slots";
inline constexpr const char* kNameLabel = "Enclosure Name";
inline constexpr const char* kFilterLabel = "Choose a board filter";
// In Windows control text the & marks the next letter as the access key and is not drawn. The
// letters I, R, P, M, O and C used here are all different; a new label should keep them so.
inline constexpr const char* kInsertBoard = "&Insert Board >>";
inline constexpr const char* kRemoveBoard = "<< &Remove Board";
inline constexpr const char* kPopulateGeneric = "&Populate w/ Generic";
inline constexpr const char* kAdvancedSettings = "Advanced Settings";
inline constexpr const char* kMatrixResources = "Matrix Resources";
inline constexpr const char* kChangeMatrixResource = "Change &Matrix Resource";
inline constexpr const char* kQvNetIdGroup = "QvNetID";
inline constexpr const char* kQvNetIdHint =
    "Enter the QvNetID as a hex number only, with or without the preceding '0x'";
inline constexpr const char* kVerticalIntervalSync = "Vertical Interval Sync";
inline constexpr const char* kOk = "&OK";
inline constexpr const char* kCancel = "&Cancel";

// Column headings.
inline constexpr const char* kMatrixColumns[] = {"Number",    "Matrix Name", "Size",
                                                 "First In",  "First Out",   "Replications"};
// The position in the array is the column index that a stored order refers to. The order "201"
// shows Board ID, then Slot #, then Signal Board Type, so rearranging headings changes the meaning
// of orders already saved.
inline constexpr const char* kSlotColumns[] = {"Slot #", "Signal Board Type", "Board ID"};
inline constexpr const char* kBoardColumns[] = {"Description", "Signal Paths", "Board Number",
                                                "Assembly", "Board ID"};

// Board filter names.
inline constexpr const char* kShowAllBoards = "Show All Boards";
inline constexpr const char* kShowSupportedBoards = "Show Supported Boards";
inline constexpr const char* kShowGenericsOnly = "Show Generics Only";
inline constexpr const char* kNumberSignalPaths = "Number Signal Paths";
// Same wording as a board column heading, but a separate constant: editing one leaves the other
// unchanged.
inline constexpr const char* kBoardNumber = "Board Number";
inline constexpr const char* kAssembly = "Assembly";
inline constexpr const char* kBoardId = "Board ID";
inline constexpr const char* kDescription = "Description";

// Board filter prompts and refusals.
inline constexpr const char* kAskSignalPaths = "Enter the number of signal paths to display...";
inline constexpr const char* kAskBoardNumber =
    "Enter the Board Number to search for (Case Sens.)...";
inline constexpr const char* kAskAssembly =
    "Enter the Assembly Number to search for (Case Sens.)...";
inline constexpr const char* kAskDescription =
    "Enter all or part of the description to search for (Case Sens.)...";
inline constexpr const char* kAskBoardId = "Enter the BoardID to search for (format 0xNNNNNN)...";
inline constexpr const char* kNoBoardFound =
    "Unable to find any boards meeting the search criteria.";
// Ends in a space so that the ID text can be appended directly.
inline constexpr const char* kBoardIdNotFound = "Unable to find board with ID: ";

// Where the window size and the column orders are kept.
inline constexpr const char* kSizeSection = "Dialogs\\SetPopulationsDialog\\Window_Size";
inline constexpr const char* kColumnSection = "Dialogs\\SetPopulationsDialog\\Column_Ordering";
inline constexpr const char* kWidthKey = "Width";
inline constexpr const char* kHeightKey = "Height";
inline constexpr const char* kBoardTypesKey = "BoardTypes";
inline constexpr const char* kMatricesKey = "Matrices";
inline constexpr const char* kSlotInsertionsKey = "SlotInsertions";
// The stored column order that means none.
inline constexpr const char* kNoColumnOrder = "test";

}  // namespace qv::ui::population_text
