/*
 * Fills, empties and labels the configuration model and passes work with real devices on to the
 * installed device operations. Insertion and removal change the node set, while the address and
 * string functions walk its entries. A discovery that fills an empty model marks it as coming from
 * the devices, and emptying the model takes the mark away. Temporary addresses need two calls,
 * assign and then clear, which TemporaryAddressScope ties to the lifetime of a scope.
 */
#include "modelaccess/ZoModel.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "foundation/QvError.h"
#include "foundation/SourceFileIds.h"
#include "model/BindTarget.h"
#include "model/BindableNode.h"
#include "model/IVirtualMatrix.h"
#include "model/ConfigNode.h"
#include "model/NodeRegistry.h"
#include "model/RootNode.h"
#include "model/VirtualMatrix.h"
#include "model/ZoSignal.h"
#include "modelaccess/ModelAccessTexts.h"
#include "modelaccess/ModelDeviceOperations.h"

namespace qv {
namespace {

constexpr int kFile = SourceFile::ZoModel;

// The types whose address is reached through the bindable view of an entry; an enclosure's is
// reached through its target view.
bool IsDevice(ConfigNodeType type) {
    return type == ConfigNodeType_Bindable || type == ConfigNodeType_Controller;
}

// An enclosure, a bindable device or a controller whose address the
// temporary addresses concern; null views for any other node.
struct AddressedDevice {
    // Of sets at most one of the two pointers. Both refer to nodes the model owns, so a value of
    // this type must not outlive them.
    BindTarget* enclosure = nullptr;
    BindableNode* device = nullptr;

    static AddressedDevice Of(const ModelNodeEntry& entry) {
        const ConfigNodeType type = entry.node->GetNodeType();
        if (type == ConfigNodeType_Enclosure) return {entry.target, nullptr};
        if (IsDevice(type)) return {nullptr, entry.bindable};
        return {};
    }
    bool IsSome() const { return enclosure || device; }
    // Call Get and Set only after IsSome has answered true: with both pointers null they would go
    // through the null device.
    std::uint32_t Get() const { return enclosure ? enclosure->GetQvNetID() : device->GetQvNetID(); }
    void Set(std::uint32_t address) const {
        if (enclosure) {
            enclosure->SetQvNetID(address);
        } else {
            device->SetQvNetID(address);
        }
    }
};

}  // namespace

ZoModel::ZoModel() = default;

// Goes through Clear so that meta VMs let go of their constituents while both still exist.
ZoModel::~ZoModel() { Clear(); }

// --- The node set ------------------------------------------------------------

bool ZoModel::InsertNode(std::unique_ptr<ConfigNode> node) {
    return nodes_.Insert(std::move(node));
}

bool ZoModel::InsertSignal(ZoSignal& signal) { return nodes_.InsertSignal(signal); }

std::unique_ptr<ConfigNode> ZoModel::RemoveNode(const ConfigNode& node) {
    std::unique_ptr<ConfigNode> removed = nodes_.Remove(node);
    // Asks the set and not the returned pointer, which is null for a signal too. A model refilled
    // after this no longer counts as discovered.
    if (IsEmpty()) fromDevices_ = false;
    return removed;
}

void ZoModel::Clear() {
    // Must come before nodes_.Clear(), which deletes in set order: a matrix could otherwise be
    // gone while a meta VM still lists it.
    for (const ModelNodeEntry* entry : nodes_.EntriesOfType(ConfigNodeType_VirtualMatrix)) {
        if (auto* vm = dynamic_cast<VirtualMatrix*>(entry->node)) DetachFromMetaVMs(*vm);
    }
    nodes_.Clear();
    fromDevices_ = false;
}

void ZoModel::DetachFromMetaVMs(VirtualMatrix& vm) const {
    for (ConfigNodeType type : {ConfigNodeType_MSRVM, ConfigNodeType_LoopingVM}) {
        for (const ModelNodeEntry* meta : nodes_.EntriesOfType(type)) {
            // Every meta VM with a target view is told, without first asking whether it holds the
            // matrix.
            if (meta->target) meta->target->RemoveConstituentVM(&vm);
        }
    }
}

// --- Lookups beside the interface --------------------------------------------

ConfigNode* ZoModel::FindNodeByAddress(std::uint32_t address) const {
    const ModelNodeEntry* entry = nodes_.FirstAddressed(address);
    return entry ? entry->node : nullptr;
}

ConfigNode* ZoModel::FindNodeByNameOfType(const std::string& name, ConfigNodeType type) const {
    // The type is tested inside the search, so an earlier node of the same name but another type
    // is passed over instead of ending the lookup.
    const ModelNodeEntry* entry = nodes_.FirstNamed(
        name, [type](const ModelNodeEntry& e) { return e.node->GetNodeType() == type; });
    return entry ? entry->node : nullptr;
}

ConfigNode* ZoModel::FindNodeByNameOfKind(const std::string& name, ZoCoreRootNode kind) const {
    const ModelNodeEntry* entry = nodes_.FirstNamed(
        name, [kind](const ModelNodeEntry& e) { return e.root->GetRootNodeType() == kind; });
    return entry ? entry->node : nullptr;
}

// --- Temporary addresses -----------------------------------------------------

void ZoModel::AssignTemporaryAddresses() {
    // Collected before any address is set, because the total decides whether addresses are given
    // at all.
    std::vector<AddressedDevice> unaddressed;
    for (const auto& [key, entry] : nodes_.GetEntries()) {
        const AddressedDevice device = AddressedDevice::Of(entry);
        if (device.IsSome() && device.Get() == 0) unaddressed.push_back(device);
    }
    // Past the range an address would stay for good once the file is read
    // back: give none rather than some.
    if (unaddressed.size() > kTemporaryAddressCount) {
        const std::string text = fmt::format(fmt::runtime(texts::kTooManyUnaddressedDevices),
                                             unaddressed.size(), kTemporaryAddressCount);
        throw QvError(text.c_str(), ErrorClass_UnknownQvError, 0, 0, QV_LOC(kFile),
                      ErrorRating_Error);
    }
    // Three unaddressed devices get 0xFFDFFA, 0xFFDFFB and 0xFFDFFC in set order. The range holds
    // 1024 addresses, so the check above keeps the last one at or below 0xFFE3F9.
    std::uint32_t address = kFirstTemporaryAddress;
    for (const AddressedDevice& device : unaddressed) device.Set(address++);
}

void ZoModel::ClearTemporaryAddresses() {
    for (const auto& [key, entry] : nodes_.GetEntries()) {
        const AddressedDevice device = AddressedDevice::Of(entry);
        if (!device.IsSome()) continue;
        const std::uint32_t address = device.Get();
        // Goes by the value alone, not by a record of what was assigned: an address in the range
        // that a device already had is cleared as well.
        if (address >= kFirstTemporaryAddress && address <= kLastTemporaryAddress) device.Set(0);
    }
}

TemporaryAddressScope::TemporaryAddressScope(ZoModel& model) : model_(model) {
    // If this throws, the destructor does not run, and nothing needs clearing because no address
    // was given.
    model_.AssignTemporaryAddresses();
}

TemporaryAddressScope::~TemporaryAddressScope() { model_.ClearTemporaryAddresses(); }

// --- The device-discovery configuration string --------------------------------

void ZoModel::SetDDConfigString(const std::string& text) {
    // The default is worked out now and stored as text, so it does not follow later changes to the
    // matrices; setting an empty text again renews it.
    ddConfigString_ = text.empty() ? MakeDefaultDDConfigString() : text;
}

std::string ZoModel::MakeDefaultDDConfigString() const {
    if (IsEmpty()) return {};
    NodeList nodes;
    // Gathered type by type, so that matrices with equal numbers leave the stable sort below with
    // the plain ones ahead of the meta VMs.
    for (const ConfigNodeType type :
         {ConfigNodeType_VirtualMatrix, ConfigNodeType_MSRVM, ConfigNodeType_LoopingVM}) {
        GetNodesByType(type, nodes);
    }
    std::vector<const IVirtualMatrix*> vms;
    for (const ConfigNode* node : nodes) {
        if (const auto* vm = dynamic_cast<const IVirtualMatrix*>(node)) vms.push_back(vm);
    }
    if (vms.empty()) return {};
    std::stable_sort(vms.begin(), vms.end(), [](const IVirtualMatrix* a, const IVirtualMatrix* b) {
        return a->GetNumber() < b->GetNumber();
    });
    std::string text = "<config=";
    // Each of the first three flags records that its kind has been given away. With VM 1 carrying
    // audio and video, VM 2 video alone and VM 3 audio and video, they get all, video and none.
    bool all = false;
    bool video = false;
    bool audio = false;
    bool features = false;
    for (const IVirtualMatrix* vm : vms) {
        const bool hasAudio = vm->HasAudioSignal();
        const bool hasVideo = vm->HasVideoSignal();
        const char* kind = texts::kDDKindNone;
        if (!all && hasAudio && hasVideo) {
            kind = texts::kDDKindAll;
            all = features = true;
        } else if (!video && hasVideo && !hasAudio) {
            kind = texts::kDDKindVideo;
            video = true;
        } else if (!audio && hasAudio && !hasVideo && !vm->HasSyncSignal()) {
            // A matrix with audio and sync but no video stays at none and leaves the audio kind
            // for a later one.
            kind = texts::kDDKindAudio;
            audio = features = true;
        }
        // A matrix A with number 1, 16 sources and 8 destinations adds A:1:16:8: and then its kind
        // and a question mark.
        text += fmt::format("{}:{}:{}:{}:{}?", vm->GetName(), vm->GetNumber(),
                            vm->GetSourceChannelCount(), vm->GetDestinationChannelCount(), kind);
    }
    text += fmt::format("={}>", vms.size());
    if (features) text += texts::kDDFeatures;
    return text;
}

bool ZoModel::IsEqual(const ZoModel& other) const {
    // Looks at no node and not at the configuration string: two filled models with different
    // devices are equal when their state flags match.
    return stateFlag_ == other.stateFlag_ && IsEmpty() == other.IsEmpty();
}

// --- Device operations -------------------------------------------------------

template <class Walk>
bool ZoModel::DiscoverFromDevices(Walk walk) {
    // A walk refuses a model that holds nodes: those stay as they came.
    class Filled {
    public:
        explicit Filled(ZoModel& model) : model_(model), wasEmpty_(model.IsEmpty()) {}
        // Marking in the destructor covers a return and an exception alike. The walk's answer
        // plays no part: one that answers false but left nodes behind still marks the model.
        ~Filled() {
            if (wasEmpty_ && !model_.IsEmpty()) model_.fromDevices_ = true;
        }
        Filled(const Filled&) = delete;
        Filled& operator=(const Filled&) = delete;

    private:
        ZoModel& model_;
        bool wasEmpty_;
    };
    // Has to be a named object made before the walk: it notes here whether the model is empty, and
    // an unnamed temporary would be destroyed before the walk began.
    const Filled filled(*this);
    return walk();
}

bool ZoModel::Discover(QvProgress& progress, ExceptionAccumulator& errors) {
    return DiscoverFromDevices(
        [&] { return GetModelDeviceOperations().Discover(*this, progress, errors); });
}

bool ZoModel::DiscoverNetwork(QvProgress& progress, ExceptionAccumulator& errors) {
    return DiscoverFromDevices(
        [&] { return GetModelDeviceOperations().DiscoverNetwork(*this, progress, errors); });
}

void ZoModel::BindDiscoveredDevices(const NodeList& nodes) {
    GetModelDeviceOperations().BindDiscoveredDevices(*this, nodes);
}

bool ZoModel::Reboot(ExceptionAccumulator& errors, QvProgress& progress, const NodeList* nodes) {
    return GetModelDeviceOperations().Reboot(*this, errors, progress, nodes);
}

// --- Node registry -----------------------------------------------------------

ConfigNode* ZoModel::GetNode(std::uint32_t id) const {
    // The registry's own answer, without the error that ConfigNode::Lookup
    // raises for an unknown id.
    ConfigNode* node = NodeRegistry::Instance().Find(id);
    // The answer is not checked against this model's own set, so a registered node that the model
    // does not hold is returned too.
    return node && node->GetId() == id ? node : nullptr;
}

}  // namespace qv
