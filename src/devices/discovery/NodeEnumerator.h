#pragma once
// The discovery walk over the device network. NodeEnumerator receives the
// device-information answers (it is a QvNetQueryHandler): during a broadcast
// it only collects the answering nodes' QvNet IDs; afterwards it queries each
// node directly and declares it to a core builder with a default name,
// version, product type and the model-specific settings. A second walk asks
// each enclosure for its virtual matrices and declares every VM and meta VM.
//
// One enumerator serves one discovery, on one thread. The default-name
// counters outlive it: a later discovery in the same run continues their
// numbering.

#include <array>
#include <atomic>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "devices/discovery/DiscoveryTiming.h"
#include "model/Enumerations.h"
#include "modelaccess/AbstractZoModel.h"
#include "net/QvNetQueryHandler.h"

namespace qv {

class Enclosure;
class ExceptionAccumulator;
class QvNetQuery;
class QvProgress;
class ZoCoreBuilder;

// The handlers that declare, each with a default-name counter of its own.
enum class DeclaringHandler : std::size_t {
    Torvane,
    FourWTR,
    Quillet,
    Halvex,
    EightW3000,
    Saberin,
    TorvaneQJ,
    RTV,
    FrontPanel,
    KeyedFrontPanel,
    QRD,
    StatusPanel,
    StatusDisplayUnit,
    PowerSupply,
};
inline constexpr std::size_t kDeclaringHandlerCount = 14;

// The process-wide default-name counters: 0 at program start, never reset
// (except by tests); a counter is incremented before its value is used.
class DefaultNameCounters {
public:
    static DefaultNameCounters& Instance();
    std::uint32_t Next(DeclaringHandler handler);
    std::uint32_t Current(DeclaringHandler handler) const;
    // For tests only.
    void ResetForTests();

private:
    std::array<std::atomic<std::uint32_t>, kDeclaringHandlerCount> counters_{};
};

// Room of the VM list an enclosure is asked for.
inline constexpr std::uint8_t kVMListCapacity = 73;
// VM flag bits that make a VM a meta VM.
inline constexpr std::uint16_t kDualStageVMFlag = 0x10;
inline constexpr std::uint16_t kLoopingVMFlag = 0x20;
// A VM's QvNet ID is this plus its number.
inline constexpr std::uint32_t kVMAddressBase = 0x80000000;

class NodeEnumerator final : public QvNetQueryHandler {
public:
    // errors (borrowed) receives the walk's warnings.
    explicit NodeEnumerator(ExceptionAccumulator& errors, const DiscoveryTiming& timing = {});
    NodeEnumerator(const NodeEnumerator&) = delete;
    NodeEnumerator& operator=(const NodeEnumerator&) = delete;

    // One broadcast lists the nodes; each is then queried directly, in
    // ascending QvNet ID order, up to four times with a pause after every
    // silence, and declared to the builder. True when the broadcast found a
    // node, whatever happened to the direct queries.
    //
    // When the link lost answers during the broadcast, it is sent again and
    // the answers of every broadcast are kept, until one proves the list
    // whole: it lost none, or the list holds as many nodes as that broadcast
    // had answers, those read and those lost. After kMaxDiscoveryBroadcasts
    // without such proof the walk ends with the error kAnswersLost in the
    // enumerator's accumulator, declares nothing and answers false
    // (AnswersLost() then tells why).
    //
    // Answers that come for no waiting request while the nodes are asked
    // (the link's loss count grows) may be a broadcast's late answers: the
    // broadcast is made again and the nodes it adds are asked, until a round
    // sees none; after kMaxDiscoveryBroadcasts rounds the walk ends as for
    // lost answers, with the error kAnswersLate.
    bool DiscoverNodes(ZoCoreBuilder& builder, QvProgress& progress);
    // True when the last DiscoverNodes ended because answers were lost.
    bool AnswersLost() const { return answersLost_; }
    // Asks every enclosure of the list for its VMs and declares each one in
    // service (state 0) as a VM or, by its flags, a meta VM. An enclosure
    // whose VM list cannot be read leaves its error (a Neuron-based Halvex:
    // a warning) in the enumerator's accumulator, and the walk goes on with
    // the next enclosure. True when a VM or meta VM was declared.
    bool DiscoverVirtualMatrices(ZoCoreBuilder& builder, QvProgress& progress,
                                 const NodeList& nodes);
    // Whether the enclosure's VM is a meta VM (its definition is asked for at
    // most twice); kind becomes ZoCoreRootNode_MSRVM or _LoopingVM when so.
    static bool IsMetaVM(const Enclosure& enclosure, std::uint16_t vm, ZoCoreRootNode& kind);

    // The IDs the last broadcast collected, ascending.
    const std::set<std::uint32_t>& GetNodeList() const { return nodes_; }

    // The answer's name (up to its first NUL, held to a name's 23 bytes:
    // FittedName) and its version text ("major.minor.build").
    static std::string NameText(const QvNetDeviceInfo& info);
    static std::string VersionText(const QvNetDeviceInfo& info);

    // The kind each declaring handler gives.
    static ZoCoreRootNode TorvaneKind(std::uint16_t inputs, std::uint16_t outputs);
    static ZoCoreRootNode HalvexKind(std::uint16_t inputs, std::uint16_t outputs,
                                     std::uint32_t productType);
    static ZoCoreRootNode FrontPanelKind(std::uint32_t productType);
    static ZoCoreRootNode KeyedFrontPanelKind(std::uint32_t productType);
    static ZoCoreRootNode QRDKind(std::uint32_t productType);
    static const char* RTVWord(std::uint32_t productType);

    // --- QvNetQueryHandler --------------------------------------------------
    void HandleTorvane(std::uint32_t source, const QvNetDeviceInfo& info) override;
    void HandleFourWTR(std::uint32_t source, const QvNetDeviceInfo& info) override;
    void HandleQuillet(std::uint32_t source, const QvNetDeviceInfo& info) override;
    void HandleHalvex(std::uint32_t source, const QvNetDeviceInfo& info) override;
    void Handle8W3000(std::uint32_t source, const QvNetDeviceInfo& info) override;
    void HandleSaberin(std::uint32_t source, const QvNetDeviceInfo& info) override;
    void HandleTorvaneQJ(std::uint32_t source, const QvNetDeviceInfo& info) override;
    void HandleRTV(std::uint32_t source, const QvNetDeviceInfo& info) override;
    // Queried directly, never declared.
    void HandleUnknownController(std::uint32_t source, const QvNetDeviceInfo& info) override;
    void HandleFrontPanel(std::uint32_t source, const QvNetDeviceInfo& info) override;
    void HandleKeyedFrontPanel(std::uint32_t source, const QvNetDeviceInfo& info) override;
    void HandleQRD(std::uint32_t source, const QvNetDeviceInfo& info) override;
    void HandleStatusPanel(std::uint32_t source, const QvNetDeviceInfo& info) override;
    void HandleStatusDisplayUnit(std::uint32_t source, const QvNetDeviceInfo& info) override;
    void HandlePowerSupply(std::uint32_t source, const QvNetDeviceInfo& info) override;
    // A direct answer that is no device's record: a warning naming the
    // device, nothing declared.
    void HandleUnexpectedAnswer(const QvNetQueryError& error) override;

private:
    // Whether an enclosure's answer holds the device-specific words up to
    // the one at the offset; in declare mode an answer that does not is
    // refused as unexpected.
    bool HoldsEnclosureWord(std::uint32_t source, const QvNetDeviceInfo& info,
                            std::size_t offset);
    // In collect mode records the ID and answers true.
    bool Collected(std::uint32_t source);
    // The answer's name, or the model word and the handler's next count.
    static std::string DeclaredName(const QvNetDeviceInfo& info, DeclaringHandler handler,
                                    const char* word);
    // Steps 1-7 of every declaring handler; variant: set before the
    // declaration (Saberin, RTV).
    void Declare(std::uint32_t source, const QvNetDeviceInfo& info, DeclaringHandler handler,
                 const char* word, ZoCoreRootNode kind, const std::uint16_t* variant = nullptr);
    // The broadcasts: adds the answering nodes' IDs to the list; false when
    // answers were lost and the list could not be proven whole.
    bool CollectNodes(QvProgress& progress, QvNetQuery& query);
    // The answers the link lost since it counted before.
    static std::uint64_t LossSince(QvNetQuery& query, std::uint64_t before);
    // Asks each node directly, up to four times with a pause after every
    // silence, and declares it to the builder.
    void QueryNodes(ZoCoreBuilder& builder, QvProgress& progress,
                    const std::vector<std::uint32_t>& ids);
    // Waits the silent-node pause, passing a progress checkpoint between
    // slices.
    void Pause(QvProgress& progress, std::int32_t position) const;

    ExceptionAccumulator& errors_;
    DiscoveryTiming timing_;
    std::set<std::uint32_t> nodes_;
    std::set<std::uint32_t> answered_;  // by the broadcast in progress
    bool collect_ = false;
    bool answersLost_ = false;
    ZoCoreBuilder* builder_ = nullptr;
};

}  // namespace qv
