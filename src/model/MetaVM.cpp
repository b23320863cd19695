/*
 * Groups existing virtual matrices under integer keys and presents them as one matrix, without
 * owning them. Membership is held on both sides, in the constituent map and in each member's
 * pointer back to its meta VM, so adding, removing and destruction must keep the two in step.
 * Channel names and labels are reached through the virtual GetChannelCount and GetChannel, which
 * here answer 0 and null until a derived class overrides them. Key 0 supplies the master identity.
 * CompareMetaVMs is the detailed comparison, scoring the head data first and then the constituents
 * key by key.
 */
#include "model/MetaVM.h"

#include <algorithm>
#include <limits>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/SourceFileIds.h"
#include "foundation/TextHelpers.h"
#include "model/Enclosure.h"
#include "model/TypedText.h"
#include "model/VirtualChannel.h"
#include "model/VirtualMatrix.h"
#include "model/ZoModelError.h"

namespace qv {
namespace {

constexpr int kFile = SourceFile::MetaVM;
constexpr std::uint8_t kMasterPriority = 0;
constexpr std::uint8_t kOtherPriority = 255;
constexpr const char* kUnknownRole = "unknown role";

// Comparison weights and early scores.
constexpr int kHeadWeight = 25;
// The weights are shares of a total that grows with the number of constituents. Two constituents
// make 25 + 25 + 2 x 100 = 250.
constexpr int kConstituentWeight = 100;
// The two early scores are returned as they are when a head value differs; they do not enter the
// weighted sum.
constexpr int kNumbersDifferScore = 1;
constexpr int kCountsDifferScore = 4;

bool IsMetaVMType(ConfigNodeType type) {
    return type == ConfigNodeType_MSRVM || type == ConfigNodeType_LoopingVM;
}

template <class Pred>
bool AnyConstituent(const ConstituentMap& constituents, Pred pred) {
    // Each entry is dereferenced without a test, which holds because RefusalOf keeps null pointers
    // out of the map.
    return std::any_of(constituents.begin(), constituents.end(),
                       [&pred](const auto& entry) { return pred(*entry.second); });
}

}  // namespace

MetaVM::MetaVM(std::uint16_t number, const std::string& name, const std::string& abbreviation)
    : BindTarget(VirtualMatrix::kQvNetIdBase | number, name, abbreviation), number_(number) {}

MetaVM::~MetaVM() {
    // The members outlive the meta VM, so their pointers back to it are cleared here. Each member
    // must still exist at this point, so a matrix has to be taken out of the map before it is
    // destroyed.
    for (const auto& [key, vm] : constituents_) {
        if (vm->GetMetaVM() == this) vm->SetMetaVM(nullptr);
    }
}

// --- ConfigNode ------------------------------------------------------------------

void MetaVM::Accept(Reporter& /*reporter*/) {}

int MetaVM::Compare(const ConfigNode& other, ExceptionAccumulator& /*errors*/,
                    CompareFlags& flags) const {
    const auto* meta = dynamic_cast<const MetaVM*>(&other);
    // The result is all or nothing, 100 or 0. Only this object's validity is tested, and no text
    // is added to the accumulator; the constituents are not compared.
    if (!AssertValid() || !IsMetaVMType(other.GetNodeType()) || meta == nullptr ||
        meta->GetRootNodeType() != GetRootNodeType()) {
        flags.set(CompareGrade_Incompatible);
        return 0;
    }
    flags.set(CompareGrade_Identical);
    return 100;
}

bool MetaVM::AssertValid() const { return constituents_.size() > 1; }

bool MetaVM::Configure(ExceptionAccumulator& /*errors*/, QvProgress& /*progress*/) { return false; }

bool MetaVM::Discover(ExceptionAccumulator& /*errors*/, QvProgress& /*progress*/) { return false; }

bool MetaVM::ConfigureVirtualMatrix(ExceptionAccumulator& /*errors*/, QvProgress& /*progress*/,
                                    Enclosure* /*enclosure*/) {
    return false;
}

bool MetaVM::ConfigureNamespace(ExceptionAccumulator& /*errors*/, QvProgress& /*progress*/,
                                Enclosure* /*enclosure*/) {
    return false;
}

// --- Constituents ----------------------------------------------------------------

std::string MetaVM::RefusalOf(std::int32_t key, const VirtualMatrix* vm) const {
    // An empty answer means the matrix may be added. The null test has to come first because the
    // later tests use the pointer. Membership in this meta VM is tested before membership in
    // general, since the owner test would also catch it but give the less exact text.
    if (vm == nullptr) return "No virtual matrix given";
    if (key < 0) return "Key " + DecimalString(key) + " is no role of a meta VM";
    if (HasConstituent(vm)) return vm->GetName() + " is a constituent of this meta VM already";
    if (const MetaVM* owner = vm->GetMetaVM()) {
        return vm->GetName() + " is a constituent of " + owner->GetName() + " already";
    }
    // A constituent may lie in one enclosure at most; one with no participants passes this test.
    ParticipantSet enclosures;
    vm->GetParticipants(enclosures);
    if (enclosures.size() > 1) return vm->GetName() + " spans more than one enclosure";
    if (const VirtualMatrix* holder = GetConstituent(key)) {
        return "Key " + DecimalString(key) + " holds " + holder->GetName() + " already";
    }
    return {};
}

bool MetaVM::AddConstituent(std::int32_t key, VirtualMatrix* vm) {
    std::string reason;
    return AddConstituent(key, vm, reason);
}

bool MetaVM::AddConstituent(std::int32_t key, VirtualMatrix* vm, std::string& reason) {
    // The reason is overwritten on each call and is left empty on success.
    reason = RefusalOf(key, vm);
    if (!reason.empty()) return false;
    // RefusalOf has found the key free, so emplace does insert. Had the key been taken, emplace
    // would keep the old entry while the new matrix was still pointed at this meta VM.
    constituents_.emplace(key, vm);
    vm->SetMetaVM(this);
    return true;
}

VirtualMatrix* MetaVM::GetConstituent(std::int32_t key) const {
    const auto it = constituents_.find(key);
    return it == constituents_.end() ? nullptr : it->second;
}

bool MetaVM::RemoveConstituent(std::int32_t key) {
    const auto it = constituents_.find(key);
    if (it == constituents_.end()) return false;
    // The back pointer is cleared while the iterator is still valid; after the erase it could not
    // be used.
    it->second->SetMetaVM(nullptr);
    constituents_.erase(it);
    return true;
}

bool MetaVM::RemoveConstituentVM(VirtualMatrix* vm) {
    const auto it = std::find_if(constituents_.begin(), constituents_.end(),
                                 [vm](const auto& entry) { return entry.second == vm; });
    if (it == constituents_.end()) return false;
    // The key is passed by value, so it outlasts the erasing of the entry it was read from.
    return RemoveConstituent(it->first);
}

bool MetaVM::HasConstituent(const VirtualMatrix* vm) const {
    return std::any_of(constituents_.begin(), constituents_.end(),
                       [vm](const auto& entry) { return entry.second == vm; });
}

std::vector<VirtualMatrix*> MetaVM::OtherConstituents() const {
    std::vector<VirtualMatrix*> out;
    for (const auto& [key, vm] : constituents_) {
        if (key != 0) out.push_back(vm);
    }
    return out;
}

void MetaVM::ApplyDefaultChannelNames(bool /*keepCustomNames*/) {}

std::string MetaVM::GetRole(const std::string& /*vmName*/) const { return kUnknownRole; }

std::string MetaVM::GetRoleOf(const VirtualMatrix* vm) const {
    // The role is looked up by name, so the answer depends on how the derived class resolves
    // names. Null gives the same text as a name without a role in this base class.
    return vm == nullptr ? kUnknownRole : GetRole(vm->GetName());
}

std::uint16_t MetaVM::GetChannelCount(ChannelDirection /*direction*/) const { return 0; }

VirtualChannel* MetaVM::GetChannel(ChannelDirection /*direction*/, std::uint16_t /*number*/) const {
    return nullptr;
}

void MetaVM::ApplyProperties(const VMReportHead& record) {
    ConfigNode::SetName(EditedName(record.name, GetName()));
    // Goes through SetNumber rather than the field so that the network id follows the new number.
    SetNumber(record.number);
    SetAbbreviation(record.abbreviation);
}

// --- IVirtualMatrix --------------------------------------------------------------

void MetaVM::SetNumber(std::uint32_t number) {
    // Only the low 16 bits are kept, so 65537 becomes 1. The network id is built from the stored,
    // shortened number, which keeps the two in agreement.
    number_ = static_cast<std::uint16_t>(number & 0xFFFFu);
    SetQvNetID(VirtualMatrix::kQvNetIdBase | number_);
}

void MetaVM::NumbersOf(ChannelDirection direction, std::vector<std::uint16_t>& numbers) const {
    const std::uint16_t count = GetChannelCount(direction);
    // The counter is wider than the count on purpose of range: with 65535 channels a 16-bit
    // counter would wrap from 65535 to 0 and the loop would not end.
    for (std::uint32_t n = 1; n <= count; ++n) numbers.push_back(static_cast<std::uint16_t>(n));
}

void MetaVM::GetSourceChannelNumbers(std::vector<std::uint16_t>& numbers) const {
    NumbersOf(ChannelDirection::Source, numbers);
}

void MetaVM::GetDestinationChannelNumbers(std::vector<std::uint16_t>& numbers) const {
    NumbersOf(ChannelDirection::Destination, numbers);
}

std::string MetaVM::NameOf(ChannelDirection direction, std::uint16_t number) const {
    const VirtualChannel* channel = GetChannel(direction, number);
    // A channel that does not exist gives an empty text, so a caller cannot tell it from a channel
    // whose name is empty. SetNameOf does tell them apart, by returning false.
    return channel ? channel->GetChannelName() : std::string();
}

bool MetaVM::SetNameOf(ChannelDirection direction, std::uint16_t number, const std::string& name) {
    VirtualChannel* channel = GetChannel(direction, number);
    if (channel == nullptr) return false;
    channel->SetChannelName(name);
    return true;
}

std::string MetaVM::LabelOf(ChannelDirection direction, std::uint16_t number) const {
    const VirtualChannel* channel = GetChannel(direction, number);
    return channel ? channel->GetLabel() : std::string();
}

bool MetaVM::SetLabelOf(ChannelDirection direction, std::uint16_t number,
                        const std::string& label) {
    VirtualChannel* channel = GetChannel(direction, number);
    if (channel == nullptr) return false;
    channel->SetLabel(label);
    return true;
}

std::string MetaVM::GetSourceChannelName(std::uint16_t channel) const {
    return NameOf(ChannelDirection::Source, channel);
}

std::string MetaVM::GetDestinationChannelName(std::uint16_t channel) const {
    return NameOf(ChannelDirection::Destination, channel);
}

bool MetaVM::SetSourceChannelName(std::uint16_t channel, const std::string& name) {
    return SetNameOf(ChannelDirection::Source, channel, name);
}

bool MetaVM::SetDestinationChannelName(std::uint16_t channel, const std::string& name) {
    return SetNameOf(ChannelDirection::Destination, channel, name);
}

std::string MetaVM::GetSourceChannelLabel(std::uint16_t channel) const {
    return LabelOf(ChannelDirection::Source, channel);
}

std::string MetaVM::GetDestinationChannelLabel(std::uint16_t channel) const {
    return LabelOf(ChannelDirection::Destination, channel);
}

bool MetaVM::SetSourceChannelLabel(std::uint16_t channel, const std::string& label) {
    return SetLabelOf(ChannelDirection::Source, channel, label);
}

bool MetaVM::SetDestinationChannelLabel(std::uint16_t channel, const std::string& label) {
    return SetLabelOf(ChannelDirection::Destination, channel, label);
}

std::uint32_t MetaVM::GetMasterQvNetID() const {
    const VirtualMatrix* master = GetConstituent(0);
    // Without a constituent at key 0 the answer is 0.
    return master ? master->GetMasterQvNetID() : 0;
}

std::uint16_t MetaVM::GetParticipantCount() const {
    std::int64_t sum = 0;
    // The counts are added without merging, so an enclosure that takes part in two constituents is
    // counted twice. The wide sum cannot wrap before ClampedCount limits it.
    for (const auto& [key, vm] : constituents_) sum += vm->GetParticipantCount();
    return ClampedCount(sum);
}

std::uint8_t MetaVM::GetParticipantPriority(Enclosure* enclosure) const {
    // The null test comes first because the enclosure is then asked for its id. A null enclosure
    // gets the priority of a non-master.
    return enclosure != nullptr && enclosure->GetQvNetID() == GetMasterQvNetID() ? kMasterPriority
                                                                                 : kOtherPriority;
}

void MetaVM::GetParticipants(ParticipantSet& participants) const {
    // Visits the keys from 0 to the count less one, so it reaches all constituents only if the
    // keys have no gaps. With keys 0, 1 and 2 the count is 3 and each is visited.
    for (std::int32_t key = 0; key < GetConstituentCount(); ++key) {
        if (const VirtualMatrix* vm = GetConstituent(key)) vm->GetParticipants(participants);
    }
}

bool MetaVM::HasAudioSignal() const {
    return AnyConstituent(constituents_,
                          [](const VirtualMatrix& vm) { return vm.HasAudioSignal(); });
}

bool MetaVM::HasVideoSignal() const {
    return AnyConstituent(constituents_,
                          [](const VirtualMatrix& vm) { return vm.HasVideoSignal(); });
}

bool MetaVM::HasSyncSignal() const {
    return AnyConstituent(constituents_,
                          [](const VirtualMatrix& vm) { return vm.HasSyncSignal(); });
}

bool MetaVM::HasDataSignal() const {
    return AnyConstituent(constituents_,
                          [](const VirtualMatrix& vm) { return vm.HasDataSignal(); });
}

// --- Report and comparison -------------------------------------------------------

std::uint16_t MetaVM::ClampedCount(std::int64_t count) {
    // Limits the value before narrowing it: 70000 becomes 65535, where a bare cast would give
    // 4464, and a negative count becomes 0.
    return static_cast<std::uint16_t>(
        std::clamp<std::int64_t>(count, 0, std::numeric_limits<std::uint16_t>::max()));
}

void MetaVM::FillReport(MetaVMReport& report) const {
    FillVMReportHead(*this, *this, report);
    report.nodeId = GetId();
    report.constituents = constituents_;
}

namespace {

// The texts of one meta-VM comparison and where they go.
class MetaVMComparison {
public:
    // The nodes and the accumulator are held by reference, so the object must not outlive the
    // comparison that made it. The prefix is held as a string so that the texts can be joined with
    // +.
    MetaVMComparison(const char* prefix, const ConfigNode& self, const ConfigNode& other,
                     ExceptionAccumulator& errors)
        : prefix_(prefix), self_(self), other_(other), errors_(errors) {}

    void Invalid() const {
        // Names only this side, because validity is tested before the other node has been looked
        // at.
        Add(ZoModelError::ErrorType_Compatibility_Incompatible,
            prefix_ + self_.GetName() + " - Is Not Valid... Unable to Make Comparison");
    }
    void Incompatible(const std::string& suffix) const {
        Add(ZoModelError::ErrorType_Compatibility_Incompatible, Text(suffix));
    }
    void Warning(const std::string& suffix) const {
        Add(ZoModelError::ErrorType_Compatibility_Warning, Text(suffix));
    }

private:
    std::string Text(const std::string& suffix) const {
        return prefix_ + self_.GetName() + " and " + other_.GetName() + suffix;
    }
    void Add(std::int32_t type, const std::string& text) const {
        // The rating follows from the type, so a compatibility warning is never recorded with the
        // error rating.
        errors_.Add(ZoModelError(type, QV_LOC(kFile), text,
                                 type == ZoModelError::ErrorType_Compatibility_Warning
                                     ? ErrorRating_Warning
                                     : ErrorRating_Error));
    }

    std::string prefix_;
    const ConfigNode& self_;
    const ConfigNode& other_;
    ExceptionAccumulator& errors_;
};

}  // namespace

// Tests validity, then type, then number, participant count and constituent count, and leaves at
// the first that fails with a flag, a text and a low fixed score. Only when all of them agree are
// the constituents compared and the score worked out as a percentage. The caller supplies the text
// prefix and the node type the other side must have.
int MetaVM::CompareMetaVMs(const ConfigNode& other, ExceptionAccumulator& errors,
                           CompareFlags& flags, const char* prefix, ConfigNodeType required) const {
    const MetaVMComparison texts(prefix, *this, other, errors);
    if (!AssertValid()) {
        flags.set(CompareGrade_Incompatible);
        texts.Invalid();
        return 0;
    }
    const auto* meta = dynamic_cast<const MetaVM*>(&other);
    if (other.GetNodeType() != required || meta == nullptr ||
        meta->GetRootNodeType() != GetRootNodeType()) {
        flags.set(CompareGrade_Incompatible);
        texts.Incompatible(" - Incompatible Note Types");
        return 0;
    }
    // Flags add up and are not cleared here, so this grade stays set beside any lesser grade found
    // later. A caller must look at the other grades too before taking the two as identical.
    flags.set(CompareGrade_Identical);
    int total = 0;
    int matched = 0;
    if (GetNumber() != meta->GetNumber()) {
        flags.set(CompareGrade_TypeQuantified);
        texts.Incompatible(" - VM Numbers Differ");
        return kNumbersDifferScore;
    }
    // The total grows before a test and the matched sum after it. Once all head tests have passed,
    // both stand at 50.
    total += kHeadWeight;
    if (GetParticipantCount() != meta->GetParticipantCount()) {
        flags.set(CompareGrade_TypeQuantified);
        texts.Incompatible(" - Number of Participant Enclosures Differ");
        return kCountsDifferScore;
    }
    matched += kHeadWeight;
    total += kHeadWeight;
    if (GetConstituentCount() != meta->GetConstituentCount()) {
        flags.set(CompareGrade_TypeQuantified);
        texts.Incompatible(" - Number of Constituent VMs Differ");
        return kCountsDifferScore;
    }
    matched += kHeadWeight;
    // Both sides have the same count here, so one range of keys serves both. A constituent whose
    // key lies beyond that range would not be compared.
    for (std::int32_t key = 0; key < GetConstituentCount(); ++key) {
        total += kConstituentWeight;
        const VirtualMatrix* mine = GetConstituent(key);
        const VirtualMatrix* theirs = meta->GetConstituent(key);
        // Fresh for each key, so that grades found for one constituent do not produce texts for
        // the next. The report calls below carry them over into the caller's flags.
        CompareFlags found;
        if (mine != nullptr && theirs != nullptr) {
            // The constituent's own score is added as its share of the weight of 100, and its
            // comparison may add texts of its own before the summary text below.
            matched += mine->Compare(*theirs, errors, found);
        } else if (mine != theirs) {
            // One side has a gap at this key: nothing to match.
            found.set(CompareGrade_Incompatible);
        } else {
            matched += kConstituentWeight;  // a gap on both sides
        }
        const std::string constituent = " - Constituents#" + DecimalString(key);
        bool reported = false;
        const auto report = [&](CompareGrade grade, const std::string& text, bool warning) {
            if (!found.test(grade)) return;
            // The grade is passed on before the test for an earlier text, so all four grades reach
            // the caller while at most one text is written for each key.
            flags.set(grade);
            if (reported) return;
            reported = true;
            if (warning) {
                texts.Warning(constituent + text);
            } else {
                texts.Incompatible(constituent + text);
            }
        };
        // The order of these calls decides which text is written. If both Fundamental and Virtual
        // were found, both flags are set but only the warning for Fundamental appears.
        report(CompareGrade_Incompatible, " are Incompatible", false);
        report(CompareGrade_Fundamental, " Are not Identical", true);
        report(CompareGrade_Virtual, " Are Not Compatible", false);
        report(CompareGrade_TypeQuantified, " Are Not Compatible", false);
    }
    // The division drops the fraction. Two constituents scoring 100 and 40 give 190 of 250, which
    // is 76; three scoring 100, 100 and 50 give 300 of 350, which is 85.
    return total == 0 ? 0 : matched * 100 / total;
}

}  // namespace qv
