#pragma once
// Texts of the document: its commands' boxes and questions, its file names
// and file-dialog filters, as users see them.

namespace qv::DocText {

// The command guard.
inline constexpr const char* kApplicationError = "Application Error";
inline constexpr const char* kAnomalousException = "Error... anomylous exception caught.";

// The title of a document without a file.
inline constexpr const char* kUntitled = "Untitled ZCF Configuration file";

// Opening.
inline constexpr const char* kAlreadyOpen =
    " is already open in the editor.  Cannot open the same file again.";
inline constexpr const char* kOpenFailed =
    "File Open failed. Keeping the old document active. See Error dialog for details.";

// Saving.
inline constexpr const char* kNotSaved = "File not saved.";
inline constexpr const char* kSaveBeforeClosing =
    "This file has not been saved.  Do you want to save it before closing?";
// Followed by ": " and the system's reason ("Permission denied").
inline constexpr const char* kUnableToOpenForWriting = "Unable to open the file for writing";
// The file opened, a later step of writing it failed: followed by the step
// and the system's reason ("renaming: Permission denied").
inline constexpr const char* kUnableToFinishWriting = "Unable to finish writing the file: ";

// The file dialogs.
inline constexpr const char* kFilterLabel = "Ravelle Configuration Files (*.zcf)";
inline constexpr const char* kFilterPattern = "*.zcf";
inline constexpr const char* kAllFilesLabel = "All Files (*.*)";
inline constexpr const char* kAllFilesPattern = "*.*";
inline constexpr const char* kDefaultExtension = "zcf";
inline constexpr const char* kInitialFileName = "*.zcf";
// The name Save As proposes for a document without a file.
inline constexpr const char* kUntitledFileName = "Untitled.zcf";
// Follows the name chosen in a save dialog that holds '*' or '?'.
inline constexpr const char* kNameIsAPattern =
    " is not a file name: '*' and '?' stand for the names of other files. Choose a name "
    "without them.";

// Errors reported at the end of a command.
inline constexpr const char* kErrorsInProcess = "Errors in Process.  See Error dialog for details";
inline constexpr const char* kDiscoveryErrors =
    "Errors during the discovery process, See Error dialog for details";
inline constexpr const char* kUnexpectedDiscoveryError =
    "Unexpected error while discovering the system configuration";

// Cloning.
inline constexpr const char* kCannotClone = "This node type does not support cloning.";
inline constexpr const char* kCloneInvalid =
    "Nodes to be cloned must be valid prior to cloning.  Run Network Validator to determine "
    "invalid properties.";

// Adding a controller: the serial number that counts as none.
inline constexpr const char* kUnsetSerialNumber = "xxx-xxx";

// The menu texts of the File commands (New keeps the menu's own).
inline constexpr const char* kMenuOpen = "&Open...\tCtrl+O";
inline constexpr const char* kMenuClose = "&Close\tCtrl+W";
inline constexpr const char* kMenuSave = "&Save\tCtrl+S";
inline constexpr const char* kMenuSaveAs = "Save &As...\tCtrl+A";

// The preference section of the recent files; its values are File1..File10.
inline constexpr const char* kRecentFileSection = "Recent File List";
inline constexpr const char* kRecentFileEntry = "File";

}  // namespace qv::DocText
