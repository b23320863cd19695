#pragma once
// "Define VM Breakaways": the user picks signals of the current VM, gives the
// breakaway a number, a name and a description and creates it; several
// breakaways can be made in one run. The dialog owns what it created until
// the command takes the breakaways over after OK; after Cancel they go with
// the dialog.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "model/TypedText.h"
#include "ui/dialogs/logic/DialogState.h"
#include "ui/dialogs/logic/JoinVmDialogLogic.h"

namespace qv {
class AbstractZoModel;
class VirtualMatrix;
class ZoSignal;
}  // namespace qv

namespace qv::ui {

class BreakawayDialogLogic {
public:
    static constexpr int kCurrentNumber = 1376;
    static constexpr int kCurrentName = 1377;
    static constexpr int kCurrentDescription = 1378;
    static constexpr int kCreated = 1030;
    static constexpr int kNumber = 1379;
    static constexpr int kName = 1380;
    static constexpr int kDescription = 1381;
    static constexpr int kAvailable = 1032;
    static constexpr int kChosen = 1031;
    static constexpr int kAddSignal = 1016;
    static constexpr int kRemoveSignal = 1017;
    static constexpr int kCreate = 1041;
    static constexpr std::size_t kMaxName = kNameBytes;
    static constexpr std::size_t kMaxDescription = kDescriptionBytes;

    // Whether a name is legal and no node of the model bears it.
    using NameRule = std::function<bool(const std::string&)>;
    // Asks the question (OK/Cancel); true for OK.
    using Confirm = std::function<bool(const std::string&)>;

    // vm may be null: the lists stay empty and nothing can be created.
    // usedNumbers: of every VM and meta VM of the model.
    BreakawayDialogLogic(VirtualMatrix* vm, std::set<std::uint16_t> usedNumbers,
                         NameRule isLegalUniqueName);
    ~BreakawayDialogLogic();
    BreakawayDialogLogic(const BreakawayDialogLogic&) = delete;
    BreakawayDialogLogic& operator=(const BreakawayDialogLogic&) = delete;

    const DialogState& State() const { return state_; }
    // The rows of the created breakaways: number, name, description, signals.
    std::vector<std::vector<std::string>> CreatedRows() const;

    // Moves the selected rows to the other list, in the signal catalogue's
    // order.
    void OnAddSignals(const std::vector<int>& selected);
    void OnRemoveSignals(const std::vector<int>& selected);
    // The new breakaway's fields as the user typed them.
    void OnFieldsChanged(const std::string& number, const std::string& name,
                         const std::string& description);
    // "Create Breakaway": a warning on a combined video set is asked through
    // confirm (Cancel drops the breakaway and refreshes). A refusal of the
    // fields is answered (the breakaway dropped, the chosen signals and the
    // fields kept); nothing when the breakaway was created or dropped.
    std::optional<DialogNotice> OnCreate(const Confirm& confirm);

    const std::vector<std::unique_ptr<VirtualMatrix>>& Created() const { return created_; }
    // Hands the created breakaways over, appended in creation order.
    void TakeCreated(std::vector<std::unique_ptr<VirtualMatrix>>& made);

private:
    void Refresh();
    void ShowSignals();
    static void Move(std::vector<ZoSignal*>& from, std::vector<ZoSignal*>& to,
                     std::vector<int> selected);
    bool NumberTaken(std::uint32_t number) const;

    VirtualMatrix* vm_;
    std::set<std::uint16_t> usedNumbers_;
    NameRule isLegalUniqueName_;
    std::vector<ZoSignal*> available_;
    std::vector<ZoSignal*> chosen_;
    std::vector<std::unique_ptr<VirtualMatrix>> created_;
    DialogState state_;
};

// The name rule over the model: legal, and no node of the model bears it.
BreakawayDialogLogic::NameRule ModelNameRule(const AbstractZoModel& model);

}  // namespace qv::ui
