/*
 * Holds the dialog's choices as plain state: OnInitDialog fills the rows and the defaults, the
 * other handlers change them, and OnOk copies out the selected row's text, so the comparison type
 * stays empty until OnOk has run.
 */
#include "app/ModelCompareDialog.h"

#include <filesystem>
#include <utility>

#include "app/CompareTexts.h"

namespace qv {

namespace T = CompareText;

ModelCompareDialog::ModelCompareDialog(FileDialogRequest targetRequest)
    : targetRequest_(std::move(targetRequest)) {}

void ModelCompareDialog::OnInitDialog() {
    typeRows_ = {T::kTypeAll, T::kTypeVirtualMatrix, T::kTypeEnclosure};
    selected_ = 0;
    targetPath_ = T::kNoTarget;
    targetName_ = T::kNoTarget;
}

void ModelCompareDialog::OnTargetChosen(const std::string& fullPath) {
    // An empty path keeps the earlier target, so path and name go on belonging together.
    if (fullPath.empty()) return;
    targetPath_ = fullPath;
    targetName_ = std::filesystem::path(fullPath).filename().string();
}

void ModelCompareDialog::SelectType(int row) {
    if (row >= 0 && row < static_cast<int>(typeRows_.size())) selected_ = row;
}

void ModelCompareDialog::OnOk() {
    comparisonType_ = selected_ >= 0 && selected_ < static_cast<int>(typeRows_.size())
                          ? typeRows_[static_cast<std::size_t>(selected_)]
                          : std::string();
}

const char* ModelCompareDialog::Caption() { return T::kDialogCaption; }

}  // namespace qv
