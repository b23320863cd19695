/*
 * Turns an enclosure type into one of three kinds, each with its own table of matrix shapes, and
 * tracks which shape is chosen and whether it is replicated. The constructor has the factory
 * report the existing matrices back into ReportMatrix and keeps the result as the opening state.
 * Choose and SetReplicated change the choice, Ok compares it with the opening, and ApplyTopology
 * passes it to the factory. Refresh copies the choice into the radio buttons and the check box
 * after each change.
 */
#include "ui/dialogs/logic/TopologyDialogLogic.h"

#include "app/AppPorts.h"
#include "model/MatrixFactory.h"
#include "ui/dialogs/logic/PopulationApplyTexts.h"

namespace qv::ui {

namespace T = population_apply_text;
namespace Id = topology_id;

namespace {

// Per kind: the input count of one matrix of each choice (0: no choice).
constexpr std::array<std::array<MatrixShape, 3>, 3> kShapes{{
    {{{256, 256}, {128, 128}, {80, 80}}},
    {{{128, 128}, {64, 64}, {0, 0}}},
    {{{32, 32}, {16, 48}, {48, 16}}},
}};

// Relies on the enumerators' order k256, k128, k4WR being the order of the rows in kShapes.
std::size_t Row(TopologyKind kind) { return static_cast<std::size_t>(kind); }

// The constructor reads three texts whatever the kind, so each array needs three entries, even
// where a choice is hidden.
const char* const* ChoiceTexts(TopologyKind kind) {
    switch (kind) {
        case TopologyKind::k128:
            return T::kChoices128;
        case TopologyKind::k4WR:
            return T::kChoices4WR;
        case TopologyKind::k256:
            break;
    }
    return T::kChoices256;
}

}  // namespace

// Every type other than the two tested counts as k256.
TopologyKind TopologyKindOf(ZoCoreRootNode type) {
    if (type == ZoCoreRootNode_Torvane128) return TopologyKind::k128;
    if (type == ZoCoreRootNode_4WR) return TopologyKind::k4WR;
    return TopologyKind::k256;
}

// k4WR with choice 1 gives 16 by 48; k128 with choice 2 hits the {0, 0} filler and gives none.
std::optional<MatrixShape> ShapeOf(TopologyKind kind, int choice) {
    if (choice < 0 || choice > 2) return std::nullopt;
    const MatrixShape shape = kShapes[Row(kind)][static_cast<std::size_t>(choice)];
    if (shape.inputs == 0) return std::nullopt;
    return shape;
}

TopologyDialogLogic::TopologyDialogLogic(const std::string& enclosureName, ZoCoreRootNode type,
                                         MatrixFactory& factory)
    : kind_(TopologyKindOf(type)), factory_(factory) {
    state_[Id::kName].text = enclosureName;
    state_[Id::kName].enabled = false;
    state_[Id::kLabel].text = kind_ == TopologyKind::k128   ? T::kTorvane128Label
                              : kind_ == TopologyKind::k4WR ? T::kQuilletLabel
                                                            : T::kTorvane256Label;
    const char* const* texts = ChoiceTexts(kind_);
    for (std::size_t i = 0; i < Id::kChoices.size(); ++i) {
        ControlState& radio = state_[Id::kChoices[i]];
        radio.text = texts[i];
        radio.visible = ShapeOf(kind_, static_cast<int>(i)).has_value();
    }
    state_[Id::kReplicated].text = T::kReplicatedFully;
    state_[Id::kReplicated].visible = kind_ != TopologyKind::k4WR;
    state_[Id::kOk].text = T::kOk;
    state_[Id::kCancel].text = T::kCancel;
    Refresh();
    factory_.ReportMatrices(*this);
    // Taken after the report, so that Ok measures against what the enclosure has and not against
    // the empty defaults.
    openingChoice_ = choice_;
    openingReplicated_ = replicated_;
    if (choice_ == 0) state_[Id::kReplicated].enabled = false;
    Refresh();
}

const char* TopologyDialogLogic::Caption() const {
    return kind_ == TopologyKind::k4WR ? T::kQuilletCaption : T::kTorvaneCaption;
}

void TopologyDialogLogic::ReportMatrix(MatrixReport& report) {
    // Only the first matrix reported sets the choice, by its input count: 64 inputs in a k128
    // enclosure select choice 1. Without a match the choice stays empty. Replication, in contrast,
    // is taken from any matrix reported.
    if (!reported_) {
        reported_ = true;
        for (int i = 0; i < 3; ++i) {
            const auto shape = ShapeOf(kind_, i);
            if (shape && shape->inputs == report.inputCount) {
                choice_ = i;
                break;
            }
        }
    }
    if (report.replicationLevel > 0) replicated_ = true;
    Refresh();
}

void TopologyDialogLogic::Choose(int index) {
    if (!ShapeOf(kind_, index)) return;
    choice_ = index;
    if (index == 0) replicated_ = false;
    state_[Id::kReplicated].enabled = index != 0;
    Refresh();
}

void TopologyDialogLogic::SetReplicated(bool on) {
    // The kind is tested too, because Choose enables the box for index 1 or 2 even for k4WR, where
    // it is hidden.
    if (!state_[Id::kReplicated].enabled || kind_ == TopologyKind::k4WR) return;
    replicated_ = on;
    Refresh();
}

// Compares end states, not clicks: going from choice 1 to 2 and back still counts as unchanged.
void TopologyDialogLogic::Ok() {
    if (choice_ != openingChoice_ || replicated_ != openingReplicated_) unchanged_ = false;
}

bool TopologyDialogLogic::ApplyTopology(IPrompt& prompt) {
    const std::optional<MatrixShape> shape = choice_ ? ShapeOf(kind_, *choice_) : std::nullopt;
    const MatrixShape size = shape.value_or(MatrixShape{});
    const int c = choice_.value_or(0);
    bool made = false;
    if (kind_ == TopologyKind::k4WR) {
        // A reported replication level can have set the flag for this kind as well; it is dropped
        // before the matrices are made.
        replicated_ = false;
        made = factory_.CreateSplitMatrices(1, size.inputs, size.outputs);
    } else if (replicated_) {
        made = factory_.CreateReplicatedMatrices(size.inputs, size.outputs, c);
    } else {
        // For k256, choice 1 passes 2, 128, 128 and choice 2 passes 3, 80, 80. With no choice the
        // call gets 1 and a size of 0 by 0.
        made = factory_.CreateSplitMatrices(choice_ ? c + 1 : 1, size.inputs, size.outputs);
    }
    if (!made) prompt.Message(T::kUnableToCreateMatrices, PromptIcon::Warning, T::kBlankCaption);
    Refresh();
    return made;
}

void TopologyDialogLogic::Refresh() {
    for (std::size_t i = 0; i < Id::kChoices.size(); ++i) {
        // An empty optional equals no int, so without a choice all three buttons are unchecked.
        state_[Id::kChoices[i]].checked = choice_ == static_cast<int>(i);
    }
    state_[Id::kReplicated].checked = replicated_;
}

}  // namespace qv::ui
