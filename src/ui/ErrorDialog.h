#pragma once
#include <QDialog>
#include <filesystem>

#include "app/AppPorts.h"
#include "ui/dialogs/logic/ErrorDialogModel.h"

class QPushButton;
class QTreeWidget;

namespace qv::ui {

// The error dialog: a modeless window listing the reported errors by number
// and synopsis, with help for the selected error, the report file and the
// details. It re-renders from its logic after each event.
class ErrorDialog : public QDialog, public IErrorDialog {
public:
    // errorServices: the strategy buttons act; prompt: the dialog's boxes.
    ErrorDialog(bool errorServices, IPrompt& prompt, QWidget* parent = nullptr);
    ~ErrorDialog() override;

    // InformationUI
    bool Report(const char* text, std::uint32_t errorNumber, ErrorRecovery* recovery) override;
    void PrependTitle(const char* text) override;
    void SetTitle(const char* text) override;
    void AppendTitle(const char* text) override;
    void Clear() override;
    // Opens the details dialog modally.
    void ShowDetails(const QvException& error) override;
    void SetHideButtonEnabled(bool enabled) override;

    void ShowButtonsByMask(std::int32_t mask);
    // Where "Copy to file" writes (the program's state folder unless set).
    void SetReportFile(std::filesystem::path file) { reportFile_ = std::move(file); }
    int GetErrorCount() const override { return static_cast<int>(model_.Rows().size()); }
    const ErrorDialogModel& Model() const { return model_; }

    // "Finished": clears the list and closes; Escape closes without clearing.
    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Render();
    void Place();
    QPushButton* AddButton(int id, const char* text);

    ErrorDialogModel model_;
    QTreeWidget* list_ = nullptr;
    std::filesystem::path reportFile_;
    bool rendering_ = false;
};

// Every part of one error, read-only.
class ErrorDetailsDialog : public QDialog {
public:
    ErrorDetailsDialog(const QvException& error, QWidget* parent = nullptr);
};

}  // namespace qv::ui
