#pragma once
// The Qt forms of the matrix flags, participant priorities, sync
// participants and 422 configuration dialogs over their logic classes.

#include <QDialog>
#include <string>
#include <vector>

#include "ui/QtPorts.h"
#include "ui/dialogs/DialogBinder.h"
#include "ui/dialogs/logic/MatrixFlagsLogic.h"
#include "ui/dialogs/logic/ParticipantSettingsLogic.h"
#include "ui/dialogs/logic/Pick422Logic.h"

class QLabel;
class QLineEdit;
class QListWidget;

namespace qv {
class VirtualMatrix;
}

namespace qv::ui {

class ZoListControl;

// "Set Physical Matrix Flags" (one VM's signals) or "Set Virtual Matrix
// Flags" (a list of VMs). OK applies every editor; Cancel none.
class MatrixFlagsDlg : public QDialog {
    Q_OBJECT
public:
    MatrixFlagsDlg(VirtualMatrix& vm, QWidget* parent = nullptr);
    MatrixFlagsDlg(const std::vector<VirtualMatrix*>& vms, QWidget* parent = nullptr);
    MatrixFlagsLogic& Logic() { return logic_; }
    void accept() override;

private:
    void Build();
    void Render();
    void ShowRefusalIfAny(const std::string& refusal);

    MatrixFlagsLogic logic_;
    DialogBinder binder_;
    ZoListControl* rows_ = nullptr;
    QListWidget* flags_ = nullptr;
    QLineEdit* word_ = nullptr;
    std::string shownWord_;
};

// "Participant Priorities": "Submit" ends only once a master is chosen.
class CParticipantPrioritiesDlg : public QDialog {
    Q_OBJECT
public:
    CParticipantPrioritiesDlg(VirtualMatrix* vm, QWidget* parent = nullptr);
    ParticipantPrioritiesLogic& Logic() { return logic_; }
    void accept() override;
    void reject() override;

private:
    void Render();

    QtPrompt prompt_;
    ParticipantPrioritiesLogic logic_;
    DialogBinder binder_;
    ZoListControl* list_ = nullptr;
};

// The sync participants of a VM, titled with the VM's name.
class VMParticipantSyncSelectDialog : public QDialog {
    Q_OBJECT
public:
    VMParticipantSyncSelectDialog(VirtualMatrix* vm, QWidget* parent = nullptr);
    void accept() override;

private:
    ParticipantSyncLogic logic_;
    DialogBinder binder_;
    QListWidget* list_ = nullptr;
};

// "Select 422 Configuration".
class Pick422SystemDlg : public QDialog {
    Q_OBJECT
public:
    Pick422SystemDlg(const std::string& current, Pick422Logic::Catalogue catalogue,
                     QWidget* parent = nullptr);
    const std::string& GetSelectedSignal() const { return logic_.GetSelectedSignal(); }
    Pick422Logic& Logic() { return logic_; }

private:
    void Render();

    QtPrompt prompt_;
    Pick422Logic logic_;
    DialogBinder binder_;
    QLabel* picture_ = nullptr;
};

}  // namespace qv::ui
