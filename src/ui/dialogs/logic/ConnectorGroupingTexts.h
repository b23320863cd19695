/*
 * Holds the wording of the two windows as compile-time constants, some of them complete captions
 * and others pieces to be joined with a name or an error text. They are plain character pointers,
 * so joining two of them needs a std::string on one side.
 */
#pragma once
// The texts of "Manage Virtual Matrix Groupings" and "Assign Connectors
// Individually", as they stand.

namespace qv::ui_text {

// --- Manage Virtual Matrix Groupings ----------------------------------------------------------
inline constexpr const char* kGroupingsTitle = "Manage Virtual Matrix Groupings";
// Field labels like this one end in a colon, while group titles and column headings do not.
inline constexpr const char* kGroupingsVMNameLabel = "Virtual Matrix Name:";
inline constexpr const char* kGroupingsSignalsGroup = "Signals required in all groupings";
inline constexpr const char* kGroupingsSignalNameColumn = "Signal Name";
inline constexpr const char* kGroupingsSignalTypeColumn = "Signal Type";
inline constexpr const char* kSelectAMethod = "Select a Method";
inline constexpr const char* kGroupByPattern = "Group by Pattern";
inline constexpr const char* kAssignIndividually = "Assign Individually";
inline constexpr const char* kAssignFromSignalDevices = "Assign From Signal Devices";
inline constexpr const char* kGroupedConnectors = "Grouped Connectors";
inline constexpr const char* kSourceChannelsTab = "Source Channels";
inline constexpr const char* kDestinationChannelsTab = "Destination Channels";
// The channel lists and the assignment list further down have constants of their own even where
// the words agree, so a heading can change in one window without affecting the other.
inline constexpr const char* kChannelSignalColumn = "Signal";
inline constexpr const char* kChannelConnectorColumn = "Connector";
inline constexpr const char* kAcceptAssignments = "Accept Assignments";
// "Source Channel: " + the channel's name + ", is invalid."
inline constexpr const char* kInvalidSourceChannelPrefix = "Source Channel: ";
// Shares its suffix with the source text: a channel named A gives "Destination Channel: A, is
// invalid." The space at the end of the prefix keeps the name apart from the colon.
inline constexpr const char* kInvalidDestinationChannelPrefix = "Destination Channel: ";
// Begins with the comma, so the channel's name is joined to it without a space.
inline constexpr const char* kInvalidChannelSuffix = ", is invalid.";

// --- Assign Connectors Individually -----------------------------------------------------------
inline constexpr const char* kIndividuallyTitle = "Assign Connectors Individually";
inline constexpr const char* kConnectorAssignmentGroup = "Connector Assignment";
inline constexpr const char* kCurrentChannelLabel = "Current Channel:";
inline constexpr const char* kCreateNewChannel = "Create New Channel";
inline constexpr const char* kSelectChannelType = "Select Channel Type";
inline constexpr const char* kSourceRadio = "Source";
inline constexpr const char* kDestinationRadio = "Destination";
inline constexpr const char* kIndividuallyAvailableSignals = "Available Signals:";
// These three carry no colon, unlike the signal label above, so they are not interchangeable with
// labels that do.
inline constexpr const char* kEnclosureLabelPlain = "Enclosure";
inline constexpr const char* kMatrixLabelPlain = "Matrix";
inline constexpr const char* kConnectorLabelPlain = "Connector";
inline constexpr const char* kAssignConnectorButton = "Assign Connector >>";
inline constexpr const char* kRemoveConnectorButton = "<< Remove Connector";
inline constexpr const char* kClearAllChannels = "Clear All Channels";
inline constexpr const char* kClearAllSources = "Clear All Sources";
inline constexpr const char* kClearAllDestinations = "Clear All Destinations";
inline constexpr const char* kSignalsWithConnectorAssignments = "Signals with Connector Assignments";
inline constexpr const char* kAssignmentSignalColumn = "Signal";
inline constexpr const char* kAssignmentConnectorColumn = "Connector";
inline constexpr const char* kAssignmentMatrixColumn = "Matrix";
inline constexpr const char* kAssignmentEnclosureColumn = "Enclosure";
inline constexpr const char* kAssignmentNumberColumn = "Number";
// Quotes the caption of the button that creates a channel, so the two must be changed together.
// The line break inside splits the message into two lines.
inline constexpr const char* kNoChannelsYet =
    "This Virtual Matrix has no channels.\n Click the 'Create New Channel' button to begin.";
inline constexpr const char* kConnectorAssignmentHelpTip = "Connector Assignment Help Tip";
// "Unable to assign that connector. " + the error's text.
inline constexpr const char* kUnableToAssignConnector = "Unable to assign that connector. ";
// Ends in a line break, so whatever is appended starts on a line of its own.
inline constexpr const char* kClearSourcesWarning =
    "This process will unassign ALL connectors from ALL source channels.\n";
inline constexpr const char* kClearDestinationsWarning =
    "This process will unassign ALL connectors from ALL destination channels.\n";
// Has no line break in front and relies on the preceding text to supply one, as both clear
// warnings do.
inline constexpr const char* kAreYouSureToContinue = "Are you sure you want to continue?";

}  // namespace qv::ui_text
