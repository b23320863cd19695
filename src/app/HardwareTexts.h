/*
 * Holds texts shown to the person as inline constants, so the source files that include them share
 * one definition. Several are fragments to be joined with names or numbers, and their leading and
 * trailing spaces are part of the wording.
 */
#pragma once
// Texts of the hardware-editing commands: creating enclosures, controllers
// and bound devices, board slots, serial ports, deletion, names and QvNet IDs.

namespace qv::HardwareText {

// New enclosures.
inline constexpr const char* kPlaceholderName = "????";
// Spells out the placeholder above, so a change to kPlaceholderName has to be repeated here.
inline constexpr const char* kCannotCreateEnclosure =
    "Unable to create a new enclosure with name ????";

// Expanding an enclosure.
inline constexpr const char* kFirstSlotPrefix = "The first ";
// Fits between the prefix and the suffix: "The first ", "input " and "slot must be populated" read
// "The first input slot must be populated".
inline constexpr const char* kInputWord = "input ";
inline constexpr const char* kFirstSlotSuffix =
    "slot must be populated in order to complete this request.  Unable to expand enslosure.";
inline constexpr const char* kFirstOutputSlot =
    "The first output slot must be populated in order to complete this request.";
// Starts with two spaces because it continues after a finished sentence.
inline constexpr const char* kUnableToFinishOutputs = "  Unable to finish output expansion.";
inline constexpr const char* kUnableToInsertBoard = "Unable to insert board in slot ";
// Has no space in front, so one is needed after the slot number.
inline constexpr const char* kOfEnclosure = "of enclosure ";

// Deleting.
inline constexpr const char* kConnectorsUnassigned =
    "Connectors will be unassigned from every Virtual Channel.";
inline constexpr const char* kNoExplanation = "No explanation";

// Names and QvNet IDs.
inline constexpr const char* kErrorName = "Error";
inline constexpr const char* kAskName = "Please enter a unique, legal name.";
inline constexpr const char* kIdInvalidOrReserved =
    "That ID value is invalid or reserved.  Please enter a different value.";
inline constexpr const char* kIdValidationCaption = "QvNetID Validation Error";
inline constexpr const char* kInvalidHexFormat = "Invalid hex string format";
inline constexpr const char* kAskQvNetId =
    "Please enter a valid QvNetID in hex format, or 0 if unknown.";

// New controllers.
inline constexpr const char* kNone = "None";
// Ends in a separator; the rest of the name follows it.
inline constexpr const char* kLM20AName = "LM-20A - ";
inline constexpr const char* kPresetQRDName = "12 key Preset QRD - ";

// Binding.
inline constexpr const char* kAlreadyBound =
    "This Device is already bound to an Enclosure. \n (Multiple binding is not currently "
    "supported.)";
inline constexpr const char* kBindingRefused =
    "Unable to establish binding, a device with the same name is already bound to the "
    "Enclosure.";

}  // namespace qv::HardwareText
