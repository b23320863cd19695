#pragma once
// "View Signal Names" (the modeless window the document keeps) and
// "Convert Signal Names" (the modal dialog its "&Rename" opens) on screen.

#include <QDialog>
#include <QWidget>
#include <optional>
#include <string>

#include "app/VirtualMatrixDialogs.h"
#include "ui/dialogs/DialogBinder.h"
#include "ui/dialogs/logic/MergeSignalDialogLogic.h"
#include "ui/dialogs/logic/SignalNamesWindowLogic.h"

class QComboBox;
class QTabBar;

namespace qv {
class SignalCatalogue;
class ZoDocument;
}  // namespace qv

namespace qv::ui {

class ZoListControl;

class MergeSignalDialog : public QDialog {
public:
    MergeSignalDialog(SignalCatalogue& catalogue, std::string givenName, ZoDocument& document,
                      QWidget* parent);

    MergeSignalDialogLogic& Logic() { return logic_; }
    // OK changed the model (it had pairs to apply).
    bool Applied() const { return applied_; }

    // OK: the pairs are applied, then the dialog closes.
    void accept() override;

private:
    void Render();
    void OnRename();

    ZoDocument& document_;
    MergeSignalDialogLogic logic_;
    DialogBinder binder_;
    ZoListControl* standard_ = nullptr;
    ZoListControl* temporary_ = nullptr;
    ZoListControl* final_ = nullptr;
    QComboBox* vms_ = nullptr;
    bool applied_ = false;
};

// The window has no parent: the document owns it through the handle the
// dialog port hands out, and destroying it stores its size.
class NamedSignalWindow : public QWidget, public INamedSignalWindow {
public:
    NamedSignalWindow(SignalCatalogue& catalogue, ZoDocument& document);
    ~NamedSignalWindow() override;

    void Raise() override;
    void SetModelAvailable(bool available) override;
    void SelectTab(int tab) override;

    SignalNamesWindowLogic& Logic() { return logic_; }
    // "&Rename" with the list's marked row.
    void OnRename();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Render();
    std::optional<int> MarkedRow() const;

    SignalCatalogue& catalogue_;
    ZoDocument& document_;
    SignalNamesWindowLogic logic_;
    DialogBinder binder_;
    QTabBar* tabs_ = nullptr;
    ZoListControl* list_ = nullptr;
    bool initialised_ = false;
};

}  // namespace qv::ui
