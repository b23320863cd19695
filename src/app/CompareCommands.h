#pragma once
// Setting the document's model against the live system or a configuration
// file: "&Compare Models", "&Verify Configuration (after)" and "&Forge
// QvNetIDs", the synchronous comparisons that the automation shares, the end
// of a verification and of a forge discovery, and the words in which a result
// is shown.

#include <cstdint>
#include <functional>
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
class ConfigNode;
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
// "Comparison Result: " and the words; then the line that names what could
// not be verified (NotVerifiedNote). The question adds " - Display Errors?"
// (bit 0: its own text), or, after that line, "  Display Errors?" as a
// verification's does.
std::string ComparisonResultText(const CompareFlags& flags,
                                 const std::vector<std::string>& unverified = {});
std::string ComparisonQuestionText(const CompareFlags& flags,
                                   const std::vector<std::string>& unverified = {});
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
// Empty for nothing; else a blank line, "Not verified (the devices do not
// report them): ", the names joined by ", ", and ".".
std::string NotVerifiedNote(const std::vector<std::string>& unverified);

// Whether a comparison sets the node against its counterpart; empty: every
// node.
using ComparedNode = std::function<bool(const ConfigNode&)>;

// What a configuration does not put into the devices, or no discovery reads
// back, cannot be verified: a VM's flag word (the devices keep its sync bit
// only, and a discovered VM declares none), its signals' physical-matrix flag
// words (a device keeps one word per physical matrix, the last VM's), a
// controller's serial number (the installer's note, which no device holds)
// and a panel's password (written to the panel, never read back). The
// target's nodes take those over from the model's nodes they stand for (VMs
// by number, controllers by QvNet ID), of the compared nodes only, so that a
// comparison with what came from the devices judges what the devices hold.
struct TakenOver {
    // The names of the model's VMs whose words differed, in the model's order.
    std::vector<std::string> differedVMs;
    // What differed, each named once (CompareText), in a fixed order; then,
    // for each frame of the model (in its order) of which either side reports
    // no hardware (Enclosure::IsHardwareUnreported), the parts that differ,
    // which the comparison sets aside, as "HX-LECT serial port settings and
    // bound devices (Neuron-based Halvex)"; then the model's VMs that only
    // such frames hold (ZoModel::IsUnreportedVM), as "Lectern VM
    // (Neuron-based Halvex)".
    std::vector<std::string> unverified;
};
TakenOver TakeOverWhatTheDevicesDoNotKeep(const ZoModel& model, ZoModel& target,
                                          const ComparedNode& compared = {});

// What a comparison of two models sets against each other: the whole models
// (type 12: enclosures, VMs and controllers), the nodes of one type or of
// one root-node kind, or the one node of each that carries an address.
struct ComparisonScope {
    enum class By { Type, RootKind, Address };
    By by = By::Type;
    ConfigNodeType type = ConfigNodeType_Unclassified;
    ZoCoreRootNode kind{};
    std::uint32_t address = 0;

    static ComparisonScope OfType(ConfigNodeType type) { return {By::Type, type, {}, 0}; }
    static ComparisonScope OfRootKind(ZoCoreRootNode kind) {
        return {By::RootKind, ConfigNodeType_Unclassified, kind, 0};
    }
    static ComparisonScope AtAddress(std::uint32_t address) {
        return {By::Address, ConfigNodeType_Unclassified, {}, address};
    }
};

// The flags of a comparison and what it could not verify.
struct GradedComparison {
    CompareFlags flags;
    std::vector<std::string> unverified;
};

// The one comparison of a model (the source) with another (the target) that
// every command, the verification and the automation make: when either model
// came from the devices (ZoModel::CameFromDevices), the target first takes
// over from the source what the devices do not report, for the nodes the
// scope compares, and the answer names what differed there. A model read
// from a file is compared as it stands, whatever made the file. The target
// is changed: it must never be the document's model.
GradedComparison CompareAsTheDevicesAllow(ZoModel& source, ZoModel& target,
                                          ExceptionAccumulator& errors,
                                          const ComparisonScope& scope);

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
    // "No" to continuing after errors, answers the empty set. Graded as
    // CompareAsTheDevicesAllow grades; what could not be verified goes to
    // unverified when given.
    CompareFlags CompareWithSystemOrFile(ExceptionAccumulator& errors, ConfigNodeType type,
                                         const std::string& path,
                                         std::vector<std::string>* unverified = nullptr);
    // The same for the nodes of one root kind, and for the one node that
    // carries the QvNet ID in each model (the automation's comparisons).
    CompareFlags CompareByRootKind(ExceptionAccumulator& errors, ZoCoreRootNode kind,
                                   const std::string& path);
    CompareFlags CompareNodeByQvNetID(ExceptionAccumulator& errors, std::uint32_t qvNetId,
                                      const std::string& path);

    // --- Results -----------------------------------------------------------------------
    void ShowComparisonResult(ExceptionAccumulator& errors, const CompareFlags& flags,
                              const std::vector<std::string>& unverified = {});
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
    // The document's model against the model discovered now (empty path) or
    // read from the file; the empty set when the target could not be had.
    GradedComparison CompareWithTarget(ExceptionAccumulator& errors, const std::string& path,
                                       Caller caller, const ComparisonScope& scope);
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
