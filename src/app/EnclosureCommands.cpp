/*
 * Carries out the commands that add, fill, expand and delete enclosures and edit their serial
 * ports. Most of them follow one path: refuse while the document is busy, let a dialog or a
 * BuildDecorator change the model, then send the views a hint and set the modified flag. Deleting
 * reverses part of that order, as the views are told before the node goes. The table in
 * EnclosureCommands supplies the values with which RunEnclosureCommand calls AddEnclosure.
 */
#include <memory>
#include <string>
#include <vector>

#include "app/AppPorts.h"
#include "app/HardwareCommands.h"
#include "app/HardwareTexts.h"
#include "app/WaitCursor.h"
#include "app/ZoApp.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "foundation/TextHelpers.h"
#include "model/ConfigNode.h"
#include "model/Enclosure.h"
#include "model/Halvex.h"
#include "model/Quillet.h"
#include "model/Saberin.h"
#include "model/Slot.h"
#include "modelaccess/BuildDecorator.h"
#include "modelaccess/ZoModel.h"

namespace qv {
namespace {

constexpr std::int32_t kHalvexSlots = 5;
constexpr int kSaberin2RU = 1;
constexpr std::int32_t kSaberin2RUSlots = 4;
constexpr std::int32_t kSaberin3RUSlots = 6;

// Expanding: fills slot k when it is empty, else takes its board as the one
// to fill with.
class SlotFiller {
public:
    SlotFiller(Enclosure& enclosure, BuildDecorator& builder, ExceptionAccumulator& errors)
        : enclosure_(enclosure), builder_(builder), errors_(errors) {}

    // Both ends are included, and board is a running value that each occupied slot replaces. With
    // slots 2 to 5, board A and a board B already in slot 3, slot 2 gets A and slots 4 and 5 get
    // B.
    void Fill(std::int32_t from, std::int32_t to, std::uint16_t board) {
        for (std::int32_t k = from; k <= to; ++k) {
            const IOSlot* slot = enclosure_.GetSlot(k);
            if (slot == nullptr) continue;
            if (!slot->IsEmpty()) {
                board = slot->GetBoardId();
                continue;
            }
            if (builder_.InsertIOBoard(enclosure_, k, board)) {
                ++inserted_;
            } else {
                // A failed insertion is recorded and the loop goes on, so one bad slot does not
                // stop the rest. Such slots are not counted in inserted_.
                const std::string text = HardwareText::kUnableToInsertBoard + DecimalString(k) +
                                         " " + HardwareText::kOfEnclosure +
                                         enclosure_.GetAbbreviation();
                errors_.Add(QvError(text.c_str(), ErrorRating_Error));
            }
        }
    }
    int Inserted() const { return inserted_; }

private:
    Enclosure& enclosure_;
    BuildDecorator& builder_;
    ExceptionAccumulator& errors_;
    int inserted_ = 0;
};

// A slot that does not exist counts as unpopulated, so after a true answer the caller may
// dereference GetSlot for that number.
bool IsPopulated(const Enclosure& enclosure, std::int32_t slotNumber) {
    const IOSlot* slot = enclosure.GetSlot(slotNumber);
    return slot != nullptr && !slot->IsEmpty();
}

}  // namespace

const std::vector<EnclosureCommand>& EnclosureCommands() {
    // Built on the first call and kept until the program ends, so references to its entries stay
    // valid. Several rows share ZoCoreRootNode_TorvaneRTV and differ in slot count and product
    // type: Torvane RTV 32 and Brevant RTV 32 both have 16 slots, and only the last values, 1 and
    // 3, tell them apart. The Saberin row holds 0 slots because its count comes from a dialog.
    static const std::vector<EnclosureCommand> table{
        {CommandId::kNewTorvane256, "Torvane-&256", "Ctrl+Alt+E", ZoCoreRootNode_Torvane, 32,
         "New Torvane 256", 0},
        {CommandId::kNewTorvane128, "Torvane-&128", "Ctrl+Alt+H", ZoCoreRootNode_Torvane128, 16,
         "New Torvane 128", 0},
        {CommandId::kNewTorvaneQJ, "Torvane &QJ", "", ZoCoreRootNode_16W, 18, "New Torvane RTV",
         0},
        {CommandId::kNewTorvaneRTV16, "Torvane RTV 1&6", "", ZoCoreRootNode_TorvaneRTV, 8,
         "New Torvane RTV", 2},
        {CommandId::kNewTorvaneRTV32, "Torvane RT&V 32", "", ZoCoreRootNode_TorvaneRTV, 16,
         "New Torvane RTV", 1},
        {CommandId::kNewBrevantRTV8, "Brevant RTV &8", "", ZoCoreRootNode_TorvaneRTV, 4,
         "New Brevant RTV", 6},
        {CommandId::kNewBrevantRTV16, "Brevant R&TV 16", "", ZoCoreRootNode_TorvaneRTV, 8,
         "New Brevant RTV", 4},
        {CommandId::kNewBrevantRTV32, "Brevant RTV &32", "", ZoCoreRootNode_TorvaneRTV, 16,
         "New Brevant RTV", 3},
        {CommandId::kNewBrevantRTV64, "Brevant RTV 6&4", "", ZoCoreRootNode_TorvaneRTV, 32,
         "New Brevant RTV", 5},
        {CommandId::kNewQuillet, "&Quillet", "Ctrl+Alt+M", ZoCoreRootNode_4WR, 16, "New Quillet",
         0},
        {CommandId::kNewSaberin, "&Saberin", "Ctrl+Alt+O", ZoCoreRootNode_Saberin, 0,
         "New Saberin", 0},
        {CommandId::kNewHalvex8x4, "Halvex 8x&4", "Ctrl+Alt+P", ZoCoreRootNode_Halvex8x4,
         kHalvexSlots, "New Halvex 8x4", 0},
        {CommandId::kNewHalvex8x8, "Halvex &8x8", "", ZoCoreRootNode_Halvex8x8, kHalvexSlots,
         "New Halvex 8x8", 0},
        {CommandId::kNewHalvex12x8, "Halvex &12x8", "Ctrl+Alt+Q", ZoCoreRootNode_Halvex12x8,
         kHalvexSlots, "New Halvex 12x8", 0},
        {CommandId::kNewHalvexSD8x4, "Halvex SD 8x&4", "Ctrl+Alt+L", ZoCoreRootNode_Halvex8x4CPU32,
         kHalvexSlots, "New Halvex SD 8x4", 0},
        {CommandId::kNewHalvexSD8x8, "Halvex SD &8x8", "", ZoCoreRootNode_Halvex8x8CPU32,
         kHalvexSlots, "New Halvex SD 8x8", 0},
        {CommandId::kNewHalvexSD12x4, "Halvex SD 1&2x4", "", ZoCoreRootNode_Halvex12x4CPU32,
         kHalvexSlots, "New Halvex SD 12x4", 0},
        {CommandId::kNewHalvexSD12x8, "Halvex SD &12x8", "", ZoCoreRootNode_Halvex12x8CPU32,
         kHalvexSlots, "New Halvex SD 12x8", 0},
        {CommandId::kNew4WTR, "", "", ZoCoreRootNode_4WTRa, 16, "New 4W-TR", 0},
    };
    return table;
}

void RunEnclosureCommand(ZoDocument& document, const EnclosureCommand& command) {
    std::int32_t ioSlots = command.ioSlots;
    if (command.id == CommandId::kNewSaberin) {
        // Leaving the dialog without a choice ends the command.
        const std::optional<int> type = document.App().Dialogs().ChooseSaberinType();
        if (!type) return;
        // Any choice other than kSaberin2RU gets the six slots of the larger type.
        ioSlots = *type == kSaberin2RU ? kSaberin2RUSlots : kSaberin3RUSlots;
    }
    AddEnclosure(document, command.kind, ioSlots, command.description, command.productType);
}

void AddEnclosure(ZoDocument& document, ZoCoreRootNode kind, std::int32_t ioSlots,
                  const std::string& description, std::int32_t productType) {
    // Checked before the builder touches the model, so a refusal leaves nothing to undo.
    if (document.RefuseWhenBusy()) return;
    BuildDecorator builder(document.GetModel());
    EnclosureDefinition definition;
    definition.name = HardwareText::kPlaceholderName;
    definition.label = description;
    definition.ioSlotCount = ioSlots;
    definition.kind = kind;
    definition.productType = productType;
    // The node made here, never one found by the placeholder name: an
    // enclosure the person left unnamed must not be taken for it.
    Enclosure* enclosure = builder.CreateEnclosureNode(definition);
    // Thrown rather than reported here, so the caller has to handle a QvError.
    if (enclosure == nullptr) throw QvError(HardwareText::kCannotCreateEnclosure, ErrorRating_Error);
    TabForDialog tab(document, ZoDocument::kHardwareTab, ZoViewHintKind::SelectByName);
    // The node is already in the model while the dialog edits its slots, which is why the refused
    // branch has to delete it again. Passing the builder lets creation, editing and removal go
    // through the same one.
    if (EditBoardSlots(document, *enclosure, &builder).ok) {
        tab.Keep();
        // The name is read from the node after the dialog, because the definition holds only the
        // placeholder.
        document.SelectNode(enclosure->GetName(), ConfigNodeType_Enclosure, enclosure->GetId());
        document.UpdateAllViews(nullptr, ZoViewHint(ZoViewHintKind::NodeAdded, enclosure->GetId()));
        document.SetModifiedFlag(true);
    } else {
        builder.DeleteNode(*enclosure);
    }
}

BoardPopulationResult EditBoardSlots(ZoDocument& document, Enclosure& enclosure,
                                     BuildDecorator* builder) {
    // Owns a builder for this call when the caller has none. It is declared outside the if because
    // the raw pointer is used until the dialog has closed.
    std::unique_ptr<BuildDecorator> own;
    if (builder == nullptr) {
        own = std::make_unique<BuildDecorator>(document.GetModel());
        builder = own.get();
    }
    BoardPopulationResult result;
    const int answer = document.DoModalGuarded([&] {
        result = document.App().Dialogs().EditBoardPopulation(enclosure, *builder);
        return result.ok ? ZoDocument::kModalOk : ZoDocument::kModalCancel;
    });
    // The guarded answer has the last word on ok: a dialog that ended in any other way than
    // kModalOk counts as not accepted. The other fields, modelChanged among them, stay as the
    // dialog returned them.
    result.ok = answer == ZoDocument::kModalOk;
    return result;
}

bool ManageBoardSlots(ZoDocument& document, ConfigNode* node) {
    // The cast gives null both for a null node and for a node of another type, so either one is
    // turned away before the busy check.
    auto* enclosure = dynamic_cast<Enclosure*>(node);
    if (enclosure == nullptr || document.RefuseWhenBusy()) return false;
    TabForDialog tab(document, ZoDocument::kHardwareTab, ZoViewHintKind::SelectByName);
    const BoardPopulationResult result = EditBoardSlots(document, *enclosure, nullptr);
    // A dialog left without OK may still have changed the model. In that case the views are
    // rebuilt and the document is marked modified, although the function answers false in the end.
    if (!result.ok && !result.modelChanged) return false;
    tab.Keep();
    WaitCursor wait(document.App().Frame());
    document.UpdateAllViews(nullptr, ZoViewHint::Named(ZoViewHintKind::Rebuild, enclosure->GetName()));
    document.SetModifiedFlag(true);
    return result.ok;
}

// Uses the board in slot 1 as the pattern for the empty slots after it. A Halvex or Saberin is
// filled as one run; other enclosures are split into inputs and outputs, and the first output slot
// gives the pattern for the second run.
void ExpandEnclosure(ZoDocument& document, Enclosure& enclosure) {
    if (document.RefuseWhenBusy()) return;
    IPrompt& prompt = document.App().Prompt();
    const bool singleGroup = dynamic_cast<const Halvex*>(&enclosure) != nullptr ||
                             dynamic_cast<const Saberin*>(&enclosure) != nullptr;
    if (!IsPopulated(enclosure, 1)) {
        prompt.Message(std::string(HardwareText::kFirstSlotPrefix) +
                           (singleGroup ? "" : HardwareText::kInputWord) +
                           HardwareText::kFirstSlotSuffix,
                       PromptIcon::None);
        return;
    }
    ExceptionAccumulator& errors = document.GetErrorAccumulator();
    // Clears earlier entries so that the report at the end covers this expansion alone.
    errors.Clear();
    BuildDecorator builder(document.GetModel());
    SlotFiller filler(enclosure, builder, errors);
    const std::int32_t slots = enclosure.GetSlotCount();
    // GetSlot(1) cannot be null here, because the IsPopulated check above has already returned for
    // a missing slot.
    const std::uint16_t firstBoard = enclosure.GetSlot(1)->GetBoardId();
    if (singleGroup) {
        filler.Fill(2, slots, firstBoard);
    } else {
        const bool quillet = dynamic_cast<const Quillet*>(&enclosure) != nullptr;
        // A Quillet states its own number of inputs and the remaining slots are outputs; otherwise
        // the slots are halved. With 32 slots, inputs are 1 to 16 and outputs 17 to 32, so the two
        // runs fill 2 to 16 and 18 to 32.
        const std::int32_t inputs = quillet ? enclosure.GetInputSlotCount() : slots / 2;
        const std::int32_t outputs = quillet ? slots - inputs : slots / 2;
        filler.Fill(2, inputs, firstBoard);
        // By now the inputs have been filled and they stay so; an empty first output slot only
        // leaves the outputs as they were.
        if (!IsPopulated(enclosure, inputs + 1)) {
            prompt.Message(std::string(HardwareText::kFirstOutputSlot) +
                               HardwareText::kUnableToFinishOutputs,
                           PromptIcon::None);
        } else {
            filler.Fill(inputs + 2, inputs + outputs,
                        enclosure.GetSlot(inputs + 1)->GetBoardId());
        }
    }
    // An expansion that inserted nothing neither rebuilds the views nor marks the document
    // modified.
    if (filler.Inserted() > 0) {
        document.UpdateAllViews(nullptr,
                                ZoViewHint::Named(ZoViewHintKind::Rebuild, enclosure.GetName()));
        document.SetModifiedFlag(true);
    }
    // Comes last, and also when nothing was inserted, so failed slots are reported after the views
    // show what did succeed.
    document.ReportErrors();
}

void ModifySerialPortSettings(ZoDocument& document, const std::vector<Enclosure*>& enclosures,
                              SerialPort* port) {
    if (document.RefuseWhenBusy()) return;
    SerialPortDialogResult result = SerialPortDialogResult::Cancel;
    const int answer = document.DoModalGuarded([&] {
        result = document.App().Dialogs().EditSerialPorts(enclosures, document, port);
        // Only Cancel maps to kModalCancel; every other result leads on to the view updates below.
        return result == SerialPortDialogResult::Cancel ? ZoDocument::kModalCancel
                                                        : ZoDocument::kModalOk;
    });
    // A dialog that failed may have changed the model already.
    if (answer == ZoDocument::kModalCancel) return;
    for (const Enclosure* enclosure : enclosures) {
        document.UpdateAllViews(nullptr, ZoViewHint(ZoViewHintKind::NodeChanged, enclosure->GetId()));
    }
    // Set once after the loop, so it applies even when the list of enclosures is empty.
    document.SetModifiedFlag(true);
}

// --- Deleting ---------------------------------------------------------------------------------

bool DeleteNode(ZoDocument& document, ConfigNode* node) {
    // A null node stops here, whereas ConfirmDelete called on its own answers true for null. The
    // model is changed only in RemoveNode, after the question has been answered.
    if (node == nullptr || document.RefuseWhenBusy()) return false;
    if (!ConfirmDelete(document, node)) return false;
    return RemoveNode(document, *node);
}

bool ConfirmDelete(ZoDocument& document, ConfigNode* node) {
    if (node == nullptr) return true;
    BuildDecorator builder(document.GetModel());
    DeleteImpact impact;
    builder.GetDependentNodeList(*node, impact.nodes);
    // Without dependent nodes there is nothing to warn about, so the deletion goes ahead without a
    // question.
    if (impact.nodes.empty()) return true;
    // Each case adds one category and one explanation together, which keeps the two lists the same
    // length. Other node types leave both empty, and the dialog gets only the dependent nodes.
    switch (node->GetNodeType()) {
        case ConfigNodeType_Enclosure:
        case ConfigNodeType_IOSlot:
            impact.categories.push_back(ConfigNodeType_VirtualMatrix);
            impact.explanations.push_back(HardwareText::kConnectorsUnassigned);
            break;
        case ConfigNodeType_Bindable:
            impact.categories.push_back(ConfigNodeType_Enclosure);
            impact.explanations.push_back(HardwareText::kNoExplanation);
            break;
        default:
            break;
    }
    const int answer = document.DoModalGuarded([&] {
        return document.App().Dialogs().ConfirmNodeDeletion(impact) ? ZoDocument::kModalOk
                                                                    : ZoDocument::kModalCancel;
    });
    return answer == ZoDocument::kModalOk;
}

bool RemoveNode(ZoDocument& document, ConfigNode& node) {
    BuildDecorator builder(document.GetModel());
    // The views let go of the node while it still exists.
    document.UpdateAllViews(nullptr, ZoViewHint(ZoViewHintKind::NodeDeleted, node.GetId()));
    try {
        // Only a QvException is turned into a report and a false answer; an exception of another
        // type passes to the caller, and the views are not rebuilt here.
        builder.DeleteNode(node);
    } catch (QvException& e) {
        // The views were told the node went: they read the model again.
        document.GetErrorAccumulator().Add(std::move(e));
        document.UpdateAllViews(nullptr, ZoViewHint::Named(ZoViewHintKind::Rebuild));
        document.ReportErrors();
        return false;
    }
    // Deleting the last content clears the flag instead of setting it, so a model that is now
    // empty does not count as modified.
    document.SetModifiedFlag(!document.GetModel().IsEmpty());
    return true;
}

// --- Selection ----------------------------------------------------------------------------------

void ResetSelection(ZoDocument& document, int which) {
    // Other values of which are ignored without an error.
    if (which == ZoDocument::kHardwareTab || which == ZoDocument::kVirtualMatrixTab ||
        which == ZoDocument::kAllTabs) {
        document.ClearSelection(which);
    }
}

}  // namespace qv
