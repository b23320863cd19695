#pragma once
// The Qt forms of "Identify Torvane Matrix Structure" (over its logic) and
// "Saberin Type", and the runner that opens the first from the board
// population dialog.

#include <QDialog>

#include "ui/dialogs/DialogBinder.h"
#include "ui/dialogs/logic/SaberinDialogLogic.h"
#include "ui/dialogs/logic/TopologyDialogLogic.h"

namespace qv::ui {

class TopologyDialog : public QDialog {
    Q_OBJECT
public:
    // The logic is borrowed; OK reads the controls into it.
    explicit TopologyDialog(TopologyDialogLogic& logic, QWidget* parent = nullptr);
    void accept() override;

private:
    TopologyDialogLogic& logic_;
    DialogBinder binder_;
};

// Runs the topology dialog modally over a parent window.
class QtTopologyDialogRunner : public ITopologyDialogRunner {
public:
    explicit QtTopologyDialogRunner(QWidget* parent) : parent_(parent) {}
    bool RunTopologyDialog(TopologyDialogLogic& logic) override;

private:
    QWidget* parent_;
};

class SaberinDialog : public QDialog {
    Q_OBJECT
public:
    explicit SaberinDialog(QWidget* parent = nullptr);
    SaberinDialogLogic& Logic() { return logic_; }

private:
    SaberinDialogLogic logic_;
    DialogBinder binder_;
};

}  // namespace qv::ui
