#pragma once
// The Qt forms of "Manage Virtual Matrix Groupings" (the modeless hub the
// document keeps) and "Assign Connectors Individually" (a method window the
// hub owns) over their logic classes.

#include <QDialog>
#include <functional>
#include <memory>

#include "app/VirtualMatrixDialogs.h"
#include "ui/dialogs/DialogBinder.h"
#include "ui/dialogs/logic/AssignConnectorsLogic.h"
#include "ui/dialogs/logic/AssignIndividuallyLogic.h"

class QLineEdit;
class QTabBar;

namespace qv::ui {

class ZoListControl;
class ZoTabListControl;

// "Assign Connectors Individually" (202). OK asks the hub to rebuild its
// channel views and hides the window; Cancel only hides it.
class AssignIndividuallyDialog : public QDialog, public IGroupingMethod {
    Q_OBJECT
public:
    // hubChanged: the hub shows its views again after OK.
    AssignIndividuallyDialog(AssignConnectorsLogic& hub, std::function<void()> hubChanged,
                             QWidget* parent);
    AssignIndividuallyLogic& Logic() { return logic_; }
    ZoListControl& AssignmentList() { return *assignments_; }

    void Initialise() override;
    void Show() override;
    void SetModelAvailable(bool available) override { setEnabled(available); }
    void accept() override;

private:
    void Render();

    AssignConnectorsLogic& hub_;
    std::function<void()> hubChanged_;
    AssignIndividuallyLogic logic_;
    DialogBinder binder_;
    ZoListControl* assignments_ = nullptr;
};

// "Manage Virtual Matrix Groupings" (187) over the VM the access names.
class AssignConnectorsDialog : public QDialog, public IGroupingMethodMaker {
    Q_OBJECT
public:
    explicit AssignConnectorsDialog(ConnectorGroupingsAccess& access, QWidget* parent = nullptr);
    ~AssignConnectorsDialog() override;
    AssignConnectorsLogic& Logic() { return logic_; }
    ZoTabListControl& ChannelView(ChannelDirection direction) {
        return direction == ChannelDirection::Source ? *sources_ : *destinations_;
    }
    // The individual window while the hub has one.
    AssignIndividuallyDialog* Individual() const;

    void SetModelAvailable(bool available);
    void Render();
    void accept() override;
    void reject() override;

    std::unique_ptr<IGroupingMethod> MakePattern(AssignConnectorsLogic& hub) override;
    std::unique_ptr<IGroupingMethod> MakeIndividual(AssignConnectorsLogic& hub) override;

private:
    void RenderView(ZoTabListControl& view, const AssignConnectorsLogic::ChannelView& state);

    AssignConnectorsLogic logic_;
    DialogBinder binder_;
    QLineEdit* vmName_ = nullptr;
    ZoListControl* signals_ = nullptr;
    QTabBar* kinds_ = nullptr;
    ZoTabListControl* sources_ = nullptr;
    ZoTabListControl* destinations_ = nullptr;
};

// The document's handle of the hub: destroying it closes the hub and its
// method window.
class ConnectorGroupingsWindow : public IModelessWindow {
public:
    explicit ConnectorGroupingsWindow(std::unique_ptr<AssignConnectorsDialog> dialog);
    ~ConnectorGroupingsWindow() override;
    void Raise() override;
    void SetModelAvailable(bool available) override;
    AssignConnectorsDialog& Dialog() { return *dialog_; }

private:
    std::unique_ptr<AssignConnectorsDialog> dialog_;
};

}  // namespace qv::ui
