// Comparing two models: the one-to-one mapping of their nodes and the
// comparisons by node type, root-node kind and address.

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "foundation/SourceFileIds.h"
#include "model/ConfigNode.h"
#include "model/Enclosure.h"
#include "model/IVirtualMatrix.h"
#include "model/ReportRecords.h"
#include "model/ZoModelError.h"
#include "modelaccess/ModelAccessTexts.h"
#include "modelaccess/ZoModel.h"

namespace qv {
namespace {

constexpr int kFile = SourceFile::ModelComparison;
// The lines of the location codes that users see in the comparison's
// messages.
constexpr int kSourceEmptyLine = 2600;
constexpr int kTargetEmptyLine = 2609;
constexpr int kNoMappingLine = 2697;
constexpr int kExtraInSourceLine = 2718;
constexpr int kExtraInTargetLine = 2729;
constexpr int kUnknownErrorLine = 2741;

// The line passed in is one of the fixed constants above, not the place of the call, so the codes
// that users see stay the same when this file is edited.
void Report(ExceptionAccumulator& errors, ZoModelError::ErrorType type, int line,
            const std::string& text, std::int32_t rating) {
    errors.Add(ZoModelError(type, MakeLocationCode(line, kFile), text, rating));
}

// The scores of the trial comparisons of two node lists, each pair compared
// once, on first demand, against a scratch accumulator and flag set.
class TrialScores {
public:
    // The lists are held by reference and must outlive this object. The score table starts with no
    // value in each of its source-times-target cells.
    TrialScores(const NodeList& source, const NodeList& target)
        : source_(source), target_(target), scores_(source.size() * target.size()) {}

    int Of(std::size_t s, std::size_t t) {
        // Row by source, column by target: with 3 targets, s = 2 and t = 1 give cell 7. An empty
        // optional means not yet compared, which a plain 0 could not say because 0 is a possible
        // score.
        std::optional<int>& score = scores_[s * target_.size() + t];
        if (!score) {
            // Trial errors and flags are dropped here. If they went to the caller's accumulator,
            // users would see messages about pairs that are never matched.
            ExceptionAccumulator scratch;
            CompareFlags flags;
            score = source_[s]->Compare(*target_[t], scratch, flags);
        }
        return *score;
    }

private:
    const NodeList& source_;
    const NodeList& target_;
    std::vector<std::optional<int>> scores_;
};

// The best candidate of one node in one pass.
class Best {
public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    // With ties counted, a later candidate of the same score (not 0) makes
    // the best ambiguous; without, the first of the highest score stays.
    explicit Best(bool countTies) : countTies_(countTies) {}

    // A higher score clears an earlier tie. With ties counted, offers of 5, 5, 7 end with the
    // third as winner, while 5, 7, 7 end with none; without counting, the first 7 wins.
    void Offer(std::size_t index, int score) {
        if (score > score_) {
            score_ = score;
            index_ = index;
            tied_ = false;
        } else if (countTies_ && score == score_ && score != 0) {
            tied_ = true;
        }
    }
    // The index of a unique best above 0, or kNone.
    std::size_t Winner() const { return index_ != kNone && !tied_ && score_ > 0 ? index_ : kNone; }

private:
    bool countTies_;
    std::size_t index_ = kNone;
    // Lies below the usual scores, so even a negative first offer is taken as the best so far;
    // Winner still refuses anything not above 0.
    int score_ = INT_MIN;
    bool tied_ = false;
};

// Two node lists, their paired marks, and the pairs found.
class Pairing {
public:
    Pairing(const NodeList& source, const NodeList& target)
        : source_(source),
          target_(target),
          scores_(source, target),
          sourcePaired_(source.size(), false),
          targetPaired_(target.size(), false) {}

    // Every unpaired node of one side looks for its best unpaired
    // counterpart on the other side.
    void PassFromSource(bool countTies) {
        // Pairs are marked as soon as they are found, so the order of the list matters: a later
        // node sees only the candidates that earlier ones left. A tied node stays unpaired and
        // waits for a later pass.
        for (std::size_t s = 0; s < source_.size(); ++s) {
            if (sourcePaired_[s]) continue;
            Best best(countTies);
            for (std::size_t t = 0; t < target_.size(); ++t) {
                if (!targetPaired_[t]) best.Offer(t, scores_.Of(s, t));
            }
            if (best.Winner() != Best::kNone) Pair(s, best.Winner());
        }
    }
    void PassFromTarget() {
        for (std::size_t t = 0; t < target_.size(); ++t) {
            if (targetPaired_[t]) continue;
            // Ties count here too, because the pass without them comes only after both sides have
            // looked for unique matches.
            Best best(true);
            for (std::size_t s = 0; s < source_.size(); ++s) {
                if (!sourcePaired_[s]) best.Offer(s, scores_.Of(s, t));
            }
            if (best.Winner() != Best::kNone) Pair(best.Winner(), t);
        }
    }

    std::size_t PairCount() const { return pairs_.size(); }

    // The pairs, then the unpaired nodes of the sides asked for, alone.
    void Fill(NodeMapping& mapping, bool unpairedSources, bool unpairedTargets) const {
        // Both nodes of a pair come from the indices kept in pairs_, in the order the passes found
        // them. Lone targets are added last but still end up at the front of the mapping, because
        // NodeMapping::Add puts them there.
        for (const auto& [s, t] : pairs_) mapping.Add(source_[s], target_[t]);
        if (unpairedSources) {
            for (std::size_t s = 0; s < source_.size(); ++s) {
                if (!sourcePaired_[s]) mapping.Add(source_[s], nullptr);
            }
        }
        if (unpairedTargets) {
            for (std::size_t t = 0; t < target_.size(); ++t) {
                if (!targetPaired_[t]) mapping.Add(nullptr, target_[t]);
            }
        }
    }

private:
    // The pair and both marks change together. A missing mark would let a later step use the same
    // node twice and break the one-to-one rule.
    void Pair(std::size_t s, std::size_t t) {
        pairs_.emplace_back(s, t);
        sourcePaired_[s] = true;
        targetPaired_[t] = true;
    }

    const NodeList& source_;
    const NodeList& target_;
    TrialScores scores_;
    std::vector<bool> sourcePaired_;
    std::vector<bool> targetPaired_;
    std::vector<std::pair<std::size_t, std::size_t>> pairs_;
};

// How the comparison of two node lists goes on after its first steps.
enum class Mapped { Pairs, BothEmpty, NoMapping };

// The first steps of comparing two node lists: bits 12 and 13 by the list
// lengths; two empty lists are identical; otherwise the one-to-one mapping,
// whose failure sets Incompatible.
Mapped MapLists(const NodeList& source, const NodeList& target, CompareFlags& flags,
                NodeMapping& mapping) {
    // Set before the mapping is tried, so the length difference stays in the flags even when the
    // mapping fails. With 2 source and 3 target nodes the result carries Subset.
    if (source.size() < target.size()) flags.set(CompareGrade_Subset);
    if (source.size() > target.size()) flags.set(CompareGrade_Superset);
    if (source.empty() && target.empty()) {
        flags.set(CompareGrade_Identical);
        return Mapped::BothEmpty;
    }
    if (!ZoModel::MapOneToOne(mapping, source, target)) {
        flags.set(CompareGrade_Incompatible);
        return Mapped::NoMapping;
    }
    return Mapped::Pairs;
}

// The pair's detailed comparison in CompareNodes: a node without counterpart
// is reported, and any error of the comparison becomes one report.
void ComparePair(const NodePair& pair, ExceptionAccumulator& errors, CompareFlags& flags) {
    if (pair.source == nullptr) {
        // fmt::runtime leaves the check of the text against its arguments to run time. A mismatch
        // throws a std::exception, which CompareNodes turns into the unknown-error report.
        Report(errors, ZoModelError::ErrorType_Compatibility_Warning, kExtraInSourceLine,
               fmt::format(fmt::runtime(texts::kExtraInSource), pair.target->GetName()),
               ErrorRating_Warning);
        // After a successful mapping only the longer list has lone nodes, so this repeats the flag
        // MapLists derived from the lengths, and lone nodes by themselves never set both Subset
        // and Superset.
        flags.set(CompareGrade_Subset);
    } else if (pair.target == nullptr) {
        Report(errors, ZoModelError::ErrorType_Compatibility_Warning, kExtraInTargetLine,
               fmt::format(fmt::runtime(texts::kExtraInTarget), pair.source->GetName()),
               ErrorRating_Warning);
        flags.set(CompareGrade_Superset);
    } else {
        pair.source->Compare(*pair.target, errors, flags);
    }
}

}  // namespace

// --- NodeMapping -------------------------------------------------------------------

void NodeMapping::Add(ConfigNode* source, ConfigNode* target) {
    // An entry with neither node would make callers dereference null, since they test one side and
    // then rely on the other.
    if (source == nullptr && target == nullptr) throw QvCodingError(QV_LOC(kFile));
    if (source == nullptr) {
        // Nodes without a source form a block at the front, and withoutSource_ is both its length
        // and the place of the next one. Adding (a, b), (null, c), (null, d) gives c, d, then a
        // with b, so lone targets keep their order.
        pairs_.insert(pairs_.begin() + static_cast<std::ptrdiff_t>(withoutSource_),
                      NodePair{source, target});
        ++withoutSource_;
    } else {
        pairs_.push_back(NodePair{source, target});
    }
}

void NodeMapping::Clear() {
    pairs_.clear();
    // Must be reset with the list: a leftover count would make the next insertion point lie past
    // the end of the empty vector.
    withoutSource_ = 0;
}

// --- The mapping and the flags -------------------------------------------------------

bool ZoModel::MapOneToOne(NodeMapping& mapping, const NodeList& source, const NodeList& target) {
    if (source.empty() && target.empty()) return true;
    Pairing pairing(source, target);
    // Unique matches go first because they take candidates away from ambiguous nodes. If s0 scores
    // 5 and 5 against t0 and t1, and s1 scores 9 and 1, s0 is tied and skipped, and s1 takes t0.
    // The target pass then finds s0 as the only one left for t1 and pairs them.
    pairing.PassFromSource(true);
    pairing.PassFromTarget();
    // Settles what is still ambiguous by list order. With two nodes on each side and every score
    // 5, the first two passes pair nothing; this one pairs s0 with t0 and s1 with t1. Scores of 0
    // or less remain unpaired.
    pairing.PassFromSource(false);
    // One empty list needs no pair: its side simply lacks every node of the
    // other.
    const std::size_t shorter = std::min(source.size(), target.size());
    // Success means that the shorter list is used up, so at most one side has nodes left over.
    // With 2 sources and 3 targets, 2 pairs are enough and the third target is added alone.
    if (pairing.PairCount() == shorter) {
        const bool sourceLonger = source.size() > pairing.PairCount();
        pairing.Fill(mapping, sourceLonger, !sourceLonger);
        return true;
    }
    // On failure the mapping is still filled, with the lone nodes of both sides, so a caller that
    // looks at it sees every node once.
    pairing.Fill(mapping, true, true);
    return false;
}

void ZoModel::NormalizeCompareFlags(CompareFlags& flags) {
    // Inclusion and Extension together contradict each other as a one-way relation, so both give
    // way to TypeQuantified, which then takes part in the ranking below.
    if (flags.test(CompareGrade_Inclusion) && flags.test(CompareGrade_Extension)) {
        for (CompareGrade grade : {CompareGrade_Inclusion, CompareGrade_Extension,
                                   CompareGrade_Virtual, CompareGrade_Functional,
                                   CompareGrade_Fundamental, CompareGrade_Identical}) {
            flags.reset(grade);
        }
        flags.set(CompareGrade_TypeQuantified);
    }
    // Each side has something the other lacks, so no ordering holds. The full reset also drops a
    // TypeQuantified set just above.
    if (flags.test(CompareGrade_Superset) && flags.test(CompareGrade_Subset)) {
        flags.reset();
        flags.set(CompareGrade_Incompatible);
    }
    // Only the worst grade stays; Identical is settled below.
    static constexpr CompareGrade kRanked[] = {CompareGrade_Incompatible,
                                               CompareGrade_TypeQuantified, CompareGrade_Virtual,
                                               CompareGrade_Functional, CompareGrade_Fundamental};
    bool worseFound = false;
    // Runs from worst to mildest: the first grade found stays and each later one is cleared.
    // Virtual, Functional and Fundamental together leave Virtual. Subset and Superset are not
    // ranked and stay beside the winner.
    for (CompareGrade grade : kRanked) {
        if (worseFound) {
            flags.reset(grade);
        } else if (flags.test(grade)) {
            worseFound = true;
        }
    }
    if (worseFound || flags.test(CompareGrade_Superset) || flags.test(CompareGrade_Subset)) {
        flags.reset(CompareGrade_Identical);
    }
}

// True only for a virtual matrix whose participants are all unreported, either in their own model
// or as the enclosure with the same QvNetID in the other. One reported participant is enough to
// keep the matrix in the comparison.
bool ZoModel::IsUnreportedVM(const ConfigNode& vm, const AbstractZoModel& other) {
    const auto* matrix = dynamic_cast<const IVirtualMatrix*>(&vm);
    if (matrix == nullptr) return false;
    ParticipantSet participants;
    matrix->GetParticipants(participants);
    // Needed because all_of is true for an empty set, which would drop a matrix without
    // participants from the comparison.
    if (participants.empty()) return false;
    NodeList frames;
    other.GetNodesByType(ConfigNodeType_Enclosure, frames);
    const auto unreported = [&](const Enclosure* frame) {
        if (frame->IsHardwareUnreported()) return true;
        return std::ranges::any_of(frames, [&](const ConfigNode* node) {
            const auto* counterpart = dynamic_cast<const Enclosure*>(node);
            return counterpart != nullptr && counterpart->GetQvNetID() == frame->GetQvNetID() &&
                   counterpart->IsHardwareUnreported();
        });
    };
    return std::ranges::all_of(participants, unreported);
}

// The names go into the message about a failed mapping, so a changed string changes what users
// read. Types not listed fall back to "Configuration".
const char* ZoModel::NodeKindName(ConfigNodeType type) {
    switch (type) {
        case ConfigNodeType_Signal: return "Signal";
        case ConfigNodeType_Enclosure: return "Enclosure";
        case ConfigNodeType_VirtualMatrix: return "VM";
        case ConfigNodeType_Bindable: return "Bindable";
        case ConfigNodeType_Controller: return "Controller";
        case ConfigNodeType_SerialPort: return "SerialPort";
        case ConfigNodeType_VirtualChannel: return "VirtualChannel";
        case ConfigNodeType_Participant: return "Participant";
        case ConfigNodeType_IOSlot: return "IOSlot";
        case ConfigNodeType_CenterSlot: return "CenterSlot";
        case ConfigNodeType_LocalPreset: return "LocalPreset";
        case ConfigNodeType_IOBoard: return "IOBoard";
        case ConfigNodeType_CenterBoard: return "CenterBoard";
        case ConfigNodeType_CPUBoard: return "CPUBoard";
        case ConfigNodeType_CPUSlot: return "CPUSlot";
        case ConfigNodeType_Matrix: return "Matrix";
        case ConfigNodeType_MSRVM: return "DSR VM";
        case ConfigNodeType_LoopingVM: return "APR VM";
        default: return "Configuration";
    }
}

// --- The comparisons -----------------------------------------------------------------

CompareFlags ZoModel::Compare(AbstractZoModel& other, ExceptionAccumulator& errors) {
    CompareFlags flags;
    if (IsEmpty() && other.IsEmpty()) {
        flags.set(CompareGrade_Identical);
        return flags;
    }
    // This model is the source side, so when it is empty it counts as a subset of the other. Both
    // one-sided cases return before any node comparison.
    if (IsEmpty()) {
        flags.set(CompareGrade_Subset);
        Report(errors, ZoModelError::ErrorType_Compatibility_Incompatible, kSourceEmptyLine,
               texts::kSourceModelEmpty, ErrorRating_Error);
        return flags;
    }
    if (other.IsEmpty()) {
        flags.set(CompareGrade_Superset);
        Report(errors, ZoModelError::ErrorType_Compatibility_Incompatible, kTargetEmptyLine,
               texts::kTargetModelEmpty, ErrorRating_Error);
        return flags;
    }
    // Bindable accessories, signals and meta VMs take no part.
    for (ConfigNodeType type :
         {ConfigNodeType_Enclosure, ConfigNodeType_VirtualMatrix, ConfigNodeType_Controller}) {
        // Each result is already normalized, but their union may not be: enclosures giving
        // Superset and controllers giving Subset meet only here. The call after the loop turns
        // that into Incompatible, and also clears an Identical that came from a type absent on
        // both sides.
        flags |= CompareNodes(other, errors, type);
    }
    NormalizeCompareFlags(flags);
    return flags;
}

CompareFlags ZoModel::CompareNodes(AbstractZoModel& other, ExceptionAccumulator& errors,
                                   ConfigNodeType type) {
    NodeList source;
    NodeList target;
    GetNodesByType(type, source);
    other.GetNodesByType(type, target);
    if (type == ConfigNodeType_VirtualMatrix) {
        // Both lists are filtered before MapLists, so a dropped matrix affects neither the length
        // flags nor the mapping. Each side is checked against the opposite model.
        std::erase_if(source, [&](const ConfigNode* vm) { return IsUnreportedVM(*vm, other); });
        std::erase_if(target, [&](const ConfigNode* vm) { return IsUnreportedVM(*vm, *this); });
    }
    CompareFlags flags;
    NodeMapping mapping;
    const Mapped mapped = MapLists(source, target, flags, mapping);
    if (mapped == Mapped::BothEmpty) return flags;
    if (mapped == Mapped::NoMapping) {
        Report(errors, ZoModelError::ErrorType_Compatibility_Incompatible, kNoMappingLine,
               fmt::format(fmt::runtime(texts::kNoOneToOneMapping), NodeKindName(type)),
               ErrorRating_Error);
        return flags;
    }
    // All pairs write into the same flags, so they are normalized once after the loop, when every
    // pair has added its grades.
    for (const NodePair& pair : mapping.Pairs()) {
        // A failure of one pair is reported and the next pair taken. Only
        // errors are caught: a cancel passes on.
        const auto unknown = [&errors] {
            Report(errors, ZoModelError::ErrorType_Compatibility_Incompatible, kUnknownErrorLine,
                   texts::kUnknownAnalysisError, ErrorRating_Error);
        };
        try {
            ComparePair(pair, errors, flags);
        } catch (const QvException&) {
            unknown();
        } catch (const std::exception&) {
            unknown();
        }
    }
    NormalizeCompareFlags(flags);
    return flags;
}

// Works like CompareNodes but is quieter: a failed mapping or a lone node shows only in the flags,
// without a message of its own. There is no filter for virtual matrices, and an exception from a
// pair's comparison leaves the function.
CompareFlags ZoModel::CompareByRootKind(AbstractZoModel& other, ExceptionAccumulator& errors,
                                        ZoCoreRootNode kind) {
    NodeList source;
    NodeList target;
    GetNodesByRootKind(kind, source);
    other.GetNodesByRootKind(kind, target);
    CompareFlags flags;
    NodeMapping mapping;
    if (MapLists(source, target, flags, mapping) != Mapped::Pairs) return flags;
    for (const NodePair& pair : mapping.Pairs()) {
        if (pair.source != nullptr && pair.target != nullptr) {
            pair.source->Compare(*pair.target, errors, flags);
        }
    }
    NormalizeCompareFlags(flags);
    return flags;
}

CompareFlags ZoModel::CompareByAddress(const ZoModel& other, ExceptionAccumulator& errors,
                                       std::uint32_t address) {
    CompareFlags flags;
    const ConfigNode* mine = FindNodeByAddress(address);
    const ConfigNode* theirs = other.FindNodeByAddress(address);
    // A node missing on either side, or on both, gives Incompatible without a message.
    if (mine == nullptr || theirs == nullptr) {
        flags.set(CompareGrade_Incompatible);
        return flags;
    }
    mine->Compare(*theirs, errors, flags);
    NormalizeCompareFlags(flags);
    return flags;
}

}  // namespace qv
