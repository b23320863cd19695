/*
 * Runs the configuration and discovery steps between an enclosure model and its device.
 * Configuration reads the model and sends it through a QvNetConfigurator; discovery asks through a
 * QvNetQuery and changes the model's ports, boards, description and bindings to match the answer.
 * Steps that show progress open with Start and then send their own ticks. A failed item is left in
 * the error list, and loops over ports or slots go on with the next one, so a false answer can
 * come with a partly updated model or device. Centre and CPU boards share one procedure driven by
 * a table, while I/O boards have their own, steered by rules from the caller.
 */
#include "devices/enclosures/EnclosureOperations.h"

#include <algorithm>
#include <string>
#include <utility>

#include "devices/enclosures/EnclosureOperationTexts.h"
#include "devices/requests/QvNetConfigurator.h"
#include "devices/requests/QvNetQuery.h"
#include "foundation/ERError.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "foundation/QvProgress.h"
#include "foundation/TextHelpers.h"
#include "hwdb/HardwareDatabase.h"
#include "model/BindableNode.h"
#include "model/EightWMB.h"
#include "model/EnclosureError.h"
#include "model/SerialPort.h"
#include "model/Slot.h"

namespace qv::enclosure_ops {
namespace {

namespace T = enclosure_texts;

// Board-information answers hold at most this many ids.
constexpr std::size_t kBoardTableSize = 33;
// Room of the description read.
constexpr std::size_t kDescriptionCapacity = 64;

// Sends the first tick itself, so the range must count it: with a range of 3 the caller has two
// ticks left to send.
void Start(QvProgress& progress, const Enclosure& enclosure, const char* step,
           std::int32_t range) {
    progress.SetTitle(enclosure.GetName() + step);
    progress.ClearProgress();
    progress.SetRange(range);
    progress.SendTick();
}

// Makes up the ticks of steps that are passed over, so that the bar still reaches its end. A count
// of 0 or less sends none.
void Ticks(QvProgress& progress, std::int32_t count) {
    for (std::int32_t k = 0; k < count; ++k) progress.SendTick();
}

void AddEnclosureError(ExceptionAccumulator& errors, const Enclosure& enclosure,
                       std::int32_t type, std::int64_t detail) {
    errors.Add(EnclosureError(&enclosure, type, 0, ErrorDetail{detail}));
}

// An error of a board change during discovery, wrapped so that no repair is
// offered.
void AddDiscoverError(ExceptionAccumulator& errors, QvError& error) {
    // The error is handed over by move, so a handler must not use it after this call.
    errors.Add(ERError(std::move(error), ERContext_Discover, ERStrategy_None, ERStrategy_None));
}

// The ids of a board-information answer, as many as the device reported and
// the table holds.
std::size_t ReportedCount(const std::vector<std::uint16_t>& words) {
    // An answer of 40 words counts as 33, one of 5 words as 5.
    return std::min(words.size(), kBoardTableSize);
}

// DiscoverBoards asks this when the device reports an empty slot where the model holds a board.
// The list depends on the enclosure's root node type, so the same id can be generic in one frame
// and not in another.
bool IsGenericIOBoard(const Enclosure& enclosure, std::uint32_t boardId) {
    HardwareDatabase::BoardIds ids;
    HardwareDatabase::Instance().ListGenericBoardIds(ids, enclosure.GetRootNodeType(),
                                                     ConfigNodeType_IOBoard);
    return std::find(ids.begin(), ids.end(), boardId) != ids.end();
}

// What differs between the centre and the CPU board procedure.
struct SlotKind {
    const char* step;
    ConfigNodeType nodeType;
    // Used when the device lists more boards than the model has slots; the reported count is the
    // detail.
    std::int32_t slotCountError;
    // Used when the hardware database has no such board for this frame and node type; the reported
    // id is the detail.
    std::int32_t boardIdError;
    bool (QvNetQuery::*read)(ExceptionAccumulator&, std::uint32_t, std::uint8_t,
                             std::vector<std::uint16_t>&);
    std::int32_t (Enclosure::*slotCount)() const;
    // A plain function instead of a member pointer, so that the lambdas below can turn the result
    // of either getter into the common slot type.
    AbstractSlot* (*slot)(const Enclosure&, std::int32_t);
    // Takes the board id first and the slot number second. Both are integers, so swapped arguments
    // would still compile.
    std::int32_t (Enclosure::*insert)(std::uint32_t, std::int32_t);
    std::uint16_t (Enclosure::*remove)(std::int32_t);
};

// The values follow the field order of SlotKind. The two error types stand side by side with the
// same type, so exchanging them would go unnoticed by the compiler.
const SlotKind kCenter{T::kDiscoveringCenterBoards,
                       ConfigNodeType_CenterBoard,
                       EnclosureError::ErrorType_InvalidCenterSlotNumber,
                       EnclosureError::ErrorType_InvalidCenterBoardID,
                       &QvNetQuery::GetCenterBoardInfo,
                       &Enclosure::GetCenterSlotCount,
                       [](const Enclosure& e, std::int32_t n) -> AbstractSlot* {
                           return e.GetCenterSlot(n);
                       },
                       &Enclosure::InsertCenterBoard,
                       &Enclosure::RemoveCenterBoard};

const SlotKind kCPU{T::kDiscoveringCPUBoards,
                    ConfigNodeType_CPUBoard,
                    EnclosureError::ErrorType_InvalidCPUSlotNumber,
                    EnclosureError::ErrorType_InvalidCPUBoardID,
                    &QvNetQuery::GetCPUBoardInfo,
                    &Enclosure::GetCPUSlotCount,
                    [](const Enclosure& e, std::int32_t n) -> AbstractSlot* {
                        return e.GetCPUSlot(n);
                    },
                    &Enclosure::InsertCPUBoard,
                    &Enclosure::RemoveCPUBoard};

// Walks the reported ids and not the slots: a slot beyond the end of the answer keeps the board
// the model holds. DiscoverBoards differs here, as it takes a missing entry for an empty slot.
bool DiscoverSlotBoards(Enclosure& enclosure, ExceptionAccumulator& errors,
                        QvProgress& progress, const SlotKind& kind) {
    QvNetQuery query;
    bool result = true;
    const std::int32_t slots = (enclosure.*kind.slotCount)();
    Start(progress, enclosure, kind.step, 2 * slots + 3);
    std::vector<std::uint16_t> words;
    if ((query.*kind.read)(errors, enclosure.GetQvNetID(), 0, words)) {
        std::int32_t count = static_cast<std::int32_t>(ReportedCount(words));
        // With 3 slots and 5 reported ids, one error with detail 5 is added and the first three
        // ids are still applied. The surplus alone does not make the answer false.
        if (count > slots) {
            AddEnclosureError(errors, enclosure, kind.slotCountError, count);
            count = slots;
        }
        const HardwareDatabase& database = HardwareDatabase::Instance();
        for (std::int32_t k = 0; k < count; ++k) {
            progress.SendTick();
            const std::uint16_t r = words[static_cast<std::size_t>(k)];
            const std::int32_t n = k + 1;
            // An id of 0 means an empty slot and is not looked up. An unknown id leaves the slot
            // as the model has it and makes the answer false.
            if (r != 0 && !database.HasBoard(r, enclosure.GetRootNodeType(), kind.nodeType)) {
                AddEnclosureError(errors, enclosure, kind.boardIdError, r);
                result = false;
            } else {
                try {
                    const AbstractSlot* slot = kind.slot(enclosure, n);
                    const bool empty = slot == nullptr || slot->IsEmpty();
                    // The removal is left out only when a board comes into an empty slot. An
                    // occupied slot is cleared before the insert, and a reported 0 leads to the
                    // removal alone.
                    if (!(empty && r != 0)) (enclosure.*kind.remove)(n);
                    if (r != 0) (enclosure.*kind.insert)(r, n);
                } catch (QvError& error) {
                    // Caught for each slot, so one refused board does not stop the slots after it.
                    // The answer is not changed by it.
                    AddDiscoverError(errors, error);
                }
            }
            progress.SendTick();
        }
    } else {
        result = false;
    }
    Ticks(progress, 2);
    return result;
}

// The decimal QvNet IDs of the bound devices that do not bind to the
// enclosure itself (power supplies do), in binding order.
std::vector<std::string> PseudoBindingTexts(const Enclosure& enclosure) {
    std::vector<std::string> texts;
    for (const BindableNode* bound : enclosure.GetBoundNodes()) {
        // The bound list must hold no null entries, as each one is used unchecked. An ID of 4096
        // becomes the text "4096".
        if (!bound->CanBindToEnclosure()) texts.push_back(std::to_string(bound->GetQvNetID()));
    }
    return texts;
}

}  // namespace

// --- Configuration ------------------------------------------------------------

bool ConfigureDeviceName(Enclosure& enclosure, ExceptionAccumulator& errors,
                         QvProgress& progress) {
    Start(progress, enclosure, T::kConfiguringDeviceName, 3);
    const std::string name = enclosure.GetName();
    // An empty name sends nothing and adds no error, yet answers false. ClearNames therefore
    // checks the name itself to tell this case from a failed request.
    if (name.empty()) {
        Ticks(progress, 2);
        return false;
    }
    progress.SendTick();
    QvNetConfigurator configurator;
    const bool sent = configurator.SetName(errors, enclosure.GetQvNetID(), name);
    progress.SendTick();
    return sent;
}

// A portNumber of 0 stands for all ports, another value for the port with that number. If no port
// has that number, nothing is sent and the answer stays true.
bool ConfigureSerialPorts(Enclosure& enclosure, ExceptionAccumulator& errors,
                          QvProgress& progress, std::int32_t portNumber) {
    QvNetConfigurator configurator;
    bool result = true;
    const std::int32_t ports = enclosure.GetSerialPortCount();
    // A single port needs 4 ticks: one from Start, two around its request and one at the end. For
    // 3 ports the range is 1 + 6 + 1 = 8.
    Start(progress, enclosure, T::kConfiguringSerialPort, portNumber != 0 ? 4 : 2 * ports + 2);
    // Position is the place in the enclosure's list, while number is the port's own. The filter,
    // the title and the request use the number, and the two need not agree.
    for (std::int32_t position = 1; position <= ports; ++position) {
        const SerialPort* port = enclosure.GetSerialPort(position);
        if (!port) continue;
        const std::int32_t number = port->GetNumber();
        // A port that cannot be configured is no failure: it is passed over and the answer stays
        // as it was.
        if (!enclosure.IsSerialPortConfigurable(number)) {
            Ticks(progress, 2);
            continue;
        }
        if (portNumber != 0 && portNumber != number) continue;
        progress.SetTitle(enclosure.GetName() + T::kConfiguringSerialPort + std::to_string(number));
        progress.SendTick();
        // A failed port is remembered in the answer, and the ports after it are still sent.
        if (!configurator.ConfigureSerialPort(
                errors, enclosure.GetQvNetID(), static_cast<std::uint8_t>(number),
                static_cast<std::uint32_t>(port->GetBaud()),
                static_cast<std::uint8_t>(port->GetFlowControl()), port->GetModeFlags(),
                port->GetControlClass())) {
            result = false;
        }
        progress.SendTick();
    }
    progress.SendTick();
    return result;
}

// The order matters: the namespace is cleared first, because clearing it later would wipe what the
// following steps write. A failed clear still lets the writes run, whereas a failed name or
// description ends the run at once.
bool ClearNames(Enclosure& enclosure, ExceptionAccumulator& errors, QvProgress& progress) {
    Start(progress, enclosure, T::kClearingAllNames, 2);
    bool result = true;
    if (!enclosure.ClearNamespace(errors)) {
        progress.SendTick();
        result = false;
    }
    // A frame without a name or without devices to list has nothing to
    // write there: the namespace was just cleared, which is no failure.
    const bool nameToWrite = !enclosure.GetName().empty();
    if (!enclosure.ConfigureDeviceName(errors, progress) && nameToWrite) return false;
    if (!enclosure.ConfigureDeviceDescription(errors, progress)) return false;
    const bool bindingsToWrite = !PseudoBindingTexts(enclosure).empty();
    // The call stands before the && so that it runs even without bindings. It then answers false
    // with nothing sent, which bindingsToWrite keeps from counting as a failure.
    if (!DefineBindingRelationships(enclosure, errors, progress) && bindingsToWrite) {
        result = false;
    }
    return result;
}

bool DefineBindingRelationships(Enclosure& enclosure, ExceptionAccumulator& errors,
                                QvProgress& progress) {
    const std::vector<std::string> texts = PseudoBindingTexts(enclosure);
    Start(progress, enclosure, T::kDefiningBindingRelationships, 3);
    // Without texts no request is sent and no error is added, so the false answer alone says that
    // nothing was written.
    if (texts.empty()) {
        Ticks(progress, 2);
        return false;
    }
    progress.SendTick();
    QvNetConfigurator configurator;
    const bool sent = configurator.SetPseudoBindings(errors, enclosure.GetQvNetID(), texts);
    progress.SendTick();
    return sent;
}

// This and the next two clears send one request to the device and leave the model as it is; a
// caller that wants both in step must update the model itself.
bool ClearNamespace(Enclosure& enclosure, ExceptionAccumulator& errors) {
    QvNetConfigurator configurator;
    return configurator.ClearNamespace(errors, enclosure.GetQvNetID());
}

bool ClearVMTables(Enclosure& enclosure, ExceptionAccumulator& errors) {
    QvNetConfigurator configurator;
    return configurator.ClearVMTables(errors, enclosure.GetQvNetID());
}

bool ClearLocalPresetDefinitions(Enclosure& enclosure, ExceptionAccumulator& errors) {
    QvNetConfigurator configurator;
    return configurator.ClearLocalPresetDefinitions(errors, enclosure.GetQvNetID());
}

// --- Discovery ----------------------------------------------------------------

bool DiscoverSerialPorts(Enclosure& enclosure, ExceptionAccumulator& errors,
                         QvProgress& progress, std::int32_t portNumber) {
    QvNetQuery query;
    bool result = true;
    const std::int32_t ports = enclosure.GetSerialPortCount();
    Start(progress, enclosure, T::kDiscoveringSerialPorts, portNumber != 0 ? 4 : 2 * ports + 2);
    // Every port of the list is read here, also those that ConfigureSerialPorts would pass over as
    // not configurable.
    for (std::int32_t position = 1; position <= ports; ++position) {
        SerialPort* port = enclosure.GetSerialPort(position);
        if (!port) continue;
        const std::int32_t number = port->GetNumber();
        if (portNumber != 0 && portNumber != number) continue;
        progress.SetTitle(enclosure.GetName() + T::kDiscoveringSerialPort + std::to_string(number));
        progress.SendTick();
        // Created anew for each port, so no values of the port before can slip in. The model port
        // is changed only after a successful read and otherwise keeps its settings.
        QvNetSerialPortSettings settings;
        if (query.GetSerialPortSettings(errors, enclosure.GetQvNetID(),
                                        static_cast<std::uint8_t>(number), settings)) {
            port->SetModeFlags(settings.modeFlags);
            // The device gives this one rate as a code of its own, which is turned into the
            // model's value; other rates are taken over as they come.
            port->SetBaud(static_cast<ZoCoreSerialBaud>(
                settings.baud == kSerialBaudCode115200 ? kSerialBaud115200 : settings.baud));
            port->SetFlowControl(static_cast<ZoCoreSerialFlow>(settings.flowControl));
            port->SetControlClass(settings.controlClass);
        } else {
            result = false;
        }
        progress.SendTick();
        // The wanted port has been handled, so the rest of the list need not be searched.
        if (portNumber != 0) break;
    }
    progress.SendTick();
    return result;
}

bool DiscoverBoards(Enclosure& enclosure, ExceptionAccumulator& errors, QvProgress& progress,
                    const BoardDiscoveryRules& rules) {
    QvNetQuery query;
    bool result = true;
    bool changed = false;
    const std::int32_t slots = enclosure.GetSlotCount();
    // One tick comes from Start, two from each slot and two from the end: 4 slots give 11.
    Start(progress, enclosure, T::kDiscoveringBoards, 2 * slots + 3);
    std::vector<std::uint16_t> words;
    if (!query.GetIOBoardInfo(errors, enclosure.GetQvNetID(), 0, words)) {
        // Stands in for the ticks of the slot loop; the two closing ticks below are sent in either
        // case.
        Ticks(progress, 2 * slots);
        result = false;
    } else {
        const std::size_t reported = ReportedCount(words);
        const HardwareDatabase& database = HardwareDatabase::Instance();
        const ZoCoreRootNode type = enclosure.GetRootNodeType();
        for (std::int32_t n = 1; n <= slots; ++n) {
            progress.SendTick();
            const auto entry = static_cast<std::size_t>(n - 1);
            // A slot past the end of the answer counts as reported empty: with 8 slots and 5 ids,
            // slots 6 to 8 get 0. Ids beyond the last slot are not looked at.
            std::uint16_t r = entry < reported ? words[entry] : 0;
            // The optional rule may replace the reported id. It has to run before the lookup, so
            // that the database is asked for the id that would be inserted. An empty slot is not
            // passed to it.
            if (r != 0 && rules.boardId) r = rules.boardId(n, r);
            // A 0 counts as known, so an unknown id below is never 0.
            const bool known = r == 0 || database.IsKnownBoardId(r, type);
            try {
                const IOSlot* slot = enclosure.GetSlot(n);
                if (slot == nullptr || slot->IsEmpty()) {
                    if (!known) {
                        AddEnclosureError(errors, enclosure,
                                          EnclosureError::ErrorType_InvalidBoardID, r);
                        // Whether an unknown id makes the whole answer false is up to the caller's
                        // rules; the error is added either way.
                        if (rules.unknownIdFails) result = false;
                    } else if (r != 0) {
                        enclosure.InsertBoard(r, n, ConfigNodeType_IOBoard);
                        changed = true;
                    }
                } else if (r != 0 && !known) {
                    // The model's board stays in place, since the reported id could not be
                    // inserted. This case does not change the answer, even with unknownIdFails
                    // set.
                    if (rules.reportUnknownOverBoard) {
                        AddEnclosureError(errors, enclosure,
                                          EnclosureError::ErrorType_InvalidBoardID, r);
                    }
                } else if (r != 0) {
                    // The board is replaced even when the ids are equal, and it has to go first
                    // because the slot is occupied.
                    enclosure.RemoveBoard(n, ConfigNodeType_IOBoard);
                    // Set between the two calls on purpose: if the insert throws, the removal has
                    // already happened and the connector lists must still be rebuilt.
                    changed = true;
                    enclosure.InsertBoard(r, n, ConfigNodeType_IOBoard);
                } else if (rules.checkGenericOnEmptyReport &&
                           !IsGenericIOBoard(enclosure, slot->GetBoardId())) {
                    // The device sees no board where the model has one. The model's board is kept;
                    // a generic one passes without a word, any other is reported with its id and
                    // the added text.
                    EnclosureError error(&enclosure, EnclosureError::ErrorType_InvalidBoardID, 0,
                                         ErrorDetail{std::int64_t{slot->GetBoardId()}});
                    error.AppendText(", ");
                    error.AppendText(T::kNonGenericBoard);
                    errors.Add(std::move(error));
                }
            } catch (QvError& error) {
                // Ends only the work on this slot: its closing tick is still sent and the loop
                // goes on.
                AddDiscoverError(errors, error);
            }
            progress.SendTick();
        }
    }
    progress.SendTick();
    // Done once after all slots and not after each insert, and left out when no board was inserted
    // or removed.
    if (changed) enclosure.RebuildConnectorLists();
    progress.SendTick();
    return result;
}

bool DiscoverEightWMBBoards(EightWMB& enclosure, ExceptionAccumulator& errors,
                            QvProgress& progress) {
    BoardDiscoveryRules rules;
    // Captures the enclosure by reference, which holds because the rules live only as long as this
    // call.
    rules.boardId = [&enclosure](std::int32_t slotNumber, std::uint16_t reported) {
        return enclosure.DeviceBoardId(slotNumber, reported);
    };
    // With these rules an unknown id in an empty slot fails the discovery, while one over an
    // existing board passes without an error and leaves that board.
    rules.unknownIdFails = true;
    rules.reportUnknownOverBoard = false;
    rules.checkGenericOnEmptyReport = false;
    return DiscoverBoards(enclosure, errors, progress, rules);
}

bool DiscoverCenterBoards(Enclosure& enclosure, ExceptionAccumulator& errors,
                          QvProgress& progress) {
    return DiscoverSlotBoards(enclosure, errors, progress, kCenter);
}

bool DiscoverCPUBoards(Enclosure& enclosure, ExceptionAccumulator& errors, QvProgress& progress) {
    return DiscoverSlotBoards(enclosure, errors, progress, kCPU);
}

bool DiscoverBindings(Enclosure& enclosure, ExceptionAccumulator& errors, QvProgress& progress) {
    QvNetQuery query;
    Start(progress, enclosure, T::kDiscoveringBindings, 2);
    std::string description;
    // A failed read keeps the old description and does not affect the answer, which comes from the
    // relationships alone. The failure is still found in errors.
    if (query.GetDescription(errors, enclosure.GetQvNetID(), description, kDescriptionCapacity)) {
        enclosure.SetDescription(description);
    }
    progress.SendTick();
    // Starts a title and range of its own, so the two ticks sent so far complete the first range.
    return DiscoverBindingRelationships(enclosure, errors, progress);
}

bool DiscoverBindingRelationships(Enclosure& enclosure, ExceptionAccumulator& errors,
                                  QvProgress& progress) {
    QvNetQuery query;
    Start(progress, enclosure, T::kDiscoveringBindingRelationships, 2);
    std::vector<std::string> relationships;
    const bool read = query.GetBindingRelationships(errors, enclosure.GetQvNetID(), relationships);
    // A table that fails part way still gives the entries read before the
    // failure; the warning and the false answer say the rest is missing.
    if (read || !relationships.empty()) {
        // A full read of an empty table also gets here and clears the model's list. A failure
        // without any entry does not, so the old relationships stay.
        enclosure.SetBindingRelationships(std::move(relationships));
    }
    progress.SendTick();
    return read;
}

// --- Connector translation ----------------------------------------------------

bool CheckReportedConnectors(Enclosure& enclosure, ExceptionAccumulator& errors,
                             std::int32_t direction, std::uint16_t vm, std::uint16_t channel,
                             std::size_t count, std::vector<Connector*>& connectors) {
    QvNetQuery query;
    std::vector<std::uint16_t> table;
    // A direction other than 0 means outputs, and 0 means inputs; the same test picks the
    // connector getter and the error text below.
    if (!query.GetChannelDefinition(errors, enclosure.GetQvNetID(), direction != 0, vm, channel,
                                    count, table)) {
        return false;
    }
    // Brings the table to exactly count entries: with a count of 3, an answer of 5 and 6 becomes
    // 5, 6, 0. The added 0 is then looked up like any other number.
    table.resize(count);
    std::vector<std::int32_t> numbers(table.begin(), table.end());
    std::vector<std::int32_t> paths;
    enclosure.QueryConnectors(numbers, paths, direction, false);
    bool result = true;
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        // The path list may be shorter than the numbers; those without an entry are looked up on
        // path 0.
        const int path = k < paths.size() ? paths[k] : 0;
        Connector* c = direction != 0 ? enclosure.GetOutputConnector(numbers[k], path)
                                      : enclosure.GetInputConnector(numbers[k], path);
        if (c) {
            // Found connectors are appended and the caller's list is not cleared first. Missing
            // ones leave no gap, so a place in this list need not match the place in the device's
            // table.
            connectors.push_back(c);
            continue;
        }
        const std::string text = std::string(T::kReportedInvalidLead) +
                                 HexIdString(enclosure.GetQvNetID()) +
                                 (direction != 0 ? T::kReportedInvalidDestinations
                                                 : T::kReportedInvalidSources);
        // Adds one error for each number without a connector and goes on, so the valid connectors
        // after it are still collected. The text names the enclosure and the side but not the
        // number.
        errors.Add(QvError(text.c_str(), ErrorRating_Error));
        result = false;
    }
    return result;
}

}  // namespace qv::enclosure_ops
