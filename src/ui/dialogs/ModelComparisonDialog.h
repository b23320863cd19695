#pragma once
// The Qt form of "Model Comparison": what the document's model is compared
// with (a configuration file chosen through "Target Model", or "None": the
// live system) and how much of it. The logic (app/ModelCompareDialog.h)
// holds the state; the form shows it and passes the person's acts in.

#include <QDialog>
#include <functional>
#include <optional>
#include <string>

#include "app/AppPorts.h"

class QComboBox;
class QLineEdit;

namespace qv {
class ModelCompareDialog;
}

namespace qv::ui {

class ModelComparisonDialog : public QDialog {
    Q_OBJECT
public:
    // Asks for the target file with the logic's request; none for Cancel.
    using ChooseFile = std::function<std::optional<std::string>(const FileDialogRequest&)>;

    // Opening runs the logic's OnInitDialog.
    ModelComparisonDialog(ModelCompareDialog& logic, ChooseFile chooseFile,
                          QWidget* parent = nullptr);

    // "Compare Models": the logic takes the selected type, then the dialog closes.
    void accept() override;

private:
    void Render();

    ModelCompareDialog& logic_;
    ChooseFile chooseFile_;
    QLineEdit* target_ = nullptr;
    QComboBox* types_ = nullptr;
};

}  // namespace qv::ui
