#pragma once

// The texts of the comparison, verification and forging commands, as the
// user sees them.
namespace qv::CompareText {

// The words of a comparison's result, by the flag that sets them.
inline constexpr const char* kIdentical = "Identical";
inline constexpr const char* kFundamental = "Fundamental";
inline constexpr const char* kFunctional = "Functional";
inline constexpr const char* kVirtual = "Virtual";
inline constexpr const char* kTypeQuantified = "Type Quantified";
inline constexpr const char* kExtension = " Extension";
inline constexpr const char* kInclusion = " Inclusion";
inline constexpr const char* kSubset = " Subset";
inline constexpr const char* kSuperset = " Superset";

// "&Compare Models".
inline constexpr const char* kComparisonResult = "Comparison Result: ";
inline constexpr const char* kModelsIncompatible = "Models are Incompatible";
inline constexpr const char* kModelsIncompatibleDisplayErrors =
    "Models are Incompatible - Display Errors?";
inline constexpr const char* kDisplayErrorsSuffix = " - Display Errors?";
inline constexpr const char* kComparisonResults = "Comparison Results:";

// "&Verify Configuration (after)".
inline constexpr const char* kVerificationResult = "Verification Result: ";
inline constexpr const char* kNoMatch =
    "Failure: The System Configuration does not match\nthe current Configuration File!";
inline constexpr const char* kExactMatch =
    "Success: The System Configuration is an exact\nmatch of the current Configuration File!";
inline constexpr const char* kPartialMatch =
    "Failure: The System Configuration is only partially compatible\n"
    "with the current Configuration.  The System will switch as expected\n"
    "but some minor elements of the configurations do not match.";
// The line of a verification's result that names what the devices do not
// report back, and so could not be verified, each once, joined by ", ".
inline constexpr const char* kNotVerified = "Not verified (the devices do not report them): ";
inline constexpr const char* kUnverifiedVMFlags = "VM flags";
inline constexpr const char* kUnverifiedSignalFlags = "signal matrix flags";
inline constexpr const char* kUnverifiedSerialNumbers = "controller serial numbers";
inline constexpr const char* kUnverifiedPasswords = "panel passwords";
// The parts of a frame whose device reports none of them, named as
// "HX-LECT serial port settings and boards (Neuron-based Halvex)", after
// the fields above.
inline constexpr const char* kUnverifiedSerialPorts = "serial port settings";
inline constexpr const char* kUnverifiedBoards = "boards";
inline constexpr const char* kUnverifiedBoundDevices = "bound devices";
inline constexpr const char* kUnverifiedPartsJoint = " and ";
inline constexpr const char* kUnreportingFrame = " (Neuron-based Halvex)";
// A VM that only such frames hold: "Lectern VM (Neuron-based Halvex)".
inline constexpr const char* kUnverifiedVM = " VM";
inline constexpr const char* kVerifyDisplayErrorsSuffix = "  Display Errors?";
inline constexpr const char* kCannotVerifyInvalidModel = "Cannot verify invalid current model";
inline constexpr const char* kValidationResults = "Validation Results:";

// The questions before a comparison goes on after errors.
inline constexpr const char* kDiscoveryErrorsContinue =
    "Errors during discovery of comparison model. Continue comparison?";
inline constexpr const char* kFileErrorsContinue =
    "Errors occured during file open. Continue comparison?";
inline constexpr const char* kDiscoveryErrorsContinueShort =
    "Errors occured during discovery, continue comparison?";
inline constexpr const char* kFileErrorsContinueShort =
    "Errors occured during File Open, continue comparison?";

// The title of the progress display of the automation's comparisons.
inline constexpr const char* kDiscoveringSystem = "Discovering System";

// The model-comparison dialog.
inline constexpr const char* kDialogCaption = "Model Comparison";
inline constexpr const char* kTargetModelButton = "Target Model";
inline constexpr const char* kComparisonTypeLabel = "Comparison Type  ";
inline constexpr const char* kCompareModelsButton = "Compare Models";
inline constexpr const char* kCancelButton = "Cancel";
inline constexpr const char* kTypeAll = "All";
inline constexpr const char* kTypeVirtualMatrix = "Virtual Matrix";
inline constexpr const char* kTypeEnclosure = "Enclosure";
inline constexpr const char* kNoTarget = "None";

}  // namespace qv::CompareText
