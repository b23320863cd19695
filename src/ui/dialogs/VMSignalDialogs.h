#pragma once
// The Qt forms of "Assign Virtual Matrix Signals" and "Assign Signals to
// Matrices" over their logic classes.

#include <QDialog>

#include "ui/QtPorts.h"
#include "ui/dialogs/DialogBinder.h"
#include "ui/dialogs/logic/AssignSignalsLogic.h"
#include "ui/dialogs/logic/SpecifyVMSignalMatrixLogic.h"

class QComboBox;
class QLineEdit;
class QListWidget;

namespace qv::ui {

class ZoListControl;
class ZoTabListControl;

// "Assign Virtual Matrix Signals" (188). OK writes the values into the
// fields; Cancel leaves them alone.
class AssignSignalsDialog : public QDialog {
    Q_OBJECT
public:
    AssignSignalsDialog(AssignSignalsFields& fields, AssignSignalsLogic::TypeSupport support,
                        QWidget* parent = nullptr);
    AssignSignalsLogic& Logic() { return logic_; }
    void accept() override;

private:
    void Render();

    QtPrompt prompt_;
    AssignSignalsLogic logic_;
    DialogBinder binder_;
    ZoTabListControl* available_ = nullptr;
    ZoListControl* assigned_ = nullptr;
    QLineEdit* name_ = nullptr;
};

// "Assign Signals to Matrices" (240) over the decorator's working copy.
class SpecifyVMSignalMatrixDialog : public QDialog {
    Q_OBJECT
public:
    explicit SpecifyVMSignalMatrixDialog(VMConfigDecorator& decorator, QWidget* parent = nullptr);
    // Fills the lists; false when the dialog ends as Cancel at once (the
    // message was shown).
    bool Initialise();
    SpecifyVMSignalMatrixLogic& Logic() { return logic_; }
    void accept() override;

private:
    void Render();

    QtPrompt prompt_;
    SpecifyVMSignalMatrixLogic logic_;
    DialogBinder binder_;
    QListWidget* signals_ = nullptr;
    QComboBox* enclosures_ = nullptr;
    QComboBox* matrices_ = nullptr;
    ZoListControl* rows_ = nullptr;
};

}  // namespace qv::ui
