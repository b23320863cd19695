#pragma once
// "Model Comparison" (dialog 11993): chooses what the document's model is
// compared with (a configuration file, or "None": the live system) and how
// much of it (all, the virtual matrices, the enclosures). The logic of the
// dialog, without a window: the window shows the render state and passes the
// person's acts in.

#include <string>
#include <vector>

#include "app/AppPorts.h"

namespace qv {

class ModelCompareDialog {
public:
    static constexpr int kDialogId = 11993;
    static constexpr int kTargetModelButton = 11019;
    static constexpr int kTargetNameEdit = 1376;
    static constexpr int kTypeList = 1007;
    static constexpr int kOkButton = 1;
    static constexpr int kCancelButton = 2;

    // The request is what "Target Model" asks the file dialog with.
    explicit ModelCompareDialog(FileDialogRequest targetRequest);

    // Opening: "All", "Virtual Matrix", "Enclosure" with "All" selected; the
    // target is "None".
    void OnInitDialog();
    // "Target Model": the file dialog's request.
    const FileDialogRequest& TargetRequest() const { return targetRequest_; }
    // The file dialog ended with OK on the file at the full path.
    void OnTargetChosen(const std::string& fullPath);
    // Selects a row of the list; a row that is not there changes nothing.
    void SelectType(int row);
    // "Compare Models": the selected row's text becomes the comparison type.
    void OnOk();

    // --- Render state -------------------------------------------------------------------
    static const char* Caption();
    const std::vector<std::string>& TypeRows() const { return typeRows_; }
    int SelectedType() const { return selected_; }
    // Edit 1376: the chosen file's name, "None" at first.
    const std::string& TargetName() const { return targetName_; }

    // --- The result (after OK) ----------------------------------------------------------
    // "All", "Virtual Matrix" or "Enclosure".
    const std::string& ComparisonType() const { return comparisonType_; }
    // The chosen file's full path, or "None".
    const std::string& TargetPath() const { return targetPath_; }

private:
    FileDialogRequest targetRequest_;
    std::vector<std::string> typeRows_;
    int selected_ = -1;
    std::string targetName_;
    std::string targetPath_;
    std::string comparisonType_;
};

}  // namespace qv
