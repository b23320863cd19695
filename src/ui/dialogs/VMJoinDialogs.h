#pragma once
// The Qt forms of "Create Joined Virtual Matrix", "Define VM Breakaways" and
// "Swap Virtual Channel Definitions".

#include <QDialog>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "ui/dialogs/DialogBinder.h"
#include "ui/dialogs/logic/BreakawayDialogLogic.h"
#include "ui/dialogs/logic/JoinVmDialogLogic.h"
#include "ui/dialogs/logic/SwapChannelsDialogLogic.h"

class QComboBox;
class QLineEdit;

namespace qv::ui {

class ZoListControl;

// "Create Joined Virtual Matrix" (204).
class WinGUIDlgJoinVM : public QDialog {
    Q_OBJECT
public:
    WinGUIDlgJoinVM(std::vector<JoinVmEntry> vms, std::uint32_t freeNumber,
                    std::set<std::uint16_t> usedNumbers, QWidget* parent = nullptr);
    JoinVmDialogLogic& Logic() { return logic_; }
    void accept() override;

private:
    void Render();
    void Add();
    void Remove();

    JoinVmDialogLogic logic_;
    DialogBinder binder_;
    ZoListControl* available_ = nullptr;
    ZoListControl* joined_ = nullptr;
    QLineEdit* number_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* description_ = nullptr;
};

// "Define VM Breakaways" (294).
class VMBreakawayDialog : public QDialog {
    Q_OBJECT
public:
    VMBreakawayDialog(VirtualMatrix* vm, std::set<std::uint16_t> usedNumbers,
                      BreakawayDialogLogic::NameRule isLegalUniqueName, QWidget* parent = nullptr);
    BreakawayDialogLogic& Logic() { return logic_; }

private:
    void Render();
    void FieldsEdited();
    void Create();

    BreakawayDialogLogic logic_;
    DialogBinder binder_;
    ZoListControl* created_ = nullptr;
    ZoListControl* available_ = nullptr;
    ZoListControl* chosen_ = nullptr;
    QLineEdit* number_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* description_ = nullptr;
};

// "Swap Virtual Channel Definitions" (298).
class SwapVCDefinition : public QDialog {
    Q_OBJECT
public:
    SwapVCDefinition(const VirtualMatrix& vm, std::int32_t direction, std::int32_t firstChannel,
                     QWidget* parent = nullptr);
    // After OK: the direction and the two channels.
    const SwapChannelsAnswer& Answer() const { return answer_; }
    void accept() override;

private:
    void Render();

    SwapChannelsDialogLogic logic_;
    DialogBinder binder_;
    QComboBox* first_ = nullptr;
    QComboBox* second_ = nullptr;
    SwapChannelsAnswer answer_;
};

// The selected rows of a list, top to bottom.
std::vector<int> SelectedRows(const ZoListControl& list);

}  // namespace qv::ui
