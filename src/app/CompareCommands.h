#pragma once
// Setting the document's model against the live system or a configuration
// file: "&Compare Models", "&Verify Configuration (after)" and "&Forge
// QvNetIDs", the synchronous comparisons that the automation shares, the end
// of a verification and of a forge discovery, and the words in which a result
// is shown.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/CompareFlags.h"
#include "model/Enumerations.h"

namespace qv {

namespace CommandId {
inline constexpr std::uint32_t kCompareModels = 33496;
inline constexpr std::uint32_t kVerifyConfiguration = 33489;
inline constexpr std::uint32_t kForgeQvNetIDs = 33490;
}  // namespace CommandId

class CommandRegistry;
class CriticalSection;
class DiscoveryCommands;
class ExceptionAccumulator;
class ProgressDialogModel;
class ZoApp;
class ZoDocument;
class ZoModel;

// --- Result texts ------------------------------------------------------------------------------
// The grade word (the first of Identical, Fundamental, Functional, Virtual,
// Type Quantified that is set), then " Extension" or else " Inclusion", then
// " Subset" or else " Superset"; each part empty when none of its flags is set.
std::string CompareResultWords(const CompareFlags& flags);
// What "&Compare Models" shows: "Models are Incompatible" for bit 0, else
// "Comparison Result: " and the words. The question adds " - Display Errors?"
// (bit 0: its own text).
std::string ComparisonResultText(const CompareFlags& flags);
// What a verification shows: "Verification Result: ", the words, a line
// break and the verdict, then, when the comparison took over what the devices
// do not report (TakenOver::unverified), one line naming it; askAboutErrors
// is false only for an exact match.
struct VerificationResult {
    std::string text;
    bool askAboutErrors = true;
};
VerificationResult VerificationResultText(const CompareFlags& flags,
                                          const std::vector<std::string>& unverified = {});

// What a configuration does not put into the devices, or no discovery reads
// back, cannot be verified: a VM's flag word (the devices keep its sync bit
// only, and a discovered VM declares none), its signals' physical-matrix flag
// words (a device keeps one word per physical matrix, the last VM's), a
// controller's serial number (the installer's note, which no device holds)
// and a panel's password (written to the panel, never read back). The nodes
// discovered from the live system take those over from the model's nodes
// they stand for (VMs by number, controllers by QvNet ID), so that a
// comparison with the system judges what the devices hold.
struct TakenOver {
    // The names of the model's VMs whose words differed, in the model's order.
    std::vector<std::string> differedVMs;
    // What differed, each named once (CompareText), in a fixed order.
    std::vector<std::string> unverified;
};
TakenOver TakeOverWhatTheDevicesDoNotKeep(const ZoModel& model, ZoModel& discovered);

// The comparison commands of one document. Everything runs on the UI thread;
// a verification and a forge discovery run on the document's one worker
// under the comparison lock, and a discovery that a synchronous comparison
// needs runs as a device call (DeviceCall.h), which holds the worker slot
// while the window stays busy.
class CompareCommands {
public:
    explicit CompareCommands(ZoDocument& document);
    ~CompareCommands();
    CompareCommands(const CompareCommands&) = delete;
    CompareCommands& operator=(const CompareCommands&) = delete;

    // --- Commands ----------------------------------------------------------------------
    void OnCompareModels();
    void OnVerifyConfiguration();
    void OnForgeQvNetIDs();

    // --- Synchronous comparisons ----------------------------------------------------------
    // The document's model (the source) against a model discovered now (empty
    // path) or read from the file (the target). Type 12 compares the whole
    // models, any other type the nodes of that type. Refused while a worker
    // or another device call runs ("System Busy, ..."). Every refusal, and a
    // "No" to continuing after errors, answers the empty set.
    CompareFlags CompareWithSystemOrFile(ExceptionAccumulator& errors, ConfigNodeType type,
                                         const std::string& path);
    // The same for the nodes of one root kind, and for the one node that
    // carries the QvNet ID in each model (the automation's comparisons).
    CompareFlags CompareByRootKind(ExceptionAccumulator& errors, ZoCoreRootNode kind,
                                   const std::string& path);
    CompareFlags CompareNodeByQvNetID(ExceptionAccumulator& errors, std::uint32_t qvNetId,
                                      const std::string& path);

    // --- Results -----------------------------------------------------------------------
    void ShowComparisonResult(ExceptionAccumulator& errors, const CompareFlags& flags);
    void ShowVerificationResult(ExceptionAccumulator& errors, const CompareFlags& flags,
                                const std::vector<std::string>& unverified = {});

    // --- Verification and forging ------------------------------------------------------------
    // The end of a verification worker: the document's model against the
    // comparison model, which then goes; the result shown. Answers the flags
    // (empty when the person did not go on after errors: the comparison
    // model then stays until the next verification).
    CompareFlags FinishVerification(ExceptionAccumulator& errors);
    // Empty path: starts a discovery (devices only with the flag) into a
    // model of its own on the worker; its end maps it (MapForgedAddresses).
    // A path: forges from that file (or, for "None", from the live system)
    // at once, the devices too with the flag. True when started or forged.
    bool ForgeQvNetIDs(ExceptionAccumulator& errors, const std::string& path, bool flag);
    bool StartForgeDiscovery(ExceptionAccumulator& errors, bool networkOnly, ZoModel& model,
                             CriticalSection& lock);
    // The end of a forge discovery: the model takes the discovered QvNet IDs
    // of its matching enclosures, controllers and bindable devices; the
    // discovered model goes. False without one or when the mapping failed.
    bool MapForgedAddresses(ExceptionAccumulator& errors);

    // The worker starts of these commands (tests set its discovery seam).
    DiscoveryCommands& Launcher() { return *launcher_; }

    void Register(CommandRegistry& registry, const std::shared_ptr<CompareCommands>& owner);

private:
    enum class Caller { Command, Automation };

    // The model to compare with; null when the comparison must not go on
    // (link failure, cancel, "No" after errors).
    std::unique_ptr<ZoModel> TargetModel(ExceptionAccumulator& errors, const std::string& path,
                                         Caller caller);
    bool DiscoverTarget(ExceptionAccumulator& errors, ZoModel& target, Caller caller);
    // Lists the errors; true when there were any.
    bool Report(ExceptionAccumulator& errors);
    bool AskYesNo(const std::string& text, bool withInformationIcon);
    // The error dialog, its title prefixed with "Comparison Results:".
    void OfferErrors();
    bool ForgeEnabled() const;

    ZoDocument& document_;
    ZoApp& app_;
    std::unique_ptr<DiscoveryCommands> launcher_;
    // What a forge discovery fills; only its worker uses it until the end.
    std::unique_ptr<ZoModel> forgeModel_;
};

// Registers the three commands and makes them the document's end of a
// verification and of a forge discovery; answers them so that tests can set
// their seams.
std::shared_ptr<CompareCommands> RegisterCompareCommands(ZoDocument& document,
                                                         CommandRegistry& registry);

}  // namespace qv
