#pragma once
// The Qt forms of the text input, QvNet ID, delete and bind dialogs.

#include <QDialog>
#include <cstdint>
#include <optional>
#include <string>

#include "ui/dialogs/DialogBinder.h"
#include "ui/dialogs/logic/DDStringLogic.h"
#include "ui/dialogs/logic/NodeDialogLogic.h"

class QLineEdit;
class QComboBox;
class QPlainTextEdit;

namespace qv::ui {

// "Input Text".
class InputBoxDialog : public QDialog {
    Q_OBJECT
public:
    InputBoxDialog(const std::string& prompt, const std::string& initial,
                   QWidget* parent = nullptr);
    // After OK: the text entered.
    const std::string& Text() const { return text_; }
    void accept() override;

private:
    InputBoxLogic logic_;
    DialogBinder binder_;
    QLineEdit* edit_ = nullptr;
    std::string text_;
};

// "Enter QvNet ID".
class EnterQvNetIDDialog : public QDialog {
    Q_OBJECT
public:
    explicit EnterQvNetIDDialog(std::uint32_t id, QWidget* parent = nullptr);
    // After OK: the ID entered.
    std::uint32_t Id() const { return id_; }
    void accept() override;

private:
    QvNetIdLogic logic_;
    DialogBinder binder_;
    QLineEdit* edit_ = nullptr;
    std::uint32_t id_;
};

// "Delete Item": a tab per category (tab control 1150), each listing the
// impacted nodes above the explanation.
class NodeDeleteDialog : public QDialog {
    Q_OBJECT
public:
    explicit NodeDeleteDialog(const DeleteImpact& impact, QWidget* parent = nullptr);

private:
    NodeDeleteLogic logic_;
};

// "Bind to Enclosure".
class BindDeviceToEnclosureDialog : public QDialog {
    Q_OBJECT
public:
    BindDeviceToEnclosureDialog(const AbstractZoModel& model, const ConfigNode* device,
                                QWidget* parent = nullptr);
    // After OK: the node id of the chosen enclosure.
    std::optional<std::uint32_t> GetEnclosure() const { return chosen_; }
    void accept() override;

private:
    BindToEnclosureLogic logic_;
    DialogBinder binder_;
    std::optional<std::uint32_t> chosen_;
};

// "String Data": the device-discovery configuration string.
class StringDataInputDialog : public QDialog {
    Q_OBJECT
public:
    StringDataInputDialog(const std::string& current, const std::string& defaultText,
                          QWidget* parent = nullptr);
    // After OK: the text to store.
    const std::string& Text() const { return text_; }
    DDStringLogic& Logic() { return logic_; }
    void accept() override;

private:
    DDStringLogic logic_;
    DialogBinder binder_;
    QPlainTextEdit* edit_ = nullptr;
    std::string text_;
};

}  // namespace qv::ui
