// Enclosure::Compare: how far another node agrees with an enclosure.

#include <string>
#include <vector>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/SourceFileIds.h"
#include "foundation/TextHelpers.h"
#include "model/Board.h"
#include "model/ComparisonReport.h"
#include "model/Enclosure.h"
#include "model/RootNode.h"
#include "model/SerialPort.h"
#include "model/Slot.h"

namespace qv {
namespace {

constexpr int kFile = SourceFile::EnclosureComparison;

constexpr const char* kPrefix = "Enclosure Comparison: ";
constexpr const char* kIncompatibleTypes = " - Incompatible Note Types";
constexpr const char* kAddressesDiffer = " - QvNetIDs Differ";
constexpr const char* kNamesDiffer = " - Names Differ";
constexpr const char* kPortCountsDiffer = " - Number of Serial Ports Differ ";
constexpr const char* kPortSettingsDiffer = " - SerialPort Settings Differ";
// The bracket opened here is closed by the endings below, which all start with "]"; SlotText puts
// the slot number between them.
constexpr const char* kSlot = " - IOSlot[";
constexpr const char* kTargetBoardNotPresent = "] Differ (Target Board Not Present)";
constexpr const char* kTargetBoardPresent = "] Differ (Target Board Present)";
constexpr const char* kBoardsNotTheSame = "] Boards Are Not The Same";
constexpr const char* kBoardsIncompatible = "] Boards Incompatible";
constexpr const char* kBoundDeviceCountsDiffer = " - The Number Of Bound Devices Differ";
constexpr const char* kBoundDeviceTypesDiffer = " - Bound Device Types Differ";

// The weights of the checks; a check that agrees in part scores less than
// its weight.
constexpr int kAddressWeight = 100;
constexpr int kNameWeight = 10;
constexpr int kSlotWeight = 10;
// This score and the next three are partial marks out of kSlotWeight, so they must stay below it:
// UnreportedDifferences sees a difference only where score falls short of total.
constexpr int kTargetBoardMissingScore = 2;
constexpr int kTargetSlotEmptyScore = 5;
constexpr int kCompatibleBoardScore = 9;
constexpr int kBoardTextsDifferScore = 6;
constexpr int kBoundDevicesWeight = 10;
constexpr int kPortCountWeight = 25;
constexpr int kPortWeight = 5;
// Partial mark out of kPortWeight, for a port whose comparison is graded Functional.
constexpr int kPortNamesDifferScore = 3;

// The report of one comparison, with the slot texts.
class Differences : public ComparisonReport {
public:
    Differences(const Enclosure& self, const ConfigNode& other, ExceptionAccumulator& errors)
        : ComparisonReport(kPrefix, self, other, errors, kFile) {}

    // Builds the text for one slot; slot 3 with kBoardsIncompatible gives " - IOSlot[3] Boards
    // Incompatible".
    std::string SlotText(std::int32_t slot, const char* ending) const {
        return Text(kSlot + DecimalString(slot) + ending);
    }
};

// Returns the score 0, so that Compare can flag, report and leave in one statement.
int Refuse(const Differences& differences, CompareFlags& flags) {
    flags.set(CompareGrade_Incompatible);
    differences.Incompatible(differences.Text(kIncompatibleTypes, " and "));
    return 0;
}

// The root-node kind of a bound device; -1 for a node that has none.
std::int32_t KindOf(const ConfigNode* node) {
    const auto* root = dynamic_cast<const RootNode*>(node);
    // All nodes that are not root nodes share -1, so CompareBoundDevices counts them as one kind.
    return root ? root->GetRootNodeType() : -1;
}

}  // namespace

// Returns the percentage of the weights reached, from 0 to 100. The total grows with each check
// that applies, so an enclosure with more slots or ports gives each single difference less effect.
int Enclosure::Compare(const ConfigNode& other, ExceptionAccumulator& errors,
                       CompareFlags& flags) const {
    const Differences differences(*this, other, errors);
    // Only this enclosure is validated here, before any of its data is compared.
    if (!AssertValid()) {
        flags.set(CompareGrade_Incompatible);
        differences.NotValid();
        return 0;
    }
    const auto* enclosure = other.GetNodeType() == ConfigNodeType_Enclosure
                                ? dynamic_cast<const Enclosure*>(&other)
                                : nullptr;
    // A node of another type leaves the pointer null, which must be tested before the root-node
    // types are read. Past this point both sides are the same type of enclosure, which the slot
    // comparison relies on.
    if (enclosure == nullptr || enclosure->GetRootNodeType() != GetRootNodeType()) {
        return Refuse(differences, flags);
    }

    flags.set(CompareGrade_Identical);
    // With only address and name counted the total is 110: a differing name gives 100 * 100 / 110
    // = 90, a differing address 10 * 100 / 110 = 9.
    int total = kAddressWeight;
    int score = 0;
    if (GetQvNetID() == enclosure->GetQvNetID()) {
        score += kAddressWeight;
    } else {
        flags.set(CompareGrade_Fundamental);
        differences.Warning(differences.Text(kAddressesDiffer));
    }
    total += kNameWeight;
    if (GetName() == enclosure->GetName()) {
        score += kNameWeight;
    } else {
        flags.set(CompareGrade_Functional);
        differences.Warning(differences.Text(kNamesDiffer));
    }

    // What the device does not report is no difference: the verification
    // names it instead (UnreportedDifferences).
    if (IsHardwareUnreported() || enclosure->IsHardwareUnreported()) return score * 100 / total;

    // Each part adds its own weights to total and what it reached to score, so both must be passed
    // on from part to part.
    CompareIOSlots(*enclosure, errors, flags, total, score);
    CompareBoundDevices(*enclosure, errors, flags, total, score);
    CompareSerialPorts(*enclosure, errors, flags, total, score);
    // With two slots and one port the total is 110 + 20 + 10 + 30 = 170. If only the other side
    // has a board in one slot, the score is 162 and the result 95. The division rounds down, so
    // anything short of full marks stays below 100.
    return score * 100 / total;
}

void Enclosure::CompareSerialPorts(const Enclosure& other, ExceptionAccumulator& errors,
                                   CompareFlags& flags, int& total, int& score) const {
    const Differences differences(*this, other, errors);
    total += kPortCountWeight;
    const std::int32_t ports = GetSerialPortCount();
    // Differing counts cost the 25 points, and no port is compared or added to the total.
    if (ports != other.GetSerialPortCount()) {
        flags.set(CompareGrade_Virtual);
        differences.Incompatible(differences.Text(kPortCountsDiffer));
    } else {
        score += kPortCountWeight;
        for (std::int32_t n = 1; n <= ports; ++n) {
            total += kPortWeight;
            const SerialPort* mine = GetSerialPort(n);
            const SerialPort* theirs = other.GetSerialPort(n);
            if (mine == nullptr || theirs == nullptr) break;
            // The port's own texts end in this scratch accumulator; the report gets at most one
            // general text per port.
            ExceptionAccumulator scratch;
            CompareFlags found;
            mine->Compare(*theirs, scratch, found);
            // Tested first, so a Virtual difference earns nothing whatever other grades the port
            // comparison has set.
            if (found.test(CompareGrade_Virtual)) {
                flags.set(CompareGrade_Virtual);
                differences.Incompatible(differences.Text(kPortSettingsDiffer));
            } else if (found.test(CompareGrade_Identical)) {
                score += kPortWeight;
                flags.set(CompareGrade_Identical);
            } else if (found.test(CompareGrade_Functional)) {
                score += kPortNamesDifferScore;
                flags.set(CompareGrade_Functional);
                differences.Warning(differences.Text(kPortSettingsDiffer));
            } else {
                flags.set(CompareGrade_Incompatible);
                differences.Incompatible(differences.Text(kPortSettingsDiffer));
            }
        }
    }
}

// Runs the same three checks that Compare skips for unreported hardware. It does not check the
// enclosure type itself, so the caller must pass an enclosure of the same type.
Enclosure::UnreportedParts Enclosure::UnreportedDifferences(const Enclosure& other) const {
    // Each part compared on its own, its texts dropped: a part differs when
    // it scores less than its weight.
    const auto differs = [&](void (Enclosure::*part)(const Enclosure&, ExceptionAccumulator&,
                                                     CompareFlags&, int&, int&) const) {
        // Flags and sums start afresh for each part, so a difference in one part cannot show up in
        // another.
        ExceptionAccumulator scratch;
        CompareFlags flags;
        int total = 0;
        int score = 0;
        (this->*part)(other, scratch, flags, total, score);
        // Any partial mark counts as a difference: a single slot with a compatible board scores 9
        // of 10. A part with nothing to weigh, such as no slots, has 0 of 0 and does not differ.
        return score < total;
    };
    UnreportedParts parts;
    parts.serialPorts = differs(&Enclosure::CompareSerialPorts);
    parts.boards = differs(&Enclosure::CompareIOSlots);
    parts.boundDevices = differs(&Enclosure::CompareBoundDevices);
    return parts;
}

void Enclosure::CompareIOSlots(const Enclosure& other, ExceptionAccumulator& errors,
                               CompareFlags& flags, int& total, int& score) const {
    const Differences differences(*this, other, errors);
    const std::int32_t slots = GetSlotCount();
    // All slots of this enclosure are weighed up front, so those beyond the other's last slot
    // lower the result: 4 slots against 2 reach at most 20 of 40.
    total += kSlotWeight * slots;
    for (std::int32_t n = 1; n <= slots && n <= other.GetSlotCount(); ++n) {
        const IOSlot* mine = GetSlot(n);
        const IOSlot* theirs = other.GetSlot(n);
        if (mine == nullptr || theirs == nullptr) continue;
        if (mine->IsEmpty() && theirs->IsEmpty()) {
            score += kSlotWeight;
        } else if (mine->IsEmpty()) {
            // Only the other side has a board: 2 of 10 points.
            flags.set(CompareGrade_Inclusion).set(CompareGrade_Functional);
            score += kTargetBoardMissingScore;
            differences.Warning(differences.SlotText(n, kTargetBoardNotPresent));
        } else if (theirs->IsEmpty()) {
            // Only this side has a board, which costs less than the reverse case: 5 of 10 points.
            flags.set(CompareGrade_Extension).set(CompareGrade_Functional);
            score += kTargetSlotEmptyScore;
            differences.Warning(differences.SlotText(n, kTargetBoardPresent));
        } else if (mine->GetBoardId() == theirs->GetBoardId()) {
            score += kSlotWeight;
        } else {
            // The slots hold the prototypes of their ids for the enclosure
            // type, which is the same on both sides.
            ExceptionAccumulator scratch;
            CompareFlags found;
            mine->GetBoard()->Compare(*theirs->GetBoard(), scratch, found);
            // The order decides the score when the board comparison sets several grades:
            // Fundamental gives 9, then Functional 6, then Incompatible nothing.
            if (found.test(CompareGrade_Fundamental)) {
                score += kCompatibleBoardScore;
                flags.set(CompareGrade_Fundamental);
                differences.Warning(differences.SlotText(n, kBoardsNotTheSame));
            } else if (found.test(CompareGrade_Functional)) {
                score += kBoardTextsDifferScore;
                flags.set(CompareGrade_Functional);
                differences.Warning(differences.SlotText(n, kBoardsNotTheSame));
            } else if (found.test(CompareGrade_Incompatible)) {
                flags.set(CompareGrade_Incompatible);
                differences.Incompatible(differences.SlotText(n, kBoardsIncompatible));
            }
        }
    }
}

// Compares how many devices of each kind are bound, whatever their order; names and addresses of
// the devices play no part.
void Enclosure::CompareBoundDevices(const Enclosure& other, ExceptionAccumulator& errors,
                                    CompareFlags& flags, int& total, int& score) const {
    const Differences differences(*this, other, errors);
    std::vector<ConfigNode*> mine;
    std::vector<ConfigNode*> theirs;
    GetChildren(mine);
    other.GetChildren(theirs);
    total += kBoundDevicesWeight;
    if (mine.size() != theirs.size()) {
        flags.set(CompareGrade_Virtual);
        differences.Incompatible(differences.Text(kBoundDeviceCountsDiffer));
        return;
    }
    // Granted in advance and taken back at the first kind that differs; two enclosures without
    // bound devices keep it.
    score += kBoundDevicesWeight;
    const auto count = [](const std::vector<ConfigNode*>& devices, std::int32_t kind) {
        std::size_t n = 0;
        for (const ConfigNode* device : devices) n += KindOf(device) == kind ? 1 : 0;
        return n;
    };
    // Walking this side alone is enough: the sizes are equal, so if each kind found here occurs
    // equally often there, no room is left for another kind. Kinds 3, 3, 5 against 3, 5, 5 fail at
    // once, with two against one of kind 3.
    for (const ConfigNode* device : mine) {
        const std::int32_t kind = KindOf(device);
        if (count(mine, kind) != count(theirs, kind)) {
            flags.set(CompareGrade_Virtual);
            score -= kBoundDevicesWeight;
            differences.Incompatible(differences.Text(kBoundDeviceTypesDiffer));
            // Without this return the weight would be taken off again for each further device
            // whose kind differs.
            return;
        }
    }
}

}  // namespace qv
