/*
 * Carries the edited board table, name and id of the population dialog into the enclosure, and
 * changes the enclosure's matrix layout on request. BuilderPopulationEditor passes model calls on
 * to the build decorator, the enclosure or a VM; PopulationApply decides which calls to make from
 * what the dialog logic holds. OnOK turns the difference between rows and slots into a change
 * list, dissociates affected VMs, applies the boards, and rebuilds connector lists before
 * matrices. ChangeMatrixResource gives a matrix factory to the topology dialog and dissociates the
 * VMs only after the new topology has been applied.
 */
#include "ui/dialogs/logic/PopulationApply.h"

#include <utility>

#include "app/AppPorts.h"
#include "app/HardwareCommands.h"
#include "app/HardwareTexts.h"
#include "foundation/QvError.h"
#include "foundation/TextHelpers.h"
#include "model/Board.h"
#include "model/Enclosure.h"
#include "model/MatrixFactory.h"
#include "model/Slot.h"
#include "model/TypedText.h"
#include "model/VirtualMatrix.h"
#include "modelaccess/BuildDecorator.h"
#include "ui/dialogs/logic/PopulationApplyTexts.h"
#include "ui/dialogs/logic/SetPopulationsLogic.h"
#include "ui/dialogs/logic/SetPopulationsTexts.h"
#include "ui/dialogs/logic/TopologyDialogLogic.h"

namespace qv::ui {

namespace T = population_apply_text;
namespace P = population_text;

namespace {

// The CPU slot that takes the VIS board.
constexpr std::int32_t kVisPosition = 1;
// The longest name an enclosure takes.

[[noreturn]] void RefusedBoard(const Enclosure& enclosure, std::int32_t slot) {
    // Turns the builder's false into a QvError whose text names the slot and the enclosure.
    // ApplySlotChanges catches it for each change and shows that text. The first piece is made a
    // std::string because two character pointers cannot be added.
    const std::string text = std::string(HardwareText::kUnableToInsertBoard) +
                             DecimalString(slot) + " " + HardwareText::kOfEnclosure +
                             enclosure.GetName();
    throw QvError(text.c_str(), ErrorRating_Error);
}

}  // namespace

// --- The editor over the build decorator ------------------------------------------

void BuilderPopulationEditor::GetDependentNodeList(const Enclosure& enclosure, NodeList& nodes) {
    builder_.GetDependentNodeList(enclosure, nodes);
}

bool BuilderPopulationEditor::ValidateAbbreviations(const std::string& name) const {
    return builder_.ValidateAbbreviations(name);
}

bool BuilderPopulationEditor::ValidateAddresses(std::uint32_t id) const {
    return builder_.ValidateAddresses(id);
}

std::unique_ptr<MatrixFactory> BuilderPopulationEditor::CreateMatrixFactory(Enclosure& enclosure) {
    return enclosure.CreateMatrixFactory();
}

void BuilderPopulationEditor::DissociateEnclosure(VirtualMatrix& vm, Enclosure& enclosure) {
    vm.DissociateEnclosure(&enclosure);
}

void BuilderPopulationEditor::InsertIOBoard(Enclosure& enclosure, std::int32_t slot,
                                            std::uint16_t id) {
    if (!builder_.InsertIOBoard(enclosure, slot, id)) RefusedBoard(enclosure, slot);
}

void BuilderPopulationEditor::ReplaceBoard(Enclosure& enclosure, std::int32_t slot,
                                           std::uint16_t id) {
    if (!builder_.ReplaceBoard(enclosure, slot, id)) RefusedBoard(enclosure, slot);
}

void BuilderPopulationEditor::RemoveBoard(Enclosure& enclosure, std::int32_t slot) {
    builder_.RemoveBoard(enclosure, slot);
}

bool BuilderPopulationEditor::InsertSpecialBoard(Enclosure& enclosure, std::int32_t position,
                                                 std::uint16_t id) {
    // Unlike the IO board calls, a refusal is handed back as false and not raised, because
    // ApplyVISBoard answers it with a message of its own.
    return builder_.InsertCPUBoard(enclosure, position, id);
}

void BuilderPopulationEditor::RemoveSpecialBoard(Enclosure& enclosure, std::int32_t position) {
    builder_.RemoveCPUBoard(enclosure, position);
}

void BuilderPopulationEditor::RebuildConnectorLists(Enclosure& enclosure) {
    enclosure.RebuildConnectorLists();
}

void BuilderPopulationEditor::RebuildMatrices(Enclosure& enclosure) {
    // The count is read before the factory is made, so the choice between creating and refitting
    // rests on the enclosure as the board changes left it.
    const bool none = enclosure.GetMatrixCount() == 0;
    std::unique_ptr<MatrixFactory> factory = enclosure.CreateMatrixFactory();
    if (none) {
        factory->CreateMatrices();
    } else {
        factory->RefitMatrices();
    }
}

void BuilderPopulationEditor::SetName(Enclosure& enclosure, const std::string& name) {
    enclosure.SetAbbreviation(name);
}

void BuilderPopulationEditor::SetQvNetID(Enclosure& enclosure, std::uint32_t id) {
    enclosure.SetQvNetID(id);
}

// --- OK -----------------------------------------------------------------------------

std::optional<std::uint16_t> VisBoardIdOf(ZoCoreRootNode type) {
    // Both Torvane types share one board id. A type that falls to the default has none, which
    // ApplyVISBoard reports to the user without trying an insertion.
    switch (type) {
        case ZoCoreRootNode_Torvane:
        case ZoCoreRootNode_Torvane128:
            return 0x880;
        case ZoCoreRootNode_8WMBa:
            return 0x1A0;
        case ZoCoreRootNode_4WR:
            return 0x1E1;
        case ZoCoreRootNode_Saberin:
            return 0xC0;
        default:
            return std::nullopt;
    }
}

PopulationApply::PopulationApply(SetPopulationsLogic& logic, IPopulationEditor& editor,
                                 IPrompt& prompt, std::string webSite)
    : logic_(logic), editor_(editor), prompt_(prompt), webSite_(std::move(webSite)) {}

void PopulationApply::HelpTip(const std::string& text) {
    prompt_.Message(text, PromptIcon::Information, T::kHelpTipCaption);
}

bool PopulationApply::IsInputBoard(int index) const {
    if (!logic_.IsPopulated(index)) return false;
    const IOBoard* board =
        logic_.LookupIOBoard(logic_.Slots()[static_cast<std::size_t>(index)].currentId);
    return board != nullptr && board->GetDirection() == ConnectorDirection_Input;
}

bool PopulationApply::IsOutputBoard(int index) const {
    // The range test is needed because callers pass FirstOutputIndex() or fixed slot positions,
    // which need not lie within this enclosure's rows. IsInputBoard has no such test: its callers
    // pass 0, once a slot is known to be populated, or an index that runs over the rows.
    if (index < 0 || index >= static_cast<int>(logic_.Slots().size())) return false;
    if (!logic_.IsPopulated(index)) return false;
    const IOBoard* board =
        logic_.LookupIOBoard(logic_.Slots()[static_cast<std::size_t>(index)].currentId);
    return board != nullptr && board->GetDirection() == ConnectorDirection_Output;
}

bool PopulationApply::IsPopulationValid() const {
    // A wholly empty table is a valid population, so an enclosure can be cleared with OK.
    if (logic_.PopulatedCount() == 0) return true;
    const Enclosure& enclosure = logic_.GetEnclosure();
    const ZoCoreRootNode type = enclosure.GetRootNodeType();
    const int firstOutput = logic_.FirstOutputIndex();
    if (type == ZoCoreRootNode_4WR && (firstOutput == 1 || firstOutput == 12)) {
        if (!IsInputBoard(0)) return false;
        const int from = firstOutput == 1 ? 1 : 13;
        const int to = firstOutput == 1 ? 4 : 15;
        for (int i = from; i <= to; ++i) {
            if (IsOutputBoard(i)) return true;
        }
        return false;
    }
    // Where slots are bidirectional there is no first output to ask for: a filled first slot is
    // enough, and a Saberin is content with a board in any slot.
    if (HasBidirectionalSlots(enclosure)) {
        return type == ZoCoreRootNode_Saberin || logic_.IsPopulated(0);
    }
    return IsInputBoard(0) && IsOutputBoard(firstOutput);
}

bool PopulationApply::InputsBeforeFirstOutput() {
    // The slot number counts from one and 0 means unset, while FirstOutputIndex counts from zero.
    // If that index is 8, the slot becomes 9.
    if (logic_.FirstOutputSlot() == 0) logic_.SetFirstOutputSlot(logic_.FirstOutputIndex() + 1);
    const int count = static_cast<int>(logic_.Slots().size());
    for (int i = 0; i < count; ++i) {
        // The slot number is brought back to an index for the comparison: with first output slot
        // 9, an input board at index 7 passes and one at index 8 fails.
        if (IsInputBoard(i) && i >= logic_.FirstOutputSlot() - 1) return false;
    }
    return true;
}

// An empty result has two meanings, keep the present name or refuse the typed one, so the caller
// must look at refusal to tell them apart.
std::optional<std::string> PopulationApply::NameToSet(std::optional<std::string>& refusal) const {
    refusal.reset();
    if (logic_.IsNameFixed()) return std::nullopt;
    const std::string& name = logic_.NameText();
    const Enclosure& enclosure = logic_.GetEnclosure();
    // An unchanged name skips validation, but not the placeholder: an enclosure that still bears
    // it falls through to the tests below and is refused until a real name is typed.
    if (name != P::kPlaceholderName && name == enclosure.GetName()) return std::nullopt;
    // A control character is named; every other fault gets the plain request.
    refusal = TypedNameRefusal(name, T::kUniqueLegalName);
    // A refusal already found is kept, so its more exact text is not replaced by the general one.
    if (!refusal && (name == P::kPlaceholderName || !NameFits(name) ||
                     !editor_.ValidateAbbreviations(name))) {
        refusal = T::kUniqueLegalName;
    }
    if (refusal) return std::nullopt;
    return name;
}

// As with the name, an empty result alone does not mean failure: empty text or an unchanged id
// also gives none, with refused left false. The message is shown here, so OnOK only has to stop.
std::optional<std::uint32_t> PopulationApply::IdToSet(bool& refused) const {
    refused = false;
    std::string text = logic_.QvNetIdText();
    if (text.empty()) return std::nullopt;
    // The format is tested before parsing, so ParseHexId sees only text that passed as hexadecimal
    // with the limit of 6.
    if (!IsHexString(text, 6)) {
        prompt_.Message(HardwareText::kInvalidHexFormat, PromptIcon::None,
                        HardwareText::kIdValidationCaption);
        refused = true;
        return std::nullopt;
    }
    const std::uint32_t id = ParseHexId(text);
    if (id == logic_.GetEnclosure().GetQvNetID()) return std::nullopt;
    if (!editor_.ValidateAddresses(id)) {
        prompt_.Message(HardwareText::kIdInvalidOrReserved, PromptIcon::None,
                        HardwareText::kIdValidationCaption);
        refused = true;
        return std::nullopt;
    }
    return id;
}

// Compares each row with the slot of the enclosure and lists only the differences; nothing is
// changed yet. Row index 0 is slot 1. If that row's digits are 1A0, an empty slot 1 gives an
// Insert of 0x1A0, a slot holding 0x1E1 gives a Replace, and one already holding 0x1A0 gives
// nothing.
std::vector<PopulationApply::SlotChange> PopulationApply::PlanSlotChanges() const {
    std::vector<SlotChange> changes;
    const Enclosure& enclosure = logic_.GetEnclosure();
    const auto& rows = logic_.Slots();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto number = static_cast<std::int32_t>(i + 1);
        std::uint32_t wanted = 0;
        // The first two characters of the id text are a prefix and are dropped before parsing. An
        // unpopulated row leaves wanted at 0, the same value that marks an empty slot in held.
        if (logic_.IsPopulated(static_cast<int>(i)) && rows[i].currentId.size() > 2) {
            const std::string digits = rows[i].currentId.substr(2);
            wanted = digits.size() <= 6 ? ParseHexId(digits) : 0;
        }
        const IOSlot* slot = enclosure.GetSlot(number);
        const std::uint16_t held = slot != nullptr && !slot->IsEmpty() ? slot->GetBoardId() : 0;
        const auto id = static_cast<std::uint16_t>(wanted);
        if (held == 0 && wanted != 0) {
            changes.push_back({SlotChange::Kind::Insert, number, id});
        } else if (held != 0 && wanted != 0 && wanted != held) {
            changes.push_back({SlotChange::Kind::Replace, number, id});
        } else if (held != 0 && wanted == 0) {
            changes.push_back({SlotChange::Kind::Remove, number, 0});
        }
    }
    return changes;
}

std::vector<VirtualMatrix*> PopulationApply::DependentVMs() {
    NodeList nodes;
    editor_.GetDependentNodeList(logic_.GetEnclosure(), nodes);
    std::vector<VirtualMatrix*> vms;
    for (ConfigNode* node : nodes) {
        // The list can hold null entries and nodes of other kinds, so both are passed over before
        // the cast.
        if (node == nullptr || node->GetNodeType() != ConfigNodeType_VirtualMatrix) continue;
        if (auto* vm = dynamic_cast<VirtualMatrix*>(node)) vms.push_back(vm);
    }
    return vms;
}

// Asks only when a board is replaced or removed and a VM depends on the enclosure. With insertions
// alone vms stays empty, so OnOK dissociates nothing; otherwise it receives the VMs that OnOK
// dissociates after a Yes.
bool PopulationApply::ConfirmVMImpact(const std::vector<SlotChange>& changes,
                                      std::vector<VirtualMatrix*>& vms) {
    vms.clear();
    bool boardGoes = false;
    for (const SlotChange& change : changes) {
        if (change.kind != SlotChange::Kind::Insert) boardGoes = true;
    }
    if (!boardGoes) return true;
    vms = DependentVMs();
    if (vms.empty()) return true;
    Question question;
    question.text = T::kThisEnclosure + logic_.GetEnclosure().GetName() + T::kParticipatesIn +
                    DecimalString(static_cast<std::int32_t>(vms.size())) + T::kBoardImpact;
    question.icon = PromptIcon::Warning;
    return prompt_.Ask(question) == PromptAnswer::Yes;
}

// A single VM with sync is enough to ask. Without one the removal counts as confirmed and no
// question appears.
bool PopulationApply::ConfirmVISRemoval() {
    const std::vector<VirtualMatrix*> vms = DependentVMs();
    bool anySync = false;
    for (const VirtualMatrix* vm : vms) {
        if (vm->IsSync()) anySync = true;
    }
    if (!anySync) return true;
    Question question;
    question.text = T::kThisEnclosure + logic_.GetEnclosure().GetName() + T::kHasVisBoard +
                    DecimalString(static_cast<std::int32_t>(vms.size())) + T::kVisImpact;
    question.icon = PromptIcon::Warning;
    return prompt_.Ask(question) == PromptAnswer::Yes;
}

void PopulationApply::ApplySlotChanges(const std::vector<SlotChange>& changes) {
    Enclosure& enclosure = logic_.GetEnclosure();
    for (const SlotChange& change : changes) {
        // Each change has its own try block, so a refused board is reported and the remaining
        // changes still go ahead.
        try {
            switch (change.kind) {
                case SlotChange::Kind::Insert:
                    editor_.InsertIOBoard(enclosure, change.slot, change.id);
                    break;
                case SlotChange::Kind::Replace:
                    editor_.ReplaceBoard(enclosure, change.slot, change.id);
                    break;
                case SlotChange::Kind::Remove:
                    editor_.RemoveBoard(enclosure, change.slot);
                    break;
            }
        } catch (QvError& error) {
            prompt_.Message(error.GetText(), PromptIcon::None, {});
        }
    }
    logic_.MarkApplied();
    // The connector lists are rebuilt once, after the last board change, and before OnOK has the
    // matrices rebuilt.
    editor_.RebuildConnectorLists(enclosure);
}

void PopulationApply::ApplyVISBoard(bool removalConfirmed) {
    Enclosure& enclosure = logic_.GetEnclosure();
    const bool holds = enclosure.HasVertTimingBoard();
    // When box and enclosure agree there is nothing to do. Past this line a held board means the
    // box was cleared, and a missing one means it was checked.
    if (logic_.VisFlag() == holds) return;
    if (holds) {
        if (removalConfirmed) editor_.RemoveSpecialBoard(enclosure, kVisPosition);
        return;
    }
    const std::optional<std::uint16_t> id = VisBoardIdOf(enclosure.GetRootNodeType());
    if (!id) {
        prompt_.Message(T::kVisUnsupported, PromptIcon::None, {});
        return;
    }
    if (!editor_.InsertSpecialBoard(enclosure, kVisPosition, *id)) {
        prompt_.Message(T::kVisNotFound + webSite_, PromptIcon::None, {});
    }
}

bool PopulationApply::OnOK() {
    // Every check first: nothing below changes the model until all passed.
    if (!IsPopulationValid()) {
        HelpTip(HasBidirectionalSlots(logic_.GetEnclosure()) ? T::kPopulateFirstSlot
                                                              : T::kPopulateFirstInputAndOutput);
        return false;
    }
    std::optional<std::string> nameRefusal;
    const std::optional<std::string> name = NameToSet(nameRefusal);
    if (nameRefusal) {
        HelpTip(*nameRefusal);
        return false;
    }
    if (!InputsBeforeFirstOutput()) {
        prompt_.Message(T::kInputsBeforeFirstOutput, PromptIcon::None, T::kHelpTipCaption);
        return false;
    }
    bool refused = false;
    const std::optional<std::uint32_t> id = IdToSet(refused);
    if (refused) return false;

    // Then the questions.
    const std::vector<SlotChange> changes = PlanSlotChanges();
    std::vector<VirtualMatrix*> vms;
    if (!ConfirmVMImpact(changes, vms)) return false;
    Enclosure& enclosure = logic_.GetEnclosure();
    // The question is reached only when the box is clear and a board is present. A No does not
    // stop OK: it leaves the VIS board in place while the other changes go on.
    const bool removeVis =
        !logic_.VisFlag() && enclosure.HasVertTimingBoard() && ConfirmVISRemoval();

    // Then the changes.
    logic_.OnFilterChanged(0);
    Dissociate(vms);
    ApplySlotChanges(changes);
    ApplyVISBoard(removeVis);
    // The matrices are rebuilt when both IO boards and the VIS board are final, and the dialog
    // reads them afresh only after that. The name and id that follow were validated before the
    // first change.
    editor_.RebuildMatrices(enclosure);
    logic_.RefreshMatrices();
    if (name) editor_.SetName(enclosure, *name);
    if (id) editor_.SetQvNetID(enclosure, *id);
    return true;
}

// --- Change Matrix Resource ------------------------------------------------------------

void PopulationApply::Dissociate(const std::vector<VirtualMatrix*>& vms) {
    for (VirtualMatrix* vm : vms) editor_.DissociateEnclosure(*vm, logic_.GetEnclosure());
}

// Works through the dialog's own selection: the indexes are gathered first, then selected together
// and removed in one call. Populated rows whose id is not found as an IO board are left alone.
void PopulationApply::RemoveIOBoardsFromTable() {
    std::vector<int> selection;
    const auto& rows = logic_.Slots();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (logic_.IsPopulated(static_cast<int>(i)) && logic_.LookupIOBoard(rows[i].currentId)) {
            selection.push_back(static_cast<int>(i));
        }
    }
    logic_.SelectSlots(std::move(selection));
    logic_.RemoveBoard();
}

void PopulationApply::ChangeMatrixResource(ITopologyDialogRunner& runner) {
    Enclosure& enclosure = logic_.GetEnclosure();
    const ZoCoreRootNode type = enclosure.GetRootNodeType();
    if (type == ZoCoreRootNode_4WR && logic_.PopulatedCount() > 0) {
        Question question;
        question.text = T::kRemoveAllIoBoards;
        question.icon = PromptIcon::Question;
        if (prompt_.Ask(question) != PromptAnswer::Yes) return;
        RemoveIOBoardsFromTable();
    }
    // The VMs are collected before the question because their number is part of its text, and the
    // same list is dissociated further down.
    const std::vector<VirtualMatrix*> vms = DependentVMs();
    if (!vms.empty()) {
        Question question;
        question.text = T::kThisEnclosure + enclosure.GetName() + T::kParticipatesIn +
                        DecimalString(static_cast<std::int32_t>(vms.size())) + T::kTopologyImpact;
        question.icon = PromptIcon::Warning;
        if (prompt_.Ask(question) != PromptAnswer::Yes) return;
    }
    std::unique_ptr<MatrixFactory> factory = editor_.CreateMatrixFactory(enclosure);
    TopologyDialogLogic topology(enclosure.GetName(), type, *factory);
    const bool ok = runner.RunTopologyDialog(topology);
    // Ok() has to take over the dialog's choice before Unchanged() is asked. An unchanged topology
    // ends here, with the VMs and boards untouched.
    if (ok) topology.Ok();
    if (ok && topology.Unchanged()) return;
    if (ok) {
        // Noted before the topology is applied, as a slot number counted from one, so that it can
        // be set again afterwards.
        const int firstOutputSlot = logic_.FirstOutputIndex() + 1;
        std::vector<std::uint16_t> ids;
        enclosure.GetBoardIDs(ids);
        // This looks at the boards the enclosure holds, not at the dialog's rows; an id of 0 does
        // not count as a board.
        bool holdsIOBoard = false;
        for (std::uint16_t id : ids) {
            if (id != 0) holdsIOBoard = true;
        }
        // The two Torvane types get a wiring warning and keep their boards; other types are warned
        // about center boards and have their IO boards taken out of the table afterwards.
        const bool torvane = type == ZoCoreRootNode_Torvane || type == ZoCoreRootNode_Torvane128;
        bool go = true;
        if (holdsIOBoard) {
            Question question;
            question.text = std::string(torvane ? T::kTorvaneWiringWarning : T::kCenterBoardWarning) +
                            T::kNotSwitching + (torvane ? T::kContinueAnyway : T::kContinueAndRemove);
            question.icon = PromptIcon::Warning;
            question.caption = T::kConfirmTopologyCaption;
            go = prompt_.Ask(question) == PromptAnswer::Yes;
        }
        // The VMs keep their associations unless the new matrices were made.
        if (go && topology.ApplyTopology(prompt_)) {
            // Set only after the topology was applied, and not cleared again here, so later calls
            // that are cancelled do not hide an earlier change.
            modelChanged_ = true;
            Dissociate(vms);
            if (holdsIOBoard) {
                logic_.SetFirstOutputSlot(firstOutputSlot);
                if (!torvane) RemoveIOBoardsFromTable();
            }
        }
    }
    // Also reached when the topology dialog was cancelled or its warning declined; the dialog then
    // simply shows the matrices the enclosure still has.
    logic_.RefreshMatrices();
}

}  // namespace qv::ui
