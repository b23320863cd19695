/*
 * Edits, queries, scores and compares one preset. Its state is a map from output to input, where
 * input 0 marks a disconnected output, and a separate list of disconnected inputs; output 0 in
 * AddSwitch and RemoveSwitch selects the list instead of the map. AddSwitch, CanAddSwitch and
 * GetOutputsForInput consult the list before the map. Compare turns matches into a percentage and
 * sends differences to an accumulator, while IsEqual answers yes or no and reports nothing.
 */
#include "model/LocalPreset.h"

#include <algorithm>
#include <string>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/SourceFileIds.h"
#include "model/Reporter.h"
#include "model/DefaultNames.h"
#include "model/TypedText.h"
#include "model/ZoModelError.h"

namespace qv {
namespace {

constexpr int kFile = SourceFile::LocalPreset;

// Points at stake in Compare: once for the name, once for the comprehensive flag, and once per
// entry looked up. The result is matched points over possible points, so the ratios between the
// weights matter, not their absolute size.
constexpr int kNameWeight = 20;
constexpr int kFlagWeight = 10;
constexpr int kEntryWeight = 5;

// Erases the first occurrence of the input; false when there is none.
bool EraseFirst(std::vector<std::uint16_t>& list, std::uint16_t input) {
    const auto it = std::find(list.begin(), list.end(), input);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

bool Contains(const std::vector<std::uint16_t>& list, std::uint16_t input) {
    return std::find(list.begin(), list.end(), input) != list.end();
}

// Output and input must both agree: a map with 4 -> 8 does not hold 4 -> 7, so a rerouted output
// counts as a missing entry.
bool HoldsSwitch(const PresetSwitchMap& switches, const PresetSwitchMap::value_type& entry) {
    const auto it = switches.find(entry.first);
    return it != switches.end() && it->second == entry.second;
}

// Adds one comparison difference: "LocalPreset Comparison: " A, the
// separator, B and the suffix.
class CompareReport {
public:
    // The accumulator is kept by reference and must outlive the report; Compare meets this by
    // keeping the report on its stack for one call.
    CompareReport(std::string a, std::string b, ExceptionAccumulator& errors)
        : a_(std::move(a)), b_(std::move(b)), errors_(errors) {}

    void Incompatible(const char* separator, const char* suffix) {
        Add(ZoModelError::ErrorType_Compatibility_Incompatible, ErrorRating_Error, separator,
            suffix);
    }
    void Warning(const char* suffix) {
        Add(ZoModelError::ErrorType_Compatibility_Warning, ErrorRating_Warning, " > ", suffix);
    }

private:
    void Add(std::int32_t type, std::int32_t rating, const char* separator, const char* suffix) {
        std::string text = "LocalPreset Comparison: " + a_ + separator + b_ + suffix;
        errors_.Add(ZoModelError(type, QV_LOC(kFile), ErrorDetail(std::move(text)), rating));
    }

    std::string a_;
    std::string b_;
    ExceptionAccumulator& errors_;
};

// Steps 5 and 6 of the comparison: the smaller side (or, at equal sizes, the
// other side) is walked and each of its entries looked up on the opposite
// side.
template <class Container, class Holds>
void CompareEntries(const Container& mine, const Container& theirs, Holds holds, int& matched,
                    int& possible, CompareFlags& flags, CompareReport& report, const char* suffix) {
    // These defaults serve equal sizes and a larger mine. Surplus entries on the larger side cost
    // no points: with 3 entries in mine and 1 matching entry in theirs, possible and matched both
    // grow by 5, and the Extension flag alone tells of the other two.
    const Container* walked = &theirs;
    const Container* searched = &mine;
    if (mine.size() < theirs.size()) {
        flags.set(CompareGrade_Inclusion);
        walked = &mine;
        searched = &theirs;
    } else if (mine.size() > theirs.size()) {
        flags.set(CompareGrade_Extension);
    }
    for (const auto& entry : *walked) {
        // possible grows before the lookup, so a miss lowers the percentage: two walked entries
        // with one hit add 10 here and 5 to matched. Each miss also adds its own error. An empty
        // smaller side adds nothing to either sum.
        possible += kEntryWeight;
        if (holds(*searched, entry)) {
            matched += kEntryWeight;
        } else {
            flags.set(CompareGrade_Virtual);
            report.Incompatible(" and ", suffix);
        }
    }
}

}  // namespace

LocalPreset::LocalPreset(std::int32_t number, const std::string& name, const std::string& label)
    : ConfigNode(name), number_(number), label_(label) {}

std::string LocalPreset::DefaultName(std::int32_t number) { return CountedName("LP-", number); }

LocalPreset::LocalPreset(const LocalPreset& other, bool deep)
    : ConfigNode(other),
      number_(other.number_),
      comprehensive_(other.comprehensive_),
      label_(other.label_) {
    // A copy that is not deep starts with both containers empty, so AssertValid is false for it
    // until an entry is added.
    if (deep) {
        switches_ = other.switches_;
        inputDisconnects_ = other.inputDisconnects_;
    }
}

LocalPreset::~LocalPreset() = default;

void LocalPreset::Accept(Reporter& reporter) {
    LocalPresetReport report;
    report.name = GetName();
    report.label = label_;
    report.number = static_cast<std::uint16_t>(number_);
    report.nodeId = GetId();
    report.switches = switches_;
    report.inputDisconnects = inputDisconnects_;
    reporter.ReportLocalPreset(report);
}

std::unique_ptr<ConfigNode> LocalPreset::Clone() const {
    return std::make_unique<LocalPreset>(*this, true);
}

int LocalPreset::Compare(const ConfigNode& other, ExceptionAccumulator& errors,
                         CompareFlags& flags) const {
    CompareReport report(GetName(), other.GetName(), errors);
    // The cast runs after the type matches; a wrong type and a failed cast both end as null and
    // share the exit below.
    const auto* preset = other.GetNodeType() == ConfigNodeType_LocalPreset
                             ? dynamic_cast<const LocalPreset*>(&other)
                             : nullptr;
    if (preset == nullptr) {
        flags.set(CompareGrade_Incompatible);
        report.Incompatible(" and ", " - Incompatible Note Types");
        return 0;
    }
    if (number_ != preset->number_) {
        flags.set(CompareGrade_Incompatible);
        report.Incompatible(" and ", " - LocalPreset Number Differs");
        return 0;
    }
    // Type and number agree from here on. The later steps set further flags beside this one and do
    // not clear it, so Identical alone does not mean that no difference was found.
    flags.set(CompareGrade_Identical);
    int possible = kNameWeight;
    int matched = 0;
    if (GetName() == preset->GetName()) {
        matched += kNameWeight;
    } else {
        flags.set(CompareGrade_Functional);
        report.Warning(" - Names Differ");
    }
    possible += kFlagWeight;
    if (comprehensive_ == preset->comprehensive_) {
        matched += kFlagWeight;
    } else {
        flags.set(CompareGrade_Functional);
        report.Warning(" - Not Both Comprehensive");
    }
    CompareEntries(inputDisconnects_, preset->inputDisconnects_, Contains, matched, possible, flags,
                   report, " - Number Of Input Disconnects Differ");
    CompareEntries(switches_, preset->switches_, HoldsSwitch, matched, possible, flags, report,
                   " - Switches Differ");
    // possible is at least 30 from name and flag, so two empty presets divide without trouble and
    // can reach 100. Example: names differ, flags agree, one input disconnect and one switch are
    // walked and found: matched is 0 + 10 + 5 + 5 = 20, possible 40, result 50. The division drops
    // fractions.
    return matched * 100 / possible;
}

bool LocalPreset::AssertValid() const { return GetEntryCount() != 0; }

void LocalPreset::SetNumber(std::int32_t number) {
    if (number > 0) number_ = number;
}

bool LocalPreset::IsInputDisconnected(std::uint16_t input) const {
    return Contains(inputDisconnects_, input);
}

// An output disconnect occupies its output too: after AddOutputDisconnect(4), a switch 4 -> 7 is
// refused until the entry is gone, for example through RemoveOutput(4).
bool LocalPreset::CanAddSwitch(std::uint16_t output, std::uint16_t input) const {
    return !IsInputDisconnected(input) && switches_.count(output) == 0;
}

bool LocalPreset::AddSwitch(std::uint16_t output, std::uint16_t input) {
    if (IsInputDisconnected(input)) return false;
    // Output 0 asks for an input disconnect, which goes on the list and not into the map. The
    // check above has already turned away a listed input, so no duplicate arises.
    if (output == 0) {
        if (switches_.count(output) != 0) return false;
        inputDisconnects_.push_back(input);
        return true;
    }
    // A preset's switches mostly come in rising output order: the map
    // tries the end first.
    return switches_.try_emplace(output, input).second;
}

void LocalPreset::RemoveSwitch(std::uint16_t output, std::uint16_t input) {
    if (output == 0) {
        EraseFirst(inputDisconnects_, input);
        return;
    }
    // The input must match as well: with 4 -> 7 stored, removing 4 -> 8 changes nothing.
    // RemoveOutput erases the entry whatever its input.
    const auto it = switches_.find(output);
    if (it != switches_.end() && it->second == input) switches_.erase(it);
}

void LocalPreset::RemoveOutput(std::uint16_t output) { switches_.erase(output); }

void LocalPreset::RemoveInput(std::uint16_t input) {
    EraseFirst(inputDisconnects_, input);
    // Output disconnects are entries with input 0, so calling this with input 0 erases them too.
    erase_if(switches_, [input](const auto& entry) { return entry.second == input; });
}

void LocalPreset::AddInputDisconnect(std::uint16_t input) {
    // Must come before the append: it drops the switches to this input and an earlier listing, so
    // the input ends up listed once and switched nowhere.
    RemoveInput(input);
    inputDisconnects_.push_back(input);
}

// Overwrites, where AddSwitch would refuse: 4 -> 7 becomes 4 -> 0. The output keeps an entry, so
// GetInputForOutput then answers 0 and not -1.
void LocalPreset::AddOutputDisconnect(std::uint16_t output) { switches_[output] = 0; }

std::int32_t LocalPreset::GetOutputsForInput(std::uint16_t input,
                                             std::vector<std::uint16_t>& outputs) const {
    if (IsInputDisconnected(input)) return 0;
    std::int32_t count = 0;
    for (const auto& [output, in] : switches_) {
        if (in != input) continue;
        outputs.push_back(output);
        ++count;
    }
    return count == 0 ? -1 : count;
}

std::int32_t LocalPreset::GetInputForOutput(std::uint16_t output) const {
    const auto it = switches_.find(output);
    // Inputs are unsigned 16-bit values and the result is a signed 32-bit one, so -1 cannot be
    // mistaken for an input.
    return it == switches_.end() ? -1 : it->second;
}

void LocalPreset::GetSwitches(PresetSwitchMap& out) const {
    out.insert(switches_.begin(), switches_.end());
}

void LocalPreset::GetInputDisconnects(std::vector<std::uint16_t>& out) const {
    // Appends, so what the caller already had in out stays in front.
    out.insert(out.end(), inputDisconnects_.begin(), inputDisconnects_.end());
}

void LocalPreset::GetOutputDisconnects(std::vector<std::uint16_t>& out) const {
    for (const auto& [output, input] : switches_) {
        if (input == 0) out.push_back(output);
    }
}

void LocalPreset::Assign(const LocalPreset& other) {
    ConfigNode::SetName(other.GetName());
    // Goes through the setter's check: if other has a number below 1, this preset keeps its own
    // while the remaining fields are still taken over.
    SetNumber(other.number_);
    SetLabel(other.label_);
    comprehensive_ = other.comprehensive_;
    switches_ = other.switches_;
    inputDisconnects_ = other.inputDisconnects_;
}

// The record also carries a number, switches and input disconnects; none of them is taken over
// here.
void LocalPreset::SetNameAndLabel(const LocalPresetReport& record) {
    ConfigNode::SetName(EditedName(record.name, GetName()));
    SetLabel(record.label);
}

bool LocalPreset::IsEqual(const LocalPreset& other) const {
    if (GetName() != other.GetName() || comprehensive_ != other.comprehensive_ ||
        label_ != other.label_ || number_ != other.number_) {
        return false;
    }
    // Equal sizes, so that a preset that gained entries is not equal to its
    // earlier copy.
    if (switches_.size() != other.switches_.size() ||
        inputDisconnects_.size() != other.inputDisconnects_.size()) {
        return false;
    }
    // Looking up one side is enough once the sizes agree, because neither container repeats a key
    // or an input. The order of the disconnect list does not count: 3, 5 equals 5, 3.
    for (const auto& entry : switches_) {
        if (!HoldsSwitch(other.switches_, entry)) return false;
    }
    return std::all_of(
        inputDisconnects_.begin(), inputDisconnects_.end(),
        [&](std::uint16_t input) { return Contains(other.inputDisconnects_, input); });
}

}  // namespace qv
