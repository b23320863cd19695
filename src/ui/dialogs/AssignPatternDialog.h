#pragma once
// The Qt form of "Group Connectors by Pattern", a method window the grouping
// hub owns, over AssignPatternLogic. OK applies the pattern and hides the
// window, which keeps its state for the next showing; a failed OK leaves it
// open. Cancel puts the VM back as it was when the window was made.

#include <QDialog>
#include <functional>

#include "ui/dialogs/DialogBinder.h"
#include "ui/dialogs/logic/AssignConnectorsLogic.h"
#include "ui/dialogs/logic/AssignPatternLogic.h"

class QLineEdit;
class QSpinBox;

namespace qv::ui {

class ZoListControl;

class AssignPatternDialog : public QDialog, public IGroupingMethod {
    Q_OBJECT
public:
    // hubChanged: the hub shows its views again after OK.
    AssignPatternDialog(AssignConnectorsLogic& hub, std::function<void()> hubChanged,
                        QWidget* parent);
    AssignPatternLogic& Logic() { return logic_; }
    ZoListControl& GroupingList() { return *groupings_; }

    void Show() override;
    void SetModelAvailable(bool available) override { setEnabled(available); }
    void accept() override;
    void reject() override;

private:
    void Render();

    std::function<void()> hubChanged_;
    AssignPatternLogic logic_;
    DialogBinder binder_;
    QLineEdit* vmName_ = nullptr;
    QLineEdit* vmNumber_ = nullptr;
    QLineEdit* enclosureText_ = nullptr;
    QLineEdit* matrixText_ = nullptr;
    QSpinBox* startingChannel_ = nullptr;
    QSpinBox* channelCount_ = nullptr;
    ZoListControl* groupings_ = nullptr;
};

}  // namespace qv::ui
