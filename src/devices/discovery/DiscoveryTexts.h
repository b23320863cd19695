#pragma once
// The texts of discovering a system: the walk over the device network and the
// model's discovery.

namespace qv::DiscoveryTexts {

// The walk.
inline constexpr const char* kNodesDiscovered = " node(s) discovered.  Querying each directly...";
inline constexpr const char* kNodeResponding = " node responding...";
inline constexpr const char* kNoResponseFromDevice = "No response from device ";
inline constexpr const char* kWaitingToTryAgain = ". Waiting 5 seconds to try again";
// An answer that is no device's record (too short for its kind of device,
// or of a class or format that the walk does not know).
inline constexpr const char* kUnexpectedAnswerBefore =
    "Unexpected answer to the device information request from device ";
inline constexpr const char* kUnexpectedAnswerAfter = "; the device is not declared";
inline constexpr const char* kDiscoveringVirtualMatrices = "Discovering Virtual Matrices...";
// The link lost answers to the broadcast: the title while it is sent again,
// the program's log line of each repeat ({} lost, {} the broadcasts so far),
// and the error when the answers could not all be collected ({} lost in the
// last broadcast, {} broadcasts).
inline constexpr const char* kAskingAgain = "Answers were lost.  Asking the network again...";
inline constexpr const char* kAnswersLostTrace =
    "Discovery: {} answer(s) to broadcast {} were lost; broadcasting again";
inline constexpr const char* kAnswersLost =
    "The network discovery is incomplete: {} answer(s) to the last of {} broadcasts were lost "
    "before they could be read, so devices would be missing. The link's receive buffer is too "
    "small for this network (the program's log says what the system granted). Raise the "
    "system's limit to 4194304 bytes (as root: sysctl -w net.core.rmem_max=4194304, and "
    "net.core.rmem_max=4194304 in a file of /etc/sysctl.d to keep it), or give the program "
    "CAP_NET_ADMIN, and discover again.";
// Answers that came after the request or broadcast that asked for them had
// ended, while the nodes were asked: the log line of each repeat ({} answers,
// {} the round) and the error when every round had such answers ({} in the
// last round, {} rounds).
inline constexpr const char* kAnswersLateTrace =
    "Discovery: {} answer(s) came after their request had ended in round {}; broadcasting again";
inline constexpr const char* kAnswersLate =
    "The network discovery is incomplete: {} answer(s) came after the request or broadcast that "
    "asked for them had ended, in the last of {} rounds, so devices would be missing. The "
    "network delays its answers by seconds; discover again when it answers in time.";
inline constexpr const char* kNeuronHalvexWithoutVMs =
    "Neuron-based Halvex do not support VM discovery";
inline constexpr const char* kVMNamePrefix = "VM ";

// Model words of the default names.
inline constexpr const char* kTorvaneWord = "Torvane";
inline constexpr const char* kFourWTRWord = "4WTR";
inline constexpr const char* kQuilletWord = "Quillet";
inline constexpr const char* kHalvexWord = "Halvex";
inline constexpr const char* k8W3000Word = "8W-3000";
inline constexpr const char* kSaberinWord = "Saberin";
inline constexpr const char* kTorvaneQJWord = "Torvane QJ";
inline constexpr const char* kBrevantRTVWord = "Brevant RTV";
inline constexpr const char* kTorvaneRTVWord = "Torvane RTV";
inline constexpr const char* kFrontPanelWord = "FrontPanel";
inline constexpr const char* kKeyedFrontPanelWord = "KeyedFrontPanel";
inline constexpr const char* kQRDWord = "QRD";
inline constexpr const char* kStatusPanelWord = "StatusPanel";
inline constexpr const char* kStatusDisplayUnitWord = "StatusDisplayUnit";
inline constexpr const char* kPowerSupplyWord = "PowerSupply";
// A device reporting this name gets a number appended.
inline constexpr const char* kUnnamed = "unnamed";

// The model's discovery.
inline constexpr const char* kFailedToDiscoverDevice = "Failed to Discover Device: ";
inline constexpr const char* kNoResponseToNetworkDiscovery = "No response to network discovery";
inline constexpr const char* kVMGroupings = "Getting Virtual Matrix groupings...";
inline constexpr const char* kMetaVMGroupings = "Getting Meta VM groupings...";
inline constexpr const char* kDidNotPassAssertValid = " did not pass Assert Valid.";
// The reads of the devices that got no usable answer ({} of them): the model
// lacks what they would have read.
inline constexpr const char* kReadsFailed =
    "The network discovery is incomplete: {} read(s) of the devices failed (the messages before "
    "this one say which), so the model lacks what the devices hold there. Discover again.";
inline constexpr const char* kUnexpectedVMDiscoverError =
    "Unexpected error during VM discover process..";

}  // namespace qv::DiscoveryTexts
