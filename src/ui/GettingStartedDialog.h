#pragma once
#include <QDialog>

#include "ui/dialogs/logic/GettingStartedModel.h"

namespace qv {
class ZoApp;
}

namespace qv::ui {

// The Getting Started dialog: open a file, discover the system or read the
// help on common tasks, and whether to show it at start-up. Placed with its
// centre at a quarter of the parent's width and half its height.
class GettingStartedDialog : public QDialog {
public:
    GettingStartedDialog(bool showAtStartup, bool showToolTips, QWidget* parent);

    const GettingStartedModel& Model() const { return model_; }

    // Runs it over the parent with the "Help" preferences; an OK close stores
    // ShowGettingStartedDlg (in memory). Answers the choice when it closed
    // with OK, else None.
    static GettingStartedChoice Run(ZoApp& app, QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void Close();

    GettingStartedModel model_;
};

}  // namespace qv::ui
