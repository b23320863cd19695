/*
 * Holds the captions, fixed list entries and message pieces of the serial port dialog as inline
 * constants, so that including files share one definition. SetSerialDialogLogic joins several
 * pieces into one message, which makes their leading and trailing spaces and line breaks part of
 * the result.
 */
#pragma once
// The texts of the serial port settings dialog and its download, as they
// stand.

namespace qv::ui_text {

inline constexpr const char* kSetSerialTitle = "Modify Serial Port Settings";
inline constexpr const char* kSetSerialEnclosureLabel = "Enclosure Name:";
inline constexpr const char* kSetSerialPortLabel = "Port:";
inline constexpr const char* kSetSerialBaudLabel = "Baud:";
inline constexpr const char* kSetSerialModeLabel = "Mode:";
inline constexpr const char* kSetSerialEcho = "Echo current control language";
inline constexpr const char* kSetSerialStatus = "Return Gain Status on Ack";
inline constexpr const char* kSetSerialFlowLabel = "Flow Control:";
inline constexpr const char* kSetSerialDataBitsLabel = "Data Bits:";
inline constexpr const char* kSetSerialParityLabel = "Parity:";
inline constexpr const char* kSetSerialStopBitsLabel = "Stop Bits:";
inline constexpr const char* kSetSerialControlClassLabel = "Control Class";
// This and the next two are the sole rows of disabled lists, so they are shown but cannot be
// changed.
inline constexpr const char* kSetSerialDataBits = "8";
inline constexpr const char* kSetSerialParity = "None";
inline constexpr const char* kSetSerialStopBits = "1";
// Row 0 of the control class list, ahead of the numbers 1 to 24.
inline constexpr const char* kSetSerialNoControlClass = "None";
// The ampersand marks the following letter as the button's access key.
inline constexpr const char* kSetSerialOk = "&OK";
inline constexpr const char* kSetSerialDownload = "&Download";
inline constexpr const char* kSetSerialCancel = "&Cancel";

// Appended to the exception's own text; the leading line break puts it on a separate line.
inline constexpr const char* kCopyFailedSuffix = "\nOne of the enclosures failed to assert valid";
inline constexpr const char* kNoEnclosuresSpecified =
    "Error launching dialog:  No enclosures specified";
inline constexpr const char* kSetSerialDialogError = "Set Serial Dialog Error";
inline constexpr const char* kUpdatingModel = "Updating model...";

inline constexpr const char* kSerialHelpTip = "Serial Port Configuration Help Tip";
// Stands alone after a clean OK. After a download that ran to its end, kDownloadedSuccessfully or
// kUnableToDownload follows directly, set apart by the trailing spaces.
inline constexpr const char* kModelUpdated = "Model has been updated.  ";
inline constexpr const char* kErrorsUpdatingModel = "There were errors updating the model.";
// Joined with kUnableToDownload when the write-back fails and the download is not started.
inline constexpr const char* kErrorsOccuredUpdating = "Errors occured while updating the model.  ";
inline constexpr const char* kUnableToDownload = "Unable to download changes to network.  ";
inline constexpr const char* kSerialConfigurationError = "Serial Port configuration error.  ";
inline constexpr const char* kDownloadedSuccessfully =
    "Configuration has been downloaded successfully.  ";
// Followed by the port number, kOnEnclosure, the name, kAtAddress and the hexadecimal ID, in that
// order.
inline constexpr const char* kUnableToConfigurePort = "Unable to configure serial port ";
inline constexpr const char* kOnEnclosure = " on\nenclosure ";
inline constexpr const char* kAtAddress = " at address ";
inline constexpr const char* kReconfigurePcPort =
    "You just reconfigured the serial port you are talking to.\n"
    "Would you like to reconfigure the PC CommPort to match?";
// Shown when the device is still silent after the PC port was retuned.
inline constexpr const char* kCannotEstablish =
    "Cannot establish communications at new configuration.  Model has been updated,\n"
    "but aborting further download.  We recommend testing communication with the\n"
    "Communication --> Change Comm Settings... menu option.";
// Shown when the user declines to retune the PC port, which also ends the download.
inline constexpr const char* kFurtherDownloadsFail =
    "Model has been updated.  However, further download\n"
    "attempts via this comm. link will fail unless the PC Comm Port\n"
    "settings are changed to match those of the enclosure linked to.";
inline constexpr const char* kWarningCaption = "Warning!";

}  // namespace qv::ui_text
