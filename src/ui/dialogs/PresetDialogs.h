#pragma once
// The Qt forms of the local-preset dialogs: "Manage Local Presets", which
// opens "Name New Preset" and "Modify Preset"; the document's command that
// edits one preset opens "Modify Preset" alone.

#include <QDialog>
#include <map>
#include <optional>
#include <string>

#include "ui/QtPorts.h"
#include "ui/dialogs/DialogBinder.h"
#include "ui/dialogs/logic/PresetDialogLogic.h"

class QLineEdit;

namespace qv::ui {

class ZoListControl;

// "Name New Preset".
class AddPresetDialog : public QDialog {
    Q_OBJECT
public:
    AddPresetDialog(LocalPresetDecorator& decorator, QWidget* parent = nullptr);
    // After OK: the created preset's name.
    const std::string& PresetName() const { return logic_.PresetName(); }
    void accept() override;

private:
    QtPrompt prompt_;
    AddPresetLogic logic_;
    DialogBinder binder_;
    QLineEdit* number_ = nullptr;
    QLineEdit* name_ = nullptr;
};

// "Modify Preset" over the decorator's working copy of the named preset.
class ModifyPresetDialog : public QDialog {
    Q_OBJECT
public:
    ModifyPresetDialog(LocalPresetDecorator& decorator, const std::string& presetName,
                       QWidget* parent = nullptr);
    void accept() override;
    void reject() override;

private:
    void Render();

    QtPrompt prompt_;
    ModifyPresetLogic logic_;
    DialogBinder binder_;
    std::map<int, ZoListControl*> lists_;
    QLineEdit* number_ = nullptr;
    QLineEdit* name_ = nullptr;
};

// "Manage Local Presets". Every way of closing it (Close, Escape, the close
// box) is refused while a preset is empty.
class PresetManagerDialog : public QDialog, private IPresetSubDialogs {
    Q_OBJECT
public:
    PresetManagerDialog(LocalPresetDecorator& decorator, QWidget* parent = nullptr);
    // A preset was created, modified or deleted.
    bool Changed() const { return logic_.Changed(); }
    void accept() override;
    void reject() override;

private:
    std::optional<std::string> AddPreset(LocalPresetDecorator& decorator) override;
    bool ModifyPreset(LocalPresetDecorator& decorator, const std::string& presetName) override;
    void Render();

    QtPrompt prompt_;
    PresetManagerLogic logic_;
    DialogBinder binder_;
    std::map<int, ZoListControl*> lists_;
};

}  // namespace qv::ui
