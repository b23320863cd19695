#pragma once
// Texts of the long operations: their names on the status line, their end
// messages and questions, and the errors their workers add.

namespace qv::OperationText {

// The operations' names; the status line adds one of the state suffixes.
inline constexpr const char* kDiscoverThread = "Discover thread";
inline constexpr const char* kConfigureThread = "Configure thread";
inline constexpr const char* kForgeThread = "Forge thread";
inline constexpr const char* kCompareThread = "Compare thread";
inline constexpr const char* kPausedSuffix = " paused";
inline constexpr const char* kResumingSuffix = " resuming";
inline constexpr const char* kFinishedSuffix = " finished";
inline constexpr const char* kCanceledSuffix = " canceled";

// A second operation while one runs.
inline constexpr const char* kSystemBusy =
    "System Busy, Please retry after your other requests are complete.";

// Errors the workers add.
inline constexpr const char* kUnexpectedDiscoveryError = "Unexpected error in threaded discovery";
inline constexpr const char* kUnableToConfigure = "Unable to configure network: ";
inline constexpr const char* kUnableToConfigureAnomalous =
    "Unable to configure network, anomalous exception.";

// The end of a discovery.
inline constexpr const char* kDiscoveryErrorsQuestion =
    "Errors during discovery process. Display Errors?";
inline constexpr const char* kDiscoveryWarningsQuestion =
    "Warnings during discovery process. Display Warnings?";
inline constexpr const char* kDiscoveryResults = "Discovery Results:";
inline constexpr const char* kDiscoveryComplete = "Discovery Complete.";
// Some reads of the devices failed: told before the model is used.
inline constexpr const char* kDiscoveredModelIncomplete =
    "The discovered model is incomplete: some of what the devices hold could not be read (the "
    "discovery's errors say which). Discover again before you use it.";

// The end of a configuration.
inline constexpr const char* kConfigureErrorsQuestion =
    "Errors during configuration process. Display Errors?";
inline constexpr const char* kConfigureWarningsQuestion =
    "Warnings during configuration process. Display Warnings?";
inline constexpr const char* kConfigureResults = "Configure Results:";
inline constexpr const char* kConfigurationComplete = "Configuration Complete.";

// The end of forging addresses.
inline constexpr const char* kForgeSucceeded = "Forge operation was successful.";
inline constexpr const char* kForgeFailed = "Forge operation was unsuccessful.";

// The details each enclosure keeps of its last configuration.
inline constexpr const char* kLastConfigurationFor = "Last Configuration Details for: ";
inline constexpr const char* kConfiguredWith = "     Configured With: ";
inline constexpr const char* kConfigurationFile = "     Configuration File: ";
inline constexpr const char* kConfiguredOn = "     Configured On: ";

// The progress display.
inline constexpr const char* kProgressCaptionSuffix = " Progress Dialog";
inline constexpr const char* kPauseButton = "Pause";
inline constexpr const char* kResumeButton = "Resume";
// Our own text: the title from Cancel until the operation has ended.
inline constexpr const char* kCancelling = "Cancelling...";

// Our own texts: a worker thread that could not be started, and closing
// while an operation runs.
inline constexpr const char* kWorkerNotStarted =
    "The operation could not be started: no thread is available.";
inline constexpr const char* kCancelRunningOperation =
    "An operation is still running. Cancel it and close?";

}  // namespace qv::OperationText
