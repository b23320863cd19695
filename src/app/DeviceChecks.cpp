/*
 * Checks the devices on the network against a model by asking them through an IDeviceProbe. The
 * whole-model checks gather nodes by type, call the step callback before each one and hand it to
 * the matching single-node check, which leaves its error in the caller's accumulator and answers
 * false. Walks and single-node checks open probe scopes of their own, so a single check works
 * alone as well as nested in a walk. The ASPI check also writes to the model: a factor the
 * enclosure accepts is stored there.
 */
#include "app/DeviceChecks.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "app/ConfigureTexts.h"
#include "devices/requests/QvNetQuery.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "hwdb/HardwareDatabase.h"
#include "model/BindTarget.h"
#include "model/BindableNode.h"
#include "model/Board.h"
#include "model/Enclosure.h"
#include "model/EnclosureError.h"
#include "model/Halvex.h"
#include "model/Quillet.h"
#include "modelaccess/ZoModel.h"

namespace qv {
namespace {

namespace T = ConfigureText;

// Pads to at least six hex digits and cuts nothing: 26 becomes 0x00001a, and a wider value keeps
// all its digits.
std::string HexAddress(std::uint32_t value) { return fmt::format("0x{:06x}", value); }

void AddCheckError(ExceptionAccumulator& errors, const std::string& text) {
    errors.Add(QvError(text.c_str(), ErrorClass_UnknownQvError, 0, 0, 0, ErrorRating_Error));
}

// Only the lifetime of the query object counts here. The probe's calls each make a QvNetQuery of
// their own and never reach into the scope.
class QueryScope : public IDeviceProbe::Scope {
    QvNetQuery query_;
};

// Runs the check on every node of the type, also after a failure.
template <class Check>
bool CheckEvery(ZoModel& model, ConfigNodeType type, Check check) {
    // The list is complete before the first check runs. Null entries are passed over, and a type
    // without nodes passes.
    NodeList nodes;
    model.GetNodesByType(type, nodes);
    bool passed = true;
    for (ConfigNode* node : nodes) {
        if (node != nullptr && !check(*node)) passed = false;
    }
    return passed;
}

// The most connectors a board of the prototype brings to one matrix.
std::int32_t BoardCapacity(const IOBoard& board) {
    // The larger of the two products, not their sum: 4 inputs with 8 connectors each and 2 outputs
    // with 8 each give max(32, 16) = 32.
    return std::max(board.GetInputCount() * board.GetConnectorsPerInput(),
                    board.GetOutputCount() * board.GetConnectorsPerOutput());
}

}  // namespace

// --- The query layer's form ----------------------------------------------------------------

std::unique_ptr<IDeviceProbe::Scope> QvNetDeviceProbe::OpenScope() {
    return std::make_unique<QueryScope>();
}

bool QvNetDeviceProbe::Ping(ExceptionAccumulator& errors, std::uint32_t qvNetId,
                            std::chrono::milliseconds timeout) {
    QvNetQuery query;
    return query.Ping(errors, qvNetId, timeout);
}

bool QvNetDeviceProbe::GetIOBoardTable(ExceptionAccumulator& errors, std::uint32_t qvNetId,
                                       std::vector<std::uint16_t>& boardIds) {
    QvNetQuery query;
    return query.GetIOBoardInfo(errors, qvNetId, 0, boardIds);
}

bool QvNetDeviceProbe::GetASPIConversionFactor(ExceptionAccumulator& errors,
                                               std::uint32_t qvNetId, std::uint8_t& factor) {
    QvNetQuery query;
    return query.GetASPIConversionFactor(errors, qvNetId, factor);
}

// --- The checks ----------------------------------------------------------------------------

std::uint32_t DeviceAddressOf(const ConfigNode& node) {
    // The bindable form is tried first, so its ID wins if a node is both. CheckDeviceResponding
    // and CheckMRSPI treat an address of 0 as a failure.
    if (const auto* bindable = dynamic_cast<const BindableNode*>(&node)) {
        return bindable->GetQvNetID();
    }
    if (const auto* target = dynamic_cast<const BindTarget*>(&node)) return target->GetQvNetID();
    return 0;
}

template <class Check>
bool DeviceChecks::StepThroughEvery(ZoModel& model, ConfigNodeType type, Check check) {
    return CheckEvery(model, type, [&](ConfigNode& node) {
        // The step comes before the question. If it throws, this node is not asked, the exception
        // leaves the walk and the remaining nodes stay unvisited.
        if (step_) step_();
        return check(node);
    });
}

// With 2 enclosures, 3 bindable nodes and 1 controller the result is 3 * 2 + 3 + 1 = 10.
// Enclosures that the MRSPI or ASPI check passes over still count, because the step is taken
// before their kind is looked at.
int DeviceChecks::CountSteps(ZoModel& model) {
    const auto count = [&](ConfigNodeType type) {
        NodeList nodes;
        model.GetNodesByType(type, nodes);
        return static_cast<int>(nodes.size());
    };
    // Every enclosure is asked three times: responding, MRSPI, ASPI.
    return 3 * count(ConfigNodeType_Enclosure) + count(ConfigNodeType_Bindable) +
           count(ConfigNodeType_Controller);
}

bool DeviceChecks::CheckSystemDevices(ExceptionAccumulator& errors, ZoModel& model) {
    return AreAllDevicesResponding(errors, model) && CheckAllMRSPI(errors, model) &&
           CheckAllASPI(errors, model);
}

bool DeviceChecks::AreAllDevicesResponding(ExceptionAccumulator& errors, ZoModel& model) {
    const auto scope = probe_.OpenScope();
    bool passed = true;
    for (ConfigNodeType type :
         {ConfigNodeType_Enclosure, ConfigNodeType_Bindable, ConfigNodeType_Controller}) {
        // A failing type only clears the flag, so the types after it are still walked and one run
        // can report silent devices of all three.
        if (!StepThroughEvery(model, type,
                              [&](ConfigNode& node) { return CheckDeviceResponding(errors, node); })) {
            passed = false;
        }
    }
    return passed;
}

bool DeviceChecks::CheckDeviceResponding(ExceptionAccumulator& errors, const ConfigNode& node) {
    const auto scope = probe_.OpenScope();
    const std::uint32_t address = DeviceAddressOf(node);
    // Address 0 skips the ping and is reported as 0x000000. After a failed ping the accumulator
    // holds two errors: the probe's own and the one added below, which names the node.
    if (address != 0 && probe_.Ping(errors, address, pingTimeout_)) return true;
    AddCheckError(errors, std::string(T::kDeviceAtAddress) + HexAddress(address) + ", " +
                              node.GetName() + T::kNotResponding);
    return false;
}

bool DeviceChecks::CheckAllMRSPI(ExceptionAccumulator& errors, ZoModel& model) {
    const auto scope = probe_.OpenScope();
    return StepThroughEvery(model, ConfigNodeType_Enclosure,
                            [&](ConfigNode& node) { return CheckMRSPI(errors, node); });
}

bool DeviceChecks::CheckMRSPI(ExceptionAccumulator& errors, ConfigNode& node) {
    const auto scope = probe_.OpenScope();
    auto* enclosure = dynamic_cast<Enclosure*>(&node);
    // Anything but a Saberin enclosure passes without being asked, so the walk can hand over every
    // enclosure it finds.
    if (enclosure == nullptr || enclosure->GetRootNodeType() != ZoCoreRootNode_Saberin) {
        return true;
    }
    const std::uint32_t address = enclosure->GetQvNetID();
    if (address == 0) {
        errors.Add(EnclosureError(enclosure, EnclosureError::ErrorType_InvalidQvNetID, 0));
        return false;
    }
    const std::int32_t modelValue =
        std::max(enclosure->GetInputSlotSize(), enclosure->GetOutputSlotSize());

    std::vector<std::uint16_t> boardIds;
    if (!probe_.GetIOBoardTable(errors, address, boardIds)) return false;
    // The device's count is outside input: only the table's room is read.
    const std::size_t count = std::min(boardIds.size(), kMRSPIBoardTableSize);
    const HardwareDatabase& database = HardwareDatabase::Instance();
    const ZoCoreRootNode kind = enclosure->GetRootNodeType();
    // Starts at 0, so a table that is empty or lists only empty slots agrees with the model only
    // if the model's value is 0 too. Boards with capacities 16, 64 and 32 give 64.
    std::int32_t deviceValue = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint16_t id = boardIds[i];
        if (id == kNoBoardId || id == kNoBoardIdToo) continue;
        // An unknown board has no prototype to take a capacity from, so the check ends here
        // instead of comparing an incomplete maximum. Slots are counted from 1 in the text: index
        // 4 is reported as slot 5.
        if (!database.IsKnownBoardId(id, kind)) {
            AddCheckError(errors, T::kEnclosureQuote + enclosure->GetName() + T::kReportedBoardId +
                                      HexAddress(id) + T::kInSlot + std::to_string(i + 1) +
                                      T::kBoardNotInIni);
            return false;
        }
        const auto* board =
            dynamic_cast<const IOBoard*>(database.GetBoardPrototype(id, kind, ConfigNodeType_IOBoard));
        // A known id whose prototype is missing or is not an IOBoard leaves the maximum as it was.
        if (board != nullptr) deviceValue = std::max(deviceValue, BoardCapacity(*board));
    }
    // Judged after the loop, so an unknown id among the first 33 entries is reported rather than
    // the length. A table of 34 entries fails here even when the 33 that were read agree with the
    // model.
    if (boardIds.size() > kMRSPIBoardTableSize) {
        AddCheckError(errors, T::kEnclosureQuote + enclosure->GetName() + T::kBoardTableTooLong +
                                  std::to_string(boardIds.size()) + T::kBoardTableTooLongEnd);
        return false;
    }
    if (deviceValue == modelValue) return true;
    errors.Add(EnclosureError(enclosure, EnclosureError::ErrorType_ConflictingMRSPIValues, 0,
                              ErrorDetail(static_cast<std::int64_t>(modelValue))));
    return false;
}

bool DeviceChecks::CheckAllASPI(ExceptionAccumulator& errors, ZoModel& model) {
    const auto scope = probe_.OpenScope();
    return StepThroughEvery(model, ConfigNodeType_Enclosure,
                            [&](ConfigNode& node) { return CheckASPI(errors, node); });
}

bool DeviceChecks::CheckASPI(ExceptionAccumulator& errors, ConfigNode& node) {
    const char* label = nullptr;
    std::int32_t assumed = 0;
    if (dynamic_cast<Quillet*>(&node) != nullptr) {
        label = T::kQuilletQuote;
        assumed = kAssumedQuilletASPI;
    } else if (dynamic_cast<Halvex*>(&node) != nullptr) {
        label = T::kHalvexQuote;
        assumed = kAssumedHalvexASPI;
    } else {
        return true;
    }
    // Reached only after one of the two casts above has succeeded, so the static_cast relies on
    // Quillet and Halvex both being enclosures.
    auto& enclosure = static_cast<Enclosure&>(node);
    const auto scope = probe_.OpenScope();
    std::int32_t value = assumed;
    std::uint8_t reported = 0;
    // A failed request does not fail the check by itself: the assumed factor, 4 for a Quillet or 5
    // for a Halvex, stays in value and is judged instead.
    if (probe_.GetASPIConversionFactor(errors, enclosure.GetQvNetID(), reported)) value = reported;
    if (enclosure.SetASPIConversionFactor(value)) return true;
    AddCheckError(errors, label + enclosure.GetName() + T::kReportedASPI +
                              HexAddress(static_cast<std::uint32_t>(value)) + T::kASPIIncompatible);
    return false;
}

}  // namespace qv
