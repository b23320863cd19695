#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "modelaccess/AbstractZoModel.h"
#include "modelaccess/ModelNodeSet.h"
#include "modelaccess/NodeMapping.h"

namespace qv {

class VirtualMatrix;
class ZoSignal;

// The configuration model: the document owns exactly one at a time and
// replaces it whole when a file is opened or a system discovered. It holds
// the state flag, the node set (ModelNodeSet: node type, root-node kind,
// insertion) and the device-discovery configuration string. It owns every
// node of its set except the signals, which belong to the signal catalogue;
// builders and discovery hand their new nodes over.
//
// The model has no lock of its own: callers serialise every use through the
// document's model lock.
class ZoModel final : public AbstractZoModel {
public:
    // The range whose addresses devices without one carry while a
    // configuration file is written; any address in it read from a file is
    // none (0) again.
    static constexpr std::uint32_t kFirstTemporaryAddress = 0xFFDFFA;
    static constexpr std::uint32_t kLastTemporaryAddress = 0xFFE3F9;
    static constexpr std::uint32_t kTemporaryAddressCount =
        kLastTemporaryAddress - kFirstTemporaryAddress + 1;
    // The address GetAddressByName answers for no bind target.
    static constexpr std::uint32_t kNoAddress = 0xFFFF;

    // Empty, state flag 0, empty device-discovery configuration string.
    ZoModel();
    // Clear.
    ~ZoModel();

    // --- The node set ----------------------------------------------------------
    // Takes the node over. A null node, a node that is no root node and a
    // signal raise QvCodingError; a node the model holds already stays once
    // (false).
    bool InsertNode(std::unique_ptr<ConfigNode> node);
    // Refers to a signal of the catalogue; false when the model holds it.
    bool InsertSignal(ZoSignal& signal);
    // Takes the node out of the set and hands it back (null for a signal and
    // for a node the model does not hold). Its links to other nodes stay.
    std::unique_ptr<ConfigNode> RemoveNode(const ConfigNode& node);
    bool Contains(const ConfigNode& node) const { return nodes_.Contains(node); }
    std::size_t GetNodeCount() const { return nodes_.Size(); }
    const ModelNodeSet& GetNodeSet() const { return nodes_; }
    // Empties the model as its destructor does: every virtual matrix is
    // first dropped by the meta VMs of the model that hold it as a
    // constituent, then every node but the signals is deleted, in set order.
    // The state flag and the configuration string stay.
    void Clear();

    // --- Lookups beside the interface ----------------------------------------
    // The first node whose QvNet ID is the address: a bindable device's own,
    // else a bind target's; null when none.
    ConfigNode* FindNodeByAddress(std::uint32_t address) const;
    // The first node of the name and exactly that node type, or that
    // root-node kind, with no kind or type treated specially.
    ConfigNode* FindNodeByNameOfType(const std::string& name, ConfigNodeType type) const;
    ConfigNode* FindNodeByNameOfKind(const std::string& name, ZoCoreRootNode kind) const;

    // --- Temporary addresses ---------------------------------------------------
    // Walking the set in order, every enclosure and every bindable device or
    // controller without an address (0) gets the next address of the
    // temporary range. When more devices lack an address than the range
    // holds, raises QvError (class 9, rating 2) and gives none.
    void AssignTemporaryAddresses();
    // Every enclosure and every bindable device or controller with an address
    // in the temporary range goes back to 0.
    void ClearTemporaryAddresses();

    // Same state flag, and both empty or both not.
    bool IsEqual(const ZoModel& other) const;

    // --- The device-discovery configuration string ------------------------------
    // A one-line text describing the VMs for the devices; empty until set.
    const std::string& GetDDConfigString() const { return ddConfigString_; }
    // Stores the text; an empty text stores MakeDefaultDDConfigString().
    void SetDDConfigString(const std::string& text);
    // "<config=" then, for every VM and meta VM by ascending number (equal
    // numbers in node order), name ":" number ":" sources ":" destinations
    // ":" kind "?", then "=" the count and ">", then "<features=gain:volume>"
    // when a VM got the kind ALL or AUDIO. Kinds: ALL (audio and video),
    // VIDEO (video without audio), AUDIO (audio without video or sync), each
    // given to the first VM that qualifies at its turn only; NONE otherwise.
    // Empty without VMs and meta VMs.
    std::string MakeDefaultDDConfigString() const;

    // --- Where the nodes came from ---------------------------------------------
    // True once a discovery (Discover, DiscoverNetwork) has filled the model
    // from the devices; false for a model built or read from a file, and
    // again once the model has been emptied (Clear, or its last node
    // removed). What no device reports back (a VM's flag word, a panel's
    // password, ...) then holds the discovery's defaults, not a statement.
    bool CameFromDevices() const { return fromDevices_; }

    // --- Device operations (ModelDeviceOperations) -----------------------------
    bool DiscoverNetwork(QvProgress& progress, ExceptionAccumulator& errors);
    void BindDiscoveredDevices(const NodeList& nodes);
    bool Reboot(ExceptionAccumulator& errors, QvProgress& progress,
                const NodeList* nodes = nullptr);

    // --- Comparison (ModelComparison.cpp) -------------------------------------
    // This model is the source, the other the target. The answers are
    // normalised (NormalizeCompareFlags) unless said otherwise.
    //
    // As CompareNodes for the nodes of one root-node kind, but without the
    // messages of the model: a failed mapping answers bit 0 added to the
    // count bits, unmatched nodes only set their count bit, and an error of
    // a node's comparison passes to the caller.
    CompareFlags CompareByRootKind(AbstractZoModel& other, ExceptionAccumulator& errors,
                                   ZoCoreRootNode kind);
    // The node of each model that carries the address compares itself with
    // the other's; bit 0 alone when either model has none.
    CompareFlags CompareByAddress(const ZoModel& other, ExceptionAccumulator& errors,
                                  std::uint32_t address);
    // Pairs the nodes of two lists one to one by their comparison scores, in
    // three passes: from the source side, then from the target side, each
    // pairing only a unique best score above 0; then from the source side
    // again, the first best above 0 winning. The mapping succeeds when it
    // holds as many pairs as the shorter list has nodes (none when either
    // list is empty); then the unpaired nodes of the longer list are added
    // alone. A failed mapping holds its pairs and every unpaired node alone.
    // The trial comparisons report nothing; each pair is compared at most
    // once. An error raised by a node's comparison passes to the caller.
    static bool MapOneToOne(NodeMapping& mapping, const NodeList& source, const NodeList& target);
    // Makes a flag set of a model comparison consistent: Inclusion with
    // Extension becomes TypeQuantified, Superset with Subset becomes
    // Incompatible alone, only the worst of the grades 0, 11, 10, 3, 2 stays,
    // and Identical only when neither a grade nor Superset or Subset is set.
    static void NormalizeCompareFlags(CompareFlags& flags);
    // A VM (of either model) that only frames reporting no hardware hold
    // (Enclosure::IsHardwareUnreported, on its side or, by QvNet ID, on the
    // other's): no device can report it, so that the comparison of the VMs
    // sets it aside.
    static bool IsUnreportedVM(const ConfigNode& vm, const AbstractZoModel& other);
    // The name of a node type in the comparison's messages ("Enclosure",
    // "VM", "DSR VM", ...); "Configuration" for a type without one.
    static const char* NodeKindName(ConfigNodeType type);

    // --- Forging addresses (AddressForging.cpp) -------------------------------
    // Gives the enclosures (and, with includeDevices, the controllers and
    // bindable devices) of this model the network addresses of their
    // counterparts in a reference model: the configuration file at the path
    // (through the installed ModelLoader), or the live system for "None"
    // (discovered through the installed device operations; without them the
    // link error "Please configure a valid link layer." leaves the call).
    // Without includeDevices the controllers and bindable devices are deleted
    // instead, and a warning says so. False, with the reasons in errors, when
    // the reference cannot be built or a node type of this model does not map
    // onto it one to one; the types forged before then keep their addresses.
    bool ForgeIDs(QvProgress& progress, ExceptionAccumulator& errors,
                  const std::string& referencePath, bool includeDevices);
    // The same from a reference model that the caller built and keeps:
    // enclosures, controllers and bindable devices, nothing deleted.
    bool CompareAndMap(ExceptionAccumulator& errors, AbstractZoModel& reference);

    // --- AbstractZoModel -------------------------------------------------------
    bool Discover(QvProgress& progress, ExceptionAccumulator& errors) override;
    bool AssertValid() const override;
    void AcceptByName(const std::string& name, Reporter& visitor) override;
    void AcceptByType(ConfigNodeType type, Reporter& visitor) override;
    void AcceptByRootKind(ZoCoreRootNode kind, Reporter& visitor) override;
    std::unique_ptr<ConfigNode> CloneByName(const std::string& name,
                                            ZoCoreRootNode kind) const override;
    CompareFlags Compare(AbstractZoModel& other, ExceptionAccumulator& errors) override;
    CompareFlags CompareNodes(AbstractZoModel& other, ExceptionAccumulator& errors,
                              ConfigNodeType type) override;
    void GetNodesByRootKind(ZoCoreRootNode kind, NodeList& nodes) const override;
    void GetNodesByType(ConfigNodeType type, NodeList& nodes) const override;
    void GetNamesByRootKind(ZoCoreRootNode kind, NameList& names) const override;
    void GetNamesByType(ConfigNodeType type, NameList& names) const override;
    std::string GetLabelByName(const std::string& name) const override;
    std::uint32_t GetAddressByName(const std::string& name) const override;
    ConfigNode* FindNodeByName(const std::string& name) const override;
    ConfigNode* FindNodeByNameAndRootKind(const std::string& name,
                                          ZoCoreRootNode kind) const override;
    ConfigNode* GetNode(std::uint32_t id) const override;
    ConfigNode* FindNodeByNameAndType(const std::string& name, ConfigNodeType type) const override;
    ConfigNode* FindNodeInEnclosure(const std::string& name,
                                    const std::string& enclosureName) const override;
    void SetStateFlag(std::uint8_t flag) override { stateFlag_ = flag; }
    std::uint8_t GetStateFlag() const override { return stateFlag_; }
    bool IsEmpty() const override { return nodes_.IsEmpty(); }
    bool IsInAnyVM(const ConfigNode* node) const override;
    bool ValidateAbbreviations(const std::string& abbreviation) const override;
    bool ValidateAddresses(std::uint32_t address) const override;
    void GetSignalNames(const std::string& vmName, NameList& names) const override;
    void GetSourceChannels(const std::string& vmName, NumberList& numbers,
                           NameList& names) const override;
    void GetDestinationChannels(const std::string& vmName, NumberList& numbers,
                                NameList& names) const override;
    std::string GetSourceChannelName(std::uint16_t vmNumber, std::uint16_t channel) const override;
    std::string GetDestinationChannelName(std::uint16_t vmNumber,
                                          std::uint16_t channel) const override;
    std::string GetVMName(std::uint16_t vmNumber) const override;
    std::uint16_t GetVMNumber(const std::string& vmName) const override;
    std::int32_t GetFreeVMNumber() const override;
    void GetVMSize(std::uint16_t vmNumber, std::uint16_t& sources,
                   std::uint16_t& destinations) const override;
    std::int32_t GetVMWidth(std::uint16_t vmNumber) const override;
    void GetVMNumbers(NumberList& numbers) const override;
    std::string GetEnclosureLabel(const std::string& enclosureName) const override;
    void GetBoardIds(const std::string& enclosureName,
                     std::vector<std::uint16_t>& boardIds) const override;
    std::int32_t GetInputSlotSize(const std::string& enclosureName) const override;
    std::int32_t GetOutputSlotSize(const std::string& enclosureName) const override;
    std::string GetInputConnectorName(const std::string& enclosureName, std::int32_t connector,
                                      std::int32_t signalPath) const override;
    std::string GetOutputConnectorName(const std::string& enclosureName, std::int32_t connector,
                                       std::int32_t signalPath) const override;
    bool GetEnclosureNameByAddress(std::uint32_t address, std::string& name) const override;

private:
    // The first plain virtual matrix of the name, or of the number.
    VirtualMatrix* FindVM(const std::string& name) const;
    VirtualMatrix* FindVMByNumber(std::uint16_t number) const;
    // Every meta VM of the model drops the VM from its constituents.
    void DetachFromMetaVMs(VirtualMatrix& vm) const;
    // Whether the comparison of one node type, made for forging, lets the
    // forging go on; errorsBefore is the count of rating-2 errors before the
    // forging began.
    static bool Accepts(CompareFlags flags, const ExceptionAccumulator& errors, int errorsBefore);
    // Maps the nodes of the type onto the reference's and gives each mapped
    // node its counterpart's address; false when the mapping fails.
    bool Forge(AbstractZoModel& reference, ConfigNodeType type) const;
    // Takes every controller and bindable device out of the model and deletes
    // it (state flag 0).
    void DeleteDevices();
    // Runs a discovery walk; an empty model that it fills (also when it ends
    // by an exception) came from the devices.
    template <class Walk>
    bool DiscoverFromDevices(Walk walk);

    std::uint8_t stateFlag_ = 0;
    bool fromDevices_ = false;
    ModelNodeSet nodes_;
    std::string ddConfigString_;
};

// Gives the model's devices without an address temporary ones for as long as
// the scope lives (a configuration file being written), and clears them on
// every way out, exceptions included. Raises what AssignTemporaryAddresses
// raises, having given none.
class TemporaryAddressScope {
public:
    explicit TemporaryAddressScope(ZoModel& model);
    ~TemporaryAddressScope();
    TemporaryAddressScope(const TemporaryAddressScope&) = delete;
    TemporaryAddressScope& operator=(const TemporaryAddressScope&) = delete;

private:
    ZoModel& model_;
};

}  // namespace qv
