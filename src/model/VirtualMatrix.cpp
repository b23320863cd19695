/*
 * Keeps one virtual matrix: its signals, each mapped to a matrix, its numbered source and
 * destination channels, its local presets and its flags. Channels and presets are owned in lists
 * and reached by number, with helper templates for lookup, free numbers, gap closing and
 * comparison serving both kinds of list. Naming a channel in a long list goes through a
 * per-direction name index, which a process-wide change count marks as out of date, so code that
 * alters a list must extend or forget that index. Each VM enters a locked, process-wide register
 * as it is built and leaves it first thing in its destructor. Routes are plain pointers from
 * destination to source channels and have to be cleared before a source is deleted.
 */
#include "model/VirtualMatrix.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <set>
#include <unordered_set>
#include <utility>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "foundation/SourceFileIds.h"
#include "foundation/TextHelpers.h"
#include "model/MetaVM.h"
#include "model/VMError.h"
#include "model/ZoSignal.h"

namespace qv {
namespace {

constexpr int kFile = SourceFile::VirtualMatrix;
// The number of bits in the 16-bit flag word; SetFlag and TestFlag refuse a bit outside 0 to 15.
constexpr int kFlagCount = 16;
constexpr std::size_t kPresetEntrySize = 4;
// The first room reserved for a channel list. Later growth doubles the list, so the capacities run
// 16, 32, 64 and so on.
constexpr std::size_t kChannelsAtOnce = 16;

std::atomic<std::int32_t> instanceCount{0};

// The VMs in existence, so that a matrix, connector or signal that goes can
// be taken out of every VM that uses it.
struct LiveVMs {
    // Guards vms. Enlist, Delist and GetLiveInstances each hold it for their whole access to the
    // set.
    std::mutex mutex;
    std::set<VirtualMatrix*, NodeIdLess> vms;
};

// The register is made on first use, which the language keeps thread-safe, so a VM built during
// static initialization already finds it ready.
LiveVMs& Live() {
    static LiveVMs live;
    return live;
}

void Enlist(VirtualMatrix* vm) {
    LiveVMs& live = Live();
    const std::lock_guard lock(live.mutex);
    // Ids rise as nodes are made: a new VM mostly goes last, which the hint
    // checks against the last one alone instead of searching the set.
    live.vms.insert(live.vms.end(), vm);
}

void Delist(VirtualMatrix* vm) {
    LiveVMs& live = Live();
    const std::lock_guard lock(live.mutex);
    live.vms.erase(vm);
}

// Clones a node and gives back its concrete type. The static cast is unchecked, so Clone of a T
// has to produce a T; release hands the ownership from the base pointer to the typed one.
template <class T>
std::unique_ptr<T> CloneAs(const T& node) {
    std::unique_ptr<ConfigNode> copy = node.Clone();
    return std::unique_ptr<T>(static_cast<T*>(copy.release()));
}

// Numbers are unique within a list and mostly 1..n in list order, so the
// node at number - 1 is tried before the search.
template <class Node>
Node* FindNumbered(const std::vector<std::unique_ptr<Node>>& list, std::int32_t number) {
    // The guess is confirmed by the node's own number, so a gap or another order only costs the
    // search. With numbers 1, 2, 5, asking for 3 looks at the node bearing 5, rejects it, searches
    // and answers null; asking for 5 exceeds the size and goes straight to the search.
    if (number >= 1 && static_cast<std::size_t>(number) <= list.size()) {
        Node* likely = list[static_cast<std::size_t>(number) - 1].get();
        if (static_cast<std::int32_t>(likely->GetNumber()) == number) return likely;
    }
    const auto it = std::find_if(list.begin(), list.end(), [number](const auto& node) {
        return static_cast<std::int32_t>(node->GetNumber()) == number;
    });
    return it == list.end() ? nullptr : it->get();
}

// The smallest number from 1 up that no node of the list bears.
template <class Node>
std::int32_t NextFreeNumber(const std::vector<std::unique_ptr<Node>>& list) {
    // With 1, 2 and 4 in use the answer is 3. The loop ends at the list size plus one at the
    // latest, since n nodes cannot bear n + 1 different numbers.
    std::int32_t number = 1;
    while (FindNumbered(list, number) != nullptr) ++number;
    return number;
}

// Closes the gaps: for i from 1 to the count, when no node bears i, the node
// with the smallest number above i takes i.
template <class Node, class SetNumber>
void CloseNumberGaps(const std::vector<std::unique_ptr<Node>>& list, SetNumber setNumber) {
    const auto count = static_cast<std::int32_t>(list.size());
    // Numbers 2, 5, 7 become 1, 2, 3: at i = 1 the 2 moves down, at i = 2 the 5, at i = 3 the 7.
    // Taking the smallest number above the gap keeps the nodes in the same order by number; their
    // places in the list do not change.
    for (std::int32_t i = 1; i <= count; ++i) {
        if (FindNumbered(list, i) != nullptr) continue;
        Node* next = nullptr;
        for (const auto& node : list) {
            const auto n = static_cast<std::int32_t>(node->GetNumber());
            if (n > i && (next == nullptr || n < static_cast<std::int32_t>(next->GetNumber()))) {
                next = node.get();
            }
        }
        // Not reached with unique numbers from 1 up: at most i - 1 nodes lie below i and none
        // bears it, so one of the count nodes must lie above.
        if (next == nullptr) return;
        setNumber(*next, i);
    }
}

// Every node of other is matched by some node of mine.
template <class Node>
bool SameNodes(const std::vector<std::unique_ptr<Node>>& mine,
               const std::vector<std::unique_ptr<Node>>& other) {
    // Equal sizes let a one-way match do for lists whose nodes differ from one another, as
    // channels do by their numbers. The order of the lists plays no part, and each node may be
    // compared with the whole other list.
    if (mine.size() != other.size()) return false;
    return std::all_of(other.begin(), other.end(), [&mine](const auto& theirs) {
        return std::any_of(mine.begin(), mine.end(),
                           [&theirs](const auto& own) { return own->IsEqual(*theirs); });
    });
}

// Tests the signals alone, so one without a matrix counts too. The key is dereferenced and must
// not be null; an empty map answers false.
template <class Pred>
bool AnySignal(const SignalMatrixMap& map, Pred pred) {
    return std::any_of(map.begin(), map.end(),
                       [&pred](const auto& entry) { return pred(*entry.first); });
}

}  // namespace

VirtualMatrix::VirtualMatrix(std::uint16_t number, const std::string& name,
                             const std::string& abbreviation, const SignalMatrixMap& signals)
    : BindTarget(kQvNetIdBase | number, name, abbreviation), number_(number) {
    for (const auto& [signal, matrix] : signals) AddSignal(signal, matrix);
    // Counted once nothing can throw any more: a VM that fails to be built
    // never runs the destructor that would take it off the count.
    ++instanceCount;
    // Entered last, when members and signals are in place, so that another thread listing the VMs
    // does not meet one still being filled.
    Enlist(this);
}

// Copies settings, signals and flags, and with deep also clones of the channels and presets. The
// meta VM is not taken over, because it does not list the copy among its constituents. The copy is
// a live VM of its own and is counted and registered like any other.
VirtualMatrix::VirtualMatrix(const VirtualMatrix& other, bool deep)
    : BindTarget(kQvNetIdBase | other.number_, other.GetName(), other.GetAbbreviation()),
      number_(other.number_),
      checkDuplicateConnectors_(other.checkDuplicateConnectors_),
      signalMatrixMap_(other.signalMatrixMap_),
      prioritiesDefined_(other.prioritiesDefined_),
      priorities_(other.priorities_),
      syncParticipants_(other.syncParticipants_),
      pmFlags_(other.pmFlags_),
      vmFlags_(other.vmFlags_) {
    if (deep) CopyChannelsAndPresets(other);
    ++instanceCount;
    Enlist(this);
}

VirtualMatrix::~VirtualMatrix() {
    // Comes before any teardown, so that a listing made from here on no longer answers a VM that
    // is being destroyed.
    Delist(this);
    // The meta VM must not keep pointing at a destroyed constituent.
    if (metaVM_ != nullptr) metaVM_->RemoveConstituentVM(this);
    sourceChannels_.clear();
    destinationChannels_.clear();
    localPresets_.clear();
    signalMatrixMap_.clear();
    --instanceCount;
}

std::int32_t VirtualMatrix::GetInstanceCount() { return instanceCount.load(); }

// Appends to vms without emptying it, in the order of node ids. The lock covers only the copying;
// the pointers stay owned by whoever owns the VMs.
void VirtualMatrix::GetLiveInstances(std::vector<VirtualMatrix*>& vms) {
    LiveVMs& live = Live();
    const std::lock_guard lock(live.mutex);
    vms.insert(vms.end(), live.vms.begin(), live.vms.end());
}

// Appends, so the three lists have to be empty beforehand: the copying constructor starts with
// empty ones and Update clears them. The clones carry no routed source, so a copied destination
// starts without a route.
void VirtualMatrix::CopyChannelsAndPresets(const VirtualMatrix& other) {
    ForgetChannelNames();
    for (const auto& channel : other.sourceChannels_) {
        sourceChannels_.push_back(CloneAs(*channel));
    }
    for (const auto& channel : other.destinationChannels_) {
        destinationChannels_.push_back(CloneAs(*channel));
    }
    for (const auto& preset : other.localPresets_) localPresets_.push_back(CloneAs(*preset));
}

// --- ConfigNode ----------------------------------------------------------------

std::unique_ptr<ConfigNode> VirtualMatrix::Clone() const {
    return std::make_unique<VirtualMatrix>(*this, true);
}

// Valid means: each signal has a matrix, both directions have channels, the numbers of each
// direction are exactly 1 to n, each channel has as many entries as the VM has signals with a
// connector in each, and each preset is valid. GetOutputStatus and SetOutputStatus refuse to work
// on a VM that fails this.
bool VirtualMatrix::AssertValid() const {
    if (std::any_of(signalMatrixMap_.begin(), signalMatrixMap_.end(),
                    [](const auto& entry) { return entry.second == nullptr; })) {
        return false;
    }
    if (sourceChannels_.empty() || destinationChannels_.empty()) return false;
    for (const Channels* channels : {&sourceChannels_, &destinationChannels_}) {
        // Finding each number from 1 to the size in a list of that size rules out gaps and
        // duplicates together. Three channels numbered 1, 2, 4 fail at 3.
        for (std::int32_t i = 1; i <= static_cast<std::int32_t>(channels->size()); ++i) {
            if (FindNumbered(*channels, i) == nullptr) return false;
        }
    }
    for (const Channels* channels : {&sourceChannels_, &destinationChannels_}) {
        for (const auto& channel : *channels) {
            if (channel->GetSignalCount() != signalMatrixMap_.size() || !channel->AssertValid()) {
                return false;
            }
        }
    }
    return std::all_of(localPresets_.begin(), localPresets_.end(),
                       [](const auto& preset) { return preset->AssertValid(); });
}

// A VM takes no generic children: the node goes straight back to the caller, who keeps the
// ownership. Channels and presets have their own methods, and GetChildren adds nothing.
std::unique_ptr<ConfigNode> VirtualMatrix::AddChild(std::unique_ptr<ConfigNode> node) {
    return node;
}

std::unique_ptr<ConfigNode> VirtualMatrix::RemoveChild(const ConfigNode* /*node*/) {
    return nullptr;
}

void VirtualMatrix::GetChildren(std::vector<ConfigNode*>& /*out*/) const {}

// --- RootNode ------------------------------------------------------------------

std::unique_ptr<RootNode> VirtualMatrix::CreateStencil() const {
    // The shallow copy keeps settings and signals but has no channels or presets, so AssertValid
    // answers false for a stencil until it is given channels.
    auto stencil = std::make_unique<VirtualMatrix>(*this, false);
    stencil->ConfigNode::SetName(GetName() + " Stencil");
    stencil->SetAbbreviation(GetAbbreviation() + " Stencil");
    return stencil;
}

// Turns this VM into a copy of the other one while keeping its identity and its meta VM. The three
// checks come before the first change, so a refused update leaves the VM as it was; the reason
// goes to errors instead of being thrown.
void VirtualMatrix::Update(const RootNode& other, ExceptionAccumulator& errors) {
    const auto* vm = dynamic_cast<const VirtualMatrix*>(&other);
    if (vm != nullptr && IsEqual(*vm)) {
        errors.Add(QvError("Operation is redundant, request ignored", ErrorRating_Warning));
        return;
    }
    if (vm == nullptr) {
        errors.Add(QvError("Invalid Object specified for update", ErrorClass_UnknownQvError, 0, 0,
                           QV_LOC(kFile), ErrorRating_Error));
        return;
    }
    // A constituent keeps to one enclosure whatever the settings it is given.
    if (const std::string refusal = SpanRefusal(vm->GetParticipantCount()); !refusal.empty()) {
        errors.Add(QvError(refusal.c_str(), ErrorClass_UnknownQvError, 0, 0, QV_LOC(kFile),
                           ErrorRating_Error));
        return;
    }
    ConfigNode::SetName(vm->GetName());
    SetAbbreviation(vm->GetAbbreviation());
    number_ = vm->number_;
    SetQvNetID(vm->GetQvNetID());
    checkDuplicateConnectors_ = vm->checkDuplicateConnectors_;
    prioritiesDefined_ = vm->prioritiesDefined_;
    priorities_ = vm->priorities_;
    syncParticipants_ = vm->syncParticipants_;
    vmFlags_ = vm->vmFlags_;
    // The old channels, the name indexes and what is remembered about signal entries go before the
    // new signals come in, as they describe the state being replaced.
    sourceChannels_.clear();
    destinationChannels_.clear();
    ForgetChannelNames();
    ForgetSignalEntries();
    signalMatrixMap_.clear();
    localPresets_.clear();
    pmFlags_.clear();
    signalMatrixMap_ = vm->signalMatrixMap_;
    // Asks for the flags signal by signal, which leaves an entry in pmFlags_ for each signal of
    // the new map.
    for (const auto& [signal, matrix] : signalMatrixMap_) {
        pmFlags_[signal] = vm->GetSignalPMFlags(signal);
    }
    CopyChannelsAndPresets(*vm);
    // The owning meta VM stays this VM's own: the other's meta VM does not
    // list this VM among its constituents.
}

bool VirtualMatrix::IsEqual(const VirtualMatrix& other) const {
    if (GetQvNetID() != other.GetQvNetID() || GetAbbreviation() != other.GetAbbreviation() ||
        GetName() != other.GetName() || number_ != other.number_ || vmFlags_ != other.vmFlags_) {
        return false;
    }
    // Keys are unique in a map, so with equal sizes it is enough that each signal of the other is
    // found here with the same matrix.
    if (signalMatrixMap_.size() != other.signalMatrixMap_.size() ||
        !std::all_of(other.signalMatrixMap_.begin(), other.signalMatrixMap_.end(),
                     [this](const auto& entry) {
                         const auto it = signalMatrixMap_.find(entry.first);
                         return it != signalMatrixMap_.end() && it->second == entry.second;
                     })) {
        return false;
    }
    if (!SameNodes(sourceChannels_, other.sourceChannels_) ||
        !SameNodes(destinationChannels_, other.destinationChannels_) ||
        !SameNodes(localPresets_, other.localPresets_)) {
        return false;
    }
    return std::all_of(pmFlags_.begin(), pmFlags_.end(), [&other](const auto& entry) {
        const auto it = other.pmFlags_.find(entry.first);
        return it != other.pmFlags_.end() && it->second == entry.second;
    });
}

// --- IVirtualMatrix ------------------------------------------------------------

void VirtualMatrix::SetNumber(std::uint32_t number) {
    // Keeps the low 16 bits: 65537 (0x10001) becomes 1. The net id is built from the number, so it
    // has to be set again with each change.
    number_ = static_cast<std::uint16_t>(number & 0xFFFFu);
    SetQvNetID(kQvNetIdBase | number_);
}

std::int32_t VirtualMatrix::GetLocalPresetCount() const {
    return static_cast<std::int32_t>(localPresets_.size());
}

bool VirtualMatrix::HasAudioSignal() const {
    return AnySignal(signalMatrixMap_, [](const ZoSignal& s) { return s.IsAudio(); });
}

bool VirtualMatrix::HasVideoSignal() const {
    return AnySignal(signalMatrixMap_, [](const ZoSignal& s) { return s.IsVideo(); });
}

bool VirtualMatrix::HasSyncSignal() const {
    return AnySignal(signalMatrixMap_, [](const ZoSignal& s) { return s.IsSync(); });
}

bool VirtualMatrix::HasDataSignal() const {
    return AnySignal(signalMatrixMap_, [](const ZoSignal& s) { return s.IsData(); });
}

// --- Channels ------------------------------------------------------------------

std::uint16_t VirtualMatrix::GetChannelCount(ChannelDirection direction) const {
    return static_cast<std::uint16_t>(GetChannels(direction).size());
}

// Appends in list order, which need not be the order of the numbers.
void VirtualMatrix::GetChannelNumbers(ChannelDirection direction,
                                      std::vector<std::uint16_t>& numbers) const {
    for (const auto& channel : GetChannels(direction)) numbers.push_back(channel->GetNumber());
}

std::string VirtualMatrix::GetChannelName(ChannelDirection direction, std::uint16_t channel) const {
    const VirtualChannel* c = GetChannel(direction, channel);
    return c ? c->GetChannelName() : std::string();
}

std::string VirtualMatrix::GetChannelLabel(ChannelDirection direction,
                                           std::uint16_t channel) const {
    const VirtualChannel* c = GetChannel(direction, channel);
    return c ? c->GetLabel() : std::string();
}

// Answers false for an unknown channel, an empty name or a name in use. The channel itself is
// among those compared, so giving it the name it already bears is refused as well; AddNamedChannel
// treats that case as no change.
bool VirtualMatrix::SetChannelName(ChannelDirection direction, std::uint16_t number,
                                   const std::string& name) {
    const Channels& channels = GetChannels(direction);
    VirtualChannel* channel = FindNumbered(channels, number);
    if (channel == nullptr) return false;
    const std::string_view cut = FreeChannelName(channels, name);
    if (cut.empty()) return false;
    channel->SetChannelName(cut);
    return true;
}

namespace {

// The channel's name is the text (not empty). The names of a series mostly
// differ in their last characters: those are compared before the rest.
bool HasChannelName(const VirtualChannel& channel, std::string_view name) {
    const std::string& held = channel.GetChannelName();
    return held.size() == name.size() && held.back() == name.back() &&
           std::memcmp(held.data(), name.data(), name.size()) == 0;
}

}  // namespace

// Answers the name as it would be stored, or an empty view when nothing is left or a channel bears
// it. The comparison uses the shortened text, so two long names that differ only beyond the limit
// clash. The view points into the caller's text and must not outlive it.
std::string_view VirtualMatrix::FreeChannelName(const Channels& channels, std::string_view name) {
    const std::string_view cut = CutToBytes(name, kMaxChannelNameLength);
    if (cut.empty()) return {};
    const bool taken = std::any_of(channels.begin(), channels.end(),
                                   [cut](const auto& c) { return HasChannelName(*c, cut); });
    return taken ? std::string_view() : cut;
}

bool VirtualMatrix::SetChannelLabel(ChannelDirection direction, std::uint16_t channel,
                                    const std::string& label) {
    VirtualChannel* c = GetChannel(direction, channel);
    if (c == nullptr) return false;
    c->SetLabel(label);
    return true;
}

// Number 0 asks for the smallest free one; a number in use answers false and changes nothing.
// Without a name the channel gets its default one.
bool VirtualMatrix::AddChannel(ChannelDirection direction, std::uint16_t number,
                               const SignalConnectorMap& connectors) {
    Channels& channels = ChannelsOf(direction);
    if (number == 0) number = static_cast<std::uint16_t>(NextFreeNumber(channels));
    if (FindNumbered(channels, number) != nullptr) return false;
    AppendChannel(channels, direction, number, connectors, {}, {});
    return true;
}

// Makes the channel with an entry for each signal of the VM. It does not check the number, so the
// callers first make sure that it is free.
void VirtualMatrix::AppendChannel(Channels& channels, ChannelDirection direction,
                                  std::uint16_t number, const SignalConnectorMap& connectors,
                                  std::string_view channelName, std::string_view label) {
    // A VM is given its channels one by one: room for a few at once spares
    // the first reallocations.
    if (channels.size() == channels.capacity()) {
        channels.reserve(std::max<std::size_t>(kChannelsAtOnce, channels.size() * 2));
    }
    ChannelNameIndex& index = NameIndexOf(direction);
    // Read before the list grows, because only an index that matches the present list can be kept
    // right by adding one channel. Making a channel does not raise the change count, so after the
    // addition the index is still current.
    const bool indexed = index.IsCurrent();
    channels.push_back(std::make_unique<VirtualChannel>(number, direction, signalMatrixMap_,
                                                        connectors, channelName, label));
    if (indexed) {
        index.Add(*channels.back());
    } else if (index.built) {
        // An outdated index cannot be mended by one addition; it is dropped, and ChannelIndex
        // builds it anew when next asked.
        index.Forget();
    }
}

void VirtualMatrix::ChannelNameIndex::Add(const VirtualChannel& channel) {
    AddName(channel.GetChannelName());
    const std::uint16_t number = channel.GetNumber();
    // One bit for each number: 130 sets bit 2 of word 2, as 130 = 2 * 64 + 2.
    numbers[number / 64] |= std::uint64_t{1} << (number % 64);
}

// Counts the bearers of a name instead of just noting it, since two channels can have the same
// name; with a plain set, renaming one of them would make the name look free.
void VirtualMatrix::ChannelNameIndex::AddName(std::string_view name) {
    const auto it = names.find(name);
    if (it == names.end()) {
        names.emplace(std::string(name), 1);
    } else {
        ++it->second;
    }
}

void VirtualMatrix::ChannelNameIndex::RemoveName(std::string_view name) {
    const auto it = names.find(name);
    // The count goes down only when the name was found, and the entry goes with its last bearer.
    // An unknown name changes nothing.
    if (it != names.end() && --it->second == 0) names.erase(it);
}

// Answers an index that matches the list, rebuilding it when needed. The change count is shared by
// the channels of all VMs, so a rename or renumbering in another VM also leads to a rebuild here.
// The index stays owned by this VM.
VirtualMatrix::ChannelNameIndex* VirtualMatrix::ChannelIndex(ChannelDirection direction) {
    const Channels& channels = ChannelsOf(direction);
    ChannelNameIndex& index = NameIndexOf(direction);
    if (!index.IsCurrent()) {
        index.Forget();
        // 1024 words of 64 bits give 65536 bits, one for each 16-bit channel number, so Add needs
        // no range check.
        index.numbers.assign(std::size_t{1} << 10, 0);
        // Taken before the names are read, so that a change counted while the index is being
        // filled still shows it as out of date.
        index.keyChanges = VirtualChannel::KeyChanges();
        for (const auto& channel : channels) index.Add(*channel);
        index.built = true;
    }
    return &index;
}

// Makes the channel with this number, or renames and relabels the one that has it. A name borne by
// another channel is replaced by a settled one, and only then is the answer true. An empty name
// leaves an existing channel's name alone.
bool VirtualMatrix::AddNamedChannel(ChannelDirection direction, std::uint16_t number,
                                    std::string_view name, std::string_view label) {
    if (number == 0) {
        // The number the channel takes is not looked up for the name.
        AddChannel(direction, number);
        return false;
    }
    Channels& channels = ChannelsOf(direction);
    std::string_view cut = CutToBytes(name, kMaxChannelNameLength);
    // A long list is asked of its index. A short one is searched in one pass
    // for the number and the name together: a new number is in no channel,
    // so that each would walk the whole list.
    ChannelNameIndex* index =
        channels.size() >= kChannelsIndexedFrom ? ChannelIndex(direction) : nullptr;
    VirtualChannel* numbered = nullptr;
    bool taken = false;
    if (index != nullptr) {
        // The bit test spares a search of the whole list when the number is new, the usual case
        // while a list is being filled.
        if (index->HasNumber(number)) numbered = FindNumbered(channels, number);
        taken = !cut.empty() && index->HasName(cut);
    } else {
        for (const auto& channel : channels) {
            if (numbered == nullptr && channel->GetNumber() == number) numbered = channel.get();
            if (!cut.empty() && HasChannelName(*channel, cut)) taken = true;
        }
        // Gives the same channel as FindNumbered, which tries this place first. Number 0 has left
        // above, so number - 1 cannot wrap around.
        if (number <= channels.size() && channels[number - 1]->GetNumber() == number) {
            numbered = channels[number - 1].get();
        }
    }
    // A channel given its own name again keeps it.
    if (numbered != nullptr && !cut.empty() && HasChannelName(*numbered, cut)) cut = {};
    // Declared out here because cut becomes a view of it and is still read when the channel is
    // named.
    std::string settled;
    if (taken && !cut.empty()) {
        // Another channel bears the name: the channel takes its default name,
        // or a free one made of it.
        settled = SettledChannelName(direction, number, [&](std::string_view candidate) {
            // A candidate that this channel itself bears counts as free, so it can keep its
            // default name instead of moving on to a numbered one.
            if (numbered != nullptr && HasChannelName(*numbered, candidate)) return false;
            if (index != nullptr) return index->HasName(candidate);
            return std::any_of(channels.begin(), channels.end(), [candidate](const auto& c) {
                return HasChannelName(*c, candidate);
            });
        });
        cut = settled;
    }
    if (numbered != nullptr) {
        if (!cut.empty()) {
            // The index, when there is one, follows the one name changed.
            const std::string previous = numbered->GetChannelName();
            // This raises the change count and would outdate the index. The index is corrected by
            // hand for the one name and then takes over the new count, so a long run of renames
            // does not rebuild it each time. The old name is copied beforehand, as it is
            // overwritten here.
            numbered->SetChannelName(cut);
            if (index != nullptr) {
                index->RemoveName(previous);
                index->AddName(cut);
                index->keyChanges = VirtualChannel::KeyChanges();
            }
        }
        numbered->SetLabel(label);
        return taken && !settled.empty();
    }
    // A new channel is made with its name and label.
    AppendChannel(channels, direction, number, {}, cut, label);
    return taken && !settled.empty();
}

// Tries the default name, then the same with -2, -3 and so on: for destination 12, "O_Ch:0012" and
// then "O_Ch:0012-2". The loop has no upper bound and relies on taken refusing only a finite
// number of names.
std::string VirtualMatrix::SettledChannelName(ChannelDirection direction, std::uint16_t number,
                                              const std::function<bool(std::string_view)>& taken) {
    const std::string own = ChannelLabel(ChannelDirectionNumber(direction), number);
    if (!taken(own)) return own;
    for (std::int32_t count = 2;; ++count) {
        std::string suffix(1, '-');
        suffix += std::to_string(count);
        std::string made = FittedName(own, suffix);
        if (!taken(made)) return made;
    }
}

// Gives names by place in the list, not by channel number; channels beyond the end of names keep
// what they have. Answers the number and the clashing name of each channel that had to be settled.
// For sources 1 and 2 both named "A", the first keeps it and the second becomes "I_Ch:0002",
// reported as 2 with "A".
std::vector<VirtualMatrix::ChannelRename> VirtualMatrix::NameChannelsInOrder(
    ChannelDirection direction, const std::vector<std::string>& names) {
    Channels& channels = ChannelsOf(direction);
    // The names of the channels before the one at hand, as a file's reading
    // meets them: a later channel's present name is no clash.
    std::unordered_set<std::string_view> before;
    std::vector<ChannelRename> renamed;
    for (std::size_t i = 0; i < channels.size(); ++i) {
        VirtualChannel& channel = *channels[i];
        const std::string_view given =
            i < names.size() ? CutToBytes(names[i], kMaxChannelNameLength) : std::string_view();
        if (!given.empty()) {
            channel.SetChannelName(given);
        } else if (channel.GetChannelName().empty()) {
            channel.SetChannelName(channel.GetNodeName());
        }
        if (before.count(channel.GetChannelName()) != 0) {
            // Recorded before the next statement overwrites the name that clashed.
            renamed.push_back({channel.GetNumber(), channel.GetChannelName()});
            channel.SetChannelName(SettledChannelName(
                direction, channel.GetNumber(),
                [&before](std::string_view candidate) { return before.count(candidate) != 0; }));
        }
        // The set holds views into the channels' own strings, so a name may enter only once it is
        // final; changing it later in the loop would leave the view dangling.
        before.insert(channel.GetChannelName());
    }
    // The names changed without the index being kept up, so it is dropped.
    NameIndexOf(direction).Forget();
    return renamed;
}

void VirtualMatrix::AddChannelPairs(const std::vector<std::uint16_t>& numbers) {
    for (std::uint16_t number : numbers) {
        AddSourceChannel(number);
        AddDestinationChannel(number);
    }
}

// Compares addresses, so it has to run while the source still exists. A destination routed
// elsewhere is left alone.
void VirtualMatrix::ClearRoutesTo(const VirtualChannel& source) {
    for (const auto& destination : destinationChannels_) {
        if (destination->GetRoutedSource() == &source) destination->SetRoutedSource(nullptr);
    }
}

void VirtualMatrix::RemoveChannel(ChannelDirection direction, std::uint16_t number) {
    Channels& channels = ChannelsOf(direction);
    // A partition rather than remove_if, because the channels to go must stay intact at the end of
    // the list: ClearRoutesTo still dereferences them, whereas remove_if may leave emptied
    // pointers there. The others keep their order.
    const auto removed = std::stable_partition(
        channels.begin(), channels.end(),
        [number](const auto& channel) { return channel->GetNumber() != number; });
    // A destination channel must not keep pointing at a deleted source.
    if (direction == kSource) {
        for (auto it = removed; it != channels.end(); ++it) ClearRoutesTo(**it);
    }
    channels.erase(removed, channels.end());
    // A removal does not raise the change count, so the index would go on listing the removed name
    // and number unless dropped here.
    NameIndexOf(direction).Forget();
}

VirtualChannel* VirtualMatrix::GetChannel(ChannelDirection direction, std::uint16_t number) const {
    return FindNumbered(GetChannels(direction), number);
}

bool VirtualMatrix::IsChannelNumberFree(ChannelDirection direction, std::uint16_t number) const {
    return GetChannel(direction, number) == nullptr;
}

std::uint16_t VirtualMatrix::NextFreeChannelNumber(ChannelDirection direction) const {
    return static_cast<std::uint16_t>(NextFreeNumber(GetChannels(direction)));
}

// Number 0 as the new number means the smallest free one. The checks come before the change, so a
// throw leaves the channel as it was. The channel's own number counts as taken, so setting it
// again throws too.
void VirtualMatrix::SetChannelNumber(ChannelDirection direction, std::uint16_t oldNumber,
                                     std::uint16_t newNumber) {
    const Channels& channels = GetChannels(direction);
    if (newNumber == 0) newNumber = static_cast<std::uint16_t>(NextFreeNumber(channels));
    VirtualChannel* channel = FindNumbered(channels, oldNumber);
    if (FindNumbered(channels, newNumber) != nullptr || channel == nullptr) {
        throw VMError(this, VMError::ErrorType_InvalidChannelNumber, QV_LOC(kFile),
                      ErrorDetail(std::int64_t{newNumber}));
    }
    channel->SetNumber(newNumber);
}

// Closes the gaps of each direction by itself, so sources 1, 3 become 1, 2 whatever the
// destinations bear. A channel name that was the default one follows the new number.
void VirtualMatrix::RenumberChannels() {
    for (const Channels* channels : {&sourceChannels_, &destinationChannels_}) {
        CloseNumberGaps(*channels, [](VirtualChannel& channel, std::int32_t number) {
            channel.SetNumber(static_cast<std::uint16_t>(number));
        });
    }
}

// Leaves name as it is when there is no such channel, so the caller can put a fallback in it
// beforehand.
void VirtualMatrix::LookupChannelName(ChannelDirection direction, std::uint16_t number,
                                      std::string& name) const {
    if (const VirtualChannel* channel = GetChannel(direction, number)) name = channel->GetName();
}

void VirtualMatrix::RenameChannel(ChannelDirection direction, std::uint16_t number,
                                  const std::string& name) {
    if (VirtualChannel* channel = GetChannel(direction, number)) channel->SetName(name);
}

bool VirtualMatrix::IsChannelUnassigned(ChannelDirection direction, std::uint16_t number) const {
    const VirtualChannel* channel = GetChannel(direction, number);
    // A channel that does not exist counts as unassigned.
    return channel == nullptr || channel->IsUnassigned();
}

namespace {

// Assigns the map's connectors to the emptied channel.
void GiveConnectors(VirtualChannel& channel, const SignalConnectorMap& connectors) {
    for (const auto& [signal, connector] : connectors) {
        // Entries without connector need no step, as the channel was emptied before.
        // AssignConnector asks the enclosure and may throw halfway through the map, which leaves
        // the channel partly filled.
        if (connector != nullptr) channel.AssignConnector(connector, signal);
    }
}

// Puts the map's connectors back as they were, without asking the enclosures
// again.
void RestoreConnectors(VirtualChannel& channel, const SignalConnectorMap& connectors) {
    // The entries go completely before the first one returns: AddSignal leaves an existing entry
    // alone, and it drops a connector that another entry still holds, so restoring one signal at a
    // time could lose connectors.
    for (const auto& [signal, connector] : connectors) channel.RemoveSignal(signal);
    for (const auto& [signal, connector] : connectors) channel.AddSignal(signal, connector);
}

}  // namespace

// Takes the direction as a plain number and answers false for one that is neither source nor
// destination, before it is converted.
bool VirtualMatrix::SwapChannelConnectors(std::int32_t direction, std::uint16_t a,
                                          std::uint16_t b) {
    if (direction != ChannelDirectionNumber(kSource) &&
        direction != ChannelDirectionNumber(kDestination)) {
        return false;
    }
    return SwapChannelConnectors(ChannelDirectionOf(direction), a, b);
}

bool VirtualMatrix::SwapChannelConnectors(ChannelDirection direction, std::uint16_t a,
                                          std::uint16_t b) {
    VirtualChannel* channelA = GetChannel(direction, a);
    VirtualChannel* channelB = GetChannel(direction, b);
    if (channelA == nullptr || channelB == nullptr) return false;
    // Copies, not references: the channels' own maps are emptied below, while these are needed
    // both for the exchange and for putting the old state back.
    SignalConnectorMap mapA;
    SignalConnectorMap mapB;
    channelA->CopyConnectorMap(mapA);
    channelB->CopyConnectorMap(mapB);
    // Both channels are emptied first, so that neither holds a connector
    // twice on the way; a refusal puts the old state back.
    channelA->ClearConnectors();
    channelB->ClearConnectors();
    try {
        GiveConnectors(*channelA, mapB);
        GiveConnectors(*channelB, mapA);
    } catch (QvError&) {
        // Either channel may be partly filled by now, so both are restored. The exception then
        // goes on unchanged to the caller, who finds the channels as before.
        RestoreConnectors(*channelA, mapA);
        RestoreConnectors(*channelB, mapB);
        throw;
    }
    return true;
}

// Answers the number of the source routed to the destination, with 0 for no route; channel numbers
// of a valid VM start at 1, so 0 is free for that. An invalid VM or an unknown destination throws.
std::uint16_t VirtualMatrix::GetOutputStatus(std::uint16_t destination) const {
    if (!AssertValid()) {
        throw QvError("Attempt to get output status on an invalid VM", ErrorClass_UnknownQvError, 0,
                      0, QV_LOC(kFile), ErrorRating_Error);
    }
    const VirtualChannel* channel = GetDestinationChannel(destination);
    if (channel == nullptr) {
        throw VMError(this, VMError::ErrorType_InvalidChannelNumber, QV_LOC(kFile),
                      ErrorDetail(std::int64_t{destination}));
    }
    const VirtualChannel* source = channel->GetRoutedSource();
    return source ? source->GetNumber() : 0;
}

void VirtualMatrix::SetOutputStatus(std::uint16_t destination, std::uint16_t source) {
    if (!AssertValid()) {
        throw QvError("Attempt to set output status on an invalid VM", ErrorClass_UnknownQvError, 0,
                      0, QV_LOC(kFile), ErrorRating_Error);
    }
    VirtualChannel* channel = GetDestinationChannel(destination);
    if (channel == nullptr) {
        throw VMError(this, VMError::ErrorType_InvalidChannelNumber, QV_LOC(kFile),
                      ErrorDetail(std::int64_t{destination}));
    }
    // Source 0 leaves this null and so clears the route. The source is looked up before anything
    // is set, so an unknown number throws with the old route still in place.
    VirtualChannel* routed = nullptr;
    if (source != 0) {
        routed = GetSourceChannel(source);
        if (routed == nullptr) {
            throw VMError(this, VMError::ErrorType_InvalidChannelNumber, QV_LOC(kFile),
                          ErrorDetail(std::int64_t{source}));
        }
    }
    channel->SetRoutedSource(routed);
}

// --- Local presets -------------------------------------------------------------

bool VirtualMatrix::AddLocalPreset(std::int32_t number, const std::string& name,
                                   const std::string& label) {
    // A number in use is refused, which keeps preset numbers unique as FindNumbered expects.
    if (!IsLocalPresetNumberFree(number)) return false;
    localPresets_.push_back(std::make_unique<LocalPreset>(number, name, label));
    return true;
}

void VirtualMatrix::RemoveLocalPreset(std::int32_t number) {
    const auto it = std::find_if(localPresets_.begin(), localPresets_.end(),
                                 [number](const auto& p) { return p->GetNumber() == number; });
    if (it != localPresets_.end()) localPresets_.erase(it);
}

LocalPreset* VirtualMatrix::GetLocalPreset(std::int32_t number) const {
    return FindNumbered(localPresets_, number);
}

std::unique_ptr<LocalPreset> VirtualMatrix::CloneLocalPreset(std::int32_t number) const {
    const LocalPreset* preset = GetLocalPreset(number);
    return preset ? CloneAs(*preset) : nullptr;
}

void VirtualMatrix::GetLocalPresetSwitches(std::int32_t number, PresetSwitchMap& switches) const {
    if (const LocalPreset* preset = GetLocalPreset(number)) preset->GetSwitches(switches);
}

// Points to the preset's own map, not a copy: it is valid only as long as the preset exists. An
// unknown number answers null.
const PresetSwitchMap* VirtualMatrix::GetLocalPresetSwitchMap(std::int32_t number) const {
    const LocalPreset* preset = GetLocalPreset(number);
    return preset ? &preset->GetSwitchMap() : nullptr;
}

void VirtualMatrix::GetLocalPresetInputDisconnects(std::int32_t number,
                                                   std::vector<std::uint16_t>& inputs) const {
    if (const LocalPreset* preset = GetLocalPreset(number)) preset->GetInputDisconnects(inputs);
}

// A reference cannot say "none", so an unknown number throws here, where
// GetLocalPresetInputDisconnects just adds nothing.
const std::vector<std::uint16_t>& VirtualMatrix::GetLocalPresetInputDisconnectList(
    std::int32_t number) const {
    const LocalPreset* preset = GetLocalPreset(number);
    if (preset == nullptr) {
        throw VMError(this, VMError::ErrorType_InvalidLocalPresetNumber, QV_LOC(kFile),
                      ErrorDetail(std::int64_t{number}));
    }
    return preset->GetInputDisconnectList();
}

// A node that is no LocalPreset, or a number without preset, is passed over without a report.
void VirtualMatrix::SetLocalPreset(std::int32_t number, const ConfigNode& node) {
    const auto* source = dynamic_cast<const LocalPreset*>(&node);
    LocalPreset* preset = GetLocalPreset(number);
    if (source != nullptr && preset != nullptr) preset->Assign(*source);
}

bool VirtualMatrix::IsLocalPresetNumberFree(std::int32_t number) const {
    return GetLocalPreset(number) == nullptr;
}

std::int32_t VirtualMatrix::NextFreeLocalPresetNumber() const {
    return NextFreeNumber(localPresets_);
}

void VirtualMatrix::RenumberLocalPresets() {
    CloseNumberGaps(localPresets_,
                    [](LocalPreset& preset, std::int32_t number) { preset.SetNumber(number); });
}

std::int32_t VirtualMatrix::GetLocalPresetSize(std::int32_t number) const {
    const LocalPreset* preset = GetLocalPreset(number);
    return preset ? static_cast<std::int32_t>(kPresetEntrySize * preset->GetEntryCount()) : 0;
}

std::int32_t VirtualMatrix::GetLocalPresetsSize() const {
    std::size_t entries = 0;
    // Adds up the entries first and multiplies once: presets with 3 and 5 entries give 8 * 4 = 32,
    // the sum of their single sizes 12 and 20.
    for (const auto& preset : localPresets_) entries += preset->GetEntryCount();
    return static_cast<std::int32_t>(kPresetEntrySize * entries);
}

// --- Flags and plain settings --------------------------------------------------

bool VirtualMatrix::SetFlag(int bit, bool value) {
    if (bit < 0 || bit >= kFlagCount) return false;
    const bool previous = TestFlag(bit);
    const auto mask = static_cast<std::uint16_t>(1u << bit);
    SetFlags(static_cast<std::uint16_t>(value ? (vmFlags_ | mask) : (vmFlags_ & ~mask)));
    return previous;
}

void VirtualMatrix::SetFlags(std::uint16_t flags) {
    vmFlags_ = flags;
    // Asked after the new flags are stored, so it judges the new state. A VM that is not a sync
    // one keeps no participants, and turning the flag on again later does not bring them back.
    if (!IsSync()) syncParticipants_.clear();
}

bool VirtualMatrix::TestFlag(int bit) const {
    if (bit < 0 || bit >= kFlagCount) return false;
    return ((vmFlags_ >> bit) & 1u) != 0;
}

void VirtualMatrix::ApplyProperties(const VMReportHead& record) {
    ConfigNode::SetName(EditedName(record.name, GetName()));
    // Through SetNumber rather than the member, so that the net id follows the number.
    SetNumber(record.number);
    SetAbbreviation(record.abbreviation);
}

}  // namespace qv
