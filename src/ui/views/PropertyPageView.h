#pragma once
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "app/ViewHint.h"
#include "ui/dialogs/logic/NodeEdits.h"
#include "ui/dialogs/logic/PropertyPageReporter.h"
#include "ui/dialogs/logic/PropertyPresentation.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace qv {
class ConfigNode;
class ZoDocument;
}  // namespace qv

namespace qv::ui {

class QvPropertySheet;
class SplashPanel;

// Control ids of the pane's form.
namespace view_id {
inline constexpr int kApply = 1;
inline constexpr int kCancel = 2;
inline constexpr int kKindTitle = 1013;
inline constexpr int kNumber = 1005;
inline constexpr int kIcon = 1003;
inline constexpr int kNameLabel = 1037;
inline constexpr int kName = 1376;
inline constexpr int kSecondLabel = 1010;
inline constexpr int kSecond = 1377;
inline constexpr int kDescriptionLabel = 1039;
inline constexpr int kDescription = 1378;
inline constexpr int kProductIdLabel = 1012;
inline constexpr int kProductId = 1379;
inline constexpr int kAction = 1016;
}  // namespace view_id

// The right-hand pane: the fields of the node selected in the current tree
// tab, its pages below them, Apply and Cancel for the fields, and the splash
// picture while nothing is selected. It follows the document's hints and
// holds node ids and copies of report data only.
class PropertyPageView : public QWidget, public IDocumentListener {
public:
    PropertyPageView(ZoDocument& document, QWidget* parent = nullptr);
    ~PropertyPageView() override;
    PropertyPageView(const PropertyPageView&) = delete;
    PropertyPageView& operator=(const PropertyPageView&) = delete;

    // The first update: the pane as for an empty selection; the document
    // is told this view is ready.
    void OnInitialUpdate();
    void OnDocumentUpdate(const ZoViewHint* hint) override;

    PropertyPresentation& Presentation() { return presentation_; }
    // Null for a tab number without one.
    PropertyFields* GetPropertyFields(int tab);
    PageSheet* GetPropertySheet(int tab);
    PropertyFields* GetCurrentFields() { return GetPropertyFields(CurrentTab()); }
    PageSheet* GetCurrentSheet() { return GetPropertySheet(CurrentTab()); }
    QvPropertySheet* SheetWidget(int tab);
    const FormTexts& Form() const { return form_; }

    void ResetControls();
    void ArrangeControls();
    void LoadFields();
    void ShowCurrentSheet();
    void ShowSplash();
    bool IsSplashShown() const;

    // Commands of the pane.
    void OnEditChange();
    void OnApply();
    void OnCancelEdits();
    void OnNextItem();
    void OnPreviousItem();
    void OnNextTab();
    void OnActionButton();
    void OnManageConnectorGroupings();

    // The virtual-matrix operations the action button leads to, given the
    // VM's node id. They start as the document's own operations (the ones
    // the Virtual Matrix menu reaches: the groupings hub, Specify
    // Signal/Matrix Associations), so every window that shows the pane has
    // them; a test may put its own in their place.
    std::function<void(std::uint32_t)> onManageGroupings;
    std::function<void(std::uint32_t)> onAssignSignalsToMatrices;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int CurrentTab() const;
    void Report(ConfigNode& node, ConfigNodeType type);
    // A hint that reported another node than the document's selected one
    // leaves the pane showing the selected node all the same.
    void ShowSelectedNodeAfter(const ZoViewHint& hint);
    void Refresh();
    // The six texts into the form's controls.
    void PutTexts();
    FormTexts ReadTexts() const;
    void SetEditButtons(bool enabled);
    std::vector<QLineEdit*> FocusableEdits() const;
    void FocusEdit(QLineEdit* edit);

    ZoDocument& document_;
    DocumentNames names_;
    PropertyPresentation presentation_;
    FormTexts form_;
    bool hasIcon_ = false;
    ImageRef icon_{ImageListKind::Hardware, image_index::kUnknown};

    QLabel* kindTitle_;
    QLineEdit* number_;
    QLabel* icon_Label_;
    QLabel* nameLabel_;
    QLineEdit* name_;
    QLabel* secondLabel_;
    QLineEdit* second_;
    QLabel* descriptionLabel_;
    QLineEdit* description_;
    QLabel* productIdLabel_;
    QLineEdit* productId_;
    QPushButton* action_;
    QPushButton* apply_;
    QPushButton* cancel_;
    std::array<QvPropertySheet*, PropertyPresentation::kTabCount> sheets_{};
    SplashPanel* splash_;
};

}  // namespace qv::ui
