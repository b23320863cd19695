// VirtualMatrix::Compare: how far another node agrees with a virtual matrix.

#include <algorithm>
#include <string>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/SourceFileIds.h"
#include "foundation/TextHelpers.h"
#include "model/ComparisonReport.h"
#include "model/Enclosure.h"
#include "model/LocalPreset.h"
#include "model/Matrix.h"
#include "model/VirtualChannel.h"
#include "model/VirtualMatrix.h"
#include "model/ZoSignal.h"

namespace qv {
namespace {

constexpr int kFile = SourceFile::VirtualMatrixComparison;

constexpr const char* kPrefix = "VirtualMatrix Comparison: ";
constexpr const char* kIncompatibleTypes = " - Incompatible Note Types";
constexpr const char* kNumbersDiffer = " - VM Numbers Differ";
constexpr const char* kWidthsDiffer = " - VM Widths Differ";
constexpr const char* kParticipantsDiffer = " - Number of Participant Enclosures Differ";
constexpr const char* kAssociationsDiffer = " - Signal Matrix Associations are not Compatible ";
constexpr const char* kNamesDiffer = " - Names Differ";
constexpr const char* kPresetCountsDiffer = " - Number Of Local Presets Differ";
constexpr const char* kPresetNumbersDiffer = " - Local Presets Numbers Differ";

// The weights of the checks, and the fixed answers of the checks that end a
// comparison early.
constexpr int kNumberWeight = 25;
constexpr int kWidthWeight = 25;
constexpr int kParticipantWeight = 25;
constexpr int kNameWeight = 10;
constexpr int kChannelWeight = 10;
constexpr int kChannelDiffersScore = 9;
constexpr int kChannelNamesDifferScore = 8;
constexpr int kPresetWeight = 5;
// Scales a preset's own result, taken as out of 100, to its weight: 100 / 5 gives 20, so a result
// of 100 scores 5 and one of 85 scores 4. The weight must divide 100 evenly; 30 would give a
// divisor of 3, and a full result would then score 33.
constexpr int kPresetScoreDivisor = 100 / kPresetWeight;
// The early answers are fixed codes, not percentages. 1 is used for differing numbers and for
// differing associations, so the error text is what tells those two apart.
constexpr int kNumbersDifferAnswer = 1;
constexpr int kNarrowerAnswer = 2;
constexpr int kWiderAnswer = 3;
constexpr int kParticipantsDifferAnswer = 4;
constexpr int kAssociationsDifferAnswer = 1;

// The report of one comparison: errors join the names with " and ",
// warnings with " > ".
class Differences : public ComparisonReport {
public:
    Differences(const ConfigNode& self, const ConfigNode& other, ExceptionAccumulator& errors)
        : ComparisonReport(kPrefix, self, other, errors, kFile) {}

    void Incompatible(const std::string& suffix, const char* separator = " and ") const {
        // The base class must be named here: this method hides the inherited one, and an
        // unqualified call would find itself and recurse without end.
        ComparisonReport::Incompatible(Text(suffix, separator));
    }
    void Warning(const std::string& suffix) const { ComparisonReport::Warning(Text(suffix)); }
};

// The grade that a scratch comparison leaves once normalized: the worst one
// set, or -1 for none.
int WorstGrade(CompareFlags flags) {
    // The set was passed by value, so normalizing it leaves the caller's flags as they were.
    ConfigNode::NormalizeCompareFlags(flags);
    // Ordered from worst to best, so the first hit is the answer. Inclusion and Extension are not
    // looked for; a set left with just those gives -1.
    for (CompareGrade grade : {CompareGrade_Incompatible, CompareGrade_TypeQuantified,
                               CompareGrade_Virtual, CompareGrade_Functional,
                               CompareGrade_Fundamental, CompareGrade_Identical}) {
        if (flags.test(grade)) return grade;
    }
    return -1;
}

// Judges by the grade alone and drops the errors. Most pairs tried by AssociationsAgree may well
// differ, and such misses must not reach the caller's report or flags.
bool SameSignal(const ZoSignal& mine, const ZoSignal& theirs) {
    ExceptionAccumulator scratch;
    CompareFlags found;
    mine.Compare(theirs, scratch, found);
    return WorstGrade(found) == CompareGrade_Identical;
}

// Whether every signal of self that finds the same signal in other is
// associated alike there: a matrix of an enclosure of the same kind on the
// same signal path, the same flag word, and the same VM flags. A counterpart
// without a matrix does not agree.
bool AssociationsAgree(const VirtualMatrix& self, const VirtualMatrix& other) {
    for (const auto& [signal, matrix] : self.GetSignalMatrixMap()) {
        for (const auto& [theirSignal, theirMatrix] : other.GetSignalMatrixMap()) {
            // Pairs of different signals are skipped, so a signal without a counterpart is no
            // disagreement. With no signal in common, or an empty map, the answer is true and the
            // VM flags are not compared at all.
            if (!SameSignal(*signal, *theirSignal)) continue;
            if (matrix == nullptr || theirMatrix == nullptr) return false;
            const Enclosure* enclosure = matrix->GetEnclosure();
            const Enclosure* theirEnclosure = theirMatrix->GetEnclosure();
            // The null tests must come first, since && then stops before an enclosure is
            // dereferenced. Each matrix looks up the flag word with its own signal object, not
            // with the counterpart's.
            const bool agree =
                enclosure != nullptr && theirEnclosure != nullptr &&
                enclosure->GetRootNodeType() == theirEnclosure->GetRootNodeType() &&
                matrix->GetSignalPath() == theirMatrix->GetSignalPath() &&
                self.GetSignalPMFlags(signal) == other.GetSignalPMFlags(theirSignal) &&
                self.GetFlags() == other.GetFlags();
            if (!agree) return false;
        }
    }
    return true;
}

// One direction of CompareChannels; false at an incompatible channel.
bool CompareDirection(const VirtualMatrix& self, const VirtualMatrix& other,
                      ChannelDirection direction, const Differences& differences,
                      CompareFlags& flags, int& total, int& score) {
    const bool source = direction == ChannelDirection::Source;
    const std::string kind = source ? "Source" : "Destination";
    const std::uint16_t mine = self.NextFreeChannelNumber(direction);
    const std::uint16_t theirs = other.NextFreeChannelNumber(direction);
    if (mine != theirs) {
        flags.set(mine > theirs ? CompareGrade_Inclusion : CompareGrade_Extension);
        differences.Warning(" - Number Of " + kind + " Channels Differ");
    }
    // Channels are numbered from 1, and only numbers below both next free numbers are compared.
    // With 5 and 3 these are channels 1 and 2; the surplus costs no points because it never enters
    // total.
    const std::uint16_t end = std::min(mine, theirs);
    for (std::uint16_t number = 1; number < end; ++number) {
        // Added before the outcome is known, so an incompatible channel still lowers the ratio.
        total += kChannelWeight;
        const VirtualChannel* channel = self.GetChannel(direction, number);
        const VirtualChannel* theirChannel = other.GetChannel(direction, number);
        // Keeps the channel's own errors and flags away from the caller, who gets at most one line
        // per channel. If either channel is missing, found stays empty and the default branch
        // below is taken.
        ExceptionAccumulator scratch;
        CompareFlags found;
        if (channel != nullptr && theirChannel != nullptr) {
            channel->Compare(*theirChannel, scratch, found);
        }
        const std::string channelText = " - " + kind + " Channel#" + DecimalString(number);
        switch (WorstGrade(found)) {
            case CompareGrade_Identical:
                score += kChannelWeight;
                break;
            // Fundamental costs one point of ten and Functional two. Neither grade is copied to
            // flags; the warning and the score are the only trace.
            case CompareGrade_Fundamental:
                score += kChannelDiffersScore;
                differences.Warning(channelText + " Differ");
                break;
            case CompareGrade_Functional:
                score += kChannelNamesDifferScore;
                differences.Warning(channelText + " Differ");
                break;
            // Takes Incompatible, TypeQuantified, Virtual and -1. Returning false also keeps
            // CompareChannels from going on to the destination channels after a source failure.
            default:
                flags.set(CompareGrade_Incompatible);
                differences.Incompatible(channelText + " Incompatible", " > ");
                return false;
        }
    }
    return true;
}

// Multiplies before dividing, as score / total would truncate to 0 for any partial match. The zero
// test covers a caller whose total is still empty.
int Ratio(int score, int total) { return total == 0 ? 0 : score * 100 / total; }

}  // namespace

// Runs the checks from decisive to minor. A wrong type, number, width, participant count or
// association returns at once with a fixed answer; names, channels and presets then only shift the
// ratio of score to total. Grades collect in flags and texts in errors along the way.
int VirtualMatrix::Compare(const ConfigNode& other, ExceptionAccumulator& errors,
                           CompareFlags& flags) const {
    const Differences differences(*this, other, errors);
    // The comparison needs every signal's matrix; channels and presets are
    // compared as they stand.
    const bool associated = std::all_of(signalMatrixMap_.begin(), signalMatrixMap_.end(),
                                        [](const auto& entry) { return entry.second != nullptr; });
    // An empty map passes, so a matrix without signals is still compared.
    if (!associated) {
        flags.set(CompareGrade_Incompatible);
        differences.NotValid();
        return 0;
    }
    const auto* vm = other.GetNodeType() == ConfigNodeType_VirtualMatrix
                         ? dynamic_cast<const VirtualMatrix*>(&other)
                         : nullptr;
    if (vm == nullptr || vm->GetRootNodeType() != GetRootNodeType()) {
        flags.set(CompareGrade_Incompatible);
        differences.Incompatible(kIncompatibleTypes);
        return 0;
    }
    // Set only after the exits for incompatible nodes. Later checks add worse grades beside it, so
    // a reader must look for the worst grade first, as WorstGrade does.
    flags.set(CompareGrade_Identical);

    if (GetNumber() != vm->GetNumber()) {
        flags.set(CompareGrade_TypeQuantified);
        differences.Incompatible(kNumbersDiffer);
        return kNumbersDifferAnswer;
    }
    int total = kNumberWeight;
    int score = 0;
    if (GetSignalCount() != vm->GetSignalCount()) {
        const bool narrower = GetSignalCount() < vm->GetSignalCount();
        flags.set(narrower ? CompareGrade_Inclusion : CompareGrade_Extension);
        flags.set(CompareGrade_TypeQuantified);
        differences.Incompatible(kWidthsDiffer);
        return narrower ? kNarrowerAnswer : kWiderAnswer;
    }
    score += kWidthWeight;
    total += kParticipantWeight;
    if (GetParticipantCount() != vm->GetParticipantCount()) {
        flags.set(CompareGrade_TypeQuantified);
        differences.Incompatible(kParticipantsDiffer);
        return kParticipantsDifferAnswer;
    }
    score += kParticipantWeight;
    if (!AssociationsAgree(*this, *vm)) {
        flags.set(CompareGrade_TypeQuantified);
        differences.Incompatible(kAssociationsDiffer);
        return kAssociationsDifferAnswer;
    }
    total += kNameWeight;
    // The first check that does not end the comparison. At this point score is 50 and total 60, so
    // a differing name alone gives 5000 / 60 = 83.
    if (GetName() != vm->GetName()) {
        flags.set(CompareGrade_Functional);
        differences.Warning(kNamesDiffer);
    } else {
        score += kNameWeight;
    }
    // The results of both calls are dropped; what counts is the running total and score, passed by
    // reference. After an incompatible channel the presets are therefore still compared, and flags
    // carries the Incompatible grade.
    CompareChannels(*this, *vm, errors, flags, total, score);
    CompareLocalPresets(*this, *vm, errors, flags, total, score);
    // With two identical channels and one identical preset, total is 60 + 20 + 5 = 85 and the
    // answer 100; a differing name makes it 75 of 85, or 88.
    return Ratio(score, total);
}

int VirtualMatrix::CompareChannels(const VirtualMatrix& self, const VirtualMatrix& other,
                                   ExceptionAccumulator& errors, CompareFlags& flags, int& total,
                                   int& score) {
    const Differences differences(self, other, errors);
    for (ChannelDirection direction : {kSource, kDestination}) {
        if (!CompareDirection(self, other, direction, differences, flags, total, score)) return 0;
    }
    // Covers whatever total and score held on entry, not the channels alone.
    return Ratio(score, total);
}

int VirtualMatrix::CompareLocalPresets(const VirtualMatrix& self, const VirtualMatrix& other,
                                       ExceptionAccumulator& errors, CompareFlags& flags,
                                       int& total, int& score) {
    const Differences differences(self, other, errors);
    const std::size_t mine = self.GetLocalPresets().size();
    const std::size_t theirs = other.GetLocalPresets().size();
    if (mine != theirs) {
        flags.set(mine < theirs ? CompareGrade_Inclusion : CompareGrade_Extension);
        differences.Warning(kPresetCountsDiffer);
    }
    // The shorter list (the other's when both are as long) is walked, and
    // each of its presets compares itself with its namesake by number.
    const bool walkMine = mine < theirs;
    const VirtualMatrix& walked = walkMine ? self : other;
    const VirtualMatrix& looked = walkMine ? other : self;
    for (const auto& preset : walked.GetLocalPresets()) {
        total += kPresetWeight;
        const LocalPreset* counterpart = looked.GetLocalPreset(preset->GetNumber());
        // A missing namesake costs its full 5 points, but the walk goes on to the remaining
        // presets.
        if (counterpart == nullptr) {
            flags.set(CompareGrade_Virtual);
            differences.Incompatible(kPresetNumbersDiffer, " > ");
        } else {
            // Unlike a channel, a preset writes straight into the caller's errors and flags.
            score += preset->Compare(*counterpart, errors, flags) / kPresetScoreDivisor;
        }
    }
    return Ratio(score, total);
}

}  // namespace qv
