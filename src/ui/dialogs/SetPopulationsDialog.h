#pragma once
// The Qt form of "Manage Board Slots": shows the board population logic's
// state and hands it the person's clicks. The model is changed only by the
// OK handler that the caller installs.

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/dialogs/DialogBinder.h"
#include "ui/dialogs/logic/SetPopulationsLogic.h"

class QComboBox;
class QHeaderView;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace qv::ui {

class ZoListControl;

// Asks for a search text through "Input Text".
class InputBoxTextAsker : public ITextAsker {
public:
    explicit InputBoxTextAsker(QWidget* parent) : parent_(parent) {}
    std::optional<std::string> AskText(const std::string& prompt,
                                       const std::string& initial) override;

private:
    QWidget* parent_;
};

class SetPopulationsDialog : public QDialog {
    Q_OBJECT
public:
    // Runs OK: applies the table to the model; false keeps the dialog open.
    using OkHandler = std::function<bool(SetPopulationsLogic&)>;

    // The store (may be null) gives the saved size and column orders and
    // takes them back when the dialog closes. The asker: null asks through
    // "Input Text".
    SetPopulationsDialog(Enclosure& enclosure, BuildDecorator& builder,
                         const SetPopulationsLogic::Options& options, ExceptionAccumulator& errors,
                         IPrompt& prompt, ILayoutStore* store, ITextAsker* asker = nullptr,
                         QWidget* parent = nullptr);
    ~SetPopulationsDialog() override;

    SetPopulationsLogic& Logic() { return *logic_; }
    // What OK does; without one OK closes the dialog and changes nothing.
    void SetOkHandler(OkHandler handler) { onOk_ = std::move(handler); }
    // What "Change Matrix Resource" does; without one the button is disabled.
    void SetMatrixResourceHandler(std::function<void(SetPopulationsLogic&)> handler);

    // The column order of each list as shown (logical indexes in display order).
    std::vector<int> BoardColumnOrder() const;
    std::vector<int> MatrixColumnOrder() const;
    std::vector<int> SlotColumnOrder() const;

    void accept() override;
    void done(int result) override;

protected:
    // The board list's first column takes half of every change in width.
    void resizeEvent(QResizeEvent* event) override;

private:
    void Render();
    void RenderSlots();
    void RenderBoards();
    void RenderMatrices();
    void ApplyLayout();
    void SaveLayout();

    std::unique_ptr<InputBoxTextAsker> ownAsker_;
    std::unique_ptr<SetPopulationsLogic> logic_;
    ILayoutStore* store_;
    DialogBinder binder_;
    OkHandler onOk_;
    std::function<void(SetPopulationsLogic&)> onMatrixResource_;
    ZoListControl* boards_ = nullptr;
    ZoListControl* slots_ = nullptr;
    ZoListControl* matrices_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* qvNetId_ = nullptr;
    QPushButton* matrixResource_ = nullptr;
    bool layoutSaved_ = false;
};

}  // namespace qv::ui
