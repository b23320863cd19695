#pragma once
#include <QPointer>
#include <QProgressBar>
#include <QString>

#include "app/ProgressDialogModel.h"
#include "foundation/QvProgress.h"
#include "ui/framework/MessageBar.h"

class QWidget;

namespace qv::ui {

// A progress bar inside a pane of a status bar: the owner's own bar when the
// owner has one (IMessageBarOwner), else the main window's. Without a status
// bar it has no window and its operations change nothing visible. UI thread
// only.
class StatusProgressBar : public QvProgress {
public:
    StatusProgressBar(const QString& text, int widthPercent, std::int32_t range, bool smooth,
                      int pane, QWidget* owner);
    // The pane gets its own text back.
    ~StatusProgressBar() override;
    StatusProgressBar(const StatusProgressBar&) = delete;
    StatusProgressBar& operator=(const StatusProgressBar&) = delete;

    void Show(bool visible) override;
    void SetTitle(const std::string& title) override;
    void ClearProgress() override;
    void SetRange(std::int32_t units) override;
    void SetTickValue(std::int32_t units) override;
    void SendTick() override;
    void UpdatePercent(std::int32_t value) override;

    // Puts the bar after the pane's text (status bars call it when they
    // repaint or change size).
    void Place();

    QProgressBar* Bar() const { return bar_; }
    MessageBar* StatusBar() const { return statusBar_; }

private:
    QPointer<MessageBar> statusBar_;
    QPointer<QProgressBar> bar_;
    QString text_;
    int widthPercent_;
    int pane_;
    std::int32_t range_ = 0;
    std::int32_t step_ = 1;
    QString savedPaneText_;
    PaneRect lastRect_{};
};

}  // namespace qv::ui
