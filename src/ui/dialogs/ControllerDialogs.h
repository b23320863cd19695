#pragma once
// The Qt forms of the controller dialogs: single-bus mode, panel dimensions,
// panel password, monitor destination and add bindable node.

#include <QDialog>
#include <QPointer>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/AppPorts.h"
#include "ui/dialogs/DialogBinder.h"
#include "ui/dialogs/logic/AddBoundNodeLogic.h"
#include "ui/dialogs/logic/ControllerDialogLogic.h"
#include "ui/dialogs/logic/SelectDestinationLogic.h"

class QLineEdit;

namespace qv::ui {

class ZoListControl;

// "Define Single Bus Mode".
class DefineSBModeDlg : public QDialog {
    Q_OBJECT
public:
    explicit DefineSBModeDlg(const SingleBusRequest& request, QWidget* parent = nullptr);
    DefineSBModeLogic& Logic() { return logic_; }
    // After OK: the mode (0, 1 or 5) and the channel (from 1).
    SingleBusChoice Choice() const { return {logic_.Mode(), logic_.Channel()}; }
    void accept() override;

private:
    DefineSBModeLogic logic_;
    DialogBinder binder_;
};

// The single-bus dialog as the key remapping dialog opens it.
class QtSingleBusModeDialog : public ISingleBusModeDialog {
public:
    explicit QtSingleBusModeDialog(QWidget* parent = nullptr) : parent_(parent) {}
    std::optional<SingleBusChoice> DefineSingleBusMode(const SingleBusRequest& request) override;

private:
    QPointer<QWidget> parent_;
};

// "Dimensions": the caption names the panel ("LM-15 40-Key Dimensions").
class DimensionDlg : public QDialog {
    Q_OBJECT
public:
    DimensionDlg(const std::string& caption, int keyCount, QWidget* parent = nullptr);
    // After OK: inputs + outputs equal the key count.
    KeyPanelDimensions Dimensions() const { return dimensions_; }
    void accept() override;

private:
    DimensionDialogLogic logic_;
    DialogBinder binder_;
    QLineEdit* inputs_ = nullptr;
    QLineEdit* outputs_ = nullptr;
    KeyPanelDimensions dimensions_;
};

// "Set Control Panel Password": five masked digit fields and "Show digits".
class SetPasswordDialog : public QDialog {
    Q_OBJECT
public:
    explicit SetPasswordDialog(const IDialogs::ControllerPasswordRequest& request,
                               QWidget* parent = nullptr);
    // After OK: the digits (0 to 7) and "Configure password immediately".
    const IDialogs::ControllerPasswordAnswer& Answer() const { return answer_; }
    void accept() override;

private:
    SetPasswordDialogLogic logic_;
    DialogBinder binder_;
    std::array<QLineEdit*, 5> digits_{};
    IDialogs::ControllerPasswordAnswer answer_;
};

// "SDU Destination Selector": on "Finish" the device holds the chosen VM and
// destination; a device that refuses them keeps the dialog open.
class SelectDestinationDlg : public QDialog {
    Q_OBJECT
public:
    SelectDestinationDlg(const AbstractZoModel* model, ConfigNode& device, bool names,
                         QWidget* parent = nullptr);
    // Ends at once with Cancel when opening found nothing to choose from,
    // after its message.
    int exec() override;
    void accept() override;

private:
    void Render();

    SelectDestinationLogic logic_;
    SelectDestinationLogic::Opening opening_;
    DialogBinder binder_;
};

// "Add Bindable Node".
class AddBoundNodeDialog : public QDialog {
    Q_OBJECT
public:
    AddBoundNodeDialog(const AbstractZoModel& model, const ConfigNode* presetTarget,
                       QWidget* parent = nullptr);
    AddBoundNodeLogic& Logic() { return logic_; }
    // After OK: the pending nodes with their targets, in creation order.
    std::vector<BoundNodeRequest> TakeRequests() { return logic_.TakeRequests(); }

private:
    void Render();

    AddBoundNodeLogic logic_;
    DialogBinder binder_;
    ZoListControl* list_ = nullptr;
};

}  // namespace qv::ui
