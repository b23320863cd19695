#pragma once
// The Qt forms of "Configure a Dual Stage Routing System" and "Configure an
// Advanced Parallel Routing System": thin windows over MsrVmDialogLogic and
// LoopingVmDialogLogic.

#include <QDialog>
#include <cstdint>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "ui/QtPorts.h"
#include "ui/dialogs/DialogBinder.h"
#include "ui/dialogs/logic/LoopingVmDialogLogic.h"
#include "ui/dialogs/logic/MsrVmDialogLogic.h"

class QGridLayout;
class QLineEdit;

namespace qv::ui {

class ZoListControl;

// What both forms share: the number and name fields, the dimensions, OK and
// Cancel, and the lists rendered from the logic.
class MetaVmForm : public QDialog {
    Q_OBJECT
public:
    void accept() override;
    void reject() override;

protected:
    explicit MetaVmForm(QWidget* parent);

    // A list view of that id: (heading, width in pixels) per column.
    ZoListControl* MakeList(int id, const std::vector<std::pair<const char*, int>>& columns,
                            bool severalRows);
    // A button of that id running the handler, then showing the state.
    QWidget* MakeButton(int id, const char* text, std::function<void()> handler);
    // Lays out the dialog: the lists' grid above, the fields and the
    // dimensions below, then OK and Cancel; shows the state.
    void Finish(MetaVmDialogLogic& logic, QGridLayout* lists);
    void Render();
    IPrompt& Prompt() { return prompt_; }

private:
    void FocusAfterRefusal();

    MetaVmDialogLogic* logic_ = nullptr;
    QtPrompt prompt_;
    DialogBinder binder_;
    std::vector<std::pair<int, ZoListControl*>> lists_;
    QLineEdit* number_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* input_ = nullptr;
    QLineEdit* output_ = nullptr;
};

// "Configure a Dual Stage Routing System" (311).
class MSR_VMDialog : public MetaVmForm {
    Q_OBJECT
public:
    // The logic's messages are the form's own message boxes; check refuses
    // at OK what the validation would refuse (MetaVmDialogLogic::Services).
    MSR_VMDialog(std::vector<MetaVmEntry> vms, MetaVmDialogLogic::NameRule isLegalUniqueName,
                 MetaVmCreator create, std::set<std::uint16_t> usedNumbers,
                 QWidget* parent = nullptr, MetaVmChecker check = {});
    MsrVmDialogLogic& Logic() { return logic_; }

private:
    MsrVmDialogLogic logic_;
};

// "Configure an Advanced Parallel Routing System" (314).
class Looping_VMDialog : public MetaVmForm {
    Q_OBJECT
public:
    Looping_VMDialog(std::vector<MetaVmEntry> vms, MetaVmDialogLogic::NameRule isLegalUniqueName,
                     MetaVmCreator create, std::set<std::uint16_t> usedNumbers,
                     QWidget* parent = nullptr, MetaVmChecker check = {});
    LoopingVmDialogLogic& Logic() { return logic_; }

private:
    LoopingVmDialogLogic logic_;
};

}  // namespace qv::ui
