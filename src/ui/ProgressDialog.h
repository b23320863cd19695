#pragma once
#include <QDialog>
#include <memory>

#include "app/ProgressDialogModel.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace qv::ui {

namespace progress_dialog_id {
inline constexpr int kTitle = 11131;
inline constexpr int kBar = 11132;
inline constexpr int kCancel = 11001;
inline constexpr int kPause = 11016;
}  // namespace progress_dialog_id

// The modeless progress dialog of long operations: a title, a bar and the
// Pause/Resume and Cancel buttons of the attached worker. Called on the UI
// thread only; workers reach it through a queued progress sink.
class ProgressDialog : public QDialog, public QvProgress {
    // Its own meta-object: a search of the window's children by this class
    // finds this dialog, not any other.
    Q_OBJECT

public:
    // Over a state of its own.
    explicit ProgressDialog(QWidget* parent = nullptr);
    // The window of a state the document owns (not owned; it outlives the
    // dialog): whoever changes the state, the window follows.
    ProgressDialog(ProgressDialogModel& model, QWidget* parent);
    ~ProgressDialog() override;

    void Enable(bool enabled) override;
    void Show(bool visible) override;
    void SetTitle(const std::string& title) override;
    void ClearProgress() override;
    void SetRange(std::int32_t units) override;
    void SetTickValue(std::int32_t units) override;
    void SendTick() override;
    void SendTimerTick() override;
    void UpdatePercent(std::int32_t value) override;

    void AttachThread(ZoThread* worker);
    // Before the worker goes.
    void DetachThread();

    const ProgressDialogModel& Model() const { return *model_; }

protected:
    void reject() override {}

private:
    void Build();
    void Render();

    std::unique_ptr<ProgressDialogModel> own_;
    ProgressDialogModel* model_;
    QLabel* title_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* pause_ = nullptr;
};

}  // namespace qv::ui
