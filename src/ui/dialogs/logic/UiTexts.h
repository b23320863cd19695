/*
 * Holds display texts as compile-time pointers to string literals, grouped by the dialog or window
 * they belong to; there is no logic here. Because the constants are inline, any number of source
 * files can include them without duplicate definitions. All groups share one namespace, so a new
 * name must differ from those of every other group. Several texts are fragments that begin or end
 * with a space and are completed by whoever uses them. kVMNumberInUse is the one text with a
 * format field and needs exactly one int.
 */
#pragma once
// Every text the desktop shows, as it stands (typos included), in one place.
// Qt-free so that the dialogs' logic classes and their tests share it.

namespace qv::ui_text {

// The error dialog.
inline constexpr const char* kErrorDialogTitle = "Error/Warnings Accumulated in the last process";
inline constexpr const char* kErrorDialogClearedTitle = "Error Dialog";
inline constexpr const char* kErrorNumberColumn = "Error Number";
inline constexpr const char* kSynopsisColumn = "Synopsis";
inline constexpr const char* kTellMeMore = "Tell Me More";
inline constexpr const char* kGuideMe = "Guide Me";
inline constexpr const char* kAutoRepair = "Auto Repair";
inline constexpr const char* kDebugDetails = "Debug Details";
inline constexpr const char* kCopyToFile = "Copy to file";
inline constexpr const char* kFinished = "Finished";
inline constexpr const char* kHide = "Hide";
inline constexpr const char* kErrorServicesError = "Error Services Error";
// The tab separates the two column heads and the newline ends the head line, so the first entry
// starts on a line of its own. Entries that are to line up with it need a tab between number and
// description too.
inline constexpr const char* kReportHeader = "Error Num:   \tDescription:\n";
// A bare file name; the folder has to be put in front of it.
inline constexpr const char* kReportFileName = "QvTessaly_Error_Report.txt";
// The trailing space belongs to the text: the destination is joined on directly, and without the
// space the two would run together.
inline constexpr const char* kDataCopiedTo = "Data copied to ";
inline constexpr const char* kCopyComplete = "Copy Complete";
// Our own: a report file that could not be written.
inline constexpr const char* kCopyFailedTo = "The error list could not be written to ";
inline constexpr const char* kCopyFailed = "Copy Failed";
inline constexpr const char* kNoReportFolder = "There is no folder for the error report.";

// The error details dialog.
inline constexpr const char* kErrorDetailsTitle = "Error Properties";
// Same wording as kAutoRepair but a separate constant, so changing one leaves the other dialog's
// label as it was.
inline constexpr const char* kDetailAutoRepair = "Auto Repair";
inline constexpr const char* kDetailDisplayHelp = "Display Help";
inline constexpr const char* kDetailGuideRepair = "Guide Repair";
inline constexpr const char* kDetailErrorClass = "Error Class";
inline constexpr const char* kDetailSeverity = "Severity";
inline constexpr const char* kDetailUniqueNumber = "Unique Error Number";
inline constexpr const char* kDetailSummary = "Summary";
inline constexpr const char* kDetailSourceNumber = "Source Number";
inline constexpr const char* kDetailVersion = "Version";
inline constexpr const char* kDetailFile = "File";
inline constexpr const char* kDetailLine = "Line";
inline constexpr const char* kDetailErrorType = "Error Type";
inline constexpr const char* kDetailErrorInstance = "Error Instance";
inline constexpr const char* kDetailErrorContext = "Error Context";
inline constexpr const char* kUnknown = "unknown";
// TopologyDialogLogic.cpp also writes T::kOk, but there T stands for population_apply_text and not
// for this namespace.
inline constexpr const char* kOk = "OK";

// The progress dialog.
inline constexpr const char* kCancel = "Cancel";
inline constexpr const char* kReady = "Ready...";

// About.
inline constexpr const char* kAboutCaption = "About Tessaly";
// This and the next text only hold a place: a label that is never given its version shows these
// words as they are.
inline constexpr const char* kAboutVersionPlaceholder = "Application Version Number Here";
inline constexpr const char* kAboutIniPlaceholder = "INI Version Number Here";
// Our own maker and contact lines.
inline constexpr const char* kAboutMakerLine = "QvTessaly configuration program for matrix switching systems";
// Adjacent literals are joined by the compiler, so this is one string of two lines, split by the
// single newline.
inline constexpr const char* kAboutContactLines =
    "Configuration software for audio/video matrix systems\n"
    "Support and updates: see the project's web site";

// Getting Started.
inline constexpr const char* kGettingStartedCaption = "Getting Started...";
inline constexpr const char* kClose = "Close";
inline constexpr const char* kDoNotShowAgain = "Do not show this dialog again at startup";
inline constexpr const char* kOpenConfigurationLabel = "Open Configuration File (.zcf)";
// The double space after "an" is part of the text; a comparison typed with one space will not
// match.
inline constexpr const char* kDiscoverLabel = "Discover an  Ravelle Network";
inline constexpr const char* kCommonTasksLabel = "Help for Common Tasks";
inline constexpr const char* kOpenTip = "Launch the standard File Open Dialog";
inline constexpr const char* kDiscoverTip = "Query Ravelle network hardware connected to COM1";
inline constexpr const char* kCommonTasksTip =
    "Launch a help topic that directs you to step by step assistance";
// The two newlines break the message into three lines at fixed places, so rewording it means
// setting the breaks again.
inline constexpr const char* kCannotDiscoverWhileOpen =
    "Cannot perform a System Discovery while an\nactive file is open.  Please close the current\n"
    "file using the File/Close menu option.";

// Help.
inline constexpr const char* kHelpFile = "TESSALY.chm";
inline constexpr const char* kHelpWindowTitle = "QvTessaly Help";
// The part before "::/" names the help file and the part after it the page inside. The file name
// is written out in each of the four topics, so changing kHelpFile alone does not move them.
inline constexpr const char* kCommonTasksTopic = "TESSALY.chm::/TESSALY_rtf/Help_for_Common_Tasks.htm";
inline constexpr const char* kNavigatingTopic = "TESSALY.chm::/TESSALY_rtf/Navigating_the_Interface.htm";
inline constexpr const char* kManagingBoardsTopic =
    "TESSALY.chm::/TESSALY_rtf/HIDD_DIALOG_SETPOPULATIONS.htm";
inline constexpr const char* kModifyingVmTopic =
    "TESSALY.chm::/TESSALY_rtf/HIDD_DIALOG_MODIFYING_A_VM.htm";
// The tab parts the menu label from the key hint. The hint is only text; the key itself has to be
// bound elsewhere.
inline constexpr const char* kContentsMenu = "Contents..\tCtlr+H";
inline constexpr const char* kIndexMenu = "Index...";
// Differs from kGettingStartedCaption by the tab and key hint, so the two cannot stand in for each
// other: as a window title this one would carry the hint along.
inline constexpr const char* kGettingStartedMenu = "Getting Started...\tCtrl+1";
inline constexpr const char* kConceptualOverviewMenu = "Conceptual Overview...";
inline constexpr const char* kNavigatingMenu = "Navigating Qv Tessaly...";
inline constexpr const char* kCommonTasksMenu = "Common Tasks...";
inline constexpr const char* kManagingBoardsMenu = "Help Managing Boards";
inline constexpr const char* kManagingVmsMenu = "Help Managing Virtual Matrices...";
inline constexpr const char* kDefiningVmsMenu = "Help Defining Virtual Matrices...";
inline constexpr const char* kVersionInfoMenu = "Version Info...";
// Our own: a topic without a page.
inline constexpr const char* kNoHelpPage = "There is no help page for this topic: ";

// The main window.
inline constexpr const char* kDefaultDocumentName = "Untitled ZCF Configuration File";
inline constexpr const char* kNew = "New";
inline constexpr const char* kOpen = "Open";
inline constexpr const char* kSave = "Save";
inline constexpr const char* kHelpContents = "Help contents";
inline constexpr const char* kCapsIndicator = "CAP";
inline constexpr const char* kNumIndicator = "NUM";
inline constexpr const char* kScrollIndicator = "SCRL";
// Starts with a space because it is appended to another text: "Save" becomes "Save Progress
// Dialog".
inline constexpr const char* kProgressCaptionSuffix = " Progress Dialog";
// Our own: the left pane until the tree view exists.
inline constexpr const char* kTreePlaceholder =
    "The hardware and virtual-matrix trees are not built yet.";
// Our own: what the placeholder says of the open model.
inline constexpr const char* kSummaryEnclosures = "Enclosures";
// Like the other summary labels, this holds neither a colon nor a count; the code that builds the
// summary adds them.
inline constexpr const char* kSummaryVirtualMatrices = "Virtual matrices";
inline constexpr const char* kSummaryControllers = "Controllers";
inline constexpr const char* kSummaryBindables = "Bindable devices";
inline constexpr const char* kSummarySignals = "Signals";
inline constexpr const char* kViewPlaceholder = "Select a node to see its properties.";


// The status line after a window command that accumulated errors.
inline constexpr const char* kErrorsAccumulated =
    "Errors accumulated in last process.  See Error Dlg for details.";


// --- Dialogs that number a VM (assign signals, join, breakaways) ---------------------------
// Our own: OK with a number another VM or meta VM has. "%d": the number.
inline constexpr const char* kVMNumberInUse =
    "The virtual matrix number %d is already in use.  Please enter a different number.";

}  // namespace qv::ui_text
